/*
 * Builds the Qt dialogs for four kinds of data: a tabbed options sheet, default fonts, a long text
 * and a digital signal's display settings. Controls get a decimal number as object name when made
 * and are read back by the same number, so both ends must agree; radio groups go by a text name.
 * The sheet and the fonts dialog edit a copy that replaces the caller's data on OK. In the sheet,
 * ReadControls moves the controls into that copy before a page is checked, while font and colour
 * buttons change it at once.
 */
#include "editor/ui/EditOptionsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/DialogRegistry.h"
#include "platform/ui/EditorLines.h"
#include "platform/ui/FormWidgets.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUi.h"
#include "platform/ui/ShowModal.h"

namespace {

// A COLORREF keeps red in its lowest byte, then green, then blue, the reverse of the usual RRGGBB
// notation. For example 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, so the result is
// rgb(0,128,255).
QString ColorCss(COLORREF c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

// Makes an empty label; PaintSample or ShowSwatch gives it its look later. The colour swatches
// start here too and then lower the minimum width.
QLabel* Sample(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setMinimumWidth(70);
    return label;
}

// The font goes in through setFont and the colour through the style sheet. The style sheet names
// no font property, so it leaves the font just set in force.
void PaintSample(QLabel* label, const OptionFont& entry) {
    label->setText(QStringLiteral("abc"));
    label->setFont(FontFromLogFont(entry.font));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ColorCss(entry.color)));
}

// A radio group whose buttons carry their index as id.
QButtonGroup* Radios(QWidget* page, QBoxLayout* layout,
                     const std::vector<std::pair<int, const char*>>& items, int32_t checked,
                     const char* name) {
    // The group is a child of the page, which both deletes it with the page and lets findChild
    // reach it by name from the dialog.
    auto* group = new QButtonGroup(page);
    group->setObjectName(QString::fromLatin1(name));
    int index = 0;
    for (const auto& [id, label] : items) {
        auto* radio = new QRadioButton(QString::fromLatin1(label), page);
        radio->setObjectName(QString::number(id));
        // The explicit id makes checkedId() return the position in the list, which is the value
        // stored in the data. Reordering the items of a group therefore changes the meaning of
        // saved values.
        group->addButton(radio, index);
        // A stored value outside the list checks no button. checkedId() is then -1 until the user
        // picks one, and that is what a later read gets.
        radio->setChecked(index == checked);
        layout->addWidget(radio);
        ++index;
    }
    return group;
}

// Ties a check box to the field it edits. The member pointer serves both directions:
// MakeDisplayPage reads the field through it and ReadControls writes it.
struct DisplayBox {
    int id;
    const char* label;
    int32_t CEditOptionsDisplay::*member;
};

// The order here is the order on the page. A new row is enough to have a box built, filled and
// read back, as long as its number is not used by another control that is looked up in the sheet.
constexpr DisplayBox kDisplayBoxes[] = {
    {2398, "Show Part Ref. Names", &CEditOptionsDisplay::showTitles},
    {2404, "Show Device Titles", &CEditOptionsDisplay::showDeviceNames},
    {2402, "Show Part Values", &CEditOptionsDisplay::showPartValues},
    {2579, "Show Part Static Text", &CEditOptionsDisplay::showPartText},
    {2406, "Show Part-Pin Names", &CEditOptionsDisplay::showPinNames},
    {2408, "Show Pad Names", &CEditOptionsDisplay::showPadNames},
    {2923, "Show Pin Vertices", &CEditOptionsDisplay::showPinVertex},
    {2931, "Show X through unmodelled part pins", &CEditOptionsDisplay::useXForNoModelPins},
    {2926, "Show elliptical graphics within parts while dragging",
     &CEditOptionsDisplay::drawEllipsesWhileMoving},
    {2741, "Color Wires by value", &CEditOptionsDisplay::useWireColoring},
    {2922, "Show Grid", &CEditOptionsDisplay::showGrid},
    {2895, "Show Schematic Border", &CEditOptionsDisplay::showBorder},
    {2897, "Show Title Box", &CEditOptionsDisplay::showTitleBox},
    {3283, "Show Page Boundaries", &CEditOptionsDisplay::showPageBoundaries},
    {2375, "Show Node Names", &CEditOptionsDisplay::showNodeNames},
};

// A push button and the label beside it that shows its current choice. The colour table uses the
// same type, with the label as a swatch.
struct FontButton {
    int button;
    int sample;
    const char* label;
};

// The position of a row is the font's kind: it is passed to OnFontButton and indexes both the
// fonts and the sample labels. Rows must stay in the order of the fonts array. A missing row would
// still compile and leave a null label text.
constexpr FontButton kDisplayFonts[CEditOptionsDisplay::kFontCount] = {
    {2841, 2842, "Ref Name Font"},     {2847, 2849, "Device Title Font"},
    {2845, 2843, "Values Font"},       {2846, 2844, "Part Static Text Font"},
    {2414, 2852, "Text Field Font"},   {2848, 2855, "Node Name Font"},
    {2851, 2859, "Node Voltage Font"}, {2861, 2863, "Branch Current Font"},
    {2864, 2866, "Power Font"},
};

// Indexed by colour kind in the same way, here for OnColorButton, the colors array and the
// swatches.
constexpr FontButton kDisplayColors[CEditOptionsDisplay::kColorCount] = {
    {2581, 2583, "Segment Color"},
    {2351, 2557, "Vertex Color"},
    {2590, 2585, "Set Logic High Color..."},
    {2356, 2561, "Set Logic Low Color..."},
    {2592, 2588, "Set Logic Unknown Color..."},
    {2927, 2563, "Set Logic Conflict Color..."},
};

// Indexed by the font kinds of CDefaultFontsDlg, which differ from those of the Display page. Some
// numbers occur in both tables, which does not clash because they belong to separate dialogs.
constexpr FontButton kDefaultFonts[CDefaultFontsDlg::kCount] = {
    {2850, 2852, "Free Text Field Font"},
    {2841, 2842, "Reference Name and Title Font"},
    {2845, 2843, "Values Font"},
    {2846, 2844, "Static Text Font"},
};

}  // namespace

// ---- Options -----------------------------------------------------------------------------

EditOptionsSheet::EditOptionsSheet(CEditOptionsSheet& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_work(data), m_tabs(new QTabWidget(this)) {
    setWindowTitle(QStringLiteral("Options"));
    // The order of the tabs is the page number used by ValidatePage and Validate: 0 for Display, 1
    // for General, 2 for Print. The pages are added before currentChanged is connected, since the
    // first addTab already emits it, when the controls that ReadControls needs do not all exist.
    m_tabs->addTab(MakeDisplayPage(), QStringLiteral("Display"));
    m_tabs->addTab(MakeGeneralPage(), QStringLiteral("General"));
    m_tabs->addTab(MakePrintPage(), QStringLiteral("Print"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &EditOptionsSheet::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Leaving a page checks its number fields.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        // setCurrentIndex below emits currentChanged before it returns, which enters this handler
        // again. The flag makes that inner call return at once, so going back to a bad page does
        // not start another check.
        static bool back = false;
        if (back) return;
        // The checks work on m_work, so what was typed has to be copied there first. This reads
        // all the pages, not just the one being left.
        ReadControls();
        for (int page = 0; page < 3; ++page) {
            int field = 0;
            // The page just entered is skipped so that the user can get to it and correct it.
            // Going from General to Print checks pages 0 and 1; if 1 fails, the sheet returns to
            // General and puts the focus on the field reported.
            if (page == m_tabs->currentIndex() || m_work.ValidatePage(page, &field)) continue;
            back = true;
            m_tabs->setCurrentIndex(page);
            back = false;
            if (QWidget* bad = Control<QWidget>(field)) bad->setFocus();
            return;
        }
    });
}

// Any nonzero value shows as checked. Reading back stores 1 or 0, so a value such as 5 comes back
// as 1.
QCheckBox* EditOptionsSheet::Box(QWidget* page, int id, const char* label, int32_t value) {
    auto* box = new QCheckBox(QString::fromLatin1(label), page);
    box->setObjectName(QString::number(id));
    box->setChecked(value != 0);
    return box;
}

// Number fields are text in the data as well, so the characters go in unchanged and are judged by
// the validation, not here. A read-only field is disabled rather than set read-only, so it cannot
// take the focus either.
QLineEdit* EditOptionsSheet::Edit(QWidget* page, int id, const std::string& text, bool readOnly) {
    auto* edit = new QLineEdit(Latin1(text), page);
    edit->setObjectName(QString::number(id));
    edit->setEnabled(!readOnly);
    edit->setMaximumWidth(90);
    return edit;
}

QWidget* EditOptionsSheet::MakeDisplayPage() {
    // The page has no parent yet; addTab takes it over. The inner layouts are likewise made
    // without a parent and adopted by addLayout at the end.
    auto* page = new QWidget;
    // The controls are filled from the working copy, the same object that ReadControls writes to.
    CEditOptionsDisplay& d = m_work.display;
    auto* boxes = new QVBoxLayout;
    for (const DisplayBox& b : kDisplayBoxes)
        boxes->addWidget(Box(page, b.id, b.label, d.*b.member));
    boxes->addStretch(1);

    auto* fonts = new QGridLayout;
    for (int kind = 0; kind < CEditOptionsDisplay::kFontCount; ++kind) {
        QPushButton* button = Button(page, kDisplayFonts[kind].label, kDisplayFonts[kind].button);
        m_samples[static_cast<size_t>(kind)] = Sample(page, kDisplayFonts[kind].sample);
        fonts->addWidget(button, kind, 0);
        fonts->addWidget(m_samples[static_cast<size_t>(kind)], kind, 1);
        // Needs the label already stored in m_samples, because ShowSample finds it there by kind.
        ShowSample(kind);
        // The kind is captured by value since the loop variable is gone by the time of the click.
        // The change goes to m_work, so Cancel drops it.
        connect(button, &QPushButton::clicked, this, [this, kind] {
            m_work.display.OnFontButton(kind);
            ShowSample(kind);
        });
    }
    // The colours continue in the same grid below the fonts. With nine fonts in rows 0 to 8,
    // colour 0 lands in row 9 and colour 5 in row 14.
    const int colorRow = CEditOptionsDisplay::kFontCount;
    for (int kind = 0; kind < CEditOptionsDisplay::kColorCount; ++kind) {
        QPushButton* button = Button(page, kDisplayColors[kind].label, kDisplayColors[kind].button);
        auto* swatch = Sample(page, kDisplayColors[kind].sample);
        swatch->setMinimumWidth(40);
        m_swatches[static_cast<size_t>(kind)] = swatch;
        fonts->addWidget(button, colorRow + kind, 0);
        fonts->addWidget(swatch, colorRow + kind, 1);
        ShowSwatch(kind);
        connect(button, &QPushButton::clicked, this, [this, kind] {
            m_work.display.OnColorButton(kind);
            ShowSwatch(kind);
        });
    }
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(boxes);
    layout->addLayout(fonts);
    return page;
}

QWidget* EditOptionsSheet::MakeGeneralPage() {
    auto* page = new QWidget;
    const CEditOptionsGeneral& g = m_work.general;
    auto* left = new QVBoxLayout;
    left->addWidget(
        Box(page, 2444, "Include netlist in general simulation log", g.includeNetlistInLog));
    left->addWidget(Box(page, 2586,
                        "New rezer primitive devices have unique models (e.g. transistor, "
                        "diodes, mosfets)",
                        g.uniqueModels));
    QPushButton* plot = Button(page, "Set Initial Plot Colors", 2869);
    left->addWidget(plot);
    connect(plot, &QPushButton::clicked, this, [this] {
        // The plot colour command runs on m_work, so the current state of the controls is copied
        // there first. The controls are not filled again afterwards, so their contents win at the
        // next ReadControls.
        ReadControls();
        m_work.general.OnSetInitialPlotColors();
    });
    auto* current = new QGroupBox(page);
    auto* currentLayout = new QVBoxLayout(current);
    // The stored value is the position: 0 for the classic definition, 1 for electron flow.
    Radios(page, currentLayout, {{3268, "Use Classic Current Defn"}, {2654, "Use Electron Flow"}},
           g.currentStandard, "current");
    left->addWidget(current);
    auto* autosave = new QHBoxLayout;
    autosave->addWidget(Box(page, 2450, "Use AutoSave", g.useAutosave));
    autosave->addWidget(new QLabel(QStringLiteral("AutoSave every"), page));
    autosave->addWidget(Edit(page, 2871, g.autosaveMinutes));
    autosave->addWidget(new QLabel(QStringLiteral("Minutes"), page));
    left->addLayout(autosave);
    auto* mru = new QHBoxLayout;
    mru->addWidget(new QLabel(QStringLiteral("Recent File List Contains"), page));
    mru->addWidget(Edit(page, 2870, g.mruSize));
    mru->addWidget(new QLabel(QStringLiteral("Files"), page));
    left->addLayout(mru);
    auto* projects = new QGroupBox(page);
    auto* projectLayout = new QVBoxLayout(projects);
    Radios(page, projectLayout,
           {{3008, "Show Only Active Project Window"}, {3007, "Show All Project Windows"}},
           g.projectWindows, "projects");
    left->addWidget(projects);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(Box(page, 2896, "Snap To Grid", g.snapToGrid));
    right->addWidget(Box(page, 2894, "Use Perpendicular Wires Only", g.usePerpLines));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Gravity pixels"), Edit(page, 2898, g.gravityPixels));
    auto* grid = new QComboBox(page);
    grid->setObjectName(QStringLiteral("2899"));
    for (const char* text : CEditOptionsGeneral::kGridTexts)
        grid->addItem(QString::fromLatin1(text));
    // This box is not editable, so the call selects an entry only if its text matches. A stored
    // resolution that is not in the list leaves the first entry selected, and that entry is what
    // gets read back.
    grid->setCurrentText(Latin1(g.gridResolution));
    form->addRow(QStringLiteral("Grid Resolution"), grid);
    right->addLayout(form);
    // The box is hidden and disabled but still has to exist: ReadControls looks it up without a
    // null check, and it carries the stored setting through unchanged apart from becoming 0 or 1.
    QCheckBox* keep = Box(page, 2924, "Keep Vertices With Pins", g.keepVerticesWithPins);
    keep->setVisible(false);
    keep->setEnabled(false);
    right->addWidget(keep);
    auto* levels = new QGroupBox(page);
    auto* levelLayout = new QVBoxLayout(levels);
    // Here 0 means (1,0) and 1 means (H,L), as the name useHL suggests. The choice is read through
    // the group name, not through the button numbers, which the Display page also uses.
    Radios(page, levelLayout,
           {{2847, "Use (1,0) for logic levels"}, {2849, "Use (H,L) for logic levels"}}, g.useHL,
           "levels");
    right->addWidget(levels);
    auto* symbols = new QGroupBox(QStringLiteral("Symbols for new parts"), page);
    auto* symbolLayout = new QVBoxLayout(symbols);
    // The stored class is 0 for ANSI, 1 for DIN and 2 for IEEE; the button numbers play no part in
    // it.
    Radios(page, symbolLayout, {{3001, "USA (ANSI)"}, {3002, "European (DIN) "}, {2998, "IEEE"}},
           g.symbolClass, "symbols");
    right->addWidget(symbols);
    auto* pcb = new QComboBox(page);
    pcb->setObjectName(QStringLiteral("2070"));
    // Editable, so a language outside the list can be typed, and a stored one that is not listed
    // is still shown by setEditText.
    pcb->setEditable(true);
    for (const char* text : CEditOptionsGeneral::kPcbLanguages)
        pcb->addItem(QString::fromLatin1(text));
    pcb->setEditText(Latin1(g.defaultPcb));
    auto* pcbForm = new QFormLayout;
    pcbForm->addRow(QStringLiteral("PCB language default"), pcb);
    right->addLayout(pcbForm);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    return page;
}

// Mixes fields the user can change with printer facts that are only shown. The shown ones are
// passed as read-only, and ReadControls leaves them out, so their values in m_work stay as they
// came.
QWidget* EditOptionsSheet::MakePrintPage() {
    auto* page = new QWidget;
    const CEditOptionsPrint& p = m_work.print;
    auto* layout = new QVBoxLayout(page);
    auto* scale = new QHBoxLayout;
    scale->addWidget(new QLabel(QStringLiteral("Print scale"), page));
    scale->addWidget(Edit(page, 2918, p.printScale));
    scale->addWidget(new QLabel(QStringLiteral("%"), page));
    scale->addStretch(1);
    layout->addLayout(scale);

    auto* margins = new QGroupBox(QStringLiteral("Page Margins in Inches"), page);
    auto* marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("Top"), Edit(page, 2917, p.topMargin));
    marginForm->addRow(QStringLiteral("Left"), Edit(page, 2913, p.leftMargin));
    marginForm->addRow(QStringLiteral("Bottom"), Edit(page, 2915, p.bottomMargin));
    marginForm->addRow(QStringLiteral("Right"), Edit(page, 2911, p.rightMargin));
    auto* noPrint = new QGroupBox(QStringLiteral("Non-printable margins in inches"), page);
    auto* noPrintForm = new QFormLayout(noPrint);
    noPrintForm->addRow(QStringLiteral("Top"), Edit(page, 2919, p.noPrintTop, true));
    noPrintForm->addRow(QStringLiteral("Left"), Edit(page, 2914, p.noPrintLeft, true));
    noPrintForm->addRow(QStringLiteral("Bottom"), Edit(page, 2916, p.noPrintBottom, true));
    noPrintForm->addRow(QStringLiteral("Right"), Edit(page, 2912, p.noPrintRight, true));
    auto* row = new QHBoxLayout;
    row->addWidget(margins);
    row->addWidget(noPrint);
    layout->addLayout(row);

    auto* dims = new QGroupBox(QStringLiteral("Page Dimensions"), page);
    auto* dimForm = new QFormLayout(dims);
    dimForm->addRow(QStringLiteral("X"), Edit(page, 2817, p.pageWidth, true));
    dimForm->addRow(QStringLiteral("Y"), Edit(page, 3289, p.pageHeight, true));
    auto* res = new QGroupBox(QStringLiteral("Printer Resolution"), page);
    auto* resForm = new QFormLayout(res);
    resForm->addRow(QStringLiteral("X"), Edit(page, 3285, p.resolutionX, true));
    resForm->addRow(QStringLiteral("Y"), Edit(page, 3286, p.resolutionY, true));
    auto* orientation = new QGroupBox(page);
    auto* orientationLayout = new QVBoxLayout(orientation);
    QButtonGroup* radios =
        Radios(page, orientationLayout, {{3288, "Portrait"}, {3287, "Landscape"}}, p.orientation,
               "orientation");
    // The orientation is shown but cannot be changed here, and ReadControls does not read this
    // group.
    for (QAbstractButton* radio : radios->buttons()) radio->setEnabled(false);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(dims);
    row2->addWidget(res);
    row2->addWidget(orientation);
    layout->addLayout(row2);
    layout->addWidget(Box(page, 3006, "Enable All Printer Queries", p.enablePrinterQueries));
    layout->addStretch(1);
    return page;
}

void EditOptionsSheet::ShowSample(int kind) {
    PaintSample(m_samples[static_cast<size_t>(kind)],
                m_work.display.fonts[static_cast<size_t>(kind)]);
}

// Paints from the working copy, so it must run after the colour there has changed.
void EditOptionsSheet::ShowSwatch(int kind) {
    m_swatches[static_cast<size_t>(kind)]->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid gray;")
            .arg(ColorCss(m_work.display.colors[static_cast<size_t>(kind)])));
}

// Copies the state of the editable controls on all three pages into m_work without checking it;
// validation is a separate step. Fonts and colours are absent because their buttons have already
// written to m_work. Lookups are used without a null check, so a number or group name listed here
// must have been given to a control of that type by one of the page makers.
void EditOptionsSheet::ReadControls() {
    CEditOptionsDisplay& d = m_work.display;
    for (const DisplayBox& b : kDisplayBoxes)
        d.*b.member = Control<QCheckBox>(b.id)->isChecked() ? 1 : 0;
    CEditOptionsGeneral& g = m_work.general;
    const auto checked = [this](int id) { return Control<QCheckBox>(id)->isChecked() ? 1 : 0; };
    const auto text = [this](int id) { return Text(Control<QLineEdit>(id)->text()); };
    // Gives the position of the checked button in its group, or -1 when none is checked.
    const auto radio = [this](const char* name) {
        return findChild<QButtonGroup*>(QString::fromLatin1(name))->checkedId();
    };
    g.includeNetlistInLog = checked(2444);
    g.uniqueModels = checked(2586);
    g.currentStandard = radio("current");
    g.useAutosave = checked(2450);
    g.autosaveMinutes = text(2871);
    g.mruSize = text(2870);
    g.projectWindows = radio("projects");
    g.snapToGrid = checked(2896);
    g.usePerpLines = checked(2894);
    g.gravityPixels = text(2898);
    g.gridResolution = Text(Control<QComboBox>(2899)->currentText());
    g.keepVerticesWithPins = checked(2924);
    g.useHL = radio("levels");
    g.symbolClass = radio("symbols");
    g.defaultPcb = Text(Control<QComboBox>(2070)->currentText());
    CEditOptionsPrint& p = m_work.print;
    p.printScale = text(2918);
    p.topMargin = text(2917);
    p.leftMargin = text(2913);
    p.bottomMargin = text(2915);
    p.rightMargin = text(2911);
    p.enablePrinterQueries = checked(3006);
}

// The slot for OK. The caller's data is replaced in one assignment, and only after Validate has
// passed, so a rejected sheet leaves it untouched and the dialog open.
void EditOptionsSheet::CloseWithOk() {
    ReadControls();
    int page = 0, field = 0;
    if (!m_work.Validate(&page, &field)) {
        // Validate reports the page and the field that failed. Showing another page also runs the
        // currentChanged handler, which reads the controls again and checks the pages other than
        // the new one. The switch comes before the focus so that the field is on the visible page.
        m_tabs->setCurrentIndex(page);
        if (QWidget* bad = Control<QWidget>(field)) bad->setFocus();
        return;
    }
    m_data = m_work;
    accept();
}

// ---- Default Circuit Fonts ---------------------------------------------------------------

DefaultFontsDialog::DefaultFontsDialog(CDefaultFontsDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_work(data) {
    setWindowTitle(QStringLiteral("Default Circuit Fonts"));
    auto* grid = new QGridLayout;
    // Same pattern as the Display page: the row number is the kind, and the label must be stored
    // before ShowSample uses it.
    for (int kind = 0; kind < CDefaultFontsDlg::kCount; ++kind) {
        QPushButton* button = Button(this, kDefaultFonts[kind].label, kDefaultFonts[kind].button);
        m_samples[static_cast<size_t>(kind)] = Sample(this, kDefaultFonts[kind].sample);
        grid->addWidget(button, kind, 0);
        grid->addWidget(m_samples[static_cast<size_t>(kind)], kind, 1);
        ShowSample(kind);
        // Changes the working copy and then repaints the sample from it; the caller's data waits
        // for OK.
        connect(button, &QPushButton::clicked, this, [this, kind] {
            m_work.OnFontButton(kind);
            ShowSample(kind);
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // There are no typed fields here, so OK has nothing to read or check and just hands over the
    // copy.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_data = m_work;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DefaultFontsDialog::ShowSample(int kind) {
    PaintSample(m_samples[static_cast<size_t>(kind)], m_work.fonts[static_cast<size_t>(kind)]);
}

// ---- long text -----------------------------------------------------------------------------

EditRichTextDialog::EditRichTextDialog(CEditRichTextDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_text(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Edit Text Field"));
    m_text->setObjectName(QStringLiteral("2320"));
    // The text passes through ShownLines on the way in and StoredLines on the way out, so the two
    // must stay a matching pair.
    m_text->setPlainText(ShownLines(data.text));
    m_text->setReadOnly(data.readOnly != 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(460, 280);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A read-only text is left alone even on OK, so it does not go through the cut and the
        // line conversion below.
        if (m_data.readOnly == 0) {
            // The cut is made on the editor's text, where a line break counts as one character,
            // and the conversion follows. The limit therefore applies to the text before
            // StoredLines, not to what is stored.
            m_data.text = StoredLines(m_text->toPlainText().left(CEditRichTextDlg::kTextLimit));
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// ---- Edit Digital Signal ---------------------------------------------------------------------

EditDigitalSignalDialog::EditDigitalSignalDialog(CEditDigitalSignalDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_swatch(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Edit Digital Signal"));
    // The controls are held in local variables only; WriteBack finds them again by the object
    // names given here.
    auto* title = new QLineEdit(Latin1(data.title), this);
    title->setObjectName(QStringLiteral("2343"));
    auto* show = new QCheckBox(QStringLiteral("Show  Plot"), this);
    show->setObjectName(QStringLiteral("2347"));
    show->setChecked(data.showPlot != 0);
    auto* single = new QGroupBox(QStringLiteral("For single bit ports"), this);
    auto* singleLayout = new QVBoxLayout(single);
    // The order is the opposite of the options sheet: here 0 is H and L, and 1 is 1 and 0. The
    // value of one cannot be copied to the other without swapping.
    Radios(this, singleLayout, {{2689, "Use H and L"}, {2687, "Use 1 and 0"}}, data.levelNotation,
           "levels");
    auto* singleOverride = new QCheckBox(QStringLiteral("Override Defaults"), this);
    singleOverride->setObjectName(QStringLiteral("2906"));
    singleOverride->setChecked(data.overrideSingleBit != 0);
    singleLayout->addWidget(singleOverride);
    auto* multi = new QGroupBox(QStringLiteral("For multiple bit ports"), this);
    auto* multiLayout = new QVBoxLayout(multi);
    // Stored as a position, 0 for hexadecimal and 1 for decimal, not as the base itself.
    Radios(this, multiLayout, {{2839, "Use Hexadecimal"}, {2900, "Use Decimal"}}, data.numberBase,
           "base");
    auto* negative = new QCheckBox(QStringLiteral("Use Negative Logic"), this);
    negative->setObjectName(QStringLiteral("2901"));
    negative->setChecked(data.negativeLogic != 0);
    multiLayout->addWidget(negative);
    auto* multiOverride = new QCheckBox(QStringLiteral("Override Defaults"), this);
    multiOverride->setObjectName(QStringLiteral("2907"));
    multiOverride->setChecked(data.overrideMultiBit != 0);
    multiLayout->addWidget(multiOverride);
    auto* colorOverride = new QCheckBox(QStringLiteral("Override Default Signal Color"), this);
    colorOverride->setObjectName(QStringLiteral("2908"));
    colorOverride->setChecked(data.overrideColor != 0);
    QPushButton* setColor = Button(this, "Set Color...", 2348);
    m_swatch->setObjectName(QStringLiteral("2552"));
    m_swatch->setMinimumSize(40, 18);
    ShowSwatch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Title:"), title);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorOverride);
    colorRow->addWidget(setColor);
    colorRow->addWidget(m_swatch);
    auto* groups = new QHBoxLayout;
    groups->addWidget(single);
    groups->addWidget(multi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(show);
    layout->addLayout(groups);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    connect(setColor, &QPushButton::clicked, this, [this] {
        m_data.OnSetColor();
        ShowSwatch();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &EditDigitalSignalDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Takes the colour from SwatchColor() instead of a field, leaving the choice of colour to the data
// class. It runs once while the dialog is built and again after the colour button.
void EditDigitalSignalDialog::ShowSwatch() {
    m_swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;")
                                .arg(ColorCss(m_data.SwatchColor())));
}

// The slot for OK: reads the controls straight into the caller's data and closes. Nothing is
// checked on the way, so it cannot refuse. The numbers and the two group names must match those
// given in the constructor.
void EditDigitalSignalDialog::WriteBack() {
    m_data.title = Text(Control<QLineEdit>(2343)->text());
    m_data.showPlot = Control<QCheckBox>(2347)->isChecked() ? 1 : 0;
    m_data.levelNotation = findChild<QButtonGroup*>(QStringLiteral("levels"))->checkedId();
    m_data.numberBase = findChild<QButtonGroup*>(QStringLiteral("base"))->checkedId();
    m_data.negativeLogic = Control<QCheckBox>(2901)->isChecked() ? 1 : 0;
    m_data.overrideSingleBit = Control<QCheckBox>(2906)->isChecked() ? 1 : 0;
    m_data.overrideMultiBit = Control<QCheckBox>(2907)->isChecked() ? 1 : 0;
    m_data.overrideColor = Control<QCheckBox>(2908)->isChecked() ? 1 : 0;
    accept();
}

// Ties each data class to a function that shows its dialog modally, so code holding the data can
// ask the registry without knowing the Qt classes. It has to run before the first of these dialogs
// is requested through the registry.
void RegisterEditOptionsDialogs() {
    DialogRegistry::Register<CEditOptionsSheet>(&ShowModal<EditOptionsSheet, CEditOptionsSheet>);
    DialogRegistry::Register<CDefaultFontsDlg>(&ShowModal<DefaultFontsDialog, CDefaultFontsDlg>);
    DialogRegistry::Register<CEditRichTextDlg>(&ShowModal<EditRichTextDialog, CEditRichTextDlg>);
    DialogRegistry::Register<CEditDigitalSignalDlg>(
        &ShowModal<EditDigitalSignalDialog, CEditDigitalSignalDlg>);
}
