// The circuit's commands that move parts, symbols and models between the
// circuit and the parts database, make a part from a circuit file, browse
// the database for a part and edit a shared process model as text.
#include <memory>

#include "analysis/CircuitAsPart.h"
#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/ChoosePart.h"
#include "document/CircuitCommandHooks.h"
#include "document/CktDoc.h"
#include "document/PartCommands.h"
#include "editor/CktView.h"
#include "editor/EditTextFieldDlg.h"
#include "parts/Part.h"
#include "parts/PartStoreMessages.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/StoreModes.h"
#include "platform/CmdTarget.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"

namespace {

PartsDatabase* OpenParts() {
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    return parts != nullptr && parts->IsDatabaseOpen() ? parts : nullptr;
}

void CloseRecordsets(PartsDatabase* parts) {
    if (parts != nullptr) parts->CloseRecordsets();
}

// The shared process model of a primitive device part; null for any other.
CPrimitiveModel* ProcessModelOfPartsDatabaseCommands(CPart* part) {
    CBehavior* model = part != nullptr ? part->GetBehavior() : nullptr;
    if (model == nullptr || static_cast<int>(model->GetModelGroup()) != 0) return nullptr;
    return model->GetProcessModel();
}

}  // namespace

void OnStoreSymbol(CCktDoc& doc) {
    PartsDatabase* parts = OpenParts();
    CPart* part = FirstSelectedCircuitPart(doc);
    CSymbol* symbol = part != nullptr ? part->GetSymbol() : nullptr;
    if (symbol != nullptr && parts != nullptr) {
        if (!symbol->ConfirmStore(*parts)) return;
        symbol->StoreInDatabase(*parts, CSymbol::kStoreOverwrite);
        symbol->RefreshDatabaseId(*parts);
    }
    CloseRecordsets(parts);
}

void OnStoreModel(CCktDoc& doc) {
    PartsDatabase* parts = OpenParts();
    CPart* part = FirstSelectedCircuitPart(doc);
    CBehavior* model = part != nullptr ? part->GetBehavior() : nullptr;
    if (model != nullptr && parts != nullptr) {
        model->StoreDB(*parts, kStoreModeOverwrite);
        model->LookUpDatabaseId(*parts);
    }
    CloseRecordsets(parts);
}

void OnStoreDevice(CCktDoc& doc) {
    PartsDatabase* parts = OpenParts();
    CPart* part = FirstSelectedCircuitPart(doc);
    if (part != nullptr && parts != nullptr) {
        // Refused before the overwrite questions, which would be asked for
        // nothing.
        if (part->GetPartPackage() != nullptr) {
            ShowMessage(kStorePackagedPartRefused);
            CloseRecordsets(parts);
            return;
        }
        if (!part->ConfirmStoreOverwrite(*parts)) return;
        int matched = 0;
        part->MatchSymbolToModelPins(part->GetBehavior(), part->GetSymbol(), matched, true);
        if (matched == 0 &&
            ShowMessage("Part's pins are still in conflict.  Do you want to store it to the "
                        "database anyway?",
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        if (part->StoreToDatabase(*parts, kStoreModeNew)) {
            CloseRecordsets(parts);
            // The Devices tab lists the part stored.
            parts->RebuildTrees();
            return;
        }
    }
    CloseRecordsets(parts);
}

void OnCreatePartFromFile(CCktDoc& doc) {
    CCktView* view = doc.GetCktView();
    DrawContext* dc = view != nullptr ? view->GetDrawContext() : nullptr;
    std::unique_ptr<CCktDoc> source = CircuitCommandHooks::Get().OpenCircuitForPart();
    if (source == nullptr) return;
    CPart* part = CreatePartFromFile(*source);
    source.reset();
    if (part == nullptr) return;
    // Our own hold while the placement takes and perhaps refuses the part.
    part->AddRef();
    part->SetDocument(&doc);
    if (dc != nullptr) {
        part->PrepareDisplay(dc, true);
        // A refusal releases the part it was handed; an accepted part is
        // held by the circuit's list, so the handed reference goes back.
        part->AddRef();
        // The placement's own "Place" group, which Esc takes back whole.
        view->BeginPlacement(*dc, part, true);
        if (doc.GetParts().FindElement(part) >= 0) part->Release();
    }
    if (auto* subckt = dynamic_cast<TSubCkt*>(part)) subckt->probing = 0;
    doc.SetPlacementPart(part, nullptr, 0);
    part->Release();
    doc.wiringOutOfDate = true;
}

void OnBrowseForPart(CCktDoc& doc) {
    if (doc.IsSubcircuitDocument()) {
        ShowMessage("can't perform operation for subcircuit");
        return;
    }
    const int32_t saved = doc.m_browseForPart;
    doc.m_browseForPart = 1;
    doc.ChoosePart(std::string());
    doc.m_browseForPart = saved;
}

void OnEditProcessModelText(CCktDoc& doc) {
    CPrimitiveModel* shared = ProcessModelOfPartsDatabaseCommands(FirstSelectedCircuitPart(doc));
    if (shared == nullptr) return;
    CEditTextFieldDlg dlg;
    dlg.text = shared->WriteModelText();
    if (RunDialog(dlg) != DialogResult::Ok) return;
    // The card is read into a copy first, so a text that does not read
    // whole leaves the shared model as it was (the reader said why).
    std::unique_ptr<CPrimitiveModel> copy(static_cast<CPrimitiveModel*>(shared->Clone()));
    bool whole = false;
    if (copy->ParseModelText(dlg.text, &whole) != 1 || !whole) return;
    shared->AssignFrom(*copy);
    doc.SetModifiedFlag(true);
    doc.modelsChangedSinceRun = true;
    // A card that now names another model of the circuit.
    doc.MergeEditedProcessModel(shared);
}

void OnUpdateEditProcessModelText(CCktDoc& doc, CCmdUI& ui) {
    ui.Enable(ProcessModelOfPartsDatabaseCommands(FirstSelectedCircuitPart(doc)) != nullptr);
}

std::unique_ptr<CCktDoc> CircuitCommandHooks::OpenCircuitForPart() {
    FileChooserRequest request;
    request.title = "Open";
    request.filter = "Z9 Circuits (*.ckt)|*.ckt|All Files (*.*)|*.*||";
    request.defaultExt = "ckt";
    request.flags = kOfnFileMustExist | kOfnHideReadOnly;
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path || path->empty()) return nullptr;
    auto source = std::make_unique<CCktDoc>();
    source->SetCircuitMode(0);
    if (!source->OnOpenDocument(*path)) return nullptr;
    source->SetPathName(*path, false);
    return source;
}
