#pragma once
// Records of the circuit file whose classes other parts of the program own:
// the engine interface, the latest results, the digital traces, the graph
// documents and their copies, the title block, the user parameters and the
// analysis state fields. The circuit reader and writer reach each through
// its own small interface, at the place the file gives it; the owner
// installs its implementation in CircuitFileRecords. Until then a stand-in
// writes the record's empty form where the file has one (a zero count, a
// null object) and nothing where it has none, so the rest of the file keeps
// its layout; test fixtures of older versions are written through the same
// interfaces.
#include <memory>
#include <vector>

class Archive;
class CCktDoc;

// The engine interface's own record, written in place without a class tag.
class SimIFRecord {
public:
    virtual ~SimIFRecord() = default;
    virtual void Write(Archive& ar, CCktDoc& doc) {}
    virtual void Read(Archive& ar, CCktDoc& doc) {}
};

// The latest result of every analysis kind from 0 to lastKind, one record
// each. A reader that meets a kind without a result makes one for it.
class ResultRecords {
public:
    virtual ~ResultRecords() = default;
    virtual void Write(Archive& ar, CCktDoc& doc, int lastKind) {}
    // The same records for a circuit written without its results: every
    // kind's record as for a kind without a result.
    virtual void WriteEmpty(Archive& ar, CCktDoc& doc, int lastKind) {}
    virtual void Read(Archive& ar, CCktDoc& doc, int lastKind) {}
};

// The pure-digital results document of older files, the digital trace
// template of later ones, and the template's extra record.
class DigitalTraceRecords {
public:
    virtual ~DigitalTraceRecords() = default;
    // An object reference; the stand-in writes a null one and reads one.
    virtual void WriteResultsDocument(Archive& ar, CCktDoc& doc);
    virtual void ReadResultsDocument(Archive& ar, CCktDoc& doc);
    virtual void WriteTemplate(Archive& ar, CCktDoc& doc);
    virtual void ReadTemplate(Archive& ar, CCktDoc& doc);
    virtual void WriteTemplateExtra(Archive& ar, CCktDoc& doc) {}
    virtual void ReadTemplateExtra(Archive& ar, CCktDoc& doc) {}
    // After a whole read, before the digital reset.
    virtual void AfterRead(CCktDoc& doc) {}
};

// The graph-settings records of each analysis kind and the graph-settings
// graph document.
class GraphSettingsRecords {
public:
    virtual ~GraphSettingsRecords() = default;
    // `count` records; a reader keeps a copy of each that holds signals.
    virtual void WriteKindRecords(Archive& ar, CCktDoc& doc, int count) {}
    virtual void ReadKindRecords(Archive& ar, CCktDoc& doc, int count) {}
    // An object reference; the stand-in writes a null one and reads one.
    virtual void WriteDocument(Archive& ar, CCktDoc& doc);
    virtual void ReadDocument(Archive& ar, CCktDoc& doc);
};

// The graph copies the engine interface holds: their records, each with
// the analysis kind it belongs to, then three later records per copy. A
// copy that is missing (null) writes and reads nothing in the later ones.
class GraphCopyRecords {
public:
    virtual ~GraphCopyRecords() = default;
    virtual int CopyCount(CCktDoc& doc) { return 0; }
    virtual bool HasCopy(CCktDoc& doc, int index) { return false; }
    // The indexes of the copies a file holds, in file order: those a
    // reader keeps, so the later records meet the copies it holds.
    // Every copy by default.
    virtual std::vector<int> CopiesToWrite(CCktDoc& doc) {
        std::vector<int> all(static_cast<size_t>(CopyCount(doc)));
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        return all;
    }
    virtual void WriteCopy(Archive& ar, CCktDoc& doc, int index) {}
    // Reads one copy and stores it; `withKind` when the record carries its
    // analysis kind. The stand-in holds no copies and fails the read.
    virtual void ReadCopy(Archive& ar, CCktDoc& doc, bool withKind);
    // `which` is 1, 2 or 3: the three later circuit-settings records.
    virtual void WriteSettings(Archive& ar, CCktDoc& doc, int index, int which) {}
    virtual void ReadSettings(Archive& ar, CCktDoc& doc, int index, int which) {}
    // Reads and drops the record of a copy the reader did not keep.
    virtual void SkipSettings(Archive& ar, int which) {}
};

// The engine interface's two user-parameter lists.
class UserParamRecords {
public:
    virtual ~UserParamRecords() = default;
    virtual void Write(Archive& ar, CCktDoc& doc) {}
    virtual void Read(Archive& ar, CCktDoc& doc) {}
};

// The title block part, as an object reference; the stand-in writes a null
// one, and a title block read is let go.
class TitleBlockRecord {
public:
    virtual ~TitleBlockRecord() = default;
    virtual void Write(Archive& ar, CCktDoc& doc);
    virtual void Read(Archive& ar, CCktDoc& doc);
};

// The state fields of the analyses (kind 3 transient, 0 operating point,
// 2 AC, 1 DC), their second records and the steady-state display settings.
class AnalysisStateRecords {
public:
    virtual ~AnalysisStateRecords() = default;
    virtual void WriteStateFields(Archive& ar, CCktDoc& doc, int kind) {}
    virtual void ReadStateFields(Archive& ar, CCktDoc& doc, int kind) {}
    virtual void WriteSecondStateFields(Archive& ar, CCktDoc& doc, int kind) {}
    virtual void ReadSecondStateFields(Archive& ar, CCktDoc& doc, int kind) {}
    // The steady-state display set-up's record, then its state fields; a
    // reader clears its branch-current, node-voltage and part-power requests.
    virtual void WriteSteadyState(Archive& ar, CCktDoc& doc) {}
    virtual void ReadSteadyState(Archive& ar, CCktDoc& doc) {}
};

// The installed implementations, one per record; each starts as its stand-in.
struct CircuitFileRecords {
    std::unique_ptr<SimIFRecord> simIF = std::make_unique<SimIFRecord>();
    std::unique_ptr<ResultRecords> results = std::make_unique<ResultRecords>();
    std::unique_ptr<DigitalTraceRecords> digitalTraces = std::make_unique<DigitalTraceRecords>();
    std::unique_ptr<GraphSettingsRecords> graphSettings = std::make_unique<GraphSettingsRecords>();
    std::unique_ptr<GraphCopyRecords> graphCopies = std::make_unique<GraphCopyRecords>();
    std::unique_ptr<UserParamRecords> userParams = std::make_unique<UserParamRecords>();
    std::unique_ptr<TitleBlockRecord> titleBlock = std::make_unique<TitleBlockRecord>();
    std::unique_ptr<AnalysisStateRecords> analysisState = std::make_unique<AnalysisStateRecords>();

    static CircuitFileRecords& Get();
};
