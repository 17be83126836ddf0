// A circuit made from a design file with File > Create Circuit from Eagle
// file and brought up to date from the changed file with Update Circuit
// from Eagle file, as a user takes the two: the window shows what the
// circuit holds, as a whole repaint of it would.
#include <fstream>

#include "RoadSupport.h"
#include "editor/ui/ScreenPixels.h"
#include "interchange/design_support.h"

using namespace road;

namespace {

// R1 of `resistance` feeding C1 over the net N1 drawn along `path`; the resistor and the
// capacitor are the generic two-pin parts of the starter database.
std::string LowPass(const std::string& resistance, const design::Path& path) {
    using namespace design;
    return Circuit(
        Part("R1", "R-US_0207/10", resistance, {{"1", "1", 30, 60}, {"2", "2", 40, 60}}) +
        Part("C1", "C-EU025", "100n", {{"1", "1", 50, 60}, {"2", "2", 60, 60}}) +
        Net("N1", {{"R1", "2", "2"}, {"C1", "1", "1"}}, path));
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

class DesignFileRoad : public WorkbenchRoad {};

// Created from the file and then, at two zooms, updated from it with R1's
// value and the drawing of N1 changed: after each the screen is a whole
// repaint, not a picture with the old parts erased in places and the new
// ones drawn only where the erasing reached.
TEST_F(DesignFileRoad, TheScreenAfterAnUpdateIsAWholeRepaint) {
    Start();
    const std::string file = work.Path("lowpass.zdf");
    const design::Path straight = {{40, 60}, {50, 60}};
    const design::Path around = {{40, 60}, {40, 70}, {50, 70}, {50, 60}};
    Write(file, LowPass("1k", straight));
    const NewWindows<CktViewWidget> made(*frame);
    ui.AnswerFile(file);
    Command(ID_CREATE_CIRCUIT_FROM_EAGLE_FILE);
    PumpUntil([&] { return made.Count() > 0; });
    ASSERT_EQ(made.Count(), 1u) << DescribeWindows(*frame);
    CktViewWidget& widget = *made.Found().front();
    widget.parentWidget()->showMaximized();
    Schematic sheet(widget);
    UserHands hands(*frame, sheet);
    ASSERT_NE(sheet.PartNamed("R1"), nullptr);
    ASSERT_NE(sheet.PartNamed("C1"), nullptr);
    const screen::Difference created = screen::UnlikeWholeRepaint(widget, "design-created");
    EXPECT_EQ(created.pixels, 0) << created;

    const struct {
        const char* zoom;
        const char* resistance;
        const design::Path* path;
    } updates[] = {{"1", "2k", &around}, {"2", "3k", &straight}};
    for (const auto& u : updates) {
        SCOPED_TRACE(u.zoom);
        hands.Zoom(QString::fromLatin1(u.zoom));
        const QImage before = screen::Repainted(widget);
        Write(file, LowPass(u.resistance, *u.path));
        ui.Clear();
        ui.AnswerFile(file);
        Command(ID_FILE_EAGLE_UPDATE_CIRCUIT_FROM_EAGLE_FILE);
        PumpUntil([] { return false; }, 200);
        EXPECT_EQ(sheet.Doc().GetSegments().GetLiveCount(), static_cast<int>(u.path->size()) - 1)
            << "the update did not lay the net as the file draws it";
        QImage repainted;
        const screen::Difference d = screen::UnlikeWholeRepaint(
            widget, std::string("design-updated-at-") + u.zoom, &repainted);
        EXPECT_EQ(d.pixels, 0) << d;
        EXPECT_FALSE(repainted == before) << "the update changed nothing on the screen";
    }
}
