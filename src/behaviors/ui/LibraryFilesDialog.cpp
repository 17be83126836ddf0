/*
 * Shows the lines of a CLibraryFilesDlgData and hands add and remove requests on to it. The data
 * object owns the list: each button handler lets it change, then Refill rebuilds the widget from
 * ListBoxLines. Changes therefore reach the data at once, and OK and Cancel just close the dialog
 * with a different result.
 */
#include "behaviors/ui/LibraryFilesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

LibraryFilesDialog::LibraryFilesDialog(CLibraryFilesDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(new QListWidget(this)),
      m_add(new QPushButton(QStringLiteral("Add File..."), this)),
      m_remove(new QPushButton(QStringLiteral("Remove File..."), this)) {
    setWindowTitle(QStringLiteral("Library files"));
    m_list->setObjectName(QStringLiteral("files"));
    m_add->setObjectName(QStringLiteral("add"));
    m_remove->setObjectName(QStringLiteral("remove"));
    m_list->setMinimumWidth(360);

    auto* side = new QVBoxLayout;
    side->addWidget(m_add);
    side->addWidget(m_remove);
    side->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Library files to include"), this));
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(m_add, &QPushButton::clicked, this, &LibraryFilesDialog::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &LibraryFilesDialog::OnRemove);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first fill takes the same path as later ones, so the widget has no second source of
    // lines.
    Refill();
}

void LibraryFilesDialog::Refill() {
    m_list->clear();
    for (const std::string& line : m_data.ListBoxLines())
        m_list->addItem(QString::fromLatin1(line.c_str()));
}

void LibraryFilesDialog::OnAdd() {
    m_data.OnAddFile();
    Refill();
}

void LibraryFilesDialog::OnRemove() {
    QListWidgetItem* item = m_list->currentItem();
    // The entry to remove is passed by its text, not its row. With no current item an empty string
    // replaces any earlier selection, and OnRemoveFile is still called.
    m_data.selected = item != nullptr ? item->text().toLatin1().toStdString() : std::string();
    m_data.OnRemoveFile();
    Refill();
}
