#pragma once
// The Select Device dialog: the parts database narrowed by a name pattern,
// a category, a keyword, a manufacturer and three switches into a list of
// devices, a preview of the selected one, and on Select the chosen part
// restored as a template whose symbol pins fit its model. The Filters
// dialog edits the initial values of the four filter fields.
//
// The window binds its controls to the members; `readControls` and
// `writeControls` are its data exchange.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Filter.h"
#include "platform/Geometry.h"

class CCktDoc;
class CPartTemplate;
class CSymbol;
class CSymbolTemplate;
class DrawContext;
class PartsDatabase;
class Recordset;
struct PartsRowFields;

// A line of the device list: the text shown (at most 49 characters) and the
// device it stands for, so a longer name can still be chosen.
struct DeviceListLine {
    std::string text;
    std::string device;
    friend bool operator==(const DeviceListLine&, const DeviceListLine&) = default;
};

class CSelectDeviceDlg {
public:
    static constexpr size_t kShownNameLength = 49;
    static constexpr const char* kLatestDatabaseMessage =
        "You might not have the latest version of the parts database.  Contact Marrowgate "
        "Software for the latest parts database.";

    // `doc` is the circuit the part is for; none in a dialog without one,
    // which then adds no switch terms.
    CSelectDeviceDlg(CCktDoc* doc, PartsDatabase& parts);
    ~CSelectDeviceDlg();
    CSelectDeviceDlg(const CSelectDeviceDlg&) = delete;
    CSelectDeviceDlg& operator=(const CSelectDeviceDlg&) = delete;

    // Opening: the combos, the model switch of the circuit's mode and the
    // first list.
    void OnInitDialog();
    // A model box was clicked: only the category combo follows.
    void OnModelBoxChanged();
    // "Apply Filter".
    void OnApplyFilter();
    // The list's selection changed to line `index` (-1 none).
    void OnSelChange(int index);
    // "Select" or a double-click: true when the dialog closes with a
    // checked template.
    bool OnOK();

    Filter GenerateFilter();
    Filter GenerateModelQueryFilter();
    void FillDeviceList(const Filter& filter);
    void FillDeviceListWithModels(const Filter& filter, const Filter& modelFilter);
    // The library text occurs in the device name between digits or the
    // name's ends: a library LS takes 74LS00 and not 74ALS00.
    static bool MatchesLibraryFilter(const std::string& library, const std::string& device);

    // The preview symbol drawn into the frame, 10 pixels in.
    void DrawPreview(DrawContext& dc, const CRect& frame);
    CSymbol* GetPreviewSymbol() const { return m_previewSymbol.get(); }
    // The chosen template; the dialog keeps its reference until it goes.
    CPartTemplate* GetTemplate() const { return m_template; }
    // The caller takes the dialog's reference with the template.
    CPartTemplate* TakeTemplate();
    bool IsChosen() const { return m_chosen; }

    // The filters, seeded by the caller.
    std::string m_namePattern;
    std::string m_category;
    std::string m_keyword;
    std::string m_manufacturer;
    int32_t m_showSymbol = 1;
    // The application's library filter; the flag is set when it is not
    // empty.
    std::string m_libraryFilter;
    bool m_libraryFilterOn = false;
    bool m_hasPackage = false;
    bool m_hasAnalogModel = false;
    bool m_hasDigitalModel = false;

    // What the controls show.
    std::vector<std::string> m_manufacturers;
    std::vector<std::string> m_categories;
    std::vector<DeviceListLine> m_lines;
    // Bumped by every fill, so the window shows the list again only then.
    uint64_t m_listRevision = 0;
    int m_selectedLine = -1;
    std::string m_selectedDevice;
    std::string m_previewCategory;
    std::string m_previewManufacturer;
    std::string m_previewPackage;
    std::string m_previewModelName;
    std::string m_previewSymbolName;
    std::string m_previewDescription;

    std::function<void()> readControls;
    std::function<void()> writeControls;
    std::function<void()> invalidatePreview;
    std::function<void()> beginWait, endWait;

private:
    void FillCategoryCombo(bool analog);
    // The terms every filter shares: name, manufacturer, category, keyword.
    Filter CommonTerms();
    void AddLine(const std::string& device, bool sorted);
    // Adds the rows of a pair query not yet listed; `libraryTest` applies
    // the library filter to the names.
    void AddQueryRows(Recordset& rs, PartsRowFields& row, bool sorted, bool libraryTest,
                      std::vector<std::string>& listed);
    void ShowSelection();
    // The Parts id of the device, -1 when there is none.
    int32_t FindDevice(const std::string& device);
    void ReleaseTemplate();
    void WriteControls();
    void ReadControls();

    CCktDoc* m_doc;
    PartsDatabase& m_parts;
    std::unique_ptr<CSymbolTemplate> m_symbolTemplate;
    std::unique_ptr<CSymbol> m_previewSymbol;
    CPartTemplate* m_template = nullptr;
    bool m_chosen = false;
};

// The Filters dialog: the initial values of the device browser's four
// filter fields, with the names the two combos offer.
struct CFiltersDlg {
    std::string partName;
    std::string category;
    std::string manufacturer;
    std::string keyword;
    std::vector<std::string> manufacturers;
    std::vector<std::string> categories;

    // Opening: the combos from the Manufacturer and categories tables.
    void OnInitDialog(PartsDatabase& parts);
};
