// A save the system refuses, as a user meets it: Save As into a folder
// that is not there, or below a name that is a file, says which file and
// the system's reason; the circuit stays in its window with its changes,
// unsaved, and a Save As into a good folder then keeps them all.
#include <fstream>

#include "RoadSupport.h"
#include "behaviors/PrimitiveBehavior.h"

using namespace road;

namespace {

namespace fs = std::filesystem;

// The resistance the resistor's own dialog sets.
std::string Resistance(const CPart& resistor) {
    const auto* behavior = dynamic_cast<const CPrimitiveBehavior*>(resistor.GetBehavior());
    return behavior != nullptr ? behavior->GetParamText(1) : std::string();
}

class FailedSaveRoad : public WorkbenchRoad {
protected:
    // File > Save As of the active circuit, the chooser answered with `path`.
    void SaveAs(const std::string& path) {
        ui.AnswerFile(path);
        frame->RefreshCommandUI();
        QAction* saveAs = CommandAction(*frame, ID_FILE_SAVE_AS);
        ASSERT_TRUE(saveAs != nullptr && saveAs->isEnabled());
        saveAs->trigger();
        PumpUntil([] { return false; }, 100);
    }
};

TEST_F(FailedSaveRoad, ARefusedSaveNamesTheFileAndWhyAndKeepsTheWork) {
    Start();
    CktViewWidget* widget = OpenExample("common-emitter.ckt", "amp.ckt");
    ASSERT_NE(widget, nullptr);
    Schematic sheet(*widget);
    CCktDoc& doc = sheet.Doc();
    const std::string opened = doc.GetPathName();
    CPart* r1 = sheet.PartNamed("R1");
    ASSERT_NE(r1, nullptr);
    UserHands(*frame, sheet).SetResistance(*r1, ui, "47k");
    ASSERT_TRUE(doc.IsModified());
    const std::string changed = Resistance(*r1);
    ASSERT_EQ(changed, "47k");
    // A file where the folder would be.
    const std::string file = work.Path("notes.txt");
    std::ofstream(file) << "notes\n";

    const struct {
        std::string path;
        std::string reason;
    } refusals[] = {
        {work.Path("no-such-folder") + "/amp.ckt", "No such file or directory"},
        {file + "/amp.ckt", "Not a directory"},
    };
    for (const auto& refused : refusals) {
        SCOPED_TRACE(refused.path);
        ui.Clear();
        SaveAs(refused.path);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Failed to save document.\n" + refused.path +
                                                       ": " + refused.reason});
        EXPECT_FALSE(fs::exists(refused.path));
        // The work is in its window as it was, unsaved, under its own name.
        EXPECT_NE(WindowOf(*frame, widget), nullptr);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), opened);
        EXPECT_EQ(Resistance(*r1), changed);
    }

    // Saved elsewhere, it opens again with the change.
    ui.Clear();
    const std::string good = work.Path("amp-47k.ckt");
    SaveAs(good);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
    ASSERT_TRUE(fs::exists(good));
    EXPECT_EQ(doc.GetPathName(), good);
    EXPECT_FALSE(doc.IsModified());
    const int parts = doc.GetParts().GetCount();
    const QPointer<CktViewWidget> closing(widget);
    // Its project closes with it.
    ui.Answer(MsgAnswer::Yes);
    WindowOf(*frame, widget)->close();
    PumpUntil([&] { return closing.isNull(); });
    ASSERT_TRUE(closing.isNull()) << ::testing::PrintToString(ui.Texts());
    ui.Clear();
    ui.AnswerFile(good);
    CommandAction(*frame, ID_FILE_OPEN)->trigger();
    PumpUntil([] { return false; }, 200);
    CktViewWidget* again = CircuitWindowOf(*frame, good);
    ASSERT_NE(again, nullptr) << DescribeWindows(*frame);
    Schematic reopened(*again);
    EXPECT_EQ(reopened.Doc().GetParts().GetCount(), parts);
    CPart* kept = reopened.PartNamed("R1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Resistance(*kept), changed);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
