/*
 * Edits a private clone of a placed part. OnInitDialog loads the control values from the clone,
 * the handlers swap or edit its symbol, model and pin records, and OnOk writes the names back and
 * checks the symbol pins against the model pins. The control values and the clone are separate
 * states: typed text reaches the clone only in OnOk or in a handler that copies it. A change of
 * symbol, model or pin records is followed by the pin rebuild that suits it, so the order inside
 * the handlers matters.
 */
#include "parts/EditPartDlg.h"

#include <climits>
#include <memory>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/ModelMerge.h"
#include "model/ExtPin.h"
#include "model/TextUtil.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/ModelPinFlagsDlg.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "partsdb/DevicesBar.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SelectSymbolDlg.h"
#include "partsdb/SymbolTemplate.h"
#include "partsdb/ValidateName.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

CEditPartDlg::CEditPartDlg(CPart& part, CCktDoc* doc, PartsDatabase* parts)
    : m_part(part), m_doc(doc), m_parts(parts) {
    // The count is zeroed and then raised once, so the dialog holds exactly one reference,
    // whatever count the clone brought along. The destructor gives that one back.
    m_copy = static_cast<CPart*>(part.Clone());
    m_copy->SetRefCount(0);
    m_copy->AddRef();
    // Without a package the name stays empty and the count 0, which OnInitDialog turns into
    // kNoPackage.
    if (const CPartPackage* package = part.GetPartPackage()) {
        m_deviceInstanceName = package->GetName();
        m_partsInPackage = static_cast<int>(package->m_parts.size());
    }
}

CEditPartDlg::~CEditPartDlg() {
    // Release may free the copy, so its wires have to be cleared first.
    m_copy->ClearPinWires();
    m_copy->Release();
}

// The result may be null, so callers test it before use.
PartsDatabase* CEditPartDlg::Parts() const {
    return m_parts != nullptr ? m_parts : ChoosePartHooks::Get().GetParts();
}

void CEditPartDlg::ShowModel() {
    const CBehavior* model = m_copy->GetBehavior();
    modelDescription = model != nullptr ? model->m_description : std::string();
    modelName = model != nullptr ? model->GetModelName() : std::string();
}

void CEditPartDlg::OnInitDialog() {
    // One part in the package gives the fields alone; a package of four also gives the button that
    // builds a name from device instance and section.
    packageControls = m_partsInPackage == 0   ? kNoPackage
                      : m_partsInPackage == 1 ? kDeviceFields
                                              : kDeviceFieldsAndButton;
    section = m_copy->m_sectionSuffix;
    partsPerPackage = m_copy->m_partsPerPackage;
    ShowModel();
    symbolName = m_copy->GetSymbol() != nullptr ? m_copy->GetSymbol()->GetName() : std::string();
    deviceTitle = m_copy->m_deviceName;
    instanceName = m_copy->m_instanceName;
    description = m_copy->m_description;
    category = m_copy->m_category;
    manufacturer = m_copy->m_manufacturer;
    // The package's own name wins; the name stored in the part serves when there is no package or
    // the package has no name.
    deviceInstance = !m_deviceInstanceName.empty() ? m_deviceInstanceName : m_copy->m_packageName;
    useExternalModel = m_copy->m_useExternalModel != 0 ? 1 : 0;
}

bool CEditPartDlg::IsModelNameEditable() const {
    // Reads the tick as it stands in the dialog, not the copy's flag, which is updated only in
    // OnOk.
    return m_copy->GetModelGroup() != kGroupSubckt || useExternalModel != 0;
}

bool CEditPartDlg::ShowsMacroModelButtons() const {
    return m_copy->GetModelGroup() == kGroupParamMacro;
}

// Device instance "U3" with section "B" gives "U3B". Only the control changes here.
void CEditPartDlg::OnSetNameToDeviceInstance() { instanceName = deviceInstance + section; }

// Looks pins up through the copy, so the new symbol must already be set. Records whose symbol pin
// still exists are left alone. A record naming model pin "A" with alias "IN" moves to symbol pin
// "IN" if there is one, else to "A".
void CEditPartDlg::RematchRecordsToSymbol() {
    const CSymbol* symbol = m_copy->GetSymbol();
    if (symbol == nullptr) return;
    for (CElementInList* e : m_copy->MiniPins()) {
        auto* record = static_cast<CMiniPartPin*>(e);
        if (record == nullptr || m_copy->FindSymbolPin(record->symbolPinName) != nullptr) continue;
        // Cleared before the search, so a record without a match ends up unconnected instead of
        // naming a pin the symbol lacks.
        record->symbolPinName.clear();
        const CBehPin* pin = m_copy->FindModelPin(record->modelPinName);
        if (pin == nullptr) continue;
        const CPin* match = m_copy->FindSymbolPin(pin->m_alias);
        if (match == nullptr) match = m_copy->FindSymbolPin(pin->GetName());
        if (match != nullptr) record->symbolPinName = match->GetName();
    }
}

void CEditPartDlg::OnSelectSymbol() {
    PartsDatabase* db = Parts();
    if (db == nullptr) return;
    CSelectAltSymbolDlg dlg(*db);
    // The chooser gets its own copy of the symbol, so Cancel leaves the part's symbol as it was.
    if (m_copy->GetSymbol() != nullptr)
        dlg.SetCurrentSymbol(CSymbol::CSymbolCopy(*m_copy->GetSymbol()));
    if (RunDialog(dlg) != DialogResult::Ok) return;
    std::unique_ptr<CSymbol> chosen = dlg.TakeCurrentSymbol();
    if (!chosen) return;
    chosen->SetDocument(m_copy->GetDocument());
    // Read before the move below, which leaves `chosen` empty.
    const std::string name = chosen->GetName();
    m_copy->SetSymbol(std::move(chosen));
    m_copy->m_symbolName = name;
    symbolName = name;
    // The records must name pins of the new symbol before the pins are rebuilt.
    RematchRecordsToSymbol();
    m_copy->RebuildPins();
}

bool CEditPartDlg::OnEditSymbol() {
    const CSymbol* symbol = m_copy->GetSymbol();
    if (symbol == nullptr) {
        ShowMessage("Select a symbol before editing it.");
        return false;
    }
    symbolName = symbol->GetName();
    // The minima of x and y are taken separately, so the corner need not be a pin. Pins at (10,40)
    // and (30,20) give (10,20); with the part at (100,100) the origin becomes (110,120).
    CPoint smallest(INT_MAX, INT_MAX);
    bool any = false;
    for (CElementInList* e : m_copy->GetExtPins()->Group(0)) {
        const auto* pin = static_cast<const CExtPin*>(e);
        if (pin == nullptr) continue;
        const CPoint at = pin->GetPosition();
        smallest.x = std::min(smallest.x, at.x);
        smallest.y = std::min(smallest.y, at.y);
        any = true;
    }
    // With no pins the start value is still INT_MAX, and adding a positive part position to it
    // would overflow.
    if (!any) smallest = CPoint(0, 0);
    m_symbolOrigin = CPoint(smallest.x + m_copy->m_x, smallest.y + m_copy->m_y);
    // The answer is also kept in a member, because the caller asks for it after the dialog has
    // closed.
    m_editSymbol = ShowMessage(
                       "This operation will first close this dialog.\nDo you still wish to "
                       "proceed?",
                       MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
    return m_editSymbol;
}

void CEditPartDlg::OnSelectModelFromCircuit() {
    CBehavior* current = m_copy->GetBehavior();
    if (!ShowsMacroModelButtons() || current == nullptr) {
        ShowMessage("This is only available for parameterized macro-models");
        return;
    }
    std::string typed;
    if (!PromptSetModelName(current->GetModelName(), typed)) return;
    // An unchanged name, compared exactly, ends quietly without a search.
    if (typed == current->GetModelName()) return;
    CBehavior* found = nullptr;
    if (m_doc != nullptr) {
        // A candidate needs the same group, the same model class and the exact name, case
        // included. The search runs to the end, so the last match counts. Without a document
        // nothing is found and the message below appears.
        for (CElementInList* e : m_doc->GetBehaviors()) {
            auto* model = dynamic_cast<CBehavior*>(e);
            if (model != nullptr && model->GetModelGroup() == kGroupParamMacro &&
                model->GetModelClass() == current->GetModelClass() &&
                model->GetModelName() == typed)
                found = model;
        }
    }
    if (found == nullptr) {
        ShowMessage("Model by that name not found in application memory.");
        return;
    }
    m_copy->SetBehavior(found);
    modelName = found->GetModelName();
}

void CEditPartDlg::OnSelectModelFromDatabase() {
    PartsDatabase* db = Parts();
    if (db == nullptr) return;
    const CBehavior* current = m_copy->GetBehavior();
    const std::string classText = current != nullptr ? current->m_categoryName : std::string();
    std::string name = modelName;
    CBehavior* chosen = nullptr;
    // `name` goes in as the current model name and comes back as the chosen one. A false result
    // leaves the copy untouched.
    if (!ChooseSimulationModel(*db, name, classText, chosen, 0)) return;
    // The choice can be a name without a model object. The copy then has no behavior but keeps the
    // name as its external model name.
    m_copy->SetBehavior(chosen);
    m_copy->m_externalModelName = name;
    modelName = name;
    if (chosen != nullptr) {
        modelDescription = chosen->m_description;
        // The pin records are rebuilt only when there is a model to build them from; otherwise
        // they stay as they are.
        m_copy->RebuildMiniPartPins();
        chosen->SetDocument(m_doc);
    } else {
        modelDescription.clear();
    }
}

void CEditPartDlg::OnMakeModelUnique() {
    CBehavior* current = m_copy->GetBehavior();
    if (current == nullptr || m_doc == nullptr) return;
    // A count of one or less means that no second part shares the model, so there is nothing to
    // split off.
    if (m_doc->CountPartsUsingBehavior(current) <= 1) {
        ShowMessage("This model is already unique.");
        return;
    }
    std::string typed;
    if (!PromptSetModelName(current->GetModelName(), typed)) return;
    // Case is ignored here and in the search below, so "amp" is no new name for "AMP". The search
    // covers models of every group and class in the document.
    if (EqualsNoCase(typed, current->GetModelName())) {
        ShowMessage("Model is still the same.");
        return;
    }
    for (CElementInList* e : m_doc->GetBehaviors()) {
        const auto* model = dynamic_cast<const CBehavior*>(e);
        if (model != nullptr && EqualsNoCase(model->GetModelName(), typed)) {
            ShowMessage("Model name already in use.");
            return;
        }
    }
    if (typed.empty()) {
        ShowMessage("Invalid Model Name");
        return;
    }
    // The clone gets its new name and a zeroed count before it joins the document's list. It joins
    // right here, not at OK, so its name counts as used from now on.
    auto* clone = static_cast<CBehavior*>(current->Clone());
    clone->SetModelName(typed);
    clone->SetRefCount(0);
    clone->SetDocument(m_doc);
    clone->AddToList(m_doc->GetBehaviors());
    clone->AddRef();
    m_copy->SetBehavior(clone);
    ShowModel();
}

void CEditPartDlg::OnEditModel() {
    CBehavior* model = m_copy->GetBehavior();
    if (model == nullptr) {
        ShowMessage("Select a model before editing it.");
        return;
    }
    // The model is tied to the copy and given the typed name first, so that the editor opens on
    // the state the dialog shows.
    model->SetOwnerPart(m_copy);
    model->SetModelName(modelName);
    // The message only informs. Editing goes on, since a macro-model's pins still have to be set
    // up when its text lies in an external library.
    if (useExternalModel != 0) {
        if (model->IsMacro())
            ShowMessage(
                "Use the next dialog to set up model pins.  This model will not be used because "
                "you've specified that the model is in an external library file.");
        else
            ShowMessage(
                "This model will not be used because you've specified that the model is in an "
                "external library file.");
    }
    m_copy->EditModel(nullptr, 0);
    // Editing can change the model's texts and the part's instance name, so the controls are read
    // again from the copy.
    ShowModel();
    instanceName = m_copy->m_instanceName;
}

void CEditPartDlg::OnEditModelPins() {
    CBehavior* model = m_copy->GetBehavior();
    if (model == nullptr) {
        ShowMessage("Can't set model pins if there is no simulation model selected.");
        return;
    }
    CModelPinFlagsDlg dlg(model);
    if (RunDialog(dlg) != DialogResult::Ok) return;
    // The flags reach the model only after OK, and the pins are rebuilt afterwards so that they
    // follow them.
    dlg.CopyFlagsTo(*model);
    m_copy->RebuildPins();
}

void CEditPartDlg::OnConnectSymbolPins() {
    CMatchModelPinsDlg dlg(*m_copy);
    if (RunDialog(dlg) != DialogResult::Ok) return;
    // Takes over the edited records, then adds an inactive one for each symbol pin that has none.
    // With symbol pins 1, 2 and 3 and records for 1 and 2, pin 3 gets a record with active 0 and
    // no model pin set.
    m_copy->SetMiniPartPins(dlg.GetRecords());
    if (const CSymbol* symbol = m_copy->GetSymbol()) {
        for (int k = 0; k < symbol->GetPinCount(); ++k) {
            const CPin* pin = symbol->GetPin(k);
            if (pin == nullptr || m_copy->FindMiniPinForSymbolPin(pin, 0) != nullptr) continue;
            auto* record = new CMiniPartPin;
            record->pinName = pin->GetName();
            record->symbolPinName = pin->GetName();
            record->symbolPinId = pin->GetDatabaseId();
            record->active = 0;
            record->owner = m_copy;
            record->SetDocument(m_copy->GetDocument());
            record->SetRefCount(0);
            record->AddRef();
            m_copy->MiniPins().Add(record);
        }
    }
    // Runs last so that the added records are already in the list.
    m_copy->CreatePins();
}

bool CEditPartDlg::OnOk() {
    // The values are stored before the check, because the match works on the copy. They stay
    // stored even if the dialog then remains open.
    m_copy->m_useExternalModel = useExternalModel;
    m_copy->m_symbolName = symbolName;
    if (CSymbol* symbol = m_copy->GetSymbol()) symbol->SetName(symbolName);
    m_copy->m_externalModelName = modelName;
    if (CBehavior* model = m_copy->GetBehavior()) model->SetModelName(modelName);
    m_copy->m_instanceName = instanceName;
    int ok = 1;
    const bool goOn =
        m_copy->MatchSymbolToModelPins(m_copy->GetBehavior(), m_copy->GetSymbol(), ok, true);
    // When the pins agree, only analog and digital parts need a valid instance name, and ground is
    // exempt.
    if (ok != 0) {
        if (!m_copy->IsAnalog() && !m_copy->IsDigital()) return true;
        return m_copy->IsGround() || ValidateName(instanceName);
    }
    // With the pins in conflict, a false result keeps the dialog open. Otherwise the user is asked
    // only if both a model and a symbol exist; with one of them absent the dialog may close.
    if (!goOn) return false;
    if (m_copy->GetBehavior() != nullptr && m_copy->GetSymbol() != nullptr)
        return ShowMessage("Part is still in conflict.  Do you want to exit the dialog anyway?",
                           MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
    return true;
}

void CEditPartDlg::DrawPreview(DrawContext& dc, const CRect& frame) {
    const CRect inner = PreviewTarget(frame, 5);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    if (m_copy->GetSymbol() != nullptr) {
        m_copy->GetSymbol()->DrawPreview(dc, inner, m_copy, 1,
                                         SymbolDisplaySettings::Get().defaultPinFont, false);
    } else if (!symbolName.empty() && Parts() != nullptr) {
        // A part without its symbol shows the database's symbol of that name.
        if (auto symbol = Parts()->RestoreSymbolByName(symbolName, true))
            symbol->DrawPreview(dc, inner);
    }
    // Undoes the clipping, so that later drawing on the same context is not cut to this frame.
    dc.RestoreDC(saved);
}
