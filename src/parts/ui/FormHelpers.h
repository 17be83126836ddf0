#pragma once
// Small conversions the part and model dialogs share: core text is 8-bit,
// list rows carry a tab between columns.
#include <QListWidget>
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/QtText.h"

namespace part_forms {

using ::Latin1;
using ::Text;

// Rows shown with their tabs widened; each item keeps its row text. The
// row `selected` (or the one whose text equals `selectedText`) is current.
inline void FillRows(QListWidget* list, const std::vector<std::string>& rows, int selected,
                     const std::string& selectedText = std::string()) {
    const QSignalBlocker block(list);
    list->clear();
    for (size_t k = 0; k < rows.size(); ++k) {
        QString shown = Latin1(rows[k]);
        shown.replace(QLatin1Char('\t'), QStringLiteral("    "));
        auto* item = new QListWidgetItem(shown, list);
        item->setData(Qt::UserRole, Latin1(rows[k]));
        if (static_cast<int>(k) == selected || (!selectedText.empty() && rows[k] == selectedText))
            list->setCurrentItem(item);
    }
}

inline std::string RowText(const QListWidgetItem* item) {
    return item != nullptr ? Text(item->data(Qt::UserRole).toString()) : std::string();
}

}  // namespace part_forms
