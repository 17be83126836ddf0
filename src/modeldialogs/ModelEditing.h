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
