#pragma once
// A digital trace: the recorded values of one port, probe or engine net
// over simulation time with the settings that say how the timing diagram
// and the text table show it. Its history list is shared by count between
// the trace and its copies, so the results document, the circuit's
// settings copy and the graphs hold one waveform without copying it.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "digital/PortChange.h"
#include "graphview/GraphDigitalTrace.h"
#include "results/Signal.h"

class CDigitalSimResDoc;
class CPartBase;
class CWire;

// Bus modes of a trace.
enum TraceBusMode : int32_t {
    kTraceSingleBit = 0,
    kTraceDecimal = 1,
    kTraceHex = 2,
};

class TDigitalSignal : public TSignal, public GraphDigitalTrace {
    Z9_DECLARE_SERIAL(TDigitalSignal)

public:
    TDigitalSignal();
    // Settings copied, history shared (one more count), count 0.
    TDigitalSignal(const TDigitalSignal& other);
    TDigitalSignal& operator=(const TDigitalSignal&) = delete;
    ~TDigitalSignal() override;

    CElementInList* Clone() const override { return new TDigitalSignal(*this); }
    bool IsDigital() const override { return true; }

    // The trace record; its fields are gated on the file version read.
    void Serialize(Archive& ar) override;
    // The source part name alone, for the settings copies of files from
    // version 126 on; a name read replaces the trace's only when not empty.
    void WriteSourceName(Archive& ar) const;
    void ReadSourceName(Archive& ar);

    // Takes the other's settings and history (shared) and its list index;
    // keeps its own count.
    virtual void CopyAttributes(const TDigitalSignal& other);
    // Gives the target this trace's settings; histories stay as they are.
    void CopySettings(TDigitalSignal& target) const;
    // Records into the other's history (shared) from now on; settings stay.
    void ShareHistory(const TDigitalSignal& other);
    // Gives the trace a history list of its own with copies of the changes.
    void UnshareHistory();
    // Marking deleted hides the trace too.
    void SetOrphaned(bool orphaned) override;
    void SetDeleted(bool deleted) { SetOrphaned(deleted); }

    void SetResultsDoc(CDigitalSimResDoc* doc) { m_resultsDoc = doc; }
    CDigitalSimResDoc* GetResultsDoc() const { return m_resultsDoc; }
    void SetSourceName(const CPartBase* part);
    // The schematic part the trace records: found by name in the circuit of
    // its simulation result, else of its results document; none otherwise.
    CPartBase* FindSourcePart() const;
    // Whether the trace records the part of that name (without regard to
    // case): its source part name tells, whatever title it shows; a trace
    // without one (older files) answers to its own name.
    bool ComesFrom(const std::string& partName) const;

    // The table view's text of one value.
    std::string FormatValue(int64_t value, int strength, bool complement, bool levelLetters) const;

    CPortChangeList& History() const { return *m_history; }
    // Appends a change at the end of the history, or in time order when it
    // is older than the newest.
    void AppendChange(int64_t time, int64_t value, int32_t inverted, int32_t strength,
                      int32_t drives);

    // ---- the graph's view of the trace ----
    std::string GetTraceName() const override { return GetName(); }
    bool IsTraceShown() const override { return shown != 0; }
    COLORREF GetTraceColor() const override { return GetColor(); }
    void SetTraceColor(COLORREF color) override { SetColor(color); }
    int GetDisplayKind() const override { return busMode; }
    int GetBitCount() const override { return bitCount; }
    bool IsInverted() const override { return negativeLogic != 0; }
    const CPortChangeList* GetHistory() const override { return m_history; }

    // ---- settings ----
    int32_t useDefaultColor = 1;
    int32_t useDefaultSingleBit = 1;
    int32_t useDefaultBus = 1;
    int32_t bitCount = -1;
    int16_t shown = 1;
    int32_t spare = -1;
    int32_t restoreNumber = -1;
    int32_t displayPosition = -1;
    int32_t negativeLogic = 0;
    int32_t levelLetters = 0;
    std::string sourcePartName;
    int32_t busMode = kTraceDecimal;
    int32_t spare2 = -1;
    // For a trace made from engine results: the net it records.
    CWire* recordedWire = nullptr;

    // ---- the state of a sweep (text table, replay) ----
    int32_t currentStrength = 0;
    int64_t currentValue = -1;
    int64_t currentTime = 0;
    // The next change to look at; End() for none.
    CPortChangeList::Entries::const_iterator cursor;
    bool cursorSet = false;
    void StartSweep();

private:
    CDigitalSimResDoc* m_resultsDoc = nullptr;
    CPortChangeList* m_history = nullptr;
};

// Whether the next object reference of a load names an object read before
// (a back-reference); a record that owns what it reads refuses those.
bool NextObjectIsBackReference(const Archive& ar);

// A display entry of two words that files carry; nothing reads them.
class TSigDisplay : public CElementInList {
    Z9_DECLARE_SERIAL(TSigDisplay)

public:
    TSigDisplay() = default;
    TSigDisplay(const TSigDisplay& other) = default;
    TSigDisplay& operator=(const TSigDisplay&) = delete;
    CElementInList* Clone() const override { return new TSigDisplay(*this); }
    // Word B, then word A; not even the list index.
    void Serialize(Archive& ar) override;

    int32_t wordA = 1;
    int32_t wordB = -1;
};
