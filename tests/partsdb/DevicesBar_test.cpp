// The Devices tab's bars: where the tree, the options bar and the preview
// bar go, what the options bar's switches do to the active circuit, the
// preview bar's part and the trees' hand-off to the schematic.
#include "partsdb/DevicesBar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTemplate_support.h"
#include "document/CircuitDefaults.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "platform/RecordingDrawContext.h"

namespace {

using ::testing::ElementsAre;

TEST(DevicesBarLayout, ATreePageSplitsTheBarAboveTheTwoDialogBars) {
    const struct {
        int height;
        bool sizeChanged;
        // split is where the tree container ends, and below is how far the options bar reaches
        // past that point. For height 300 without a size change the container covers 0 to 211, the
        // options bar 195 to 290 and the preview 290 to 300.
        int split;
        int below;
    } kCases[] = {
        {300, false, 211, 79},  // 198 + 13
        {300, true, 193, 69},   // 180 + 13
        {100, false, 66, 79},   // no extra at 100 pixels
        {400, false, 284, 79},  // 264 + 20
    };
    for (const auto& c : kCases) {
        // The three tree pages share one layout, so each row of the table is checked against all
        // of them.
        for (DevicesBarPage page :
             {DevicesBarPage::Category, DevicesBarPage::Manufacturer, DevicesBarPage::PartName}) {
            const TabViewBarLayout layout =
                LayoutTabViewBar(CRect(0, 0, 200, c.height), page, c.sizeChanged);
            SCOPED_TRACE(c.height);
            EXPECT_TRUE(layout.move);
            EXPECT_EQ(layout.container, CRect(0, 0, 200, c.split));
            // The options bar starts 16 pixels above the split and so overlaps the container's
            // bottom edge. With a split of 211 its top is 195.
            EXPECT_EQ(layout.options, CRect(0, c.split - 16, 200, c.split + c.below));
            EXPECT_EQ(layout.preview, CRect(0, c.split + c.below, 200, c.height));
        }
    }
    // The split counts from the client's top.
    EXPECT_EQ(LayoutTabViewBar(CRect(5, 10, 205, 310), DevicesBarPage::Category, false).container,
              CRect(5, 10, 205, 221));
}

TEST(DevicesBarLayout, TheWorkspaceHidesTheDialogBarsInStripsAtTheBottom) {
    const TabViewBarLayout layout =
        LayoutTabViewBar(CRect(0, 0, 200, 300), DevicesBarPage::Workspace, false);
    EXPECT_TRUE(layout.move);
    EXPECT_EQ(layout.container, CRect(0, 0, 200, 300));
    // Each bar keeps a strip one pixel high instead of an empty rectangle. The order is turned
    // round here: the preview lies above the options, while on a tree page it lies below them.
    EXPECT_EQ(layout.preview, CRect(0, 298, 200, 299));
    EXPECT_EQ(layout.options, CRect(0, 299, 200, 300));
    // For the remaining page the answer is not to move anything, so a caller has to look at move
    // before using the rectangles.
    EXPECT_FALSE(LayoutTabViewBar(CRect(0, 0, 200, 300), DevicesBarPage::Other, false).move);
}

TEST(DevicesBarLayout, ThePreviewBarsEditGrowsWithItsHeight) {
    const struct {
        int height;  // of the client
        bool floating;
        // The edit's height steps up with the inner height: 15 at 40 and 44, 30 at 70, 45 at 110
        // and 60 at 200. Its right edge stays 5 pixels short of the inner edge, as in 200 - 4 - 5
        // = 191 docked and 200 - 2 - 5 = 193 floating.
        CRect edit;
        // The picture starts 3 pixels under the edit and ends 3 above the inner bottom. For height
        // 48 docked that is 20 + 3 = 23 at the top and 44 - 3 - 23 = 18 for the side.
        CRect picture;
    } kCases[] = {
        // Docked: 4 pixels in, inner height 40.
        {48, false, CRect(4, 5, 191, 20), CRect(4, 23, 4 + 18, 23 + 18)},
        // Inner height 70.
        {78, false, CRect(4, 7, 191, 37), CRect(4, 40, 4 + 31, 40 + 31)},
        // Inner height 110.
        {118, false, CRect(4, 9, 191, 54), CRect(4, 57, 4 + 54, 57 + 54)},
        // Inner height 200.
        {208, false, CRect(4, 9, 191, 69), CRect(4, 72, 4 + 129, 72 + 129)},
        // Floating: 2 pixels in, inner height 44.
        {48, true, CRect(2, 3, 193, 18), CRect(2, 21, 2 + 22, 21 + 22)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.height);
        const PreviewBarLayout layout = LayoutPreviewBar(CRect(0, 0, 200, c.height), c.floating);
        EXPECT_EQ(layout.edit, c.edit);
        EXPECT_EQ(layout.picture, c.picture);
    }
    // A narrow bar keeps the picture square within its width.
    const PreviewBarLayout narrow = LayoutPreviewBar(CRect(0, 0, 40, 300), false);
    // The height would allow a far larger square, but the inner width is 40 - 2 * 4 = 32, and the
    // smaller of the two decides the side.
    EXPECT_EQ(narrow.picture.Width(), 32);
    EXPECT_EQ(narrow.picture.Height(), 32);
}

TEST(DevicesBarLayout, OnlyTheWorkspaceAndClicksOnFirstCharacterItemsClaimTheContextMenu) {
    using P = DevicesBarPage;
    using M = BarContextMenu;
    const struct {
        P page;
        // PartName is the one page listed twice: a click on an item there brings up nothing, a
        // click beside the items the docking menu.
        bool onItem;
        M answer;
    } kCases[] = {
        {P::Category, true, M::DockingMenu},     {P::Manufacturer, true, M::DockingMenu},
        {P::PartName, true, M::Nothing},         {P::PartName, false, M::DockingMenu},
        {P::Workspace, false, M::WorkspaceTree}, {P::Other, false, M::DockingMenu},
    };
    for (const auto& c : kCases) EXPECT_EQ(ContextMenuOfBar(c.page, c.onItem), c.answer);
}

class DevicesBarDocTest : public ::testing::Test {
protected:
    // Initialises the same document again, which puts its list switches back to what the mode
    // gives. Tests call it in the middle to start from a known state.
    void SetMode(int mode) {
        CircuitDefaults settings;
        settings.SimulationMode = mode;
        doc.InitDefaults(settings);
    }
    CCktDoc doc;
};

TEST_F(DevicesBarDocTest, ANewCircuitListsPartsWithModelsOfItsOwnDomain) {
    const struct {
        // Mode 0 turns on the digital filter and mode 1 the analog one, each together with the
        // models switch. Mode 2 leaves all three off, so no parts are held back by domain.
        int mode;
        uint8_t models, digital, analog;
    } kCases[] = {{0, 1, 1, 0}, {1, 1, 0, 1}, {2, 0, 0, 0}};
    for (const auto& c : kCases) {
        SetMode(c.mode);
        EXPECT_EQ(doc.m_onlyWithModels, c.models) << c.mode;
        EXPECT_EQ(doc.m_digitalOnly, c.digital) << c.mode;
        EXPECT_EQ(doc.m_analogOnly, c.analog) << c.mode;
        EXPECT_EQ(doc.m_onlyWithPackages, 0);
    }
}

TEST_F(DevicesBarDocTest, TheOptionsBarsSwitchesInvertTheCircuitsAndFillTheTreesAgain) {
    SetMode(1);
    CPartsTreeOptions options;
    std::vector<std::string> chosen;
    int refreshed = 0;
    // The callbacks only record, so the test sees both what was announced and how often.
    options.selectPartsTree = [&](const std::string& o) { chosen.push_back(o); };
    options.refreshTrees = [&] { ++refreshed; };
    // Chooses Category without announcing it: the list of chosen orderings below holds only the
    // two later calls.
    options.OnInit();
    EXPECT_EQ(options.ChosenOrdering(), "Category");
    options.OnOrderingChosen(2);
    // Choosing the same ordering again is announced again; there is no check for a change.
    options.OnOrderingChosen(2);
    EXPECT_THAT(chosen, ElementsAre("Manufacturer", "Manufacturer"));
    EXPECT_EQ(options.ChosenOrdering(), "Manufacturer");

    // SetMode(1) left the models and analog switches on, so one inversion turns both off. The
    // domain filter follows the models switch and is not left on alone.
    options.OnOnlyWithModels(false, &doc);
    EXPECT_EQ(doc.m_onlyWithModels, 0);
    EXPECT_EQ(doc.m_analogOnly, 0);
    EXPECT_EQ(refreshed, 1);
    // The circuit's switch is inverted, not set from the box.
    options.OnOnlyWithModels(false, &doc);
    EXPECT_EQ(doc.m_onlyWithModels, 1);
    EXPECT_EQ(doc.m_analogOnly, 1);
    options.OnOnlyWithPackages(true, &doc);
    EXPECT_EQ(doc.m_onlyWithPackages, 1);
    // One refresh for each of the three switch calls that had a circuit. The call without one,
    // further down, leaves the count at 3.
    EXPECT_EQ(refreshed, 3);
    // Without a schematic the box changes alone.
    options.OnOnlyWithPackages(false, nullptr);
    EXPECT_FALSE(options.m_onlyWithPackages);
    EXPECT_EQ(refreshed, 3);

    // A circuit becoming active takes the boxes' states.
    SetMode(0);
    // The fields are set directly rather than through the handlers, which would also invert a
    // circuit's switch.
    options.m_onlyWithModels = true;
    options.m_onlyWithPackages = true;
    // Here the boxes are copied, not inverted. Which domain filter goes on is still the circuit's
    // affair: mode 0 gives the digital one.
    options.ApplyTo(doc);
    EXPECT_EQ(doc.m_onlyWithPackages, 1);
    EXPECT_EQ(doc.m_digitalOnly, 1);
    EXPECT_EQ(doc.m_analogOnly, 0);
    const BrowserSwitches sw = SwitchesOf(doc);
    EXPECT_TRUE(sw.onlyWithModels && sw.digitalOnly && sw.onlyWithPackages && !sw.analogOnly);
}

TEST_F(DevicesBarDocTest, TheHandOffSetsStateNineAndNamesThePartForTheView) {
    SetMode(1);
    DevicesBarHost host;
    // Only the address of this variable matters; it stands in for a view and is compared, never
    // read.
    int view = 0;
    std::vector<std::string> placed;
    host.HandOffPart("R1");  // no schematic: nothing
    EXPECT_EQ(host.m_pendingPartName, "");
    host.activeDocument = [&] { return &doc; };
    host.activeSchematicView = [&]() -> void* { return &view; };
    // Only the hand-off to the frame's active view asks this. With false, C1 is dropped, while
    // HandOffPart goes through for R1 just after.
    host.activeViewIsSchematic = [] { return false; };
    host.placePart = [&](void* v, const std::string& name) {
        EXPECT_EQ(v, &view);
        placed.push_back(name);
    };
    EXPECT_TRUE(host.HasActiveSchematic());
    EXPECT_EQ(host.GetCircuitMode(), 1);
    host.HandOffPartToActiveView("C1");  // the frame's active view is no schematic
    EXPECT_TRUE(placed.empty());
    host.HandOffPart("R1");
    EXPECT_EQ(doc.editorState, 9);
    // The name and the target view stay stored in the host after placePart was called, so they can
    // still be read once the hand-off is over.
    EXPECT_EQ(host.m_pendingPartName, "R1");
    EXPECT_EQ(host.m_dropTargetView, &view);
    EXPECT_THAT(placed, ElementsAre("R1"));
    host.SetEditingState(4);
    EXPECT_EQ(doc.editorState, 4);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class PartPreviewTest : public PartTemplateDbTest {};

TEST_F(PartPreviewTest, ThePreviewPartIsReadOnceAndDrawnIntoItsFrame) {
    StorePart("74X00", NamedSymbol("NAND2", {"A", "B", "Y"}), nullptr, nullptr);
    Exec("UPDATE Parts SET Description = 'quad nand' WHERE [Device Name] = '74X00'");
    CPartPreview preview(&parts);
    int invalidated = 0;
    preview.invalidate = [&] { ++invalidated; };
    // Setting the name only asks for a repaint. The database is read by the Draw call that
    // follows, so the description is still empty in between.
    preview.SetPart("74X00");
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(preview.GetDescription(), "");  // read by the next paint

    RecordingDrawContext dc;
    const CRect frame(0, 0, 120, 120);
    preview.Draw(dc, frame);
    // Kept only to compare addresses later. The preview holds the part and lets go of it when
    // another name is drawn, so the pointer is not to be followed after that.
    CPart* first = preview.GetCachedPart();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(preview.GetDescription(), "quad nand");
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.GetViewportExt(), CSize(120, 120));
    EXPECT_FALSE(dc.Drawn().empty());

    // The same device in another case is the same part: not read again.
    Exec("UPDATE Parts SET Description = 'changed' WHERE [Device Name] = '74X00'");
    preview.SetPart("74x00");
    RecordingDrawContext again;
    preview.Draw(again, frame);
    EXPECT_EQ(preview.GetCachedPart(), first);
    EXPECT_EQ(preview.GetDescription(), "quad nand");

    // A name the database does not know leaves the preview empty.
    preview.SetPart("NOSUCH");
    RecordingDrawContext none;
    preview.Draw(none, frame);
    // The part cached before must be gone too, or the preview would go on showing 74X00 under an
    // unknown name.
    EXPECT_EQ(preview.GetCachedPart(), nullptr);
    EXPECT_TRUE(none.Drawn().empty());
    // With an empty name painting does nothing.
    preview.SetPart("");
    EXPECT_FALSE(preview.Prepare());
}

TEST(PreviewTarget, ShrinksTheFrameOnEachSide) {
    // The margin comes off all four sides, so 100 by 80 with a margin of 10 leaves 80 by 60, from
    // (10, 10) to (90, 70).
    EXPECT_EQ(PreviewTarget(CRect(0, 0, 100, 80), 10), CRect(10, 10, 90, 70));
    EXPECT_EQ(PreviewTarget(CRect(0, 0, 100, 80), 5), CRect(5, 5, 95, 75));
}

}  // namespace
