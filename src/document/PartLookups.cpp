// The circuit document's lookups of its parts by name.
#include "document/CktDoc.h"
#include "document/DeckNameIndex.h"
#include "document/PartNameIndex.h"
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
    if (const PartNameIndex* index = PartNameIndex::Of(this)) return index->IsUnique(name, part);
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return std::optional<std::string>(p.m_instanceName);
    });
}

bool CCktDoc::IsPartSecondNameUnique(const std::string& name, const CPartBase* part) const {
    if (const DeckNameIndex* index = DeckNameIndex::Of(this)) return index->IsUnique(name, part);
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return std::optional<std::string>(p.m_deckName);
    });
}

// A part's REZER name is its instance name.
bool CCktDoc::IsRezerNameUnique(const std::string& name, const CPartBase* part) const {
    if (const PartNameIndex* index = PartNameIndex::Of(this)) return index->IsUnique(name, part);
    return NoOtherPartNamed(m_parts, name, part, [](const CPart& p) {
        return std::optional<std::string>(p.GetRezerName(0));
    });
}

bool CCktDoc::IsRezerNameUniqueIgnoringMarkers(const std::string& name,
                                               const CPartBase* part) const {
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

// ---- the names counted while a deck is written or a paste is named ----------------------

namespace {

template <class Index>
CaseBlindNameIndex<Index>* ActiveNames = nullptr;

}  // namespace

template <class Index>
CaseBlindNameIndex<Index>::CaseBlindNameIndex(CCktDoc& doc, std::string CPart::*field,
                                              size_t reserve)
    : m_doc(doc), m_field(field), m_outer(ActiveNames<Index>) {
    m_names.reserve(static_cast<size_t>(doc.GetParts().GetSize()) * reserve);
    for (CElementInList* element : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(element)) ++m_names[ToLower(part->*m_field)];
    ActiveNames<Index> = this;
}

template <class Index>
CaseBlindNameIndex<Index>::~CaseBlindNameIndex() {
    ActiveNames<Index> = m_outer;
}

template <class Index>
Index* CaseBlindNameIndex<Index>::Of(const CCktDoc* doc) {
    for (CaseBlindNameIndex* index = ActiveNames<Index>; index != nullptr; index = index->m_outer)
        if (&index->m_doc == doc) return static_cast<Index*>(index);
    return nullptr;
}

template <class Index>
int CaseBlindNameIndex<Index>::Holders(const std::string& name) const {
    const auto found = m_names.find(ToLower(name));
    return found != m_names.end() ? found->second : 0;
}

template <class Index>
const CPart* CaseBlindNameIndex<Index>::OwnHolder(const CPartBase* part) const {
    const int index = part != nullptr ? part->GetIndex() : -1;
    const auto* listed = dynamic_cast<const CPart*>(m_doc.GetParts().GetElement(index));
    return listed != nullptr && listed->GetIndex() == index ? listed : nullptr;
}

template <class Index>
bool CaseBlindNameIndex<Index>::IsUnique(const std::string& name, const CPartBase* part) const {
    int holders = Holders(name);
    if (holders == 0) return true;
    // The part itself, or the listed part a copy of it stands for, does
    // not count against it.
    const CPart* own = OwnHolder(part);
    if (own != nullptr && EqualsNoCase(own->*m_field, name)) --holders;
    return holders == 0;
}

template <class Index>
void CaseBlindNameIndex<Index>::Count(const std::string& name) {
    ++m_names[ToLower(name)];
}

template <class Index>
bool CaseBlindNameIndex<Index>::Recount(const std::string& from, const std::string& to) {
    const auto old = m_names.find(ToLower(from));
    const bool givenUp = old != m_names.end() && --old->second == 0;
    if (givenUp) m_names.erase(old);
    Count(to);
    return givenUp;
}

template class CaseBlindNameIndex<DeckNameIndex>;
template class CaseBlindNameIndex<PartNameIndex>;

DeckNameIndex::DeckNameIndex(CCktDoc& doc) : CaseBlindNameIndex(doc, &CPart::m_deckName, 1) {}

// A paste adds about as many names as the circuit holds.
PartNameIndex::PartNameIndex(CCktDoc& doc) : CaseBlindNameIndex(doc, &CPart::m_instanceName, 2) {}

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int PartNameIndex::FirstUniqueNumber(const std::string& prefix, const CPartBase* part,
                                     const std::function<std::string(int)>& nameOf) {
    int& takenBelow = m_takenBelow.try_emplace(ToLower(prefix), 1).first->second;
    // Below the mark every candidate is held, so one is free for this part
    // only when the part itself is its one holder; the number of such a
    // candidate is a run of digits ending the part's name.
    const CPart* own = OwnHolder(part);
    if (own != nullptr && Holders(own->m_instanceName) == 1) {
        const std::string& held = own->m_instanceName;
        int best = 0;
        for (size_t digits = 1; digits <= held.size() && digits <= 9; ++digits) {
            const char first = held[held.size() - digits];
            if (!IsDecimalDigit(first)) break;
            if (first == '0') continue;
            const int n = std::stoi(held.substr(held.size() - digits));
            if (n < takenBelow && (best == 0 || n < best) && EqualsNoCase(nameOf(n), held))
                best = n;
        }
        if (best != 0) return best;
    }
    for (int n = takenBelow;; ++n) {
        const std::string name = nameOf(n);
        if (Holders(name) == 0 || IsUnique(name, part)) {
            takenBelow = n;
            return n;
        }
    }
}

void PartNameIndex::Listed(const CPart& part) { Count(part.m_instanceName); }

void PartNameIndex::Renamed(const CPart& part, const std::string& from, const std::string& to) {
    if (m_doc.GetParts().GetElement(part.GetIndex()) != &part || EqualsNoCase(from, to)) return;
    // A name given up may be below any mark.
    if (Recount(from, to)) m_takenBelow.clear();
}
