#pragma once
// A physical footprint from the parts database and its names in the PCB
// languages. Each PCB tool calls a footprint by its own name and may number
// its pads its own way, so a package carries one alias per language with
// that language's name, library and pad map.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ElementInList.h"

class CPackageNewSet;
class PartsDatabase;

class CPackageAlias : public Persistent {
    Z9_DECLARE_SERIAL(CPackageAlias)
public:
    CPackageAlias() = default;
    // Texts, flag and pad map; the copy is held by nobody yet.
    CPackageAlias(const CPackageAlias& other);
    CPackageAlias& operator=(const CPackageAlias&) = delete;

    // One holder fewer: at one holder or none the alias goes.
    void Release();
    void AddRef() { ++m_refCount; }

    void Serialize(Archive& ar) override;

    // Fills the pad map from the parts database's rows of alias `aliasId`.
    void RestorePinMap(PartsDatabase& parts, int32_t aliasId);

    std::string m_alias;
    std::vector<std::string> m_padMap;
    std::string m_language;
    std::string m_library;
    uint8_t m_preferred = 0;
    uint16_t m_refCount = 0;
};

class CPackage : public CElementInList {
    Z9_DECLARE_SERIAL(CPackage)
public:
    CPackage() = default;
    // Every field, and a fresh copy of every alias.
    CPackage(const CPackage& other);
    CPackage& operator=(const CPackage&) = delete;
    ~CPackage() override;
    CElementInList* Clone() const override { return new CPackage(*this); }

    void Serialize(Archive& ar) override;

    // The package's name in a language ("Default" is its own name) and the
    // library it comes from. Empty on success, else the message to show.
    std::string GetAliasForLanguage(const std::string& language, std::string& alias,
                                    std::string& library, const std::string& preferredAlias,
                                    int occurrence) const;
    int CountAliasesForLanguage(const std::string& language) const;
    // The pad of the package pin `pinText` (a pin number from 1) in a language.
    std::string GetPadName(const std::string& language, const std::string& pinText,
                           const std::string& preferredAlias, const std::string& library) const;
    // The pad of the package pin with index `pinIndex` (from 0).
    std::string GetPadNameByIndex(const std::string& language, int pinIndex,
                                  const std::string& preferredAlias,
                                  const std::string& library) const;

    // Fills the package from the parts database: the package of that name,
    // else the one a language-free alias of that name stands for. False
    // when there is neither.
    bool RestoreByName(PartsDatabase& parts, const std::string& name);
    // Fills the package from the package row `packages` stands on.
    void RestoreFromRecordset(PartsDatabase& parts, CPackageNewSet& packages);

    // Appends an alias; `counted` raises its count for this package (a
    // fresh alias answers one holder at count 0 already).
    void AppendAlias(CPackageAlias* alias, bool counted);
    // Gives up every alias.
    void ReleaseAliases();

    int32_t m_padCount = -1;
    std::string m_packageName;
    int32_t m_packageId = -1;
    std::string m_packageDescription;
    int32_t m_symbolId = 1;
    std::string m_symbolName;
    std::string m_valueName;
    std::string m_valueText;
    std::vector<CPackageAlias*> m_aliases;
};
