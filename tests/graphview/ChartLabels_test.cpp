// Labels on the polar and Smith charts: the next maximum and minimum from
// the cursor's point, drawn over the traces, picked up and dragged, deleted,
// offered in the right-button menu; and the charts' plots-file commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "ChartTesting.h"
#include "app/CommandIds.h"
#include "graphview/GraphTextField.h"
#include "graphview/PolarGraphView.h"
#include "graphview/SmithGraphView.h"
#include "platform/ScriptedUi.h"

namespace {

using SmithFixture = ChartFixture<CSmithGraphView>;
using PolarFixture = ChartFixture<CPolarGraphView>;

// Real parts rise to a peak at the third point, fall, and rise again.
const Points kWave = {{-0.6, 0.1}, {0.1, 0.3}, {0.5, 0.2}, {0.2, -0.3}, {-0.2, -0.1},
                      {0.3, 0.4},  {0.1, 0.0}};

CTextField* Field(const std::vector<Persistent*>& list, size_t i) {
    return i < list.size() ? dynamic_cast<CTextField*>(list[i]) : nullptr;
}

// The cursor on point k of the active plot, as a drag there leaves it.
template <class Fixture>
void CursorOn(Fixture& f, int k) {
    f.view.SetCursorValues(k);
    f.view.m_cursorIndexValue = k + 1.0;
}

// Whether the drawing wrote the text (boxed or at a point).
bool Drawn(const RecordingDrawContext& dc, const std::string& text) {
    for (const DrawRecord& r : dc.Records())
        if ((r.op == DrawOp::TextOut || r.op == DrawOp::DrawText) && r.text == text) return true;
    return false;
}

}  // namespace

TEST(ChartLabels, SmithNextMaximumAndMinimumFromTheCursorsPoint) {
    SmithFixture f({{"s11", kWave}});
    ScriptedUi ui;
    f.Paint();
    f.doc.SetActivePlot(f.Plot("s11"));
    TSignal* plot = f.Plot("s11");
    const struct {
        bool maximum;
        int from, found;
    } cases[] = {
        // The search starts at the cursor's own point and asks for a turn at
        // least as high (or as low) as that point.
        {true, 0, 2},
        {true, 4, 5},
        {true, 6, 2},   // wrapping to the first peak high enough
        {false, 2, 4},
        {false, 5, 0},  // wrapping to the first point low enough
    };
    size_t labels = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maximum << " from " << c.from);
        CursorOn(f, c.from);
        EXPECT_TRUE(f.view.OnCommand(c.maximum ? ID_SHOW_NEXT_MAXIMUM_40005 : ID_SHOW_NEXT_MINIMUM));
        ASSERT_EQ(f.doc.m_smithTextFields.size(), ++labels);
        CTextField* label = Field(f.doc.m_smithTextFields, labels - 1);
        ASSERT_NE(label, nullptr);
        const double re = plot->GetReal(c.found), im = kWave[c.found].imag();
        EXPECT_EQ(label->m_anchorX, re);
        EXPECT_EQ(label->m_anchorY, im);
        EXPECT_EQ(label->GetText(), f.view.ExtremeLabelText(re, im));
        EXPECT_EQ(label->m_offsetX, 0);
        EXPECT_EQ(label->m_offsetY, 0);
    }
    EXPECT_TRUE(f.doc.m_textFields.empty());
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(ui.Texts().empty());
    // Drawn over the traces, inside the chart's columns.
    const RecordingDrawContext& dc = f.Paint();
    CTextField* first = Field(f.doc.m_smithTextFields, 0);
    EXPECT_TRUE(Drawn(dc, first->GetText()));
    const CRect bounds = f.view.TextFieldBounds(0);
    EXPECT_GE(first->m_textRect.left, bounds.left);
    EXPECT_LE(first->m_textRect.right, bounds.right);

    // No active plot: the search has none and says so, then the command too.
    f.doc.m_activePlot = -1;
    ui.Clear();
    EXPECT_TRUE(f.view.OnCommand(ID_SHOW_NEXT_MAXIMUM_40005));
    EXPECT_TRUE(f.view.OnCommand(ID_SHOW_NEXT_MINIMUM));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"No selected signal.", "Can't find maximum",
                                                    "No selected signal.",
                                                    "Can't find minimum"}));
    EXPECT_EQ(f.doc.m_smithTextFields.size(), labels);
}

TEST(ChartLabels, PolarNextMaximumIsAnchoredAtItsAngleAndMagnitude) {
    // Magnitudes over angles 1, 2, 3, ... degrees (the index counts from 1).
    PolarFixture f({{"vout", {{1, 0}, {3, 0}, {2, 0}, {4, 0}, {1, 0}}}});
    ScriptedUi ui;
    f.doc.m_digits = 3;
    f.Paint();
    f.doc.SetActivePlot(f.Plot("vout"));
    CursorOn(f, 0);
    EXPECT_TRUE(f.view.OnCommand(ID_SHOW_NEXT_MAXIMUM_40502));
    CursorOn(f, 1);
    EXPECT_TRUE(f.view.OnCommand(ID_SHOW_NEXT_MINIMUM));
    ASSERT_EQ(f.doc.m_polarTextFields.size(), 2u);
    const struct {
        double degrees, magnitude;
        const char* format;
    } expected[] = {{2, 3, "max:%s, %s"}, {5, 1, "min:%s, %s"}};
    for (size_t i = 0; i < 2; ++i) {
        CTextField* label = Field(f.doc.m_polarTextFields, i);
        ASSERT_NE(label, nullptr);
        const double a = expected[i].degrees * std::numbers::pi / 180.0;
        EXPECT_NEAR(label->m_anchorX, expected[i].magnitude * std::cos(a), 1e-12);
        EXPECT_NEAR(label->m_anchorY, expected[i].magnitude * std::sin(a), 1e-12);
        char text[128];
        std::snprintf(text, sizeof text, expected[i].format,
                      f.doc.FormatNumberG(expected[i].degrees, 3, false).c_str(),
                      f.doc.FormatNumberG(expected[i].magnitude, 3, false).c_str());
        EXPECT_EQ(label->GetText(), text);
    }
    EXPECT_TRUE(Drawn(f.Paint(), Field(f.doc.m_polarTextFields, 0)->GetText()));
    // The polar chart's search finding nothing adds nothing and says nothing.
    f.doc.m_activePlot = -1;
    ui.Clear();
    f.view.OnCommand(ID_SHOW_NEXT_MAXIMUM_40502);
    EXPECT_EQ(f.doc.m_polarTextFields.size(), 2u);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"No selected signal."}));
}

// A label pressed and dragged moves by the drag and stays pushed; the cursor
// stays where it was; Delete takes the selected label out of the chart's
// own list only.
TEST(ChartLabels, ALabelIsDraggedAndDeletedOnBothCharts) {
    for (bool smith : {true, false}) {
        SCOPED_TRACE(smith ? "Smith" : "polar");
        std::unique_ptr<SmithFixture> s;
        std::unique_ptr<PolarFixture> p;
        CChartGraphView* view;
        CGraphDoc* doc;
        RecordingGraphWindow* window;
        if (smith) {
            s = std::make_unique<SmithFixture>(std::vector<std::pair<std::string, Points>>{
                {"s11", kWave}});
            view = &s->view, doc = &s->doc, window = &s->window;
        } else {
            p = std::make_unique<PolarFixture>(std::vector<std::pair<std::string, Points>>{
                {"vout", {{1, 0}, {3, 0}, {2, 0}, {4, 0}, {1, 0}}}});
            view = &p->view, doc = &p->doc, window = &p->window;
        }
        ScriptedUi ui;
        doc->m_showCrosshair = 1;
        window->Paint();
        doc->SetActivePlot(doc->GetSignalAt(doc->GetSignalCount() - 1));
        view->SetCursorValues(0);
        view->m_cursorIndexValue = 1.0;
        ASSERT_TRUE(view->OnCommand(ID_SHOW_NEXT_MAXIMUM_40502));
        std::vector<Persistent*>& list = *view->TextFieldList();
        ASSERT_EQ(list.size(), 1u);
        CTextField* label = Field(list, 0);
        window->Paint();
        const CRect before = label->m_textRect;
        // A drawing may already have pushed the label inside the chart.
        const int offsetX = label->m_offsetX, offsetY = label->m_offsetY;

        const CPoint press = before.CenterPoint();
        view->ToolClick(kMouseLeftButton, press);
        EXPECT_TRUE(label->IsSelected());
        EXPECT_EQ(view->m_dragState, 2);
        // The press on the label may place the cursor; the drag leaves it.
        const double cursorX = view->m_cursorX[0], cursorY = view->m_cursorY[0];
        view->OnMouseMove(kMouseLeftButton, press + CPoint(-12, -9));
        view->OnMouseMove(kMouseLeftButton, press + CPoint(-20, -15));
        view->OnLButtonUp(0, press + CPoint(-20, -15));
        EXPECT_EQ(view->m_dragState, 0);
        EXPECT_EQ(label->m_offsetX, offsetX - 20);
        EXPECT_EQ(label->m_offsetY, offsetY - 15);
        window->Paint();
        EXPECT_EQ(label->m_textRect.left, before.left - 20);
        EXPECT_EQ(label->m_textRect.top, before.top - 15);
        EXPECT_EQ(view->m_cursorX[0], cursorX);
        EXPECT_EQ(view->m_cursorY[0], cursorY);

        // A press elsewhere unselects; pressed again, Delete removes it.
        view->ToolClick(kMouseLeftButton, {1, 1});
        view->OnLButtonUp(0, {1, 1});
        EXPECT_FALSE(label->IsSelected());
        EXPECT_TRUE(view->OnCommand(ID_EDIT_CLEAR));
        EXPECT_EQ(list.size(), 1u);
        view->ToolClick(kMouseLeftButton, label->m_textRect.CenterPoint());
        view->OnLButtonUp(0, label->m_textRect.CenterPoint());
        EXPECT_TRUE(view->OnCommand(ID_EDIT_CLEAR));
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(doc->m_textFields.empty());
    }
}

// The right-button menu of a chart lists the graph view's items in order;
// its extreme commands are offered and act on the chart.
TEST(ChartLabels, TheRightButtonMenuOffersTheChartsExtremes) {
    SmithFixture f({{"s11", kWave}});
    ScriptedUi ui;
    f.Paint();
    f.doc.SetActivePlot(f.Plot("s11"));
    CursorOn(f, 0);
    ui.AnswerMenu(ID_SHOW_NEXT_MAXIMUM_40502);
    f.view.OnContextMenu({200, 200});
    ASSERT_EQ(ui.Records().size(), 1u);
    const std::vector<PopupMenuItem>& items = ui.Records()[0].menu;
    const std::vector<PopupMenuItem>& expected = CGraphView::ContextMenuItems();
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].text, expected[i].text);
    }
    auto grayed = [&](int id) {
        for (const PopupMenuItem& item : items)
            if (item.id == id) return item.grayed;
        return true;
    };
    EXPECT_FALSE(grayed(ID_SHOW_NEXT_MAXIMUM_40502));
    EXPECT_FALSE(grayed(ID_SHOW_NEXT_MINIMUM));
    EXPECT_FALSE(grayed(ID_EDIT_GRAPH_SETTINGS));
    // The rectangular view's zero crossing is not the chart's.
    EXPECT_TRUE(grayed(ID_SHOW_ZERO_CROSSING));
    ASSERT_EQ(f.doc.m_smithTextFields.size(), 1u);
    EXPECT_EQ(Field(f.doc.m_smithTextFields, 0)->m_anchorX, kWave[2].real());
}

// Both plots-file commands of a chart read the chosen file into its graph;
// Cancel reads nothing.
TEST(ChartLabels, PlotsFileCommandsReadIntoTheChartsGraph) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z9_chartplots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "plots.txt").string();
    std::ofstream(path, std::ios::binary) << "deg mag\r\n10 1.5\r\n20 2.5\r\n";
    for (int id : {ID_LOAD_PLOTS, ID_LOAD_PLOTS2}) {
        SCOPED_TRACE(id);
        PolarFixture f({{"vout", {{1, 0}, {3, 0}}}});
        ScriptedUi ui;
        ui.CancelFile();
        EXPECT_TRUE(f.view.OnCommand(id));
        EXPECT_EQ(f.doc.FindSignal("mag"), nullptr);
        ui.AnswerFile(path);
        EXPECT_TRUE(f.view.OnCommand(id));
        TSignal* mag = f.doc.FindSignal("mag");
        ASSERT_NE(mag, nullptr);
        EXPECT_EQ(mag->GetReal(1), 2.5);
        EXPECT_TRUE(ui.Problems().empty());
    }
    SmithFixture smith({{"s11", kWave}});
    EXPECT_TRUE(smith.view.HandlesCommand(ID_LOAD_PLOTS));
    EXPECT_TRUE(smith.view.HandlesCommand(ID_LOAD_PLOTS2));
    std::filesystem::remove_all(dir);
}
