// The lists the program keeps from the parts database: category names by
// kind, manufacturers, digital libraries and package names.

#include <set>

#include "partsdb/CategoryTree.h"
#include "partsdb/DigitalLibrary.h"
#include "partsdb/PackageStorage.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsDbText.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"

namespace {

// The non-empty texts of one column of every row, in the recordset's sort.
template <class Set, class Member>
std::vector<std::string> ReadNames(Set& rs, const char* sortColumn, Member member) {
    std::vector<std::string> names;
    // The recordset is shared, so the filter and sort of its previous user have to be replaced
    // before it opens.
    rs.SetFilter(Filter());
    rs.SetSort(Sort().By(sortColumn));
    // An earlier read that threw may have left the set open; closing it makes Open run with the
    // new filter and sort.
    if (rs.IsOpen()) rs.Close();
    rs.Open();
    for (; !rs.IsEOF(); rs.MoveNext())
        if (!(rs.*member).empty()) names.push_back(rs.*member);
    rs.Close();
    return names;
}

}  // namespace

void PartsDatabase::LoadCategories() {
    if (!IsDatabaseOpen()) return;
    try {
        // All lists are emptied before any reading, so a failure halfway leaves them short and
        // never mixed with names from an earlier load.
        m_allCategoryNames.clear();
        m_digitalCategoryNames.clear();
        m_analogCategoryNames.clear();
        m_analogTopCategoryNames.clear();
        m_menuCategoryNames.clear();
        m_categoryTree.reset();

        m_allCategoryNames = ReadNames(*m_pCategoryNameSet, "name", &CCategoryName::m_name);
        // ReadNames has closed the name set again by now, and the tree is given that same
        // recordset to build from.
        m_categoryTree =
            std::make_unique<CCategoryTree>(*m_pCategoryNameSet, *m_pCategoryRelationSet);
        m_categoryTree->Build("root");

        // Only the keys of these maps are used below. When the tree has no "digital" or "analog"
        // node, its map stays empty and so do the lists made from it.
        std::map<std::string, CCategoryNode*> digital, analog, analogTop;
        if (const CCategoryNode* node = m_categoryTree->FindByName("digital"))
            node->CollectCategories(digital);
        if (const CCategoryNode* node = m_categoryTree->FindByName("analog")) {
            node->CollectCategories(analog);
            node->CollectChildCategories(analogTop);
        }
        // Going through the sorted name list, not the maps, gives every derived list the same
        // order. A name found in analog but not in analogTop goes to the analog list alone and
        // gets no menu item of its own.
        for (const std::string& name : m_allCategoryNames) {
            // The stored name may end in blanks: "gates " is looked up as "gates" but listed as
            // "gates ".
            const std::string key = TrimRight(name);
            if (digital.count(key)) {
                m_digitalCategoryNames.push_back(name);
                m_menuCategoryNames.push_back(name);
            }
            if (analog.count(key)) m_analogCategoryNames.push_back(name);
            if (analogTop.count(key)) {
                m_analogTopCategoryNames.push_back(name);
                // A category under both kinds is one menu item, not two.
                if (!digital.count(key)) m_menuCategoryNames.push_back(name);
            }
        }
    } catch (const std::exception&) {
        ShowMessage("Problem generating categories");
    }
}

void PartsDatabase::LoadManufacturerNames() {
    if (!IsDatabaseOpen()) return;
    // Nothing is caught here: a database error reaches the caller with the list already empty.
    m_manufacturerNames.clear();
    m_manufacturerNames =
        ReadNames(*m_pManufacturerSet, "Manufacturer", &CManufacturerSet::m_Manufacturer);
}

void PartsDatabase::LoadDigitalLibraries() {
    if (!IsDatabaseOpen()) return;
    try {
        // No sort is set, so the rows come in whatever order the recordset has. Libraries added
        // before a failure stay in the list.
        m_digitalLibraries.clear();
        CDigitalLibrarySet& rs = *m_pDigitalLibrarySet;
        rs.SetFilter(Filter());
        if (rs.IsOpen()) rs.Close();
        rs.Open();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (rs.m_Name.empty()) continue;
            m_digitalLibraries.push_back(std::make_unique<CDigitalLibrary>(rs.m_Name, rs.m_Type));
        }
    } catch (const std::exception&) {
        ShowMessage("Can't restore digital library list.  invalid database.");
    }
}

void PartsDatabase::LoadPackageNames() {
    // Emptied even without a database, unlike the other lists, which then keep what they had.
    m_packageNames.clear();
    if (!IsDatabaseOpen()) return;
    // With the language "default" packages go by their own names and the alias table is not read
    // at all.
    const bool anyLanguage = SameNameNoCase(m_pcbLanguage, "default");
    CPackageNewSet& packages = *m_pPackageNewSet;
    CPackageAliasSet& aliases = *m_pPackageAliasSet;
    packages.SetFilter(Filter());
    if (packages.IsOpen()) packages.Close();
    packages.Open();
    for (; !packages.IsEOF(); packages.MoveNext()) {
        if (packages.m_Name.empty()) continue;
        if (anyLanguage) {
            m_packageNames.push_back(packages.m_Name);
            continue;
        }
        if (aliases.IsOpen()) aliases.Close();
        // The alias set is opened anew for each package, limited to that package's id.
        aliases.SetFilter(Filter::Equals("packageID", packages.m_id));
        aliases.Open();
        for (; !aliases.IsEOF(); aliases.MoveNext()) {
            std::string language, library;
            SplitPcbLanguage(aliases.m_PCBLanguage, language, library);
            if (!SameNameNoCase(language, m_pcbLanguage)) continue;
            // An alias "DIP8" in library "std" is listed as "DIP8//std", and without a library as
            // plain "DIP8". The first alias in the wanted language wins; a package with none is
            // left out.
            m_packageNames.push_back(library.empty() ? aliases.m_Alias
                                                     : aliases.m_Alias + "//" + library);
            break;
        }
    }
    if (aliases.IsOpen()) aliases.Close();
    packages.Close();
}

void PartsDatabase::FillManufacturerCombo(std::vector<std::string>& combo) {
    combo.clear();
    // Reads the table afresh instead of copying m_manufacturerNames, so names added since the last
    // load appear too.
    combo = ReadNames(*m_pManufacturerSet, "Manufacturer", &CManufacturerSet::m_Manufacturer);
}

void PartsDatabase::FillCategoryCombo(std::vector<std::string>& combo) {
    combo.clear();
    combo = ReadNames(*m_pCategoryNameSet, "name", &CCategoryName::m_name);
}
