/*
 * Turns the dialog's filter fields into database conditions, fills the device list from them,
 * previews the selected part and finally restores it as a template. A fill runs the parts view
 * first and, depending on the model switches, adds rows from a second kind of query that gets its
 * own filter. Each fill ends by selecting the first line and refreshing the preview through
 * ShowSelection. OnOK looks the part up again by name, takes a template from the cache or restores
 * one, and accepts it only after the pin check. The dialog owns one reference to that template
 * until it is released or taken.
 */
#include "partsdb/SelectDeviceDlg.h"

#include <algorithm>

#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "partsdb/CategoryTree.h"
#include "partsdb/DevicesBar.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/SymbolTemplate.h"
#include "partsdb/TableRoutines.h"
#include "platform/Database.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

namespace {

constexpr const char* kGenerateFilterMessage =
    "Error in GenerateFilter.  Please report to tech support and try again.";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A filter field that narrows nothing: empty, or the "Unspecified" entry.
bool Unspecified(const std::string& text) { return text.empty() || text == "Unspecified"; }

// The device name as the list shows it: cut, without trailing blanks.
std::string ShownName(const std::string& device) {
    // A 60-character name is cut to its first 49 characters, and blanks the cut leaves at the end
    // go too. Two long devices can therefore share one shown text, which is why lines also carry
    // the full name.
    std::string text = device.substr(0, CSelectDeviceDlg::kShownNameLength);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int CompareNoCaseSelectDeviceDlg(std::string_view a, std::string_view b) {
    // Only A to Z are folded, independent of the locale. "74als00" sorts before "74LS00" because a
    // precedes l, and when one name is the beginning of the other the shorter comes first, as with
    // "LM32" and "LM324".
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        // Compared as unsigned, so bytes above 127 sort after the ASCII characters whether or not
        // char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Nothing passes: a named category or manufacturer the database lacks.
Filter NoRows() { return Filter::In("id", {}); }

// A wait cursor for as long as a fill runs.
struct WaitScope {
    // A reference and not a copy: the function passed as the end call has to outlive the scope.
    // The dialog passes its own member, which does.
    const std::function<void()>& end;
    WaitScope(const std::function<void()>& begin, const std::function<void()>& endCall)
        : end(endCall) {
        if (begin) begin();
    }
    ~WaitScope() {
        if (end) end();
    }
};

}  // namespace

CSelectDeviceDlg::CSelectDeviceDlg(CCktDoc* doc, PartsDatabase& parts)
    : m_doc(doc), m_parts(parts) {}

CSelectDeviceDlg::~CSelectDeviceDlg() { ReleaseTemplate(); }

void CSelectDeviceDlg::ReadControls() {
    // The callbacks are optional. Without them the dialog works on whatever values its members
    // already hold.
    if (readControls) readControls();
}

void CSelectDeviceDlg::WriteControls() {
    if (writeControls) writeControls();
}

void CSelectDeviceDlg::ReleaseTemplate() {
    if (m_template != nullptr) m_template->Release();
    // Cleared after the release, so a second call, or the destructor after a refused part, does
    // not release the same reference twice.
    m_template = nullptr;
}

CPartTemplate* CSelectDeviceDlg::TakeTemplate() {
    CPartTemplate* t = m_template;
    // Forgetting the pointer without releasing it hands the reference over: the destructor then
    // leaves the template alone and the caller has to release it. The result is null when no
    // template was chosen.
    m_template = nullptr;
    return t;
}

// ---- opening and the combos --------------------------------------------------------

void CSelectDeviceDlg::OnInitDialog() {
    m_manufacturers.clear();
    try {
        if (m_parts.IsDatabaseOpen()) m_parts.FillManufacturerCombo(m_manufacturers);
    } catch (const DatabaseError&) {
        m_manufacturers.clear();
        ShowMessage(
            "Failed to setup manufacturer list.  Please report to tech support and try again.");
    }
    // Mode 1 switches the analog box on and mode 0 the digital one. Without a circuit the mode is
    // 2, which touches neither switch and gives the menu category list.
    const int mode = m_doc != nullptr ? BrowserCircuitMode(*m_doc) : 2;
    FillCategoryCombo(mode == 1);
    if (mode == 1) m_hasAnalogModel = true;
    if (mode == 0) m_hasDigitalModel = true;
    // Written before the first fill so that the controls already hold the combos and switches; the
    // fill writes them once more when it shows its selection.
    WriteControls();
    FillDeviceListWithModels(GenerateFilter(), GenerateModelQueryFilter());
}

void CSelectDeviceDlg::FillCategoryCombo(bool analog) {
    // The lists were read from the database when it was opened.
    m_categories = analog ? m_parts.GetAnalogCategoryNames() : m_parts.GetMenuCategoryNames();
}

void CSelectDeviceDlg::OnModelBoxChanged() {
    // Read first, since the write below would otherwise put the old member values back over what
    // the user has just entered.
    ReadControls();
    // The analog list is offered only when analog is on and digital off; both on, or both off,
    // gives the menu list.
    FillCategoryCombo(m_hasAnalogModel && !m_hasDigitalModel);
    WriteControls();
}

void CSelectDeviceDlg::OnApplyFilter() {
    // Declared first, so the wait cursor lasts until the list is filled and ends on every way out.
    WaitScope wait(beginWait, endWait);
    ReadControls();
    const Filter filter = GenerateFilter();
    // With both switches off the parts view alone is enough, and the shorter two-column fill is
    // used.
    if (m_hasAnalogModel || m_hasDigitalModel)
        FillDeviceListWithModels(filter, GenerateModelQueryFilter());
    else
        FillDeviceList(filter);
}

// ---- filters -----------------------------------------------------------------------

Filter CSelectDeviceDlg::CommonTerms() {
    // Starts as an empty filter, which narrows nothing, and gains a term for each field that is
    // set. A database error passes through to the two generators, which report it.
    Filter terms;
    // The name matches from its start and the keyword anywhere: "74" becomes "74*", while the
    // keyword "gate" becomes "*gate*".
    if (!Unspecified(m_namePattern))
        terms = terms && Filter::Like("Device Name", m_namePattern + "*");
    if (!Unspecified(m_manufacturer)) {
        int32_t id = -1;
        m_parts.ManufacturerNameToID(m_manufacturer, id);
        // A maker the database does not know has no parts, rather than
        // naming the parts stored without one.
        terms = terms && (id >= 0 ? Filter::Equals("ManufacturerID", id) : NoRows());
    }
    // The root stands for the whole tree, so it adds no term and saves building the tree.
    if (!Unspecified(m_category) && !SameNameNoCase(m_category, "root")) {
        CCategoryTree tree(*m_parts.m_pCategoryNameSet, *m_parts.m_pCategoryRelationSet);
        tree.Build("root");
        const CCategoryNode* node = tree.FindByName(m_category);
        terms = terms && (node != nullptr ? node->BuildIdCondition("CategoryID") : NoRows());
    }
    if (!Unspecified(m_keyword))
        terms = terms && Filter::Like("Description", "*" + m_keyword + "*");
    return terms;
}

Filter CSelectDeviceDlg::GenerateFilter() {
    Filter filter;
    try {
        filter = CommonTerms();
        if (m_doc != nullptr) {
            // Greater than the empty string keeps the parts that have some package text.
            if (m_hasPackage) filter = filter && Filter::Greater("Package", std::string());
            if (m_hasDigitalModel) filter = filter && DigitalModelClause();
            // The analog switch works by exclusion, ruling out two internal types. It is joined
            // with the digital clause when both switches are on, so a row of the first query then
            // has to satisfy both.
            if (m_hasAnalogModel)
                filter = filter && !Filter::Equals("Internal Type", int32_t{54}) &&
                         !Filter::Equals("Internal Type", int32_t{55});
            if (!m_libraryFilter.empty())
                filter = filter && Filter::Equals("library Name", m_libraryFilter);
        }
    } catch (const DatabaseError&) {
        ShowMessage(kGenerateFilterMessage);
    }
    return filter;
}

Filter CSelectDeviceDlg::GenerateModelQueryFilter() {
    // Differs from GenerateFilter in leaving out the model terms, as the model queries choose by
    // model themselves. The library term is added only while the database's flag says that the
    // queries carry the library name, so the result depends on that flag at the moment of the
    // call.
    Filter filter;
    try {
        filter = CommonTerms();
        if (m_doc != nullptr) {
            if (m_hasPackage) filter = filter && Filter::Greater("Package", std::string());
            if (!m_libraryFilter.empty() && m_parts.m_adQueriesWithLibraryName)
                filter = filter && Filter::Equals("library Name", m_libraryFilter);
        }
    } catch (const DatabaseError&) {
        ShowMessage(kGenerateFilterMessage);
    }
    return filter;
}

bool CSelectDeviceDlg::MatchesLibraryFilter(const std::string& library, const std::string& device) {
    if (library.empty()) return true;
    // Only the first occurrence is examined. For LS in 74LS00 it is at 2 and ends at 4, with the
    // digits 4 and 0 on either side, so the name passes. In 74ALS00 it is at 3, preceded by A, and
    // fails.
    const size_t at = device.find(library);
    if (at == std::string::npos) return false;
    const size_t after = at + library.size();
    const bool endOk = after == device.size() || IsDigit(device[after]);
    const bool startOk = at == 0 || IsDigit(device[at - 1]);
    return endOk && startOk;
}

// ---- the list ----------------------------------------------------------------------

void CSelectDeviceDlg::AddLine(const std::string& device, bool sorted) {
    DeviceListLine line{ShownName(device), device};
    // Rows come in name order: most lines go at the end either way.
    if (!sorted || m_lines.empty() ||
        CompareNoCaseSelectDeviceDlg(line.text, m_lines.back().text) >= 0) {
        m_lines.push_back(std::move(line));
        return;
    }
    // The binary search relies on the lines being in this same case-blind order, so a fill passes
    // one value of `sorted` throughout. Adding 74HC00 to 74ALS00, 74LS00 and 74S00 puts it at
    // index 1; an equal name goes after those already there.
    const auto at = std::upper_bound(m_lines.begin(), m_lines.end(), line.text,
                                     [](const std::string& text, const DeviceListLine& l) {
                                         return CompareNoCaseSelectDeviceDlg(text, l.text) < 0;
                                     });
    m_lines.insert(at, std::move(line));
}

void CSelectDeviceDlg::FillDeviceList(const Filter& filter) {
    ++m_listRevision;
    m_lines.clear();
    m_selectedLine = -1;
    try {
        // The list needs two columns of the parts view: reading only those
        // keeps a list of every part quick (the view has twenty).
        Recordset rs(m_parts.GetDatabase());
        std::string select = "SELECT [Device Name], IsNotDevice FROM [Parts With ModelClass]";
        if (!filter.IsEmpty()) select += " WHERE " + filter.Sql();
        // The condition's text and its parameters have to come from the same filter.
        rs.SetSQL(select, filter.Params());
        rs.SetSort(Sort().By("Device Name"));
        for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) {
            const std::string device = rs.GetText("Device Name");
            // Rows marked as not being devices are dropped here rather than in the SQL, along with
            // nameless ones.
            if (!device.empty() && rs.GetLong("IsNotDevice") == 0) AddLine(device, false);
        }
        rs.Close();
    } catch (const DatabaseError&) {
        // A half list would look whole: it stays empty after the message.
        m_lines.clear();
        ShowMessage(kLatestDatabaseMessage);
    }
    m_selectedLine = m_lines.empty() ? -1 : 0;
    ShowSelection();
}

void CSelectDeviceDlg::AddQueryRows(Recordset& rs, PartsRowFields& row, bool sorted,
                                    bool libraryTest, std::vector<std::string>& listed) {
    // `rs` and `row` are the same object seen through two types, so MoveNext also changes the name
    // that `device` refers to. The name is copied into the lists before the row moves on.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string& device = row.m_DeviceName;
        if (device.empty()) continue;
        // Duplicates are judged by the full, case-sensitive device name and not by the shown text,
        // so two long names that look alike both stay. The names of the first query are in
        // `listed` already.
        if (std::find(listed.begin(), listed.end(), device) != listed.end()) continue;
        if (libraryTest && !MatchesLibraryFilter(m_libraryFilter, device)) continue;
        listed.push_back(device);
        AddLine(device, sorted);
    }
    rs.Close();
}

void CSelectDeviceDlg::FillDeviceListWithModels(const Filter& filter, const Filter& modelFilter) {
    const bool savedFlag = m_parts.m_adQueriesWithLibraryName;
    // The flag belongs to the parts database and is only borrowed for this fill. It steers both
    // the model queries and GenerateModelQueryFilter, and its former value is put back at the end.
    m_parts.m_adQueriesWithLibraryName = m_libraryFilterOn;
    ++m_listRevision;
    m_lines.clear();
    m_selectedLine = -1;
    // With the digital switch on, the rows of all queries are merged into one order by name.
    // Otherwise those of the second query follow the first block in their own order.
    const bool sorted = m_hasDigitalModel;
    std::vector<std::string> listed;
    Database* db = m_parts.GetDatabase();
    try {
        CPartsWithModelClass rs(db);
        rs.SetFilter(filter);
        rs.SetSort(Sort().By("Device Name"));
        for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) {
            if (rs.m_DeviceName.empty()) continue;
            listed.push_back(rs.m_DeviceName);
            AddLine(rs.m_DeviceName, sorted);
        }
        rs.Close();

        // A database without this query simply keeps the rows found so far, with no message.
        if (m_hasAnalogModel && IsExistentQuery(*db, "AD Parts pure Digital")) {
            auto digital =
                std::make_unique<CADpartsPureDigital>(db, m_parts.m_adQueriesWithLibraryName);
            digital->SetFilter(modelFilter);
            digital->SetSort(Sort().By("Device Name"));
            try {
                digital->Open();
            } catch (const DatabaseError&) {
                ShowMessage(
                    "Failed to generate bin.  You might not have the latest version of the parts "
                    "database.  Contact Marrowgate Software for the latest parts database.");
                // Cleared before the filter is generated anew, because GenerateModelQueryFilter
                // reads the flag and then leaves the library term out. If the second Open fails as
                // well, the outer handler empties the list.
                m_parts.m_adQueriesWithLibraryName = false;
                digital = std::make_unique<CADpartsPureDigital>(db, false);
                digital->SetFilter(GenerateModelQueryFilter());
                digital->SetSort(Sort().By("Device Name"));
                digital->Open();
            }
            // The library test on the names holds even when the retried query could not filter by
            // library. An empty library text lets every name through.
            AddQueryRows(*digital, *digital, sorted, true, listed);
        }
        if (m_hasDigitalModel && IsExistentQuery(*db, "AD Parts Analog")) {
            auto analog = std::make_unique<CADpartsAnalog>(db, m_parts.m_adQueriesWithLibraryName);
            analog->SetFilter(modelFilter);
            analog->SetSort(Sort().By("Device Name"));
            try {
                analog->Open();
            } catch (const DatabaseError&) {
                ShowMessage(kLatestDatabaseMessage);
                // As with the digital query, the flag goes down first so that the new filter has
                // no library term for the query to trip over.
                m_parts.m_adQueriesWithLibraryName = false;
                analog = std::make_unique<CADpartsAnalog>(db, false);
                analog->SetFilter(GenerateModelQueryFilter());
                analog->SetSort(Sort().By("Device Name"));
                analog->Open();
            }
            AddQueryRows(*analog, *analog, sorted, false, listed);
        }
    } catch (const DatabaseError& e) {
        // A list the database could not give whole stays empty; the dialog
        // stays up.
        m_lines.clear();
        ReportDaoException(e);
    }
    m_selectedLine = m_lines.empty() ? -1 : 0;
    ShowSelection();
    m_parts.m_adQueriesWithLibraryName = savedFlag;
}

// ---- the selection and its preview -------------------------------------------------

void CSelectDeviceDlg::OnSelChange(int index) {
    // An index outside the list counts as no selection, which protects the later lookup in
    // m_lines.
    m_selectedLine = index >= 0 && index < static_cast<int>(m_lines.size()) ? index : -1;
    ShowSelection();
}

int32_t CSelectDeviceDlg::FindDevice(const std::string& device) {
    if (device.empty() || !m_parts.IsDatabaseOpen()) return -1;
    CParts rs(m_parts.GetDatabase());
    rs.SetFilter(Filter::Equals("Device Name", device));
    // Several parts may share a name; ordering by id makes the choice among them repeatable.
    rs.SetSort(Sort().By("id"));
    rs.Open();
    const int32_t id = rs.IsEOF() ? -1 : rs.m_id;
    rs.Close();
    return id;
}

void CSelectDeviceDlg::ShowSelection() {
    // The full name from the line is used, since the shown text may be cut and would then match no
    // part.
    m_selectedDevice = m_selectedLine >= 0 ? m_lines[m_selectedLine].device : std::string();
    try {
        std::string symbolName;
        if (!m_selectedDevice.empty() && m_parts.IsDatabaseOpen()) {
            CParts rs(m_parts.GetDatabase());
            rs.SetFilter(Filter::Equals("Device Name", m_selectedDevice));
            rs.Open();
            if (!rs.IsEOF()) {
                if (rs.m_SymbolID < 0) ShowMessage("No symbol defined for part " + rs.m_DeviceName);
                m_previewPackage = rs.m_Package;
                m_previewDescription = rs.m_Description;
                // Emptied before the lookups so that the names of the previously shown part do not
                // linger.
                m_previewCategory.clear();
                m_previewManufacturer.clear();
                m_parts.CategoryIDtoName(rs.m_CategoryID, m_previewCategory);
                m_parts.ManufacturerIDtoName(rs.m_ManufacturerID, m_previewManufacturer);
                // Stays as the shown text for a part whose model id is negative.
                m_previewModelName = "**** NULL ****";
                if (rs.m_modelID >= 0) m_parts.SimModelIDtoName(rs.m_modelID, m_previewModelName);
                if (rs.m_SymbolID >= 0) m_parts.SymbolIDtoName(rs.m_SymbolID, symbolName);
            }
            rs.Close();
        }
        m_previewSymbolName = symbolName;
        m_symbolTemplate.reset();
        m_previewSymbol.reset();
        if (!symbolName.empty())
            m_symbolTemplate = std::make_unique<CSymbolTemplate>(symbolName, &m_parts);
        if (m_parts.IsAttached() && m_symbolTemplate) {
            if (m_showSymbol != 0) m_symbolTemplate->RestoreByName(symbolName, false);
            if (m_selectedLine >= 0) {
                m_previewSymbol = CSymbol::CSymbolFromTemplate(m_symbolTemplate->View());
                if (invalidatePreview) invalidatePreview();
            }
        } else {
            m_symbolTemplate.reset();
        }
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
        m_symbolTemplate.reset();
        m_previewSymbol.reset();
    }
    // Repaints even when there is no symbol, so the drawing of the part shown before disappears.
    if (invalidatePreview) invalidatePreview();
    WriteControls();
}

void CSelectDeviceDlg::DrawPreview(DrawContext& dc, const CRect& frame) {
    if (!m_previewSymbol) return;
    m_previewSymbol->DrawPreview(dc, PreviewTarget(frame, 10), nullptr, 1,
                                 SymbolDisplaySettings::Get().defaultPinFont, false);
}

// ---- Select ------------------------------------------------------------------------

bool CSelectDeviceDlg::OnOK() {
    ReadControls();
    // Taken from the line again, so a line selected through the controls counts even if
    // OnSelChange was not called for it.
    if (m_selectedLine >= 0) m_selectedDevice = m_lines[m_selectedLine].device;
    int32_t id = -1;
    std::string device;
    try {
        if (m_selectedDevice.empty() && m_namePattern.empty()) {
            ShowMessage("No device specified");
            return false;
        }
        id = FindDevice(m_selectedDevice);
        device = m_selectedDevice;
        if (id < 0) {
            // Falls back to the name field, this time as an exact name: "74LS00" typed in full
            // finds that part, while "74" finds only a part called just that.
            id = FindDevice(m_namePattern);
            device = m_namePattern;
        }
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
        return false;
    }
    if (id < 0) {
        ShowMessage("No part specified");
        return false;
    }
    m_previewSymbol.reset();
    if (m_template == nullptr) {
        if (m_parts.UsesTemplateCache()) {
            for (CPartTemplate* cached : m_parts.GetTemplateCache()) {
                if (cached->GetDatabaseID() == id) {
                    // The cached template is shared, so the dialog adds a reference of its own,
                    // which ReleaseTemplate or TakeTemplate later accounts for.
                    cached->AddRef();
                    m_template = cached;
                    break;
                }
            }
        }
        if (m_template == nullptr) {
            auto* made = new CPartTemplate(&m_parts);
            // This is the dialog's own reference, taken before the restore. The template enters
            // the cache only after a full restore, so a partly read part is not handed to later
            // selections.
            made->AddRef();
            m_template = made;
            // A part the restore could not read whole has no symbol: the
            // dialog stays open (the restore said why).
            if (made->RestoreFull(id, true, true) && m_parts.UsesTemplateCache())
                m_parts.AddToTemplateCache(made);
        }
    }
    CSymbolTemplate* symbol = m_template->GetSymbol();
    if (symbol == nullptr) return false;
    m_previewSymbol = CSymbol::CSymbolFromTemplate(symbol->View());
    CBehavior* model = m_template->GetBehavior();
    // The pin check matters only for a part with a simulation model: one with no model, or with a
    // plain one, is accepted without it.
    if (model == nullptr || model->GetModelClass() == kClassPlain ||
        m_template->CheckPinConsistency()) {
        m_chosen = true;
        return true;
    }
    ShowMessage("Illegal part - " + m_template->m_deviceName +
                "- symbol pins don't match simulation model pins.");
    // The refused template is let go so that the next Select starts with a new lookup instead of
    // meeting the same part again.
    ReleaseTemplate();
    m_previewSymbol.reset();
    return false;
}

// ---- initial filters ---------------------------------------------------------------

void CFiltersDlg::OnInitDialog(PartsDatabase& parts) {
    // Cleared before the open check, so a closed database gives empty combos and not the names of
    // an earlier opening.
    manufacturers.clear();
    categories.clear();
    if (!parts.IsDatabaseOpen()) return;
    try {
        parts.FillManufacturerCombo(manufacturers);
        parts.FillCategoryCombo(categories);
    } catch (const DatabaseError& e) {
        // Half-filled combos would hide names: both stay empty.
        manufacturers.clear();
        categories.clear();
        ReportDaoException(e);
    }
}
