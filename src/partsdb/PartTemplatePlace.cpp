// A template made into a placed part: the model of the circuit's domain,
// the part class the model calls for, the device instance of its package,
// and the section an imported Eagle part stands for.
#include <map>
#include <new>
#include <utility>

#include "analysis/NetworkAnalyzer.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "parts/Bus.h"
#include "parts/OneShotPart.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "partsdb/PartTemplate.h"
#include "platform/Ui.h"

namespace {

using ClassKey = std::pair<int, int>;

// Each instantiation is an ordinary function with the PartConstructor signature, so the table
// below can hold its address although T differs from entry to entry. The new T is handed back as a
// CPart pointer.
template <class T>
CPart* ConstructPartTemplatePlace(CPartTemplate& partTemplate, CCktDoc* doc) {
    return new T(partTemplate, doc);
}

// The part classes this program has; the digital ports, clock, logic
// device, digital subcircuit, seven-segment display and switches join
// through RegisterPartClass.
std::map<ClassKey, PartConstructor>& PartClasses() {
    // The key is model group, then model class, and a class of -1 covers the whole group. Being a
    // local static, the table is built on the first call, so a registration made while other
    // files' static objects are being initialized still finds it ready.
    static std::map<ClassKey, PartConstructor> classes{
        {{11, -1}, &ConstructPartTemplatePlace<TBus>},
        {{4, 1}, &ConstructPartTemplatePlace<TBus>},
        {{0, 65}, &ConstructPartTemplatePlace<CNetworkAnalyzer>},
        {{14, 65}, &ConstructPartTemplatePlace<CNetworkAnalyzer>},
        {{4, 104}, &ConstructPartTemplatePlace<TOneShot>},
    };
    return classes;
}

}  // namespace

// An existing entry under the same key is replaced, so a later registration wins over a built-in
// one. Passing -1 as the class registers for the whole group.
void RegisterPartClass(int modelGroup, int modelClass, PartConstructor make) {
    PartClasses()[{modelGroup, modelClass}] = make;
}

PartConstructor FindPartClass(int modelGroup, int modelClass) {
    const auto& classes = PartClasses();
    // The exact key is tried before the group-wide one, so a special class can override its group.
    // With the built-in entries, (11, 7) misses here and finds TBus through (11, -1), while (4, 7)
    // finds neither and gives null.
    if (auto exact = classes.find({modelGroup, modelClass}); exact != classes.end())
        return exact->second;
    if (auto any = classes.find({modelGroup, -1}); any != classes.end()) return any->second;
    return nullptr;
}

// ---- the domain of the circuit ------------------------------------------------------------

void CPartTemplate::SwapDomainModels() {
    // Exchanges the two models, then renames the pins to suit the one now current. Both steps
    // belong together, because modelPinName must name pins of m_pBehavior.
    std::swap(m_pBehavior, m_pAltBehavior);
    if (m_pBehavior == nullptr) return;
    const std::map<std::string, std::string>* names = nullptr;
    // The tests look at the model after the swap, so an analog model here means that the pins
    // still carry digital names.
    if (m_pBehavior->IsAnalogModel())
        names = &m_digitalToAnalogPins;
    else if (m_pBehavior->IsDigitalModel())
        names = &m_analogToDigitalPins;
    if (names == nullptr) return;
    for (CElementInList* e : m_partPins) {
        auto* pin = static_cast<CPartPin*>(e);
        if (pin == nullptr) continue;
        // Each pin is looked up once, so a map that exchanges two names works without renaming a
        // pin twice. A pin absent from the map keeps its name.
        if (auto mapped = names->find(pin->modelPinName); mapped != names->end())
            pin->modelPinName = mapped->second;
    }
}

// The swap changes the template itself, so the template keeps the other model after this call. If
// no model fits the circuit, the user is told and the part is still made with the current one.
CPart* CPartTemplate::CreatePart(CCktDoc* doc) {
    if (m_pBehavior != nullptr && doc != nullptr) {
        const bool analog = m_pBehavior->IsAnalogModel();
        const bool digital = m_pBehavior->IsDigitalModel();
        switch (doc->GetCircuitMode()) {
            case 0:
                // A model that reports both domains fits either mode and is left alone.
                if (analog && !digital) {
                    if (m_pAltBehavior != nullptr && m_pAltBehavior->IsDigitalModel())
                        SwapDomainModels();
                    else
                        ShowMessage(
                            "This is part doesn't have a digital model.  The circuit is currently "
                            "in digital mode.");
                }
                break;
            case 1:
                if (digital && !analog) {
                    if (m_pAltBehavior != nullptr && m_pAltBehavior->IsAnalogModel())
                        SwapDomainModels();
                    else
                        ShowMessage(
                            "This is part doesn't have an analog model.  The circuit is currently "
                            "in analog mode.");
                }
                break;
            default:
                break;
        }
    }
    // The lookup has to follow the swap, since group and class are read from whichever model is
    // now current.
    PartConstructor make = nullptr;
    if (m_pBehavior != nullptr)
        make = FindPartClass(static_cast<int>(m_pBehavior->GetModelGroup()),
                             static_cast<int>(m_pBehavior->GetModelClass()));
    if (make != nullptr) {
        // A missing class, a null result or a lack of memory all lead on to the plain CPart below.
        try {
            if (CPart* part = make(*this, doc)) return part;
        } catch (const std::bad_alloc&) {
        }
    }
    try {
        return new CPart(*this, doc);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CPartPackage* CPartTemplate::CreatePackage(CCktDoc* doc) {
    if (m_pPackage == nullptr) return nullptr;
    return new CPartPackage(*this, doc);
}

// ---- Eagle sections -----------------------------------------------------------------------

CPartTemplate* CPartTemplate::MatchEagleSection(const EaglePartPins& eaglePart, std::string& group,
                                                bool& commonOnly) {
    commonOnly = false;
    if (m_pPackage == nullptr) return this;
    int matched = 0;
    int common = 0;
    std::string alias, library;
    // The alias and library found here select the pad names compared below; a library named by the
    // imported part takes precedence over the one found.
    m_pPackage->GetAliasForLanguage("Eagle", alias, library, eaglePart.packageName, 0);
    if (!eaglePart.libraryName.empty()) library = eaglePart.libraryName;
    for (const std::string& eaglePin : eaglePart.pinNames) {
        for (CElementInList* e : m_partPins) {
            const auto* pin = static_cast<const CPartPin*>(e);
            if (pin == nullptr) continue;
            const std::string pad =
                m_pPackage->GetPadName("Eagle", pin->packagePins, alias, library);
            if (!EqualsNoCase(pad, eaglePin)) continue;
            const bool isCommon =
                EqualsNoCase(pin->group, "Com") || EqualsNoCase(pin->group, "Common");
            if (group.empty()) {
                if (isCommon) {
                    ++common;
                    group = "com";
                } else {
                    ++matched;
                    group = pin->group;
                }
            } else if (group == pin->group) {
                // The increment applies to whichever counter the condition selects. A pin of a
                // different, non-common section raises neither, which leaves the total short of
                // the pin count.
                ++(isCommon ? common : matched);
            } else if (isCommon) {
                ++common;
            } else if (EqualsNoCase(group, "com")) {
                group = pin->group;
            }
            // One Eagle pin counts at most once, for the first template pin on its pad.
            break;
        }
    }
    const int n = static_cast<int>(eaglePart.pinNames.size());
    // With pins in groups A, A and Com, matched is 2 and common is 1, which adds up to n = 3, so
    // section A is returned.
    if ((matched == n && !group.empty()) || (matched + common == n && matched > 0))
        return FindSection(group);
    // Shared pins alone can't tell the sections apart; the flag lets the caller distinguish this
    // null from a failed match.
    if (common == n) {
        commonOnly = true;
        return nullptr;
    }
    ShowMessage("can't find a good sub-part match for " + m_deviceName +
                " with the database copy of this part.  Will ignore database copy");
    return nullptr;
}
