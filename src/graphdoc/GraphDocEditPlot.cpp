// A new expression plot and the edit of one plot, both through the "Edit
// Signal" dialog.
#include <memory>
#include <string>

#include "graphdoc/GraphDoc.h"
#include "graphdoc/GraphDocView.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/EditSignalData.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

std::string LowerGraphDocEditPlot(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void Inform(const char* text) { ShowMessage(text, MsgButtons::Ok, MsgIcon::Information); }

}  // namespace

// The new signal belongs to the unique_ptr until the dialog's answer is accepted. On cancel, on a
// name in use or without an expression, it is freed on return and the plot list stays as it was.
void CGraphDoc::NewPlot() {
    auto signal = std::make_unique<TSignal>();
    TSignal* index = GetIndexSignal();
    if (index != nullptr) signal->SetIndexSignal(index);
    signal->SetResult(m_simResult);

    CEditSignalDlgData data;
    data.graph = this;
    data.result = m_simResult;
    data.position = GetSignalCount();
    AssignPlotColor(*signal);
    data.color = signal->GetColor();
    data.units = signal->GetUnits();
    data.shown = true;
    data.indexName = index != nullptr ? index->GetName() : std::string();
    if (RunDialog(data) != DialogResult::Ok) return;

    SetModifiedFlag(true);
    // The key is in lower case, so Out1 collides with an existing OUT1.
    if (m_signalPositions.count(LowerGraphDocEditPlot(data.name)) != 0) {
        Inform("Expression name already in use");
    } else if (data.expression) {
        signal->ResetRange();
        signal->SetUnits(data.units);
        signal->SetName(data.name);
        TSignal* plot = signal.release();
        AppendSignal(plot);
        // The order matters: old values are dropped, the expression is set and evaluated, and only
        // then is the range taken, because it depends on the new values.
        plot->SetData(nullptr);
        plot->SetExpression(data.expression.Get());
        plot->Evaluate();
        plot->UpdateRange();
        ApplyNewPlotRange(*plot);
        plot->SetExpressionText(data.expressionText);
        plot->SetColor(data.color);
        m_plotsChanged = 1;
        InvalidateViews();
        AddPlotTreeItem(*plot);
    }
    // Reached even when no plot was added; only a cancelled dialog skips it.
    StoreGraphCopy();
}

void CGraphDoc::EditPlot(int position) {
    TSignal* s = GetSignalAt(position);
    if (s == nullptr) return;
    CEditSignalDlgData data;
    data.graph = this;
    data.result = m_simResult;
    data.position = position;
    data.name = s->GetName();
    data.expressionText = s->GetExpressionText();
    data.color = s->GetColor();
    data.shown = s->IsShown();
    data.indexFlag = s->IsIndex();
    data.primitive = s->IsPrimitive();
    data.operand = s->IsOperand();
    data.units = s->GetUnits();
    data.singleMark = s->IsSinglePlot();
    // The linked index signal gives the name; the stored name serves only when there is no link.
    data.indexName =
        s->GetIndexSignal() != nullptr ? s->GetIndexSignal()->GetName() : s->GetIndexName();
    // Cancel returns before the plot or the modified flag is touched.
    if (RunDialog(data) != DialogResult::Ok) return;

    SetModifiedFlag(true);
    s->ResetRange();
    const bool fixedExpression = s->IsPrimitive() || s->IsOperand();
    const bool textChanged = data.expressionText != s->GetExpressionText();
    // This only informs: the expression stays as it is, and the other edits go on below.
    if (fixedExpression && textChanged) Inform("Can't edit expression of primitive signal");
    if (data.name.empty()) {
        Inform("Expression name must not be empty");
        return;
    }
    const bool meta = m_graphKind == kGraphMeta;
    // An operand that has no expression yet may be given one. An operand that has one keeps it,
    // and so does a primitive.
    const bool takesExpression =
        !s->IsPrimitive() && (!s->IsOperand() || s->GetExpression() == nullptr);
    // On a meta graph neither branch runs, so name and expression stay and only the display
    // settings further down are taken.
    if (!meta && takesExpression && data.expression) {
        s->SetExpression(data.expression.Get());
        s->SetName(data.name);
        s->SetExpressionText(data.expressionText);
        m_signalPositions[LowerGraphDocEditPlot(data.name)] = position;
        // The new expression may feed other expression plots.
        for (TSignal* other : m_signals) {
            // The edited plot is in this list too, so its own values are recomputed here unless it
            // is an operand. Primitives and operands keep their data.
            if (other == nullptr || other->IsPrimitive() || other->IsOperand()) continue;
            other->SetData(nullptr);
            other->Evaluate();
        }
    } else if (!meta && !takesExpression) {
        // A plot whose expression the dialog refused keeps its name too.
        s->SetName(data.name);
        m_signalPositions[LowerGraphDocEditPlot(data.name)] = position;
    }
    m_plotsChanged = 1;
    InvalidateViews();
    if (GraphDocView* view = PlotViewHooks()) view->Relayout();
    for (TSignal* member : m_signals) {
        if (member == nullptr) continue;
        // With m_groupFamilies set, colour and visibility go to each plot whose name matches the
        // edited name without its bracketed parts. Units and the single mark go to the edited plot
        // alone.
        const bool same = member == s || (m_groupFamilies != 0 &&
                                          member->NameMatches(StripBracketedParts(s->GetName())));
        if (!same) continue;
        member->SetColor(data.color);
        member->SetShown(data.shown ? 1 : 0);
    }
    s->SetUnits(data.units);
    if (data.singleMark) {
        SetSingleMark(s);
    } else {
        s->SetSinglePlot(0);
    }
    if (GraphDocView* table = GraphDocViewOf(m_tableView)) table->RebuildTable();
    // Runs after the family loop, since that loop may have hidden several plots, the active one
    // among them.
    if (!s->IsShown()) EnsureVisibleActivePlot();
    SetModifiedFlag(true);
}
