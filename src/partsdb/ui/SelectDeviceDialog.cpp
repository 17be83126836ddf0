/*
 * Builds the dialogs for choosing a device, setting initial filters and choosing a symbol. Select
 * Device and Select Symbol leave the logic to a core object and give it callbacks that read the
 * controls, write them, repaint the preview and switch the wait cursor; these must be set before
 * OnInitDialog. User actions call the core object, which uses the callbacks to exchange state with
 * the controls. List signals are blocked while writing so that a refresh does not look like a
 * user's choice. The filters dialog has no such callbacks and copies its fields back on OK.
 * RegisterPartsDbDialogs links each data type to its dialog.
 */
#include "partsdb/ui/SelectDeviceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "partsdb/SelectDeviceDlg.h"
#include "partsdb/SelectSymbolDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"

namespace {

// Brings an editable combo in line with a list and a text, rebuilding the entries only when they
// differ. The count is compared first, which also keeps the index within items: a combo showing A,
// B stays for A, B but is rebuilt for A, C or for A, B, C.
void FillComboSelectDeviceDialog(QComboBox* combo, const std::vector<std::string>& items,
                                 const std::string& text) {
    const QSignalBlocker block(combo);
    bool same = combo->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == Latin1(items[static_cast<size_t>(i)]);
    if (!same) {
        combo->clear();
        for (const std::string& item : items) combo->addItem(Latin1(item));
    }
    // Done after filling, because adding the first entry to an empty combo makes it current and
    // changes the text. The text need not be one of the entries.
    if (combo->currentText() != Latin1(text)) combo->setEditText(Latin1(text));
}

// Qt keeps override cursors on a stack, so each Begin needs its own End; nested pairs work, and
// the wait cursor goes with the last End.
class WaitCursor {
public:
    static void Begin() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    static void End() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The drawing function is called on each paint without a test, so it must not be empty.
PreviewFrame::PreviewFrame(std::function<void(DrawContext&, const CRect&)> draw, QWidget* parent)
    : QWidget(parent), m_draw(std::move(draw)) {
    setMinimumSize(160, 160);
}

void PreviewFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QtDrawContext dc(painter);
    // The drawing gets the full widget area, border included, and comes last, so it may paint over
    // the border. A margin is up to the drawing function.
    m_draw(dc, CRect(0, 0, width(), height()));
}

// ---- Select Device -----------------------------------------------------------------

SelectDeviceDialog::SelectDeviceDialog(CSelectDeviceDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg) {
    setWindowTitle(QStringLiteral("Select Device"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Name"));
    m_category = new QComboBox(this);
    m_category->setEditable(true);
    m_category->setObjectName(QStringLiteral("Category"));
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("Keyword"));
    m_manufacturer = new QComboBox(this);
    m_manufacturer->setEditable(true);
    // The limit also holds for text set from code: a longer manufacturer is cut to 50 characters
    // in the field, and ReadControls then stores the cut text.
    m_manufacturer->lineEdit()->setMaxLength(50);
    m_manufacturer->setObjectName(QStringLiteral("Manufacturer"));
    m_package = new QCheckBox(QStringLiteral("Has Package"), this);
    m_analog = new QCheckBox(QStringLiteral("Has Analog Mode Simulation Model"), this);
    m_digital = new QCheckBox(QStringLiteral("Has Digital Mode Simulation Model"), this);
    auto* apply = new QPushButton(QStringLiteral("Apply Filter"), this);
    apply->setObjectName(QStringLiteral("ApplyFilter"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("DeviceList"));
    m_list->setMinimumWidth(180);
    m_preview = new PreviewFrame(
        [this](DrawContext& dc, const CRect& frame) { m_dlg.DrawPreview(dc, frame); }, this);
    m_preview->setObjectName(QStringLiteral("DevicePreview"));
    m_categoryText = new QLabel(this);
    m_manufacturerText = new QLabel(this);
    m_packageText = new QLabel(this);
    m_modelText = new QLabel(this);
    m_descriptionText = new QLabel(this);
    m_descriptionText->setWordWrap(true);

    auto* filters = new QGroupBox(QStringLiteral("Filter"), this);
    auto* form = new QFormLayout(filters);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("Category"), m_category);
    form->addRow(QStringLiteral("Keyword"), m_keyword);
    form->addRow(QStringLiteral("Manufacturer"), m_manufacturer);
    form->addRow(m_package);
    form->addRow(m_analog);
    form->addRow(m_digital);
    form->addRow(apply);

    auto* listBox = new QGroupBox(QStringLiteral("Device List"), this);
    (new QVBoxLayout(listBox))->addWidget(m_list);

    auto* previewBox = new QGroupBox(QStringLiteral("Device Preview"), this);
    auto* previewLayout = new QFormLayout(previewBox);
    previewLayout->addRow(m_preview);
    previewLayout->addRow(QStringLiteral("Category"), m_categoryText);
    previewLayout->addRow(QStringLiteral("Manufacturer"), m_manufacturerText);
    previewLayout->addRow(QStringLiteral("Package"), m_packageText);
    previewLayout->addRow(QStringLiteral("Model Name"), m_modelText);
    previewLayout->addRow(m_descriptionText);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);

    auto* columns = new QHBoxLayout;
    columns->addWidget(filters);
    columns->addWidget(listBox, 1);
    columns->addWidget(previewBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // These callbacks capture the dialog, while the core object is held by reference and may live
    // longer; they are meant for use while the dialog exists.
    m_dlg.readControls = [this] { ReadControls(); };
    m_dlg.writeControls = [this] { WriteControls(); };
    m_dlg.invalidatePreview = [this] { m_preview->update(); };
    m_dlg.beginWait = &WaitCursor::Begin;
    m_dlg.endWait = &WaitCursor::End;

    connect(apply, &QPushButton::clicked, this, [this] { m_dlg.OnApplyFilter(); });
    // The package box is left out: its state reaches the core object when ReadControls next runs.
    // clicked is used because WriteControls sets these boxes with setChecked, which does not emit
    // it.
    for (QCheckBox* box : {m_analog, m_digital})
        connect(box, &QCheckBox::clicked, this, [this] { m_dlg.OnModelBoxChanged(); });
    // What the user typed so far stays in the fields the selection shows.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        ReadControls();
        m_dlg.OnSelChange(row);
    });
    // Double-click and the Select button take the same path, so the core object can refuse either.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Select(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Select(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Filled before OnInitDialog so that a read of the controls from there finds the stored
    // filters, not blank fields.
    m_name->setText(Latin1(m_dlg.m_namePattern));
    m_keyword->setText(Latin1(m_dlg.m_keyword));
    m_dlg.OnInitDialog();
}

// When OnOK returns false the dialog stays open with its contents; the result is accepted only
// after the core object agrees.
void SelectDeviceDialog::Select() {
    if (m_dlg.OnOK()) accept();
}

// Copies the controls into the core object without checking them or applying the filter.
void SelectDeviceDialog::ReadControls() {
    m_dlg.m_namePattern = Text(m_name->text());
    m_dlg.m_category = Text(m_category->currentText());
    m_dlg.m_keyword = Text(m_keyword->text());
    m_dlg.m_manufacturer = Text(m_manufacturer->currentText());
    m_dlg.m_hasPackage = m_package->isChecked();
    m_dlg.m_hasAnalogModel = m_analog->isChecked();
    m_dlg.m_hasDigitalModel = m_digital->isChecked();
    // With no current row, currentRow() is -1 and the stored line is kept.
    if (m_list->currentRow() >= 0) m_dlg.m_selectedLine = m_list->currentRow();
}

// The reverse of ReadControls, which also shows the list and the preview texts. It overwrites the
// fields, so typed text that has not been read first is lost.
void SelectDeviceDialog::WriteControls() {
    m_name->setText(Latin1(m_dlg.m_namePattern));
    m_keyword->setText(Latin1(m_dlg.m_keyword));
    FillComboSelectDeviceDialog(m_category, m_dlg.m_categories, m_dlg.m_category);
    FillComboSelectDeviceDialog(m_manufacturer, m_dlg.m_manufacturers, m_dlg.m_manufacturer);
    m_package->setChecked(m_dlg.m_hasPackage);
    m_analog->setChecked(m_dlg.m_hasAnalogModel);
    m_digital->setChecked(m_dlg.m_hasDigitalModel);
    {
        // Without this, filling the list or setting its row would emit currentRowChanged, whose
        // handler reads half-written controls back and calls OnSelChange again.
        const QSignalBlocker block(m_list);
        // The list is rebuilt only for a new revision. With revision 4 shown and 4 in the core
        // object, a change of selection just moves the current row; at 5 the entries are replaced.
        // Code that changes m_lines must change the revision too, or the old texts stay.
        if (m_shownRevision != m_dlg.m_listRevision) {
            m_shownRevision = m_dlg.m_listRevision;
            // Painting is held back while the entries are replaced, so a long list is not redrawn
            // in between.
            m_list->setUpdatesEnabled(false);
            m_list->clear();
            QStringList texts;
            texts.reserve(static_cast<int>(m_dlg.m_lines.size()));
            for (const DeviceListLine& line : m_dlg.m_lines) texts.push_back(Latin1(line.text));
            m_list->addItems(texts);
            m_list->setUpdatesEnabled(true);
        }
        // Set even when the list is unchanged, because the selection can move by itself and
        // clear() loses it. Rows and m_lines share their order, so the line index is the row; -1
        // leaves no current row.
        m_list->setCurrentRow(m_dlg.m_selectedLine);
    }
    m_categoryText->setText(Latin1(m_dlg.m_previewCategory));
    m_manufacturerText->setText(Latin1(m_dlg.m_previewManufacturer));
    m_packageText->setText(Latin1(m_dlg.m_previewPackage));
    m_modelText->setText(Latin1(m_dlg.m_previewModelName));
    m_descriptionText->setText(Latin1(m_dlg.m_previewDescription));
    m_preview->update();
}

// ---- Filters -----------------------------------------------------------------------

FiltersDialog::FiltersDialog(CFiltersDlg& data, QWidget* parent) : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Filters"));
    auto* name = new QLineEdit(Latin1(data.partName), this);
    name->setObjectName(QStringLiteral("PartName"));
    auto* category = new QComboBox(this);
    category->setEditable(true);
    category->setObjectName(QStringLiteral("Category"));
    FillComboSelectDeviceDialog(category, data.categories, data.category);
    auto* keyword = new QLineEdit(Latin1(data.keyword), this);
    keyword->setObjectName(QStringLiteral("Keyword"));
    auto* maker = new QComboBox(this);
    maker->setEditable(true);
    maker->setObjectName(QStringLiteral("Manufacturer"));
    FillComboSelectDeviceDialog(maker, data.manufacturers, data.manufacturer);
    auto* group = new QGroupBox(QStringLiteral("Initial filters for device browser"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Part Name"), name);
    form->addRow(QStringLiteral("Functional Category"), category);
    form->addRow(QStringLiteral("Keyword"), keyword);
    form->addRow(QStringLiteral("Manufacturer"), maker);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // The local widget pointers are captured by value because they go out of scope with the
    // constructor, while the widgets live on as children of the dialog. The data is written before
    // accept(), so it is ready when the dialog reports its result.
    connect(buttons, &QDialogButtonBox::accepted, this, [=, this] {
        m_data.partName = Text(name->text());
        m_data.category = Text(category->currentText());
        m_data.keyword = Text(keyword->text());
        m_data.manufacturer = Text(maker->currentText());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// ---- Select Symbol -----------------------------------------------------------------

SelectSymbolDialog::SelectSymbolDialog(CSelectAltSymbolDlg& dlg, QWidget* parent)
    : SelectSymbolDialog(dlg, &dlg, parent) {}

// The null pointer marks the symbol bin form, which has no choice between alternates and all
// symbols.
SelectSymbolDialog::SelectSymbolDialog(CSymbolBinDlg& dlg, QWidget* parent)
    : SelectSymbolDialog(dlg, nullptr, parent) {}

// Shared by both public constructors. Whether alt is null decides on the radio buttons, the
// double-click and which OnInitDialog runs.
SelectSymbolDialog::SelectSymbolDialog(CSelectSymbolDlgBase& dlg, CSelectAltSymbolDlg* alt,
                                       QWidget* parent)
    : QDialog(parent), m_dlg(dlg), m_alt(alt) {
    setWindowTitle(QStringLiteral("Select Symbol"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SymbolBin"));
    m_list->setMinimumWidth(160);
    m_preview = new PreviewFrame(
        [this](DrawContext& dc, const CRect& frame) { m_dlg.DrawPreview(dc, frame); }, this);
    m_preview->setObjectName(QStringLiteral("SymbolPicture"));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("Description"));
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(70);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* listBox = new QGroupBox(QStringLiteral("Symbol Bin"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_list);
    // The radio buttons are made just for this form, so other uses of them have to test m_alt
    // first.
    if (m_alt != nullptr) {
        m_alternates = new QRadioButton(QStringLiteral("Only show pre-defined alternates"), this);
        m_all = new QRadioButton(QStringLiteral("Show All Symbols"), this);
        listLayout->addWidget(m_alternates);
        listLayout->addWidget(m_all);
        connect(m_alternates, &QRadioButton::clicked, this, [this] {
            // The mode is stored before the list is asked for, so that a WriteControls call made
            // by ShowAlternates checks the matching button. The other button works the same way
            // with 1.
            m_alt->m_radio = 0;
            m_alt->ShowAlternates();
        });
        connect(m_all, &QRadioButton::clicked, this, [this] {
            m_alt->m_radio = 1;
            m_alt->ShowAllSymbols();
        });
    }
    auto* pictureBox = new QGroupBox(QStringLiteral("Symbol Picture"), this);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->addWidget(m_preview, 1);
    pictureLayout->addWidget(new QLabel(QStringLiteral("Description"), this));
    pictureLayout->addWidget(m_description);
    auto* columns = new QHBoxLayout;
    columns->addWidget(listBox);
    columns->addWidget(pictureBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    m_dlg.readControls = [this] {
        // The selection is kept as text, not as a row, because a symbol can stand in different
        // rows of the two lists. With no current item the stored line is kept.
        if (QListWidgetItem* item = m_list->currentItem())
            m_dlg.m_selectedLine = item->text().toLatin1().toStdString();
    };
    m_dlg.writeControls = [this] { WriteControls(); };
    m_dlg.invalidatePreview = [this] { m_preview->update(); };
    m_dlg.beginWait = &WaitCursor::Begin;
    m_dlg.endWait = &WaitCursor::End;
    // Covers mouse and keyboard alike; WriteControls blocks the signal while it sets the item
    // itself.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { m_dlg.ShowSelectedSymbol(); });
    // With alternates a double-click does not close the dialog, and the choice has to be confirmed
    // with OK.
    if (m_alt == nullptr) connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Unlike Select Device, OK closes the dialog without asking the core object.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_alt != nullptr)
        m_alt->OnInitDialog();
    else
        static_cast<CSymbolBinDlg&>(m_dlg).OnInitDialog();
}

void SelectSymbolDialog::WriteControls() {
    {
        // Rebuilding the list and setting its item would otherwise call ShowSelectedSymbol in the
        // middle of writing.
        const QSignalBlocker block(m_list);
        QStringList texts;
        for (const std::string& line : m_dlg.m_lines) texts.push_back(Latin1(line));
        // The shown texts themselves are compared here, with no revision number: A, B against A, C
        // is rebuilt, while equal lists keep their items and scroll position.
        bool same = m_list->count() == texts.size();
        for (int i = 0; same && i < texts.size(); ++i) same = m_list->item(i)->text() == texts[i];
        if (!same) {
            m_list->clear();
            m_list->addItems(texts);
        }
        // The stored text is looked up in the new list. Of equal texts the first is taken, and a
        // symbol that is not in the list leaves no current item.
        const QList<QListWidgetItem*> found =
            m_list->findItems(Latin1(m_dlg.m_selectedLine), Qt::MatchExactly);
        m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    }
    if (m_alt != nullptr) {
        // setChecked does not emit clicked, so this does not fill the list again. A value other
        // than 0 or 1 leaves the buttons as they are.
        if (m_alt->m_radio == 0) m_alternates->setChecked(true);
        if (m_alt->m_radio == 1) m_all->setChecked(true);
    }
    m_description->setPlainText(Latin1(m_dlg.m_description));
    m_preview->update();
}

// Must run before one of these dialogs is requested through the registry. The type of the data
// object selects the dialog.
void RegisterPartsDbDialogs() {
    DialogRegistry::Register<CSelectDeviceDlg>(&ShowModal<SelectDeviceDialog, CSelectDeviceDlg>);
    DialogRegistry::Register<CFiltersDlg>(&ShowModal<FiltersDialog, CFiltersDlg>);
    // SelectSymbolDialog is registered for two data types, and each type leads to its own public
    // constructor, with or without the radio buttons.
    DialogRegistry::Register<CSelectAltSymbolDlg>(
        &ShowModal<SelectSymbolDialog, CSelectAltSymbolDlg>);
    DialogRegistry::Register<CSymbolBinDlg>(&ShowModal<SelectSymbolDialog, CSymbolBinDlg>);
}
