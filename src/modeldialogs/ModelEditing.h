#pragma once
// What the openers of the model dialogs share: the copy of a process model
// taken before a dialog edits it in place, the part title applied after OK,
// and the model commands the dialog asked for.
#include <memory>
#include <string>

class CCktDoc;
class CPart;
class CPrimitiveBehavior;
class CPrimitiveModel;
class ParamListDlg;
class ProcessModelSource;

// The contents of a process model when the dialog opened; Restore puts them
// back (values, type and name).
class ModelSnapshot {
public:
    explicit ModelSnapshot(CPrimitiveModel* model);
    ~ModelSnapshot();
    ModelSnapshot(const ModelSnapshot&) = delete;
    ModelSnapshot& operator=(const ModelSnapshot&) = delete;
    void Restore() const;

private:
    CPrimitiveModel* m_model;
    std::unique_ptr<CPrimitiveModel> m_copy;
};

// The part takes the title as its instance name (made valid and unique)
// and the behavior its copy of the part's name.
void ApplyPartTitle(CPrimitiveBehavior& behavior, CPart* part, const std::string& title);
// A transistor alone in its one-section package gives the package its own
// new name, unless another package has it: then the package keeps
// `oldPackageName` and the user is told.
void RenameOwnPackage(CPart& part, CCktDoc* doc, const std::string& oldPackageName);
// "Make Model Unique" and then "Select Model" when the dialog asked.
void RunModelRequests(CPrimitiveBehavior& behavior, CCktDoc* doc, const ParamListDlg& list);
void RunModelRequests(CPrimitiveBehavior& behavior, CCktDoc* doc, bool makeUnique,
                      bool selectModel);

// The model commands of a dialog that shows a process model without its
// parameter list (switches, the resistor's temperature dialog): the title,
// the shared notice, "Make Model Unique", "Select Model" and "Rename Model".
class ElementModelCommands {
public:
    ElementModelCommands();
    ~ElementModelCommands();
    ElementModelCommands(ElementModelCommands&&) noexcept;
    ElementModelCommands& operator=(ElementModelCommands&&) noexcept;

    // Request flags cleared, title and shared notice from the model.
    void Init(CCktDoc* doc, CPrimitiveModel* model);
    // True when the dialog is to close with OK, the request flag set.
    bool OnMakeModelUnique();
    bool OnSelectModel();
    void OnRenameModel();

    std::string modelTitle;
    bool sharedShown = false;
    bool makeUniqueRequested = false;
    bool selectModelRequested = false;

private:
    std::unique_ptr<ProcessModelSource> m_source;
};
