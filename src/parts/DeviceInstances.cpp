// The document's device instances and the part's side of its link to one.
#include "document/CktDoc.h"
#include "document/PartNameIndex.h"
#include "editor/UndoAction.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/NameCompare.h"

namespace {

template <class Visit>
void ForEachPackage(const CMyObArray& list, Visit&& visit) {
    for (CElementInList* element : list) {
        if (auto* package = dynamic_cast<CPartPackage*>(element)) visit(*package);
    }
}

CPartPackage* PackageAt(CCktDoc* doc, int index, const std::string& name) {
    if (doc == nullptr) return nullptr;
    auto* byIndex = dynamic_cast<CPartPackage*>(doc->GetPartPackages().GetElement(index));
    if (byIndex != nullptr && SameNameNoCase(byIndex->GetName(), name)) return byIndex;
    CPartPackage* byName = nullptr;
    ForEachPackage(doc->GetPartPackages(), [&](CPartPackage& p) {
        if (byName == nullptr && SameNameNoCase(p.GetName(), name)) byName = &p;
    });
    return byName != nullptr ? byName : byIndex;
}

CPart* PartAt(CCktDoc* doc, int index, const std::string& name) {
    if (doc == nullptr) return nullptr;
    auto* byIndex = dynamic_cast<CPart*>(doc->GetParts().GetElement(index));
    if (byIndex != nullptr) return byIndex;
    return dynamic_cast<CPart*>(doc->FindPartByName(name));
}

}  // namespace

bool CCktDoc::IsPackageNameUnique(const std::string& name, const CPartPackage* package) const {
    bool unique = true;
    ForEachPackage(m_partPackages, [&](const CPartPackage& other) {
        if (&other != package && SameNameNoCase(other.GetName(), name)) unique = false;
    });
    return unique;
}

void CCktDoc::CollectPackagesWithFreeSection(const std::string& deviceName,
                                             const std::string& sectionName,
                                             std::vector<CPartPackage*>& out,
                                             CPartPackage* current) const {
    if (current != nullptr) out.push_back(current);
    ForEachPackage(m_partPackages, [&](CPartPackage& other) {
        if (&other != current && SameNameNoCase(other.m_deviceName, deviceName) &&
            other.HasFreeSection(sectionName))
            out.push_back(&other);
    });
}

// A part or instance no longer there is left alone.
void CAssignPackageAction::Apply(bool remove) {
    CPartPackage* package = PackageAt(GetDocument(), packageIndex, packageName);
    CPart* part = PartAt(GetDocument(), partIndex, partName);
    if (package == nullptr || part == nullptr) return;
    if (remove)
        package->RemovePart(part, false);
    else if (part->GetPartPackage() == nullptr)
        package->AddPartAtSection(part, slot, false);
}

// ---- the part's side --------------------------------------------------------------

void CPart::LeavePackageSection() {
    CPartPackage* package = m_pPartPackage;
    if (package == nullptr) return;
    // The link holds one reference. Taking the part out gives it up only
    // while others hold the instance too, and a part the instance no longer
    // lists (after RemoveAllParts, or a load that stopped half-way) still
    // holds it: in both cases the part lets go here.
    const bool released = package->GetRefCount() > 1 && package->RemovePart(this, false);
    if (!released) {
        package->RemovePart(this, false);
        package->Release();
    }
    m_pPartPackage = nullptr;
}

void CPart::RefreshPackagePinMap() {
    if (m_pPartPackage != nullptr) m_pPartPackage->RefreshPinMap();
}

CPackage* CPart::GetPackageRecord() const {
    return m_pPartPackage != nullptr ? m_pPartPackage->GetPackage() : nullptr;
}

void CPart::SetPackageRecordField(CPackage* package) {
    if (m_pPartPackage != nullptr) m_pPartPackage->SetPackage(package);
}

std::string CPart::GetPackageValue() const {
    if (m_pPartPackage == nullptr || m_pPartPackage->GetPackage() == nullptr || m_valueText.empty())
        return {};
    const CValue* value = FindParam(m_valueText);
    return value != nullptr ? value->GetText() : std::string();
}

namespace {

// A numbered name, kept within the name length: a long prefix yields to
// the number so that candidates differ after the cut.
std::string NumberedName(const std::string& prefix, int n) {
    constexpr size_t kNameLength = 30;
    const std::string number = std::to_string(n);
    return prefix.substr(0, kNameLength - number.size()) + number;
}

}  // namespace

void CPart::MakeNameAndPackageUnique(CCktDoc* doc) {
    if (IsGround() && m_namePrefix.empty()) m_namePrefix = "gnd";
    const std::string remembered = m_instanceName;
    std::string name = m_namePrefix;
    if (m_pPartPackage != nullptr && m_pPartPackage->m_parts.size() > 1)
        name = m_pPartPackage->GetName() + m_sectionSuffix;
    if (doc != nullptr) {
        if (!doc->IsPartNameUnique(name, this) || SameNameNoCase(name, m_namePrefix)) {
            if (PartNameIndex* index = PartNameIndex::Of(doc)) {
                const std::string& prefix = m_namePrefix;
                name = NumberedName(prefix, index->FirstUniqueNumber(prefix, this, [&](int n) {
                    return NumberedName(prefix, n);
                }));
            } else {
                for (int n = 1; !doc->IsPartNameUnique(name = NumberedName(m_namePrefix, n), this);
                     ++n) {
                }
            }
        }
        for (int n = 1; !doc->IsRezerNameUnique(name, this); ++n)
            name = NumberedName(m_namePrefix, n);
    }
    if (m_sectionSuffix.empty()) {
        m_section = 0;
        if (m_partsPerPackage > 1) m_sectionSuffix = "A";
    }
    // Candidates were tried quietly: one undo step leads back to the name
    // the part had before.
    m_instanceName = remembered;
    AssignInstanceName(name, true);
}
