// The pin map of a part template: the [partPins] rows resolved against the
// model pins and symbol pins of the section each row's group names, read
// without repeats, and the check that every active pin names a symbol pin.
#include <map>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "parts/PartPin.h"
#include "parts/PinGroups.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"

namespace {

// Both spellings count because RestorePartPinsDB rewrites COMMON to COM for some parts and leaves
// the stored text for others.
bool IsCommonName(const std::string& group) {
    return EqualsNoCase(group, "COM") || EqualsNoCase(group, "COMMON");
}

// The open [partPins] recordset of one part, opened a second time when the
// first attempt fails; false, after the message, when it stays shut.
bool OpenPartPins(CPartPinSet& rs, int32_t partId) {
    // The recordset belongs to the database object and is used again for part after part, so it is
    // closed before the new filter is set.
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::Equals("partID", FieldValue(partId)));
    try {
        rs.Open();
        return true;
    } catch (const DatabaseError&) {
    }
    // An open that threw but still left the recordset open counts as a success.
    if (rs.IsOpen()) return true;
    try {
        rs.Open();
        return true;
    } catch (const DatabaseError&) {
        ShowMessage(
            "After simulation, first database open fails.in CPartTemplate::RestorePartPinsDB");
        return false;
    }
}

// The name the symbol tables give a symbol pin id; false when none.
bool SymbolPinNameById(PartsDatabase& parts, int32_t id, std::string& name) {
    CPinSet& rs = *parts.m_pPinSet;
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::Equals("ID", FieldValue(id)));
    try {
        rs.Open();
    } catch (const DatabaseError&) {
        // A failed open gives the same answer as an unknown id, without a message; the caller then
        // leaves the symbol pin unresolved.
        return false;
    }
    const bool found = !rs.IsEOF();
    if (found) name = rs.m_PinName;
    rs.Close();
    return found;
}

}  // namespace

// ---- sections and pin look-ups -----------------------------------------------------------

CPartTemplate* CPartTemplate::FindSection(const std::string& groupName) {
    // Groups are numbered through this template first, then the sections in list order, each
    // taking as many indices as its parts per package. With counts 2, 0 and 2, indices 0 and 1
    // give this template, 2 the first section, 3 and 4 the second, and 5 gives null.
    const int index = PinGroupIndex(groupName);
    if (index < 0) return nullptr;
    int start = 0;
    auto covers = [&](CPartTemplate& t) {
        // A count of zero is taken as one and stored back, so a look-up can change the template;
        // without it the section would cover no index.
        if (t.m_partsPerPackage == 0) t.m_partsPerPackage = 1;
        const bool inside = index >= start && index < start + t.m_partsPerPackage;
        start += t.m_partsPerPackage;
        return inside;
    };
    if (covers(*this)) return this;
    for (CPartTemplate* section : m_sections) {
        if (covers(*section)) return section;
    }
    return nullptr;
}

// Common pins belong to this template and bypass the group index. For a group no section covers,
// the flag chooses between this template, as the model look-up wants, and null, as the symbol
// look-up wants.
CPartTemplate* CPartTemplate::TemplateForGroup(const std::string& groupName,
                                               bool ownWhenUncovered) {
    if (IsCommonName(groupName)) return this;
    CPartTemplate* section = FindSection(groupName);
    if (section == nullptr && ownWhenUncovered) return this;
    return section;
}

CBehPin* CPartTemplate::FindModelPinById(int32_t pinId, const std::string& groupName) {
    if (pinId < 0) return nullptr;
    // With the flag set the result is never null, so it is used without a test.
    const CPartTemplate* owner = TemplateForGroup(groupName, true);
    if (owner->m_pBehavior == nullptr) return nullptr;
    for (CBehPin* pin : owner->m_pBehavior->Pins()) {
        if (pin != nullptr && pin->m_id == pinId) return pin;
    }
    return nullptr;
}

CPin* CPartTemplate::FindSymbolPinById(int32_t pinId, const std::string& groupName) {
    if (pinId == -1) return nullptr;
    const CPartTemplate* owner = TemplateForGroup(groupName, false);
    if (owner == nullptr || owner->m_pSymbol == nullptr) return nullptr;
    std::vector<CPin*> pins;
    owner->m_pSymbol->CollectPins(pins);
    for (CPin* pin : pins) {
        if (pin->GetDatabaseId() == pinId) return pin;
    }
    return nullptr;
}

CPin* CPartTemplate::FindSymbolPinByName(const std::string& name) const {
    if (m_pSymbol == nullptr) return nullptr;
    for (const auto& g : m_pSymbol->GetGraphics()) {
        // The shape type is tested first because the list holds other graphics too, and the cast
        // is valid for pins alone.
        if (g && g->GetShapeType() == kShapePin) {
            auto* pin = static_cast<CPin*>(g.get());
            if (EqualsNoCase(pin->GetName(), name)) return pin;
        }
    }
    return nullptr;
}

// ---- reading the pin map -----------------------------------------------------------------

bool CPartTemplate::RestorePartPinsDB() {
    if (m_parts == nullptr || !m_parts->m_pPartPinSet) return false;
    CPartPinSet& rs = *m_parts->m_pPartPinSet;
    // True for a part with a symbol id but no model id. Its groups stay as stored, stale symbol
    // pin ids are not retried by name, and a model pin would give its alias instead of its name.
    const bool firstMode = m_modelId == -1 && m_symbolId >= 0;
    CPartPin work;
    auto append = [this](const CPartPin& pin) { AddPartPin(new CPartPin(pin)); };
    bool whole = true;
    try {
        if (!OpenPartPins(rs, m_dbId)) {
            ShowMessage("Error in CPartTemplate::RestorePartPinsDB");
            whole = false;
        } else {
            for (; !rs.IsEOF(); rs.MoveNext()) {
                // One work pin serves all rows and is copied on append. The two names are filled
                // only on a match, so without clearing them a row could carry the names of the one
                // before.
                work.modelPinName.clear();
                work.symbolPinName.clear();
                work.pinName = rs.m_name;
                work.group = rs.m_group;
                // This must come before the look-ups, which choose the section by group. It also
                // leaves COM as the one spelling CheckPinConsistency has to test for.
                if (!firstMode) {
                    if (work.group.empty())
                        work.group = "A";
                    else if (EqualsNoCase(work.group, "COMMON"))
                        work.group = "COM";
                }
                work.electricalType = rs.m_type;
                work.modelPinId = rs.m_modelPinID;
                work.symbolPinId = rs.m_symbolPinID;
                work.packagePins = rs.m_packagePins;
                // Bit numbers above 10000 become 0: 10000 is kept, 10001 is not.
                work.bitNumber = rs.m_SymbolBitNum > 10000 ? 0 : rs.m_SymbolBitNum;

                const CBehPin* modelPin = FindModelPinById(rs.m_modelPinID, work.group);
                work.modelPinPosition = modelPin != nullptr ? modelPin->m_position : -1;
                const CPin* symbolPin = FindSymbolPinById(rs.m_symbolPinID, work.group);
                if (!firstMode && symbolPin == nullptr && rs.m_symbolPinID >= 0) {
                    // The pin id may be of an older copy of the symbol: its
                    // name still finds the pin of this one.
                    std::string name;
                    if (SymbolPinNameById(*m_parts, rs.m_symbolPinID, name)) {
                        symbolPin = FindSymbolPinByName(name);
                        // The pin takes the id found in the symbol at hand, so later look-ups by
                        // id succeed.
                        if (symbolPin != nullptr) work.symbolPinId = symbolPin->GetDatabaseId();
                    }
                }

                // A row becomes a pin in three cases: model and symbol pin both found, neither
                // found but package pins given, or a symbol pin whose row names no model pin (-1).
                // Other rows are dropped, such as one with a symbol pin whose model pin id 57
                // finds nothing.
                if (modelPin != nullptr && symbolPin != nullptr) {
                    work.modelPinName = firstMode ? modelPin->m_alias : modelPin->GetName();
                    work.active = modelPin->m_active;
                    work.symbolPinName = symbolPin->GetName();
                    bool repeated = false;
                    // The group is not compared, so rows that differ in group alone collapse into
                    // the first. Pins already in the array before this call count as well.
                    for (CElementInList* e : m_partPins) {
                        const auto* p = static_cast<const CPartPin*>(e);
                        if (p != nullptr && EqualsNoCase(p->modelPinName, work.modelPinName) &&
                            EqualsNoCase(p->symbolPinName, work.symbolPinName) &&
                            EqualsNoCase(p->packagePins, work.packagePins) &&
                            p->bitNumber == work.bitNumber) {
                            repeated = true;
                            break;
                        }
                    }
                    if (!repeated) append(work);
                } else if (!work.packagePins.empty() && modelPin == nullptr &&
                           symbolPin == nullptr) {
                    // Inactive pins are passed over by CheckPinConsistency, which suits a pin
                    // without a symbol pin. If the row has no pin name either, RemoveRepeatedPins
                    // takes it out again.
                    work.active = 0;
                    append(work);
                } else if (symbolPin != nullptr && rs.m_modelPinID == -1) {
                    work.symbolPinName = symbolPin->GetName();
                    work.active = 0;
                    append(work);
                }
            }
        }
    } catch (const DatabaseError&) {
        // Pins read before the failure stay in the array and still go through the clean-up; the
        // false result tells the caller that the map is incomplete.
        ShowMessage("Error in CPartTemplate::RestorePartPinsDB");
        whole = false;
    }
    CloseWhenOpen(rs);
    RemoveRepeatedPins();
    return whole;
}

void CPartTemplate::RemoveRepeatedPins() {
    // One map holds two kinds of key, names with package pins and group, and names alone. The
    // first has two tabs and the second one, so names without tabs cannot make them clash. Unlike
    // the test while reading, these keys respect case.
    std::map<std::string, int> seen;
    auto remove = [this](int slot) {
        CElementInList* pin = m_partPins.GetAt(slot);
        // The slot is emptied rather than closed up, because a pin's list index is its position
        // and later pins must keep theirs.
        m_partPins.SetAt(slot, nullptr);
        pin->Release();
    };
    for (int i = 0; i < m_partPins.GetSize(); ++i) {
        const auto* pin = static_cast<const CPartPin*>(m_partPins.GetAt(i));
        if (pin == nullptr) continue;
        if (pin->modelPinName.empty() && pin->symbolPinName.empty() && pin->pinName.empty()) {
            remove(i);
            continue;
        }
        const std::string key1 =
            pin->modelPinName + "\t" + pin->symbolPinName + "\t" + pin->packagePins + pin->group;
        if (seen.count(key1) != 0) {
            remove(i);
            continue;
        }
        seen[key1] = i;
        const std::string key2 = pin->modelPinName + "\t" + pin->symbolPinName;
        auto earlier = seen.find(key2);
        if (earlier == seen.end()) {
            seen[key2] = i;
            continue;
        }
        const auto* first = static_cast<const CPartPin*>(m_partPins.GetAt(earlier->second));
        // Of pins with the same two names, one without package pins gives way to one that has
        // them, while two with different package pins both stay. For IN/IN with package pins "",
        // "3" and "5" in slots 0 to 2, slot 0 is emptied and slots 1 and 2 remain.
        if (pin->packagePins.empty()) {
            remove(i);
        } else if (first != nullptr && first->packagePins.empty()) {
            remove(earlier->second);
            // The names now point at the surviving slot; otherwise the next pin of that pair would
            // be compared with an empty one.
            earlier->second = i;
        }
    }
}

// ---- consistency -----------------------------------------------------------------------------

bool CPartTemplate::CheckPinConsistency() {
    if (m_pSymbol == nullptr) {
        ShowMessage("Inconsistency between symbol and simulation model.  Try another combination");
        return false;
    }
    // Without a model, or with one of model class 1, pin names are not compared and the template
    // passes.
    if (m_pBehavior == nullptr || m_pBehavior->GetModelClass() == 1) return true;
    for (CElementInList* e : m_partPins) {
        const auto* pin = static_cast<const CPartPin*>(e);
        if (pin == nullptr || (pin->modelPinName.empty() && pin->symbolPinName.empty()) ||
            pin->active == 0)
            continue;
        // FindSection knows no common group, so common pins are checked against the symbol of the
        // section that covers group A.
        const std::string group = EqualsNoCase(pin->group, "COM") ? std::string("A") : pin->group;
        CPartTemplate* section = FindSection(group);
        if (section == nullptr) continue;
        const CSymbolTemplate* symbol = section->m_pSymbol;
        // A section without a symbol counts zero pins, so an active pin in it fails the check,
        // whereas a group no section covers was skipped above.
        const int n = symbol != nullptr ? symbol->CountPins() : 0;
        bool matched = false;
        for (int k = 0; k < n && !matched; ++k) {
            const auto* graphic = static_cast<const CPin*>(symbol->GetPin(k));
            matched = graphic != nullptr && EqualsNoCase(graphic->GetName(), pin->symbolPinName);
        }
        if (!matched) {
            ShowMessage("Simulation Pin named '" + pin->symbolPinName +
                        "' does not match any symbol pin.Simulation model pin names must match "
                        "symbol pin names for the part to be functional.");
            return false;
        }
    }
    return true;
}
