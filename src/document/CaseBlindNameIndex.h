#pragma once
// For a while (a deck being written, a paste being named) a circuit keeps
// one kind of its listed parts' names counted, lower-cased, so that asking
// whether a name is taken costs a look-up rather than a scan of the parts.
// Indexes of a kind nest: the innermost open for a circuit answers for it.
#include <string>
#include <unordered_map>

class CCktDoc;
class CPart;
class CPartBase;

template <class Index>
class CaseBlindNameIndex {
public:
    CaseBlindNameIndex(const CaseBlindNameIndex&) = delete;
    CaseBlindNameIndex& operator=(const CaseBlindNameIndex&) = delete;

    // The index of this kind kept for the circuit now, null when none is.
    static Index* Of(const CCktDoc* doc);
    // The same answer as scanning the parts: no part but `part` (and the
    // part at its list index) holds the name.
    bool IsUnique(const std::string& name, const CPartBase* part) const;

protected:
    // Counts `field` of every listed part; `reserve` names per part.
    CaseBlindNameIndex(CCktDoc& doc, std::string CPart::*field, size_t reserve);
    ~CaseBlindNameIndex();

    int Holders(const std::string& name) const;
    // The listed part the scan leaves out when it names `part`.
    const CPart* OwnHolder(const CPartBase* part) const;
    void Count(const std::string& name);
    // One holder of `from` now holds `to`; true when no part holds `from`
    // any more.
    bool Recount(const std::string& from, const std::string& to);

    CCktDoc& m_doc;

private:
    std::string CPart::*m_field;
    CaseBlindNameIndex* m_outer;
    std::unordered_map<std::string, int> m_names;
};

class DeckNameIndex;
class PartNameIndex;
extern template class CaseBlindNameIndex<DeckNameIndex>;
extern template class CaseBlindNameIndex<PartNameIndex>;
