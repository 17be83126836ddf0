// The document's own settings: the defaults a new circuit copies from the
// profile, the circuit-mode flags, the mouse points and the pending objects.
#include <gtest/gtest.h>

#include <vector>

#include "document/CircuitDefaults.h"
#include "document/CktDoc.h"
#include "model/Vertex.h"

namespace cktdocsettings_test {

// Drives CCktDoc directly, with no drawing or file. Settings reach it by three roads: a record
// handed to InitDefaults, the global ProfileCircuitDefaults that the constructor reads, and
// InitDefaults run over a document whose fields were changed beforehand. The later tests check the
// flags derived from the circuit mode, the clamping of stored points and the pending list.
// DocumentCounter and ProfileCircuitDefaults are globals that outlive a test, so the tests that
// change them set them again before they end.
TEST(CktDocDefaults, SettingsOfTheRecordAreCopied) {
    CircuitDefaults settings;
    settings.SimulationMode = 0;
    settings.SnapToGrid = 0;
    settings.GravityPixels = 9;
    settings.Gridspacing = 48;
    settings.ZoomFactor = 0.5;
    // The record holds a percentage: 150 arrives in the document as the factor 150 / 100 = 1.5.
    settings.TitleBoxScale = 150;
    settings.ShowGrid = 0;
    settings.ShowDeviceNames = 1;
    settings.ShowTitles = 0;
    settings.m_use_x_for_noModelPins = 0;
    settings.TiePartNamesToDevices = 0;
    settings.ShowPinVertex = 0;
    settings.PrintLeftMargin = 75;
    settings.PrintoutResolution = 300;
    settings.USE_HL = 1;
    settings.SYMBOL_CLASS = 2;
    settings.UseWireColoring = false;
    // Three different bytes per colour reveal a reversed byte order (0x030201) as well as the low
    // and high colours being exchanged.
    settings.LOW_LOGIC_WIRE = 0x010203;
    settings.HIGH_LOGIC_WIRE = 0x040506;
    settings.REFNAME_COLOR = 0x112233;
    settings.FONT = "Sans";
    settings.POINT_SIZE = 80;
    settings.OverrideDevicePropagationDelays = 1;
    settings.m_useLogForBranchCurrentColor = 1;
    // Set ahead of both the constructor and InitDefaults; the default title checked below still
    // carries this 7.
    DocumentCounter = 7;

    CCktDoc doc;
    doc.InitDefaults(settings);

    EXPECT_EQ(doc.GetCircuitMode(), 0);
    EXPECT_EQ(doc.m_snapToGrid, 0);
    EXPECT_EQ(doc.m_gravityPixels, 9);
    EXPECT_EQ(doc.m_gridSpacing, 48);
    EXPECT_DOUBLE_EQ(doc.m_zoomFactor, 0.5);
    EXPECT_DOUBLE_EQ(doc.m_titleBoxScale, 1.5);
    EXPECT_EQ(doc.m_showGrid, 0);
    EXPECT_EQ(doc.m_showDeviceNames, 1);
    EXPECT_EQ(doc.m_showTitles, 0);
    EXPECT_EQ(doc.m_use_x_for_noModelPins, 0);
    EXPECT_EQ(doc.m_tiePartNamesToDevices, 0);
    EXPECT_EQ(doc.m_showPinVertex, 0);
    EXPECT_EQ(doc.m_printLeftMargin, 75);
    EXPECT_EQ(doc.m_printoutResolution, 300);
    EXPECT_EQ(doc.useHL, 1);
    EXPECT_EQ(doc.m_symbolClass, 2);
    EXPECT_FALSE(doc.colorWiresByValue);
    EXPECT_EQ(doc.lowWireColor, 0x010203u);
    EXPECT_EQ(doc.highWireColor, 0x040506u);
    EXPECT_EQ(doc.m_refNameColor, 0x112233u);
    EXPECT_EQ(doc.m_circuitFontFace, "Sans");
    EXPECT_EQ(doc.m_circuitFontSize, 80);
    EXPECT_EQ(doc.overrideDelays, 1);
    EXPECT_EQ(doc.m_useLogForBranchCurrentColor, 1);
    EXPECT_EQ(doc.m_defaultTitle, "untitled_7");
    // A failed EXPECT does not leave the test, so this reset is reached even after a mismatch
    // above.
    DocumentCounter = 0;
}

TEST(CktDocDefaults, NewDocumentStartsFromTheProfileRecord) {
    const CircuitDefaults saved = ProfileCircuitDefaults;
    ProfileCircuitDefaults.SimulationMode = 2;
    ProfileCircuitDefaults.Gridspacing = 12;
    {
        // InitDefaults is not called here, so mode 2 and spacing 12 must have come in through the
        // constructor. The profile therefore has to be changed before this line.
        CCktDoc doc;
        EXPECT_EQ(doc.GetCircuitMode(), 2);
        EXPECT_FALSE(doc.m_canSimulate);
        EXPECT_EQ(doc.m_gridSpacing, 12);
    }
    ProfileCircuitDefaults = saved;
}

// Values the user or a run changed are put back to the fixed initial ones.
TEST(CktDocDefaults, FixedValuesAreSetWhateverCameBefore) {
    CCktDoc doc;
    doc.initialConditionMode = 4;
    doc.delayMode = 3;
    doc.conflictAfterViolation = 0;
    doc.alertViolations = 0;
    doc.showHighZAsHigh = true;
    doc.stepInterval = CValue("5", kValueInteger, -1);
    doc.m_placementSource = 3;
    doc.editorState = 1;
    doc.m_scale = 2.0;
    doc.m_showVoltages = 1;
    doc.m_capSharedModel = true;
    doc.m_voltageMin = 1.0;
    doc.m_currentMax = 2.0;
    doc.m_voltagesShown = true;
    doc.m_ssPending = true;
    doc.m_ssStale = 0;
    doc.m_hitFlag = 0;
    doc.m_autosaveDue = true;
    doc.m_loading = 1;

    // The document was already set up once by its constructor, so this is a second initialisation
    // over changed state. Mode 1, checked last, is the default of the record itself.
    doc.InitDefaults(CircuitDefaults{});

    EXPECT_EQ(doc.initialConditionMode, 2);
    EXPECT_EQ(doc.delayMode, 1);
    EXPECT_EQ(doc.conflictAfterViolation, 1);
    EXPECT_EQ(doc.alertViolations, 1);
    EXPECT_FALSE(doc.showHighZAsHigh);
    EXPECT_EQ(doc.stepInterval.GetText(), "200");
    EXPECT_EQ(doc.m_placementSource, -1);
    EXPECT_EQ(doc.editorState, 4);
    EXPECT_DOUBLE_EQ(doc.m_scale, 1.0);
    EXPECT_EQ(doc.m_showVoltages, 0);
    EXPECT_FALSE(doc.m_capSharedModel);
    // The largest double as minimum and its negative as maximum form an empty range: a first value
    // such as 3.0 lies below the one and above the other, so it would replace both.
    EXPECT_EQ(doc.m_voltageMin, 1.7976931348623157e308);
    EXPECT_EQ(doc.m_currentMax, -1.7976931348623157e308);
    EXPECT_FALSE(doc.m_voltagesShown);
    EXPECT_FALSE(doc.m_ssPending);
    EXPECT_EQ(doc.m_ssStale, 1);
    EXPECT_EQ(doc.m_hitFlag, 1);
    EXPECT_FALSE(doc.m_autosaveDue);
    EXPECT_EQ(doc.m_loading, 0);
    EXPECT_FALSE(doc.m_capTolerance.IsSpecified());
    EXPECT_EQ(doc.m_analysisDefaults[1], "10000");
    EXPECT_EQ(doc.GetCircuitMode(), 1);
}

TEST(CktDocDefaults, ModeFlagsFollowTheCircuitMode) {
    struct Case {
        int mode;
        bool canSimulate, pureDigital, hasAnalog;
    };
    // Mode 0 is simulated as pure digital and mode 1 with analog parts; mode 2 clears all three
    // flags, so neither circuit kind may be assumed when simulation is off.
    const Case cases[] = {{0, true, true, false}, {1, true, false, true}, {2, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CircuitDefaults settings;
        settings.SimulationMode = c.mode;
        // A new document per case keeps flags set by the previous mode from hiding one that is not
        // updated.
        CCktDoc doc;
        doc.InitDefaults(settings);
        EXPECT_EQ(doc.m_canSimulate, c.canSimulate);
        EXPECT_EQ(doc.m_pureDigital, c.pureDigital);
        EXPECT_EQ(doc.m_hasAnalog, c.hasAnalog);
        EXPECT_EQ(doc.GetCircuitMode(), c.mode);
    }
}

TEST(CktDocPoints, NegativeCoordinatesAreStoredAsZero) {
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // The coordinates are clamped separately: (-5, 7) becomes (0, 7), so a negative x does not
    // disturb y.
    const Case cases[] = {{-5, 7, 0, 7}, {3, -1, 3, 0}, {-1, -1, 0, 0}, {4, 9, 4, 9}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CCktDoc doc;
        doc.SetAnchorPoint(c.x, c.y);
        doc.SetLastPoint(c.x, c.y);
        doc.SetCursorPoint(c.x, c.y);
        doc.SetSecondPoint(c.x, c.y);
        for (CPoint p : {doc.GetAnchorPoint(), doc.GetLastPoint(), doc.GetCursorPoint(),
                         doc.GetSecondPoint()}) {
            EXPECT_EQ(p.x, c.wantX);
            EXPECT_EQ(p.y, c.wantY);
        }
    }
}

TEST(CktDocPending, AddUniqueKeepsEachObjectOnceInArrivalOrder) {
    CCktDoc doc;
    CVertex a(0, 0), b(10, 0);
    doc.AddUnique(&a);
    doc.AddUnique(&b);
    doc.AddUnique(&a);
    doc.AddUnique(&b);
    const std::vector<CElementInList*> want = {&a, &b};
    EXPECT_EQ(doc.GetPendingObjects(), want);
    // Clearing must also forget which objects were seen: b was already added twice, yet it has to
    // be accepted again afterwards.
    doc.ClearPendingObjects();
    doc.AddUnique(&b);
    EXPECT_EQ(doc.GetPendingObjects(), std::vector<CElementInList*>{&b});
}

}  // namespace cktdocsettings_test
