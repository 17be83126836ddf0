/*
 * Edits a voltage or current source on two tabs: the DC value with the transient waveform, its
 * parameters and a preview, and the small signal and distortion values. The DC page is built at
 * once; the second tab starts empty and is built on its first visit. On the DC page, input goes
 * through ReadDcControls into the page data, the data acts, and RefreshLines and RefreshDc show
 * the result. The data is also told when the DC page is shown or hidden and when the sheet closes,
 * so those calls must stay paired with the tab changes.
 */
#include "modeldialogs/ui/SourceSheetDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtText.h"

namespace {

// A text on one line: the line ends of a points text show as blanks.
QString OneLineSourceSheetDialog(const std::string& text) {
    QString flat = Latin1(text);
    // Each character is replaced singly, so a carriage return with a line feed leaves two blanks.
    return flat.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// A list line in columns.
QString ShownSourceSheetDialog(const std::string& line) {
    // Line ends go first, so a value of several lines stays in its row; tabs remain for the split.
    // With widths of 10 and 30 and two blanks after each, the third part starts after 10 + 2 + 30
    // + 2 = 44 characters.
    const QString flat = OneLineSourceSheetDialog(line);
    const QStringList parts = flat.split(QLatin1Char('\t'));
    QString shown = parts.value(0).leftJustified(10, QLatin1Char(' '));
    if (parts.size() > 1)
        shown += QStringLiteral("  ") + parts[1].leftJustified(30, QLatin1Char(' '));
    if (parts.size() > 2) shown += QStringLiteral("  ") + parts.mid(2).join(QLatin1Char(' '));
    return shown;
}

// The preview area: the frame sits 100 pixels in from the left, where the
// value labels go, and 20 below the top, where the time labels go.
class PreviewWidget : public QWidget {
public:
    // Keeps a reference to the page, not a copy, so after a change in the page data a call to
    // update() is enough to show it. The page must outlive the widget.
    PreviewWidget(CSrcPg3& page, QWidget* parent) : QWidget(parent), m_page(page) {
        setObjectName(QStringLiteral("preview"));
        setMinimumSize(540, 170);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // The frame runs from 110 to 510 across and from 30 to 150 down. Inside the minimum size
        // of 540 by 170 that leaves 30 pixels on the right and 20 below; a larger frame needs a
        // larger minimum size.
        const CRect frame(110, 30, 110 + 400, 30 + 120);
        painter.setPen(palette().mid().color());
        painter.drawRect(frame.left, frame.top, frame.Width(), frame.Height());
        // Draws through the same painter after the border, so the waveform lies on top of it.
        QtDrawContext dc(painter);
        m_page.DrawPreview(dc, frame);
    }

private:
    CSrcPg3& m_page;
};

// Makes an edit for a number. The limit of 20 characters is set before the text, so it applies to
// the stored text as well as to typing.
QLineEdit* Field(QWidget* parent, const std::string& text, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(20);
    edit->setText(Latin1(text));
    return edit;
}

}  // namespace

SourceSheetDialog::SourceSheetDialog(CSrcSheet& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(Latin1(data.caption));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(BuildDcPage(), QStringLiteral("DC and Transient"));
    // An empty widget holds the place of the second tab; OnTabChanged puts the real page there
    // when it is first opened.
    m_tabs->addTab(new QWidget(this), QStringLiteral("Small Signal AC and Distortion"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Stops OK and Cancel from taking over the Enter key, which belongs to the accept button on
    // the DC page.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SourceSheetDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after both tabs are added: adding the first one already changes the current tab,
    // and OnTabChanged would then run on a half-built dialog.
    connect(m_tabs, &QTabWidget::currentChanged, this, &SourceSheetDialog::OnTabChanged);
    // The DC tab is in front from the start and no tab change announces it, so OnShow is called
    // here, before the list and the fields are filled from the page.
    m_data.dcPage.OnShow();
    RefreshLines();
    RefreshDc();
}

// Creates the controls and connects them, but fills in only the title, the DC value and the
// waveform kind. The list and the parameter fields stay empty until RefreshLines and RefreshDc
// run.
QWidget* SourceSheetDialog::BuildDcPage() {
    CSrcPg3& page = m_data.dcPage;
    auto* widget = new QWidget(this);
    m_title = new QLineEdit(widget);
    m_title->setObjectName(QStringLiteral("partTitle"));
    m_title->setText(Latin1(page.partTitle));
    m_dc = Field(widget, page.dcText, "dcValue");
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Part Title"), m_title);
    auto* dcRow = new QHBoxLayout;
    dcRow->addWidget(m_dc);
    dcRow->addWidget(new QLabel(Latin1(page.unitText), widget));
    dcRow->addStretch(1);
    top->addRow(QStringLiteral("DC Value"), dcRow);

    auto* kinds = new QGroupBox(QStringLiteral("Transient"), widget);
    auto* kindLayout = new QGridLayout(kinds);
    const char* names[] = {"Constant (use DC value)", "Sinusoidal",       "Exponential", "Pulse",
                           "Single-Frequency FM",     "Piece-wise Linear"};
    auto* group = new QButtonGroup(widget);
    for (int k = 0; k < 6; ++k) {
        // The index k is also the button's id and the kind passed to ChooseKind, so the order of
        // the names must match the kind numbers. Three buttons go in a row: k = 4 lands in row 1,
        // column 1. The list, the texts and the preview follow in rows 2 to 4.
        m_kinds[static_cast<size_t>(k)] = new QRadioButton(QString::fromLatin1(names[k]), kinds);
        m_kinds[static_cast<size_t>(k)]->setObjectName(QStringLiteral("kind%1").arg(k));
        group->addButton(m_kinds[static_cast<size_t>(k)], k);
        kindLayout->addWidget(m_kinds[static_cast<size_t>(k)], k / 3, k % 3);
    }
    // page.kind is used as an index here, so it has to be between 0 and 5.
    m_kinds[static_cast<size_t>(page.kind)]->setChecked(true);

    m_list = new QListWidget(widget);
    m_list->setObjectName(QStringLiteral("params"));
    m_list->setFont(QFont(QStringLiteral("Monospace")));
    m_list->setMinimumHeight(120);
    m_name = new QLabel(widget);
    m_description = new QLabel(widget);
    m_actual = new QLabel(widget);
    m_actual->setObjectName(QStringLiteral("actualValue"));
    m_value = new QLineEdit(widget);
    m_value->setObjectName(QStringLiteral("value"));
    m_combo = new QComboBox(widget);
    m_combo->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
    m_accept = new QPushButton(QStringLiteral("&Accept New Value"), widget);
    m_accept->setObjectName(QStringLiteral("accept"));
    m_accept->setDefault(true);
    m_load = new QPushButton(QStringLiteral("Load From File..."), widget);
    m_load->setObjectName(QStringLiteral("loadFromFile"));
    // Only the accept button should answer Enter, so auto-default is off here and for the table
    // button.
    m_load->setAutoDefault(false);
    m_editTable = new QPushButton(QStringLiteral("Edit Table..."), widget);
    m_editTable->setObjectName(QStringLiteral("editTable"));
    m_editTable->setAutoDefault(false);
    m_points = new QLabel(widget);
    m_points->setObjectName(QStringLiteral("points"));
    m_points->setWordWrap(true);
    // The first pairs are the ones to read: a long text runs off the
    // bottom, never off the top.
    m_points->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_points->setMinimumHeight(m_points->fontMetrics().lineSpacing() * 3);
    m_points->setMaximumHeight(m_points->fontMetrics().lineSpacing() * 4);

    auto* texts = new QFormLayout;
    texts->addRow(QStringLiteral("Parameter :"), m_name);
    texts->addRow(QStringLiteral("Description :"), m_description);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_value, 1);
    valueRow->addWidget(m_combo, 1);
    valueRow->addWidget(m_accept);
    valueRow->addWidget(m_load);
    valueRow->addWidget(m_editTable);
    texts->addRow(QStringLiteral("Value"), valueRow);
    texts->addRow(QStringLiteral("Actual Value :"), m_actual);
    texts->addRow(m_points);
    kindLayout->addWidget(m_list, 2, 0, 1, 3);
    kindLayout->addLayout(texts, 3, 0, 1, 3);
    m_preview = new PreviewWidget(page, kinds);
    kindLayout->addWidget(m_preview, 4, 0, 1, 3);
    auto* note = new QLabel(
        QStringLiteral(
            "* The DC value is used in the operating point (steady-state) analysis, the AC small "
            "signal analysis, and others. It is NOT used in the transient analysis unless the "
            "transient waveform is Constant."),
        widget);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(widget);
    layout->addLayout(top);
    layout->addWidget(kinds, 1);
    layout->addWidget(note);

    connect(group, &QButtonGroup::idClicked, this, [this](int kind) {
        // The typed texts are stored before the kind changes, since the refresh below replaces
        // them with the page's values. The list is rebuilt because its lines depend on the page
        // after ChooseKind.
        ReadDcControls();
        m_data.dcPage.ChooseKind(kind);
        RefreshLines();
        RefreshDc();
    });
    // A constant waveform is previewed at the DC value being typed.
    connect(m_dc, &QLineEdit::textEdited, this, [this] {
        ReadDcControls();
        // update() only schedules the painting; paintEvent later draws from the page, which is why
        // the typed value was stored first.
        m_preview->update();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The value fields still belong to the line being left, so they are read before Select
        // moves on. Row changes made by the refresh methods are blocked and do not arrive here.
        ReadDcControls();
        m_data.dcPage.Select(row);
        RefreshDc();
    });
    // Comes on Enter and when the edit loses the focus. If a click on a button takes the focus,
    // this runs before that button's own handler. The fields are not filled again, only the list
    // line and the preview.
    connect(m_value, &QLineEdit::editingFinished, this, [this] {
        ReadDcControls();
        m_data.dcPage.Apply();
        RefreshLines();
        m_preview->update();
    });
    connect(m_accept, &QPushButton::clicked, this, [this] {
        ReadDcControls();
        m_data.dcPage.AcceptNewValue();
        RefreshLines();
        RefreshDc();
        // Tested after RefreshDc, which decides whether the edit or the combo is shown. With the
        // edit visible its text is selected, so the next value can be typed over it.
        if (m_value->isVisible()) {
            m_value->setFocus();
            m_value->selectAll();
        }
    });
    connect(m_load, &QPushButton::clicked, this, [this] {
        m_data.dcPage.LoadFromFile();
        RefreshLines();
        RefreshDc();
    });
    connect(m_editTable, &QPushButton::clicked, this, [this] {
        m_data.dcPage.EditTable();
        RefreshLines();
        RefreshDc();
    });
    return widget;
}

// Called after acPage.Init, because the fields take their texts from the page as they are created.
// It also sets the edit and box pointers that OnOk reads.
QWidget* SourceSheetDialog::BuildAcPage() {
    CSrcPg2& page = m_data.acPage;
    auto* widget = new QWidget(this);
    auto* layout = new QVBoxLayout(widget);
    // Builds one group box and returns its three controls through the reference parameters. Object
    // names come from the prefix: "ac" gives acMag, acPhase and acUse.
    auto group = [&](const char* title, const std::string& mag, const std::string& phase,
                     int32_t use, const char* name, QLineEdit*& magEdit, QLineEdit*& phaseEdit,
                     QCheckBox*& useBox) {
        auto* box = new QGroupBox(QString::fromLatin1(title), widget);
        auto* form = new QGridLayout(box);
        magEdit = Field(box, mag, (std::string(name) + "Mag").c_str());
        phaseEdit = Field(box, phase, (std::string(name) + "Phase").c_str());
        useBox = new QCheckBox(QStringLiteral("Use"), box);
        useBox->setObjectName(QString::fromLatin1(name) + QStringLiteral("Use"));
        useBox->setChecked(use != 0);
        form->addWidget(new QLabel(QStringLiteral("Magnitude"), box), 0, 0);
        form->addWidget(magEdit, 0, 1);
        form->addWidget(new QLabel(Latin1(page.unitText), box), 0, 2);
        form->addWidget(new QLabel(QStringLiteral("Phase"), box), 1, 0);
        form->addWidget(phaseEdit, 1, 1);
        form->addWidget(new QLabel(QStringLiteral("Deg."), box), 1, 2);
        form->addWidget(useBox, 0, 3);
        layout->addWidget(box);
    };
    group("Small Signal AC", page.acMag, page.acPhase, page.useAc, "ac", m_acMag, m_acPhase,
          m_useAc);
    group("Distortion 1 for distortion analysis", page.distof1Mag, page.distof1Phase,
          page.useDistof1, "distof1", m_d1Mag, m_d1Phase, m_useD1);
    group("Distortion 2 for distortion analysis", page.distof2Mag, page.distof2Phase,
          page.useDistof2, "distof2", m_d2Mag, m_d2Phase, m_useD2);
    layout->addStretch(1);
    return widget;
}

// Handles leaving the old tab first and then entering the new one. m_lastTab tells which tab is
// being left, as the signal brings only the new index.
void SourceSheetDialog::OnTabChanged(int index) {
    if (m_lastTab == 0 && index != 0) {
        // OnHide must see the typed values, so the controls are read first.
        ReadDcControls();
        m_data.dcPage.OnHide();
    }
    // Builds the second page on the first visit only. OnOk takes the same flag as proof that the
    // page's controls exist, so Init and BuildAcPage belong together, and the flag has to be false
    // when the dialog opens.
    if (index == 1 && !m_data.acPage.initialised) {
        m_data.acPage.Init();
        QWidget* page = BuildAcPage();
        // Removing and inserting a tab changes the current one, which would call this method again
        // halfway through the swap. removeTab does not delete the empty widget; it stays with its
        // Qt parent.
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(1);
        m_tabs->insertTab(1, page, QStringLiteral("Small Signal AC and Distortion"));
        m_tabs->setCurrentIndex(1);
    }
    if (index == 0) {
        m_data.dcPage.OnShow();
        RefreshDc();
    }
    // Set last, because the test at the top needs the previous value.
    m_lastTab = index;
}

// Copies the texts only. The waveform kind is not read here; it reaches the page through
// ChooseKind when a button is clicked.
void SourceSheetDialog::ReadDcControls() {
    CSrcPg3& page = m_data.dcPage;
    page.partTitle = Text(m_title->text());
    page.dcText = Text(m_dc->text());
    page.valueText = Text(m_value->text());
    page.comboText = Text(m_combo->currentText());
}

void SourceSheetDialog::RefreshLines() {
    // clear() drops the current row and would report row -1 to the handler, which would pass it to
    // Select.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const std::string& line : m_data.dcPage.lines)
        m_list->addItem(ShownSourceSheetDialog(line));
    m_list->setCurrentRow(m_data.dcPage.currentLine);
}

void SourceSheetDialog::RefreshDc() {
    const CSrcPg3& page = m_data.dcPage;
    {
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(page.currentLine);
    }
    m_name->setText(Latin1(page.paramName));
    m_description->setText(Latin1(page.description));
    // The current value may hold several lines, which are joined here, while the points label
    // below shows its text with the line ends kept.
    m_actual->setText(OneLineSourceSheetDialog(page.actualValue));
    m_value->setText(Latin1(page.valueText));
    m_combo->setCurrentText(Latin1(page.comboText));
    m_points->setText(Latin1(page.pointsText));
    m_value->setVisible(page.editShown);
    m_combo->setVisible(page.comboShown);
    m_accept->setVisible(page.acceptShown);
    // The two table buttons and the points text share one flag and so appear and vanish together.
    m_load->setVisible(page.pwlShown);
    m_editTable->setVisible(page.pwlShown);
    m_points->setVisible(page.pwlShown);
    m_preview->update();
}

// Stores the DC page even when the other tab is in front, since its controls keep their contents
// while hidden. Apply then takes over a value that was typed but not yet accepted.
void SourceSheetDialog::OnOk() {
    ReadDcControls();
    m_data.dcPage.Apply();
    // If the second tab was never opened, its controls were never made and the page data stays as
    // it was.
    if (m_data.acPage.initialised) {
        CSrcPg2& ac = m_data.acPage;
        ac.acMag = Text(m_acMag->text());
        ac.acPhase = Text(m_acPhase->text());
        ac.useAc = m_useAc->isChecked() ? 1 : 0;
        ac.distof1Mag = Text(m_d1Mag->text());
        ac.distof1Phase = Text(m_d1Phase->text());
        ac.useDistof1 = m_useD1->isChecked() ? 1 : 0;
        ac.distof2Mag = Text(m_d2Mag->text());
        ac.distof2Phase = Text(m_d2Phase->text());
        ac.useDistof2 = m_useD2->isChecked() ? 1 : 0;
    }
    // OnTabChanged already called OnHide if the user went to the second tab, so it is called here
    // only when the DC page is still in front.
    if (m_tabs->currentIndex() == 0) m_data.dcPage.OnHide();
    m_data.OnClose();
    accept();
}

void SourceSheetDialog::closeEvent(QCloseEvent* event) {
    // Closing the window tells the data as well, before QDialog goes on with the event; nothing is
    // read from the controls on this path.
    m_data.OnClose();
    QDialog::closeEvent(event);
}
