/*
 * Presents the device and section choice held by a CDeviceSectionDlg and hands the user's answer
 * back to it. The constructor lays out and connects the controls, then calls Open() on the data
 * and Show() to fill them. Next Device and New Device change the data first and redraw through
 * Show(), while OK and a double-click go through Accept(), which copies the controls back before
 * Ok() runs.
 */
#include "parts/ui/DeviceSectionDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DeviceSectionDialog::DeviceSectionDialog(CDeviceSectionDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_instance(new QLineEdit(this)),
      m_sections(new QListWidget(this)),
      m_addAll(new QPushButton(QStringLiteral("Add All Sections of Device"), this)) {
    setWindowTitle(QStringLiteral("Device and Section"));
    m_instance->setObjectName(QStringLiteral("instance"));
    m_sections->setObjectName(QStringLiteral("sections"));
    auto* next = new QPushButton(QStringLiteral("Next Device"), this);
    auto* fresh = new QPushButton(QStringLiteral("New Device"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Device Instance"), m_instance);
    auto* deviceButtons = new QHBoxLayout;
    deviceButtons->addWidget(next);
    deviceButtons->addWidget(fresh);
    form->addRow(deviceButtons);
    form->addRow(QStringLiteral("Section within Device"), m_sections);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_addAll);
    layout->addWidget(buttons);

    connect(next, &QPushButton::clicked, this, [this] {
        m_data.NextDevice();
        Show();
    });
    connect(fresh, &QPushButton::clicked, this, [this] {
        m_data.NewDevice();
        Show();
    });
    // Closes at once, without copying the instance box or the selected row into m_data.
    connect(m_addAll, &QPushButton::clicked, this, [this] {
        m_data.AddAllSections();
        accept();
    });
    connect(m_sections, &QListWidget::itemDoubleClicked, this, [this] { Accept(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceSectionDialog::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_data.Cancel();
        reject();
    });
    m_data.Open();
    Show();
}

// Refills the controls from m_data, so instance text that Accept() has not copied yet is replaced.
void DeviceSectionDialog::Show() {
    m_instance->setText(QString::fromLatin1(m_data.instanceText.c_str()));
    m_instance->setReadOnly(!m_data.IsInstanceEditable());
    m_addAll->setVisible(m_data.offerAll);
    m_sections->clear();
    for (const std::string& row : m_data.sectionRows) {
        QString text = QString::fromLatin1(row.c_str());
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
        auto* item = new QListWidgetItem(text, m_sections);
        // The visible text has its tabs widened to four spaces, so the untouched row is kept under
        // Qt::UserRole for Accept() to return.
        item->setData(Qt::UserRole, QString::fromLatin1(row.c_str()));
        if (row == m_data.sectionText) m_sections->setCurrentItem(item);
    }
}

void DeviceSectionDialog::Accept() {
    // With no current row, sectionText keeps its earlier value. Both fields are stored before
    // Ok(), which takes no arguments and has only m_data to work from.
    if (QListWidgetItem* item = m_sections->currentItem())
        m_data.sectionText = item->data(Qt::UserRole).toString().toLatin1().toStdString();
    m_data.instanceText = m_instance->text().toLatin1().toStdString();
    m_data.Ok();
    accept();
}
