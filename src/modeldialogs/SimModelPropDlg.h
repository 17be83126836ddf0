#pragma once
// "Simulation Model Properties" (dialog 599): the one dialog of every
// primitive behavior without a dialog of its own. It edits a clone of the
// behavior: the instance values through the shared parameter list, the
// part title, and the process model (select, edit as a table or as
// ".model" text, clear, split off under a new name). The opener copies the
// clone back on OK.
#include <functional>
#include <memory>
#include <string>

#include "behaviors/ModelClass.h"
#include "modeldialogs/ParamListDlg.h"

class CCktDoc;
class CPartBase;
class CPrimitiveBehavior;
class CPrimitiveModel;

// "Edit Process Model" on a model for a device kind: true when the model
// took the edits, keeping its own reference count. The process model
// editor installs it; SetProcessModelEditor answers the one it replaces.
using ProcessModelEditor = std::function<bool(CCktDoc*, CPrimitiveModel&, ModelClass)>;
ProcessModelEditor SetProcessModelEditor(ProcessModelEditor editor);

class CSimModelPropDlg {
public:
    static constexpr size_t kTitleLimit = 100;

    // Works on a clone of `behavior`, which the dialog owns.
    CSimModelPropDlg(CCktDoc* doc, const CPrimitiveBehavior& behavior);
    ~CSimModelPropDlg();
    CSimModelPropDlg(const CSimModelPropDlg&) = delete;
    CSimModelPropDlg& operator=(const CSimModelPropDlg&) = delete;

    // Title, external-model flag and model name, the list and its first
    // line.
    void OnInitDialog();
    // Enter typed in the dialog: the next line, none after the last.
    void NextLine();
    void OnSelectProcess();
    void OnEditFromTable();
    void OnEditAsText();
    void OnClearProcess();
    void OnMakeUnique();
    // The entry in the focused control is stored before closing.
    void OnOk();

    CPrimitiveBehavior& Clone() const { return *m_clone; }
    CCktDoc* Document() const { return m_doc; }

    // The list, value editors and "Given"; the part title is list.partTitle.
    ParamListDlg list;
    std::string modelName;
    bool externalModel = false;
    // "Include Fixed Attributes", hidden and disabled.
    bool includeFixed = false;

private:
    CSimModelPropDlg(CCktDoc* doc, const CPrimitiveBehavior& behavior, CPrimitiveBehavior* clone);
    // The model-name text of the model the clone holds now.
    void ShowHeldModelName();

    CCktDoc* m_doc;
    CPrimitiveBehavior* m_clone;
    std::unique_ptr<CPrimitiveBehavior> m_cloneOwner;
};

// The edit operation of a primitive behavior: the dialog on a clone; on OK
// the behavior takes the clone, the part the title, the document the
// modified and models-changed marks.
void EditSimModelProperties(CPrimitiveBehavior& behavior, CCktDoc* doc, CPartBase* part);
