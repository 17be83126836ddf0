/*
 * Builds two Qt dialogs, one that mirrors a presenter and one that edits a struct its caller owns.
 * In the trace list dialog, each button runs a presenter action, after which the list, name and
 * check box are refilled from the presenter. In the settings dialog, the font and colour buttons
 * go through the presenter and repaint from the data, while numbers, title, check boxes and radio
 * choices stay in the widgets until TakeFields copies them. OK and the signal list button both
 * pass through TakeFields, and a refused number stops either.
 */
#include "digital/ui/TraceDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>
#include <tuple>

#include "platform/IntegerField.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUi.h"

// The widgets start empty: OnInitDialog readies the presenter, and only then does Show fill them.
// The signals are connected before that first fill, so the guard in Show is already needed here.
EditDigitalTracesDialog::EditDigitalTracesDialog(EditDigitalTracesDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_presenter(data.traces, data.title),
      m_list(new QListWidget(this)),
      m_name(new QLabel(this)),
      m_show(new QCheckBox(QStringLiteral("Show  Plot"), this)) {
    setWindowTitle(QStringLiteral("Edit Digital Traces"));
    m_list->setObjectName(QStringLiteral("plotList"));
    m_name->setObjectName(QStringLiteral("plotName"));
    m_show->setObjectName(QStringLiteral("showPlot"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Graph Name:"), this), 0, 0);
    top->addWidget(new QLabel(Latin1(data.title), this), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Plot Name:"), this), 1, 0);
    top->addWidget(m_name, 1, 1);

    auto* buttons = new QVBoxLayout;
    // Ties a new button to a presenter method. The click handler copies the method pointer, since
    // the parameter is gone by the time of a click.
    const auto button = [&](const char* name, const char* text,
                            void (CEditDigitalTracesDlg::*action)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, action] { Run(action); });
        buttons->addWidget(b);
    };
    buttons->addWidget(m_show);
    button("showAll", "Show all", &CEditDigitalTracesDlg::OnShowAll);
    button("hideAll", "Hide All", &CEditDigitalTracesDlg::OnHideAll);
    button("moveUp", "Move Up", &CEditDigitalTracesDlg::OnMoveUp);
    button("moveDown", "Move Down", &CEditDigitalTracesDlg::OnMoveDown);
    button("editPlot", "Edit Plot", &CEditDigitalTracesDlg::OnEditPlot);
    buttons->addStretch();

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(new QLabel(QStringLiteral("Plot List"), this));
    listColumn->addWidget(m_list);
    auto* middle = new QHBoxLayout;
    middle->addLayout(listColumn);
    middle->addLayout(buttons);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(box);

    // The row is -1 when nothing is current. Show rebuilds the list from inside this signal;
    // without the m_filling test its clear and setCurrentRow would call back in here, change the
    // presenter's selection and recurse.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling) return;
        m_presenter.OnSelChange(row);
        Show();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { Run(&CEditDigitalTracesDlg::OnShowPlot); });
    // The clicked signal comes from the user and not from setChecked, so the update of the box in
    // Show does not run OnShowPlot again.
    connect(m_show, &QCheckBox::clicked, this, [this] { Run(&CEditDigitalTracesDlg::OnShowPlot); });
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        m_presenter.showFlag = m_show->isChecked() ? 1 : 0;
        m_presenter.OnOK();
        accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_presenter.OnInitDialog();
    Show();
}

// The presenter changes first and the widgets are then redrawn in full, so an action need not
// report what it touched.
void EditDigitalTracesDialog::Run(void (CEditDigitalTracesDlg::*action)()) {
    (m_presenter.*action)();
    Show();
}

// Clearing the list drops its current row, so the selection has to be put back from the presenter.
// m_filling must be false again at the end, or later moves in the list would be ignored.
void EditDigitalTracesDialog::Show() {
    m_filling = true;
    m_list->clear();
    for (const std::string& line : m_presenter.ListTexts()) m_list->addItem(Latin1(line));
    m_list->setCurrentRow(m_presenter.GetSelection());
    m_filling = false;
    m_name->setText(Latin1(m_presenter.currentName));
    m_show->setChecked(m_presenter.showFlag != 0);
}

// ---- Digital Trace Settings -------------------------------------------------------------------

namespace {

// A COLORREF holds red in its low byte, while QColor takes red first: 0x00FF8000 gives red 0,
// green 128 and blue 255.
QColor ToQColorTraceDialogs(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The edit has no validator, so it accepts any text; the range is checked in TakeFields.
QLineEdit* NumberField(QWidget* parent, const char* name, int64_t value) {
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QCheckBox* AutoBox(QWidget* parent, const char* name, int32_t on) {
    auto* box = new QCheckBox(QStringLiteral("Auto"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on != 0);
    return box;
}

// The radios get the ids 0 and 1, which are also appended to their object names, as in axis0 and
// axis1. A chosen value outside 0 and 1 would leave both off and checkedId at -1. The group is a
// child of the box and is deleted with it.
QGroupBox* RadioPair(QWidget* parent, const char* name, const char* title, const char* first,
                     const char* second, int chosen, QButtonGroup*& group) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    int id = 0;
    for (const char* text : {first, second}) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), box);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(id));
        radio->setChecked(id == chosen);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return box;
}

}  // namespace

// The data is held by reference and must outlive the dialog. The three group pointers start null
// and are set through the last argument of RadioPair. Paint comes last because it needs the
// swatches and the sample labels in place.
DigitalTraceSettingsDialog::DigitalTraceSettingsDialog(CDigitalTraceSettingsDlgData& data,
                                                       QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_presenter(data),
      m_title(new QLineEdit(Latin1(data.m_title), this)),
      m_interval(NumberField(this, "interval", data.m_intervalNs)),
      m_last(NumberField(this, "lastTime", data.m_lastNs)),
      m_start(NumberField(this, "startTime", data.m_startNs)),
      m_base(nullptr),
      m_axis(nullptr),
      m_levels(nullptr),
      m_autoStart(AutoBox(this, "autoStart", data.m_autoStart)),
      m_autoLast(AutoBox(this, "autoLast", data.m_autoLast)),
      m_autoInterval(AutoBox(this, "autoInterval", data.m_autoInterval)),
      m_traceSwatch(new QFrame(this)),
      m_backSwatch(new QFrame(this)),
      m_samples{} {
    setWindowTitle(QStringLiteral("Digital Trace Settings"));
    m_title->setObjectName(QStringLiteral("graphTitle"));
    m_presenter.OnInitDialog();

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("Graph Title"), this));
    titleRow->addWidget(m_title);

    auto* axis = new QGroupBox(QStringLiteral("Trace time axis"), this);
    auto* axisGrid = new QGridLayout(axis);
    int row = 0;
    for (auto [label, edit, box] : {std::tuple{"Start Time", m_start, m_autoStart},
                                    std::tuple{"Last Time", m_last, m_autoLast},
                                    std::tuple{"Trace Interval", m_interval, m_autoInterval}}) {
        axisGrid->addWidget(new QLabel(QString::fromLatin1(label), axis), row, 0);
        axisGrid->addWidget(edit, row, 1);
        axisGrid->addWidget(new QLabel(QStringLiteral("ns"), axis), row, 2);
        axisGrid->addWidget(box, row, 3);
        ++row;
    }
    // The row is 3 here, below the three time rows, and the pair spans the label, edit, unit and
    // Auto columns.
    axisGrid->addWidget(RadioPair(axis, "axis", "", "Use Last Time", "Use Trace Interval",
                                  data.m_useTraceInterval != 0 ? 1 : 0, m_axis),
                        row, 0, 1, 4);

    // Hexadecimal is id 0, so this flag maps the other way round from the axis and levels pairs: a
    // non-zero m_hexBusValues picks 0, and TakeFields turns id 0 back into 1.
    auto* base = RadioPair(this, "base", "Multiple Bit Signal Display", "Use Hexadecimal",
                           "Use Decimal", data.m_hexBusValues != 0 ? 0 : 1, m_base);
    auto* levels =
        RadioPair(this, "levels", "Single Bit Signal Display", "Use (1,0) for logic levels",
                  "Use (H,L) for logic levels", data.m_levelsAsHL != 0 ? 1 : 0, m_levels);

    auto* fonts = new QGridLayout;
    const struct {
        Data::Font which;
        const char* name;
        const char* text;
    } fontButtons[] = {{Data::kTitle, "titleFont", "Title Font"},
                       {Data::kSignalValue, "signalValuesFont", "Signal Values Font"},
                       {Data::kSignalName, "signalNameFont", "Signal Name Font"},
                       {Data::kLegend, "legendFont", "Legend Font"},
                       {Data::kXAxis, "xAxisFont", "X-Axis Font"}};
    row = 0;
    for (const auto& f : fontButtons) {
        auto* button = new QPushButton(QString::fromLatin1(f.text), this);
        button->setObjectName(QString::fromLatin1(f.name));
        // Samples are stored by font value and not by row, as Paint looks them up that way. The
        // array starts as nulls and Paint uses each entry below kFontCount, so a new font needs a
        // row in fontButtons too.
        m_samples[f.which] = new QLabel(QStringLiteral("abc"), this);
        m_samples[f.which]->setObjectName(QString::fromLatin1(f.name) + QStringLiteral("Sample"));
        fonts->addWidget(button, row, 0);
        fonts->addWidget(m_samples[f.which], row, 1);
        // Copied by value, because f refers into a local array that is gone when the button is
        // clicked.
        const Data::Font which = f.which;
        connect(button, &QPushButton::clicked, this, [this, which] {
            if (m_presenter.OnFont(which)) Paint();
        });
        ++row;
    }
    // Continues in the font grid with row captured by reference: after the five fonts in rows 0 to
    // 4 the colours take rows 5 and 6, and the signal list button takes row 7.
    const auto colorButton = [&](const char* name, const char* text, QFrame* swatch,
                                 bool (CDigitalTraceSettingsDlg::*choose)()) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(QString::fromLatin1(name));
        swatch->setObjectName(QString::fromLatin1(name) + QStringLiteral("Swatch"));
        swatch->setFixedSize(24, 16);
        fonts->addWidget(button, row, 0);
        fonts->addWidget(swatch, row, 1);
        connect(button, &QPushButton::clicked, this, [this, choose] {
            if ((m_presenter.*choose)()) Paint();
        });
        ++row;
    };
    colorButton("defaultTraceColor", "Set Default Trace Color", m_traceSwatch,
                &CDigitalTraceSettingsDlg::OnSetDefaultTraceColor);
    colorButton("backgroundColor", "Set Background Color...", m_backSwatch,
                &CDigitalTraceSettingsDlg::OnSetBackgroundColor);
    auto* signalList = new QPushButton(QStringLiteral("Edit Signal List"), this);
    signalList->setObjectName(QStringLiteral("editSignalList"));
    fonts->addWidget(signalList, row, 0);
    connect(signalList, &QPushButton::clicked, this, [this] {
        // The controls' values first, as the list editor shows the title.
        if (!TakeFields()) return;
        m_presenter.OnEditSignalList();
        // Shows the title as the data holds it after the list editor. With the old text left in
        // the field, the next TakeFields would write it over the data's title.
        m_title->setText(Latin1(m_data.m_title));
    });

    auto* left = new QVBoxLayout;
    left->addLayout(titleRow);
    left->addWidget(axis);
    left->addWidget(base);
    left->addWidget(levels);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(fonts);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addWidget(box);
    // OK leads to WriteBack and not straight to accept, so the dialog stays open when a number is
    // refused.
    connect(box, &QDialogButtonBox::accepted, this, &DigitalTraceSettingsDialog::WriteBack);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Paint();
}

// Reads colours and fonts from the data alone, so a handler calls it after the presenter reports a
// change and passes nothing along.
void DigitalTraceSettingsDialog::Paint() {
    const auto fill = [](QFrame* swatch, COLORREF color) {
        swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                  .arg(ToQColorTraceDialogs(color).name()));
    };
    fill(m_traceSwatch, m_data.m_defaultTraceColor);
    fill(m_backSwatch, m_data.m_backColor);
    for (int i = 0; i < Data::kFontCount; ++i) {
        m_samples[i]->setFont(FontFromLogFont(m_data.m_fonts[static_cast<size_t>(i)]));
        // The x-axis sample shows the dialog behind it; the other samples stand on the chosen
        // graph background.
        const QString background = i == Data::kXAxis
                                       ? QStringLiteral("transparent")
                                       : ToQColorTraceDialogs(m_data.m_backColor).name();
        m_samples[i]->setStyleSheet(
            QStringLiteral("color: %1; background-color: %2;")
                .arg(ToQColorTraceDialogs(m_data.m_fontColors[static_cast<size_t>(i)]).name(),
                     background));
    }
}

// The numbers come first, so a refusal returns before the title, flags and radio choices are
// copied. With 10 as start and -5 as last time, the focus lands on the last time with its text
// selected for retyping, and the interval is not looked at.
bool DigitalTraceSettingsDialog::TakeFields() {
    for (auto [edit, field] :
         {std::pair{m_start, &m_data.m_startNs}, std::pair{m_last, &m_data.m_lastNs},
          std::pair{m_interval, &m_data.m_intervalNs}}) {
        if (!TakeIntegerField(Text(edit), 0, INT32_MAX, *field)) {
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    m_data.m_title = Text(m_title);
    m_data.m_autoStart = m_autoStart->isChecked() ? 1 : 0;
    m_data.m_autoLast = m_autoLast->isChecked() ? 1 : 0;
    m_data.m_autoInterval = m_autoInterval->isChecked() ? 1 : 0;
    m_data.m_useTraceInterval = m_axis->checkedId() == 1 ? 1 : 0;
    m_data.m_hexBusValues = m_base->checkedId() == 0 ? 1 : 0;
    m_data.m_levelsAsHL = m_levels->checkedId() == 1 ? 1 : 0;
    return true;
}

void DigitalTraceSettingsDialog::WriteBack() {
    if (TakeFields()) accept();
}
