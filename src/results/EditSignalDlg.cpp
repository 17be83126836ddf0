// The "Edit Signal" dialog's rules: which names may be used, how a chosen
// name goes into the expression, and what OK checks and compiles.
#include <algorithm>
#include <set>

#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "results/EditSignalData.h"
#include "results/ExpressionEvaluator.h"
#include "results/Signal.h"
#include "results/SimResParent.h"
#include "results/SimulationResult.h"
#include "results/Tokens.h"

namespace {

// The search starts at position 1, so a leading '[' does not count: "v[2]" is a member and "[2]"
// is not. An empty text is not one either, since find returns npos when the start lies past the
// end.
bool IsFamilyMember(const std::string& text) { return text.find('[', 1) != std::string::npos; }

void Inform(const char* text) { ShowMessage(text, MsgButtons::Ok); }

}  // namespace

CEditSignalDlg::CEditSignalDlg(CEditSignalDlgData& data) : m_data(data) {}

// The list is built on the first call and the same object is handed out afterwards, so callers may
// hold on to the reference.
const std::vector<std::string>& CEditSignalDlg::FunctionNames() {
    static const std::vector<std::string> names = {
        "addInv", "atan",    "atan2",       "cos",    "db",       "deriv",   "diff",
        "divide", "exp",     "group_delay", "imag",   "integral", "log10",   "ln",
        "mag",    "multInv", "ph",          "ph_deg", "pow",      "product", "re",
        "sin",    "sqrt",    "sum",         "tan",    "rms",      "abs"};
    return names;
}

const std::vector<std::string>& CEditSignalDlg::OperatorNames() {
    static const std::vector<std::string> names = {"+", "-", "*", "^", "/"};
    return names;
}

// One reason is enough: a primitive signal, an operand, or a plot on a meta graph. Without a graph
// only the two flags decide.
bool CEditSignalDlg::IsExpressionReadOnly() const {
    return m_data.primitive || m_data.operand ||
           (m_data.graph != nullptr && m_data.graph->IsMetaGraph());
}

// Rebuilds the list and the families flag from nothing, so it can be called again after
// groupFamilies changes. The result's signals are considered first, then the graph's plots.
void CEditSignalDlg::FillArgumentList() {
    m_arguments.clear();
    m_familiesPresent = false;
    std::set<std::string> named;
    // Each candidate: listed unless a family member is being grouped away.
    const auto consider = [&](TSignal& s, bool skipNamed) {
        // This changes the signal itself: a vector signal without text gets its own name as text.
        // It has to come before the family test below, which reads the expression text; a signal
        // named "v[2]" with no text is recognised as a member only because of this step.
        if (s.GetExpressionText().empty() && s.GetExpression() != nullptr &&
            s.GetExpression()->IsVector())
            s.SetExpressionText(s.GetName());
        const std::string name = s.GetName();
        // Names with a colon are not offered.
        if (name.find(':') != std::string::npos) return;
        if (!s.IsPrimitive()) return;
        if (skipNamed && named.count(name) != 0) return;
        if (IsFamilyMember(s.GetExpressionText())) {
            // Set before the grouping return, so FamiliesPresent() still reports families when
            // their members are left out of the list.
            m_familiesPresent = true;
            if (m_data.groupFamilies) return;
        }
        m_arguments.push_back(name);
        // Names from the result pass are recorded too, which is what lets the later plot pass drop
        // them.
        named.insert(name);
    };
    // Signals of a result are not checked for repeated names, while a plot is skipped when its
    // name is already listed: "out" in both places appears once.
    if (m_data.result != nullptr) {
        for (TSignal* s : m_data.result->GetSignals())
            if (s != nullptr) consider(*s, false);
    }
    if (m_data.graph != nullptr) {
        for (TSignal* s : m_data.graph->GetEditablePlots())
            if (s != nullptr) consider(*s, true);
    }
}

// With expression "a+b", selection [2, 3) and text "mag", the expression becomes "a+mag" and both
// ends of the selection move to 5.
bool CEditSignalDlg::InsertAtSelection(const std::string& text, size_t& selStart, size_t& selEnd) {
    if (m_data.primitive) return false;
    std::string& expression = m_data.expressionText;
    // The start is limited first because it is the lower bound for the end. An end before the
    // start is raised to it, which turns the replacement into a plain insertion.
    selStart = std::min(selStart, expression.size());
    selEnd = std::clamp(selEnd, selStart, expression.size());
    expression.replace(selStart, selEnd - selStart, text);
    selStart = selEnd = selStart + text.size();
    return true;
}

// Only an unusable name returns false. An empty or unparsable expression is reported, but the
// dialog still closes, with no expression in the data for the caller to find.
bool CEditSignalDlg::OnOK() {
    if (m_data.result != nullptr) m_data.result->m_changed = 1;
    if (m_data.graph != nullptr) m_data.graph->MarkPlotsModified();
    if (m_data.name.empty()) {
        Inform("Plot name cannot be empty.");
        return false;
    }
    // A primitive signal may carry the name of a function or operator; the others may not.
    if (!m_data.primitive) {
        if (IsFunctionName(m_data.name)) {
            Inform("Plot name cannot be the same as a function name.  Try a different name.");
            return false;
        }
        if (IsOperatorName(m_data.name)) {
            Inform("Plot name cannot be the same as an operator name.  Try a different name.");
            return false;
        }
    }
    const bool meta = m_data.graph != nullptr && m_data.graph->IsMetaGraph();
    // Only a warning: the code goes on, and as nothing is compiled from an empty text, the message
    // at the end follows as well.
    if (m_data.expressionText.empty() && m_data.result != nullptr && !m_data.primitive && !meta)
        Inform("Warning: Expression is empty.");
    // These expressions are fixed, so nothing is compiled and the data's expression stays as it
    // was.
    if (meta || m_data.primitive) return true;
    // An operand that already has an expression keeps it; one without goes on to be compiled from
    // its text.
    if (m_data.operand && m_data.expression) return true;

    const std::vector<TSignal*>* resultSignals =
        m_data.result != nullptr ? &m_data.result->GetSignals() : nullptr;
    const std::vector<TSignal*>* plots =
        m_data.graph != nullptr ? &m_data.graph->GetEditablePlots() : nullptr;
    auto evaluator = CExpressionEvaluator::CExpressionEvaluatorWithSignals(resultSignals, plots);
    // Dropped before compiling, so a failed parse cannot leave the previous expression looking
    // like the new one.
    m_data.expression.Reset();
    if (!m_data.expressionText.empty()) {
        // BuildExpression works on a copy, so the text that the caller reads back is the one
        // typed.
        std::string text = m_data.expressionText;
        m_data.expression.Reset(evaluator->BuildExpression(text));
        if (m_data.expression) {
            // The graph's plots take precedence over the result's signals when both are there.
            const std::vector<TSignal*>* indexSource = plots != nullptr ? plots : resultSignals;
            if (indexSource != nullptr)
                m_data.indexName = m_data.expression->GetIndexNameIn(*indexSource);
        }
    }
    if (!m_data.expression)
        Inform("Can't parse expression.  Plot expression not added or modified.");
    return true;
}

// --- a result's own signal ---------------------------------------------------------------

void CSimulationResult::EditSignal(int index) {
    // The dialog edits a local copy of the signal's properties; they are written back only after
    // Ok.
    TSignal* s = GetSignal(index);
    if (s == nullptr) return;
    CEditSignalDlgData data;
    data.result = this;
    data.position = index;
    data.expressionText = s->GetExpressionText();
    data.name = s->GetName();
    data.color = s->GetColor();
    data.shown = s->IsShown();
    data.indexFlag = s->IsIndex();
    data.primitive = s->IsPrimitiveFlagged();
    data.operand = s->IsGenerated();
    data.units = s->GetUnits();
    data.rightAxis = s->IsRightAxis();
    if (RunDialog(data) != DialogResult::Ok) return;

    // The message does not end the edit: the name, colour, shown state and units of a primitive
    // signal are still taken over below.
    if (s->IsPrimitive() && data.expressionText != s->GetExpressionText())
        Inform("Can't edit expression of primitive signal");
    if (data.name.empty()) {
        Inform("Expression name must not be empty");
        return;
    }
    // A signal that is not primitive takes name, expression and text together, and only if an
    // expression was compiled. Without one it keeps all three, though the colour, shown state and
    // units below still change.
    if (!s->IsPrimitive() && data.expression) {
        s->SetName(data.name);
        s->SetExpression(data.expression.Get());
        s->SetExpressionText(data.expressionText);
        EnterName(data.name, index);
        // The new expression may feed the other expression signals.
        for (TSignal* other : m_signals) {
            // The edited signal is not left out, so its own new expression is evaluated in this
            // loop too.
            if (other == nullptr || other->IsPrimitive()) continue;
            other->SetData(nullptr);
            other->Evaluate();
        }
        // Has to follow the loop, which produces the values read here. Without data the complex
        // flag stays as it was.
        if (CVirtualData* values = s->GetData()) s->SetComplex(values->HasImaginary() ? 1 : 0);
    } else if (s->IsPrimitive()) {
        s->SetName(data.name);
    }
    m_changed = 1;
    const std::string alias = s->GetAlias();
    for (TSignal* member : m_signals) {
        if (member == nullptr) continue;
        // With the link on, colour and shown state go to each signal that matches the edited one's
        // alias; otherwise to the edited signal alone. Units are set on the edited signal in both
        // cases.
        const bool same = m_aliasShownLink != 0 ? member->NameMatches(alias) : member == s;
        if (!same) continue;
        member->SetColor(data.color);
        member->SetShown(data.shown ? 1 : 0);
    }
    s->SetUnits(data.units);
    if (!s->IsShown()) ChooseActivePlot();
    if (m_document != nullptr) m_document->SetModifiedFlag(true);
}
