#pragma once
// The Choose Part dialog: a device name typed by the user, or a part chosen
// by browsing with an initial filter, read from the parts database (or the
// template cache) and checked before the circuit places it. The parts
// database may be switched for good or for this one part.
//
// The window binds its controls to the members; `readControls` and
// `writeControls` are its data exchange, called where the steps need the
// controls read or shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AppSettings;
class CCktDoc;
class CPartTemplate;
class PartsDatabase;

class CChoosePartDlg {
public:
    static constexpr int kMsgRunOk = 1125;
    static constexpr const char* kNotOpenMessage =
        "The database is not open yet.  To select a part, firstopen the database using 'Open "
        "Database...' in the File menu.";
    static constexpr const char* kBrowseNotOpenMessage =
        "The database is not open yet.  To browse the parts database, firstOpen the database "
        "using 'Open Database...' in the File menu.";
    static constexpr const char* kIllegalPartMessage =
        "Illegal part... symbol pins don't match simulation model pins.";

    CChoosePartDlg(CCktDoc* owner, PartsDatabase& parts, AppSettings& settings);
    ~CChoosePartDlg();
    CChoosePartDlg(const CChoosePartDlg&) = delete;
    CChoosePartDlg& operator=(const CChoosePartDlg&) = delete;

    // Opening: the part-only flag cleared, the current database named, the
    // combos filled.
    void OnInitDialog();
    // Showing the window: false (after the message) when no database is open.
    bool OnShowWindow();
    // Browse for part...: the browser's template becomes the chosen one and
    // the dialog's OK is posted to run once the browser is gone.
    void OnBrowse();
    // Select New Database: for good, kept in the settings.
    void OnSelectNewDatabase();
    // Select New Database for this part only.
    void OnSelectNewDatabasePartOnly();
    // OK: true when the dialog closes with a checked template.
    bool OnOK();
    // Cancel: a database chosen for this part only is left again.
    void OnCancel();
    // The sorted, non-empty names of the two combos.
    void FillCombos();

    CPartTemplate* GetChosenTemplate() const { return m_chosen; }
    // The owner takes the chosen template with a reference of its own.
    CPartTemplate* TakeChosenTemplate();

    // Members the controls show.
    std::vector<std::string> m_categories;
    std::vector<std::string> m_manufacturers;
    std::string m_partName;
    int32_t m_displayAll = 0;
    std::string m_currentDatabase;
    std::string m_keywordFilter;
    std::string m_manufacturerFilter;
    std::string m_categoryFilter;
    std::string m_nameFilter;
    int32_t m_partOnly = 0;
    std::string m_previousDatabase;

    // The window's data exchange; empty in a dialog without controls.
    std::function<void()> readControls;
    std::function<void()> writeControls;
    // The device browser: fills the four filters and answers the template
    // chosen (holding one reference for the caller), null when cancelled.
    // Without one the Select Device dialog runs.
    std::function<CPartTemplate*(CChoosePartDlg&)> browseForPart;
    // Closes the window with OK after a posted OK succeeded.
    std::function<void()> endDialogOk;

private:
    // Select Device seeded with this dialog's filters, which take back what
    // the user typed there.
    CPartTemplate* RunDeviceBrowser();
    void ReadControls();
    void WriteControls();
    // The template of the typed name: from the cache, else the database.
    // Null after the message when there is none.
    bool FindTemplate(bool& fromCache);
    void ReleaseChosen();
    void LeavePartOnlyDatabase();

    CCktDoc* m_owner;
    PartsDatabase& m_parts;
    AppSettings& m_settings;
    CPartTemplate* m_chosen = nullptr;
    // A posted OK finds the dialog only while it lives.
    std::shared_ptr<CChoosePartDlg*> m_alive = std::make_shared<CChoosePartDlg*>(this);
};
