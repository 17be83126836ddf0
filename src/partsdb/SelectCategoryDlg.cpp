/*
 * Lists the category tree as text lines and lets a double-click either pick a childless category
 * or fold one that has children. OnInitDialog has to run first, because it builds the tree that a
 * double-click searches. The lines are regenerated from the tree after a fold, while the open
 * state is also written to the category's row.
 */
#include "partsdb/SelectCategoryDlg.h"

#include "partsdb/CategoryTree.h"
#include "partsdb/PartsDatabase.h"

CSelectCategoryDlg::CSelectCategoryDlg(PartsDatabase& parts, std::string rootName)
    : m_rootName(std::move(rootName)), m_parts(parts) {}

CSelectCategoryDlg::~CSelectCategoryDlg() = default;

void CSelectCategoryDlg::OnInitDialog() {
    m_lines.clear();
    m_tree = std::make_unique<CCategoryTree>(*m_parts.m_pCategoryNameSet,
                                             *m_parts.m_pCategoryRelationSet);
    try {
        m_tree->Build("root");
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
        return;
    }
    m_lines = m_tree->FillListBox();
}

int CSelectCategoryDlg::GetSelectedLine() const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].starts_with(m_selected)) return static_cast<int>(i);
    return -1;
}

void CSelectCategoryDlg::OnSelChange(int line) {
    if (line >= 0 && line < static_cast<int>(m_lines.size())) m_selected = m_lines[line];
}

bool CSelectCategoryDlg::OnDoubleClick(int line) {
    OnSelChange(line);
    if (m_tree == nullptr) return false;
    const std::string name = CategoryNameFromLine(m_selected);
    CCategoryNode* node = m_tree->FindByName(name);
    if (node == nullptr) return false;
    if (node->GetChildren().empty()) return true;
    // The node and the row are flipped separately, each from its own present value. If the write
    // fails, the error is reported and the list still shows the new state.
    node->SetOpen(!node->IsOpen());
    ToggleOpenInTable(name);
    m_lines = m_tree->FillListBox();
    return false;
}

void CSelectCategoryDlg::ToggleOpenInTable(const std::string& name) {
    if (!m_parts.IsDatabaseOpen()) return;
    CCategoryName& rs = *m_parts.m_pCategoryNameSet;
    try {
        rs.SetFilter(Filter::Equals("name", name));
        // Reopened rather than requeried: a seek may have left it open as a
        // table, which ignores filters.
        if (rs.IsOpen()) rs.Close();
        rs.Open();
        if (!rs.IsEOF()) {
            rs.Edit();
            rs.m_bOpen = rs.m_bOpen != 0 ? 0 : 1;
            rs.Update();
        }
    } catch (const DatabaseError& e) {
        // A failure between Edit and Update leaves the edit pending, so it is dropped before the
        // error is shown.
        if (rs.IsOpen() && rs.GetEditMode() != Recordset::EditMode::None) rs.CancelUpdate();
        ReportDaoException(e);
    }
}
