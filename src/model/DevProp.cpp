/*
 * Holds the state behind a parameter page and edits copies of a device's values, which reach the
 * device only through OnOK. List row n, working value n and the n-th settable descriptor row
 * belong together, and DescriptorRow does the mapping. OnInitDialog builds the rows and selects
 * the first; after that SelectRow fills the fields and OnValueFieldLeft parses the value field
 * back into the working copy.
 */
#include "model/DevProp.h"

#include "behaviors/ModelClass.h"
#include "model/Device.h"
#include "model/RezerNumber.h"
#include "platform/Ui.h"

std::string ShortParamDescription(const std::string& text) {
    // A text of 30 characters stays whole, while one of 31 is cut to 25 and the dots, 28 in all.
    if (text.size() <= 30) return text;
    return text.substr(0, 25) + "...";
}

namespace {

std::string ShownValue(const CValue* value) {
    // A missing value and an unspecified one look the same in the list.
    if (value == nullptr || !value->IsSpecified()) return "x";
    return value->GetText();
}

}  // namespace

CDevProp::CDevProp(CDevice& device) : deviceName(device.GetName()), m_device(device) {
    for (const auto& value : device.params) {
        m_params.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    }
}

int CDevProp::DescriptorRow(int row) const {
    const DevInfo* info = m_device.descriptor;
    if (info == nullptr || row < 0) return -1;
    return FindSettableParamIndex(row, info->instanceRows.data(), info->InstanceRowCount());
}

CValue* CDevProp::ParamAt(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_params.size()) return nullptr;
    return m_params[static_cast<size_t>(row)].get();
}

std::string CDevProp::RowText(int row) const {
    const int index = DescriptorRow(row);
    if (index < 0) return {};
    const ParamRow& info = m_device.descriptor->instanceRows[static_cast<size_t>(index)];
    const std::string text = info.description != nullptr ? info.description : "";
    return std::string(info.keyword != nullptr ? info.keyword : "") + "\t" +
           ShortParamDescription(text) + "\t" + ShownValue(ParamAt(row));
}

void CDevProp::OnInitDialog() {
    m_rows.clear();
    m_selection = -1;
    const DevInfo* info = m_device.descriptor;
    if (info == nullptr) return;
    int settable = 0;
    for (const ParamRow& row : info->instanceRows) {
        if ((row.dataType & kParamSettable) != 0) ++settable;
    }
    for (int n = 0; n < settable; ++n) m_rows.push_back(RowText(n));
    if (!m_rows.empty()) SelectRow(0);
}

void CDevProp::SelectRow(int row) {
    // A row out of range leaves the selection and the fields as they were.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
    m_selection = row;
    const int index = DescriptorRow(row);
    const ParamRow* info =
        index >= 0 ? &m_device.descriptor->instanceRows[static_cast<size_t>(index)] : nullptr;
    description = info != nullptr && info->description != nullptr ? info->description : "";
    paramName = info != nullptr && info->keyword != nullptr ? info->keyword : "";
    const CValue* value = ParamAt(row);
    valueText = ShownValue(value);
    // Cleared first because only a boolean value fills it; otherwise the letter of the row
    // selected before would stay.
    boolText.clear();
    if (value == nullptr) return;
    if (value->GetKind() == kValueBool) boolText = value->IsTrue() ? "T" : "F";
    // A specified real value is shown with a scale suffix. If its text does not convert to a
    // number, the text itself stays in the field.
    if (value->GetKind() == kValueReal && value->IsSpecified()) {
        bool error = false;
        const double number = RezerNumberValue(value->GetText(), &error);
        if (!error) valueText = FormatWithScaleSuffixShort(number, false);
    }
}

void CDevProp::OnValueFieldLeft() {
    CValue* value = ParamAt(m_selection);
    if (value == nullptr) return;
    value->Parse(valueText.substr(0, kValueParseLimit).c_str());
    // The index holds because ParamAt has turned away -1, and a selection is only made within
    // m_rows. Rebuilding the row keeps the list in step with the value.
    m_rows[static_cast<size_t>(m_selection)] = RowText(m_selection);
}

bool CDevProp::OnAccept() {
    if (m_selection < 0) {
        ShowMessage("From the listbox select the DWORD to be updated.");
        return false;
    }
    // Accepting takes the same path as leaving the field, so the device is still unchanged
    // afterwards.
    OnValueFieldLeft();
    return true;
}

void CDevProp::OnOK() {
    m_device.SetName(deviceName);
    // The device gets fresh copies and the page keeps its own. Pointers to the device's former
    // values are no longer valid after this.
    m_device.params.clear();
    for (const auto& value : m_params) {
        m_device.params.push_back(value ? std::make_unique<CValue>(*value) : nullptr);
    }
}
