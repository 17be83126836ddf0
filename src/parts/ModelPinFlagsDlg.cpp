/*
 * Edits pin flags and aliases on a private clone, so the model passed in changes only when the
 * caller runs CopyFlagsTo. Each edit writes to the pin at the selected index, rebuilds the rows
 * from the clone and then selects again, which reloads the control values. The selection is
 * range-checked before every pin access.
 */
#include "parts/ModelPinFlagsDlg.h"

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"

CModelPinFlagsDlg::CModelPinFlagsDlg(const CBehavior* model) {
    if (model == nullptr) return;
    m_model = static_cast<CBehavior*>(model->Clone());
    // Dropping the cloned count to 0 before AddRef leaves exactly one holder, which the
    // destructor's Release gives up.
    m_model->SetRefCount(0);
    m_model->AddRef();
}

CModelPinFlagsDlg::~CModelPinFlagsDlg() {
    if (m_model != nullptr) m_model->Release();
}

int CModelPinFlagsDlg::PinCount() const {
    return m_model != nullptr ? static_cast<int>(m_model->Pins().size()) : 0;
}

void CModelPinFlagsDlg::FillList() {
    rows.clear();
    if (m_model == nullptr) return;
    for (const CBehPin* pin : m_model->Pins()) {
        if (pin == nullptr) continue;
        std::string row = pin->m_active != 0 ? std::string() : std::string("* ");
        rows.push_back(row + pin->GetName() + "\t" + pin->m_alias);
    }
}

void CModelPinFlagsDlg::OnInitDialog() {
    FillList();
    OnSelectPin(rows.empty() ? -1 : 0);
    if (m_model != nullptr) {
        modelName = m_model->m_subcktName.empty() ? m_model->GetModelName() : m_model->m_subcktName;
        modelText = m_model->GetModelText();
    }
}

void CModelPinFlagsDlg::OnSelectPin(int index) {
    selected = index;
    if (selected < 0 || selected >= PinCount()) return;
    const CBehPin* pin = m_model->GetPin(selected);
    if (pin == nullptr) return;
    pinName = pin->GetName();
    alias = pin->m_alias;
    active = pin->m_active != 0 ? 1 : 0;
}

void CModelPinFlagsDlg::OnAccept() {
    // PinCount is 0 without a model, so this test also guards the m_model access below.
    if (selected < 0 || selected >= PinCount()) return;
    if (CBehPin* pin = m_model->GetPin(selected)) {
        pin->m_active = static_cast<int16_t>(active != 0 ? 1 : 0);
        pin->m_alias = alias;
    }
    FillList();
    OnSelectPin(selected + 1 < PinCount() ? selected + 1 : 0);
    focusAlias = true;
}

void CModelPinFlagsDlg::OnToggleActive() {
    if (selected < 0 || selected >= PinCount()) return;
    if (CBehPin* pin = m_model->GetPin(selected)) pin->m_active = pin->m_active != 0 ? 0 : 1;
    // With three pins, index 1 moves on to 2, and index 2 wraps to 0.
    const int next = selected + 1 < PinCount() ? selected + 1 : 0;
    FillList();
    OnSelectPin(next);
}

void CModelPinFlagsDlg::CopyFlagsTo(CBehavior& model) const {
    if (m_model == nullptr) return;
    const auto& edited = m_model->Pins();
    const auto& target = model.Pins();
    // The shorter list ends the copy, and a null slot on either side leaves that target pin as it
    // was.
    for (size_t k = 0; k < edited.size() && k < target.size(); ++k) {
        if (edited[k] == nullptr || target[k] == nullptr) continue;
        target[k]->m_active = edited[k]->m_active;
        target[k]->m_alias = edited[k]->m_alias;
    }
}
