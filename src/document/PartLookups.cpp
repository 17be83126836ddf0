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

// ---- the deck names while a deck is written ----------------------------------------------

namespace {

DeckNameIndex* ActiveDeckNames = nullptr;

}  // namespace

DeckNameIndex::DeckNameIndex(CCktDoc& doc) : m_doc(doc), m_outer(ActiveDeckNames) {
    m_names.reserve(static_cast<size_t>(doc.GetParts().GetSize()));
    for (CElementInList* element : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(element)) ++m_names[ToLower(part->m_deckName)];
    ActiveDeckNames = this;
}

DeckNameIndex::~DeckNameIndex() { ActiveDeckNames = m_outer; }

DeckNameIndex* DeckNameIndex::Of(const CCktDoc* doc) {
    for (DeckNameIndex* index = ActiveDeckNames; index != nullptr; index = index->m_outer)
        if (&index->m_doc == doc) return index;
    return nullptr;
}

bool DeckNameIndex::IsUnique(const std::string& name, const CPartBase* part) const {
    const auto found = m_names.find(ToLower(name));
    int holders = found != m_names.end() ? found->second : 0;
    if (holders == 0) return true;
    // The part itself, or the listed part a copy of it stands for, does
    // not count against it.
    const int index = part != nullptr ? part->GetIndex() : -1;
    const auto* listed = dynamic_cast<const CPart*>(m_doc.GetParts().GetElement(index));
    if (listed != nullptr && listed->GetIndex() == index && EqualsNoCase(listed->m_deckName, name))
        --holders;
    return holders == 0;
}

void DeckNameIndex::Renamed(const std::string& from, const std::string& to) {
    const auto old = m_names.find(ToLower(from));
    if (old != m_names.end() && --old->second == 0) m_names.erase(old);
    ++m_names[ToLower(to)];
}

// ---- the instance names while many parts are named ---------------------------------------

namespace {

PartNameIndex* ActivePartNames = nullptr;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PartNameIndex::PartNameIndex(CCktDoc& doc) : m_doc(doc), m_outer(ActivePartNames) {
    m_names.reserve(static_cast<size_t>(doc.GetParts().GetSize()) * 2);
    for (CElementInList* element : doc.GetParts())
        if (auto* part = dynamic_cast<CPart*>(element)) ++m_names[ToLower(part->m_instanceName)];
    ActivePartNames = this;
}

PartNameIndex::~PartNameIndex() { ActivePartNames = m_outer; }

PartNameIndex* PartNameIndex::Of(const CCktDoc* doc) {
    for (PartNameIndex* index = ActivePartNames; index != nullptr; index = index->m_outer)
        if (&index->m_doc == doc) return index;
    return nullptr;
}

int PartNameIndex::Holders(const std::string& name) const {
    const auto found = m_names.find(ToLower(name));
    return found != m_names.end() ? found->second : 0;
}

const CPart* PartNameIndex::OwnHolder(const CPartBase* part) const {
    const int index = part != nullptr ? part->GetIndex() : -1;
    const auto* listed = dynamic_cast<const CPart*>(m_doc.GetParts().GetElement(index));
    return listed != nullptr && listed->GetIndex() == index ? listed : nullptr;
}

bool PartNameIndex::IsUnique(const std::string& name, const CPartBase* part) const {
    int holders = Holders(name);
    if (holders == 0) return true;
    // The part itself, or the listed part a copy of it stands for, does
    // not count against it.
    const CPart* own = OwnHolder(part);
    if (own != nullptr && EqualsNoCase(own->m_instanceName, name)) --holders;
    return holders == 0;
}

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

void PartNameIndex::Listed(const CPart& part) { ++m_names[ToLower(part.m_instanceName)]; }

void PartNameIndex::Renamed(const CPart& part, const std::string& from, const std::string& to) {
    if (m_doc.GetParts().GetElement(part.GetIndex()) != &part || EqualsNoCase(from, to)) return;
    const auto old = m_names.find(ToLower(from));
    if (old != m_names.end() && --old->second == 0) {
        m_names.erase(old);
        // A name given up may be below any mark.
        m_takenBelow.clear();
    }
    ++m_names[ToLower(to)];
}
