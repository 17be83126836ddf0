// The Qt forms of the digital model dialogs, opened as a user opens them:
// General on a placed 7474 with each of its pin, initial-state, power and
// triggering dialogs, the pin editor of a wire vertex, the RAMs' model
// properties and the subcircuit's properties; each filled and confirmed,
// and the model changed as the form said.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "FormScreenshot.h"
#include "digital/DigitalTypes.h"
#include "digital/DynDevModel.h"
#include "digitalmodels/Memories.h"
#include "digitalmodels/ModelFactory.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "digitalmodels/ui/DigitalModelDialogs.h"
#include "digitalmodels/ui/ModelGeneralForms.h"
#include "digitalmodels/ui/PinDialogForms.h"
#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "parts/Part.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Reports a missing child by name. EXPECT is used because the fatal ASSERT macros cannot stand in
// a function that returns a value, so a null is still returned after the report.
template <class T>
T* FormChild(QWidget& w, const char* name) {
    T* child = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Replaces the selected old text, so an empty string leaves the field empty.
void RetypeForm(QLineEdit* edit, const char* text) {
    edit->selectAll();
    edit->insert(QString::fromLatin1(text));
}

// Takes the first button box found in the dialog, whatever its name; the dialog must have one that
// holds the given standard button.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

// Runs the steps on the modal dialog of that class once it is up.
template <class D>
void WhenShown(std::function<void(D&)> steps) {
    // A zero timer fires when an event loop next runs, which is the one inside the dialog's
    // exec(). So this must be called just before the blocking call that opens the dialog. The
    // steps are captured by value because this function has returned by then.
    QTimer::singleShot(0, [steps] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no such dialog up";
            // Closes whatever else is up, so that its exec() returns and the test fails instead of
            // hanging.
            if (auto* other = dynamic_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        // Runs inside the dialog's own modal loop, so the steps must end by closing the dialog, or
        // the call that opened it never returns.
        steps(*dialog);
    });
}

void SelectRow(QWidget& dialog, int row) {
    auto* list = FormChild<QTreeWidget>(dialog, "pinList");
    // Making the item current is what a user's click on the row does, so the form loads that pin
    // into its fields. Rows follow the model's pin order, so a row number also serves as the
    // GetModelPin index.
    list->setCurrentItem(list->topLevelItem(row));
}

// Builds a symbol with its pins in one column, 96 apart: three names give y = 0, 96 and 192. Pin k
// of the symbol carries name k, which keeps symbol pins and model pins in step.
std::unique_ptr<CSymbol> ColumnSymbol(const std::vector<std::string>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    for (size_t k = 0; k < pins.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(96 * k));
        pin->SetName(pins[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    // Done once, after the last pin is in.
    symbol->RebuildPinList();
    return symbol;
}

// A model of the code as part "U1" on a circuit, each pin on a vertex.
struct Placed {
    // The order matters: the application and both registrations come first, the model's pins are
    // built before their names are read, and the symbol made from those names before the part. The
    // vertices come last, when the part has its symbol and document.
    explicit Placed(int code) {
        App();
        RegisterDigitalModelDialogs();
        RegisterDigitalTypes();
        // Released to a plain pointer because the part built below is given the model.
        model = CreateDigitalModelByClass(code).release();
        model->BuildPinsFromTypeTable();
        model->SetModelName("model");
        std::vector<std::string> names;
        for (int i = 0; i < model->GetModelPinCount(); ++i) {
            TModelPin* pin = model->GetModelPin(i);
            names.push_back(pin->GetName());
            // Outputs as the parts database gives them.
            const std::string& name = names.back();
            // The kind is decided by name: Q, Q', Y and names starting with Out become outputs.
            // The test rfind("Out", 0) == 0 matches only at the start of the name.
            const bool output =
                name == "Q" || name == "Q'" || name == "Y" || name.rfind("Out", 0) == 0;
            pin->SetKind(output ? 1 : 0);
            // Only outputs get delays. 10n reads back as 100 ticks, a tick being 0.1 ns, which is
            // the scale of the tick counts checked in the tests below.
            if (output) pin->SetTypicalDelays("10n", "10n");
        }
        part = new CPart(ColumnSymbol(names), model, &doc);
        model->SetOwnerPart(part);
        model->SetDocument(&doc);
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName("U1", false);
        part->CreatePinVertices(&doc);
    }
    // Asks the part each time, so that a check after an edit sees the model the part holds then,
    // not necessarily the one built here.
    CDigitalModel* Model() const { return part->GetDigitalModel(); }
    CCktDoc doc;
    CDigitalModel* model;
    CPart* part;
};

// Two modal dialogs are driven at once: the steps for General run in its loop, queue the steps for
// the nested dialog and then click the button that opens it. Each case checks one change in the
// model, and the new name given in General itself.
TEST(ModelDialogForms, GeneralAndItsFourDialogsOnA7474) {
    using Steps = std::function<void(Placed&)>;
    struct Case {
        const char* name;
        std::function<void()> nested;  // schedules the nested dialog's steps
        Steps check;
    };
    // Index of the pin Q, as the label check in the first case confirms. Being a constant, it can
    // be used in the lambdas below without a capture.
    const int q = 4;
    const Case cases[] = {
        {"editPins",
         [] {
             WhenShown<PinPropertiesDialog>([](PinPropertiesDialog& d) {
                 EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Pin Properties"));
                 SelectRow(d, q);
                 EXPECT_EQ(FormChild<QLabel>(d, "pinName")->text(), QStringLiteral("Q"));
                 FormChild<QRadioButton>(d, "mode3")->click();
                 RetypeForm(FormChild<QLineEdit>(d, "tplh"), "20n");
                 FormChild<QCheckBox>(d, "overrideDelays")->setChecked(true);
                 Press(d, QDialogButtonBox::Ok);
             });
         },
         [](Placed& u) {
             const TModelPin* pin = u.Model()->GetModelPin(q);
             EXPECT_EQ(pin->delayMode, 3);
             // With mode 3 the typed delay becomes the actual one: 20n is 200 ticks.
             EXPECT_EQ(pin->actualTplh.GetTimeTicks(), 200);
             EXPECT_TRUE(u.Model()->useDeviceDelays);
         }},
        {"setInitialState",
         [] {
             WhenShown<PinInitCondDialog>([](PinInitCondDialog& d) {
                 // Checked before any row is selected: the pin shown first is an input, which
                 // takes no initial value. Row q has to be selected before typing.
                 EXPECT_FALSE(FormChild<QLineEdit>(d, "initialValue")->isEnabled())
                     << "an input first";
                 SelectRow(d, q);
                 RetypeForm(FormChild<QLineEdit>(d, "initialValue"), "1,s");
                 FormChild<QCheckBox>(d, "overrideInitial")->setChecked(true);
                 Press(d, QDialogButtonBox::Ok);
             });
         },
         [](Placed& u) {
             EXPECT_EQ(u.Model()->GetModelPin(q)->initialValue.GetText(), "1,s");
             EXPECT_TRUE(u.Model()->useDeviceInitialConditions);
         }},
        {"setModelPins",
         [] {
             WhenShown<ModelPinPropsDialog>([](ModelPinPropsDialog& d) {
                 SelectRow(d, q);
                 RetypeForm(FormChild<QLineEdit>(d, "tplhTyp"), "12n");
                 FormChild<QCheckBox>(d, "openCollector")->setChecked(true);
                 // This form's OK button is found by its own name, not through a button box as in
                 // the other forms.
                 FormChild<QPushButton>(d, "ok")->click();
             });
         },
         [](Placed& u) {
             // 12n at 0.1 ns a tick.
             EXPECT_EQ(u.Model()->GetModelPin(q)->tplhTyp.GetTimeTicks(), 120);
             EXPECT_EQ(u.Model()->GetModelPin(q)->isOpenCollector, 1);
         }},
        {"editPower",
         [] {
             WhenShown<PowerParamsDialog>([](PowerParamsDialog& d) {
                 RetypeForm(FormChild<QLineEdit>(d, "cin"), "5p");
                 Press(d, QDialogButtonBox::Ok);
             });
         },
         [](Placed& u) { EXPECT_EQ(u.Model()->capIn.GetText(), "5p"); }},
        {"editMore",
         [] {
             WhenShown<TriggerParamsDialog>([](TriggerParamsDialog& d) {
                 EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit Triggering Parameters"));
                 RetypeForm(FormChild<QLineEdit>(d, "setup"), "3n");
                 Press(d, QDialogButtonBox::Ok);
             });
         },
         [](Placed& u) {
             // The cast relies on code 24 giving a clocked model, the kind that has a setup time;
             // 3n is 30 ticks.
             EXPECT_EQ(static_cast<TDynDevModel*>(u.Model())->setupTime.GetTimeTicks(), 30);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        // A fresh circuit for each case, so no edit carries over to the next.
        Placed u(24);
        // Capturing by reference works here because EditModel blocks until the dialog closes, so k
        // and u outlive the steps.
        WhenShown<DigModelGeneralDialog>([&](DigModelGeneralDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("General"));
            EXPECT_EQ(FormChild<QLineEdit>(d, "modelType")->text(), QStringLiteral("DFF 7474"));
            EXPECT_EQ(FormChild<QLineEdit>(d, "refName")->text(), QStringLiteral("U1"));
            EXPECT_TRUE(FormChild<QPushButton>(d, "editMore")->isEnabled());
            // Queued right before the click. With an event loop turn in between, the timer would
            // find General on top instead of the nested dialog, report a failure and reject
            // General.
            k.nested();
            FormChild<QPushButton>(d, k.name)->click();
            // The click above returns only when the nested dialog has closed, so General is on top
            // again and its own OK now has to carry both the nested change and the new name.
            RetypeForm(FormChild<QLineEdit>(d, "refName"), "U5");
            Press(d, QDialogButtonBox::Ok);
        });
        // What a double-click on the part opens.
        u.part->EditModel(nullptr, 0);
        k.check(u);
        EXPECT_EQ(u.part->GetInstanceName(), "U5");
        EXPECT_TRUE(u.doc.IsModified());
        // No message may have come up on the way.
        EXPECT_TRUE(ui.Texts().empty());
    }
}

TEST(ModelDialogForms, GeneralRefusesAnEmptyNameAndCancelKeepsTheModel) {
    ScriptedUi ui;
    Placed u(58);
    WhenShown<DigModelGeneralDialog>([](DigModelGeneralDialog& d) {
        EXPECT_FALSE(FormChild<QPushButton>(d, "editMore")->isEnabled()) << "a gate has no more";
        RetypeForm(FormChild<QLineEdit>(d, "modelName"), "");
        // OK is refused here, which leaves the loop running; the Cancel below is what lets
        // EditModel return.
        Press(d, QDialogButtonBox::Ok);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        Press(d, QDialogButtonBox::Cancel);
    });
    u.part->EditModel(nullptr, 0);
    // Exactly one message: the refused OK gives it, and Cancel adds none.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"name is empty.  can't save"});
    // The emptied field must not have reached the model.
    EXPECT_EQ(u.Model()->GetModelName(), "model");
}

// Both cases type 35n, so customTplh is 350 ticks in each. Only mode 3 makes it the actual delay;
// with mode 2 the actual delay is 100. The wire value shows that an empty text leaves the initial
// value invalid while "1,s" makes it valid.
TEST(ModelDialogForms, TheVertexEditorEditsOneGateOutput) {
    struct Case {
        const char* mode;
        const char* wire;
        int delayMode;
        int64_t actual;
        bool validInitial;
    };
    for (const Case& k : {Case{"mode3", "", 3, 350, false}, Case{"mode2", "1,s", 2, 100, true}}) {
        SCOPED_TRACE(k.mode);
        ScriptedUi ui;
        Placed u(58);
        TModelPin* y = u.Model()->FindModelPin("Y");
        // A known start of 100 ticks, different from the 350 typed, so that the two modes can be
        // told apart.
        y->actualTplh.Parse("10n");
        WhenShown<SinglePinDialog>([&](SinglePinDialog& d) {
            EXPECT_EQ(FormChild<QLabel>(d, "pinName")->text(), QStringLiteral("Y"));
            EXPECT_EQ(FormChild<QLabel>(d, "pinType")->text(), QStringLiteral("Output"));
            FormChild<QRadioButton>(d, k.mode)->click();
            RetypeForm(FormChild<QLineEdit>(d, "tplh"), "35n");
            RetypeForm(FormChild<QLineEdit>(d, "wireValue"), k.wire);
            Press(d, QDialogButtonBox::Ok);
        });
        // External pin 2 is Y, since symbol and model pins share one order. The call blocks while
        // the queued steps run, and returns true for a vertex with an output to edit.
        EXPECT_TRUE(EditVertexPinProperties(u.doc, *u.part->GetExtPin(2)->GetVertex()));
        EXPECT_EQ(y->delayMode, k.delayMode);
        EXPECT_EQ(y->customTplh.GetTimeTicks(), 350);
        EXPECT_EQ(y->actualTplh.GetTimeTicks(), k.actual);
        EXPECT_EQ(y->initialValue.valid != 0, k.validInitial);
        // An input pin's vertex offers nothing to edit.
        EXPECT_FALSE(EditVertexPinProperties(u.doc, *u.part->GetExtPin(0)->GetVertex()));
    }
}

// Memory text holds an address and a value: "2 7" puts 7 into word 2. The file says 7 and the
// model's own text says 9, so word 2 tells which source was used. Set Data File gives 7, Reload
// Contents 9, and plain OK leaves 9; both buttons also turn the initial mode from 2 to 4.
TEST(ModelDialogForms, TheRamsModelProperties) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "z9-ram-form-contents.txt";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before a dialog reads it.
    std::ofstream(file, std::ios::binary) << "2 7\n";
    struct Case {
        const char* button;
        int mode;
        int64_t word2;
    };
    for (const Case& k :
         {Case{"setDataFile", 4, 7}, Case{"reloadContents", 4, 9}, Case{"", 2, 9}}) {
        SCOPED_TRACE(k.button);
        ScriptedUi ui;
        Placed u(5);
        auto* ram = dynamic_cast<TRAM16x4*>(u.Model());
        ASSERT_NE(ram, nullptr);
        ram->contentsText = "2 9\n";
        ram->SetContentsFromText(ram->contentsText);
        // Starts at 2 so that a 4 seen afterwards can only come from the button pressed.
        ram->initialMode = 2;
        // Now the part is called RAM1 and its model "model"; the name checks at the end depend on
        // the two being different.
        u.part->AssignInstanceName("RAM1", false);
        // Only Set Data File asks for a file, so only that case queues an answer.
        if (std::string(k.button) == "setDataFile") ui.AnswerFile(file.string());
        WhenShown<DigModelPropertiesDialog>([&](DigModelPropertiesDialog& d) {
            EXPECT_EQ(FormChild<QLineEdit>(d, "modelName")->text(), QStringLiteral("model"));
            // isVisibleTo tells whether the field itself is hidden within the dialog, whether or
            // not the dialog is on screen.
            EXPECT_FALSE(FormChild<QLineEdit>(d, "refName")->isVisibleTo(&d));
            if (*k.button != 0) FormChild<QPushButton>(d, k.button)->click();
            Press(d, QDialogButtonBox::Ok);
        });
        u.part->EditModel(nullptr, 0);
        // Fetched from the part again after the edit; the earlier ram pointer is not used past
        // this point, as the part may hold another model by now.
        auto* edited = static_cast<TRAM16x4*>(u.part->GetBehavior());
        EXPECT_NE(edited, nullptr);
        EXPECT_EQ(edited->initialMode, k.mode);
        EXPECT_EQ(edited->initialWords[2], k.word2);
        // The names are brought together in a direction that depends on the button. After Set Data
        // File the model takes the part's name, RAM1; otherwise the part takes the model's name,
        // "model".
        const bool named = std::string(k.button) == "setDataFile";
        EXPECT_EQ(edited->GetModelName(), named ? "RAM1" : "model");
        EXPECT_EQ(u.part->GetInstanceName(), named ? "RAM1" : "model");
    }
    std::filesystem::remove(file);
}

TEST(ModelDialogForms, TheSubcircuitsProperties) {
    struct Case {
        const char* title;
        const char* appended;  // to the text
        bool ok;
        const char* partName;
        bool textKept;
    };
    // The first case confirms a new title and the second cancels one, so X8 must leave the name X1
    // and the document unmodified.
    for (const Case& k : {Case{"X7", "", true, "X7", true}, Case{"X8", "", false, "X1", true}}) {
        SCOPED_TRACE(k.title);
        App();
        RegisterDigitalModelDialogs();
        RegisterDigitalTypes();
        ScriptedUi ui;
        CCktDoc doc;
        auto* model = new TSubcktModel;
        // Binary mode keeps the line ends exactly as stored, which the comparison of the text
        // after the dialog needs.
        std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/digitalmodels/reg4.sub",
                         std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        model->SetText(text);
        model->SetDocument(&doc);
        // Parsing creates the model's pins from the text, so it has to come before the names are
        // collected for the symbol.
        model->ParseSubcktText(false);
        std::vector<std::string> names;
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            names.push_back(model->GetModelPin(i)->GetName());
        auto* part = new TSubCkt(ColumnSymbol(names), model, &doc);
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName("X1", false);
        // The dialog shows this as the part class.
        part->m_deviceName = "REG4";
        model->SetOwnerPart(part);
        WhenShown<SubcktPropertiesDialog>([&](SubcktPropertiesDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Subcircuit Properties"));
            EXPECT_EQ(FormChild<QLabel>(d, "partClass")->text(), QStringLiteral("REG4"));
            EXPECT_TRUE(FormChild<QPushButton>(d, "expandToEdit")->isEnabled());
            RetypeForm(FormChild<QLineEdit>(d, "title"), k.title);
            Press(d, k.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        part->EditModel(nullptr, 0);
        EXPECT_EQ(part->GetInstanceName(), k.partName);
        // A Qt text editor hands its text back with plain newlines, so copying the field over the
        // model's text would change CR LF endings even when nobody typed.
        EXPECT_EQ(model->subcktText, text) << "an untouched text keeps its line ends";
        EXPECT_EQ(doc.IsModified(), k.ok);
        EXPECT_TRUE(ui.Texts().empty());
    }
}

// Each form as it first shows, for a person to look at (with
// Z9_SCREENSHOT_DIR set under a display).
TEST(ModelDialogForms, FormsLookedAt) {
    Placed u(24);
    CDigModelGeneralDlgData general;
    // Begin creates general.copy, which the pin forms below share as their model, so it must come
    // first and general must outlive them.
    general.Begin(*u.Model(), nullptr);
    general.technologies = {"HC", "LS"};
    general.technology = "LS";
    general.category = "Flip Flops";
    general.description = "Dual D flip-flop with preset and clear";
    CPinPropertiesDlgData pins;
    pins.model = general.copy;
    pins.Open();
    // Pin 4 is Q, an output, so the fields for outputs are filled in the picture.
    pins.Select(4);
    CPinInitCondDlgData init;
    init.model = general.copy;
    init.Open();
    CModelPinPropsDlgData modelPins;
    modelPins.model = general.copy;
    modelPins.Open();
    modelPins.Select(4);
    CModelPinEditDlgData onePin;
    onePin.Fill(*general.copy->GetModelPin(4));
    CSinglePinDlgData single;
    single.pin = general.copy->GetModelPin(4);
    single.Open();
    // These structs are filled by position, so changing the order of their fields would silently
    // move the values to other fields.
    CPowerParamsDlgData power{"1m", "20p", "3p", "20u", "-0.4m", "-0.4m", "8m"};
    CTriggerParamsDlgData trigger{"20n", "5n", "25n", "25Meg"};
    CPulseWidthDlgData pulse{"30n"};
    // A second circuit, because the memory form needs a RAM model.
    Placed r(5);
    CDigModelPropertiesDlgData ram;
    ram.BeginMemory(*static_cast<TCustomDev*>(r.Model()), nullptr);
    // Only shown in the form; nothing is read from this path.
    ram.fileName = "/home/user/ram.txt";
    CSubcktPropertiesDlgData subckt;
    subckt.title = "X1";
    subckt.fileName = "/circuits/reg4.ckt";
    subckt.partClass = "REG4";
    subckt.subcktText = "(subckt reg4\r\n(dbname reg4)\r\n)\r\n";
    {
        // Each form lives in its own block and is destroyed before the next one is built. None is
        // run modally, so no steps need to be queued.
        DigModelGeneralDialog d(general, nullptr);
        Screenshot(d, "general");
    }
    {
        PinPropertiesDialog d(pins, nullptr);
        Screenshot(d, "edit-pin-properties");
    }
    {
        PinInitCondDialog d(init, nullptr);
        Screenshot(d, "edit-pin-initial-conditions");
    }
    {
        ModelPinPropsDialog d(modelPins, nullptr);
        Screenshot(d, "edit-model-pin-properties");
    }
    {
        ModelPinEditDialog d(onePin, nullptr);
        Screenshot(d, "edit-model-pin");
    }
    {
        SinglePinDialog d(single, nullptr);
        Screenshot(d, "vertex-pin-properties");
    }
    {
        PowerParamsDialog d(power, nullptr);
        Screenshot(d, "edit-power-parameters");
    }
    {
        TriggerParamsDialog d(trigger, nullptr);
        Screenshot(d, "edit-triggering-parameters");
    }
    {
        PulseWidthDialog d(pulse, nullptr);
        Screenshot(d, "pulse-width");
    }
    {
        DigModelPropertiesDialog d(ram, nullptr);
        Screenshot(d, "ram-model-properties");
    }
    {
        SubcktPropertiesDialog d(subckt, nullptr);
        Screenshot(d, "subcircuit-properties");
    }
}

}  // namespace
