// Analyses in the archive: class records, the base record and the additions
// of its subclasses at every file version that changes them, the older
// Fourier output text, and a broken record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/Simulation.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Value.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/RecordGuard.h"

namespace {

// Deleter that gives back one reference instead of deleting, so the object goes when its count
// says so. It pairs with the single AddRef taken in MakeRecordAnalysis and in Read; an owner built
// without that AddRef would release a reference it doesn't hold.
struct RecordReleased {
    void operator()(CSimulation* a) const { a->Release(); }
};
using RecordAnalysisPtr = std::unique_ptr<CSimulation, RecordReleased>;

// Looks the class up by its record name and builds it through the record's create function, as a
// load by name would. An unknown name, or a record without a create function, yields null. The
// reference taken here belongs to the returned pointer.
RecordAnalysisPtr MakeRecordAnalysis(const char* className) {
    const ClassRecord* record = ClassRecord::Find(className);
    if (record == nullptr || record->create == nullptr) return nullptr;
    auto* analysis = static_cast<CSimulation*>(record->create());
    analysis->AddRef();
    return RecordAnalysisPtr(analysis);
}

// Returns the bytes of one whole object record, class name included, as a file of the given
// version holds it. The version scope has to be open before WriteObject, since the fields written
// depend on it. The analysis is not const because writing can change it: the sensitivities force
// their fixed settings at this point.
std::vector<uint8_t> WriteRecord(CSimulation& analysis, uint16_t version) {
    FileVersionScope scope(version, version);
    Archive out;
    out.WriteObject(&analysis);
    return out.Bytes();
}

// Counterpart of WriteRecord: it must be given the version the bytes were written with, or the
// fields no longer line up. The caller's own reference is taken while the archive still exists, so
// the analysis can outlive it. The result is used without a null check, so the bytes must hold an
// analysis.
RecordAnalysisPtr Read(const std::vector<uint8_t>& bytes, uint16_t version) {
    FileVersionScope scope(version, version);
    Archive in(bytes);
    auto* analysis = in.ReadObjectAs<CSimulation>();
    in.Adopt(analysis);
    analysis->AddRef();
    // Records of older versions are written as those versions read them.
    EXPECT_EQ(in.Bytes().size(), in.Position()) << version;
    return RecordAnalysisPtr(analysis);
}

// Raw texts of the values in list order. An empty slot becomes "<null>" rather than being skipped,
// so two lists compare position by position and a lost value can't hide behind a shift.
std::vector<std::string> Texts(const CSimulation& a) {
    std::vector<std::string> out;
    for (const CValue* v : a.GetValues()) out.push_back(v != nullptr ? v->GetRawText() : "<null>");
    return out;
}

}  // namespace

TEST(AnalysisRecords, ClassRecordsCreateEachClassByName) {
    struct Case {
        const char* name;
        uint32_t schema;
        const char* card;  // null: no descriptor
    };
    const Case cases[] = {
        {"CSimulation", 0x80000003u, nullptr},
        {"COpAnal", 0x80000003u, "OP"},
        {"CDCsweep", 0x80000003u, "DC"},
        {"CDCparamSweep", 0x80000003u, "*QK*DC"},
        {"CDCsens", 0x80000003u, "SENS"},
        {"CACsens", 0x80000003u, "SENS"},
        {"CDCtf", 0x80000003u, "TF"},
        {"CACsweep", 0x80000003u, "AC"},
        {"CACdisto", 0x80000003u, "DISTO"},
        {"CACnoise", 0x80000003u, "NOISE"},
        {"CACpz", 0x80000003u, "PZ"},
        {"CTranSweep", 0x80000003u, "TRAN"},
        {"CParamTranSweep", 0x80000003u, "steptran"},
        {"CParamACSweep", 0x80000003u, "stepAC"},
        {"CMonteCarlo_op", 0x80000003u, "MC"},
        {"CMonteCarlo_dc", 0x80000003u, "MC"},
        {"CMonteCarlo_ac", 0x80000003u, "MC"},
        {"CMonteCarlo_tran", 0x80000003u, "MC"},
        {"CFourier", 0x80000003u, "FOUR"},
        {"CLinearize", 0x80000008u, "LINEARIZE"},
        {"CShow", 0x80000008u, "SHOW"},
        {"CShowmod", 0x80000008u, "SHOWMOD"},
        {"CNetworkAnalysis", 0x80000003u, "NA"},
    };
    for (const Case& c : cases) {
        const ClassRecord* record = ClassRecord::Find(c.name);
        // ASSERT rather than EXPECT, because the record is dereferenced right after.
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->schema, c.schema) << c.name;
        const bool base = std::string(c.name) == "CSimulation";
        // The records form a flat hierarchy: CSimulation stands on Persistent and the other
        // classes in the table name CSimulation directly, the four Monte Carlo classes included.
        EXPECT_EQ(record->base,
                  base ? Persistent::StaticClassRecord() : CSimulation::StaticClassRecord())
            << c.name;
        RecordAnalysisPtr a = MakeRecordAnalysis(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_STREQ(a->GetClassRecord()->name, c.name);
        if (c.card == nullptr) {
            EXPECT_EQ(a->GetInfo(), nullptr);
        } else {
            ASSERT_NE(a->GetInfo(), nullptr) << c.name;
            EXPECT_STREQ(a->GetInfo()->cardName, c.card);
        }
    }
}

TEST(AnalysisRecords, EveryClassRoundTripsToTheSameBytes) {
    for (const char* name :
         {"CSimulation",      "COpAnal",       "CDCsweep",       "CDCparamSweep",  "CDCtf",
          "CACsweep",         "CACdisto",      "CACnoise",       "CACpz",          "CTranSweep",
          "CParamTranSweep",  "CParamACSweep", "CMonteCarlo_op", "CMonteCarlo_dc", "CMonteCarlo_ac",
          "CMonteCarlo_tran", "CFourier",      "CLinearize",     "CShow",          "CShowmod",
          "CNetworkAnalysis", "CDCsens",       "CACsens"}) {
        // A class name missing from the registry would give null here, and the next line uses the
        // pointer unchecked; the test above covers the lookup itself.
        RecordAnalysisPtr a = MakeRecordAnalysis(name);
        a->CreateDefaultValues();
        a->m_enabled = 1;
        a->m_listing = 1;
        a->m_histogram = 1;
        // 17 differs from the 10 intervals an analysis has when its file holds no histogram, so
        // finding 17 again proves the value came from the record.
        a->m_histogramIntervals = 17;
        a->m_metaGraph = 1;
        a->m_metaTable = 1;
        // The sensitivities settle their fixed settings on the first write.
        WriteRecord(*a, kFileVersionCurrent);
        // These second bytes are the reference. The first write may still have altered the
        // analysis, so comparing against it could fail for the sensitivities although nothing was
        // lost.
        const std::vector<uint8_t> bytes = WriteRecord(*a, kFileVersionCurrent);
        RecordAnalysisPtr back = Read(bytes, kFileVersionCurrent);
        EXPECT_STREQ(back->GetClassRecord()->name, name);
        EXPECT_EQ(Texts(*back), Texts(*a)) << name;
        EXPECT_EQ(back->m_enabled, 1) << name;
        EXPECT_EQ(back->m_listing, 1) << name;
        // The graph and table settings are compared with the written analysis rather than with
        // constants, because some classes force their own values for them.
        EXPECT_EQ(back->m_graphable, a->m_graphable) << name;
        EXPECT_EQ(back->m_showGraph, a->m_showGraph) << name;
        EXPECT_EQ(back->m_showTable, a->m_showTable) << name;
        EXPECT_EQ(back->m_histogram, 1) << name;
        EXPECT_EQ(back->m_histogramIntervals, 17) << name;
        EXPECT_EQ(back->m_metaGraph, 1) << name;
        EXPECT_EQ(back->m_metaTable, 1) << name;
        // Writing the copy again catches what the checks above don't name: a subclass field that
        // was read wrongly or dropped would change the bytes.
        EXPECT_EQ(WriteRecord(*back, kFileVersionCurrent), bytes) << name;
    }
}

TEST(AnalysisRecords, FieldsByVersion) {
    // Record sizes past the value list, by version: the option words, the
    // flags from 59, the histogram from 114 and the meta flags from 115.
    struct Case {
        uint16_t version;
        bool flags, histogram, meta;
    };
    // Each threshold is tested on both sides: 7 and 8 for the listing word, 58 and 59 for the
    // flags, 113 and 114 for the histogram, 114 and 115 for the meta flags. A new threshold needs
    // such a pair too.
    const Case cases[] = {
        {7, false, false, false}, {8, false, false, false},  {58, false, false, false},
        {59, true, false, false}, {113, true, false, false}, {114, true, true, false},
        {115, true, true, true},  {156, true, true, true},
    };
    for (const Case& c : cases) {
        COpAnal op;
        op.AddRef();
        const COpAnal defaults;
        // The opposite of the default is written, so a value read from the file can be told from
        // one the constructor left. If the default is 1, 0 is written: version 58 must come back
        // as 1 and version 59 as 0.
        op.m_showTable = defaults.m_showTable != 0 ? 0 : 1;
        op.m_histogram = 1;
        op.m_histogramIntervals = 5;
        op.m_metaGraph = 1;
        op.m_listing = 1;
        const std::vector<uint8_t> bytes = WriteRecord(op, c.version);
        RecordAnalysisPtr back = Read(bytes, c.version);
        // The listing flag is lost in version 7 and kept from 8 on, although neither version has
        // the later flags.
        EXPECT_EQ(back->m_listing, c.version > 7 ? 1 : 0) << c.version;
        EXPECT_EQ(back->m_showTable, c.flags ? op.m_showTable : defaults.m_showTable) << c.version;
        // 10 is the interval count the analysis keeps when the record has none: version 113 gives
        // 10, version 114 gives the written 5.
        EXPECT_EQ(back->m_histogramIntervals, c.histogram ? 5 : 10) << c.version;
        EXPECT_EQ(back->m_metaGraph, c.meta ? 1 : 0) << c.version;
    }
    // An AC sensitivity record of version 59 carries the flags twice, a
    // Monte Carlo operating point too; version 57 carries them in neither.
    COpAnal op;
    CACsens acSens;
    CMonteCarlo_op mcOp;
    for (CSimulation* a : {static_cast<CSimulation*>(&op), static_cast<CSimulation*>(&acSens),
                           static_cast<CSimulation*>(&mcOp)})
        a->AddRef();
    // The class name is part of the record, so its length is taken off before sizes are compared:
    // 7 characters for COpAnal and CACsens, 14 for CMonteCarlo_op. What remains differs only by
    // the fields.
    const size_t opSize = WriteRecord(op, 59).size() - std::string("COpAnal").size();
    // One set of flags takes 8 bytes. At version 59 the operating point has one set and the AC
    // sensitivity two, hence opSize + 8.
    EXPECT_EQ(WriteRecord(acSens, 59).size() - std::string("CACsens").size(), opSize + 8);
    EXPECT_EQ(WriteRecord(mcOp, 59).size() - std::string("CMonteCarlo_op").size(), opSize + 8);
    // At version 57 the sensitivity has no set at all, so it is 8 bytes smaller than the operating
    // point of version 59, which has one.
    EXPECT_EQ(WriteRecord(acSens, 57).size() - std::string("CACsens").size(), opSize - 8);
}

TEST(AnalysisRecords, SensitivitiesAndDistortionTakeTheirFixedSettings) {
    CDCsens dcSens;
    dcSens.AddRef();
    // All three settings start as the opposite of what the DC sensitivity must end with (0, 1, 0),
    // so none of the checks below can pass by accident.
    dcSens.m_showGraph = 1;
    dcSens.m_showTable = 0;
    dcSens.m_graphable = 1;
    const std::vector<uint8_t> dcBytes = WriteRecord(dcSens, 156);
    // Writing forces the settings too.
    EXPECT_EQ(dcSens.m_showGraph, 0);
    EXPECT_EQ(dcSens.m_graphable, 0);
    RecordAnalysisPtr dc = Read(dcBytes, 156);
    EXPECT_EQ(dc->m_showGraph, 0);
    EXPECT_EQ(dc->m_showTable, 1);
    EXPECT_EQ(dc->m_graphable, 0);

    CACsens acSens;
    acSens.AddRef();
    // The AC sensitivity shares the graph and table settings of the DC one but ends graphable, so
    // the flag starts at 0 here.
    acSens.m_graphable = 0;
    RecordAnalysisPtr ac = Read(WriteRecord(acSens, 156), 156);
    EXPECT_EQ(ac->m_showGraph, 0);
    EXPECT_EQ(ac->m_showTable, 1);
    EXPECT_EQ(ac->m_graphable, 1);

    CACdisto disto;
    disto.AddRef();
    // 0 is the value that an older file can't express. Version 35 drops it and the analysis comes
    // back with 1; version 36 stores the flag and brings back 0.
    disto.m_useF2OverF1 = 0;
    // A version-35 file has no flag: the ratio is used.
    RecordAnalysisPtr old = Read(WriteRecord(disto, 35), 35);
    EXPECT_EQ(static_cast<CACdisto&>(*old).m_useF2OverF1, 1);
    RecordAnalysisPtr current = Read(WriteRecord(disto, 36), 36);
    EXPECT_EQ(static_cast<CACdisto&>(*current).m_useF2OverF1, 0);

    CACnoise noise;
    noise.AddRef();
    noise.m_noiseText = "kept";
    // The pointer returned by Read is a temporary that lives to the end of the full expression,
    // long enough for the comparison. Keeping a reference to the text beyond it would dangle.
    EXPECT_EQ(static_cast<CACnoise&>(*Read(WriteRecord(noise, 54), 54)).m_noiseText, "kept");
    // The same noise object still holds "kept", but version 53 has no place for the text, so the
    // copy comes back with an empty one.
    EXPECT_EQ(static_cast<CACnoise&>(*Read(WriteRecord(noise, 53), 53)).m_noiseText, "");
}

TEST(AnalysisRecords, ValuesMissingFromOlderFilesTakeTheirDefaults) {
    CTranSweep full;
    full.AddRef();
    full.CreateDefaultValues();
    // With fewer than three values, cutting the list to two would remove nothing and the test
    // would prove nothing.
    ASSERT_GE(full.GetValues().size(), 3u);
    // The second value is set away from its default in both analyses. This shows that filling up
    // the missing values leaves those from the file alone.
    full.GetValues()[1]->SetText("5m");
    // The same record with only its first two values, as a file written
    // before the later parameters existed.
    CTranSweep cut;
    cut.AddRef();
    cut.CreateDefaultValues();
    cut.GetValues()[1]->SetText("5m");
    // The list is reachable only as const, so the cast is needed to shorten it. The values are raw
    // pointers: they are deleted before the resize, which would otherwise just forget them, and
    // the destructor then sees the two that are left.
    std::vector<CValue*>& values = const_cast<std::vector<CValue*>&>(cut.GetValues());
    for (size_t i = 2; i < values.size(); ++i) delete values[i];
    values.resize(2);
    RecordAnalysisPtr back = Read(WriteRecord(cut, 156), 156);
    // The expected list is "5m" at index 1 from the file and the defaults from index 2 on, which
    // the record did not contain.
    EXPECT_EQ(Texts(*back), Texts(full));
}

TEST(AnalysisRecords, FourierOutputOfOlderFiles) {
    struct Case {
        const char* text;
        const char* positive;
        const char* negative;
    };
    // The table fixes the rules of the split. The text must begin with v( or i( in either case,
    // blanks before it allowed, and a single name gets "0" as its negative side. A missing closing
    // bracket is accepted after two names. Names become lower case, yet one that follows a blank
    // after the comma keeps its case: "V(Out,Ref)" gives ref, "V(out, Ref)" gives Ref. A blank
    // before the bracket of a single name rejects the text.
    const Case cases[] = {
        {"v(out)", "out", "0"},
        {"V(Out,Ref)", "out", "ref"},
        {"V(out, Ref)", "out", "Ref"},
        {"  v( a , b )", "a", "b"},
        {"i(vin)", "vin", "0"},
        {"v(out )", "", ""},
        {"x(out)", "", ""},
        {"out", "", ""},
        {"v()", "", ""},
        {"", "", ""},
        {"v(a,b", "a", "b"},
    };
    for (const Case& c : cases) {
        // Both results start as "?", so a text that can't be split must actively clear them. Were
        // they left untouched on failure, "v()" would return "?" instead of an empty text.
        std::string positive = "?", negative = "?";
        SplitFourierOutput(c.text, positive, negative);
        EXPECT_EQ(positive, c.positive) << c.text;
        EXPECT_EQ(negative, c.negative) << c.text;
    }

    CCktDoc doc;
    CFourier four;
    four.AddRef();
    four.CreateDefaultValues();
    four.SetParamByName("output", "V(a, b)");
    // Version 37: the output text is split, for a circuit's analysis only.
    // Read in place, as the circuit reads its own analyses.
    std::vector<uint8_t> bytes;
    {
        FileVersionScope scope(37, 37);
        Archive out;
        // Serialize writes the bare fields without the class name that WriteObject puts in front,
        // so the bytes have to be read back through Serialize as well.
        four.Serialize(out);
        bytes = out.Bytes();
    }
    // The same bytes are read by an analysis without a document and by one that has the circuit.
    // Parameters 3 and 4 receive "a" and "b" in the second case only; both must consume the whole
    // record.
    for (bool inCircuit : {false, true}) {
        CFourier target;
        target.AddRef();
        if (inCircuit) target.SetDocument(&doc);
        FileVersionScope scope(37, 37);
        Archive in(bytes);
        target.Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(target.GetParamText(3), inCircuit ? "a" : "") << inCircuit;
        EXPECT_EQ(target.GetParamText(4), inCircuit ? "b" : "") << inCircuit;
    }
    // From 38 on the two texts follow the record; before 57 they name the nodes.
    four.SetParamByName("output", "");
    for (uint16_t version : {uint16_t{50}, uint16_t{57}}) {
        FileVersionScope scope(version, version);
        Archive out;
        out.WriteObject(&four);
        bytes = out.Bytes();
        // Removes the tail that the Fourier class wrote: two empty texts, a length byte each, and
        // two 16-bit words. The loops below append another tail in the same layout, "p" and "n"
        // with length 1 and the words 0 and 1, low byte first. The tail thus grows from 6 to 8
        // bytes.
        bytes.resize(bytes.size() - (1 + 1 + 2 + 2));
        for (const char* t : {"p", "n"}) {
            bytes.push_back(1);
            bytes.push_back(static_cast<uint8_t>(t[0]));
        }
        for (int i = 0; i < 2; ++i) {
            bytes.push_back(static_cast<uint8_t>(i == 0 ? 0 : 1));
            bytes.push_back(0);
        }
        // Read also checks that the record is used up to its end, so version 57 must still consume
        // the two texts even though it no longer takes the nodes from them.
        RecordAnalysisPtr back = Read(bytes, version);
        EXPECT_EQ(back->GetParamText(3), version < 57 ? "p" : "") << version;
        EXPECT_EQ(back->GetParamText(4), version < 57 ? "n" : "") << version;
        // The words of the tail carry the graph and table settings. Both versions lie below 59,
        // where the base record doesn't have these flags yet.
        EXPECT_EQ(back->m_showGraph, 0) << version;
        EXPECT_EQ(back->m_showTable, 1) << version;
    }
}

// Checks the message, the failure flag and the exception type for a truncated record, first for a
// class with a card name and then for the plain base class.
TEST(AnalysisRecords, ABrokenRecordIsReportedAndStopsTheLoad) {
    ScriptedUi ui;
    CTranSweep tran;
    tran.AddRef();
    tran.CreateDefaultValues();
    std::vector<uint8_t> bytes = WriteRecord(tran, 156);
    // Cutting from the end leaves the class name and the beginning intact, so the analysis is
    // created and known by the time its fields run out. That is why the message can name TRAN.
    bytes.resize(bytes.size() - 3);
    // The counter is global and other tests in the program advance it too, so the expected numbers
    // are taken relative to its value here.
    const int32_t before = AnalysisRecordsRead;
    // The flag is global as well. It is cleared before the load, so that a true value comes from
    // this record, and again after each part to leave nothing behind for other tests.
    AnalysisLoadFailed = false;
    // Stays open for both reads in this test. WriteRecord opens its own scope of the same version
    // inside it.
    FileVersionScope scope(156, 156);
    Archive in(bytes);
    EXPECT_THROW(in.ReadWhole([&] { in.ReadObject(); }), ReportedArchiveError);
    // The message list is indexed next, so a wrong count must end the test here.
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "Error while restoring simulation TRAN, " + std::to_string(before + 1));
    EXPECT_TRUE(AnalysisLoadFailed);
    AnalysisLoadFailed = false;

    CSimulation plain;
    plain.AddRef();
    std::vector<uint8_t> plainBytes = WriteRecord(plain, 156);
    plainBytes.resize(plainBytes.size() - 1);
    Archive plainIn(plainBytes);
    EXPECT_THROW(plainIn.ReadWhole([&] { plainIn.ReadObject(); }), ReportedArchiveError);
    ASSERT_EQ(ui.Texts().size(), 2u);
    // The base class has no descriptor and so no card name in the message. The number is before +
    // 2, because the broken record of the first part was counted although it failed.
    EXPECT_EQ(ui.Texts()[1], "Error while restoring simulation, " + std::to_string(before + 2));
    AnalysisLoadFailed = false;
}

// ---- the state display records ------------------------------------------------

namespace {

// The state display record as a file of that version holds it, fields
// numbered as the record lists them, each holding its number (texts its
// number written out).
std::vector<uint8_t> HandMadeStateFields(uint16_t version) {
    Archive out;
    auto word = [&](int32_t n) { out << n; };
    auto half = [&](int16_t n) { out.WriteShort(n); };
    auto text = [&](int n) { out.WriteString("t" + std::to_string(n)); };
    word(1);
    word(2);
    if (version > 140) {
        text(3);
        half(4);
        text(5);
        for (int32_t n = 6; n <= 12; ++n) word(n);
        text(13);
        text(14);
        word(15);
    }
    if (version > 141) {
        text(16);
        text(17);
        word(18);
        word(19);
        half(20);
    }
    if (version > 142) {
        for (int32_t n = 21; n <= 23; ++n) word(n);
    }
    if (version > 145) word(24);
    return out.Bytes();
}

// The fields of the record, in its order; -1 (or "-") where the file held
// none and the analysis kept its own value.
std::vector<std::string> StateFieldsOf(const CSimulation& a) {
    auto n = [](int32_t v) { return std::to_string(v); };
    return {n(a.m_showBranchCurrents), n(a.m_showNodeVoltages), a.m_fixedMaxCurrent,
            n(a.m_currentScaling),     a.m_fixedMinCurrent,      n(a.m_showCurrentText),
            n(a.m_showVoltageText),    n(a.m_logBulgeSize),      n(a.m_logWireColor),
            n(a.m_logArrowSize),       n(a.m_logArrowColor),     a.m_fixedMaxVoltage,
            a.m_fixedMinVoltage,       n(a.m_voltageGroundMid),  a.m_fixedMaxPower,
            a.m_fixedMinPower,         n(a.m_powerZeroMid),      n(a.m_logPartColor),
            n(a.m_powerScaling),       n(a.m_currentZeroMin),    n(a.m_powerZeroMin),
            n(a.m_voltageZeroMin),     n(a.m_overrideScaling)};
}

}  // namespace

TEST(AnalysisStateFields, HandMadeRecordsOfEveryVersionReadFieldForField) {
    // Field 8 is reserved: read and dropped.
    const std::vector<std::string> all = {"1",  "2",   "t3",  "4",  "t5",  "6",  "7",  "9",
                                          "10", "11",  "12",  "t13", "t14", "15", "t16", "t17",
                                          "18", "19",  "20",  "21", "22",  "23", "24"};
    const CTranSweep fresh;
    const std::vector<std::string> defaults = StateFieldsOf(fresh);
    // How many fields of the list above each version holds.
    const struct {
        uint16_t version;
        size_t fields;
    } cases[] = {{131, 2}, {140, 2}, {141, 14}, {142, 19}, {145, 22}, {146, 23}, {149, 23},
                 {156, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = HandMadeStateFields(c.version);
        CTranSweep read;
        {
            FileVersionScope scope(c.version, c.version);
            Archive in(bytes);
            read.ReadStateFields(in);
            EXPECT_TRUE(in.AtEnd());
        }
        // The fields the version holds come from the file and the rest from an untouched analysis.
        // For version 141 these are 14 entries of the list followed by the last 9 defaults.
        std::vector<std::string> expected(all.begin(), all.begin() + c.fields);
        expected.insert(expected.end(), defaults.begin() + c.fields, defaults.end());
        EXPECT_EQ(StateFieldsOf(read), expected);

        // Written back at the same version, the bytes are the file's but
        // for the reserved word.
        FileVersionScope scope(c.version, c.version);
        Archive out;
        read.WriteStateFields(out);
        std::vector<uint8_t> again = out.Bytes();
        std::vector<uint8_t> original = bytes;
        if (c.version > 140) {
            // The reserved word follows fields 1-7: 4+4, two texts of 2
            // characters (a 1-byte length each), a 16-bit word, two words.
            const size_t at = 8 + 3 + 2 + 3 + 8;
            ASSERT_GE(original.size(), at + 4);
            EXPECT_EQ(original[at], 8);
            // The reader drops the reserved word and the writer puts zero in its place, so the
            // same four bytes are blanked before comparing. The offset comes to 24, where the low
            // byte of the word holds 8. Versions up to 140 have no such word and are compared as
            // they are.
            for (size_t k = 0; k < 4; ++k) original[at + k] = 0;
        }
        EXPECT_EQ(again, original);
    }
}

TEST(AnalysisStateFields, ACircuitKeepsEachAnalysisRecordAndClearsTheSteadyStateOverlays) {
    const std::string path = testing::TempDir() + "/state-records.ckt";
    {
        CCktDoc doc;
        CSimIF& simIF = *doc.GetSimIF();
        int32_t n = 1;
        for (int16_t kind : {kAnalysisTran, kAnalysisDcOp, kAnalysisAc, kAnalysisDcSweep}) {
            CSimulation& a = *simIF.GetAnalysis(kind);
            a.m_showBranchCurrents = 1;
            a.m_showVoltageText = 1;
            // The increment makes each analysis distinct: the transient gets "1W" with scaling 2,
            // the operating point "2W" with 3, and so on to "4W" with 5. Two analyses exchanged in
            // the file would show. The reading loop repeats the same kinds in the same order and
            // counts alike.
            a.m_fixedMaxPower = std::to_string(n++) + "W";
            a.m_powerScaling = static_cast<int16_t>(n);
            a.m_overrideScaling = 1;
            a.m_showPartPower = 1;
        }
        CSimulation& steady = *simIF.GetStateDisplay();
        // The three overlays of the steady-state display are switched on so that their clearing
        // can be seen. The two settings below them must survive the same trip, which tells
        // clearing the overlays from losing the whole record.
        steady.m_showBranchCurrents = steady.m_showNodeVoltages = steady.m_showPartPower = 1;
        steady.m_showCurrentText = 1;
        steady.m_fixedMinVoltage = "-5";
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    ScriptedUi ui;
    CCktDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(ui.Texts().empty());
    CSimIF& simIF = *doc.GetSimIF();
    int32_t n = 1;
    for (int16_t kind : {kAnalysisTran, kAnalysisDcOp, kAnalysisAc, kAnalysisDcSweep}) {
        SCOPED_TRACE(kind);
        const CSimulation& a = *simIF.GetAnalysis(kind);
        EXPECT_EQ(a.m_showBranchCurrents, 1);
        EXPECT_EQ(a.m_showVoltageText, 1);
        EXPECT_EQ(a.m_fixedMaxPower, std::to_string(n++) + "W");
        EXPECT_EQ(a.m_powerScaling, n);
        EXPECT_EQ(a.m_overrideScaling, 1);
        EXPECT_EQ(a.m_showPartPower, 1);
    }
    const CSimulation& steady = *simIF.GetStateDisplay();
    EXPECT_EQ(steady.m_showBranchCurrents, 0);
    EXPECT_EQ(steady.m_showNodeVoltages, 0);
    EXPECT_EQ(steady.m_showPartPower, 0);
    EXPECT_EQ(steady.m_showCurrentText, 1);
    EXPECT_EQ(steady.m_fixedMinVoltage, "-5");
    std::remove(path.c_str());
}
