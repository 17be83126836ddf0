#include "modeldialogs/ProcessModelChoice.h"

#include <memory>

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/PrimitiveModel.h"
#include "document/ChoosePart.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SelectProcessModelDlg.h"

DialogResult RunSelectProcessModel(CSelectProcessModelData& data) {
    data.chosen = nullptr;
    // Without the application's database the circuit's own models can still
    // be chosen; an unopened database lists nothing in database mode.
    std::unique_ptr<PartsDatabase> unopened;
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    if (parts == nullptr) {
        unopened = std::make_unique<PartsDatabase>();
        parts = unopened.get();
    }
    CPrimitiveModel* chosen = nullptr;
    int heldByOthers = 0;
    {
        // The behavior's model class is the device class of its devices,
        // the class the dialog lists and accepts models of.
        CSelectProcessModelDlg dlg(*parts, data.modelClass, data.currentName, data.doc);
        if (RunDialog(dlg) != DialogResult::Ok) return DialogResult::Cancel;
        chosen = dlg.GetResult();
        // The dialog lets go of its reference when it closes; ours keeps a
        // newly made model alive across that.
        if (chosen != nullptr) {
            heldByOthers = chosen->GetRefCount() - 1;
            chosen->AddRef();
        }
    }
    if (chosen != nullptr) {
        if (heldByOthers > 0)
            chosen->Release();
        else
            chosen->SetRefCount(0);
    }
    data.chosen = chosen;
    return DialogResult::Ok;
}

void RegisterProcessModelChoice() {
    DialogRegistry::Register<CSelectProcessModelData>(&RunSelectProcessModel);
}
