// Circuit files of older versions, made by hand through the writer at that
// version, read with their conversions; damaged files refused with the
// one message and nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "document/circuitfile/circuit_file_support.h"
#include "document/circuitfile/circuit_fixtures.h"
#include "model/Node.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "platform/ScriptedUi.h"

using namespace circuitfile;

namespace {

const std::vector<std::string> kProblem = {"Problem opening circuit."};

struct VersionCase {
    uint16_t version;
    void (*check)(CCktDoc& original, CCktDoc& read);
};

TEST(CircuitFileVersions, OlderFilesOpenWithTheirConversions) {
    const VersionCase cases[] = {
        {37,
         [](CCktDoc&, CCktDoc& read) {
             // Nodes are stored up to this version.
             ASSERT_EQ(read.GetNodes().GetSize(), 1);
             EXPECT_EQ(static_cast<CNode*>(read.GetNodes().GetAt(0))->name, "N1");
             EXPECT_EQ(read.GetCircuitMode(), 1) << "the mode is a byte from version 32 on";
         }},
        {52,
         [](CCktDoc& original, CCktDoc& read) {
             EXPECT_EQ(read.GetNodes().GetSize(), 0);
             EXPECT_EQ(read.GetCircuitMode(), original.GetCircuitMode());
         }},
        {53, [](CCktDoc&, CCktDoc&) {}},
        {75,
         [](CCktDoc&, CCktDoc& read) {
             // The display switches and the inductor tolerance of 75 and 76.
             EXPECT_EQ(read.m_showTitles, 0);
             EXPECT_EQ(read.m_indTolText, "20%");
         }},
        {99,
         [](CCktDoc& original, CCktDoc& read) {
             EXPECT_EQ(read.m_snapToGrid, 1);
             EXPECT_EQ(read.m_gridSpacing, 96);
             EXPECT_EQ(read.m_zoomFactor, original.m_zoomFactor);
             EXPECT_EQ(read.overrideDelays, original.overrideDelays);
             EXPECT_EQ(read.overrideInitialConditions, original.overrideInitialConditions);
         }},
        {139,
         [](CCktDoc&, CCktDoc& read) {
             EXPECT_EQ(read.m_showNodeNames, 0);
             EXPECT_EQ(read.m_showVoltageText, 0);
             EXPECT_FALSE(read.m_nodeNamesShown);
         }},
        {156,
         [](CCktDoc&, CCktDoc& read) {
             EXPECT_EQ(read.m_showNodeNames, 1);
             EXPECT_TRUE(read.m_nodeNamesShown);
         }},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        ScriptedUi ui;
        CCktDoc original;
        BuildSample(original);
        original.UpdateWires(false, true, false);
        original.m_snapToGrid = 0;
        // Node numbers shown as the command shows them, with their labels:
        // opening a file that keeps the switch gives every net its label.
        original.m_showNodeNames = 1;
        if (c.version >= 140) original.ApplyNodeNumberDisplay();
        original.m_showVoltageText = 1;
        original.overrideInitialConditions = 1;
        if (c.version <= 37) {
            auto* node = new CNode(&original);
            node->name = "N1";
            node->AddToList(original.GetNodes());
        }
        const std::vector<uint8_t> bytes = WriteVersion(original, c.version);
        CCktDoc read;
        ASSERT_TRUE(Open(read, bytes)) << ::testing::PrintToString(ui.Texts());
        EXPECT_EQ(read.m_versionRead, c.version);
        // Element lines name the default tolerance models; versions that
        // carry no defaults are compared as if they had the original's.
        if (!read.m_resTolerance.IsSpecified()) read.m_resTolerance = original.m_resTolerance;
        EXPECT_EQ(NetsAndLines(read), NetsAndLines(original));
        EXPECT_EQ(Positions(read), Positions(original));
        auto* x1 = static_cast<CPart*>(read.GetParts().GetAt(3));
        auto* x2 = static_cast<CPart*>(read.GetParts().GetAt(4));
        ASSERT_NE(x1->GetBehavior(), nullptr);
        EXPECT_EQ(x1->GetBehavior(), x2->GetBehavior()) << "the shared model is shared again";
        c.check(original, read);
    }
}

// What the reading document holds before the open: its settings.
constexpr double kSettingsZoom = 0.0625;
constexpr double kSettingsTitleBoxScale = 0.75;
constexpr int32_t kSettingsGrid = 48;

struct ViewScaleCase {
    const char* what;
    double zoomInFile;  // as the view keeps it; files before 100 hold it times 8
    double titleBoxScaleInFile;
    int32_t gridInFile;
    double zoomRead;
    double titleBoxScaleRead;
    int32_t gridRead;
};

TEST(CircuitFileVersions, ScalesNoViewCouldUseGiveWayOnOpen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ViewScaleCase cases[] = {
        {"usable values stay", 0.25, 2.5, 192, 0.25, 2.5, 192},
        {"not a number", nan, nan, 96, kSettingsZoom, kSettingsTitleBoxScale, 96},
        {"infinite", inf, inf, 96, kSettingsZoom, kSettingsTitleBoxScale, 96},
        {"minus infinite", -inf, -inf, 96, kSettingsZoom, kSettingsTitleBoxScale, 96},
        {"zero", 0.0, 0.0, 0, kSettingsZoom, kSettingsTitleBoxScale, kSettingsGrid},
        {"negative", -0.5, -1.0, -96, kSettingsZoom, kSettingsTitleBoxScale, kSettingsGrid},
        {"zoom too small", 1e-6, 1.0, 96, CCktDoc::kMinViewScale, 1.0, 96},
        {"zoom too large", 4.0, 1.0, 96, CCktDoc::kMaxViewScale, 1.0, 96},
        {"range ends stay", CCktDoc::kMinViewScale, 1.0, 1, CCktDoc::kMinViewScale, 1.0, 1},
        {"minus one", -1.0, -1.0, 96, kSettingsZoom, kSettingsTitleBoxScale, 96},
        {"absurdly large", 1e300, 1e300, 96, kSettingsZoom, kSettingsTitleBoxScale, 96},
        {"large title box", 0.25, 999.0, 96, 0.25, 999.0, 96},
    };
    for (const uint16_t version : {uint16_t{99}, uint16_t{156}}) {
        for (const ViewScaleCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at version " + std::to_string(version));
            ScriptedUi ui;
            CCktDoc original;
            original.m_zoomFactor = c.zoomInFile;
            original.m_titleBoxScale = c.titleBoxScaleInFile;
            original.m_gridSpacing = c.gridInFile;
            CCktDoc read;
            read.m_zoomFactor = kSettingsZoom;
            read.m_titleBoxScale = kSettingsTitleBoxScale;
            read.m_gridSpacing = kSettingsGrid;
            ASSERT_TRUE(Open(read, WriteVersion(original, version)));
            EXPECT_TRUE(ui.Texts().empty());
            EXPECT_EQ(read.m_zoomFactor, c.zoomRead);
            if (version < 100) {
                // Neither is in these files: the grid is the old one, the
                // title-box scale the document's own.
                EXPECT_EQ(read.m_gridSpacing, 96);
                EXPECT_EQ(read.m_titleBoxScale, kSettingsTitleBoxScale);
            } else {
                EXPECT_EQ(read.m_gridSpacing, c.gridRead);
                EXPECT_EQ(read.m_titleBoxScale, c.titleBoxScaleRead);
            }
        }
    }
}

// A document whose own scales are no better (a settings file without a
// number) takes the built-in defaults instead.
TEST(CircuitFileVersions, BadScalesFallBackToTheBuiltInDefaultsWhenTheSettingsAreBadToo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(bad);
        ScriptedUi ui;
        CCktDoc original;
        original.m_zoomFactor = bad;
        original.m_titleBoxScale = bad;
        CCktDoc read;
        read.m_zoomFactor = 0;
        read.m_titleBoxScale = nan;
        ASSERT_TRUE(Open(read, WriteVersion(original, 156)));
        EXPECT_EQ(read.m_zoomFactor, 0.125);
        EXPECT_EQ(read.m_titleBoxScale, 1.0);
    }
}

TEST(CircuitFileVersions, AFileOfVersion16IsAnEmptyCircuit) {
    ScriptedUi ui;
    std::vector<uint8_t> bytes = HeaderOnly(16);
    bytes.resize(bytes.size() + 40, 0xAB);  // whatever follows is not read
    CCktDoc read;
    ASSERT_TRUE(Open(read, bytes));
    EXPECT_EQ(read.m_versionRead, 16);
    EXPECT_EQ(read.GetParts().GetSize(), 0);
    EXPECT_EQ(read.m_gridSpacing, 12) << "older files count in cells of 12";
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CircuitFileVersions, GarbageBeforeTheSignatureIsSkipped) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    const std::vector<uint8_t> clean = Save(original);
    std::vector<uint8_t> bytes = {'J', 'U', 'N', 'K', 'V', '9', 'I', 0, 'V', 7};
    bytes.insert(bytes.end(), clean.begin(), clean.end());
    CCktDoc read;
    ASSERT_TRUE(Open(read, bytes));
    EXPECT_EQ(read.m_versionRead, 156);
    EXPECT_EQ(Save(read), clean);
}

TEST(CircuitFileVersions, AFileWithoutTheSignatureFailsTheOpen) {
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, {0, 0, 0, 0, 156, 0}, {0, 0, 0, 0, 156, 0, 'V', '9', 'I', 'V', 'O', 'V', 'A'}};
    for (const auto& bytes : inputs) {
        ScriptedUi ui;
        CCktDoc read;
        EXPECT_FALSE(Open(read, bytes)) << bytes.size();
        EXPECT_EQ(ui.Texts(), kProblem);
        EXPECT_TRUE(read.m_loadFailed);
    }
}

TEST(CircuitFileVersions, AModelIndexOutsideTheListLeavesThePartWithoutAModel) {
    ScriptedUi ui;
    CCktDoc original;
    BuildSample(original);
    // Before version 90 nothing after the parts depends on their models.
    original.UpdateWires(false, true, false);
    std::vector<uint8_t> bytes = WriteVersion(original, 75);
    // X2's record: its name, its symbol, then its model index followed by
    // the model class 35 and the group 2 of the shared subcircuit.
    const std::vector<uint8_t> name = {2, 'X', '2'};
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    const std::vector<uint8_t> kind = {35, 0, 2, 0};
    at = std::search(at, bytes.end(), kind.begin(), kind.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(std::vector<uint8_t>(at - 4, at), (std::vector<uint8_t>{0, 0, 0, 0}));
    *(at - 4) = 9;

    CCktDoc read;
    ASSERT_TRUE(Open(read, bytes));
    EXPECT_EQ(static_cast<CPart*>(read.GetParts().GetAt(4))->GetBehavior(), nullptr);
    auto* x1 = static_cast<CPart*>(read.GetParts().GetAt(3));
    ASSERT_NE(x1->GetBehavior(), nullptr);
    EXPECT_EQ(x1->GetBehavior()->GetRefCount(), 2) << "the list and X1";
}

}  // namespace

namespace {

// The cuts are dealt out over eight cases so that the test program's shards
// share them: each open builds a whole circuit, and all cuts in one case were
// the longest test of the run.
constexpr size_t kCutSlices = 8;
class CircuitFileCuts : public ::testing::TestWithParam<size_t> {};

TEST_P(CircuitFileCuts, EveryCutOfAFileFailsWithTheOneMessage) {
    CCktDoc original;
    Builder b(original);
    CPart* r1 = b.Place(FactoryModel(kClassResistor), "R1", 960, 960);
    CBehavior* shared = SharedSubcircuit("AMP");
    shared->AddToList(original.GetBehaviors());
    shared->AddRef();
    CPart* x1 = b.Place(shared, "X1", 1920, 960);
    b.Join(r1, 1, x1, 0);
    auto* process = new CPrimitiveModel;
    process->SetName("RMOD");
    process->AddToList(original.GetProcessModels());
    process->AddRef();
    static_cast<CPrimitiveBehavior*>(r1->GetBehavior())->SetProcessModel(process);
    b.Text("note", CRect(0, 0, 96, 96));
    original.wiringOutOfDate = true;
    std::vector<uint8_t> bytes;
    {
        ScriptedUi ui;
        bytes = Save(original);
    }
    ASSERT_FALSE(bytes.empty());
    // Every cut of the header, the parts and the file's end; in the long
    // run of analysis set-ups between them every seventh (seven is prime to
    // every field size, so the cuts still fall inside fields of each kind),
    // as each open builds a whole circuit.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        if (cut > 4096 && cut + 1024 < bytes.size() && cut % 7 != 0) continue;
        if (cut % kCutSlices != GetParam()) continue;
        ScriptedUi ui;
        CCktDoc read;
        const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        ASSERT_FALSE(Open(read, head)) << "a cut at " << cut << " of " << bytes.size();
        // A record may name itself first; the open ends with the one message.
        ASSERT_FALSE(ui.Texts().empty()) << cut;
        ASSERT_EQ(ui.Texts().back(), kProblem[0]) << cut;
        ASSERT_TRUE(read.m_loadFailed);
    }
    ScriptedUi ui;
    CCktDoc whole;
    EXPECT_TRUE(Open(whole, bytes));
}

INSTANTIATE_TEST_SUITE_P(Slices, CircuitFileCuts, ::testing::Range<size_t>(0, kCutSlices));

}  // namespace

namespace {

// A part of a one-section device with a package, as placed from the parts
// database: the device instance holds the package and the part.
CPart* PackagedPart(CCktDoc& doc, const std::string& name, int32_t x) {
    Builder b(doc);
    CPart* part = b.Place(FactoryModel(kClassResistor), name, x, 960);
    part->m_deviceName = "RES";
    part->m_packageName = "AXIAL";
    part->m_partsPerPackage = 1;
    part->m_section = 0;
    auto* device = new CPartPackage(*part, &doc);
    device->SetName(name);
    auto* package = new CPackage;
    package->m_packageName = "AXIAL";
    package->m_padCount = 2;
    device->SetPackage(package);
    device->AddToList(doc.GetPartPackages());
    device->AddRef();
    device->AddPart(part, -1, false);
    return part;
}

TEST(CircuitFileVersions, FilesBeforeDeviceInstanceListsHaveThemBuiltFromTheParts) {
    for (uint16_t version : {uint16_t{128}, uint16_t{156}}) {
        SCOPED_TRACE(version);
        ScriptedUi ui;
        CCktDoc original;
        PackagedPart(original, "R1", 960);
        PackagedPart(original, "R2", 1920);
        original.UpdateWires(false, true, false);
        CCktDoc read;
        ASSERT_TRUE(Open(read, WriteVersion(original, version)))
            << ::testing::PrintToString(ui.Texts());
        ASSERT_EQ(read.GetPartPackages().GetSize(), 2);
        for (int i = 0; i < 2; ++i) {
            auto* part = static_cast<CPart*>(read.GetParts().GetAt(i));
            auto* device = static_cast<CPartPackage*>(read.GetPartPackages().GetAt(i));
            EXPECT_EQ(part->GetPartPackage(), device);
            EXPECT_EQ(device->GetName(), part->m_instanceName);
            EXPECT_EQ(device->m_parts, std::vector<CPart*>{part});
            ASSERT_NE(device->GetPackage(), nullptr);
            EXPECT_EQ(device->GetPackage()->m_packageName, "AXIAL");
            EXPECT_EQ(device->GetRefCount(), 2) << "the list and its part";
        }
    }
}

TEST(CircuitFileVersions, ADeviceInstanceKeepsOnlyThePartsThatNameIt) {
    ScriptedUi ui;
    CCktDoc original;
    CPart* r1 = PackagedPart(original, "R1", 960);
    CPart* r2 = PackagedPart(original, "R2", 1920);
    // R2 listed by R1's device instance as well, though it names its own.
    auto* first = static_cast<CPartPackage*>(original.GetPartPackages().GetAt(0));
    first->m_parts.push_back(r2);
    (void)r1;
    CCktDoc read;
    ASSERT_TRUE(Open(read, Save(original)));
    auto* device = static_cast<CPartPackage*>(read.GetPartPackages().GetAt(0));
    EXPECT_EQ(device->m_parts, std::vector<CPart*>{static_cast<CPart*>(read.GetParts().GetAt(0))});
    first->m_parts.pop_back();
}

}  // namespace
