/*
 * Holds the smaller dialogs and registers them under the data types they edit. Simple forms go
 * through TextFormDialog, which pairs a line edit with a pointer to a string in the caller's data:
 * FillTexts() copies the strings into the edits, ReadTexts() copies them back, and accept() checks
 * the length limits before it lets that happen. The forms write straight into the data, so it must
 * outlive them; the modal exec() calls here see to that.
 */
#include "app/ui/SmallDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <map>

#include "app/ui/PageSetupDialog.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "platform/ui/QtText.h"

namespace {

// Runs a dialog that is built directly on the data. Dialog can't be deduced from the argument, so
// both types are spelled out at registration, where the address of the instance is taken.
template <class Dialog, class Data>
DialogResult Show(Data& data) {
    Dialog dialog(data, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}

// A form over a list of texts, made from a function of the data.
template <class Data>
DialogResult ShowForm(Data& data, const QString& caption, const QString& note,
                      std::vector<FormText> texts, bool withCancel = true) {
    // The pointers in texts lead into the data, so an accepted form has already written its
    // strings there when exec() returns.
    TextFormDialog dialog(caption, note, std::move(texts), QApplication::activeWindow(),
                          withCancel);
    return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}

// The first two entries name the same group and share one box. The third has a box of its own, so
// a row added to its group lands right below its note.
class PathSettingsDialog : public TextFormDialog {
public:
    PathSettingsDialog(CPathSettingsDlgData& data, QWidget* parent)
        : TextFormDialog(
              QStringLiteral("Path Settings for Database"), {},
              {
                  {"Simulation Data Dir.", "simData", &data.simData, 0, false,
                   "Folders / Directories",
                   "The xrezer engine stores its files in the simulation data "
                   "directory.  You will not ordinarily need to view these files."},
                  {"Default Directory", "defaultDirectory", &data.defaultDirectory, 0, false,
                   "Folders / Directories",
                   "The Default directory is where your circuits are stored."},
                  {"Rezer program path name", "enginePath", &data.enginePath,
                   CPathSettingsDlgData::kEnginePathLimit, false, "File Locations:", "(xrezer)"},
              },
              parent) {
        // Index 2 is the engine path, the third entry above. LocateEngine() is given the data, not
        // the edits; AddButton() copies the edits out before the call and the members back in
        // after it.
        AddButton(2, QStringLiteral("Locate..."), "locate", [&data] { LocateEngine(data); });
    }
};

// The data is read once, while the labels are made, and nothing is written back. With OK as the
// one button, Cancel results from closing the window some other way.
class AboutDialog : public QDialog {
public:
    AboutDialog(CAboutDlgData& data, QWidget* parent) : QDialog(parent) {
        setWindowTitle(QStringLiteral("About ") + Latin1(data.productName));
        auto* layout = new QVBoxLayout(this);
        auto* icon = new QLabel(this);
        icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
        layout->addWidget(icon);
        for (const std::string* line : {&data.productName, &data.releaseLine, &data.moreLines}) {
            auto* label = new QLabel(Latin1(*line), this);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }
};

}  // namespace

// ---- text forms ----

TextFormDialog::TextFormDialog(const QString& caption, const QString& note,
                               std::vector<FormText> texts, QWidget* parent, bool withCancel)
    : QDialog(parent), m_texts(std::move(texts)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* label = new QLabel(note, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // Keyed by the group's text, so entries with equal names share a form even when their pointers
    // differ. An empty string, not a null pointer, means no group.
    std::map<std::string, QFormLayout*> groups;
    QFormLayout* plain = nullptr;
    for (const FormText& text : m_texts) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(text.objectName));
        edit->setReadOnly(text.readOnly);
        m_edits.push_back(edit);
        // A reference to the slot itself: it is null the first time a group comes up, and
        // assigning form below fills it for later entries. The boxes thus stand in the order in
        // which their groups first appear.
        QFormLayout*& form = *text.group ? groups[text.group] : plain;
        if (!form) {
            form = new QFormLayout;
            if (*text.group) {
                auto* box = new QGroupBox(QString::fromLatin1(text.group), this);
                box->setLayout(form);
                layout->addWidget(box);
            } else {
                layout->addLayout(form);
            }
        }
        form->addRow(QString::fromLatin1(text.label), edit);
        if (*text.note) {
            auto* note = new QLabel(QString::fromLatin1(text.note), this);
            note->setWordWrap(true);
            form->addRow(QString(), note);
        }
        // m_edits and m_forms get one entry per text, in step with m_texts; the other methods
        // index them by the text's position.
        m_forms.push_back(form);
    }
    auto* buttons = new QDialogButtonBox(
        withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TextFormDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FillTexts();
}

void TextFormDialog::AddButton(size_t index, const QString& text, const char* objectName,
                               std::function<void()> pressed) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(objectName));
    // index counts the texts from 0 and must name an existing one. The button goes to the end of
    // that text's group, so it isn't directly under the text if more entries follow in the group.
    m_forms[index]->addRow(QString(), button);
    connect(button, &QPushButton::clicked, this, [this, pressed = std::move(pressed)] {
        // What the user typed so far goes into the members first.
        ReadTexts();
        pressed();
        // Shows what pressed() changed in the members. ReadTexts() has stored the typed texts
        // without a limit check by then, and a later Cancel doesn't put the old ones back.
        FillTexts();
    });
}

void TextFormDialog::FillTexts() {
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const FormText& text = m_texts[i];
        // Lifts the limit of an earlier fill first, because QLineEdit cuts a text longer than its
        // maximum length. With a limit of 8, a member of 12 characters gives the edit a maximum of
        // 12 and one of 5 gives 8; a limit of 0 leaves 32767.
        m_edits[i]->setMaxLength(32767);
        m_edits[i]->setText(Latin1(*text.member));
        // A longer text the caller put in stays whole, so OK can refuse it.
        if (text.limit > 0)
            m_edits[i]->setMaxLength(static_cast<int>(std::max(text.limit, text.member->size())));
    }
}

// Writes all the members, those of read-only edits too. Characters outside Latin-1 don't survive
// the conversion.
void TextFormDialog::ReadTexts() {
    for (size_t i = 0; i < m_texts.size(); ++i)
        *m_texts[i].member = m_edits[i]->text().toLatin1().toStdString();
}

void TextFormDialog::accept() {
    // All texts are checked before any is stored, so a refusal leaves the members as they were.
    // The first text to be refused gets the message and the focus; later ones come up at the next
    // OK.
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const std::string typed = m_edits[i]->text().toLatin1().toStdString();
        if (m_texts[i].limit == 0) continue;
        if (std::optional<std::string> message = TextLimitMessage(typed, m_texts[i].limit)) {
            ShowMessage(*message, MsgButtons::Ok, MsgIcon::Warning);
            m_edits[i]->setFocus();
            return;
        }
    }
    ReadTexts();
    QDialog::accept();
}

ZoomFactorDialog::ZoomFactorDialog(CZoomFactorDlgData& data, QWidget* parent)
    : TextFormDialog(QStringLiteral("Zoom Factor"), {},
                     {{"Zoom Factor", "zoom", &data.text, 0, false, ""}}, parent) {}

// Selects the whole text whenever the dialog is shown, so that typing replaces the old factor.
void ZoomFactorDialog::showEvent(QShowEvent* event) {
    TextFormDialog::showEvent(event);
    Edit(0)->setFocus();
    Edit(0)->selectAll();
}

// ---- deck format ----

DeckFormatDialog::DeckFormatDialog(CDeckFormatDlgData& data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setWindowTitle(QStringLiteral("Specify Deck Format"));
    auto* box = new QGroupBox(QStringLiteral("Deck (Netlist) Format"), this);
    auto* group = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QRadioButton(QString::fromLatin1(kDeckFormatLabels[i]), box);
        m_buttons[i]->setObjectName(QStringLiteral("format%1").arg(i));
        // A format of 1 checks the second button; one outside 0 to 2 leaves all three unchecked.
        m_buttons[i]->setChecked(data.format == i);
        group->addWidget(m_buttons[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DeckFormatDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DeckFormatDialog::accept() {
    // Stays -1 if no button is checked. The buttons share a parent and exclude each other, so at
    // most one index is stored.
    m_data.format = -1;
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i]->isChecked()) m_data.format = i;
    QDialog::accept();
}

// ---- registration ----

void RegisterAppDialogs() {
    // A dialog with its own class goes in through Show; a plain form is described in place by its
    // texts, with the length limit taken from the data type.
    DialogRegistry::Register<CZoomFactorDlgData>(&Show<ZoomFactorDialog, CZoomFactorDlgData>);
    DialogRegistry::Register<CChangeModelNameData>([](CChangeModelNameData& data) {
        // The limit of 0 means no length check, and the final true makes the old name read-only.
        return ShowForm(data, QStringLiteral("Change Model Name"), {},
                        {{"New Name", "name", &data.name, CChangeModelNameData::kNameLimit},
                         {"Old Name", "oldName", &data.oldName, 0, true}});
    });
    DialogRegistry::Register<CNetlistTitleDlgData>([](CNetlistTitleDlgData& data) {
        return ShowForm(
            data, QStringLiteral("Circuit Netlist Title"), {},
            {{"Netlist Title", "title", &data.title, CNetlistTitleDlgData::kTitleLimit}});
    });
    DialogRegistry::Register<CDeckFormatDlgData>(&Show<DeckFormatDialog, CDeckFormatDlgData>);
    DialogRegistry::Register<CPathSettingsDlgData>(&Show<PathSettingsDialog, CPathSettingsDlgData>);
    DialogRegistry::Register<CChooseModelByNameDlgData>([](CChooseModelByNameDlgData& data) {
        return ShowForm(
            data, QStringLiteral("Choose Existing Model by Name"), {},
            {{"New Model", "newModel", &data.newModel, CChooseModelByNameDlgData::kNameLimit},
             {"Current Model", "currentModel", &data.currentModel,
              CChooseModelByNameDlgData::kNameLimit, true}});
    });
    DialogRegistry::Register<CSymbolTitleDlgData>([](CSymbolTitleDlgData& data) {
        return ShowForm(data, QStringLiteral("Symbol Title"), {},
                        {{"Symbol Title", "title", &data.title, CSymbolTitleDlgData::kTitleLimit}});
    });
    DialogRegistry::Register<CAboutDlgData>(&Show<AboutDialog, CAboutDlgData>);
    // Needs no Show, as ShowPageSetup() itself takes the data and returns the result.
    DialogRegistry::Register<CPageSetupData>(&ShowPageSetup);
}
