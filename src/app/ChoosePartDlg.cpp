/*
 * Turns a typed name or a browsed part into one checked template, held in m_chosen with a counted
 * reference. Browsing sets m_chosen and posts OnOK; otherwise OnOK looks the name up through
 * FindTemplate. Both ways then pass the same pin ordering and checks. A database opened for one
 * part is left again on a successful OK or on Cancel.
 */
#include "app/ChoosePartDlg.h"

#include <algorithm>

#include "app/Settings.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SelectDeviceDlg.h"
#include "platform/Database.h"
#include "platform/DialogRegistry.h"
#include "platform/PostedCalls.h"
#include "platform/Profile.h"
#include "platform/Ui.h"

namespace {

// The non-empty texts of one column of a table, sorted as a sorting combo
// box lists them.
template <class Set, class Member>
std::vector<std::string> ReadNames(Set& rs, Member member) {
    std::vector<std::string> names;
    // The record set belongs to the parts database and may still be open from earlier use, so it
    // is closed both before and after the read.
    CloseWhenOpen(rs);
    rs.SetFilter(Filter());
    try {
        for (rs.Open(); !rs.IsEOF(); rs.MoveNext())
            if (!(rs.*member).empty()) names.push_back(rs.*member);
    } catch (const DatabaseError& e) {
        // A combo half filled would hide names: it stays empty after the message.
        ReportDaoException(e);
        names.clear();
    }
    CloseWhenOpen(rs);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

CChoosePartDlg::CChoosePartDlg(CCktDoc* owner, PartsDatabase& parts, AppSettings& settings)
    : m_owner(owner), m_parts(parts), m_settings(settings) {}

CChoosePartDlg::~CChoosePartDlg() { ReleaseChosen(); }

void CChoosePartDlg::ReadControls() {
    if (readControls) readControls();
}

void CChoosePartDlg::WriteControls() {
    if (writeControls) writeControls();
}

void CChoosePartDlg::ReleaseChosen() {
    if (m_chosen != nullptr) m_chosen->Release();
    m_chosen = nullptr;
}

// The reference moves to the caller, and clearing the pointer keeps the destructor from releasing
// it.
CPartTemplate* CChoosePartDlg::TakeChosenTemplate() {
    CPartTemplate* chosen = m_chosen;
    m_chosen = nullptr;
    return chosen;
}

void CChoosePartDlg::OnInitDialog() {
    m_partOnly = 0;
    m_currentDatabase = m_parts.GetDatabasePath();
    FillCombos();
    WriteControls();
}

bool CChoosePartDlg::OnShowWindow() {
    if (m_parts.IsDatabaseOpen()) return true;
    ShowMessage(kNotOpenMessage);
    return false;
}

void CChoosePartDlg::FillCombos() {
    m_manufacturers.clear();
    m_categories.clear();
    if (!m_parts.IsDatabaseOpen() || !m_parts.m_pManufacturerSet) return;
    m_manufacturers = ReadNames(*m_parts.m_pManufacturerSet, &CManufacturerSet::m_Manufacturer);
    m_categories = ReadNames(*m_parts.m_pCategoryNameSet, &CCategoryName::m_name);
}

void CChoosePartDlg::OnBrowse() {
    if (!m_parts.IsDatabaseOpen()) {
        ShowMessage(kBrowseNotOpenMessage);
        return;
    }
    ReadControls();
    CPartTemplate* chosen = browseForPart ? browseForPart(*this) : RunDeviceBrowser();
    // A cancelled browse changes nothing, so a template chosen earlier stays.
    if (chosen == nullptr) return;
    ReleaseChosen();
    m_chosen = chosen;
    WriteControls();
    // OK runs once the browser's window is gone, as if the user pressed it.
    PostedCalls::Get().Post([alive = std::weak_ptr<CChoosePartDlg*>(m_alive)] {
        // m_alive is destroyed with the dialog, so a successful lock means the stored address is
        // still valid.
        const std::shared_ptr<CChoosePartDlg*> dlg = alive.lock();
        if (!dlg) return;  // the window went before its message came
        // When OnOK refuses the part, the window stays open for another choice.
        if ((*dlg)->OnOK() && (*dlg)->endDialogOk) (*dlg)->endDialogOk();
    });
}

CPartTemplate* CChoosePartDlg::RunDeviceBrowser() {
    CSelectDeviceDlg browser(m_owner, m_parts);
    browser.m_libraryFilter = m_parts.GetLibraryFilter();
    browser.m_libraryFilterOn = !browser.m_libraryFilter.empty();
    browser.m_namePattern = m_nameFilter;
    browser.m_category = m_categoryFilter;
    browser.m_keyword = m_keywordFilter;
    browser.m_manufacturer = m_manufacturerFilter;
    browser.m_showSymbol = m_owner != nullptr ? m_owner->m_showSymbolInBrowser : 1;
    // Filters are copied back only after OK; cancelling keeps the dialog's old ones.
    if (RunDialog(browser) != DialogResult::Ok) return nullptr;
    if (m_owner != nullptr) m_owner->m_showSymbolInBrowser = browser.m_showSymbol;
    m_nameFilter = browser.m_namePattern;
    m_categoryFilter = browser.m_category;
    m_keywordFilter = browser.m_keyword;
    m_manufacturerFilter = browser.m_manufacturer;
    return browser.TakeTemplate();
}

void CChoosePartDlg::OnSelectNewDatabase() {
    ReadControls();
    m_partOnly = 0;
    if (!m_parts.PromptSelectDatabase()) return;
    Profile::Application().WriteProfileString(
        PartsDatabase::kProfileSection, PartsDatabase::kProfileKey, m_parts.GetDatabasePath());
    m_settings.m_strDatabasePath = m_parts.GetDatabasePath();
    m_currentDatabase = m_parts.GetDatabasePath();
    FillCombos();
    WriteControls();
}

void CChoosePartDlg::OnSelectNewDatabasePartOnly() {
    ReadControls();
    // Only the first switch records the way back. With A open, choosing B and then C still returns
    // to A, because m_partOnly is already 1 at the second choice.
    if (m_partOnly == 0) m_previousDatabase = m_parts.GetDatabasePath();
    if (!m_parts.PromptSelectDatabase()) return;
    m_partOnly = 1;
    // For this part only: the setting keeps naming the database that stays
    // in use for later parts.
    FillCombos();
    WriteControls();
}

// Clearing the flag makes a second call do nothing. An empty previous path means there is no
// database to return to.
void CChoosePartDlg::LeavePartOnlyDatabase() {
    if (m_partOnly == 0) return;
    m_partOnly = 0;
    if (m_previousDatabase.empty()) return;
    m_parts.OpenDatabaseFile(m_previousDatabase);
}

bool CChoosePartDlg::FindTemplate(bool& fromCache) {
    fromCache = false;
    CPartTemplate* cached = nullptr;
    const bool useCache = m_parts.UsesTemplateCache();
    if (useCache && FindPartTemplate(m_parts.GetTemplateCache(), m_partName, cached)) {
        // The dialog needs its own reference, since ReleaseChosen will later drop one while the
        // cache keeps its entry.
        cached->AddRef();
        m_chosen = cached;
        fromCache = true;
        return true;
    }
    if (m_partName.empty()) {
        ShowMessage("No device specified");
        return false;
    }
    CParts& rs = *m_parts.m_pPartsSet;
    int32_t id = -1;
    try {
        OpenWhere(rs, Filter::Equals("Device Name", m_partName));
        if (!rs.IsEOF()) id = rs.m_id;
        CloseWhenOpen(rs);
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
        // The set may still be open here; OnOK closes it when it sees false.
        return false;
    }
    // The id stays -1 when no record has this name.
    if (id < 0) {
        ShowMessage("Part not found");
        return false;
    }
    auto* made = new CPartTemplate(&m_parts);
    made->AddRef();
    // A part that could not be read whole is not handed on (the restore
    // told the user why).
    if (!made->RestoreFull(id, true, true)) {
        made->Release();
        return false;
    }
    m_chosen = made;
    return true;
}

bool CChoosePartDlg::OnOK() {
    m_settings.FILTER_TITLE = m_nameFilter;
    m_settings.FILTER_MFR = m_manufacturerFilter;
    m_settings.FILTER_CAT = m_categoryFilter;
    m_settings.FILTER_KEYWORD = m_keywordFilter;
    ReadControls();
    // Closes the parts set and answers false, so a failing step can return it directly.
    const auto endEarly = [this] {
        if (m_parts.m_pPartsSet) CloseWhenOpen(*m_parts.m_pPartsSet);
        return false;
    };
    bool fromCache = false;
    if (m_chosen == nullptr && !FindTemplate(fromCache)) return endEarly();
    for (CBehavior* model : {m_chosen->GetBehavior(), m_chosen->GetAltBehavior()})
        if (model != nullptr) model->OrderPinsByTerminals();

    bool checkPins = false;
    if (CBehavior* behavior = m_chosen->GetBehavior(); behavior != nullptr) {
        checkPins = behavior->GetModelClass() != kClassPlain;
    }
    // A part without a behavior is cached unchecked, one whose model class is not kClassPlain must
    // pass the pin check first, and a kClassPlain one skips both. The fromCache flag keeps a
    // template just found in the cache from being added again.
    if (m_chosen->GetBehavior() == nullptr || checkPins) {
        if (checkPins && !m_chosen->CheckPinConsistency()) {
            ShowMessage(kIllegalPartMessage);
            // Drops the rejected template, so the next OK looks up the name again instead of
            // reusing it.
            ReleaseChosen();
            return endEarly();
        }
        if (m_parts.UsesTemplateCache() && !fromCache) m_parts.AddToTemplateCache(m_chosen);
    }
    // Called only to close the set; its false answer is ignored.
    endEarly();
    // Comes after the template has been read, as this may reopen the previous database.
    LeavePartOnlyDatabase();
    ReadControls();
    return true;
}

void CChoosePartDlg::OnCancel() { LeavePartOnlyDatabase(); }
