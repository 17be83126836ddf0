// The forms of the graph document's dialogs driven as a user drives them:
// the "Graph Settings" sheet, the "Edit Plot List" and "Edit Meta-Plot
// List" dialogs and the "Table Settings" dialog.
#include "graphdoc/ui/GraphDocDialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FormScreenshot.h"
#include "graphdoc/GraphDoc.h"
#include "model/GeometryRoutines.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

Ref<CSimulationResult> MakeResult() {
    Ref<CSimulationResult> r(new CSimulationResult(3, nullptr, 0, nullptr, nullptr));
    // Four rows from 0 to 3 ms: v(out) falls from 1.0 to 0.4 and v(in) stays at 1.
    for (int i = 0; i < 4; ++i) {
        r->SetIndexSignalValue("time", i * 1e-3, i);
        r->SetSignalValue("v(out)", 1.0 - i * 0.2, i, 0);
        r->SetSignalValue("v(in)", 1.0, i, 0);
    }
    r->AttachIndexVector();
    for (TSignal* s : r->GetSignals()) {
        s->SetResult(r.Get());
        s->SetShown(1);
    }
    return r;
}

// A graph with the index time and the plots v(out) and v(in), ready for a dialog. Members are
// built in the order declared, not the order the constructor uses them: the scripted user
// interface first, so that it is there for all that follows, then the result, then the graph.
// Destruction runs the other way, so the graph goes before the result it adopted.
struct Graph {
    Graph() {
        graph.AdoptResult(result.Get());
        for (const char* name : {"v(out)", "v(in)"})
            graph.AddSignal(result->FindSignal(name), true, false, false);
        graph.m_graphTitle = "Transient";
        // Setting up counts as editing, so the flag is cleared last. A test can then tell whether
        // the dialog itself modified the graph.
        graph.SetModifiedFlag(false);
    }
    ScriptedUi ui;
    Ref<CSimulationResult> result = MakeResult();
    CGraphDoc graph;
};

template <class W>
W* Find(QWidget& form, int id) {
    // Controls carry their numeric id as object name. The search goes through all descendants, so
    // a control on a tab page that is not in front is found too. A wrong id or widget type gives
    // null.
    return form.findChild<W*>(QString::number(id));
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

}  // namespace

TEST(GraphSettingsSheetForm, PagesLimitsAndTheRangeOfDigits) {
    // Qt needs its application object before the first widget is made, so this call comes ahead of
    // the form.
    App();
    Graph g;
    CGraphSettingsSheetData data;
    // The data receives working signals that this test must release itself at the end, since no
    // dialog call of the graph does it here.
    g.graph.FillSettingsSheet(data);
    GraphSettingsSheet form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Graph Settings"));
    ASSERT_EQ(form.Pages()->count(), 2);
    EXPECT_EQ(form.Pages()->tabText(0), QStringLiteral("Data"));
    EXPECT_EQ(form.Pages()->tabText(1), QStringLiteral("Appearance"));
    EXPECT_EQ(Items(Find<QComboBox>(form, 2578)).front(), QStringLiteral("time"));
    EXPECT_EQ(Find<QLineEdit>(form, 2286)->text(), QStringLiteral("Transient"));
    Screenshot(form, "graph-settings-data");
    form.Pages()->setCurrentIndex(1);
    Screenshot(form, "graph-settings-appearance");
    form.Pages()->setCurrentIndex(0);

    // The four limit edits follow "Use Custom Axis Min and Max Settings".
    auto* custom = Find<QCheckBox>(form, 2995);
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(custom->isChecked());
    const int limits[] = {2513, 2515, 2517, 2519};
    for (int id : limits) EXPECT_FALSE(Find<QLineEdit>(form, id)->isEnabled()) << id;
    // A click runs the same handlers as a user's, so this checks that the edits react to the box
    // and not just its state.
    custom->click();
    for (int id : limits) EXPECT_TRUE(Find<QLineEdit>(form, id)->isEnabled()) << id;
    Find<QLineEdit>(form, 2513)->setText(QStringLiteral("5m"));

    // Digits past 50 are refused with the range message; the sheet stays.
    Find<QLineEdit>(form, 2571)->setText(QStringLiteral("51"));
    form.accept();
    // A dialog's result is Rejected until it is closed as accepted, so this shows that accept()
    // returned without closing the sheet.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(g.ui.Texts(),
              (std::vector<std::string>{"Please enter an integer between 0 and 50."}));
    Find<QLineEdit>(form, 2571)->setText(QStringLiteral("5"));
    Find<QRadioButton>(form, 2503)->click();
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_digits, 5);
    EXPECT_EQ(data.m_numberFormat, 0);
    EXPECT_EQ(data.m_customLimits, 1);
    // The limit arrives in the data as the text that was typed, not as a number.
    EXPECT_EQ(data.m_xMax, "5m");
    for (TSignal* s : data.m_working) s->Release();
}

TEST(GraphSettingsSheetForm, CancelChangesNothingThatThePagesChose) {
    App();
    Graph g;
    // Copies of the graph's state from before the dialog, compared with the graph after Cancel.
    const COLORREF back = g.graph.m_backColor;
    const LogFont title = g.graph.m_textFonts[kTitleFont];
    const int plots = g.graph.GetSignalCount();
    FontChoice big;
    std::snprintf(big.font.faceName, sizeof big.font.faceName, "%s", "Serif");
    big.font.height = -30;
    // The answers are queued for the two buttons clicked below: the colour for the first, the font
    // for the second.
    g.ui.AnswerColor(RGB(1, 2, 3)).AnswerFont(big);
    // The handler takes the place of showing the dialog: EditSettingsSheet passes its data here,
    // the form is worked on that data, and the returned value says how the user closed it.
    ScopedDialogHandler<CGraphSettingsSheetData> handler([](CGraphSettingsSheetData& d) {
        GraphSettingsSheet form(d);
        Find<QPushButton>(form, 2350)->click();
        Find<QPushButton>(form, 2427)->click();
        Find<QLineEdit>(form, 2286)->setText(QStringLiteral("changed"));
        // The colour is in the data right after the click, before the sheet is closed. Cancel
        // therefore protects the graph only because the graph does not take the data over.
        EXPECT_EQ(d.m_backColor, RGB(1, 2, 3));
        form.reject();
        return DialogResult::Cancel;
    });
    g.graph.EditSettingsSheet();
    // No answer left over means both choosers were really opened; otherwise the unchanged graph
    // below would prove nothing.
    EXPECT_EQ(g.ui.PendingAnswers(), 0u);
    EXPECT_EQ(g.graph.m_backColor, back);
    EXPECT_EQ(g.graph.m_textFonts[kTitleFont], title);
    EXPECT_EQ(g.graph.m_graphTitle, "Transient");
    EXPECT_EQ(g.graph.GetSignalCount(), plots);
    EXPECT_FALSE(g.graph.IsModified());
}

// A colour chooser that cannot be shown says so for its button and keeps
// the colour; a cancelled one says nothing.
TEST(GraphSettingsSheetForm, AColourChooserThatCannotOpenSaysSoAndKeepsTheColour) {
    App();
    Graph g;
    const struct {
        int button;
        bool fails;
        const char* message;
    } cases[] = {
        {2350, true, "Error opening background color dialog"},
        {2359, true, "Error opening background color dialog"},
        {2358, true, "Error opening border color dialog"},
        {2350, false, nullptr},
        {2358, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The same scripted interface serves every case, so messages of the case before must be
        // dropped first.
        g.ui.Clear();
        if (c.fails)
            g.ui.FailColor();
        else
            g.ui.CancelColor();
        CGraphSettingsSheetData data;
        // Three different colours make a change to the wrong field visible as well.
        data.m_backColor = RGB(10, 20, 30);
        data.m_axisColor = RGB(40, 50, 60);
        data.m_borderColor = RGB(70, 80, 90);
        GraphSettingsSheet form(data);
        Find<QPushButton>(form, c.button)->click();
        // The queued failure or cancellation was used up, so the click did reach the chooser.
        EXPECT_EQ(g.ui.PendingAnswers(), 0u);
        if (c.message != nullptr)
            EXPECT_EQ(g.ui.Texts(), (std::vector<std::string>{c.message}));
        else
            EXPECT_TRUE(g.ui.Texts().empty());
        EXPECT_EQ(data.m_backColor, RGB(10, 20, 30));
        EXPECT_EQ(data.m_axisColor, RGB(40, 50, 60));
        EXPECT_EQ(data.m_borderColor, RGB(70, 80, 90));
    }
}

TEST(GraphSettingsSheetForm, AMetaGraphsSignalListIsEditedElsewhere) {
    App();
    Graph g;
    // The kind is set before the data is filled, because the form sees only the data.
    g.graph.m_graphKind = kGraphMeta;
    CGraphSettingsSheetData data;
    g.graph.FillSettingsSheet(data);
    GraphSettingsSheet form(data);
    auto* edit = Find<QPushButton>(form, 2540);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isEnabled());
    // The disabled button cannot be clicked, so the data's method is called directly to show that
    // it refuses by itself too.
    data.EditSignalList();
    ASSERT_EQ(g.ui.Texts().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this checks the start of the
    // message and leaves the rest open.
    EXPECT_EQ(g.ui.Texts()[0].rfind("To edit Meta signals, close this dialog", 0), 0u);
    for (TSignal* s : data.m_working) s->Release();
}

TEST(MetaPlotListForm, ButtonsAddShowHideAndDelete) {
    App();
    ScriptedUi ui;
    Ref<CSimulationResult> r = MakeResult();
    CMetaPlotListDlgData data;
    data.m_signalSource = r.Get();
    data.m_graphName = "runs";
    // The five lists run in parallel: entry i of each belongs to the same meta-plot, so they must
    // have equal lengths.
    data.m_signalNames = {"v(out)"};
    data.m_functionNames = {"max"};
    data.m_argumentTexts = {""};
    data.m_shownFlags = {1};
    data.m_colors = {static_cast<int32_t>((*PlotPalette)[0])};
    // Called once the lists are set and before the form is built on the data.
    data.Start();
    MetaPlotListDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Meta-Plot List"));
    EXPECT_EQ(Items(form.Signals()),
              (QStringList{QStringLiteral("v(out)"), QStringLiteral("v(in)")}));
    EXPECT_EQ(Items(form.Definitions()), (QStringList{QStringLiteral("max(v(out))")}));
    EXPECT_FALSE(Find<QRadioButton>(form, 2887)->isEnabled()) << "a real result";

    form.Signals()->setCurrentRow(1);
    Find<QLineEdit>(form, 2950)->setText(QStringLiteral("0.5"));
    // The first button uses the argument field, and 0.5 appears as 0.500000 in the definition. The
    // second adds a function that takes no argument. Both apply to v(in), the selected row.
    Find<QPushButton>(form, 2943)->click();
    Find<QPushButton>(form, 2937)->click();
    EXPECT_EQ(Items(form.Definitions()),
              (QStringList{QStringLiteral("max(v(out))"), QStringLiteral("rise(v(in), 0.500000)"),
                           QStringLiteral("mean(v(in))")}));
    form.Definitions()->setCurrentRow(0);
    Find<QPushButton>(form, 2577)->click();
    // A leading "* " marks a hidden plot. The entry keeps its place in the list.
    EXPECT_EQ(form.Definitions()->item(0)->text(), QStringLiteral("* max(v(out))"));
    form.Definitions()->setCurrentRow(2);
    // Row 2 is the mean just added, so max and rise remain.
    Find<QPushButton>(form, 2576)->click();
    EXPECT_EQ(form.Definitions()->count(), 2);
    // This button shows the plots again without a selection of the hidden one: row 0 was hidden
    // above, and both flags are 1 afterwards.
    Find<QPushButton>(form, 2360)->click();
    EXPECT_EQ(data.m_shownFlags, (std::vector<int16_t>{1, 1}));
    Screenshot(form, "3185-edit-meta-plot-list");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_functionNames, (std::vector<std::string>{"max", "rise"}));
}

// The plot list edited through the form as a user would, and through its
// data directly: both graphs come out the same.
TEST(PlotListForm, TheFormGivesTheGraphItsDataGives) {
    App();
    // Entries are matched by their full text, so a hidden plot must be asked for with its "* "
    // prefix.
    const auto selectOnly = [](QListWidget* list, const QString& text) {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) list->item(i)->setSelected(true);
    };
    // Reduces a graph to its title followed by its signals in order, with hidden ones marked, so
    // that two graphs can be compared as lists. Empty slots are skipped.
    const auto describe = [](CGraphDoc& g) {
        std::vector<std::string> plots{g.m_graphTitle};
        for (int i = 0; i < g.GetSignalCount(); ++i)
            if (TSignal* s = g.GetSignalAt(i))
                plots.push_back(s->GetName() + (s->IsShown() ? "" : " hidden"));
        return plots;
    };

    Graph byForm;
    // v(in) is taken out of the graph first so that the dialog has a plot to add. The result still
    // offers it.
    byForm.graph.RemoveSignalAt(byForm.graph.FindSignal("v(in)")->GetIndex());
    {
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
            PlotListDialog form(d);
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Plot List"));
            EXPECT_EQ(Items(form.Signals()),
                      (QStringList{QStringLiteral("v(out)"), QStringLiteral("v(in)")}));
            EXPECT_EQ(Items(form.Plots()), (QStringList{QStringLiteral("v(out)")}));
            EXPECT_FALSE(Find<QRadioButton>(form, 2885)->isEnabled()) << "a real result";
            EXPECT_FALSE(Find<QCheckBox>(form, 2803)->isEnabled()) << "no families";
            EXPECT_TRUE(Find<QLineEdit>(form, 2883)->isReadOnly());
            selectOnly(form.Signals(), QStringLiteral("v(in)"));
            Find<QPushButton>(form, 2934)->click();
            selectOnly(form.Plots(), QStringLiteral("v(out)"));
            Find<QPushButton>(form, 2577)->click();
            EXPECT_EQ(Items(form.Plots()),
                      (QStringList{QStringLiteral("* v(out)"), QStringLiteral("v(in)")}));
            // A double click on a plot toggles it.
            selectOnly(form.Plots(), QStringLiteral("* v(out)"));
            // Emitting the signal replaces a real double click. It shows the plot again, so the
            // button after it has to hide it once more to reach the intended end state.
            emit form.Plots()->itemDoubleClicked(form.Plots()->item(0));
            EXPECT_EQ(form.Plots()->item(0)->text(), QStringLiteral("v(out)"));
            Find<QPushButton>(form, 2577)->click();
            Find<QLineEdit>(form, 2339)->setText(QStringLiteral("edited"));
            Screenshot(form, "3162-edit-plot-list");
            form.accept();
            // EditPlots sees only this value, so the way the form was closed has to be translated
            // for it.
            return form.result() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
        });
        byForm.graph.EditPlots();
    }

    Graph byData;
    byData.graph.RemoveSignalAt(byData.graph.FindSignal("v(in)")->GetIndex());
    {
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
            // Positions take the place of texts here: signal 1 is v(in), and plot 0 is still
            // v(out) because the added plot goes to the end.
            d.selectedSignals = {1};
            d.AddSelected();
            d.selectedPlots = {0};
            d.HideSelected();
            d.graphName = "edited";
            return DialogResult::Ok;
        });
        byData.graph.EditPlots();
    }
    EXPECT_EQ(describe(byForm.graph), describe(byData.graph));
    // The fixed list guards against both routes going wrong in the same way, which comparing them
    // with each other would miss.
    EXPECT_EQ(describe(byForm.graph),
              (std::vector<std::string>{"edited", "time", "v(out) hidden", "v(in)"}));
    EXPECT_TRUE(byForm.ui.Texts().empty());

    // Cancel leaves the graph as it was.
    {
        ScopedDialogHandler<CPlotListDlgData> dialog([&](CPlotListDlgData& d) {
            PlotListDialog form(d);
            // The button would show v(out), which the first edit left hidden, so a Cancel that
            // still applied the data would be noticed.
            Find<QPushButton>(form, 2360)->click();
            form.reject();
            return form.result() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
        });
        byForm.graph.EditPlots();
    }
    EXPECT_FALSE(byForm.graph.FindSignal("v(out)")->IsShown());
}

TEST(TableSettingsForm, DigitsRangeFontAndCancel) {
    App();
    ScriptedUi ui;
    CTableSettingsDlgData data;
    data.m_title = "amp-Table";
    data.m_digits = 3;
    TableSettingsDialog form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Table Settings"));
    EXPECT_TRUE(Find<QLineEdit>(form, 2511)->isHidden());
    EXPECT_TRUE(Find<QRadioButton>(form, 2505)->isChecked());
    FontChoice courier;
    std::snprintf(courier.font.faceName, sizeof courier.font.faceName, "%s", "Monospace");
    // A height of -12 becomes a point size of 12 in the data, checked after the click.
    courier.font.height = -12;
    courier.color = RGB(0, 0, 128);
    ui.AnswerFont(courier);
    Find<QPushButton>(form, 2414)->click();
    EXPECT_EQ(Find<QLabel>(form, 2543)->text(), QStringLiteral("abc"));
    EXPECT_EQ(data.m_pointSize, 12);
    Screenshot(form, "635-table-settings");
    Find<QLineEdit>(form, 2571)->setText(QStringLiteral("51"));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Please enter an integer between 0 and 50."}));
    // The number is checked before anything is copied, so a refusal leaves the data as it was and
    // the user can correct the same form.
    EXPECT_EQ(data.m_digits, 3) << "nothing is taken from a refused form";
    Find<QLineEdit>(form, 2571)->setText(QStringLiteral("6"));
    Find<QLineEdit>(form, 2286)->setText(QStringLiteral("gain"));
    Find<QRadioButton>(form, 2503)->click();
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_digits, 6);
    EXPECT_EQ(data.m_title, "gain");
    EXPECT_EQ(data.m_numberFormat, 0);
    // The font chosen before the refused attempt is still there after the accepted one.
    EXPECT_EQ(data.m_font, courier.font);
}
