/*
 * Builds the symbol editor's modal Qt dialogs, each around a plain data record passed in by
 * reference. The constructors create the widgets and connect the buttons, and accepting a dialog
 * writes the entered values back into the record, so the record has to outlive the dialog.
 * Thickness and grid entries go through the record's own check first, and a refused entry keeps
 * the dialog open. The symbol chooser is only a view: a separate logic object does the filtering
 * and selection and reaches the widgets through callbacks. The function at the end ties each
 * record type to its dialog in the registry.
 */
#include "symbols/ui/SymedForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "partsdb/ModelChoosers.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ShowModal.h"
#include "symbols/SymbolSelectDlg.h"

namespace {

// Accept is a virtual function, so connecting to the QDialog member still reaches the overrides in
// ThicknessDialog and SymedGridDialog, which can refuse to close. The dialog is the parent and so
// owns the box.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// A COLORREF keeps red in its lowest byte, then green, then blue. For example 0x0000FF gives
// QColor(255, 0, 0), which is red, while 0xFF0000 gives blue.
QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A colour button: the system colour dialog from the current colour.
QPushButton* ColorButton(const char* caption, COLORREF& color, QDialog* dialog) {
    auto* button = new QPushButton(QString::fromLatin1(caption), dialog);
    // The handler keeps a reference to the caller's colour and writes to it as soon as one is
    // chosen, so that variable must live as long as the button. A cancelled colour dialog returns
    // nothing and leaves it alone. The update repaints the dialog, which is how the swatches
    // painted by ConditionDialog pick up the new colour.
    QObject::connect(button, &QPushButton::clicked, dialog, [&color, dialog] {
        if (auto chosen = Ui::Get().ChooseColor(color)) color = *chosen;
        dialog->update();
    });
    return button;
}

QComboBox* ResolutionBox(const std::string& value, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
    // Set after the items are added, because adding to an empty box makes the first entry current
    // and would show "1". The entries are only suggestions: a value such as "3" is still shown and
    // can be typed.
    box->setEditText(Latin1(value));
    return box;
}

}  // namespace

PinNameDialog::PinNameDialog(CPinNameDlgData& data, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Pin Name"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pin Name"), this));
    m_name = new QLineEdit(Latin1(data.name), this);
    m_name->setObjectName(QStringLiteral("2029"));
    layout->addWidget(m_name);
    layout->addWidget(OkCancel(this));
    // The record is touched only here, on acceptance, so Cancel leaves the old name in place.
    connect(this, &QDialog::accepted, this, [this, &data] { data.name = Text(m_name->text()); });
}

ThicknessDialog::ThicknessDialog(CThicknessDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Thickness"));
    auto* layout = new QFormLayout(this);
    m_value = new QLineEdit(QString::number(data.thickness), this);
    m_value->setObjectName(QStringLiteral("2039"));
    layout->addRow(QStringLiteral("Thickness"), m_value);
    layout->addRow(OkCancel(this));
}

// Replaces the plain close behind the OK button. A refused text shows the message, returns the
// focus to the field and leaves both the dialog open and the record unchanged.
void ThicknessDialog::accept() {
    const std::string text = Text(m_value->text().trimmed());
    if (auto message = CThicknessDlgData::Check(text)) {
        ShowMessage(*message, MsgButtons::Ok, MsgIcon::Warning);
        m_value->setFocus();
        return;
    }
    // std::stoi throws on text it cannot convert, so this has to stay behind the check above.
    m_data.thickness = std::stoi(text);
    QDialog::accept();
}

FillDialog::FillDialog(CFillDlgData& data, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fill the Graphic Object"));
    auto* layout = new QVBoxLayout(this);
    m_fill = new QCheckBox(QStringLiteral("Fill the graphic"), this);
    m_fill->setObjectName(QStringLiteral("2042"));
    m_fill->setChecked(data.fill);
    layout->addWidget(m_fill);
    auto* color = new QPushButton(QStringLiteral("Fill Color..."), this);
    color->setObjectName(QStringLiteral("2348"));
    connect(color, &QPushButton::clicked, this, [&data] {
        // The colour is optional. With none set yet the colour dialog starts from white, and the
        // record keeps having no colour unless one is actually picked.
        if (auto chosen = Ui::Get().ChooseColor(data.color.value_or(0xFFFFFF)))
            data.color = *chosen;
    });
    layout->addWidget(color);
    layout->addWidget(OkCancel(this));
    connect(this, &QDialog::accepted, this, [this, &data] { data.fill = m_fill->isChecked(); });
}

OperationDialog::OperationDialog(COperationDlgData& data, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Operation"));
    auto* layout = new QFormLayout(this);
    auto* pin = new QLineEdit(Latin1(data.pinName), this);
    pin->setObjectName(QStringLiteral("2029"));
    layout->addRow(QStringLiteral("Related Pin Name"), pin);
    m_operation = new QComboBox(this);
    m_operation->setObjectName(QStringLiteral("2646"));
    m_operation->setEditable(true);
    for (const std::string& name : COperationDlgData::Names()) m_operation->addItem(Latin1(name));
    // The names in the list are a convenience, since the box also takes free text. Setting the
    // text last keeps the stored operation from being replaced by the first name added.
    m_operation->setEditText(Latin1(data.operationText));
    layout->addRow(QStringLiteral("Operation to perform upon click"), m_operation);
    auto* value = new QLineEdit(QString::number(data.value), this);
    value->setObjectName(QStringLiteral("2372"));
    value->setValidator(new QIntValidator(0, INT32_MAX, value));
    layout->addRow(QStringLiteral("Value"), value);
    layout->addRow(OkCancel(this));
    // The local widget pointers are copied into the handler because they go out of scope when the
    // constructor returns; the widgets themselves live on as children of the dialog. An empty
    // value field converts to 0.
    connect(this, &QDialog::accepted, this, [=, this, &data] {
        data.pinName = Text(pin->text());
        data.operationText = Text(m_operation->currentText());
        data.value = value->text().toUInt();
    });
}

// Two ways of saving are mixed here. Pin name, condition text and value are written on acceptance,
// but visibility and colours change the record at once so that paintEvent can show them, which is
// why a copy is kept for Cancel.
ConditionDialog::ConditionDialog(CConditionDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Condition"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* pin = new QLineEdit(Latin1(data.pinName), this);
    pin->setObjectName(QStringLiteral("2029"));
    form->addRow(QStringLiteral("Related Pin Name"), pin);
    m_condition = new QComboBox(this);
    m_condition->setObjectName(QStringLiteral("2649"));
    m_condition->setEditable(true);
    for (const std::string& name : CConditionDlgData::Names()) m_condition->addItem(Latin1(name));
    m_condition->setEditText(Latin1(data.conditionText));
    form->addRow(QStringLiteral("Condition to evaluate upon click"), m_condition);
    auto* value = new QLineEdit(QString::number(data.value), this);
    value->setObjectName(QStringLiteral("2372"));
    value->setValidator(new QIntValidator(0, INT32_MAX, value));
    form->addRow(QStringLiteral("Value"), value);
    layout->addLayout(form);
    // Builds the group for one state. The references name the record's own fields, so the handlers
    // made inside stay valid after this lambda returns. The swatch parameter hands the new widget
    // back to the member that paintEvent reads.
    auto state = [this](const char* title, bool& visible, COLORREF& fill, COLORREF& border,
                        QWidget*& swatch) {
        auto* group = new QGroupBox(QString::fromLatin1(title), this);
        auto* row = new QHBoxLayout(group);
        auto* check = new QCheckBox(QStringLiteral("Visible"), group);
        check->setChecked(visible);
        connect(check, &QCheckBox::toggled, this, [&visible](bool on) { visible = on; });
        row->addWidget(check);
        row->addWidget(ColorButton("Fill Color...", fill, this));
        row->addWidget(ColorButton("Border Color...", border, this));
        // An empty widget that just reserves 40 by 24 pixels in the row; the dialog's paintEvent
        // draws the colours at its position.
        swatch = new QWidget(group);
        swatch->setFixedSize(40, 24);
        row->addWidget(swatch);
        return group;
    };
    // The state fields are written as the user changes them; Cancel puts
    // them back.
    const CConditionDlgData original = data;
    layout->addWidget(
        state("True State", data.visibleTrue, data.trueFill, data.trueBorder, m_trueSwatch));
    layout->addWidget(
        state("False State", data.visibleFalse, data.falseFill, data.falseBorder, m_falseSwatch));
    layout->addWidget(OkCancel(this));
    connect(this, &QDialog::accepted, this, [=, this, &data] {
        data.pinName = Text(pin->text());
        data.conditionText = Text(m_condition->currentText());
        data.value = value->text().toUInt();
    });
    // The handler holds its own copy of the record, taken before the user could change anything,
    // and restores the whole record from it.
    connect(this, &QDialog::rejected, this, [original, &data] { data = original; });
}

// Draws both swatches from the live record, so a repaint after a colour change is enough to show
// it. The base class paints first, so that its drawing cannot cover them.
void ConditionDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    auto swatch = [&painter, this](QWidget* w, COLORREF fill, COLORREF border) {
        // The position is mapped from the swatch to the dialog, because the painter works in
        // dialog coordinates. The rectangle leaves room for the 3 pixel pen: a 40 by 24 swatch
        // gives 37 by 21 starting at (1, 1), and the outline adds one pixel before and two after,
        // filling the swatch exactly.
        const QRect r(w->mapTo(this, QPoint(1, 1)), w->size() - QSize(3, 3));
        painter.setPen(QPen(ToQColor(border), 3));
        painter.setBrush(ToQColor(fill));
        painter.drawRect(r);
    };
    swatch(m_trueSwatch, m_data.trueFill, m_data.trueBorder);
    swatch(m_falseSwatch, m_data.falseFill, m_data.falseBorder);
}

SymedGridDialog::SymedGridDialog(CSymedGridDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Symbol Editor Grid Options"));
    auto* layout = new QFormLayout(this);
    m_show = new QCheckBox(QStringLiteral("Show Grid"), this);
    m_show->setObjectName(QStringLiteral("2922"));
    m_show->setChecked(data.showGrid);
    m_snapAll = new QCheckBox(QStringLiteral("Snap All To Grid"), this);
    m_snapAll->setObjectName(QStringLiteral("2896"));
    m_snapAll->setChecked(data.snapAll);
    // This option is kept but not offered: the box is hidden and left out of the layout, and it
    // merely carries the stored value through to accept.
    m_snapPins = new QCheckBox(QStringLiteral("Snap Pins To Grid"), this);
    m_snapPins->setChecked(data.snapPins);
    m_snapPins->hide();
    m_grid = ResolutionBox(data.gridResolution, this);
    m_grid->setObjectName(QStringLiteral("2899"));
    m_pinGrid = ResolutionBox(data.pinGridResolution, this);
    m_pinGrid->setObjectName(QStringLiteral("2900"));
    layout->addRow(m_show);
    layout->addRow(m_snapAll);
    layout->addRow(QStringLiteral("Grid Resolution"), m_grid);
    layout->addRow(QStringLiteral("Pin Grid Resolution"), m_pinGrid);
    layout->addRow(
        new QLabel(QStringLiteral("Pins are automatically snapped to the pin grid."), this));
    layout->addRow(OkCancel(this));
}

// Works on a copy, so that a failed check leaves the record exactly as it was. The copy also
// starts with the fields that have no widget here. Only a set that passes as a whole is assigned
// back.
void SymedGridDialog::accept() {
    CSymedGridDlgData entered = m_data;
    entered.showGrid = m_show->isChecked();
    entered.snapAll = m_snapAll->isChecked();
    entered.snapPins = m_snapPins->isChecked();
    entered.gridResolution = Text(m_grid->currentText().trimmed());
    entered.pinGridResolution = Text(m_pinGrid->currentText().trimmed());
    if (auto message = entered.Check()) {
        ShowMessage(*message, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    m_data = entered;
    QDialog::accept();
}

SymbolSelectDialog::SymbolSelectDialog(CSymbolSelectDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Select Symbol"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2281"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("2311"));
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("2196"));
    m_description = new QLineEdit(this);
    m_description->setReadOnly(true);
    m_description->setObjectName(QStringLiteral("2232"));
    m_preview = new PreviewFrame(
        [this](DrawContext& dc, const CRect& frame) {
            // The logic object is absent while the constructor is still laying out widgets, and
            // for good when there is no parts database; the frame then stays empty.
            const CSymbolTemplate* shown = m_logic ? m_logic->GetPreview() : nullptr;
            if (shown == nullptr) return;
            // A margin of 5 on each side: a frame of (0, 0, 200, 160) leaves (5, 5, 195, 155). The
            // context is saved before clipping to it and restored afterwards, so the clip does not
            // outlast the picture.
            const CRect inner(frame.left + 5, frame.top + 5, frame.right - 5, frame.bottom - 5);
            const int saved = dc.SaveDC();
            dc.IntersectClipRect(inner);
            shown->DrawPreviewOfCopy(dc, inner);
            dc.RestoreDC(saved);
        },
        this);
    m_preview->setObjectName(QStringLiteral("2412"));
    m_preview->setMinimumSize(200, 160);
    auto* apply = new QPushButton(QStringLiteral("Apply Filter"), this);
    apply->setObjectName(QStringLiteral("2341"));
    // Pressing Enter in a filter field therefore applies the filter and does not close the dialog
    // with a selection.
    apply->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* filters = new QGroupBox(QStringLiteral("Filters"), this);
    auto* filterForm = new QFormLayout(filters);
    filterForm->addRow(QStringLiteral("Name"), m_name);
    filterForm->addRow(QStringLiteral("Keyword"), m_keyword);
    filterForm->addRow(apply);
    auto* previewBox = new QGroupBox(QStringLiteral("Preview"), this);
    auto* previewForm = new QVBoxLayout(previewBox);
    previewForm->addWidget(new QLabel(QStringLiteral("Symbol Picture"), previewBox));
    previewForm->addWidget(m_preview, 1);
    previewForm->addWidget(new QLabel(QStringLiteral("Description"), previewBox));
    previewForm->addWidget(m_description);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Symbol Bin"), this), 0, 0);
    grid->addWidget(m_list, 1, 0, 2, 1);
    grid->addWidget(filters, 1, 1);
    grid->addWidget(previewBox, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);

    // Without a parts database the dialog still opens, but with an empty list, and Cancel is the
    // only button with an action. Everything below may rely on the logic object existing.
    if (data.parts == nullptr) return;
    m_logic = std::make_unique<CSymbolSelectDlg>(*data.parts, data.name);
    // Copies the widgets into the logic object. With no current row the previously selected name
    // is kept.
    m_logic->readControls = [this] {
        m_logic->m_nameFilter = Text(m_name->text());
        m_logic->m_keyword = Text(m_keyword->text());
        if (QListWidgetItem* item = m_list->currentItem())
            m_logic->m_selectedName = Text(item->text());
    };
    // Copies the logic object's state back into the widgets. Clearing the list and setting the
    // current row both emit the selection signal, so the flag is raised for the whole refill;
    // without it the handler below would call OnSelChange in the middle of it. A selected name
    // that is not among the lines leaves no row selected.
    m_logic->writeControls = [this] {
        m_filling = true;
        m_list->clear();
        for (const std::string& line : m_logic->m_lines) m_list->addItem(Latin1(line));
        const auto found = m_list->findItems(Latin1(m_logic->m_selectedName), Qt::MatchExactly);
        if (!found.isEmpty()) m_list->setCurrentItem(found.front());
        m_description->setText(Latin1(m_logic->m_description));
        m_filling = false;
    };
    m_logic->invalidatePreview = [this] { m_preview->update(); };
    connect(apply, &QPushButton::clicked, this, [this] { m_logic->ApplyFilter(); });
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString&) {
        if (!m_filling) m_logic->OnSelChange();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Takes ownership of the previewed template and passes it to the record. The name must be
        // read before the move, which empties the pointer. With no preview the record stays
        // unchanged, yet the dialog still closes as accepted.
        if (std::unique_ptr<CSymbolTemplate> chosen = m_logic->TakePreview()) {
            m_data.name = chosen->GetName();
            m_data.chosen = std::move(chosen);
        }
        accept();
    });
    // Comes last, when the callbacks are set and the signals connected, so that the first fill
    // goes through the same path as later ones.
    m_logic->OnInitDialog();
}

// Defined here, where the full CSymbolSelectDlg type is known, since destroying the owned logic
// object needs it.
SymbolSelectDialog::~SymbolSelectDialog() = default;

// The record type is the key, so a caller needs only the record and not the Qt class. A further
// dialog needs its own registration here.
void RegisterSymbolEditorDialogs() {
    DialogRegistry::Register<CSymbolSelectDlgData>(
        &ShowModal<SymbolSelectDialog, CSymbolSelectDlgData>);
    DialogRegistry::Register<CPinNameDlgData>(&ShowModal<PinNameDialog, CPinNameDlgData>);
    DialogRegistry::Register<CThicknessDlgData>(&ShowModal<ThicknessDialog, CThicknessDlgData>);
    DialogRegistry::Register<CFillDlgData>(&ShowModal<FillDialog, CFillDlgData>);
    DialogRegistry::Register<COperationDlgData>(&ShowModal<OperationDialog, COperationDlgData>);
    DialogRegistry::Register<CConditionDlgData>(&ShowModal<ConditionDialog, CConditionDlgData>);
    DialogRegistry::Register<CSymedGridDlgData>(&ShowModal<SymedGridDialog, CSymedGridDlgData>);
}
