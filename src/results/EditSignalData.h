#pragma once
// The "Edit Signal" dialog's data: a signal's name, expression text (the
// dialog compiles it), colour, shown state, marks, units and index name,
// edited on a graph or a result. RunDialog shows it; CEditSignalDlg holds
// what the dialog checks and offers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "results/RefCounted.h"
#include "results/VirtualExpression.h"

class CSimulationResult;
class TSignal;

// What the dialog needs of a graph that owns the edited plot.
class EditSignalGraph {
public:
    // The graph's plots, in list order.
    virtual const std::vector<TSignal*>& GetEditablePlots() const = 0;
    // A meta graph's plots are measures: their expressions are fixed.
    virtual bool IsMetaGraph() const = 0;
    virtual void MarkPlotsModified() = 0;

protected:
    ~EditSignalGraph() = default;
};

struct CEditSignalDlgData {
    // What the dialog works on (either may be null).
    EditSignalGraph* graph = nullptr;
    CSimulationResult* result = nullptr;

    std::string name;
    std::string expressionText;
    // The expression the dialog compiled from the text on OK; none when the
    // text did not compile or was left alone.
    Ref<CVirtualExpression> expression;
    COLORREF color = 0x000080;
    bool shown = true;
    bool indexFlag = false;
    // The signal's primitive flag and, second, its generated (or, on a
    // graph, operand) flag: either makes the expression read-only.
    bool primitive = false;
    bool operand = false;
    std::string units;
    bool rightAxis = false;
    bool singleMark = false;
    std::string indexName;
    // Where the signal stands or will stand in its list.
    int position = 0;
    // "Group Signal Families": family members are listed once.
    bool groupFamilies = false;
};

// The dialog's rules over its data.
class CEditSignalDlg {
public:
    explicit CEditSignalDlg(CEditSignalDlgData& data);

    static const std::vector<std::string>& FunctionNames();
    static const std::vector<std::string>& OperatorNames();

    bool IsExpressionReadOnly() const;
    bool ShowsPrimitiveNote() const { return m_data.primitive || m_data.operand; }
    // The argument names, in the order met; the list shows them sorted.
    // Fills again with the current group-families choice.
    void FillArgumentList();
    const std::vector<std::string>& GetArguments() const { return m_arguments; }
    // A signal name with a '[' after its first character belongs to a
    // family of stepped results.
    bool FamiliesPresent() const { return m_familiesPresent; }
    // The chosen name replaces the selection [start, end) of the expression
    // and the caret goes after it; nothing for a primitive signal.
    bool InsertAtSelection(const std::string& text, size_t& selStart, size_t& selEnd);
    // OK: false (after its message) keeps the dialog open.
    bool OnOK();

private:
    CEditSignalDlgData& m_data;
    std::vector<std::string> m_arguments;
    bool m_familiesPresent = false;
};
