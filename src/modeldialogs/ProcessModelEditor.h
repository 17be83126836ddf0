#pragma once
// "Edit Process Model" (dialog 593): the parameters of one process model,
// edited on a working copy so that Cancel leaves the model untouched, and
// the opener every "Edit Process Model" / "Edit from table" button runs.
#include <memory>
#include <string>

#include "modeldialogs/ParamListDlg.h"

class CCktDoc;
class CPrimitiveModel;

class CTechModelEditDlg {
public:
    // The working copy starts as a copy of `model` holding one reference
    // more than it, so nothing it is handed to takes it for unshared.
    CTechModelEditDlg(CCktDoc* doc, CPrimitiveModel* model);
    ~CTechModelEditDlg();
    CTechModelEditDlg(const CTechModelEditDlg&) = delete;
    CTechModelEditDlg& operator=(const CTechModelEditDlg&) = delete;

    // First showing: lines, row 0, the shared notice and the model name.
    void Init();

    CPrimitiveModel* EditedModel() const { return m_edited; }
    CPrimitiveModel* WorkingCopy() const { return m_copy.get(); }

    ParamListDlg list;
    // The working copy's name as the dialog shows it (at most 50 characters).
    std::string modelName;

private:
    CPrimitiveModel* m_edited;
    std::unique_ptr<CPrimitiveModel> m_copy;
};

// The "Edit Process Model" button: without a model "You must select a
// process model before editing it."; otherwise the dialog on it, and on OK
// the model takes the edited parameters, keeps its reference count and is
// marked changed. True when the model changed.
bool EditProcessModel(CCktDoc* doc, CPrimitiveModel* model);
