/*
 * Answers what a package and its pads are called in a PCB language by walking the alias list in
 * order and comparing names without regard to case. Both lookups filter by language first, then
 * weigh the requested alias name, the library and the preferred flag. Aliases are reference
 * counted and may be shared between packages, so a package gives up its hold through Release
 * instead of deleting them.
 */
#include "parts/Package.h"

#include <climits>

#include "model/TextUtil.h"
#include "platform/NameCompare.h"

Z9_IMPLEMENT_SERIAL(CPackageAlias, Persistent, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CPackage, CElementInList, 0x80000000u)

namespace {

// The library base as the alias lookup cuts it: a leading dot is part of
// the name, not the start of an extension.
std::string AliasLookupBase(const std::string& library) {
    const auto dot = library.find('.');
    // "smd.lib" gives "smd", while ".lib" stays whole.
    if (dot == std::string::npos || dot == 0) return library;
    return library.substr(0, dot);
}

// The library base as the pad lookup cuts it: everything before the first dot.
std::string PadLookupBase(const std::string& library) {
    // Without a dot, find gives npos and the whole name is kept. ".lib" gives an empty base here,
    // which the pad lookup treats as no library given.
    return library.substr(0, library.find('.'));
}

// A pad-map entry, the pin number for an empty entry or map, nothing for an
// index outside a non-empty map.
std::optional<std::string> PadOfAlias(const CPackageAlias& alias, int index,
                                      const std::string& pinNumber) {
    if (index < 0) return std::nullopt;
    // An empty map means the pads are numbered like the pins, so it is tested before the range
    // check, which would otherwise turn down every index.
    if (alias.m_padMap.empty()) return pinNumber;
    if (static_cast<size_t>(index) >= alias.m_padMap.size()) return std::nullopt;
    const std::string& pad = alias.m_padMap[static_cast<size_t>(index)];
    return pad.empty() ? pinNumber : pad;
}

// A leading decimal number as atoi reads it; 0 when there is none, and
// clamped so that a long digit run cannot overflow.
int LeadingNumber(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next multiplication by ten far inside long long.
        // "12a" gives 12 and "A1" gives 0.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

// ---- aliases ----------------------------------------------------------------------

CPackageAlias::CPackageAlias(const CPackageAlias& other)
    : Persistent(other),
      m_alias(other.m_alias),
      m_padMap(other.m_padMap),
      m_language(other.m_language),
      m_library(other.m_library),
      m_preferred(other.m_preferred) {}

void CPackageAlias::Release() {
    // Counts 0 and 1 both stand for a single holder, so a fresh alias that was never counted is
    // deleted by its first Release.
    if (m_refCount <= 1) {
        delete this;
        return;
    }
    --m_refCount;
}

// ---- packages ---------------------------------------------------------------------

CPackage::CPackage(const CPackage& other)
    : CElementInList(other),
      m_padCount(other.m_padCount),
      m_packageName(other.m_packageName),
      m_packageId(other.m_packageId),
      m_packageDescription(other.m_packageDescription),
      m_symbolId(other.m_symbolId),
      m_symbolName(other.m_symbolName),
      m_valueName(other.m_valueName),
      m_valueText(other.m_valueText) {
    // The copies start at count 0 and are appended uncounted, so this package is their only holder
    // and later edits don't reach the other package's aliases.
    m_aliases.reserve(other.m_aliases.size());
    for (const CPackageAlias* alias : other.m_aliases)
        AppendAlias(new CPackageAlias(*alias), false);
}

CPackage::~CPackage() { ReleaseAliases(); }

void CPackage::AppendAlias(CPackageAlias* alias, bool counted) {
    // Nulls are turned away here because the lookups dereference each entry without a test.
    if (alias == nullptr) return;
    if (counted) alias->AddRef();
    m_aliases.push_back(alias);
}

void CPackage::ReleaseAliases() {
    std::vector<CPackageAlias*> aliases;
    // The list is emptied before any alias is released, so m_aliases never holds a pointer to a
    // deleted alias.
    aliases.swap(m_aliases);
    for (CPackageAlias* alias : aliases) alias->Release();
}

std::string CPackage::GetAliasForLanguage(const std::string& language, std::string& alias,
                                          std::string& library, const std::string& preferredAlias,
                                          int occurrence) const {
    alias.clear();
    if (SameNameNoCase(language, "Default")) {
        alias = m_packageName;
        if (!alias.empty()) return {};
    } else {
        // The library argument is both input and output: its base is taken here, before a
        // successful match overwrites it.
        const std::string callerBase = AliasLookupBase(library);
        const CPackageAlias* answer = nullptr;
        int count = 0;
        for (const CPackageAlias* candidate : m_aliases) {
            if (!SameNameNoCase(candidate->m_language, language)) continue;
            // The number counts only aliases of this language, from 0, so occurrence 0 takes the
            // first one at once. An occurrence outside the range, such as -1, leaves the choice to
            // the library test and the preferred flag.
            const int number = count++;
            const bool wanted =
                number == occurrence ||
                (!callerBase.empty() &&
                 SameNameNoCase(AliasLookupBase(candidate->m_library), callerBase) &&
                 (preferredAlias.empty() || SameNameNoCase(preferredAlias, candidate->m_alias)));
            if (wanted) {
                answer = candidate;
                break;
            }
            // Fallback while nothing is wanted outright: the first alias stands until a preferred
            // one replaces it, and a later preferred one replaces that. For plain, preferred,
            // plain the second is the answer.
            if (candidate->m_preferred != 0 || answer == nullptr) answer = candidate;
        }
        if (answer != nullptr) {
            alias = Trim(answer->m_alias);
            library = Trim(answer->m_library);
            return {};
        }
    }
    // On failure the caller still gets a usable name, the package's own, along with the message.
    alias = m_packageName;
    library.clear();
    return "Alias is empty for package " + m_packageName + ", language: " + language;
}

int CPackage::CountAliasesForLanguage(const std::string& language) const {
    int count = 0;
    for (const CPackageAlias* alias : m_aliases)
        if (SameNameNoCase(alias->m_language, language)) ++count;
    return count;
}

std::string CPackage::GetPadName(const std::string& language, const std::string& pinText,
                                 const std::string& preferredAlias,
                                 const std::string& library) const {
    // Pin "3" becomes index 2. Text without a leading number becomes index -1, which no pad map
    // answers.
    const int number = LeadingNumber(pinText);
    // INT_MIN has no index below it.
    const int index = number == INT_MIN ? -1 : number - 1;
    return GetPadNameByIndex(language, index, preferredAlias, library);
}

std::string CPackage::GetPadNameByIndex(const std::string& language, int pinIndex,
                                        const std::string& preferredAlias,
                                        const std::string& library) const {
    // Widened before adding 1, so that the largest int index cannot overflow. Index 4 gives "5",
    // the answer when no alias supplies a pad.
    const std::string pinNumber = std::to_string(static_cast<long long>(pinIndex) + 1);
    const std::string callerBase = PadLookupBase(library);
    std::optional<std::string> candidate;
    std::optional<std::string> preferred;
    bool namedAliasMet = false;
    for (const CPackageAlias* alias : m_aliases) {
        if (!SameNameNoCase(alias->m_language, language)) continue;
        const std::optional<std::string> pad = PadOfAlias(*alias, pinIndex, pinNumber);
        if (!preferredAlias.empty() && SameNameNoCase(alias->m_alias, preferredAlias)) {
            // Once an alias of the requested name is met, aliases with other names no longer
            // change the result.
            namedAliasMet = true;
            if (pad) candidate = pad;
            // Name and library both match, so the search ends here. If the index lies outside this
            // alias's map, the pad found earlier is returned, or an empty text when there was
            // none.
            if (!callerBase.empty() && SameNameNoCase(callerBase, PadLookupBase(alias->m_library)))
                return candidate.value_or(std::string());
            if (alias->m_preferred != 0 && callerBase.empty()) preferred = candidate;
        } else if (!namedAliasMet && !preferred) {
            // An alias whose map is too short doesn't erase an earlier pad; the pin number steps
            // in only if there is none yet. The first preferred alias then closes this branch to
            // later ones.
            if (pad) candidate = pad;
            if (!candidate) candidate = pinNumber;
            if (alias->m_preferred != 0) preferred = candidate;
        }
    }
    if (!candidate) return pinNumber;
    return preferred ? *preferred : *candidate;
}
