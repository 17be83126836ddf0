// Packages read from the parts database: the package row, its aliases in
// the PCB languages and each alias's pad map.

#include <memory>

#include "model/TextUtil.h"
#include "parts/Package.h"
#include "partsdb/PackageStorage.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsDbText.h"
#include "platform/Ui.h"

namespace {

// Pad maps are indexed by source pin; a larger number is no pin of a
// package and would only make a huge map.
constexpr long kMaxSourcePin = 32767;
constexpr std::string_view kBadSourcePinKind = "pad map source pin";

// The source pin a pad-map row names, or -1 when its text is no pin number.
long SourcePin(const std::string& text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed.size() > 5) return -1;
    long pin = 0;
    for (char c : trimmed) {
        if (c < '0' || c > '9') return -1;
        pin = pin * 10 + (c - '0');
    }
    return pin <= kMaxSourcePin ? pin : -1;
}

// Appends the package's aliases, each with its pad map.
void RestoreAliases(PartsDatabase& parts, CPackage& package) {
    CPackageAliasSet& aliases = *parts.m_pPackageAliasSet;
    CloseWhenOpen(aliases);
    aliases.SetFilter(Filter::Equals("packageID", package.m_packageId));
    aliases.Open();
    // The pad maps are read while the alias rows are walked: keep the rows'
    // values before each read.
    struct Row {
        std::string alias, language;
        int32_t id;
        bool preferred;
    };
    std::vector<Row> rows;
    for (; !aliases.IsEOF(); aliases.MoveNext()) {
        rows.push_back(
            {aliases.m_Alias, aliases.m_PCBLanguage, aliases.m_ID, aliases.m_confidence > 0});
    }
    aliases.Close();
    for (const Row& row : rows) {
        auto alias = std::make_unique<CPackageAlias>();
        SplitPcbLanguage(row.language, alias->m_language, alias->m_library);
        alias->m_alias = TrimRight(row.alias);
        alias->m_preferred = row.preferred ? 1 : 0;
        alias->RestorePinMap(parts, row.id);
        package.AppendAlias(alias.release(), false);
    }
}

// The package fields of the row `packages` stands on.
void TakePackageRow(CPackage& package, CPackageNewSet& packages) {
    package.m_packageDescription = packages.m_Description;
    package.m_symbolId = packages.m_SymbolID;
    package.m_symbolName = packages.m_SymbolName;
    package.m_padCount = packages.m_nPins;  // 16 bits, sign-extended
    package.m_packageId = packages.m_id;
}

}  // namespace

void CPackageAlias::RestorePinMap(PartsDatabase& parts, int32_t aliasId) {
    CMapPkgPinsSet& pins = *parts.m_pMapPkgPinsSet;
    m_padMap.clear();
    try {
        CloseWhenOpen(pins);
        pins.SetFilter(Filter::Equals("AliasID", aliasId));
        pins.Open();
        for (; !pins.IsEOF(); pins.MoveNext()) {
            const long pin = SourcePin(pins.m_sourcePinName);
            if (pin < 0) {
                // A damaged table may hold many such rows: the user can
                // silence the box.
                RepeatingMessages::Show(kBadSourcePinKind,
                                        "The pad map of package alias \"" + m_alias +
                                            "\" names the source pin \"" + pins.m_sourcePinName +
                                            "\", which is no pin number from 0 to 32767; that row "
                                            "is skipped.");
                continue;
            }
            if (static_cast<size_t>(pin) >= m_padMap.size())
                m_padMap.resize(static_cast<size_t>(pin) + 1);
            m_padMap[static_cast<size_t>(pin)] = pins.m_DestPinName;
        }
    } catch (const DatabaseError&) {
        ShowMessage("failed in CPackageAlias::RestorePinMap");
    }
}

bool CPackage::RestoreByName(PartsDatabase& parts, const std::string& name) {
    CPackageNewSet& packages = *parts.m_pPackageNewSet;
    CPackageAliasSet& aliases = *parts.m_pPackageAliasSet;
    CloseWhenOpen(packages);
    if (name.empty()) {
        ShowMessage("Can't restore package from empty name.");
        return false;
    }
    try {
        packages.SetFilter(Filter::Equals("Name", name));
        packages.Open();
        std::string packageName;
        if (!packages.IsEOF()) {
            packageName = packages.m_Name;
        } else {
            CloseWhenOpen(aliases);
            aliases.SetFilter(Filter::Equals("Alias", name));
            aliases.Open();
            // Only the alias of no particular language names the package.
            while (!aliases.IsEOF() && !Trim(aliases.m_PCBLanguage).empty()) aliases.MoveNext();
            if (aliases.IsEOF()) {
                CloseWhenOpen(aliases);
                CloseWhenOpen(packages);
                return false;
            }
            packageName = aliases.m_Alias;
            packages.SetFilter(Filter::Equals("id", aliases.m_packageID));
            CloseWhenOpen(aliases);
            packages.Requery();
            if (packages.IsEOF()) {
                CloseWhenOpen(packages);
                ShowMessage("Can't restore package " + name + ".");
                return false;
            }
        }
        m_packageName = TrimRight(packageName);
        TakePackageRow(*this, packages);
        CloseWhenOpen(packages);
        ReleaseAliases();
        RestoreAliases(parts, *this);
        return true;
    } catch (const DatabaseError& e) {
        CloseWhenOpen(packages);
        CloseWhenOpen(aliases);
        ShowMessage("Error in CPackage::RestoreByName: " + std::string(e.what()));
        return false;
    }
}

void CPackage::RestoreFromRecordset(PartsDatabase& parts, CPackageNewSet& packages) {
    m_packageName = packages.m_Name;
    TakePackageRow(*this, packages);
    ReleaseAliases();
    try {
        RestoreAliases(parts, *this);
    } catch (const DatabaseError& e) {
        ShowMessage("Error in CPackage::RestoreFromRecordset: " + std::string(e.what()));
    }
}
