/*
 * Shows one settings dialog for two kinds of chart, polar and Smith, over a data object owned by
 * the caller. The constructor fills the widgets from the data, and colours and fonts that are
 * picked go into members of the dialog. The data changes only in WriteBack, which OK triggers, so
 * Cancel leaves it as it was. A null Smith pointer marks the polar form, which lacks the grid
 * group and two of the value formats. The registration at the end ties each data type to this
 * dialog.
 */
#include "graphview/ui/ChartSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "graphview/ui/PlotColorsDialog.h"
#include "platform/ChooserFailure.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUi.h"
#include "platform/ui/ShowModal.h"

namespace {

// The button shows its colour as its face, its text in the inverse so it
// stays legible.
void Paint(QPushButton* button, COLORREF c) {
    // Each text channel is 255 minus the face channel, so a face of (255, 255, 0) gets text of (0,
    // 0, 255).
    button->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6)")
            .arg(GetRValue(c))
            .arg(GetGValue(c))
            .arg(GetBValue(c))
            .arg(255 - GetRValue(c))
            .arg(255 - GetGValue(c))
            .arg(255 - GetBValue(c)));
}

}  // namespace

// The null second argument selects the polar form.
ChartSettingsDialog::ChartSettingsDialog(CPolarSettingsDlg& data, QWidget* parent)
    : ChartSettingsDialog(data, nullptr, parent) {}

// The same object goes in twice: as the common settings and as the pointer that unlocks the Smith
// extras.
ChartSettingsDialog::ChartSettingsDialog(CSmithSettingsDlg& data, QWidget* parent)
    : ChartSettingsDialog(data, &data, parent) {}

// Both public constructors end here. The data is held by reference and must outlive the dialog.
ChartSettingsDialog::ChartSettingsDialog(CPolarSettingsDlg& data, CSmithSettingsDlg* smith,
                                         QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_smith(smith),
      m_title(new QLineEdit(Latin1(data.m_title), this)),
      m_thickness(new QSpinBox(this)),
      m_digits(new QSpinBox(this)),
      m_legend(new QCheckBox(QStringLiteral("Show Embedded Legend"), this)),
      m_marks(new QCheckBox(QStringLiteral("Show Plot Marks"), this)),
      m_lines(new QCheckBox(QStringLiteral("Connecting Lines"), this)),
      m_scientific(new QRadioButton(QStringLiteral("Scientific Notation"), this)),
      m_engineering(new QRadioButton(QStringLiteral("Engineering Notation"), this)),
      m_selected(new QComboBox(this)),
      m_back(data.m_backColor) {
    setWindowTitle(smith != nullptr ? QStringLiteral("Smith Graph Settings")
                                    : QStringLiteral("Polar Graph Settings"));
    m_title->setObjectName(QStringLiteral("title"));
    m_thickness->setRange(0, 20);
    // The range is set first because the spin box forces a value into its current range; a stored
    // 25 shows as 20, and OK then stores 20.
    m_thickness->setValue(data.m_thickness);
    // The box takes 0 to 10 digits and nothing else.
    m_digits->setObjectName(QStringLiteral("digits"));
    m_digits->setRange(0, 10);
    // A stored 12 appears as 10, and OK writes that 10 back.
    m_digits->setValue(std::clamp(data.m_digits, 0, 10));
    m_legend->setChecked(data.m_showLegend != 0);
    m_marks->setChecked(data.m_showPlotMarks != 0);
    m_lines->setChecked(data.m_connectingLines != 0);
    // A notation other than 0 or 1 leaves both buttons off; WriteBack turns that state into -1.
    m_scientific->setChecked(data.m_notation == 0);
    m_engineering->setChecked(data.m_notation == 1);
    for (const std::string& name : data.m_signalNames) m_selected->addItem(Latin1(name));
    // The names must be in the list by now, as a box that can't be edited selects only an existing
    // entry. A name that isn't listed leaves the current entry in place.
    m_selected->setCurrentText(Latin1(data.m_selectedSignal));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Graph Title"), m_title);
    form->addRow(QStringLiteral("Selected Signal"), m_selected);
    form->addRow(QStringLiteral("Thickness of selected signal"), m_thickness);
    form->addRow(QStringLiteral("Number of digits after decimal"), m_digits);

    // Radio buttons exclude each other within one parent. Adding these two to the group's layout
    // moves them under the group box, so they form a set apart from the value formats.
    auto* notation = new QGroupBox(QStringLiteral("Number Format"), this);
    auto* notationLayout = new QVBoxLayout(notation);
    notationLayout->addWidget(m_scientific);
    notationLayout->addWidget(m_engineering);

    auto* formats = new QGroupBox(QStringLiteral("Legend Value Format"), this);
    auto* formatLayout = new QVBoxLayout(formats);
    const char* names[4] = {"Real/Imaginary", "Polar (mag/phase)", "Impedance [ (1+s)/(1-s) ]",
                            "Admittance [ (1-s)/(1+s) ]"};
    // The index is the stored value format. The polar form makes only buttons 0 and 1 and leaves
    // the other two pointers null, which WriteBack has to check.
    for (int i = 0; i < (smith != nullptr ? 4 : 2); ++i) {
        m_formats[i] = new QRadioButton(QString::fromLatin1(names[i]), formats);
        m_formats[i]->setChecked(data.m_valueFormat == i);
        formatLayout->addWidget(m_formats[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {m_legend, m_marks, m_lines}) checks->addWidget(box);
    layout->addLayout(checks);
    auto* groups = new QHBoxLayout;
    groups->addWidget(notation);
    groups->addWidget(formats);
    layout->addLayout(groups);
    // The button keeps a reference to m_back, so a pick lands in the member and not in the data.
    layout->addWidget(ColorButton(QStringLiteral("Set Background Color..."), m_back));
    layout->addWidget(FontButtons());
    if (smith != nullptr) {
        // The colours must be loaded before the buttons below are made, as each button paints
        // itself at once from the member it is given.
        m_impedanceColor = smith->m_impedanceGridColor;
        m_admittanceColor = smith->m_admittanceGridColor;
        auto* grid = new QGroupBox(QStringLiteral("Grid Settings"), this);
        auto* gridLayout = new QFormLayout(grid);
        m_impedanceGrid = new QCheckBox(QStringLiteral("Impedance Grid"), grid);
        m_admittanceGrid = new QCheckBox(QStringLiteral("Admittance Grid"), grid);
        m_impedanceGrid->setChecked(smith->m_impedanceGrid != 0);
        m_admittanceGrid->setChecked(smith->m_admittanceGrid != 0);
        gridLayout->addRow(m_impedanceGrid,
                           ColorButton(QStringLiteral("Impedance Grid Color"), m_impedanceColor));
        gridLayout->addRow(m_admittanceGrid,
                           ColorButton(QStringLiteral("Admittance Grid Color"), m_admittanceColor));
        layout->addWidget(grid);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // OK goes to WriteBack, which calls accept itself; connecting it straight to accept would
    // close the dialog with nothing stored.
    connect(buttons, &QDialogButtonBox::accepted, this, &ChartSettingsDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The reference is captured by the click handler and used long after this call returns, so the
// caller must pass a member of the dialog and never a local variable.
QPushButton* ChartSettingsDialog::ColorButton(const QString& text, COLORREF& color) {
    auto* button = new QPushButton(text, this);
    Paint(button, color);
    connect(button, &QPushButton::clicked, this, [this, button, &color] {
        // The chooser opens on the current colour. An empty result leaves colour and button alone,
        // and a message appears only if a failure was recorded, so a plain cancel stays silent.
        const std::optional<COLORREF> chosen = Ui::Get().ChooseColor(color);
        if (!chosen) {
            if (ChooserFailure::Take()) ShowMessage(kColorDialogFailed);
            return;
        }
        color = *chosen;
        Paint(button, color);
    });
    return button;
}

QWidget* ChartSettingsDialog::FontButtons() {
    // The picks work on copies. They must be taken before the loop, because ShowSample reads the
    // font and colour of its role from them.
    m_fonts = m_data.m_fonts;
    m_fontColors = m_data.m_fontColors;
    m_pointSizes = m_data.m_pointSizes;
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* texts[4] = {"Min/Max Font", "Title Font", "Legend Font", "Axis Font"};
    for (int role = 0; role < 4; ++role) {
        auto* button = new QPushButton(QString::fromLatin1(texts[role]), box);
        m_samples[role] = new QLabel(QStringLiteral("abc"), box);
        ShowSample(role);
        // Two pairs of button and sample fill each row: role 0 takes row 0, columns 0 and 1, and
        // role 3 takes row 1, columns 2 and 3.
        grid->addWidget(button, role / 2, (role % 2) * 2);
        grid->addWidget(m_samples[role], role / 2, (role % 2) * 2 + 1);
        connect(button, &QPushButton::clicked, this, [this, role] { PickFont(role); });
    }
    return box;
}

// Reads only the dialog's copies, so it serves both the first display and the refresh after a
// pick. The sample label of the role must already exist.
void ChartSettingsDialog::ShowSample(int role) {
    QLabel* sample = m_samples[role];
    sample->setFont(FontFromLogFont(m_fonts[role]));
    const COLORREF c = m_fontColors[role];
    sample->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background: transparent;")
                              .arg(GetRValue(c))
                              .arg(GetGValue(c))
                              .arg(GetBValue(c)));
}

// The role indexes fonts, colours, point sizes and samples alike, and a pick updates all four
// together.
void ChartSettingsDialog::PickFont(int role) {
    const std::optional<FontChoice> chosen =
        Ui::Get().ChooseFont({m_fonts[role], m_fontColors[role]});
    // A cancelled chooser keeps the font and its sample.
    if (!chosen) return;
    m_fonts[role] = chosen->font;
    m_fontColors[role] = chosen->color;
    // The height can be negative, as in a Windows logical font, so its size alone is used.
    const int height = std::abs(chosen->font.height);
    // Converts pixels at 96 per inch to points at 72 per inch, adding half the divisor to round. A
    // height of -13 is 9.75 points: (936 + 48) / 96 gives 10.
    m_pointSizes[role] = (height * 72 + 48) / 96;
    ShowSample(role);
}

// The one place that changes the caller's data. All values are copied before accept closes the
// dialog, so whoever waits for it finds them complete.
void ChartSettingsDialog::WriteBack() {
    m_data.m_fonts = m_fonts;
    m_data.m_fontColors = m_fontColors;
    m_data.m_pointSizes = m_pointSizes;
    // The data holds Latin-1 text, so characters outside that set don't survive the conversion.
    m_data.m_title = m_title->text().toLatin1().toStdString();
    m_data.m_thickness = m_thickness->value();
    m_data.m_digits = m_digits->value();
    m_data.m_showLegend = m_legend->isChecked() ? 1 : 0;
    m_data.m_showPlotMarks = m_marks->isChecked() ? 1 : 0;
    m_data.m_connectingLines = m_lines->isChecked() ? 1 : 0;
    // -1 stands for neither button being on, the state that an unknown stored notation leaves.
    m_data.m_notation = m_scientific->isChecked() ? 0 : m_engineering->isChecked() ? 1 : -1;
    // With no button checked the stored format stays as it was, for instance when a polar chart
    // came with format 2 or 3.
    for (int i = 0; i < 4; ++i)
        if (m_formats[i] != nullptr && m_formats[i]->isChecked()) m_data.m_valueFormat = i;
    m_data.m_selectedSignal = m_selected->currentText().toLatin1().toStdString();
    m_data.m_backColor = m_back;
    // The grid boxes exist only in the Smith form; their pointers are null otherwise.
    if (m_smith != nullptr) {
        m_smith->m_impedanceGrid = m_impedanceGrid->isChecked() ? 1 : 0;
        m_smith->m_admittanceGrid = m_admittanceGrid->isChecked() ? 1 : 0;
        m_smith->m_impedanceGridColor = m_impedanceColor;
        m_smith->m_admittanceGridColor = m_admittanceColor;
    }
    accept();
}

void RegisterChartDialogs() {
    RegisterPlotColorsDialog();
    // Both data types share one dialog class, and the type of the data decides which public
    // constructor runs and so which form appears.
    DialogRegistry::Register<CPolarSettingsDlg>(&ShowModal<ChartSettingsDialog, CPolarSettingsDlg>);
    DialogRegistry::Register<CSmithSettingsDlg>(&ShowModal<ChartSettingsDialog, CSmithSettingsDlg>);
}
