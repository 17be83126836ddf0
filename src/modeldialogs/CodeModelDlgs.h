#pragma once
// The list dialogs of the models that are not plain REZER primitives: the
// code-model ("XRezer Model Properties") and lossy-line dialog on a process
// model, the parameterized macro-model dialog on a working copy of the
// behavior, and the parameterized-subcircuit dialog on the behavior's own
// parameters and subcircuit text. Each binds the shared parameter list to
// the data its opener hands over.
#include <string>

#include "modeldialogs/ParamListDlg.h"

class CCktDoc;
class CPartBase;
class CPrimitiveBehavior;
struct CParamMacroPropData;
struct CParamSubModelDlg;

// The code-model dialog on the behavior's process model: the model is
// copied first and put back on Cancel; OK marks the document modified,
// makes the model unique when asked (a select request is ignored), marks
// the behavior changed and renames the part. `caption` is the opener's; the
// dialog shows "Model properties" whatever it is.
void EditXRezerModel(CPrimitiveBehavior& behavior, CCktDoc* doc, CPartBase* part,
                     const std::string& caption);

// "Parameterized Macro-model Properties" (613): the instance values of the
// working copy in `data.model`; the shared notice counts the parts of
// `data.original`.
class CParamMacroModelDlg {
public:
    explicit CParamMacroModelDlg(CParamMacroPropData& data);

    void OnInitDialog();
    // True when the dialog is to close with OK, the request passed on.
    bool OnMakeModelUnique();
    void OnRenameModel();
    // The pending entry committed; Part Title handed back.
    void OnOk();

    CParamMacroPropData& Data() const { return m_data; }
    ParamListDlg list;

private:
    CParamMacroPropData& m_data;
};

// "Simulation Model Properties" of a parameterized subcircuit (3147): the
// definitions of its type with the values of `data.model`, "Make Unique",
// "Rename Model", "View Subcircuit" and the table editors.
class CParamSubcktModelDlg {
public:
    static constexpr const char* kTitle = "Model properties";

    explicit CParamSubcktModelDlg(CParamSubModelDlg& data);

    void OnInitDialog();
    bool OnMakeUnique();
    void OnRenameModel();
    // The type's subcircuit text in "Edit Text Field"; written back on OK.
    void OnViewSubcircuit();
    void OnOk();

    CParamSubModelDlg& Data() const { return m_data; }
    ParamListDlg list;

private:
    CParamSubModelDlg& m_data;
};
