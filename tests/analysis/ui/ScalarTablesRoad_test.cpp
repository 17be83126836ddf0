// Analyses whose results are single values (pole-zero, transfer function,
// DC sensitivity), run as a user runs them on the examples: the analysis
// ticked alone in the set-up and filled in its dialog, Run, and the table
// window that opens read back. It lists every value the run's log lists,
// on the first run of the circuit and on the next, and its Edit Plots...
// opens the plot list with those values.
#include <map>
#include <sstream>

#include "app/ui/LogView.h"
#include "app/ui/RoadSupport.h"
#include "graphdoc/PlotListDlg.h"
#include "grid/GridCtrl.h"
#include "grid/TableView.h"
#include "grid/ui/TableWidget.h"
#include "model/RezerNumber.h"
#include "platform/DialogRegistry.h"

using namespace road;

namespace {

// One cell of a table as the user reads it: its line's heading and text.
using Cells = std::map<std::string, std::string>;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimmedCell(const std::string& text) {
    const size_t first = text.find_first_not_of(" \r");
    const size_t last = text.find_last_not_of(" \r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::string> TabCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(TrimmedCell(cell));
    return cells;
}

// The values the run's log lists under the heading of the analysis the
// engine named after ">BEGINANAL_": each heading (lower-cased) with its
// value's text, a complex value's two cells under "re " and "im " of its
// heading. The first column, the index, is left out.
Cells LoggedValues(const std::string& log, const std::string& analysis) {
    Cells values;
    const size_t begin = log.rfind(">BEGINANAL_" + analysis);
    if (begin == std::string::npos) return values;
    std::istringstream lines(log.substr(begin));
    std::string line, heading, row;
    std::getline(lines, line);
    while (std::getline(lines, line) && line.find('\t') == std::string::npos) {
    }
    heading = line;
    std::getline(lines, row);
    std::vector<std::string> names;
    for (const std::string& cell : TabCells(heading))
        if (!cell.empty()) names.push_back(cell);
    const std::vector<std::string> cells = TabCells(row);
    size_t c = 1;
    for (size_t n = 1; n < names.size() && c < cells.size(); ++n, ++c) {
        const std::string name = Lower(names[n]);
        // A complex value's second cell is its imaginary part, "+...j".
        if (c + 1 < cells.size() && !cells[c + 1].empty() && cells[c + 1].back() == 'j') {
            values["re " + name] = cells[c];
            values["im " + name] = cells[++c];
        } else {
            values[name] = cells[c];
        }
    }
    return values;
}

// The table window's lines by their headings (lower-cased), each with the
// text of its first point; "Re(x)" and "Imag(x)" lines under "re x" and
// "im x".
Cells TableValues(CTableView& view) {
    Cells values;
    CGridCtrl& grid = view.Grid();
    const bool byRows = view.GraphDoc() != nullptr && view.GraphDoc()->m_transposedTable != 0;
    const int lines = byRows ? grid.GetNumberRows() : grid.GetNumberCols();
    for (int l = 0; l < lines; ++l) {
        std::string name = Lower(byRows ? grid.QuickGetText(-1, l) : grid.QuickGetText(l, -1));
        const std::string text = byRows ? grid.QuickGetText(0, l) : grid.QuickGetText(l, 0);
        if (name.rfind("re(", 0) == 0 && name.back() == ')')
            name = "re " + name.substr(3, name.size() - 4);
        else if (name.rfind("imag(", 0) == 0 && name.back() == ')')
            name = "im " + name.substr(5, name.size() - 6);
        values[name] = text;
    }
    return values;
}

// The log's text of a number: its scale suffix read, "+" and "j" of an
// imaginary part dropped.
double LoggedNumber(std::string text) {
    if (!text.empty() && text.back() == 'j') text.pop_back();
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    bool error = false;
    const double value = RezerNumberValue(text, &error);
    EXPECT_FALSE(error) << text;
    return value;
}

class ScalarTablesRoad : public WorkbenchRoad {
public:
    // The circuit's window brought forward, as a user clicks it, and the
    // analysis set up alone.
    void SetUpAlone(Schematic& sheet, const AnalysisForm& form) {
        for (QMdiSubWindow* window : frame->MdiArea()->subWindowList())
            if (window->widget() == sheet.Widget()) frame->MdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
        UserHands(*frame, sheet).SetUpAnalyses(ui, {960, 768}, {form}, true);
    }

    // Run until the engine is done: the table window the run opened.
    TableWidget* RunForTable(Schematic& sheet) {
        UserHands hands(*frame, sheet);
        std::vector<TableWidget*> opened;
        if (!Run(hands, 1, &opened) || opened.empty()) {
            ADD_FAILURE() << "no table " << ::testing::PrintToString(ui.Texts())
                          << DescribeWindows(*frame);
            return nullptr;
        }
        return opened.front();
    }

    // The text of the circuit's log window.
    std::string LogText(const CCktDoc& circuit) {
        for (CLogView* view : Windows<CLogView>(*frame))
            if (view->parentWidget()->windowTitle().toStdString() == circuit.GetTitle() + "-Log")
                return view->GetText();
        ADD_FAILURE() << "no log " << DescribeWindows(*frame);
        return {};
    }

    // Edit > Edit Plots... of the table: the plot list it opens, by the
    // names of the plots in the graph.
    std::vector<std::string> PlotsInEditPlots(TableWidget& table) {
        frame->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table.parentWidget()));
        PumpUntil([] { return false; }, 100);
        frame->RefreshCommandUI();
        std::vector<std::string> plots;
        bool opened = false;
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& data) {
            opened = true;
            plots = data.plotList;
            return DialogResult::Cancel;
        });
        CommandAction(*frame, ID_EDIT_PLOTS)->trigger();
        PumpUntil([] { return false; }, 100);
        EXPECT_TRUE(opened) << "Edit Plots... opened nothing";
        return plots;
    }
};

// Each run's first table lists every value of the log, as the table writes
// the result's value and near what the log writes, and its Edit Plots...
// opens with them; so does the table of the run after.
TEST_F(ScalarTablesRoad, TheFirstTableOfASingleValueRunShowsTheLoggedValues) {
    Start();
    const struct {
        const char* name;
        const char* example;
        AnalysisForm form;
        const char* engineName;
        // At least so many values in the log, and plots in the table.
        size_t values, plots;
        // The engine takes its time over the sensitivities: one run.
        int runs;
    } cases[] = {
        {"pole-zero",
         "common-emitter.ckt",
         {2110,
          2295,
          {{"2776", "1"},
           {"2778", "1"},
           {"2779", "4"},
           {"2780", "0"},
           {"2767", "N1"},
           {"2770", "0"}}},
         "PZAN",
         // Two zeros and three poles, each with its real and imaginary part.
         10,
         5,
         2},
        {"transfer function",
         "common-emitter.ckt",
         {2049, 2291, {{"2059", "V2"}, {"2769", "1"}, {"2762", "N1"}, {"2764", "0"}}},
         "TFAN",
         3,
         3,
         2},
        {"dc sensitivity",
         "inverting-amplifier.ckt",
         {2054, 2292, {{"2769", "1"}, {"2762", "N1"}, {"2764", "0"}}},
         "SENSAN",
         20,
         20,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CktViewWidget* widget = OpenExample(c.example, std::string(c.engineName) + ".ckt");
        ASSERT_NE(widget, nullptr);
        Schematic sheet(*widget);
        SetUpAlone(sheet, c.form);
        for (int run = 1; run <= c.runs; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            TableWidget* table = RunForTable(sheet);
            ASSERT_NE(table, nullptr);
            CGraphDoc& doc = *table->View().GraphDoc();
            CSimulationResult* result = doc.GetSimulationResult();
            ASSERT_NE(result, nullptr);
            // Titled for the circuit's run, as a table window of a result is.
            const std::string title = table->parentWidget()->windowTitle().toStdString();
            EXPECT_EQ(title.rfind(std::string(c.engineName) + "-", 0), 0u) << title;
            EXPECT_EQ(title.substr(title.size() - std::min<size_t>(title.size(), 6)), "-Table")
                << title;
            const Cells logged = LoggedValues(LogText(sheet.Doc()), c.engineName);
            ASSERT_GE(logged.size(), c.values) << LogText(sheet.Doc());
            const Cells shown = TableValues(table->View());
            for (const auto& [name, text] : logged) {
                SCOPED_TRACE(name);
                // The log cuts its headings to 18 characters.
                auto line = shown.lower_bound(name);
                ASSERT_TRUE(line != shown.end() && line->first.rfind(name, 0) == 0)
                    << "not in the table: " << ::testing::PrintToString(shown);
                const bool imaginary = line->first.rfind("im ", 0) == 0;
                const bool real = line->first.rfind("re ", 0) == 0;
                TSignal* vector =
                    doc.FindSignal(imaginary || real ? line->first.substr(3) : line->first);
                ASSERT_NE(vector, nullptr) << line->first;
                const double value = imaginary ? vector->GetImag(0) : vector->GetReal(0);
                EXPECT_EQ(line->second,
                          doc.FormatNumberE(value, static_cast<unsigned>(doc.m_digits), false));
                // The log writes two decimals in the value's scale.
                const double tolerance = std::max(5e-3 * std::fabs(value), 1e-30);
                EXPECT_NEAR(LoggedNumber(text), value, tolerance) << text;
            }
            if (run == 1) {
                auto* window = qobject_cast<QMdiSubWindow*>(table->parentWidget());
                window->showMaximized();
                PumpUntil([] { return false; }, 200);
                ScreenshotWindow(*frame, std::string("single-value-table-") + c.engineName);
            }
            const std::vector<std::string> plots = PlotsInEditPlots(*table);
            EXPECT_GE(plots.size(), c.plots) << ::testing::PrintToString(plots);
        }
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
