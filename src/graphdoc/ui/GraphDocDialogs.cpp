/*
 * Builds four modal Qt dialogs, for graph settings, meta-plot lists, plot lists and table
 * settings, each editing the data object its constructor receives. Values move in two directions:
 * a push step copies data into the widgets, and a take step parses the widgets back into the data.
 * Commands that change a list run in the order take, command, push, so that entries still being
 * typed are not lost when the widgets are refilled. Chosen colours and fonts bypass the take step
 * and go into the data as soon as the chooser returns. The data classes do the range checks and
 * list building, and RegisterGraphDocDialogs ties each of them to its dialog.
 */
#include "graphdoc/ui/GraphDocDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "platform/ChooserFailure.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUi.h"
#include "platform/ui/ShowModal.h"

namespace {

// A colour chooser that could not be shown.
constexpr const char* kBackColorDialogFailed = "Error opening background color dialog";
constexpr const char* kBorderColorDialogFailed = "Error opening border color dialog";

// The decimal text of a control number, 2999 giving "2999". The lookups below pass it to
// findChild, which compares it with a widget's object name, so a control is found only if it was
// named in the same form.
QString Id(int id) { return QString::number(id); }

// Like the factories below, this creates the widget with a parent. Qt's parent owns it and deletes
// it, so the raw pointers kept in the dialogs are never deleted by hand.
QLineEdit* Edit(QWidget* parent, int id) { return Named(new QLineEdit(parent), id); }

QCheckBox* Check(QWidget* parent, int id, const char* text) {
    return Named(new QCheckBox(QString::fromLatin1(text), parent), id);
}

QRadioButton* Radio(QWidget* parent, int id, const char* text) {
    return Named(new QRadioButton(QString::fromLatin1(text), parent), id);
}

QPushButton* Button(QWidget* parent, int id, const char* text) {
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), id);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a line
    // edit could then press one of these. Turning that off leaves Enter to the OK button of the
    // button box.
    button->setAutoDefault(false);
    return button;
}

QFrame* Swatch(QWidget* parent, int id) {
    auto* swatch = Named(new QFrame(parent), id);
    swatch->setFrameShape(QFrame::Box);
    swatch->setMinimumSize(40, 20);
    // A plain frame does not fill its background from the palette by itself. Without this the
    // Window colour that Paint sets would not show.
    swatch->setAutoFillBackground(true);
    return swatch;
}

// A COLORREF keeps red in its lowest byte, then green, then blue, the reverse of Qt's usual
// 0xRRGGBB. The value 0x000000FF therefore becomes QColor(255, 0, 0), and passing the number
// straight to QColor would swap red and blue.
QColor ToQColor(COLORREF c) {
    return QColor(static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)),
                  static_cast<int>(GetBValue(c)));
}

// Changes a copy of the swatch's palette and sets it back, so the other palette roles keep their
// colours.
void Paint(QFrame* swatch, COLORREF color) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    swatch->setPalette(palette);
}

// "abc" in the font and its colour, on a transparent background.
void PaintSample(QLabel* sample, const LogFont& font, COLORREF color) {
    sample->setText(QStringLiteral("abc"));
    sample->setFont(FontFromLogFont(font));
    // QColor::name() yields "#rrggbb", which a style sheet accepts: COLORREF 0x000000FF gives
    // "color: #ff0000". The sheet names no font, so the one set just above stays in force.
    sample->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ToQColor(color).name()));
}

QLabel* FontSample(QWidget* parent, int id) {
    auto* sample = Named(new QLabel(parent), id);
    sample->setMinimumWidth(50);
    return sample;
}

// An integer edit's value, as the class library reads one; nullopt (with
// its message shown) for a text that is no integer.
std::optional<int32_t> ReadInteger(QLineEdit* edit) {
    bool ok = false;
    // Spaces at either end are dropped first, so " 12 " reads as 12. An empty text, "1.5" and
    // "3000000000", which is too large for an int, all leave ok false.
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowMessage("Please enter an integer.", MsgButtons::Ok, MsgIcon::Warning);
        // The focus goes to the faulty edit after the message is closed, so the user can retype at
        // once. Callers need only give up when they get nullopt.
        edit->setFocus();
        return std::nullopt;
    }
    return value;
}

// Writes plain digits without group separators, a form ReadInteger can always read back to the
// same value.
void SetInteger(QLineEdit* edit, int32_t value) { edit->setText(QString::number(value)); }

QLabel* Label(QWidget* parent, const char* text) {
    return new QLabel(QString::fromLatin1(text), parent);
}

}  // namespace

// ---- "Graph Settings" ------------------------------------------------------------------

GraphSettingsSheet::GraphSettingsSheet(CGraphSettingsSheetData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_pages(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Graph Settings"));
    // Both pages have to exist before PushMembers runs, because it writes through the widget
    // pointers that the two Make functions set. The Data page must also stay first, since accept()
    // switches to tab 0 to show a refused axis limit.
    m_pages->addTab(MakeDataPage(), QStringLiteral("Data"));
    m_pages->addTab(MakeAppearancePage(), QStringLiteral("Appearance"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    PushMembers();
    // OK goes to this class's own accept(), which can refuse and keep the sheet open. Cancel goes
    // straight to QDialog::reject and takes nothing from the widgets.
    connect(buttons, &QDialogButtonBox::accepted, this, &GraphSettingsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Creates the controls as children of the page, then lets axisBox arrange them in two group boxes.
// Hidden check boxes are made as well, so that PushMembers and TakeMembers can carry their flags
// through the sheet.
QWidget* GraphSettingsSheet::MakeDataPage() {
    auto* page = new QWidget(this);
    m_overrideX = Check(page, 2996, "Override the program's x-axis label");
    m_customLimits = Check(page, 2995, "Use Custom Axis Min and Max Settings");
    m_verticalText = Check(page, 2994, "Use Vertical Y-Axis text");
    m_xCompress = Edit(page, 2511);
    m_xMax = Edit(page, 2513);
    m_xMin = Edit(page, 2515);
    m_yMax = Edit(page, 2517);
    m_yMin = Edit(page, 2519);
    m_xLabel = Edit(page, 2507);
    m_yLabel = Edit(page, 2509);
    m_xLinear = Radio(page, 2524, "Linear");
    m_xLog = Radio(page, 2521, "Log");
    m_yLinear = Radio(page, 2530, "Linear");
    m_yLog = Radio(page, 2527, "Log");
    m_xSignal = Named(new QComboBox(page), 2578);
    m_ySignal = Named(new QComboBox(page), 2056);
    // One group for each axis makes Linear and Log exclude each other within that axis only. All
    // four buttons start with the same parent, and without groups Qt would treat them as a single
    // set of which just one can be checked.
    auto* xModes = new QButtonGroup(page);
    xModes->addButton(m_xLinear);
    xModes->addButton(m_xLog);
    auto* yModes = new QButtonGroup(page);
    yModes->addButton(m_yLinear);
    yModes->addButton(m_yLog);

    // Lays out one axis and returns its box. Adding an existing widget to the box's grid moves it
    // from the page to the box, which does not disturb Control(), because findChild also searches
    // nested children.
    const auto axisBox = [page](const char* title, QLineEdit* max, QLineEdit* min, QLineEdit* label,
                                QRadioButton* linear, QRadioButton* log, QComboBox* signal,
                                const char* signalNote) {
        auto* box = new QGroupBox(QString::fromLatin1(title), page);
        auto* grid = new QGridLayout(box);
        grid->addWidget(Label(box, "Max. Value"), 0, 0);
        grid->addWidget(max, 0, 1);
        grid->addWidget(Label(box, "Min. Value"), 1, 0);
        grid->addWidget(min, 1, 1);
        grid->addWidget(Label(box, "Label"), 2, 0);
        grid->addWidget(label, 2, 1);
        auto* modes = new QHBoxLayout;
        modes->addWidget(linear);
        modes->addWidget(log);
        grid->addLayout(modes, 3, 1);
        grid->addWidget(Label(box, "Signal"), 4, 0);
        grid->addWidget(signal, 4, 1);
        // Only the Y axis passes a note. A null note leaves row 5 out of the grid.
        if (signalNote != nullptr) grid->addWidget(Label(box, signalNote), 5, 1);
        return box;
    };
    auto* layout = new QVBoxLayout(page);
    auto* axes = new QHBoxLayout;
    axes->addWidget(axisBox("X-Axis Settings", m_xMax, m_xMin, m_xLabel, m_xLinear, m_xLog,
                            m_xSignal, nullptr));
    axes->addWidget(axisBox("Y-Axis Settings", m_yMax, m_yMin, m_yLabel, m_yLinear, m_yLog,
                            m_ySignal, "(Active Signal in Legend)"));
    layout->addLayout(axes);
    layout->addWidget(m_customLimits);
    layout->addWidget(m_overrideX);
    layout->addWidget(m_verticalText);
    auto* compress = new QHBoxLayout;
    compress->addWidget(Label(page, "X Compress "));
    compress->addWidget(m_xCompress);
    compress->addStretch();
    layout->addLayout(compress);
    // Controls the page keeps without showing them.
    for (auto [id, text] : {std::pair{2999, "Override the program's y-axis label"},
                            {2991, "Auto"},
                            {2990, "Auto"},
                            {2993, "Auto"},
                            {2992, "Auto"}}) {
        // No member points to these boxes. PushMembers and TakeMembers find them by id and use the
        // result without a null check, so an id changed here must be changed in both of those too.
        QCheckBox* hidden = Check(page, id, text);
        hidden->hide();
    }
    // Keeps the four limit edits in step while the user ticks the box. PushMembers calls the same
    // slot itself for the initial state.
    connect(m_customLimits, &QCheckBox::toggled, this, &GraphSettingsSheet::FollowCustomLimits);
    return page;
}

// Creates the controls of the second tab and wires its choosers. Unlike the edits and check boxes,
// the swatches and font samples only display what m_data holds and are never read back.
QWidget* GraphSettingsSheet::MakeAppearancePage() {
    auto* page = new QWidget(this);
    m_groupFamilies = Check(page, 2803, "Group Signal Families");
    m_histogramBins = Edit(page, 2958);
    m_digits = Edit(page, 2571);
    m_scientific = Radio(page, 2503, "Scientific");
    m_engineering = Radio(page, 2505, "Engineering");
    m_activeWidth = Edit(page, 2568);
    m_plotMarks = Check(page, 2584, "Show Plot Marks");
    m_embeddedLegend = Check(page, 2570, "Show Embedded Legend");
    m_title = Edit(page, 2286);
    m_histogram = Check(page, 2959, "Graph is Histogram");
    m_coverAxes = Check(page, 2569, "Cover axes with plots");
    // The box can be neither seen nor used, but it still carries m_coverAxes from PushMembers to
    // TakeMembers, so the flag survives an OK.
    m_coverAxes->setEnabled(false);
    m_coverAxes->hide();
    m_legendDigits = Edit(page, 2572);
    m_backSwatch = Swatch(page, 2348);
    m_axisSwatch = Swatch(page, 2364);
    m_borderSwatch = Swatch(page, 2363);
    m_editSignals = Button(page, 2540, "Edit Signal List");
    // The two format buttons move into the Axis Values box below. The group keeps them exclusive
    // whatever their parent is.
    auto* formats = new QButtonGroup(page);
    formats->addButton(m_scientific);
    formats->addButton(m_engineering);

    auto* layout = new QVBoxLayout(page);
    auto* title = new QHBoxLayout;
    title->addWidget(Label(page, "Title"));
    title->addWidget(m_title);
    layout->addLayout(title);

    auto* values = new QGroupBox(QStringLiteral("Axis Values"), page);
    auto* valuesGrid = new QGridLayout(values);
    valuesGrid->addWidget(Label(values, "Digits after decimal"), 0, 0);
    valuesGrid->addWidget(m_digits, 0, 1);
    valuesGrid->addWidget(m_scientific, 1, 0);
    valuesGrid->addWidget(m_engineering, 1, 1);
    auto* legend = new QGroupBox(QStringLiteral("Legend Values (and other graph values)"), page);
    auto* legendGrid = new QGridLayout(legend);
    legendGrid->addWidget(Label(legend, "Digits after decimal"), 0, 0);
    legendGrid->addWidget(m_legendDigits, 0, 1);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(values);
    numbers->addWidget(legend);
    layout->addLayout(numbers);

    auto* colors = new QGridLayout;
    QPushButton* back = Button(page, 2350, "Set Background Color...");
    QPushButton* axis = Button(page, 2359, "Set Axis Color...");
    QPushButton* border = Button(page, 2358, "Set Border Color...");
    colors->addWidget(back, 0, 0);
    colors->addWidget(m_backSwatch, 0, 1);
    colors->addWidget(axis, 1, 0);
    colors->addWidget(m_axisSwatch, 1, 1);
    colors->addWidget(border, 2, 0);
    colors->addWidget(m_borderSwatch, 2, 1);

    // In the data's font order: title, legend, axis, axis title, max/min.
    const std::array<std::pair<int, const char*>, 5> fontButtons{{{2427, "Title Font"},
                                                                  {2418, "Legend Font"},
                                                                  {2834, "Axis Font"},
                                                                  {2431, "Axis Title Font"},
                                                                  {2422, "Max/Min Font"}}};
    // Runs parallel to fontButtons and to m_fonts and m_fontColors in the data. Index 2, for
    // example, is button 2834 "Axis Font", sample 2836 and m_fonts[2]. Reordering one of these
    // arrays alone would show or change the wrong font.
    const std::array<int, 5> fontSwatches{2549, 2546, 2836, 2554, 2838};
    for (size_t i = 0; i < 5; ++i) {
        QPushButton* button = Button(page, fontButtons[i].first, fontButtons[i].second);
        m_fontSwatches[i] = FontSample(page, fontSwatches[i]);
        colors->addWidget(button, static_cast<int>(i), 2);
        colors->addWidget(m_fontSwatches[i], static_cast<int>(i), 3);
        // The index is captured by value, since the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
    }
    layout->addLayout(colors);

    auto* switches = new QGridLayout;
    switches->addWidget(m_groupFamilies, 0, 0);
    switches->addWidget(m_plotMarks, 0, 1);
    switches->addWidget(m_embeddedLegend, 3, 0);
    switches->addWidget(m_histogram, 1, 0);
    auto* bins = new QHBoxLayout;
    bins->addWidget(Label(page, "# Histogram Intervals"));
    bins->addWidget(m_histogramBins);
    switches->addLayout(bins, 1, 1);
    auto* width = new QHBoxLayout;
    width->addWidget(Label(page, "Thickness of selected signal"));
    width->addWidget(m_activeWidth);
    switches->addLayout(width, 2, 0);
    switches->addWidget(m_editSignals, 2, 1);
    layout->addLayout(switches);
    // The legend format choice the page keeps without using it.
    for (auto [id, text] : {std::pair{2504, "Scientific"}, {2506, "Engineering"}}) {
        QRadioButton* unused = Radio(page, id, text);
        unused->setEnabled(false);
        unused->hide();
    }

    connect(back, &QPushButton::clicked, this,
            [this] { ChooseColor(m_data.m_backColor, m_backSwatch, kBackColorDialogFailed); });
    connect(axis, &QPushButton::clicked, this,
            [this] { ChooseColor(m_data.m_axisColor, m_axisSwatch, kBackColorDialogFailed); });
    connect(border, &QPushButton::clicked, this, [this] {
        ChooseColor(m_data.m_borderColor, m_borderSwatch, kBorderColorDialogFailed);
    });
    connect(m_editSignals, &QPushButton::clicked, this, &GraphSettingsSheet::EditSignalList);
    return page;
}

// Finds a control at any depth below the sheet by its number, or returns null when no child has
// that name.
QWidget* GraphSettingsSheet::Control(int id) const { return findChild<QWidget*>(Id(id)); }

// Copies the data into the widgets of both pages. It runs at construction and again after
// EditSignalList, so it must be able to overwrite earlier content, which is why the combo boxes
// are cleared before they are filled.
void GraphSettingsSheet::PushMembers() {
    const CGraphSettingsSheetData& d = m_data;
    m_overrideX->setChecked(d.m_overrideXLabel != 0);
    for (auto [id, value] : {std::pair{2999, d.m_overrideYLabel},
                             {2991, d.m_autoXMax},
                             {2990, d.m_autoXMin},
                             {2993, d.m_autoYMax},
                             {2992, d.m_autoYMin}})
        findChild<QCheckBox*>(Id(id))->setChecked(value != 0);
    m_customLimits->setChecked(d.m_customLimits != 0);
    m_verticalText->setChecked(d.m_verticalYText != 0);
    SetInteger(m_xCompress, d.m_xCompress);
    m_xMax->setText(Latin1(d.m_xMax));
    m_xMin->setText(Latin1(d.m_xMin));
    m_yMax->setText(Latin1(d.m_yMax));
    m_yMin->setText(Latin1(d.m_yMin));
    m_xLabel->setText(Latin1(d.m_xLabel));
    m_yLabel->setText(Latin1(d.m_yLabel));
    (d.m_logX != 0 ? m_xLog : m_xLinear)->setChecked(true);
    (d.m_logY != 0 ? m_yLog : m_yLinear)->setChecked(true);
    m_xSignal->clear();
    for (const std::string& name : d.m_xChoices) m_xSignal->addItem(Latin1(name));
    // Adding the first item to an empty combo box selects it, so the index is set after the fill.
    // The match is exact. If the stored name is not among the choices, findText gives -1, nothing
    // is selected, and TakeMembers later reads an empty name.
    m_xSignal->setCurrentIndex(m_xSignal->findText(Latin1(d.m_xSignal)));
    m_ySignal->clear();
    for (const std::string& name : d.m_yChoices) m_ySignal->addItem(Latin1(name));
    m_ySignal->setCurrentIndex(m_ySignal->findText(Latin1(d.m_ySignal)));
    // The explicit call is needed because toggled fires only on a change. A new check box is
    // already unchecked, so pushing a zero flag into it emits nothing and the limit edits would
    // stay enabled.
    FollowCustomLimits();

    m_groupFamilies->setChecked(d.m_groupFamilies != 0);
    // A disabled box still shows its flag, and TakeMembers still reads it, so the setting is kept
    // when there are no families.
    m_groupFamilies->setEnabled(d.m_familiesPresent);
    SetInteger(m_histogramBins, d.m_histogramBins);
    SetInteger(m_digits, d.m_digits);
    (d.m_numberFormat == 0 ? m_scientific : m_engineering)->setChecked(true);
    SetInteger(m_activeWidth, d.m_activePlotWidth);
    m_plotMarks->setChecked(d.m_showPlotMarks != 0);
    m_embeddedLegend->setChecked(d.m_showLegend != 0);
    m_title->setText(Latin1(d.m_title));
    m_histogram->setChecked(d.m_histogram != 0);
    m_coverAxes->setChecked(d.m_coverAxes != 0);
    SetInteger(m_legendDigits, d.m_legendDigits);
    m_editSignals->setEnabled(!d.m_metaGraph);
    PaintSwatches();
}

// Disabled edits keep their text, and TakeMembers reads them all the same. Limits typed earlier
// are therefore still there when the box is ticked again.
void GraphSettingsSheet::FollowCustomLimits() {
    const bool custom = m_customLimits->isChecked();
    for (QLineEdit* edit : {m_xMax, m_xMin, m_yMax, m_yMin}) edit->setEnabled(custom);
}

// Reads m_data rather than any widget, because the chosen colours and fonts are held there alone.
// That is also why TakeMembers has no lines for them.
void GraphSettingsSheet::PaintSwatches() {
    Paint(m_backSwatch, m_data.m_backColor);
    Paint(m_axisSwatch, m_data.m_axisColor);
    Paint(m_borderSwatch, m_data.m_borderColor);
    for (size_t i = 0; i < 5; ++i)
        PaintSample(m_fontSwatches[i], m_data.m_fonts[i], m_data.m_fontColors[i]);
}

// Copies both pages into the data, all or nothing: the edits that can fail are parsed before the
// first field is written. On false the user has already seen the message, so callers simply
// return.
bool GraphSettingsSheet::TakeMembers() {
    CGraphSettingsSheetData& d = m_data;
    const auto compress = ReadInteger(m_xCompress);
    // Each read depends on the one before it, so one bad entry gives one message. With compress
    // "4" and bins "abc", the message appears once, the focus goes to the bins edit, and the three
    // edits after it are not read.
    const auto bins = compress ? ReadInteger(m_histogramBins) : std::nullopt;
    const auto digits = bins ? ReadInteger(m_digits) : std::nullopt;
    const auto width = digits ? ReadInteger(m_activeWidth) : std::nullopt;
    const auto legendDigits = width ? ReadInteger(m_legendDigits) : std::nullopt;
    // legendDigits holds a value only if all five reads succeeded, so this one test covers every
    // dereference below.
    if (!legendDigits) return false;
    d.m_overrideXLabel = m_overrideX->isChecked() ? 1 : 0;
    d.m_overrideYLabel = findChild<QCheckBox*>(Id(2999))->isChecked() ? 1 : 0;
    d.m_autoXMax = findChild<QCheckBox*>(Id(2991))->isChecked() ? 1 : 0;
    d.m_autoXMin = findChild<QCheckBox*>(Id(2990))->isChecked() ? 1 : 0;
    d.m_autoYMax = findChild<QCheckBox*>(Id(2993))->isChecked() ? 1 : 0;
    d.m_autoYMin = findChild<QCheckBox*>(Id(2992))->isChecked() ? 1 : 0;
    // Flags come back as 0 or 1, whatever nonzero value they had. A flag of 5 ticks the box in
    // PushMembers and is stored as 1 here.
    d.m_customLimits = m_customLimits->isChecked() ? 1 : 0;
    d.m_verticalYText = m_verticalText->isChecked() ? 1 : 0;
    d.m_xCompress = *compress;
    d.m_xMax = Text(m_xMax->text());
    d.m_xMin = Text(m_xMin->text());
    d.m_yMax = Text(m_yMax->text());
    d.m_yMin = Text(m_yMin->text());
    d.m_xLabel = Text(m_xLabel->text());
    d.m_yLabel = Text(m_yLabel->text());
    // The buttons of an axis exclude each other, so Log alone decides: unchecked means linear.
    d.m_logX = m_xLog->isChecked() ? 1 : 0;
    d.m_logY = m_yLog->isChecked() ? 1 : 0;
    d.m_xSignal = Text(m_xSignal->currentText());
    d.m_ySignal = Text(m_ySignal->currentText());
    d.m_groupFamilies = m_groupFamilies->isChecked() ? 1 : 0;
    d.m_histogramBins = *bins;
    d.m_digits = *digits;
    // 0 stands for scientific and 1 for engineering. PushMembers shows any nonzero format as
    // engineering, so such a value returns as 1.
    d.m_numberFormat = m_scientific->isChecked() ? 0 : 1;
    d.m_activePlotWidth = *width;
    d.m_showPlotMarks = m_plotMarks->isChecked() ? 1 : 0;
    d.m_showLegend = m_embeddedLegend->isChecked() ? 1 : 0;
    d.m_title = Text(m_title->text());
    d.m_histogram = m_histogram->isChecked() ? 1 : 0;
    d.m_coverAxes = m_coverAxes->isChecked() ? 1 : 0;
    d.m_legendDigits = *legendDigits;
    return true;
}

// The colour comes in by reference to a field of m_data, so a choice is stored at once and does
// not wait for OK. The swatch is repainted from the same value to keep the two in step.
void GraphSettingsSheet::ChooseColor(COLORREF& color, QFrame* swatch, const char* failed) {
    if (std::optional<COLORREF> chosen = Ui::Get().ChooseColor(color)) {
        color = *chosen;
        Paint(swatch, color);
    } else if (ChooserFailure::Take()) {
        ShowMessage(failed);
    }
}

// Offers the current font and colour together and stores both together, at the index shared with
// the font buttons. When nothing is chosen, neither the data nor the sample changes.
void GraphSettingsSheet::ChooseFont(size_t which) {
    const FontChoice initial{m_data.m_fonts[which], m_data.m_fontColors[which]};
    if (std::optional<FontChoice> chosen = Ui::Get().ChooseFont(initial)) {
        m_data.m_fonts[which] = chosen->font;
        m_data.m_fontColors[which] = chosen->color;
        PaintSample(m_fontSwatches[which], chosen->font, chosen->color);
    }
}

void GraphSettingsSheet::EditSignalList() {
    // The entries are taken first for two reasons: the signal list editor then works on current
    // values, and PushMembers, which refills every edit from the data, does not overwrite what the
    // user has typed. A bad integer stops the command before it starts.
    if (!TakeMembers()) return;
    m_data.EditSignalList();
    PushMembers();
}

// Closes the sheet only after three steps succeed: parsing, the range check and the axis limit
// check. The order matters, because both checks look at m_data and so need TakeMembers to have
// filled it.
void GraphSettingsSheet::accept() {
    if (!TakeMembers()) return;
    // An empty text means the ranges are accepted. Otherwise the text is the message to show, and
    // the sheet stays open with the user's entries in place.
    const std::string refused = m_data.CheckRanges();
    if (!refused.empty()) {
        ShowMessage(refused, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const AxisLimitsRefusal limits = m_data.CheckLimits();
    if (!limits.text.empty()) {
        ShowMessage(limits.text, MsgButtons::Ok, MsgIcon::Warning);
        // The axis limit edits are on the Data page. That tab has to come to the front before the
        // focus is set, or the edit would be on a hidden page. The null test covers an id that
        // matches no control.
        m_pages->setCurrentIndex(0);
        if (QWidget* edit = Control(limits.control)) edit->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- "Edit Meta-Plot List" --------------------------------------------------------------

MetaPlotListDialog::MetaPlotListDialog(CMetaPlotListDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_graphName(Edit(this, 2339)),
      m_deepSignals(Check(this, 2736, "Use Deep Signals (i.e. include subcircuit signals)")),
      m_degrees(Check(this, 2760, "Phase in Degrees")),
      m_decibels(Check(this, 2884, "Magnitude in Decibels (DB)")),
      m_realImag(Radio(this, 2887, "Real and Imaginary")),
      m_magPhase(Radio(this, 2888, "Maginitude and Phase")),
      m_riseLevel(Edit(this, 2950)),
      m_fallLevel(Edit(this, 2949)),
      m_signals(Named(new QListWidget(this), 2886)),
      m_definitions(Named(new QListWidget(this), 2260)) {
    setWindowTitle(QStringLiteral("Edit Meta-Plot List"));
    // Pre-specifying callers hand the lists over unbuilt.
    m_data.Start();
    // Two choices only, where PlotListDialog has three.
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_realImag);
    choice->addButton(m_magPhase);

    auto* name = new QHBoxLayout;
    name->addWidget(Label(this, "Graph Name"));
    name->addWidget(m_graphName);

    auto* measures = new QGridLayout;
    const std::pair<int, const char*> plain[] = {
        {2937, "Mean"}, {2939, "Max"}, {2938, "Max Diff"}, {2940, "Min"}};
    // Matches plain by index: i = 2 pairs the button "Max Diff" with "maxdiff", the name
    // AddDefinition receives.
    const char* plainFunctions[] = {"mean", "max", "maxdiff", "min"};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = Button(this, plain[i].first, plain[i].second);
        measures->addWidget(button, i, 0);
        // Copies the pointer out of the local array for the lambda to hold. The string literal it
        // points to lives as long as the program, so a click after the constructor has returned is
        // still valid.
        const char* function = plainFunctions[i];
        connect(button, &QPushButton::clicked, this, [this, function] { Add(function); });
    }
    QPushButton* rise = Button(this, 2943, "Rising Edge");
    QPushButton* fall = Button(this, 2945, "Falling Edge");
    measures->addWidget(rise, 4, 0);
    measures->addWidget(Label(this, "Level"), 4, 1);
    measures->addWidget(m_riseLevel, 4, 2);
    measures->addWidget(fall, 5, 0);
    measures->addWidget(Label(this, "Level"), 5, 1);
    measures->addWidget(m_fallLevel, 5, 2);
    // Only the function name is passed. The level beside the button reaches the data through
    // TakeMembers, which Add calls first.
    connect(rise, &QPushButton::clicked, this, [this] { Add("rise"); });
    connect(fall, &QPushButton::clicked, this, [this] { Add("fall"); });

    auto* lists = new QGridLayout;
    lists->addWidget(Label(this, "Signals"), 0, 0);
    lists->addWidget(Label(this, "Meta Plots"), 0, 2);
    lists->addWidget(m_signals, 1, 0);
    lists->addLayout(measures, 1, 1);
    lists->addWidget(m_definitions, 1, 2);

    auto* plotButtons = new QHBoxLayout;
    // Each row gives a button's id, its text and the data method it triggers. All of them go
    // through Run, so a new command without arguments needs just one more row.
    const std::tuple<int, const char*, void (CMetaPlotListDlgData::*)()> commands[] = {
        {2889, "Show Plot", &CMetaPlotListDlgData::ShowSelected},
        {2577, "Hide Plot", &CMetaPlotListDlgData::HideSelected},
        {2576, "Delete Plot", &CMetaPlotListDlgData::DeleteSelected},
        {2360, "Show All", &CMetaPlotListDlgData::ShowAll},
        {2354, "Hide All", &CMetaPlotListDlgData::HideAll}};
    for (const auto& [id, text, command] : commands) {
        QPushButton* button = Button(this, id, text);
        plotButtons->addWidget(button);
        // A copy is captured because command is a structured binding, which a lambda cannot
        // capture before C++20.
        const auto run = command;
        connect(button, &QPushButton::clicked, this, [this, run] { Run(run); });
    }
    QPushButton* color = Button(this, 2348, "Plot Color...");
    plotButtons->addWidget(color);
    connect(color, &QPushButton::clicked, this, &MetaPlotListDialog::ChooseColor);

    auto* complex = new QGridLayout;
    complex->addWidget(m_realImag, 0, 0);
    complex->addWidget(m_magPhase, 0, 1);
    complex->addWidget(m_decibels, 1, 0);
    complex->addWidget(m_degrees, 1, 1);
    complex->addWidget(m_deepSignals, 2, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(lists);
    layout->addLayout(plotButtons);
    layout->addLayout(complex);
    layout->addWidget(buttons);

    m_graphName->setText(Latin1(m_data.m_graphName));
    m_deepSignals->setChecked(m_data.m_useDeepSignals != 0);
    m_degrees->setChecked(m_data.m_phaseInDegrees);
    m_decibels->setChecked(m_data.m_magnitudeInDb);
    // Here 0 is real and imaginary and 1 is magnitude and phase. PlotListDialog uses 1 and 2 for
    // the same two forms, as its 0 is the complex vector, so the codes cannot be carried from one
    // dialog to the other.
    m_realImag->setChecked(m_data.m_complexDisplay == 0);
    m_magPhase->setChecked(m_data.m_complexDisplay == 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_realImag, m_magPhase, m_degrees, m_decibels})
        w->setEnabled(m_data.m_complexResults);
    m_riseLevel->setText(QString::number(m_data.m_riseLevel));
    m_fallLevel->setText(QString::number(m_data.m_fallLevel));
    PushLists();

    // The switches that change what the signal list offers.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             m_deepSignals, m_degrees, m_decibels, m_realImag, m_magPhase})
        connect(b, &QAbstractButton::clicked, this, [this] {
            // clicked reports user actions only, so the setChecked calls above do not get here. It
            // also comes once for a change of radio button, where toggled would come twice, for
            // the old button and the new. With a bad level the lists are left as they are.
            if (TakeMembers()) {
                m_data.RefreshLists();
                PushLists();
            }
        });
    // The selected row is stored as soon as it changes, so the commands find it in the data
    // without a separate take. It is -1 when no row is current.
    connect(m_signals, &QListWidget::currentRowChanged, this,
            [this](int row) { m_data.m_selectedSignal = row; });
    connect(m_definitions, &QListWidget::currentRowChanged, this,
            [this](int row) { m_data.m_selectedDefinition = row; });
    connect(buttons, &QDialogButtonBox::accepted, this, &MetaPlotListDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* MetaPlotListDialog::Control(int id) const { return findChild<QWidget*>(Id(id)); }

// Rebuilds both lists from the data and restores the current rows. A stored row of -1, or one past
// the end of a shortened list, leaves no row current.
void MetaPlotListDialog::PushLists() {
    const int signal = m_data.m_selectedSignal;
    const int definition = m_data.m_selectedDefinition;
    // Clearing a list changes its current row, and the handlers connected in the constructor would
    // write that into m_data. The blockers silence the list widgets while they are refilled, so
    // the stored selection survives. Their models are separate objects and still update the view.
    const QSignalBlocker quietSignals(m_signals);
    const QSignalBlocker quietDefinitions(m_definitions);
    m_signals->clear();
    for (const std::string& text : m_data.m_signalList) m_signals->addItem(Latin1(text));
    m_definitions->clear();
    for (const std::string& text : m_data.m_definitionList) m_definitions->addItem(Latin1(text));
    m_signals->setCurrentRow(signal);
    m_definitions->setCurrentRow(definition);
}

// Parses both levels before writing any field, so a failure leaves the data untouched. With rise
// "2.5" and fall "x" there is one message, the focus goes to the fall edit, and 2.5 is not stored
// either. If both are bad, the rise edit gets the focus.
bool MetaPlotListDialog::TakeMembers() {
    bool riseOk = false;
    bool fallOk = false;
    const double rise = m_riseLevel->text().trimmed().toDouble(&riseOk);
    const double fall = m_fallLevel->text().trimmed().toDouble(&fallOk);
    if (!riseOk || !fallOk) {
        ShowMessage("Please enter a number.", MsgButtons::Ok, MsgIcon::Warning);
        (riseOk ? m_fallLevel : m_riseLevel)->setFocus();
        return false;
    }
    m_data.m_riseLevel = rise;
    m_data.m_fallLevel = fall;
    m_data.m_graphName = Text(m_graphName->text());
    m_data.m_useDeepSignals = m_deepSignals->isChecked() ? 1 : 0;
    m_data.m_phaseInDegrees = m_degrees->isChecked();
    m_data.m_magnitudeInDb = m_decibels->isChecked();
    // Two separate tests rather than an else: if the data came with another code, neither button
    // is checked and the code stays as it was.
    if (m_realImag->isChecked()) m_data.m_complexDisplay = 0;
    if (m_magPhase->isChecked()) m_data.m_complexDisplay = 1;
    return true;
}

// The common path of the list buttons. The command sees the current entries, and the lists are
// rebuilt afterwards because it may have changed them. If a level cannot be read, the command is
// not run.
void MetaPlotListDialog::Run(void (CMetaPlotListDlgData::*command)()) {
    if (!TakeMembers()) return;
    (m_data.*command)();
    PushLists();
}

// The same steps as Run, written out because AddDefinition needs an argument and so does not fit
// Run's pointer type.
void MetaPlotListDialog::Add(const char* function) {
    if (!TakeMembers()) return;
    m_data.AddDefinition(function);
    PushLists();
}

void MetaPlotListDialog::ChooseColor() {
    const int at = m_data.m_selectedDefinition;
    // Covers the case of no current row, -1, and a row with no entry in m_colors, such as row 0
    // when the list is empty. The chooser is not opened then.
    if (at < 0 || at >= static_cast<int>(m_data.m_colors.size())) return;
    const auto current = static_cast<COLORREF>(m_data.m_colors[static_cast<size_t>(at)]);
    if (std::optional<COLORREF> chosen = Ui::Get().ChooseColor(current))
        m_data.SetSelectedColor(*chosen);
}

// Saves the levels and switches and closes. A level that is no number keeps the dialog open with
// the focus on it.
void MetaPlotListDialog::accept() {
    if (TakeMembers()) QDialog::accept();
}

// ---- "Edit Plot List" --------------------------------------------------------------------

PlotListDialog::PlotListDialog(CPlotListDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_graphName(Edit(this, 2339)),
      m_deepSignals(Check(this, 2736, "Use Deep Signals (i.e. include subcircuit signals)")),
      m_groupFamilies(Check(this, 2803, "Group Signal Families")),
      m_degrees(Check(this, 2760, "Phase in Degrees")),
      m_decibels(Check(this, 2884, "Magnitude in Decibels (DB)")),
      m_primaryName(Edit(this, 2883)),
      m_result(Named(new QComboBox(this), 2065)),
      m_complexVector(Radio(this, 2885, "Complex vector")),
      m_realImag(Radio(this, 2887, "Real and Imaginary")),
      m_magPhase(Radio(this, 2888, "Maginitude and Phase")),
      m_signals(Named(new QListWidget(this), 2886)),
      m_plots(Named(new QListWidget(this), 2260)) {
    setWindowTitle(QStringLiteral("Edit Plot List"));
    // The name is shown for information only, and TakeMembers does not read it back.
    m_primaryName->setReadOnly(true);
    // Both lists allow several rows at once, so the commands work on sets of rows, which
    // TakeSelections gathers. MetaPlotListDialog works with one current row instead.
    m_signals->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_plots->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* choice = new QButtonGroup(this);
    for (QRadioButton* r : {m_complexVector, m_realImag, m_magPhase}) choice->addButton(r);

    auto* top = new QGridLayout;
    top->addWidget(Label(this, "Graph Name"), 0, 0);
    top->addWidget(m_graphName, 0, 1);
    top->addWidget(Label(this, "Primary Simulation Result"), 1, 0);
    top->addWidget(m_primaryName, 1, 1);
    top->addWidget(Label(this, "Simulation Result"), 2, 0);
    top->addWidget(m_result, 2, 1);

    auto* middle = new QVBoxLayout;
    QPushButton* add = Button(this, 2934, "----->");
    QPushButton* addAll = Button(this, 2936, "--->> Add All");
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(addAll);
    middle->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { Run(&CPlotListDlgData::AddSelected); });
    connect(addAll, &QPushButton::clicked, this, [this] { Run(&CPlotListDlgData::AddAll); });

    auto* lists = new QGridLayout;
    lists->addWidget(Label(this, "Signals from Simulation Result"), 0, 0);
    lists->addWidget(Label(this, "Plots in graph"), 0, 2);
    lists->addWidget(m_signals, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_plots, 1, 2);

    auto* plotButtons = new QGridLayout;
    const std::tuple<int, const char*, void (CPlotListDlgData::*)()> commands[] = {
        {2889, "Show Plot", &CPlotListDlgData::ShowSelected},
        {2577, "Hide Plot", &CPlotListDlgData::HideSelected},
        {2576, "Delete Plot", &CPlotListDlgData::DeleteSelected},
        {2360, "Show All", &CPlotListDlgData::ShowAll},
        {2354, "Hide All", &CPlotListDlgData::HideAll},
        {2574, "Edit Plot...", &CPlotListDlgData::EditSelectedPlot},
        {2729, "Add New Custom Plot to Graph...", &CPlotListDlgData::AddCustomPlot}};
    int at = 0;
    for (const auto& [id, text, command] : commands) {
        QPushButton* button = Button(this, id, text);
        // The counter at is a cell number in a grid five columns wide. The first five buttons take
        // one cell each and fill row 0. "Edit Plot..." then has at = 5, giving row 1, column 0,
        // two columns wide, and the custom plot button has at = 7, giving row 1, column 2.
        plotButtons->addWidget(button, at / 5, at % 5, 1, at < 5 ? 1 : 2);
        at += at < 5 ? 1 : 2;
        const auto run = command;
        connect(button, &QPushButton::clicked, this, [this, run] { Run(run); });
    }

    auto* complex = new QGridLayout;
    complex->addWidget(m_complexVector, 0, 0);
    complex->addWidget(m_realImag, 0, 1);
    complex->addWidget(m_magPhase, 0, 2);
    complex->addWidget(m_decibels, 1, 0);
    complex->addWidget(m_degrees, 1, 1);
    complex->addWidget(m_groupFamilies, 2, 0);
    complex->addWidget(m_deepSignals, 2, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists);
    layout->addLayout(plotButtons);
    layout->addLayout(complex);
    layout->addWidget(buttons);

    m_graphName->setText(Latin1(m_data.graphName));
    m_primaryName->setText(Latin1(m_data.primaryName));
    for (const std::string& title : m_data.resultTitles) m_result->addItem(Latin1(title));
    // An unknown title gives -1 and leaves the box without a choice. The handler below is not
    // triggered by this, as textActivated reports only what the user picks.
    m_result->setCurrentIndex(m_result->findText(Latin1(m_data.chosenTitle)));
    m_deepSignals->setChecked(m_data.useDeepSignals);
    m_groupFamilies->setChecked(m_data.groupFamilies);
    m_groupFamilies->setEnabled(m_data.familiesAvailable);
    m_degrees->setChecked(m_data.phaseInDegrees);
    m_decibels->setChecked(m_data.magnitudeInDb);
    m_complexVector->setChecked(m_data.complexDisplay == 0);
    m_realImag->setChecked(m_data.complexDisplay == 1);
    m_magPhase->setChecked(m_data.complexDisplay == 2);
    for (QWidget* w : std::initializer_list<QWidget*>{m_complexVector, m_realImag, m_magPhase,
                                                      m_degrees, m_decibels})
        w->setEnabled(m_data.complexResults);
    PushLists();

    // The switches that change what the lists show.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             m_deepSignals, m_groupFamilies, m_degrees, m_decibels, m_complexVector, m_realImag,
             m_magPhase})
        connect(b, &QAbstractButton::clicked, this,
                [this] { Run(&CPlotListDlgData::RefreshLists); });
    // A double click acts on the whole selection, not just the row under the pointer, because Run
    // hands over all selected rows.
    connect(m_signals, &QListWidget::itemDoubleClicked, this,
            [this] { Run(&CPlotListDlgData::AddSelected); });
    connect(m_plots, &QListWidget::itemDoubleClicked, this,
            [this] { Run(&CPlotListDlgData::ToggleSelected); });
    connect(m_result, &QComboBox::textActivated, this, [this](const QString& title) {
        // ChooseResult takes a title and so cannot go through Run. The switches are saved first,
        // then the result changes, and only then can complexResults tell whether the complex
        // display controls apply to the new one.
        TakeMembers();
        m_data.ChooseResult(Text(title));
        for (QWidget* w : std::initializer_list<QWidget*>{m_complexVector, m_realImag, m_magPhase,
                                                          m_degrees, m_decibels})
            w->setEnabled(m_data.complexResults);
        PushLists();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &PlotListDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* PlotListDialog::Control(int id) const { return findChild<QWidget*>(Id(id)); }

// Rebuilds both lists. Selected plots are remembered by their text, since row numbers may shift
// when a command adds or deletes plots. The signal list starts again with nothing selected.
void PlotListDialog::PushLists() {
    const QSignalBlocker quietSignals(m_signals);
    const QSignalBlocker quietPlots(m_plots);
    // The plots stay selected through a command that hides or shows them.
    const auto bare = [](QString text) {
        // The leading "* " is left out of the comparison. A plot listed as "* a" before a command
        // and as "a" after it counts as the same plot and stays selected.
        return text.startsWith(QStringLiteral("* ")) ? text.mid(2) : text;
    };
    QStringList selected;
    // The texts have to be copied before clear(), which deletes the items they come from.
    for (QListWidgetItem* item : m_plots->selectedItems()) selected << bare(item->text());
    m_signals->clear();
    for (const std::string& text : m_data.signalList) m_signals->addItem(Latin1(text));
    m_plots->clear();
    for (const std::string& text : m_data.plotList) {
        m_plots->addItem(Latin1(text));
        QListWidgetItem* item = m_plots->item(m_plots->count() - 1);
        // Done after addItem, because an item can be selected only once it belongs to a list.
        // Plots that share the same text are all selected if one of them was.
        item->setSelected(selected.contains(bare(item->text())));
    }
}

// Nothing here needs parsing, so this cannot fail and returns nothing, unlike the take step of
// MetaPlotListDialog. The chosen result is absent because its handler has already passed it on.
void PlotListDialog::TakeMembers() {
    m_data.graphName = Text(m_graphName->text());
    m_data.useDeepSignals = m_deepSignals->isChecked();
    m_data.groupFamilies = m_groupFamilies->isChecked();
    m_data.phaseInDegrees = m_degrees->isChecked();
    m_data.magnitudeInDb = m_decibels->isChecked();
    // If no button is checked, the stored code is kept.
    if (m_complexVector->isChecked()) m_data.complexDisplay = 0;
    if (m_realImag->isChecked()) m_data.complexDisplay = 1;
    if (m_magPhase->isChecked()) m_data.complexDisplay = 2;
}

// Walks each list from top to bottom, so the rows come out in ascending order whatever the order
// of the clicks: row 4 picked before row 1 gives {1, 4}. No selection gives an empty vector.
void PlotListDialog::TakeSelections() {
    const auto rows = [](QListWidget* list) {
        std::vector<int> chosen;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) chosen.push_back(i);
        return chosen;
    };
    m_data.selectedSignals = rows(m_signals);
    m_data.selectedPlots = rows(m_plots);
}

void PlotListDialog::Run(void (CPlotListDlgData::*command)()) {
    // The row numbers refer to the lists as they are shown now, so both take steps must come
    // before the command changes those lists.
    TakeMembers();
    TakeSelections();
    (m_data.*command)();
    // A command may choose the complex form (ticking decibels does).
    m_complexVector->setChecked(m_data.complexDisplay == 0);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so it is the one
    // true call that moves the choice. Going from 0 to 2, the call on m_complexVector does
    // nothing, and checking m_magPhase then unchecks it.
    m_realImag->setChecked(m_data.complexDisplay == 1);
    m_magPhase->setChecked(m_data.complexDisplay == 2);
    PushLists();
}

// Closes without any check, as no entry here can be refused.
void PlotListDialog::accept() {
    TakeMembers();
    QDialog::accept();
}

// ---- "Table Settings" --------------------------------------------------------------------

TableSettingsDialog::TableSettingsDialog(CTableSettingsDlgData& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_title(Edit(this, 2286)),
      m_digits(Edit(this, 2571)),
      m_xCompress(Edit(this, 2511)),
      m_scientific(Radio(this, 2503, "Use Scientific Notation")),
      m_engineering(Radio(this, 2505, "Use Engineering Notation")),
      m_sample(FontSample(this, 2543)) {
    setWindowTitle(QStringLiteral("Table Settings"));
    auto* formats = new QButtonGroup(this);
    formats->addButton(m_scientific);
    formats->addButton(m_engineering);
    // The edit is out of sight, but accept() still reads it as an integer. It must therefore be
    // filled by SetInteger below even though the user cannot change it.
    m_xCompress->setEnabled(false);
    m_xCompress->hide();
    QPushButton* font = Button(this, 2414, "Choose Font");
    QPushButton* signalList = Button(this, 2540, "Edit Signal List");
    signalList->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, "Title"), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(Label(this, "Number of digits after decimal point"), 1, 0);
    grid->addWidget(m_digits, 1, 1);
    grid->addWidget(m_scientific, 2, 0);
    grid->addWidget(m_engineering, 2, 1);
    grid->addWidget(font, 3, 0);
    grid->addWidget(m_sample, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    m_title->setText(Latin1(m_data.m_title));
    SetInteger(m_digits, m_data.m_digits);
    SetInteger(m_xCompress, m_data.m_xCompress);
    (m_data.m_numberFormat == 0 ? m_scientific : m_engineering)->setChecked(true);
    PaintSample();

    connect(font, &QPushButton::clicked, this, &TableSettingsDialog::ChooseFont);
    connect(signalList, &QPushButton::clicked, this, [] {
        ShowMessage(CTableSettingsDlgData::EditSignalListText(), MsgButtons::Ok,
                    MsgIcon::Information);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &TableSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* TableSettingsDialog::Control(int id) const { return findChild<QWidget*>(Id(id)); }

// Inside the class this name hides the free function of the same name, so the call has to be
// written with "::". Without it the compiler would find only this member, which takes no
// arguments.
void TableSettingsDialog::PaintSample() {
    ::PaintSample(m_sample, m_data.m_font, m_data.m_fontColor);
}

// Stores the font, its colour and the size in the data as soon as they are chosen, then repaints
// the sample from there. A cancelled chooser changes nothing.
void TableSettingsDialog::ChooseFont() {
    if (std::optional<FontChoice> chosen =
            Ui::Get().ChooseFont({m_data.m_font, m_data.m_fontColor})) {
        m_data.m_font = chosen->font;
        m_data.m_fontColor = chosen->color;
        // Point size from the character height, as the font dialog reports it.
        const int32_t height = chosen->font.height < 0 ? -chosen->font.height : chosen->font.height;
        // The sign of the height is dropped, so -12 and 12 both store 12.
        m_data.m_pointSize = height;
        PaintSample();
    }
}

void TableSettingsDialog::accept() {
    const auto digits = ReadInteger(m_digits);
    // The second edit is read only if the first was good, so there is at most one message, and
    // compress holds a value only when both were read.
    const auto compress = digits ? ReadInteger(m_xCompress) : std::nullopt;
    if (!compress) return;
    // The new numbers are tried on a copy, so a refused value never reaches m_data. The copy still
    // has the old title and number format, as those are stored only after the check.
    CTableSettingsDlgData taken = m_data;
    taken.m_digits = *digits;
    taken.m_xCompress = *compress;
    const std::string refused = taken.CheckRanges();
    if (!refused.empty()) {
        ShowMessage(refused, MsgButtons::Ok, MsgIcon::Warning);
        // The digits edit gets the focus for any refusal, since the other checked entry is hidden
        // and could not be corrected here.
        m_digits->setFocus();
        return;
    }
    m_data.m_title = Text(m_title->text());
    m_data.m_digits = *digits;
    m_data.m_xCompress = *compress;
    m_data.m_numberFormat = m_scientific->isChecked() ? 0 : 1;
    QDialog::accept();
}

// Pairs each data class with the ShowModal instance for its dialog, so the registry can show a
// dialog for a given data type. The two classes in a pair must belong together, because each
// dialog's constructor takes exactly that data type. This has to run before the registry is asked
// for one of these dialogs.
void RegisterGraphDocDialogs() {
    DialogRegistry::Register<CGraphSettingsSheetData>(
        &ShowModal<GraphSettingsSheet, CGraphSettingsSheetData>);
    DialogRegistry::Register<CPlotListDlgData>(&ShowModal<PlotListDialog, CPlotListDlgData>);
    DialogRegistry::Register<CMetaPlotListDlgData>(
        &ShowModal<MetaPlotListDialog, CMetaPlotListDlgData>);
    DialogRegistry::Register<CTableSettingsDlgData>(
        &ShowModal<TableSettingsDialog, CTableSettingsDlgData>);
}
