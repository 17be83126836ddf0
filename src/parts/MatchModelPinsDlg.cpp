/*
 * Pairs model pins with symbol pins by editing a list of record copies, which the caller takes
 * after OK. The Fill methods turn records, model and symbol into text rows, and m_rowRecords maps
 * each connection row to a position in m_records. The selection handlers load the control values,
 * from which OnAddNew and OnModifySelectedPin write records. Adding or removing a record makes the
 * map stale, so the rows must be refilled before a row number is used again.
 */
#include "parts/MatchModelPinsDlg.h"

#include <algorithm>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "parts/PartPin.h"
#include "partsdb/DevicesBar.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

namespace {

// Undoes the marking of used pins: "(1::IN)" becomes "1::IN" and "()" becomes empty. One outer
// pair is removed at most, and the size test keeps front() and back() off an empty string.
std::string StripParentheses(std::string text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

// The records and the symbol are copied, but the model is only pointed to and must outlive the
// dialog.
CMatchModelPinsDlg::CMatchModelPinsDlg(const CPart& part) : m_model(part.GetBehavior()) {
    for (CElementInList* e : part.MiniPins()) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        CMiniPartPin* copy = nullptr;
        if (record != nullptr) {
            copy = new CMiniPartPin(*record);
            // The copied count belongs to the original's holders, so it restarts at one reference,
            // held for m_records.
            copy->SetRefCount(0);
            copy->AddRef();
        }
        // A null entry is added as null, which keeps positions equal to those in the part's list.
        m_records.Add(copy);
    }
    if (part.GetSymbol() != nullptr) {
        m_symbol = CSymbol::CSymbolCopy(*part.GetSymbol());
        // The copy is deselected so that a part selected in the circuit does not show its symbol
        // as selected here.
        m_symbol->SetSelected(false);
    }
    partName = part.m_deviceName;
}

CMatchModelPinsDlg::~CMatchModelPinsDlg() = default;

// The same pin types, in the same order, as Add Pin offers.
const std::vector<std::string>& CMatchModelPinsDlg::PinTypes() { return CAddPinDlgData::PinTypes(); }

// Name "1" with alias "IN" gives "1::IN". An alias that differs from the name only in case adds
// nothing, so "IN" with alias "in" stays "IN".
std::string CMatchModelPinsDlg::ModelPinText(const CBehPin& pin) {
    const std::string name = pin.GetName();
    if (!pin.m_alias.empty() && !EqualsNoCase(pin.m_alias, name)) return name + "::" + pin.m_alias;
    return name;
}

// Null stands both for a position out of range and for an empty entry, so callers need a single
// test.
CMiniPartPin* CMatchModelPinsDlg::GetRecord(int position) const {
    if (position < 0 || position >= m_records.GetSize()) return nullptr;
    return static_cast<CMiniPartPin*>(m_records.GetAt(position));
}

CMiniPartPin* CMatchModelPinsDlg::RecordOfRow(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rowRecords.size())) return nullptr;
    return GetRecord(m_rowRecords[row]);
}

// Gives -1 for a record without a row, which happens when it has no symbol pin or repeats an
// earlier row's text.
int CMatchModelPinsDlg::RowOfRecord(int position) const {
    const auto it = std::find(m_rowRecords.begin(), m_rowRecords.end(), position);
    return it == m_rowRecords.end() ? -1 : static_cast<int>(it - m_rowRecords.begin());
}

// Names are tried on the whole list before aliases, so a pin named "2" beats an earlier pin whose
// alias is "2".
CBehPin* CMatchModelPinsDlg::ModelPinOfRecord(const CMiniPartPin& record) const {
    if (m_model == nullptr || record.modelPinName.empty()) return nullptr;
    for (CBehPin* pin : m_model->Pins())
        if (pin != nullptr && EqualsNoCase(pin->GetName(), record.modelPinName)) return pin;
    for (CBehPin* pin : m_model->Pins())
        if (pin != nullptr && EqualsNoCase(pin->m_alias, record.modelPinName)) return pin;
    return nullptr;
}

// Aliases go first here, the reverse of ModelPinOfRecord. With pin A (alias "B") and pin B, the
// text "B" finds A here, while a record naming "B" resolves to pin B. A joined "name::alias" text
// is not split.
CBehPin* CMatchModelPinsDlg::FindModelPinByText(const std::string& text) const {
    if (m_model == nullptr || text.empty()) return nullptr;
    for (CBehPin* pin : m_model->Pins())
        if (pin != nullptr && EqualsNoCase(pin->m_alias, text)) return pin;
    for (CBehPin* pin : m_model->Pins())
        if (pin != nullptr && EqualsNoCase(pin->GetName(), text)) return pin;
    return nullptr;
}

// Returns the symbol's own spelling of the name. An empty result means not found, which
// SymbolHasPin relies on.
std::string CMatchModelPinsDlg::SymbolPinNameOf(const std::string& name) const {
    if (!m_symbol || name.empty()) return {};
    for (int k = 0; k < m_symbol->GetPinCount(); ++k) {
        const CPin* pin = m_symbol->GetPin(k);
        if (pin != nullptr && EqualsNoCase(pin->GetName(), name)) return pin->GetName();
    }
    return {};
}

bool CMatchModelPinsDlg::SymbolHasPin(const std::string& name) const {
    return !SymbolPinNameOf(name).empty();
}

bool CMatchModelPinsDlg::IsModelPinInUse(const CBehPin& pin) const {
    for (CElementInList* e : m_records) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        // A record without a symbol pin connects nothing, so it does not make its model pin used.
        if (record == nullptr || record->symbolPinName.empty()) continue;
        if (EqualsNoCase(record->modelPinName, pin.GetName())) return true;
        // Without the test for an empty alias, a pin lacking one would match each record that has
        // no model pin.
        if (!pin.m_alias.empty() && EqualsNoCase(record->modelPinName, pin.m_alias)) return true;
    }
    return false;
}

// No model pin is required here, so an inactive placeholder record also marks its symbol pin as
// used.
bool CMatchModelPinsDlg::IsSymbolPinInUse(const std::string& name) const {
    for (CElementInList* e : m_records) {
        const auto* record = static_cast<const CMiniPartPin*>(e);
        if (record != nullptr && EqualsNoCase(record->symbolPinName, name)) return true;
    }
    return false;
}

void CMatchModelPinsDlg::FillModelPins() {
    // The first row stands for "no model pin"; OnAddNew recognises this text.
    modelPinRows = {"_empty_"};
    if (m_model == nullptr) return;
    for (const CBehPin* pin : m_model->Pins()) {
        // Inactive model pins are not offered, whether used or not.
        if (pin == nullptr || pin->m_active == 0) continue;
        if (IsModelPinInUse(*pin)) {
            if (showUsed != 0) modelPinRows.push_back("(" + ModelPinText(*pin) + ")");
        } else {
            modelPinRows.push_back(ModelPinText(*pin));
        }
    }
}

void CMatchModelPinsDlg::FillSymbolPins() {
    symbolPinRows.clear();
    if (!m_symbol) return;
    for (int k = 0; k < m_symbol->GetPinCount(); ++k) {
        const CPin* pin = m_symbol->GetPin(k);
        if (pin == nullptr) continue;
        if (IsSymbolPinInUse(pin->GetName())) {
            if (showUsed != 0) symbolPinRows.push_back("(" + pin->GetName() + ")");
        } else {
            symbolPinRows.push_back(pin->GetName());
        }
    }
}

// Also tidies the records: a symbol pin name the symbol lacks is cleared, and that record stays in
// the list without a row. Rows and m_rowRecords grow together, so equal indexes belong together.
void CMatchModelPinsDlg::FillConnections() {
    connectionRows.clear();
    m_rowRecords.clear();
    for (int k = 0; k < m_records.GetSize(); ++k) {
        CMiniPartPin* record = GetRecord(k);
        if (record == nullptr) continue;
        const CBehPin* pin = ModelPinOfRecord(*record);
        const std::string v = pin != nullptr ? ModelPinText(*pin) : std::string();
        const std::string w = SymbolPinNameOf(record->symbolPinName);
        if (w.empty()) {
            record->symbolPinName.clear();
            continue;
        }
        // Model pin "1::IN" on symbol pin "A" with bit 0 gives these three texts with tabs
        // between. The star is put on before the duplicate check, so an active and an inactive
        // record of the same pins both show.
        std::string row = v + "\t" + w + "\t" + std::to_string(record->bitNumber);
        if (record->active == 0) row = "* " + row;
        if (std::find(connectionRows.begin(), connectionRows.end(), row) != connectionRows.end())
            continue;
        connectionRows.push_back(row);
        m_rowRecords.push_back(k);
    }
}

void CMatchModelPinsDlg::RefillAll() {
    FillSymbolPins();
    FillModelPins();
    FillConnections();
}

void CMatchModelPinsDlg::OnInitDialog() {
    showUsed = 0;
    // Runs first because it clears symbol pin names that no longer exist, and the used marks set
    // by the next two calls depend on those names.
    FillConnections();
    FillSymbolPins();
    FillModelPins();
    bitNumber = 0;
    OnSelectConnection(connectionRows.empty() ? -1 : 0);
    if (m_model != nullptr) {
        modelName = m_model->GetModelName();
        modelText = m_model->GetModelText();
    } else {
        modelName = "**** NULL ****";
    }
    symbolName = m_symbol ? m_symbol->GetName() : std::string();
}

void CMatchModelPinsDlg::OnSelectConnection(int row) {
    selectedRow = row;
    const CMiniPartPin* record = RecordOfRow(row);
    // With no such row only the bit number is reset; the other controls keep their values.
    if (record == nullptr) {
        bitNumber = 0;
        return;
    }
    const CBehPin* pin = ModelPinOfRecord(*record);
    modelPinName = pin != nullptr ? ModelPinText(*pin) : std::string();
    // The parentheses match the way a used pin is written in the list rows.
    modelPinSelection = "(" + modelPinName + ")";
    symbolPinName = SymbolPinNameOf(record->symbolPinName);
    symbolPinSelection = "(" + symbolPinName + ")";
    partPinName = record->pinName;
    active = record->active != 0 ? 1 : 0;
    bitNumber = record->bitNumber;
    pinType = record->electricalType;
}

void CMatchModelPinsDlg::OnSelectSymbolPin(const std::string& rowText) {
    symbolPinSelection = rowText;
    symbolPinName = StripParentheses(rowText);
}

void CMatchModelPinsDlg::OnSelectModelPin(const std::string& rowText) {
    modelPinSelection = rowText;
    std::string text = StripParentheses(rowText);
    std::string name = text, alias;
    // "1::IN" splits into name "1" and alias "IN"; text without the separator is all name.
    if (const auto sep = text.find("::"); sep != std::string::npos) {
        name = text.substr(0, sep);
        alias = text.substr(sep + 2);
    }
    modelPinName = name;
    // The first record naming the pin by name or alias brings its symbol pin and settings into the
    // controls. Without one, the symbol pin already chosen stays, ready to be paired by OnAddNew.
    for (int k = 0; k < m_records.GetSize(); ++k) {
        const CMiniPartPin* record = GetRecord(k);
        if (record == nullptr) continue;
        if (!EqualsNoCase(record->modelPinName, name) &&
            (alias.empty() || !EqualsNoCase(record->modelPinName, alias)))
            continue;
        // A record without a row leaves the row selection where it was.
        if (const int row = RowOfRecord(k); row >= 0) selectedRow = row;
        symbolPinName = record->symbolPinName;
        shared = record->common != 0 ? 1 : 0;
        pinType = record->electricalType;
        symbolPinSelection = "(" + symbolPinName + ")";
        break;
    }
}

void CMatchModelPinsDlg::OnShowUsedPins() {
    showUsed = showUsed != 0 ? 0 : 1;
    FillModelPins();
    FillSymbolPins();
}

void CMatchModelPinsDlg::MoveToNextRow() {
    if (connectionRows.empty()) {
        selectedRow = -1;
        return;
    }
    // Wraps round: with three rows, 2 is followed by 0, and -1 also leads to 0.
    selectedRow = selectedRow + 1 < static_cast<int>(connectionRows.size()) ? selectedRow + 1 : 0;
}

// All checks come before the first change, so a refused entry leaves the records alone. The symbol
// pin may be empty, but a name that is given must exist.
void CMatchModelPinsDlg::OnAddNew() {
    if (!symbolPinName.empty() && !SymbolHasPin(symbolPinName)) {
        ShowMessage("Symbol Pin not found.  Can't create this part pin.");
        return;
    }
    const bool empty = EqualsNoCase(modelPinName, "_empty_");
    CBehPin* pin = nullptr;
    if (!modelPinName.empty()) {
        pin = FindModelPinByText(modelPinName);
        if (pin == nullptr && !empty) {
            ShowMessage("Model Pin not found.  Can't create this part pin.");
            return;
        }
    }
    // The error is only noted at first, so the bit number warnings can still appear before the
    // method gives up.
    bool error = false;
    if (pin != nullptr) {
        for (CElementInList* e : m_records) {
            const auto* record = static_cast<const CMiniPartPin*>(e);
            if (record != nullptr && EqualsNoCase(record->modelPinName, pin->GetName()) &&
                EqualsNoCase(record->symbolPinName, symbolPinName)) {
                ShowMessage("Can't have two part pins with the same model name and symbol name.");
                error = true;
            }
        }
    }
    if (bitNumber != 0) {
        int count = 0;
        for (CElementInList* e : m_records) {
            const auto* record = static_cast<const CMiniPartPin*>(e);
            if (record == nullptr || !EqualsNoCase(record->symbolPinName, symbolPinName)) continue;
            ++count;
            if (record->bitNumber == bitNumber)
                ShowMessage(
                    "Warning:  You now have two part pins with the same symbol name and bit "
                    "number.");
        }
        // Counts the records already on this symbol pin. Bit 2 with only bit 0 present gives 1 < 2
        // and a warning; with bits 0 and 1 present it gives none. Neither warning stops the entry.
        if (count < bitNumber)
            ShowMessage(
                "The bit number is used for symbol pins with multiple package pins.  E.g., this "
                "allows a single pin to be a multiple width port.  You have entered a value "
                "greater than 0 for the bit number, and the lower bits for this symbol pin "
                "haven't been specified yet.");
    }
    if (error) return;

    // A model pin that already has a record gets that record changed, not a second one. The name
    // is searched in all records before the alias. With no model pin, a new record is made each
    // time.
    CMiniPartPin* target = nullptr;
    if (pin != nullptr) {
        for (CElementInList* e : m_records) {
            auto* record = static_cast<CMiniPartPin*>(e);
            if (record != nullptr && EqualsNoCase(record->modelPinName, pin->GetName())) {
                target = record;
                break;
            }
        }
        if (target == nullptr && !pin->m_alias.empty()) {
            for (CElementInList* e : m_records) {
                auto* record = static_cast<CMiniPartPin*>(e);
                if (record != nullptr && EqualsNoCase(record->modelPinName, pin->m_alias)) {
                    target = record;
                    break;
                }
            }
        }
    }
    if (target == nullptr) {
        target = new CMiniPartPin;
        target->SetRefCount(0);
        target->AddRef();
        m_records.Add(target);
    }
    // The active flag follows the model pin, so a record without one is inactive.
    target->active = pin != nullptr ? pin->m_active : 0;
    // The pin's own name is stored even if an alias was typed, and "_empty_" is stored as no name.
    target->modelPinName = empty ? std::string() : (pin != nullptr ? pin->GetName() : modelPinName);
    target->symbolPinName = symbolPinName;
    if (pin != nullptr) target->modelPinPosition = pin->m_position;
    target->bitNumber = bitNumber;
    target->electricalType = pinType;
    target->common = static_cast<uint8_t>(shared != 0 ? 1 : 0);
    RefillAll();
    MoveToNextRow();
}

void CMatchModelPinsDlg::RemoveRecord(int position) {
    CMiniPartPin* record = GetRecord(position);
    if (record == nullptr) return;
    // Taken out of the list before its reference is given up, so the list does not keep a record
    // that may be freed. Later records move down one position, so callers must refill the rows.
    m_records.RemoveAt(position);
    record->Release();
}

void CMatchModelPinsDlg::OnRemove() {
    if (selectedRow < 0 || selectedRow >= static_cast<int>(m_rowRecords.size())) return;
    RemoveRecord(m_rowRecords[selectedRow]);
    RefillAll();
    // Removing row 2 of three selects row 1; removing the only row gives -1.
    if (selectedRow >= static_cast<int>(connectionRows.size()))
        selectedRow = static_cast<int>(connectionRows.size()) - 1;
}

void CMatchModelPinsDlg::OnModifySelectedPin() {
    if (connectionRows.empty()) {
        ShowMessage("You must select a part pin to modify first.");
        return;
    }
    if (selectedRow >= 0 && selectedRow < static_cast<int>(m_rowRecords.size())) {
        const std::string symbolPin = SymbolPinNameOf(symbolPinName);
        const bool symbolFound = !symbolPin.empty();
        CBehPin* pin = FindModelPinByText(modelPinName);
        // Only the name part of "name::alias" names a pin.
        if (pin == nullptr && modelPinName.find("::") != std::string::npos)
            pin = FindModelPinByText(modelPinName.substr(0, modelPinName.find("::")));
        // A later record of the same symbol pin and no model pin is the
        // placeholder the edit replaces.
        auto dropPlaceholderAfter = [&](int from, const std::string& name) {
            for (int k = from + 1; k < m_records.GetSize(); ++k) {
                const CMiniPartPin* later = GetRecord(k);
                if (later != nullptr && later->symbolPinName == name &&
                    later->modelPinName.empty()) {
                    RemoveRecord(k);
                    return;
                }
            }
        };
        if (pin != nullptr) {
            // Only an active pin needs a symbol pin that exists; an inactive one may be changed
            // without it.
            if (!symbolFound && active != 0) {
                ShowMessage(
                    "Symbol Pin Name does not match any pin on the symbol.  This name will not "
                    "be accepted.");
                return;
            }
            int last = -1;
            // Each record of this model pin gets the new values, not just the selected row's.
            for (int k = 0; k < m_records.GetSize(); ++k) {
                CMiniPartPin* record = GetRecord(k);
                if (record == nullptr || record->modelPinName != pin->GetName()) continue;
                record->active = static_cast<int16_t>(active);
                record->bitNumber = bitNumber;
                record->pinName = partPinName;
                record->modelPinName = pin->GetName();
                record->common = static_cast<uint8_t>(shared != 0 ? 1 : 0);
                record->electricalType = pinType;
                // Without a valid symbol pin the record keeps the one it had.
                if (symbolFound) record->symbolPinName = symbolPinName;
                last = k;
            }
            // Done after the loop, because removing a record shifts the positions the loop counts
            // through.
            if (symbolFound && last >= 0) dropPlaceholderAfter(last, symbolPinName);
        } else if (symbolFound) {
            // Without a model pin the symbol pin identifies the record. Only the first one is
            // changed, and the loop ends right after the removal, so shifted positions do no harm.
            for (int k = 0; k < m_records.GetSize(); ++k) {
                CMiniPartPin* record = GetRecord(k);
                if (record == nullptr || record->symbolPinName != symbolPinName) continue;
                record->active = static_cast<int16_t>(active);
                record->bitNumber = bitNumber;
                record->pinName = partPinName;
                record->common = static_cast<uint8_t>(shared != 0 ? 1 : 0);
                record->electricalType = pinType;
                dropPlaceholderAfter(k, symbolPinName);
                break;
            }
        } else {
            ShowMessage("Error.  Behavior pin not found.");
        }
    }
    // Moves on to the next row and loads its values, so that pins can be worked through one after
    // another.
    FillConnections();
    MoveToNextRow();
    OnSelectConnection(selectedRow);
}

void CMatchModelPinsDlg::DrawSymbol(DrawContext& dc, const CRect& frame) const {
    if (!m_symbol) return;
    const CRect inner = PreviewTarget(frame, 5);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    // Null is passed for the part, as the dialog keeps a copy of the symbol but not the part
    // itself.
    m_symbol->DrawPreview(dc, inner, nullptr, 1, SymbolDisplaySettings::Get().defaultPinFont,
                          false);
    dc.RestoreDC(saved);
}
