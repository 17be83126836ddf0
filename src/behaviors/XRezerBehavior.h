#pragma once
// Parts simulated by one of the engine's code models: the element line
// names a process model whose type is the code model. A "d_source" part is
// a digital stimulus whose time-value table the behavior keeps and whose
// bit count sets the part's pins; a "d_probe" part is a digital probe.
#include <cstdint>
#include <optional>
#include <string>

#include "behaviors/PrimitiveBehavior.h"
#include "modeldialogs/ParamListDlg.h"

class CXRezerBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CXRezerBehavior)

public:
    static constexpr const char* kDefaultTable = "* time value";

    CXRezerBehavior() { InitDefaults(); }
    CXRezerBehavior(const CXRezerBehavior& other);
    CXRezerBehavior& operator=(const CXRezerBehavior&) = delete;

    // The primitive record; files above version 62 add the bit count, the
    // hexadecimal and port flags and the time-value table.
    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CXRezerBehavior(*this); }
    bool IsSubcktPort() const override { return IsDigitalSource() && m_subcktPort != 0; }
    // The pins keep the domains they were given.
    void SetDefaultPinDomains() override {}
    bool IsDigitalSource() const override { return FirstIdentifierIs("d_source"); }
    bool UsesXRezer() const override { return true; }
    bool IsDigitalProbe() const override { return FirstIdentifierIs("d_probe"); }
    bool IsDigitalStimulus() const override { return IsDigitalSource(); }
    // A digital source keeps its input vector in its process model: a copy
    // sharing the model would play the same vector and edit the other's.
    bool NeedsOwnProcessModel() const override { return IsDigitalSource(); }
    bool AllPinsDigital() const override;
    bool AllPinsAnalog() const override;
    // The process model's name; false, after a message, without one.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    void GetDigitalValue(int64_t& value, int16_t& strength) override;
    void InitDefaults();
    // The database keeps no vector positions and no time-value table: a
    // digital source restored from it takes its pins, one a bit, as its
    // output vector in order, and its table is read back from the vector
    // its model holds.
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;

    // The test-vector loader's lines.
    void AppendSourceLine(const std::string& text) { m_timeValueText += text + "\r\n"; }
    void ClearSourceText() { m_timeValueText.clear(); }

    // New pins for a changed bit count: one digital model pin, internal pin
    // and pin record per bit, named after the symbol's first pin.
    void RebuildSourcePins(CCktDoc* doc, CPartBase* part, int bits);

    int16_t m_hexadecimal = 0;
    std::string m_timeValueText = kDefaultTable;
    int16_t m_bitCount = 1;
    int16_t m_subcktPort = 1;

private:
    bool FirstIdentifierIs(const char* name) const;
    void EditInputVector(CCktDoc* doc, CPartBase* part);
    void EditModel(CCktDoc* doc, CPartBase* part);
};

// The time-value table that converts into the vector a digital source's
// model holds (one line per time, a digit per bit from the least
// significant, each followed by its strength letter when it has one): one
// "time value" line per time step with the bits' decimal value and their
// common strength letter; "*" lines are kept. Nothing when the vector holds
// no time step or a line that no table line converts into.
std::optional<std::string> TimeValueTableOfVector(const std::string& vector, int bitCount);

// "XRezer Model Properties" (3131): the process model's parameter list.
struct CXRezerModelDlg {
    explicit CXRezerModelDlg(std::unique_ptr<ParamSource> source) : list(std::move(source)) {}

    static constexpr const char* kTitle = "Model properties";

    // Kept as given; the dialog shows kTitle.
    std::string caption;
    ParamListDlg list;
};

// "Digital Probe Properties" (3151).
struct CDigProbeDlg {
    std::string title;
    int32_t check = 0;
};
