/*
 * Edits a device on a working copy of a part's instance: its texts, sub-parts, package and pin
 * map. The constructor makes the copy, OnInitDialog fills the fields from it, and the handlers
 * change the fields, the copy or both. A chosen package is read from the parts database into the
 * copy's package record, by name or by a language's alias. OnOk moves the remaining fields into
 * the copy, which the destructor deletes. Many handlers return at once while there is no working
 * copy, so OnInitDialog has to run before them when the constructor made none.
 */
#include "parts/EditDeviceDlg.h"

#include "document/ChoosePart.h"
#include "model/TextUtil.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PinGroups.h"
#include "parts/SelectPackageDlg.h"
#include "parts/SetupDevicePinsDlg.h"
#include "partsdb/DevicesBar.h"
#include "partsdb/PackageStorage.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

// Mode 2, or a part without an instance, makes no copy here; OnInitDialog then supplies an empty
// device.
CEditDeviceDlg::CEditDeviceDlg(int mode, CPart* part, PartsDatabase* parts) : m_parts(parts) {
    if (mode == 2 || part == nullptr || part->GetPartPackage() == nullptr) return;
    m_working = MakeDeviceWorkingCopy(*part->GetPartPackage());
    // Only empty names are looked up, so a name stored with the instance wins over the database's.
    if (PartsDatabase* db = Parts(); db != nullptr && db->IsDatabaseOpen()) {
        // An instance without an id has no name to look up.
        if (m_working->m_manufacturer.empty() && m_working->m_manufacturerId >= 0)
            db->ManufacturerIDtoName(m_working->m_manufacturerId, m_working->m_manufacturer);
        if (m_working->m_category.empty() && m_working->m_categoryId >= 0)
            db->CategoryIDtoName(m_working->m_categoryId, m_working->m_category);
    }
    description = m_working->m_description;
    deviceTitle = m_working->m_deviceName;
    manufacturer = m_working->m_manufacturer;
    category = m_working->m_category;
    instanceName = m_working->GetName();
    m_activePart = m_working->m_parts.empty() ? nullptr : m_working->m_parts.front();
    partsPerPkg = m_working->m_sectionCount.empty() ? 0 : m_working->m_sectionCount.front();
}

CEditDeviceDlg::~CEditDeviceDlg() { DeleteDeviceWorkingCopy(m_working); }

// The database given to the constructor comes first, then the application's. The result can be
// null, so callers test it.
PartsDatabase* CEditDeviceDlg::Parts() const {
    return m_parts != nullptr ? m_parts : ChoosePartHooks::Get().GetParts();
}

// Row k stands for m_parts[k], which OnSelectSubPart relies on. A part without an entry in
// subPartNames gets an empty name before the tab.
void CEditDeviceDlg::FillSubParts() {
    subPartRows.clear();
    if (m_working == nullptr) return;
    for (size_t k = 0; k < m_working->m_parts.size(); ++k) {
        const std::string name = k < subPartNames.size() ? subPartNames[k] : std::string();
        subPartRows.push_back(name + "\t" + m_working->m_parts[k]->m_deviceName);
    }
}

// The "default" language shows the package's own name, any other language its alias. Without a
// package record only the default language has something to show, the name stored in the device;
// the description then stays as it was.
void CEditDeviceDlg::ShowPackage() {
    const CPackage* package = m_working != nullptr ? m_working->GetPackage() : nullptr;
    PartsDatabase* db = Parts();
    const std::string language = db != nullptr ? db->GetPcbLanguage() : std::string("Default");
    if (package != nullptr) {
        packageDescription = package->m_packageDescription;
        if (!EqualsNoCase(language, "default")) {
            std::string alias, library;
            package->GetAliasForLanguage(language, alias, library, std::string(), -1);
            packageText = alias;
        } else {
            packageText = package->m_packageName;
        }
    } else {
        packageText = EqualsNoCase(language, "default") && m_working != nullptr
                          ? m_working->m_packageName
                          : std::string();
    }
}

void CEditDeviceDlg::OnInitDialog() {
    if (m_working == nullptr) {
        m_working = new CPartPackage;
        // The dialog keeps its own reference on the new device, as nothing else holds it yet.
        m_working->AddRef();
    }
    manufacturer = m_working->m_manufacturer;
    category = m_working->m_category;
    deviceTitle = m_working->m_deviceName;
    familyName = m_working->m_familyName;
    description = m_working->m_description;
    instanceName = m_working->GetName();
    ShowPackage();
    subPartNames.clear();
    for (CPart* p : m_working->m_parts) subPartNames.push_back(p->m_instanceName);
    FillSubParts();
    // Row -1 stands for a device without parts: it is recorded as the selection and no part is
    // made active.
    OnSelectSubPart(subPartRows.empty() ? -1 : 0);
}

void CEditDeviceDlg::OnSelectSubPart(int row) {
    selectedRow = row;
    if (m_working == nullptr || row < 0 || row >= static_cast<int>(m_working->m_parts.size()))
        return;
    CPart* p = m_working->m_parts[row];
    activeText = p->GetRezerName(0);
    m_activePart = p;
    // Finds the group holding the row by summing group sizes. With counts {2, 1}, row 1 stops at
    // total 2 in group 0, and row 2 goes on to total 3 in group 1, so partsPerPkg becomes 1. If
    // the sums never pass the row, partsPerPkg keeps its value.
    int total = 0;
    for (int g = 0; g < m_working->GetGroupCount(); ++g) {
        total += m_working->m_sectionCount[g];
        if (total > row) {
            partsPerPkg = m_working->m_sectionCount[g];
            break;
        }
    }
}

void CEditDeviceDlg::OnInstanceNameChanged(const std::string& text) {
    instanceName = text;
    if (m_working == nullptr) return;
    // The comparison needs the old device name, so it comes before the assignment below.
    if (activeText == m_working->m_deviceName) activeText = text;
    m_working->m_deviceName = text;
    FillSubParts();
}

void CEditDeviceDlg::OnPartsPerPkgChanged(int value) {
    partsPerPkg = value;
    if (m_activePart != nullptr) m_activePart->m_partsPerPackage = value;
    if (m_working == nullptr) return;
    const int g = selectedRow >= 0 ? selectedRow : 0;
    if (g < m_working->GetGroupCount()) m_working->m_sectionCount[g] = static_cast<uint16_t>(value);
}

// Renames the sub-parts after the instance: a single one takes the bare name, otherwise the
// section letters follow, so "U1" with letters "B" gives "U1B". The names are rebuilt from
// instanceName, which replaces the earlier ones.
void CEditDeviceDlg::OnChangeSubPartNames() {
    if (m_working == nullptr) return;
    const bool single = m_working->FindPin(std::string()) < 2;
    for (size_t k = 0; k < m_working->m_parts.size() && k < subPartNames.size(); ++k)
        subPartNames[k] = single ? instanceName
                                 : instanceName + PinGroupLetters(m_working->m_parts[k]->m_section);
    FillSubParts();
}

void CEditDeviceDlg::OnSelectPackage() {
    PartsDatabase* db = Parts();
    if (db == nullptr) return;
    CSelectPackageDlg dlg(*db);
    dlg.language = db->GetPcbLanguage();
    // Leaving the dialog other than by OK keeps the present package.
    if (RunDialog(dlg) != DialogResult::Ok) return;
    TakeChosenPackage(Trim(dlg.chosenName));
}

// Reads the first package record of this name into the working copy, which must exist. False means
// no database, no match or a database error, which has been reported by then.
bool CEditDeviceDlg::RestorePackageByName(const std::string& name) {
    PartsDatabase* db = Parts();
    if (db == nullptr || !db->m_pPackageNewSet) return false;
    CPackageNewSet& rs = *db->m_pPackageNewSet;
    bool found = false;
    try {
        // The recordset belongs to the database object and may still be open from another query,
        // so it is closed before the new filter is set, and again at the end even after an error.
        if (rs.IsOpen()) rs.Close();
        rs.SetFilter(Filter::Equals("Name", name));
        rs.Open();
        if (!rs.IsEOF()) {
            // An existing package record is overwritten in place; a new one is made only when the
            // device has none.
            if (m_working->GetPackage() == nullptr) m_working->SetPackage(new CPackage);
            m_working->GetPackage()->RestoreFromRecordset(*db, rs);
            // Set only after the read has finished, so an error during it counts as not found.
            found = true;
        }
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
    }
    if (rs.IsOpen()) rs.Close();
    return found;
}

// Works in two steps: the alias row gives a package ID, and that ID selects the package record.
// Like RestorePackageByName it needs a working copy and closes its recordsets on the way out, also
// after an error.
bool CEditDeviceDlg::RestorePackageByAlias(const std::string& alias, const std::string& language) {
    PartsDatabase* db = Parts();
    if (db == nullptr || !db->m_pPackageAliasSet || !db->m_pPackageNewSet) return false;
    CPackageAliasSet& aliases = *db->m_pPackageAliasSet;
    CPackageNewSet& packages = *db->m_pPackageNewSet;
    bool found = false;
    try {
        if (aliases.IsOpen()) aliases.Close();
        // The alias must match exactly, while the language only has to begin with the given text
        // because of the trailing "*".
        aliases.SetFilter(Filter::Equals("Alias", alias) &&
                          Filter::Like("PCB_Language", language + "*"));
        aliases.Open();
        if (!aliases.IsEOF()) {
            const int32_t id = aliases.m_packageID;
            if (packages.IsOpen()) packages.Close();
            packages.SetFilter(Filter::Equals("ID", id));
            packages.Open();
            if (!packages.IsEOF()) {
                if (m_working->GetPackage() == nullptr) m_working->SetPackage(new CPackage);
                m_working->GetPackage()->RestoreFromRecordset(*db, packages);
                found = true;
            }
        }
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
    }
    if (aliases.IsOpen()) aliases.Close();
    if (packages.IsOpen()) packages.Close();
    return found;
}

// In the default language the chosen text is tried as a package name first. If that fails, or
// another language is set, the text is split and its alias part is looked up instead.
void CEditDeviceDlg::TakeChosenPackage(const std::string& chosen) {
    if (m_working == nullptr) return;
    PartsDatabase* db = Parts();
    const std::string language = db != nullptr ? db->GetPcbLanguage() : std::string("Default");
    bool found = false;
    if (EqualsNoCase(language, "default")) {
        packageText = chosen;
        found = RestorePackageByName(chosen);
    }
    if (!found) {
        std::string alias, library;
        SplitPcbLanguage(chosen, alias, library);
        packageText = alias;
        RestorePackageByAlias(alias, language);
    }
    // Drops the cached drawing so that DrawPackage looks up the symbol of the package now chosen.
    m_packageSymbol.reset();
    m_packageSymbolRead = false;
    if (CPackage* package = m_working->GetPackage()) {
        package->m_packageName = packageText;
        packageDescription = package->m_packageDescription;
        m_working->m_packageName = packageText;
    }
}

void CEditDeviceDlg::OnConnectPins() {
    if (m_working == nullptr) return;
    // A device may have a package record but no stored name; the name is filled in first, since
    // the check below refuses an empty one.
    if (m_working->m_packageName.empty() && m_working->GetPackage() != nullptr)
        m_working->m_packageName = m_working->GetPackage()->m_packageName;
    if (m_activePart == nullptr || m_activePart->GetSymbol() == nullptr ||
        m_working->GetPackage() == nullptr || m_working->m_packageName.empty()) {
        ShowMessage("Select a package and a symbol before setting package pins.");
        return;
    }
    CSetupDevicePinsDlg dlg;
    dlg.parts = m_parts;
    // The pin dialog gets a further copy, and its pin map is taken over only on OK, so cancelling
    // leaves this device's map alone.
    dlg.SetDevice(MakeDeviceWorkingCopy(*m_working));
    if (RunDialog(dlg) == DialogResult::Ok) m_working->CopyPinMap(*dlg.GetDevice());
}

void CEditDeviceDlg::OnOk() {
    if (m_working == nullptr) return;
    m_working->m_packageName = packageText;
    m_working->m_manufacturer = manufacturer;
    m_working->m_category = category;
    m_working->m_familyName = familyName;
    m_working->m_description = description;
    m_working->m_deviceName = deviceTitle;
    if (m_activePart != nullptr) m_activePart->m_partsPerPackage = partsPerPkg;
    // The IDs are looked up from the names as edited. Without an open database they keep their
    // earlier values while the names still change.
    if (PartsDatabase* db = Parts(); db != nullptr && db->IsDatabaseOpen()) {
        db->ManufacturerNameToID(manufacturer, m_working->m_manufacturerId);
        db->CategoryNameToID(category, m_working->m_categoryId);
    }
}

void CEditDeviceDlg::DrawActivePart(DrawContext& dc, const CRect& frame) const {
    if (m_activePart == nullptr || m_activePart->GetSymbol() == nullptr) return;
    const CRect inner = PreviewTarget(frame, 5);
    // Saving and restoring the context confines the clip rectangle to this preview; without it
    // later drawing would be clipped too.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    m_activePart->GetSymbol()->DrawPreview(dc, inner, m_activePart, 1,
                                           SymbolDisplaySettings::Get().defaultPinFont, false);
    dc.RestoreDC(saved);
}

void CEditDeviceDlg::DrawPackage(DrawContext& dc, const CRect& frame) {
    if (m_working == nullptr || m_working->GetPackage() == nullptr) return;
    if (!m_packageSymbolRead) {
        // Marked before the lookup, so a package with no symbol name or no symbol found is not
        // searched for again at each repaint. TakeChosenPackage clears the mark.
        m_packageSymbolRead = true;
        const std::string& name = m_working->GetPackage()->m_symbolName;
        if (!name.empty() && Parts() != nullptr)
            m_packageSymbol = Parts()->RestoreSymbolByName(name, true);
    }
    if (!m_packageSymbol) return;
    const CRect inner = PreviewTarget(frame, 5);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(inner);
    m_packageSymbol->DrawPreview(dc, inner);
    dc.RestoreDC(saved);
}
