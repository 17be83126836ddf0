// What the design-file import and the PCB and schematic exports ask of a
// part: its value line, whether it is only power or common pins, and which
// of its model-pin records an Eagle pin stands for.
#include <string>

#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"

// Gives a line only for a resistor, capacitor or inductor that has a behavior, and an empty string
// otherwise. A package named R1 with value text 10k yields "Value R1 10k;" and a line end; without
// a package, part R1 is written as Dummy_R1.
std::string CPart::GetEagleValueLine() const {
    CBehavior* model = GetBehavior();
    if (model == nullptr || !(IsResistor() || IsCapacitor() || IsInductor())) return {};
    const std::string name =
        m_pPartPackage != nullptr ? m_pPartPackage->GetName() : "Dummy_" + m_instanceName;
    return "Value " + name + " " + model->GetValueText() + ";\n";
}

bool CPart::IsPowerOrCommonOnly() const {
    if (const CSymbol* symbol = GetSymbol(); symbol != nullptr) {
        // A symbol name that starts with PWR settles the answer before any pin record is looked
        // at.
        if (symbol->GetName().rfind("PWR", 0) == 0) return true;
    }
    // One record that is not common is enough for false. A part without records therefore counts
    // as power or common only.
    for (int i = 0; i < m_miniPins.GetSize(); ++i) {
        const CMiniPartPin* record = m_miniPins.GetAtAs(i);
        if (record != nullptr && record->common == 0) return false;
    }
    return true;
}

// Writes partPin only when a row is found, so the caller's value survives a miss or a database
// error. FindMiniPinForEaglePin relies on this by passing in the Eagle name as the default.
bool CPart::LookUpEaglePinMap(PartsDatabase& parts, const std::string& eaglePin,
                              std::string& partPin) {
    CEaglePartPinMapSet& rs = *parts.m_pEaglePartPinMapSet;
    try {
        OpenWhere(rs,
                  Filter::Equals("QK part name", m_origDeviceName) &&
                      Filter::Equals("Eagle pin name", eaglePin),
                  "ID");
        const bool found = !rs.IsEOF();
        if (found) partPin = rs.m_qkPinName;
        rs.Close();
        return found;
    } catch (const DatabaseError& e) {
        // The error may come before or after the set was opened, so it is closed only if it is
        // open.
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
    // Returns the first record whose given field equals the wanted name, ignoring case.
    auto matching = [&](std::string CMiniPartPin::*field) -> CMiniPartPin* {
        for (int i = 0; i < m_miniPins.GetSize(); ++i) {
            CMiniPartPin* record = m_miniPins.GetAtAs(i);
            if (record != nullptr && EqualsNoCase(record->*field, wanted)) return record;
        }
        return nullptr;
    };
    // All records are tried by pinName before any is tried by symbolPinName, so a pin name match
    // wins even if it comes later in the list.
    if (CMiniPartPin* record = matching(&CMiniPartPin::pinName)) return record;
    if (CMiniPartPin* record = matching(&CMiniPartPin::symbolPinName)) return record;
    // A mapped Special pin that matched no name must not reach the guesses by pin count below.
    if (mapped && pin == "Special") return nullptr;
    const int records = m_miniPins.GetSize();
    const int symbolPins = GetSymbol() != nullptr ? GetSymbol()->GetPinCount() : 0;
    // With one record and one symbol pin there is nothing to confuse, so the names need not agree.
    if (records == 1 && symbolPins == 1) return m_miniPins.GetAtAs(0);
    // For two-pin resistors, capacitors and inductors, Eagle's pins 1 and 2 stand for the first
    // and second record.
    if (records == 2 && symbolPins == 2 && (IsResistor() || IsCapacitor() || IsInductor())) {
        if (pin == "1") return m_miniPins.GetAtAs(0);
        if (pin == "2") return m_miniPins.GetAtAs(1);
    }
    return nullptr;
}

CPart::EaglePackagePin CPart::FindPackagePinForEaglePin(PartsDatabase& parts,
                                                        const std::string& eaglePin,
                                                        const std::string& eaglePad) {
    std::string pin = eaglePin;
    if (pin.find('\'') != std::string::npos) TrimAndUnquote(pin);
    CPartPackage* section = m_pPartPackage;
    std::string partPin;
    const bool mapped = LookUpEaglePinMap(parts, pin, partPin);
    auto pinMap = [&](auto&& matches) -> CPackagePin* {
        if (section == nullptr) return nullptr;
        for (int i = 0; i < section->GetPinMapSize(); ++i) {
            CPackagePin* entry = section->GetPinMapEntry(i);
            if (entry != nullptr && matches(*entry)) return entry;
        }
        return nullptr;
    };
    // A mapped pin is looked up by its translated device pin name. An unmapped one is compared by
    // Eagle's name for the pad, or, if the section has no package, by an exact, case-sensitive
    // match of the pin name.
    if (mapped && section != nullptr) {
        if (CPackagePin* entry = pinMap(
                [&](const CPackagePin& e) { return EqualsNoCase(e.m_devicePinName, partPin); })) {
            return {entry, nullptr};
        }
        if (pin == "Special") return {};
    } else if (!mapped) {
        const CPackage* package = section != nullptr ? section->GetPackage() : nullptr;
        if (CPackagePin* entry = pinMap([&](const CPackagePin& e) {
                if (package == nullptr) return e.m_devicePinName == pin;
                return EqualsNoCase(
                    package->GetPadName("Eagle", e.m_padName, m_padLookup1, m_padLookup2),
                    eaglePad);
            })) {
            return {entry, nullptr};
        }
    }
    const CPackage* package = section != nullptr ? section->GetPackage() : nullptr;
    // Last resort for a part with one pin record and one pad. No map entry matched, so a package
    // pin is made from the record.
    if (m_miniPins.GetSize() == 1 && package != nullptr && package->m_padCount == 1) {
        CMiniPartPin* record = m_miniPins.GetAtAs(0);
        if (record != nullptr) {
            record->owner = this;
            auto made = std::make_unique<CPackagePin>(*record, m_instanceName);
            CPackagePin* answer = made.get();
            // The second member carries ownership of the made pin, and the first points to the
            // same object. Answers taken from the pin map leave the second member null, as the
            // section keeps those entries.
            return {answer, std::move(made)};
        }
    }
    return {};
}

void CPart::ReconcileEaglePackage(PartsDatabase& parts, const std::string& eaglePackage) {
    CPartPackage* section = m_pPartPackage;
    CPackage* current = section != nullptr ? section->GetPackage() : nullptr;
    if (current == nullptr) return;
    // With Eagle aliases the package's own name says nothing about Eagle's.
    if (current->CountAliasesForLanguage("Eagle") == 0 &&
        EqualsNoCase(current->m_packageName, eaglePackage)) {
        return;
    }
    std::unique_ptr<CPackage> found = parts.FindEaglePackageByAlias(eaglePackage);
    // A package with a different pad count is not offered, and the part keeps the one it has.
    if (!found || found->m_padCount != current->m_padCount) return;
    std::string question =
        "Part: %s/%s.  Eagle's package is %s.  V9 Ivova's package is: %s.  "
        "Use Eagle's package?";
    // The order must follow the %s marks in the question, since each pass of the loop fills the
    // first mark still left: part name, device name, Eagle's package, then the present package.
    const std::string* args[] = {&m_instanceName, &m_deviceName, &eaglePackage, &m_packageName};
    for (const std::string* arg : args) {
        question.replace(question.find("%s"), 2, *arg);
    }
    if (ShowMessage(question, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) return;
    // The section holds the one reference the package has.
    section->SetPackage(found.release());
    // The part records the name Eagle used, which may differ from the found package's own name
    // because the search went by alias.
    m_packageName = eaglePackage;
}
