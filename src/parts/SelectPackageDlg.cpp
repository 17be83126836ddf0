/*
 * Lists package names sorted without regard to case and turns the selected row into a name;
 * selectedRow therefore counts in the sorted copy, not in the database's own order.
 */
#include "parts/SelectPackageDlg.h"

#include <algorithm>

#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"

void CSelectPackageDlg::OnInitDialog() {
    if (m_parts.GetPackageNames().empty()) m_parts.LoadPackageNames();
    rows = m_parts.GetPackageNames();
    std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return ToLower(a) < ToLower(b);
    });
    selectedRow = -1;
}

void CSelectPackageDlg::OnOk() {
    chosenName = selectedRow >= 0 && selectedRow < static_cast<int>(rows.size()) ? rows[selectedRow]
                                                                                 : std::string();
}
