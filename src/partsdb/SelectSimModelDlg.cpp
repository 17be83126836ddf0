/*
 * Builds a filter from the control values, lists the simulation models that match and restores the
 * selected one for preview. ApplyFilter passes the filter to FillModelList, which ends in
 * OnSelectModel, so a refill also replaces the preview. The shortened names on show and the full
 * names behind them are kept index for index, and a model is looked up by its full name. Opening
 * the dialog takes the same path and then moves the selection to the model the caller gave by id.
 */
#include "partsdb/SelectSimModelDlg.h"

#include <algorithm>

#include "behaviors/Behavior.h"
#include "model/TextUtil.h"
#include "partsdb/CategoryTree.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Ui.h"

namespace {

std::string TrimRightSelectSimModelDlg(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

bool IsUnsetSelectSimModelDlg(const std::string& text) {
    return text.empty() || EqualsNoCase(text, "Unspecified");
}

}  // namespace

// Returned by reference so that callers can set the mode as well as read it; it starts at 1 and
// lasts as long as the program runs.
int& ActiveCircuitModeForModels() {
    static int mode = 1;
    return mode;
}

CSelectSimModelDlg::CSelectSimModelDlg(PartsDatabase& parts, int32_t preselectId, int mode)
    : m_parts(parts), m_preselectId(preselectId < 0 ? -1 : preselectId), m_mode(mode) {}

CSelectSimModelDlg::~CSelectSimModelDlg() { DeletePreview(); }

void CSelectSimModelDlg::DeletePreview() {
    if (m_preview == nullptr) return;
    CBehavior* preview = m_preview;
    // The member is cleared before the delete, so GetPreview and CanSelect do not see a model that
    // is being destroyed.
    m_preview = nullptr;
    CElementInList::Delete(preview);
}

void CSelectSimModelDlg::OnInitDialog() {
    title = "Select Model";
    m_parts.FillManufacturerCombo(manufacturers);
    m_parts.FillCategoryCombo(categories);
    std::string remembered;
    // The name has to be read before ApplyFilter runs, because selecting a row there overwrites
    // m_preselectId. An id of 0 or below skips the lookup.
    if (m_preselectId > 0 && m_parts.m_pSimModSet) {
        CSimModSet& rs = *m_parts.m_pSimModSet;
        try {
            CloseWhenOpen(rs);
            rs.SetFilter(Filter::Equals("id", m_preselectId));
            rs.SetSort(Sort());
            rs.Open();
            if (!rs.IsEOF()) remembered = rs.m_Name;
        } catch (const DatabaseError& e) {
            ReportDaoException(e);
        }
        CloseWhenOpen(rs);
    }
    ApplyFilter();
    if (!remembered.empty()) {
        for (size_t k = 0; k < m_fullNames.size(); ++k) {
            const std::string& name = m_fullNames[k];
            // The comparison is by prefix and the first match wins: "BC1" matches both "BC1" and
            // "BC10", and the sort puts "BC1" first. With no match, the first row that ApplyFilter
            // selected stays selected.
            if (name.size() >= remembered.size() &&
                EqualsNoCase(name.substr(0, remembered.size()), remembered)) {
                OnSelectModel(static_cast<int>(k));
                break;
            }
        }
    }
}

Filter CSelectSimModelDlg::BuildFilter() {
    Filter filter;
    if (!manufacturer.empty()) {
        int32_t id = -1;
        m_parts.ManufacturerNameToID(manufacturer, id);
        filter = filter && Filter::Equals("ManufacturerID", id);
    }
    if (!IsUnsetSelectSimModelDlg(nameFilter))
        filter = filter && Filter::Like("Name", nameFilter + "*");
    // "root" stands for the whole tree and so adds no condition, the same as an unset category.
    if (!IsUnsetSelectSimModelDlg(category) && !EqualsNoCase(category, "root") &&
        m_parts.m_pCategoryNameSet && m_parts.m_pCategoryRelationSet) {
        try {
            CCategoryTree tree(*m_parts.m_pCategoryNameSet, *m_parts.m_pCategoryRelationSet);
            tree.Build("root");
            // A category the tree does not know adds no condition. The node is used while the
            // local tree that it came from still exists.
            if (const CCategoryNode* node = tree.FindByName(category))
                filter = filter && node->BuildIdCondition("CategoryID");
        } catch (const DatabaseError& e) {
            ReportDaoException(e);
        }
    }
    if (!IsUnsetSelectSimModelDlg(keyword))
        filter = filter && Filter::Like("Description", "*" + keyword + "*");
    // Mode 0 admits just the four types listed, mode 1 admits everything but type 54, and any
    // other value leaves the types unrestricted.
    if (circuitMode == 0) {
        filter = filter && Filter::In("Internal Type", {1, 43, 54, 55});
    } else if (circuitMode == 1) {
        filter = filter && !Filter::Equals("Internal Type", 54);
    }
    return filter;
}

void CSelectSimModelDlg::ApplyFilter() { FillModelList(BuildFilter()); }

void CSelectSimModelDlg::FillModelList(const Filter& filter) {
    rows.clear();
    m_fullNames.clear();
    if (m_parts.m_pSimModSet) {
        CSimModSet& rs = *m_parts.m_pSimModSet;
        try {
            OpenWhere(rs, filter, "Name");
            for (; !rs.IsEOF(); rs.MoveNext()) {
                // Nameless rows are left out, which lets OnSelectModel treat an empty full name as
                // no selection.
                if (rs.m_Name.empty()) continue;
                m_fullNames.push_back(rs.m_Name);
            }
        } catch (const DatabaseError& e) {
            ReportDaoException(e);
        }
        CloseWhenOpen(rs);
    }
    // The list is sorted by what it shows.
    std::stable_sort(
        m_fullNames.begin(), m_fullNames.end(), [](const std::string& a, const std::string& b) {
            // Keys are cut, trimmed and lower-cased, so names that agree in their first 49
            // characters tie; the stable sort then keeps the order in which they were read.
            return ToLower(TrimRightSelectSimModelDlg(a.substr(0, kListedNameLength))) <
                   ToLower(TrimRightSelectSimModelDlg(b.substr(0, kListedNameLength)));
        });
    // The rows are made after the sort, so that rows[k] is the short form of m_fullNames[k].
    for (const std::string& name : m_fullNames)
        rows.push_back(TrimRightSelectSimModelDlg(name.substr(0, kListedNameLength)));
    OnSelectModel(rows.empty() ? -1 : 0);
}

void CSelectSimModelDlg::OnSelectModel(int row) {
    // An index outside the list becomes -1, which clears the selected name and the preview.
    selectedRow = row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
    m_selectedFullName = selectedRow >= 0 ? m_fullNames[selectedRow] : std::string();
    DeletePreview();
    // The full name is needed here because two long names can look the same once cut.
    if (!m_selectedFullName.empty())
        m_preview = m_parts.RestoreBehaviorByName(m_selectedFullName, true);
    if (m_preview != nullptr) {
        // The id follows the preview, so it is -1 both when no row is selected and when the
        // selected model could not be restored.
        m_preselectId = m_preview->m_dbId;
        description = m_preview->m_description;
        modelText = m_preview->GetModelText();
    } else {
        m_preselectId = -1;
        description.clear();
        modelText.clear();
    }
}
