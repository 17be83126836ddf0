/*
 * Builds the schematic view's small forms in code and links each to a data object of the caller by
 * reference. A constructor fills the controls from the data, and the handler of the OK button
 * moves the control states back before it calls accept, so the data is complete by the time the
 * dialog reports its result. The part display form edits a private copy and hands it over in one
 * assignment. Fonts are picked through the Ui service and shown in an "abc" sample, which is
 * redrawn after each choice.
 */
#include "editor/ui/ViewDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtUi.h"
#include "platform/ui/ShowModal.h"

namespace {

// The dialog becomes the parent and so deletes the box. Callers still have to place it in a layout
// and connect both of its signals, as nothing is wired here.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    return new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
}

}  // namespace

// Both public constructors pass data.name itself to the private one, not a copy, so one form
// serves two unrelated data types.
NetNameDialog::NetNameDialog(CEditWireNameDlg& data, QWidget* parent)
    : NetNameDialog(data.name, "Edit Wire Name", "Wire Name", kEditWireNameNote, parent) {}

NetNameDialog::NetNameDialog(CEditNodeNameDlg& data, QWidget* parent)
    : NetNameDialog(data.name, "Edit Node Name", "Node Name", kEditNodeNameNote, parent) {}

// The name is kept as a reference and written on OK, so the string must outlive the dialog.
NetNameDialog::NetNameDialog(std::string& name, const char* caption, const char* label,
                             const char* note, QWidget* parent)
    : QDialog(parent), m_value(name), m_name(new QLineEdit(Latin1(name), this)) {
    setWindowTitle(QString::fromLatin1(caption));
    m_name->setObjectName(QStringLiteral("name"));
    auto* explain = new QLabel(QString::fromLatin1(note), this);
    explain->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QString::fromLatin1(label), m_name);
    auto* buttons = OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(explain);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before accept, so the caller finds the new name once the dialog ends. An empty
        // name is taken like any other.
        m_value = Text(m_name->text());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(380, 160);
}

CustomSimOptionsDialog::CustomSimOptionsDialog(CCustomSimOptionsDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_mode(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("Custom Simulation Options"));
    auto* updates =
        new QGroupBox(QStringLiteral("Graph and Schematic Updates During Simulation"), this);
    auto* updatesLayout = new QVBoxLayout(updates);
    const char* modes[3] = {"Update views upon completion (graph only)",
                            "Update views as often as possible",
                            "Update views every update period:"};
    // The loop index doubles as button id and as the stored updateMode, so the order of the labels
    // is part of the data's meaning: 2 is the choice that goes with the period field.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(modes[i]), updates);
        m_mode->addButton(radio, i);
        updatesLayout->addWidget(radio);
    }
    // For a mode outside 0 to 2 there is no button, so none is checked and WriteBack will store 0
    // unless the user picks one.
    if (QAbstractButton* b = m_mode->button(data.updateMode)) b->setChecked(true);
    auto* periodRow = new QHBoxLayout;
    m_period = new QLineEdit(Latin1(data.updatePeriod), updates);
    // Qt cuts text already in the field to the new limit, so a stored period of more than 30
    // characters is shown, and saved on OK, in its shortened form.
    m_period->setMaxLength(30);
    periodRow->addWidget(new QLabel(QStringLiteral("Update Period "), updates));
    periodRow->addWidget(m_period);
    periodRow->addWidget(new QLabel(QStringLiteral("(milliseconds)"), updates));
    updatesLayout->addLayout(periodRow);

    // The boxes belong to the dialog and not to a group box; their place on the form comes from
    // the loop that adds them to the layout further down.
    auto check = [this](const char* text, bool on) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setChecked(on);
        return box;
    };
    m_replace =
        check("Replace old graphs and simulation results with new graphs and simulation results ",
              data.replaceResults);
    m_interactive = check("Run Simulation with interactive communications", data.interactive);
    m_extra = check("Generate extra signals (e.g. currents through diodes and transistor nodes)",
                    data.extraSignals);
    m_deep = check("Generate deep results (e.g. subcircuit node voltages)", data.deepResults);
    m_currents = check("Generate All Top-level Currents", data.allCurrents);

    auto* files = new QGroupBox(QStringLiteral("File Locations:"), this);
    auto* filesForm = new QFormLayout(files);
    m_dataDir = new QLineEdit(Latin1(data.dataDirectory), files);
    m_engine = new QLineEdit(Latin1(data.enginePath), files);
    m_dataDir->setObjectName(QStringLiteral("dataDirectory"));
    filesForm->addRow(QStringLiteral("Simulation data directory name"), m_dataDir);
    filesForm->addRow(QStringLiteral("Rezer program path name"), m_engine);

    auto* buttons = OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(updates);
    for (QCheckBox* box : {m_replace, m_interactive, m_extra, m_deep, m_currents})
        layout->addWidget(box);
    layout->addWidget(files);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CustomSimOptionsDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Both paths are checked before the first field is stored, so a refused OK leaves the caller's
// data untouched, with the focus on the offending field.
void CustomSimOptionsDialog::WriteBack() {
    // A path over the limit keeps the dialog open, as the edit would have
    // refused more characters.
    for (QLineEdit* edit : {m_dataDir, m_engine}) {
        if (static_cast<size_t>(edit->text().size()) > CCustomSimOptionsDlg::kPathLimit) {
            ShowMessage("Please enter no more than 255 characters.");
            edit->setFocus();
            return;
        }
    }
    // checkedId is -1 when no radio button is checked, and max turns that into mode 0.
    m_data.updateMode = std::max(0, m_mode->checkedId());
    m_data.updatePeriod = Text(m_period->text());
    m_data.replaceResults = m_replace->isChecked();
    m_data.interactive = m_interactive->isChecked();
    m_data.extraSignals = m_extra->isChecked();
    m_data.deepResults = m_deep->isChecked();
    m_data.allCurrents = m_currents->isChecked();
    m_data.dataDirectory = Text(m_dataDir->text());
    m_data.enginePath = Text(m_engine->text());
    accept();
}

FreeTextFontDialog::FreeTextFontDialog(CFreeTextFontDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Set Free Text Field Font"));
    auto* button = new QPushButton(QStringLiteral("Free Text Field Font"), this);
    m_useDefault = new QCheckBox(QStringLiteral("Use Default Free Text Font"), this);
    m_useDefault->setChecked(data.useDefault[CFreeTextFontDlg::kFreeText] != 0);
    m_sample = new QLabel(this);
    m_sample->setMinimumSize(120, 40);
    // Only what is selected can be given a font.
    button->setEnabled(data.doc == nullptr || data.textSelected);
    m_useDefault->setEnabled(data.doc == nullptr || data.textSelected);
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addWidget(m_sample);
    row->addWidget(m_useDefault);
    auto* buttons = OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(button, &QPushButton::clicked, this, &FreeTextFontDialog::ChooseFont);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_data.useDefault[CFreeTextFontDlg::kFreeText] = m_useDefault->isChecked() ? 1 : 0;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowSample();
}

// The picker opens with the present font and colour. An empty result means nothing was chosen, and
// then font, colour and sample stay as they are.
void FreeTextFontDialog::ChooseFont() {
    const int row = CFreeTextFontDlg::kFreeText;
    const auto chosen = Ui::Get().ChooseFont({m_data.fonts[row], m_data.colors[row]});
    if (!chosen) return;
    m_data.fonts[row] = chosen->font;
    m_data.colors[row] = chosen->color;
    ShowSample();
}

// Clears the sample when there is a document but no selected text, in step with the disabled
// controls.
void FreeTextFontDialog::ShowSample() {
    const int row = CFreeTextFontDlg::kFreeText;
    if (m_data.doc != nullptr && !m_data.textSelected) {
        m_sample->clear();
        return;
    }
    m_sample->setText(QStringLiteral("abc"));
    m_sample->setFont(FontFromLogFont(m_data.fonts[row]));
    // COLORREF keeps red in the lowest byte, then green, then blue, so 0x00FF8000 becomes
    // rgb(0,128,255).
    const COLORREF c = m_data.colors[row];
    m_sample->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); background: transparent;")
                                .arg(c & 0xFF)
                                .arg((c >> 8) & 0xFF)
                                .arg((c >> 16) & 0xFF));
}

// All edits go to m_work, a copy of the caller's data, so Cancel needs no undo. The controls are
// also filled from the copy.
PartDisplayOptionsDialog::PartDisplayOptionsDialog(CPartDisplayOptionsDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_work(data) {
    setWindowTitle(QStringLiteral("Part Display Options"));
    // Has to run before the font rows are built, because each row reads fontEnabled from m_work to
    // decide whether its widgets can be used.
    m_work.EnableFontRows();
    // Shown in the order the dialog lists them, stored in the data's order.
    static constexpr struct {
        // Position in m_work.switches, which differs from the position on screen. Each index must
        // appear exactly once: WriteBack reads a box for every switch, and one left out would
        // still be a null pointer.
        int index;
        const char* label;
    } kShown[CPartDisplayOptionsDlg::kSwitches] = {{3, "Show Part Ref. Names"},
                                                   {5, "Show Device Names"},
                                                   {2, "Show Part Values"},
                                                   {4, "Show Part Text"},
                                                   {0, "Show Part-Pin Names"},
                                                   {1, "Show Pad Names"},
                                                   {6, "Show X through unmodelled part pins"}};
    auto* shows = new QVBoxLayout;
    for (const auto& s : kShown) {
        auto* box = new QCheckBox(QString::fromLatin1(s.label), this);
        // The third state has to be selectable by the user, since gray is how a switch is sent
        // back to the default.
        box->setTristate(true);
        const int32_t v = m_work.switches[s.index];
        // 2 means "use defaults" and shows as gray; 0 is off and anything else is on. A stored 5
        // would thus show as checked and come back as 1 from WriteBack.
        box->setCheckState(v == 2 ? Qt::PartiallyChecked : v != 0 ? Qt::Checked : Qt::Unchecked);
        m_switches[s.index] = box;
        shows->addWidget(box);
    }
    shows->addWidget(new QLabel(QStringLiteral("If checkbox is gray, then use defaults"), this));

    // Listed in the dialog's order: reference name, device name, values, static text.
    static constexpr CPartDisplayOptionsDlg::Font kRows[CPartDisplayOptionsDlg::kFonts] = {
        CPartDisplayOptionsDlg::kRefNameFont, CPartDisplayOptionsDlg::kDeviceNameFont,
        CPartDisplayOptionsDlg::kValuesFont, CPartDisplayOptionsDlg::kStaticTextFont};
    auto* fonts = new QGroupBox(this);
    auto* grid = new QGridLayout(fonts);
    grid->addWidget(new QLabel(QStringLiteral("Override Defaults"), fonts), 0, 2);
    int line = 1;
    // As with the switches, each font must be listed once, because WriteBack reads an override box
    // for every row.
    for (CPartDisplayOptionsDlg::Font row : kRows) {
        auto* button =
            new QPushButton(QString::fromLatin1(CPartDisplayOptionsDlg::kFontLabels[row]), fonts);
        button->setMinimumWidth(170);
        m_samples[row] = new QLabel(fonts);
        m_samples[row]->setMinimumSize(80, 30);
        m_override[row] = new QCheckBox(fonts);
        m_override[row]->setChecked(m_work.overrideFont[row] != 0);
        // Button, sample and override box are enabled or disabled together. A disabled box keeps
        // its check mark, and WriteBack stores that like the others.
        const bool enabled = m_work.fontEnabled[row];
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(m_samples[row]),
                           static_cast<QWidget*>(m_override[row])})
            w->setEnabled(enabled);
        grid->addWidget(button, line, 0);
        grid->addWidget(m_samples[row], line, 1);
        grid->addWidget(m_override[row], line, 2, Qt::AlignHCenter);
        // The row is captured by value, as the handler runs long after the loop variable is gone.
        connect(button, &QPushButton::clicked, this, [this, row] { ChooseFont(row); });
        ShowSample(row);
        ++line;
    }

    auto* buttons = OkCancel(this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(shows);
    columns->addWidget(fonts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PartDisplayOptionsDialog::WriteBack);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Changes m_work alone, so a chosen font reaches the caller only through WriteBack.
void PartDisplayOptionsDialog::ChooseFont(int row) {
    const auto chosen = Ui::Get().ChooseFont({m_work.fonts[row], m_work.colors[row]});
    if (!chosen) return;
    m_work.fonts[row] = chosen->font;
    m_work.colors[row] = chosen->color;
    // A character height at 96 pixels per inch, in tenths of a point.
    m_work.pointSizes[row] = static_cast<int16_t>(std::abs(chosen->font.height) * 720 / 96);
    ShowSample(row);
}

// Needs the row's label to exist already, so the constructor calls it only after creating
// m_samples[row].
void PartDisplayOptionsDialog::ShowSample(int row) {
    QLabel* sample = m_samples[row];
    sample->setText(QStringLiteral("abc"));
    sample->setFont(FontFromLogFont(m_work.fonts[row]));
    const COLORREF c = m_work.colors[row];
    sample->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); background: transparent;")
                              .arg(c & 0xFF)
                              .arg((c >> 8) & 0xFF)
                              .arg((c >> 16) & 0xFF));
}

// Reverses the mapping of the constructor: gray to 2, checked to 1, unchecked to 0. The fonts,
// colours and point sizes are in m_work already, so the final assignment passes everything on at
// once.
void PartDisplayOptionsDialog::WriteBack() {
    for (int i = 0; i < CPartDisplayOptionsDlg::kSwitches; ++i) {
        const Qt::CheckState state = m_switches[i]->checkState();
        m_work.switches[i] = state == Qt::PartiallyChecked ? 2 : state == Qt::Checked ? 1 : 0;
    }
    for (int row = 0; row < CPartDisplayOptionsDlg::kFonts; ++row)
        m_work.overrideFont[row] = m_override[row]->isChecked() ? 1 : 0;
    m_data = m_work;
    accept();
}

// Pairs each data type with its form. Both name types use NetNameDialog, where the argument type
// selects the constructor and with it the caption and note.
void RegisterViewDialogs() {
    DialogRegistry::Register<CPartDisplayOptionsDlg>(
        &ShowModal<PartDisplayOptionsDialog, CPartDisplayOptionsDlg>);
    DialogRegistry::Register<CEditWireNameDlg>(&ShowModal<NetNameDialog, CEditWireNameDlg>);
    DialogRegistry::Register<CEditNodeNameDlg>(&ShowModal<NetNameDialog, CEditNodeNameDlg>);
    DialogRegistry::Register<CCustomSimOptionsDlg>(
        &ShowModal<CustomSimOptionsDialog, CCustomSimOptionsDlg>);
    DialogRegistry::Register<CFreeTextFontDlg>(&ShowModal<FreeTextFontDialog, CFreeTextFontDlg>);
}
