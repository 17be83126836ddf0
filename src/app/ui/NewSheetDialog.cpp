/*
 * Shows a CNewSheet as a tabbed dialog and writes the user's entries back into it. The constructor
 * builds a tab for each known page in the sheet's list and fills its controls from that page's
 * data; from then on the controls hold the entries, and the sheet's entry fields stay as they were
 * until OK. accept() copies the controls back, asks the sheet whether it takes the showing page,
 * and closes only if it does. The sheet is held by reference, so it must outlive the dialog.
 */
#include "app/ui/NewSheetDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"

namespace {

// Selects the item equal to current. When none is, the list starts with nothing selected, and
// SelectedKind() gives an empty string until the user picks one.
QListWidget* KindList(const std::vector<std::string>& kinds, const std::string& current,
                      QWidget* parent) {
    auto* list = new QListWidget(parent);
    for (const std::string& kind : kinds) {
        auto* item = new QListWidgetItem(Latin1(kind), list);
        if (kind == current) list->setCurrentItem(item);
    }
    return list;
}

std::string SelectedKind(const QListWidget* list) {
    // An item can be current without being selected, as when a list with no choice merely takes
    // the keyboard focus, so both are checked. Otherwise a kind could be reported that nobody
    // picked.
    const QListWidgetItem* item = list->currentItem();
    return item != nullptr && item->isSelected() ? Text(item->text()) : std::string();
}

}  // namespace

NewSheetDialog::NewSheetDialog(CNewSheet& sheet, QWidget* parent)
    : QDialog(parent), m_sheet(sheet) {
    setObjectName(QStringLiteral("NewSheet"));
    setWindowTitle(Latin1(sheet.caption));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    for (CNewSheet::Page page : sheet.pages) {
        switch (page) {
            case CNewSheet::kFilesPage:
                m_tabs->addTab(MakeFilesPage(), QStringLiteral("Files"));
                break;
            case CNewSheet::kProjectsPage:
                m_tabs->addTab(MakeProjectsPage(), QStringLiteral("Projects"));
                break;
            case CNewSheet::kWorkspacePage:
                m_tabs->addTab(MakeWorkspacePage(), QStringLiteral("Workspace"));
                break;
            // Makes no tab. A tab's index serves below and in accept() as an index into
            // sheet.pages, so the two line up only while no such entry comes before a page that
            // has a tab.
            case CNewSheet::kNoPage:
                break;
        }
    }
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Read and connected after the tabs are in: adding the first tab moves the current index from
    // -1 to 0, which would otherwise already run the handler. m_current is kept because the signal
    // gives only the new index; without tabs it is -1, which the handler's range check skips.
    m_current = m_tabs->currentIndex();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The page left behind is the chosen one until another is left.
        if (m_current >= 0 && m_current < int(m_sheet.pages.size()))
            m_sheet.OnPageDeactivated(m_sheet.pages[size_t(m_current)]);
        m_current = index;
    });
    resize(440, 320);
}

QWidget* NewSheetDialog::MakeFilesPage() {
    const CNewFilesPage& data = m_sheet.files;
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("Files"));
    auto* layout = new QHBoxLayout(page);
    m_fileKinds = KindList(data.kinds, data.kind, page);
    m_fileKinds->setObjectName(QStringLiteral("kind"));
    layout->addWidget(m_fileKinds, 3);
    auto* form = new QFormLayout;
    m_fileName = new QLineEdit(Latin1(data.fileName), page);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    form->addRow(QStringLiteral("File Name"), m_fileName);
    m_addToProject = new QCheckBox(QStringLiteral("Add To Project"), page);
    m_addToProject->setObjectName(QStringLiteral("addToProject"));
    m_addToProject->setChecked(data.addToProject != 0);
    form->addRow(m_addToProject);
    m_fileProject = new QComboBox(page);
    m_fileProject->setObjectName(QStringLiteral("projectTitle"));
    for (const std::string& title : data.projectTitles) m_fileProject->addItem(Latin1(title));
    // findText() gives -1 for a title that isn't in the list, which clears the choice that adding
    // the first item made. TakeValues() then reads an empty project title.
    m_fileProject->setCurrentIndex(m_fileProject->findText(Latin1(data.projectTitle)));
    form->addRow(m_fileProject);
    layout->addLayout(form, 2);
    return page;
}

QWidget* NewSheetDialog::MakeProjectsPage() {
    const CNewProjectPage& data = m_sheet.projects;
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("Projects"));
    auto* layout = new QHBoxLayout(page);
    m_projectKinds = KindList(data.kinds, data.kind, page);
    m_projectKinds->setObjectName(QStringLiteral("kind"));
    layout->addWidget(m_projectKinds, 3);
    auto* form = new QFormLayout;
    m_projectName = new QLineEdit(Latin1(data.projectName), page);
    m_projectName->setObjectName(QStringLiteral("projectName"));
    form->addRow(QStringLiteral("Project Name"), m_projectName);
    layout->addLayout(form, 2);
    return page;
}

QWidget* NewSheetDialog::MakeWorkspacePage() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("Workspace"));
    auto* form = new QFormLayout(page);
    m_workspaceName = new QLineEdit(Latin1(m_sheet.workspace.workspaceName), page);
    m_workspaceName->setObjectName(QStringLiteral("workspaceName"));
    form->addRow(QStringLiteral("Workspace Name"), m_workspaceName);
    return page;
}

void NewSheetDialog::TakeValues() {
    // A control pointer is null when its page has no tab, and that page's data then stays as it
    // is. Testing one pointer per page is enough because a page's controls are made together.
    if (m_fileKinds != nullptr) {
        CNewFilesPage& files = m_sheet.files;
        files.kind = SelectedKind(m_fileKinds);
        files.fileName = Text(m_fileName->text());
        files.addToProject = m_addToProject->isChecked() ? 1 : 0;
        files.projectTitle = Text(m_fileProject->currentText());
    }
    if (m_projectKinds != nullptr) {
        m_sheet.projects.kind = SelectedKind(m_projectKinds);
        m_sheet.projects.projectName = Text(m_projectName->text());
    }
    if (m_workspaceName != nullptr) m_sheet.workspace.workspaceName = Text(m_workspaceName->text());
}

void NewSheetDialog::accept() {
    TakeValues();
    // OK leaves the page that is showing.
    const int index = m_tabs->currentIndex();
    if (index >= 0 && index < int(m_sheet.pages.size())) {
        const CNewSheet::Page page = m_sheet.pages[size_t(index)];
        // The values are in the sheet by now, even if it refuses the page. Returning without
        // QDialog::accept() keeps the dialog open for another try.
        if (!m_sheet.AcceptsPage(page)) return;
        m_sheet.OnPageDeactivated(page);
    }
    QDialog::accept();
}

void RegisterNewSheetDialog() {
    DialogRegistry::Register<CNewSheet>([](CNewSheet& sheet) {
        // The dialog works directly on the caller's sheet and is gone before the callback returns.
        // Closing it in any way but OK counts as Cancel.
        NewSheetDialog dialog(sheet, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
    });
}
