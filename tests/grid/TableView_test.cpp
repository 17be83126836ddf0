// The result table: rebuilding from a graph's signals, appending points as
// they arrive, transposing, copying and removing lines.
#include "grid/TableView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "GridWindowTest_support.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/ShowData.h"
#include "grid/GridPrint.h"
#include "platform/ScriptedUi.h"
#include "results/RefCounted.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

// Every cell of the grid, headings included, row by row from (-1, -1).
std::vector<std::vector<std::string>> Cells(CGridCtrl& grid) {
    std::vector<std::vector<std::string>> out;
    for (int r = -1; r < grid.GetNumberRows(); ++r) {
        std::vector<std::string> line;
        for (int c = -1; c < grid.GetNumberCols(); ++c) {
            line.push_back(r < 0 && c < 0 ? "" : grid.QuickGetText(c, r));
        }
        out.push_back(line);
    }
    return out;
}

// A signal of its own values; `index` null makes it a scalar or an index.
TSignal* Signal(const std::string& name, const std::vector<double>& values,
                TSignal* index = nullptr, const std::vector<double>& imag = {}) {
    auto* s = new TSignal(name, name);
    for (size_t i = 0; i < values.size(); ++i) {
        if (imag.empty()) {
            s->AppendValue(values[i]);
        } else {
            s->SetComplexAt(values[i], imag[i], static_cast<int32_t>(i));
        }
    }
    if (index) {
        s->SetIndexSignal(index);
        s->SetIndexName(index->GetName());
    }
    s->SetShown(1);
    return s;
}

TSignal* Index(const std::string& name, const std::vector<double>& values) {
    TSignal* s = Signal(name, values);
    s->SetIndexFlag(1);
    return s;
}

struct TableFixture : ::testing::Test {
    ScriptedUi ui;
    ScopedGridEnvironment env{BarsOf16()};
    CGraphDoc doc;
    CTableView view;

    void SetUp() override { view.SetGraphDoc(&doc); }
    void Add(TSignal* s) { ASSERT_NE(doc.AddSignal(s, true, true, false), nullptr); }
    std::string F(double v) {
        return doc.FormatNumberE(v, static_cast<unsigned>(doc.m_digits), false);
    }
};

TEST_F(TableFixture, IndexAndSignalsMakeAPointLineEach) {
    TSignal* time = Index("time", {0, 1e-3, 2e-3});
    Add(time);
    Add(Signal("v(in)", {1, 2, 3}, time));
    Add(Signal("v(out)", {0.5, 0.25, 0.125}, time));
    view.RebuildTable();
    const auto cells = Cells(view.Grid());
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "time", "v(in)", "v(out)"}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"1", F(0), F(1), F(0.5)}));
    EXPECT_EQ(cells[3], (std::vector<std::string>{"3", F(2e-3), F(3), F(0.125)}));
    EXPECT_EQ(view.LastLine(), 2);
    EXPECT_EQ(view.LastX(), 2e-3);
    EXPECT_FALSE(view.RebuildPending());
}

TEST_F(TableFixture, TwoIndexVectorsGiveTheUnionOfTheirXValues) {
    TSignal* time = Index("time", {0, 1, 2, 3});
    Add(time);
    // The second index vector belongs to the graph but is not shown.
    TSignal* other = Index("time2", {0.5, 2, 4});
    other->SetShown(0);
    Add(other);
    auto* a = Signal("a", {10, 11, 12, 13}, time);
    auto* b = Signal("b", {20, 21, 22}, other);
    Add(a);
    Add(b);
    view.RebuildTable();
    const auto cells = Cells(view.Grid());
    std::vector<std::string> xs, as, bs;
    for (size_t r = 1; r < cells.size(); ++r) {
        xs.push_back(cells[r][1]);
        as.push_back(cells[r][2]);
        bs.push_back(cells[r][3]);
    }
    EXPECT_EQ(xs, (std::vector<std::string>{F(0), F(0.5), F(1), F(2), F(3), F(4)}));
    EXPECT_EQ(as, (std::vector<std::string>{F(10), "", F(11), F(12), F(13), ""}));
    EXPECT_EQ(bs, (std::vector<std::string>{"", F(20), "", F(21), "", F(22)}));
}

TEST_F(TableFixture, AcResultStartsAtItsFirstFrequency) {
    TSignal* f = Index("frequency", {1, 10, 100});
    Add(f);
    Add(Signal("v(out)", {1, 0.5, 0.1}, f));
    view.RebuildTable();
    ASSERT_EQ(view.Grid().GetNumberRows(), 3);
    EXPECT_EQ(view.Grid().QuickGetText(0, 0), F(1));
    EXPECT_EQ(view.Grid().QuickGetText(1, 0), F(1));
}

TEST_F(TableFixture, ScalarsRepeatAndAloneMakeOneLine) {
    Add(Signal("gain", {42}));
    view.RebuildTable();
    EXPECT_EQ(view.Grid().GetNumberRows(), 1);
    EXPECT_EQ(view.Grid().QuickGetText(0, 0), F(42));

    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    Add(Signal("v", {5, 6, 7}, time));
    view.RebuildTable();
    ASSERT_EQ(view.Grid().GetNumberRows(), 3);
    // Columns: time, gain, v.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(view.Grid().QuickGetText(1, r), F(42));
}

TEST_F(TableFixture, ComplexSignalsShowTwoLines) {
    TSignal* f = Index("frequency", {1, 2});
    Add(f);
    Add(Signal("v(out)", {1, 2}, f, {-1, -2}));
    view.RebuildTable();
    const auto cells = Cells(view.Grid());
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "frequency", "Re(v(out))", "Imag(v(out))"}));
    EXPECT_EQ(cells[2], (std::vector<std::string>{"2", F(2), F(2), F(-2)}));
}

TEST_F(TableFixture, TransposingTwiceRestoresTheLayout) {
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    Add(Signal("v", {5, 6, 7}, time));
    view.RebuildTable();
    const auto before = Cells(view.Grid());
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kTopHeading), 1);
    view.OnTranspose();
    EXPECT_EQ(view.Grid().GetNumberRows(), 2);
    EXPECT_EQ(view.Grid().GetNumberCols(), 3);
    EXPECT_EQ(view.Grid().QuickGetText(-1, 1), "v");
    EXPECT_EQ(view.Grid().QuickGetText(2, -1), "3");
    EXPECT_EQ(view.Grid().QuickGetText(2, 1), F(7));
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kTopHeading), 0);
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kSideHeading), 1);
    view.OnTranspose();
    EXPECT_EQ(Cells(view.Grid()), before);
    EXPECT_EQ(view.Grid().Printer().GetOption(CGridPrint::kTopHeading), 1);
}

TEST_F(TableFixture, CopyTakesExactlyTheSelection) {
    CResultGrid& g = view.Grid();
    g.SetNumberCols(3);
    g.SetNumberRows(2);
    const char* texts[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) g.QuickSetText(i % 3, i / 3, texts[i]);
    g.SetCurrentCell(1, 1);
    g.ClearSelection();
    EXPECT_EQ(view.OnCopy(), "e");
    g.CGridCtrl::SelectRange(0, 0, 2, 1);
    EXPECT_EQ(view.OnCopy(), "a\tb\tc\nd\te\tf");
    EXPECT_EQ(ui.Clipboard().value_or(""), "a\tb\tc\nd\te\tf");
}

TEST_F(TableFixture, RemovingLines) {
    TSignal* time = Index("time", {0, 1});
    Add(time);
    Add(Signal("a", {1, 2}, time));
    Add(Signal("b", {3, 4}, time));
    view.RebuildTable();
    const auto before = Cells(view.Grid());
    view.RemoveSignalLine(7);
    EXPECT_EQ(Cells(view.Grid()), before);
    view.RemoveSignalLine(1);
    EXPECT_EQ(view.Grid().GetNumberCols(), 2);
    EXPECT_EQ(view.Grid().QuickGetText(1, -1), "b");
}

// Points arriving in random chunks end with the cells a rebuild gives:
// two index vectors, a scalar, a complex signal and a hidden index.
TEST_F(TableFixture, StreamingEndsAsARebuild) {
    struct Case {
        const char* what;
        bool hideIndex;
    };
    for (const Case& c : {Case{"index shown", false}, Case{"index hidden", true}}) {
        SCOPED_TRACE(c.what);
        CGraphDoc streamed, whole;
        CTableView live, rebuilt;
        live.SetGraphDoc(&streamed);
        rebuilt.SetGraphDoc(&whole);
        std::mt19937 random(7);
        const int points = 60;
        auto build = [&](CGraphDoc& doc, int count) {
            std::vector<double> t, t2, v, re, im;
            for (int i = 0; i < count; ++i) {
                t.push_back(i * 1e-3);
                v.push_back(std::sin(i * 0.1));
                re.push_back(i);
                im.push_back(-i * 0.5);
            }
            // The slow vector keeps pace with time, as all vectors of a run
            // do: a point of it never lies ahead of the last time point.
            for (int k = 0; k * 2.5e-3 <= (count - 1) * 1e-3 + 1e-12; ++k) t2.push_back(k * 2.5e-3);
            TSignal* time = Index("time", t);
            time->SetShown(c.hideIndex ? 0 : 1);
            doc.AddSignal(time, true, true, false);
            TSignal* slow = Index("slow", t2);
            slow->SetShown(0);
            doc.AddSignal(slow, true, true, false);
            doc.AddSignal(Signal("v", v, time), true, true, false);
            doc.AddSignal(Signal("z", re, time, im), true, true, false);
            doc.AddSignal(Signal("w", std::vector<double>(t2.size(), 3.0), slow), true, true,
                          false);
            doc.AddSignal(Signal("k", {9}), true, true, false);
            return slow;
        };
        build(whole, points);
        rebuilt.RebuildTable();

        // The live document receives its values a chunk at a time.
        TSignal* time = Index("time", {0, 1e-3});
        time->SetShown(c.hideIndex ? 0 : 1);
        streamed.AddSignal(time, true, true, false);
        TSignal* slow = Index("slow", {0});
        slow->SetShown(0);
        streamed.AddSignal(slow, true, true, false);
        TSignal* v = Signal("v", {std::sin(0.0), std::sin(0.1)}, time);
        TSignal* z = Signal("z", {0, 1}, time, {0, -0.5});
        TSignal* w = Signal("w", {3.0}, slow);
        streamed.AddSignal(v, true, true, false);
        streamed.AddSignal(z, true, true, false);
        streamed.AddSignal(w, true, true, false);
        streamed.AddSignal(Signal("k", {9}), true, true, false);
        live.RebuildTable();
        int have = 2;
        int slowHave = 1;
        while (have < points) {
            const int chunk = std::min(points - have, 1 + static_cast<int>(random() % 7));
            for (int i = have; i < have + chunk; ++i) {
                time->AppendValue(i * 1e-3);
                v->AppendValue(std::sin(i * 0.1));
                z->SetComplexAt(i, -i * 0.5, i);
                while (slowHave * 2.5e-3 <= i * 1e-3 + 1e-12) {
                    slow->AppendValue(slowHave * 2.5e-3);
                    w->AppendValue(3.0);
                    ++slowHave;
                }
            }
            have += chunk;
            live.AppendPoint(false);
        }
        EXPECT_EQ(Cells(live.Grid()), Cells(rebuilt.Grid()));
        EXPECT_GT(live.Grid().GetNumberRows(), points);
    }
}

}  // namespace

namespace {

TEST_F(TableFixture, CommandsReachTheView) {
    TSignal* time = Index("time", {0, 1});
    Add(time);
    Add(Signal("v", {5, 6}, time));
    view.RebuildTable();
    ASSERT_TRUE(view.OnCommand(CTableView::kTransposeTable));
    EXPECT_EQ(doc.m_transposedTable, 1);
    EXPECT_EQ(view.Grid().GetNumberRows(), 2);
    EXPECT_EQ(view.Grid().QuickGetText(-1, 1), "v");

    FontChoice font;
    font.font.height = -20;
    std::strncpy(font.font.faceName, "Courier", sizeof font.font.faceName - 1);
    font.color = RGB(0, 0, 255);
    ui.AnswerFont(font);
    ASSERT_TRUE(view.OnCommand(CTableView::kChooseFont));
    EXPECT_EQ(doc.m_tableFont, font.font);
    EXPECT_EQ(doc.m_tableTextColor, font.color);
    ASSERT_NE(view.Grid().Sheet().defaultFont, nullptr);
    EXPECT_EQ(view.Grid().Sheet().defaultFont->height, -20);

    view.Grid().CGridCtrl::SetCurrentCell(1, 1);
    view.Grid().ClearSelection();
    ASSERT_TRUE(view.OnCommand(CTableView::kCopy));
    EXPECT_EQ(ui.Clipboard().value_or(""), F(6));
}

}  // namespace

namespace {

CDeviceData* Device(const std::string& name,
                    const std::vector<std::tuple<std::string, double, std::string>>& props) {
    auto* d = new CDeviceData;
    d->m_name = name;
    for (const auto& [n, v, t] : props) {
        auto* p = d->m_properties.Add(new CShowProperty);
        p->m_name = n;
        p->m_value = v;
        p->m_text = t;
    }
    return d;
}

TEST_F(TableFixture, ShowResultsMakeAThreeLevelTable) {
    Ref<CSimulationResult> r(new CSimulationResult(17, nullptr, 0, nullptr, nullptr));
    auto* show = new CShowData;
    auto* resistors = show->m_records.Add(new CDeviceTypeData);
    resistors->m_name = "Resistor";
    resistors->m_devices.Add(Device("r1", {{"resistance", 1000, ""}, {"temp", 27, "27 C"}}));
    resistors->m_devices.Add(Device("r2", {{"resistance", 2200, ""}, {"temp", 27, ""}}));
    auto* caps = show->m_records.Add(new CDeviceTypeData);
    caps->m_name = "Capacitor";
    caps->m_devices.Add(Device("c1", {{"capacitance", 1e-6, ""}}));
    r->SetShowData(show);
    doc.AdoptResult(r.Get());
    ASSERT_EQ(doc.m_analysisKind, 17);
    view.RebuildTable();
    const auto cells = Cells(view.Grid());
    ASSERT_EQ(cells.size(), 1u + 8u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"", "1", "2", "3", "4"}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"1", "Resistor", "", "", ""}));
    EXPECT_EQ(cells[2], (std::vector<std::string>{"2", "Name", "resistance", "temp", ""}));
    EXPECT_EQ(cells[3], (std::vector<std::string>{"3", "r1", F(1000), "27 C", ""}));
    EXPECT_EQ(cells[4], (std::vector<std::string>{"4", "r2", F(2200), F(27), ""}));
    EXPECT_EQ(cells[5], (std::vector<std::string>{"5", "", "", "", ""}));
    EXPECT_EQ(cells[6], (std::vector<std::string>{"6", "Capacitor", "", "", ""}));
    EXPECT_EQ(cells[7], (std::vector<std::string>{"7", "Name", "capacitance", "", ""}));
    EXPECT_EQ(cells[8], (std::vector<std::string>{"8", "c1", F(1e-6), "", ""}));
    EXPECT_FALSE(view.RebuildPending());

    view.OnTranspose();
    EXPECT_EQ(view.Grid().GetNumberCols(), 8);
    EXPECT_EQ(view.Grid().QuickGetText(2, 0), "r1");
    EXPECT_EQ(view.Grid().QuickGetText(2, 1), F(1000));
}

}  // namespace

namespace {

TEST_F(TableFixture, ArrivingDataIsAppendedThroughTheDocumentsViewLink) {
    TSignal* time = Index("time", {0, 1, 2});
    Add(time);
    TSignal* v = Signal("v", {5, 6, 7}, time);
    Add(v);
    view.RebuildTable();
    ASSERT_EQ(doc.FindTableView(), &view);
    time->AppendValue(3);
    v->AppendValue(8);
    GraphDocViewOf(doc.FindTableView())->RefreshAfterNewData();
    ASSERT_EQ(view.Grid().GetNumberRows(), 4);
    EXPECT_EQ(view.Grid().QuickGetText(1, 3), F(8));
    EXPECT_EQ(view.Grid().QuickGetText(-1, 3), "4");
}

}  // namespace

namespace {

class TitleFrame : public CFrameWnd {
public:
    void ActivateFrame(int) override {}
    CView* GetActiveView() const override { return nullptr; }
    void PostClose() override {}
    bool SendClose() override { return true; }
    void DestroyFrame() override {}
    void SetWindowTitle(const std::string& t) override { title = t; }
    std::string title;
};

TEST_F(TableFixture, WithoutACircuitTheFrameShowsTheDocumentsTitle) {
    TitleFrame frame;
    view.SetParentFrame(&frame);
    doc.SetTitle("sweep.tbl");
    view.UpdateTitle();
    EXPECT_EQ(frame.title, "sweep.tbl");
    view.SetParentFrame(nullptr);
}

}  // namespace
