// What the design-file import and the PCB and schematic exports ask of a
// part: its value line, whether it is only power or common pins, and which
// of its model-pin records an Eagle pin stands for.
#include <string>

#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "partsdb/PartsDatabase.h"
#include "symbols/Symbol.h"

namespace {

void CloseWhenOpen(Recordset& rs) {
    if (rs.IsOpen()) rs.Close();
}

}  // namespace

std::string CPart::GetEagleValueLine() const {
    CBehavior* model = GetBehavior();
    if (model == nullptr || !(IsResistor() || IsCapacitor() || IsInductor())) return {};
    const std::string name =
        m_pPartPackage != nullptr ? m_pPartPackage->GetName() : "Dummy_" + m_instanceName;
    return "Value " + name + " " + model->GetValueText() + ";\n";
}

bool CPart::IsPowerOrCommonOnly() const {
    if (const CSymbol* symbol = GetSymbol(); symbol != nullptr) {
        if (symbol->GetName().rfind("PWR", 0) == 0) return true;
    }
    for (int i = 0; i < m_miniPins.GetSize(); ++i) {
        const CMiniPartPin* record = m_miniPins.GetAtAs(i);
        if (record != nullptr && record->common == 0) return false;
    }
    return true;
}

bool CPart::LookUpEaglePinMap(PartsDatabase& parts, const std::string& eaglePin,
                              std::string& partPin) {
    CEaglePartPinMapSet& rs = *parts.m_pEaglePartPinMapSet;
    try {
        CloseWhenOpen(rs);
        rs.SetFilter(Filter::Equals("QK part name", m_origDeviceName) &&
                     Filter::Equals("Eagle pin name", eaglePin));
        rs.SetSort(Sort().By("ID"));
        rs.Open();
        const bool found = !rs.IsEOF();
        if (found) partPin = rs.m_qkPinName;
        rs.Close();
        return found;
    } catch (const DatabaseError& e) {
        CloseWhenOpen(rs);
        ReportDaoException(e);
        return false;
    }
}

CMiniPartPin* CPart::FindMiniPinForEaglePin(PartsDatabase& parts, const std::string& eaglePin) {
    std::string pin = eaglePin;
    if (pin.find('\'') != std::string::npos) TrimAndUnquote(pin);
    std::string wanted = pin;
    const bool mapped = LookUpEaglePinMap(parts, pin, wanted);
    auto matching = [&](std::string CMiniPartPin::*field) -> CMiniPartPin* {
        for (int i = 0; i < m_miniPins.GetSize(); ++i) {
            CMiniPartPin* record = m_miniPins.GetAtAs(i);
            if (record != nullptr && EqualsNoCase(record->*field, wanted)) return record;
        }
        return nullptr;
    };
    if (CMiniPartPin* record = matching(&CMiniPartPin::pinName)) return record;
    if (CMiniPartPin* record = matching(&CMiniPartPin::symbolPinName)) return record;
    if (mapped && pin == "Special") return nullptr;
    const int records = m_miniPins.GetSize();
    const int symbolPins = GetSymbol() != nullptr ? GetSymbol()->GetPinCount() : 0;
    if (records == 1 && symbolPins == 1) return m_miniPins.GetAtAs(0);
    if (records == 2 && symbolPins == 2 && (IsResistor() || IsCapacitor() || IsInductor())) {
        if (pin == "1") return m_miniPins.GetAtAs(0);
        if (pin == "2") return m_miniPins.GetAtAs(1);
    }
    return nullptr;
}
