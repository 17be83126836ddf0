/*
 * Lets the user pair model pins with symbol pins by driving a CMatchModelPinsDlg. A selection in
 * one of the three lists, or a click on a button or on the used-pins box, stores the edit fields
 * with Read(), calls one method of the data object and redraws everything with Show(). Since
 * Show() rebuilds the lists that started the step, the scheme relies on FillRows() blocking their
 * signals. OK and Cancel only close the dialog.
 */
#include "parts/ui/MatchModelPinsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "parts/ui/FormHelpers.h"
#include "partsdb/ui/SelectDeviceDialog.h"

using namespace part_forms;

// The preview lambda uses m_data each time the symbol is drawn, so the data object has to stay
// alive with the dialog.
MatchModelPinsDialog::MatchModelPinsDialog(CMatchModelPinsDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_modelName(new QLineEdit(this)),
      m_modelText(new QPlainTextEdit(this)),
      m_symbolName(new QLineEdit(this)),
      m_partName(new QLineEdit(this)),
      m_preview(new PreviewFrame(
          [this](DrawContext& dc, const CRect& frame) { m_data.DrawSymbol(dc, frame); }, this)),
      m_modelPins(new QListWidget(this)),
      m_symbolPins(new QListWidget(this)),
      m_connections(new QListWidget(this)),
      m_modelPinName(new QLineEdit(this)),
      m_symbolPinName(new QLineEdit(this)),
      m_bit(new QSpinBox(this)),
      m_pinType(new QComboBox(this)),
      m_shared(new QCheckBox(QStringLiteral("Is Shared Pin?"), this)),
      m_showUsed(new QCheckBox(QStringLiteral("Show used pins"), this)) {
    setWindowTitle(QStringLiteral("Match Simulation Model Pins with Symbol Pins"));
    for (QLineEdit* e : {m_modelName, m_symbolName, m_partName, m_modelPinName, m_symbolPinName})
        e->setReadOnly(true);
    m_modelText->setReadOnly(true);
    m_modelText->setMaximumHeight(90);
    // Accepts 0 to 1048576. A stored number outside that range is clamped by setValue(), so -1
    // shows as 0 and the next Read() stores 0.
    m_bit->setRange(0, 1 << 20);
    // The known types are suggestions only; Read() takes the current text, which may be a type
    // that is not in the list.
    m_pinType->setEditable(true);
    for (const std::string& type : CMatchModelPinsDlg::PinTypes()) m_pinType->addItem(Latin1(type));
    m_shared->setToolTip(
        QStringLiteral("A shared pin may be used by more than 1 part per package."));
    m_modelPins->setObjectName(QStringLiteral("modelPins"));
    m_symbolPins->setObjectName(QStringLiteral("symbolPins"));
    m_connections->setObjectName(QStringLiteral("connections"));

    auto* add = new QPushButton(QStringLiteral("Add New ==>"), this);
    auto* remove = new QPushButton(QStringLiteral("<== Remove"), this);
    auto* modify = new QPushButton(QStringLiteral("Modify Selected Pin"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* names = new QFormLayout;
    names->addRow(QStringLiteral("Model Name"), m_modelName);
    names->addRow(QStringLiteral("Symbol Name"), m_symbolName);
    names->addRow(QStringLiteral("Part Name"), m_partName);
    names->addRow(QStringLiteral("Model Text Content"), m_modelText);
    auto* header = new QHBoxLayout;
    header->addLayout(names, 2);
    header->addWidget(m_preview, 1);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Model Pin Names / Aliases"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Symbol Pin Names"), this), 0, 1);
    lists->addWidget(new QLabel(QStringLiteral("Connections"), this), 0, 3);
    lists->addWidget(m_modelPins, 1, 0);
    lists->addWidget(m_symbolPins, 1, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    lists->addLayout(middle, 1, 2);
    lists->addWidget(m_connections, 1, 3);
    lists->addWidget(
        new QLabel(QStringLiteral("Model pin name or alias, Symbol pin, Bit Number"), this), 2, 3);
    lists->addWidget(new QLabel(QStringLiteral("* - inactive    (...) - in use already"), this), 2,
                     0, 1, 2);

    auto* edit = new QFormLayout;
    edit->addRow(QStringLiteral("Model Pin Name"), m_modelPinName);
    edit->addRow(QStringLiteral("Symbol Pin Name"), m_symbolPinName);
    edit->addRow(QStringLiteral("Bit Number"), m_bit);
    edit->addRow(QStringLiteral("Pin Type"), m_pinType);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_shared);
    checks->addWidget(m_showUsed);
    checks->addWidget(modify);
    checks->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(edit);
    bottom->addLayout(checks);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(lists);
    layout->addLayout(bottom);
    layout->addWidget(buttons);

    // The row is -1 when the list has no current row. The clearing done inside Show() does not
    // arrive here, because the list's signals are blocked while it is refilled.
    connect(m_connections, &QListWidget::currentRowChanged, this, [this](int row) {
        Read();
        m_data.OnSelectConnection(row);
        Show();
    });
    connect(m_symbolPins, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The signal passes null when the list loses its current item, and then there is no row to
        // select.
        if (item == nullptr) return;
        Read();
        // The stored row text is taken before Show(), which clears the list and deletes the item
        // this pointer refers to.
        m_data.OnSelectSymbolPin(RowText(item));
        Show();
    });
    connect(m_modelPins, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item == nullptr) return;
        Read();
        // As with the symbol pins, the item is used up before Show() destroys it. RowText()
        // returns the text with its tab intact rather than the widened text on screen.
        m_data.OnSelectModelPin(RowText(item));
        Show();
    });
    // Read() does not copy this box. OnShowUsedPins() is called without the new state, and Show()
    // then sets the tick from showUsed as that call left it.
    connect(m_showUsed, &QCheckBox::clicked, this, [this] {
        Read();
        m_data.OnShowUsedPins();
        Show();
    });
    // Read() supplies the bit number, pin type and shared flag, which reach OnAddNew() only
    // through m_data.
    connect(add, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnAddNew();
        Show();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnRemove();
        Show();
    });
    // Needs Read() first for the same reason as adding: the edited bit, type and shared flag are
    // not passed as arguments.
    connect(modify, &QPushButton::clicked, this, [this] {
        Read();
        m_data.OnModifySelectedPin();
        Show();
    });
    // Neither button calls m_data; the handlers above have already done so step by step. The
    // caller tells the two apart by the dialog's result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Has to come before Show(), which fills the lists and fields from the data object.
    m_data.OnInitDialog();
    Show();
}

// Defined here because the header only forward-declares PreviewFrame, and turning its pointer into
// a QWidget pointer needs the full class.
QWidget* MatchModelPinsDialog::Preview() const { return m_preview; }

// Copies only the three fields the user edits directly. The list selections reach m_data through
// their own handlers, and the name fields are read-only.
void MatchModelPinsDialog::Read() {
    m_data.bitNumber = m_bit->value();
    m_data.pinType = Text(m_pinType->currentText());
    m_data.shared = m_shared->isChecked() ? 1 : 0;
}

// Redraws the whole dialog from m_data, so edits not yet stored by Read() are lost.
void MatchModelPinsDialog::Show() {
    m_modelName->setText(Latin1(m_data.modelName));
    m_modelText->setPlainText(Latin1(m_data.modelText));
    m_symbolName->setText(Latin1(m_data.symbolName));
    m_partName->setText(Latin1(m_data.partName));
    // The pin lists restore their selection by row text, so it holds even if rows are added or
    // dropped. The -1 matches no row number, and an empty selection text leaves the list without a
    // current row.
    FillRows(m_modelPins, m_data.modelPinRows, -1, m_data.modelPinSelection);
    FillRows(m_symbolPins, m_data.symbolPinRows, -1, m_data.symbolPinSelection);
    // Connections are tracked by row number instead, so two rows with equal text remain distinct.
    FillRows(m_connections, m_data.connectionRows, m_data.selectedRow);
    m_modelPinName->setText(Latin1(m_data.modelPinName));
    m_symbolPinName->setText(Latin1(m_data.symbolPinName));
    // Keeps m_bit from sending valueChanged while the stored number is put in; the block lasts
    // until the end of this method.
    const QSignalBlocker block(m_bit);
    m_bit->setValue(m_data.bitNumber);
    m_pinType->setCurrentText(Latin1(m_data.pinType));
    m_shared->setChecked(m_data.shared != 0);
    m_showUsed->setChecked(m_data.showUsed != 0);
    m_preview->update();
}
