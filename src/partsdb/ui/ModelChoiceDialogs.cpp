/*
 * Puts Qt windows on three plain data objects: the simulation model choice, the process model
 * choice and the symbol choice. The two model dialogs share one cycle: Read copies the widgets
 * into the data object, a handler of that object does the work, and Show redraws the widgets from
 * the result, so the filtering and previewing stay outside the widgets. The symbol dialog instead
 * queries the symbol table itself and hands the restored symbol back through its data object.
 * RegisterModelChoiceDialogs ties each data type to its dialog and installs the hook that hides
 * owner windows.
 */
#include "partsdb/ui/ModelChoiceDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "partsdb/DevicesBar.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolRecordsets.h"
#include "partsdb/SymbolTemplate.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// Signals stay blocked while the list is rebuilt, because a row change would run the handler that
// calls Show, which comes back here. A `selected` outside the list leaves no current row: with
// three rows, 0 to 2 are highlighted, while -1 or 3 is ignored.
void FillList(QListWidget* list, const std::vector<std::string>& rows, int selected) {
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& row : rows) list->addItem(Latin1(row));
    if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

// Adding the first entry to an empty combo box makes it current, so the text is blanked at the
// end; otherwise the first entry would act as a filter nobody chose. Entries are appended without
// clearing, so call this once per box.
void FillCombo(QComboBox* box, const std::vector<std::string>& entries) {
    box->setEditable(true);
    for (const std::string& e : entries) box->addItem(Latin1(e));
    box->setCurrentText(QString());
}

// Hides the owner window and each dialog above it, and keeps the owner for
// the application to show again.
void HideOwnerWindows(void* owner) {
    // The cast from void* is unchecked, so the pointer must have been stored as a QWidget*, not as
    // a pointer to some other base. A null owner hides nothing.
    auto* widget = static_cast<QWidget*>(owner);
    while (widget != nullptr) {
        widget->hide();
        widget = widget->parentWidget();
        // The owner is hidden whatever its type, but its parents only while they are dialogs. For
        // dialog B on dialog A on a main window, B and A are hidden and the main window stays. The
        // cast also gives null for a null parent, which ends the walk.
        if (qobject_cast<QDialog*>(widget) == nullptr) break;
    }
}

}  // namespace

// ---- Select Simulation Model ---------------------------------------------------------------

SelectSimModelDialog::SelectSimModelDialog(CSelectSimModelDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(new QListWidget(this)),
      m_name(new QLineEdit(this)),
      m_category(new QComboBox(this)),
      m_manufacturer(new QComboBox(this)),
      m_keyword(new QLineEdit(this)),
      m_apply(new QPushButton(QStringLiteral("Apply Filter"), this)),
      m_select(new QPushButton(QStringLiteral("Select"), this)),
      m_description(new QLabel(this)),
      m_modelText(new QPlainTextEdit(this)) {
    m_list->setObjectName(QStringLiteral("models"));
    // Return in a filter field then applies the filter instead of choosing a model and closing the
    // dialog.
    m_apply->setDefault(true);
    m_modelText->setReadOnly(true);
    m_description->setWordWrap(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* filters = new QFormLayout;
    filters->addRow(QStringLiteral("Name"), m_name);
    filters->addRow(QStringLiteral("Category"), m_category);
    filters->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    filters->addRow(QStringLiteral("Keyword"), m_keyword);
    filters->addRow(QString(), m_apply);
    auto* binBox = new QGroupBox(QStringLiteral("Model Bin"), this);
    auto* binLayout = new QVBoxLayout(binBox);
    binLayout->addWidget(m_list);
    auto* preview = new QGroupBox(QStringLiteral("Preview"), this);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(new QLabel(QStringLiteral("Description"), preview));
    previewLayout->addWidget(m_description);
    previewLayout->addWidget(new QLabel(QStringLiteral("Model Text"), preview));
    previewLayout->addWidget(m_modelText);
    auto* left = new QVBoxLayout;
    left->addLayout(filters);
    left->addWidget(binBox, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_select);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Read has to come first, or ApplyFilter would work with the field values of the previous
    // cycle.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        Read();
        m_data.ApplyFilter();
        Show();
    });
    // Show refills this same list from inside its own signal; the signal blocker in FillList is
    // what stops the handler from re-entering.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        Read();
        m_data.OnSelectModel(row);
        Show();
    });
    // Shared by the button and the double click. The button is disabled when CanSelect is false,
    // but a double click gets here regardless, so the test is repeated.
    auto select = [this] {
        if (!m_data.CanSelect()) return;
        Read();
        accept();
    };
    connect(m_list, &QListWidget::itemDoubleClicked, this, select);
    connect(m_select, &QPushButton::clicked, this, select);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // OnInitDialog runs before the title, the combo entries and the rows are taken from the data
    // object.
    m_data.OnInitDialog();
    setWindowTitle(Latin1(m_data.title));
    FillCombo(m_category, m_data.categories);
    FillCombo(m_manufacturer, m_data.manufacturers);
    // Must follow FillCombo, which leaves the text blank.
    m_category->setCurrentText(Latin1(m_data.category));
    Show();
}

// Carries only the filter fields; the chosen row reaches the data object through OnSelectModel.
void SelectSimModelDialog::Read() {
    m_data.nameFilter = Text(m_name->text());
    m_data.category = Text(m_category->currentText());
    m_data.manufacturer = Text(m_manufacturer->currentText());
    m_data.keyword = Text(m_keyword->text());
}

// Leaves the filter fields alone, so text typed but not yet applied survives a refresh.
void SelectSimModelDialog::Show() {
    FillList(m_list, m_data.rows, m_data.selectedRow);
    m_description->setText(Latin1(m_data.description));
    m_modelText->setPlainText(Latin1(m_data.modelText));
    // A model must be previewed before it can be chosen.
    m_select->setEnabled(m_data.CanSelect());
}

// ---- Select Process Model --------------------------------------------------------------------

SelectProcessModelDialog::SelectProcessModelDialog(CSelectProcessModelDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(new QListWidget(this)),
      m_nameFilter(new QLineEdit(this)),
      m_keyword(new QLineEdit(this)),
      m_manufacturer(new QComboBox(this)),
      m_local(new QRadioButton(QStringLiteral("Local models"), this)),
      m_database(new QRadioButton(QStringLiteral("Database models"), this)),
      m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)),
      m_content(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Select Process Model"));
    m_list->setObjectName(QStringLiteral("models"));
    m_manufacturer->setEditable(true);
    m_name->setReadOnly(true);
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(60);
    m_content->setReadOnly(true);
    auto* apply = new QPushButton(QStringLiteral("Apply Filter"), this);
    auto* select = new QPushButton(QStringLiteral("Select"), this);
    select->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* filters = new QFormLayout;
    filters->addRow(QStringLiteral("Model Name"), m_nameFilter);
    filters->addRow(QStringLiteral("Keyword"), m_keyword);
    filters->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    // Both radio buttons have the same parent, so Qt makes them mutually exclusive without a
    // button group.
    filters->addRow(m_local, m_database);
    filters->addRow(QString(), apply);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Process Model Bin"), this));
    left->addWidget(m_list, 1);
    left->addLayout(filters);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Name"), this));
    right->addWidget(m_name);
    right->addWidget(new QLabel(QStringLiteral("Description"), this));
    right->addWidget(m_description);
    right->addWidget(new QLabel(QStringLiteral("Content"), this));
    right->addWidget(m_content, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Also run by the radio buttons, so changing the model source refilters at once.
    auto refilter = [this] {
        Read();
        m_data.ApplyFilter();
        Show();
    };
    connect(apply, &QPushButton::clicked, this, refilter);
    // `clicked` comes from the user and not from setChecked, so Show can set the radio buttons
    // without starting another filter run.
    connect(m_local, &QRadioButton::clicked, this, refilter);
    connect(m_database, &QRadioButton::clicked, this, refilter);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        Read();
        // The name is copied out before Show, whose clear() deletes the item. No current item
        // gives an empty name.
        m_data.selectedName = item != nullptr ? Text(item->text()) : std::string();
        m_data.OnPreview();
        Show();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SelectProcessModelDialog::Confirm);
    connect(select, &QPushButton::clicked, this, &SelectProcessModelDialog::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_data.OnInitDialog();
    Show();
}

// OnOk has the last word: when it returns false the dialog stays open with its fields as they
// were.
void SelectProcessModelDialog::Confirm() {
    Read();
    if (m_data.OnOk()) accept();
}

void SelectProcessModelDialog::Read() {
    m_data.modelNameFilter = Text(m_nameFilter->text());
    m_data.keywordFilter = Text(m_keyword->text());
    m_data.manufacturer = Text(m_manufacturer->currentText());
    // Anything other than a checked local button counts as database mode.
    m_data.mode =
        m_local->isChecked() ? CSelectProcessModelDlg::kLocal : CSelectProcessModelDlg::kDatabase;
}

void SelectProcessModelDialog::Show() {
    {
        // Without the blocker, clearing and reselecting would fire currentItemChanged, which
        // previews and calls Show again.
        const QSignalBlocker block(m_list);
        m_list->clear();
        for (const std::string& row : m_data.rows) m_list->addItem(Latin1(row));
        // The selection is kept by name, since row numbers shift when the filter changes. If the
        // name is no longer listed, no row is current; if it is listed twice, the first match is
        // taken.
        const auto found = m_list->findItems(Latin1(m_data.selectedName), Qt::MatchExactly);
        if (!m_data.selectedName.empty() && !found.isEmpty()) m_list->setCurrentItem(found.front());
    }
    // Qt ignores unchecking the checked button of an exclusive pair, so going from local to
    // database relies on the second call, which checks one button and thereby clears the other.
    m_local->setChecked(m_data.mode == CSelectProcessModelDlg::kLocal);
    m_database->setChecked(m_data.mode == CSelectProcessModelDlg::kDatabase);
    m_name->setText(Latin1(m_data.name));
    m_description->setPlainText(Latin1(m_data.description));
    m_content->setPlainText(Latin1(m_data.content));
}

// ---- the symbol choice ------------------------------------------------------------------------

SymbolChoiceDialog::SymbolChoiceDialog(CSymbolSelectDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_list(new QListWidget(this)),
      m_preview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) {
              // Runs at paint time and draws whatever m_shown holds then; with no symbol the frame
              // stays empty.
              if (!m_shown) return;
              const CRect inner = PreviewTarget(frame, 5);
              // The save and restore keep the clip to the inner rectangle from affecting later
              // drawing on the same context.
              const int saved = dc.SaveDC();
              dc.IntersectClipRect(inner);
              m_shown->DrawPreviewOfCopy(dc, inner);
              dc.RestoreDC(saved);
          },
          this)) {
    setWindowTitle(QStringLiteral("Select Symbol"));
    m_list->setObjectName(QStringLiteral("symbols"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Select"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addWidget(m_preview, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // With no parts object or a closed database the dialog still opens, with an empty list.
    if (m_data.parts != nullptr && m_data.parts->IsDatabaseOpen()) {
        try {
            CSymbSet rs(m_data.parts->GetDatabase());
            rs.SetSort(Sort().By("symbol name"));
            for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) m_list->addItem(Latin1(rs.m_symbolName));
            rs.Close();
        } catch (const DatabaseError& e) {
            // A failed read is reported and not passed on; rows added before the failure stay in
            // the list.
            ReportDaoException(e);
        }
    }
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        // The old symbol is dropped first, so an empty name leaves neither a stale preview nor a
        // stale choice to accept.
        m_shown.reset();
        if (m_data.parts != nullptr && !name.isEmpty())
            m_shown = m_data.parts->RestoreSymbolByName(Text(name), true);
        m_preview->update();
    });
    const auto current = m_list->findItems(Latin1(m_data.name), Qt::MatchFixedString);
    // Done after the connection above, so that preselecting the current symbol also loads its
    // preview. MatchFixedString ignores case, so "res" finds "RES".
    if (!current.isEmpty()) m_list->setCurrentItem(current.front());
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // With no symbol loaded the dialog is still accepted, but `name` and `chosen` keep their
        // earlier values.
        if (m_shown) {
            // The name has to be read before the move on the next line empties m_shown.
            m_data.name = m_shown->GetName();
            m_data.chosen = std::move(m_shown);
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Call this before the program first asks the registry for one of these dialogs; each data type is
// the key to its own window class.
void RegisterModelChoiceDialogs() {
    DialogRegistry::Register<CSelectSimModelDlg>(
        &ShowModal<SelectSimModelDialog, CSelectSimModelDlg>);
    DialogRegistry::Register<CSelectProcessModelDlg>(
        &ShowModal<SelectProcessModelDialog, CSelectProcessModelDlg>);
    DialogRegistry::Register<CSymbolSelectDlgData>(
        &ShowModal<SymbolChoiceDialog, CSymbolSelectDlgData>);
    SetHideOwnerHook(&HideOwnerWindows);
}
