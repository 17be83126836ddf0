// The circuit document's lookups of its parts by name.
#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "parts/Part.h"

namespace {

// Every part of the list but the one under test, compared by list index so
// that a copy carrying the original's index never clashes with it.
template <class Name>
bool NoOtherPartNamed(const CMyObArray& parts, const std::string& name, const CPartBase* part,
                      Name&& nameOf) {
    const int index = part != nullptr ? part->GetIndex() : -1;
    for (CElementInList* element : parts) {
        auto* other = dynamic_cast<CPart*>(element);
        if (other == nullptr || other == part || other->GetIndex() == index) continue;
        if (const auto otherName = nameOf(*other); otherName && EqualsNoCase(*otherName, name)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CCktDoc::IsPartNameUnique(const std::string& name, const CPartBase* part) const {
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return std::optional<std::string>(p.m_instanceName);
    });
}

bool CCktDoc::IsPartSecondNameUnique(const std::string& name, const CPartBase* part) const {
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return std::optional<std::string>(p.m_deckName);
    });
}

bool CCktDoc::IsRezerNameUnique(const std::string& name, const CPartBase* part) const {
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return std::optional<std::string>(p.GetRezerName(0));
    });
}

bool CCktDoc::IsRezerNameUniqueIgnoringMarkers(const std::string& name, const CPartBase* part) const {
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return p.IsMarker() ? std::nullopt : std::optional<std::string>(p.GetRezerName(0));
    });
}

CPartBase* CCktDoc::FindPartByName(const std::string& name) const {
    CPartBase* found = nullptr;
    for (int i = m_parts.GetSize() - 1; i >= 0; --i) {
        auto* part = dynamic_cast<CPart*>(m_parts.GetAt(i));
        if (part == nullptr || !EqualsNoCase(part->m_instanceName, name)) continue;
        if (part->IsSelected()) return part;
        if (found == nullptr) found = part;
    }
    return found;
}
