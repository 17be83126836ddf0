// "Set Subcircuit Properties" on a subcircuit part: the title alone renames,
// line ends alone change nothing, an edited text is read again (a text the
// reader refuses is not), the expand buttons' checks and questions, and
// the password and probing guards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "behaviors/SubcktDoc.h"
#include "digital/DigitalTypes.h"
#include "digitalmodels/ModelPassword.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/CktDoc.h"
#include "engine/IPCSrvDoc.h"
#include "platform/DialogRegistry.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

namespace {

// Read in binary mode so that the fixture's line ends reach the tests as they are stored; the
// line-end cases depend on that. A file that can't be opened gives an empty string, not an error,
// and the failure shows up only in the tests that use the text.
std::string Reg4() {
    std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/digitalmodels/reg4.sub", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes its argument by value and strips every carriage return from the copy, so "a\r\nb" comes
// back as "a\nb" and the caller's text is untouched.
std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A parsed subcircuit part on a document of its own, ready for EditProperties. The document type
// is a parameter because the dialog behaves differently inside a CSubcktDoc. The constructor works
// in a fixed order: text, parse, symbol pins taken from the parsed model, part, then names and
// owner.
template <class Doc = CCktDoc>
struct SubcktOnSheet {
    explicit SubcktOnSheet(const std::string& text = Reg4()) {
        RegisterDigitalTypes();
        model = new TSubcktModel;
        model->SetText(text);
        model->SetModelName("reg4");
        model->filePath = "/circuits/reg4.ckt";
        model->SetDocument(&doc);
        // The pin names below are collected from the model after this parse, so the text, file
        // path and document are set before it. A symbol built earlier would have no names to take.
        model->ParseSubcktText(false);
        std::vector<std::string> names;
        for (int i = 0; i < model->GetModelPinCount(); ++i)
            names.push_back(model->GetModelPin(i)->GetName());
        auto symbol = std::make_unique<CSymbol>();
        for (size_t k = 0; k < names.size(); ++k) {
            auto pin = CPin::CPinAt(0, static_cast<int32_t>(96 * k));
            pin->SetName(names[k]);
            symbol->AddObject(-1, std::move(pin), false);
        }
        symbol->RebuildPinList();
        part = new TSubCkt(std::move(symbol), model, &doc);
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->AssignInstanceName("X1", false);
        part->m_deviceName = "REG4";
        model->SetOwnerPart(part);
    }
    Doc doc;
    TSubcktModel* model;
    TSubCkt* part;
};

struct Opened {
    int edit = 0;
    int probe = 0;
    std::string path;
};

// Stands in for the code that opens circuits, counting the calls and keeping the last path. It
// installs itself on construction and puts the former hooks back on destruction, so it works for
// one scope and nested uses must end in reverse order. An edit reports success, while a probe
// returns null, which the caller sees as nothing opened.
class CountingOpens : public SubcktOpenHooks {
public:
    explicit CountingOpens(Opened& opened) : m_opened(opened) { m_before = Install(this); }
    ~CountingOpens() override { Install(m_before); }
    bool OpenCircuitForEditing(const std::string& path) override {
        ++m_opened.edit;
        m_opened.path = path;
        return true;
    }
    CSubcktDoc* OpenSubcktDocument(const std::string& path) override {
        ++m_opened.probe;
        m_opened.path = path;
        return nullptr;
    }

private:
    Opened& m_opened;
    SubcktOpenHooks* m_before = nullptr;
};

TEST(SubcktProperties, OkWithTitleTextAndLineEnds) {
    struct Case {
        const char* name;
        bool lfModel;  // the model's text has line feeds alone
        std::string (*edit)(const std::string&);
        const char* title;
        bool reread;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"title only", false, [](const std::string& t) { return t; }, "X9", false, {}},
        {"line ends only",
         true,
         [](const std::string& t) { return ConvertToCrLf(t); },
         "X1",
         false,
         {}},
        {"case only",
         false,
         [](const std::string& t) {
             std::string upper = t;
             for (char& c : upper)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return upper;
         },
         "X1",
         false,
         {}},
        {"edited",
         false,
         [](const std::string& t) {
             std::string edited = t;
             // The search has to succeed, since replacing at npos throws out_of_range. The first
             // lower-case reg4 in the fixture is the circuit's name, which is why the model is
             // later expected to be called reg5.
             edited.replace(edited.find("reg4"), 4, "reg5");
             return edited;
         },
         "X1",
         true,
         {}},
        {"refused",
         false,
         [](const std::string&) { return std::string("(nothing here)"); },
         "X1",
         false,
         {"Circuit name must come first."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        SubcktOnSheet<> s(k.lfModel ? WithoutCr(Reg4()) : Reg4());
        s.model->SetInstanceName("X1");
        // The address of the first instance serves as the mark of a reading: if it and the net
        // count are the same after OK, the text was not parsed again.
        CDigitalModel* firstInstance = s.model->GetInstance(0);
        const int nets = s.model->GetNetCount();
        const std::string before = s.model->subcktText;
        std::string entered;
        ScopedDialogHandler<CSubcktPropertiesDlgData> dlg([&](CSubcktPropertiesDlgData& d) {
            EXPECT_EQ(d.title, "X1");
            EXPECT_EQ(d.fileName, "/circuits/reg4.ckt");
            EXPECT_EQ(d.partClass, "REG4");
            EXPECT_EQ(d.subcktText, before);
            EXPECT_EQ(d.textAtOpening, before);
            EXPECT_TRUE(d.ExpandToEditEnabled());
            d.title = k.title;
            d.subcktText = entered = k.edit(d.subcktText);
            return DialogResult::Ok;
        });
        s.model->EditProperties(&s.doc, s.part, nullptr);
        EXPECT_EQ(ui.Texts(), k.messages);
        EXPECT_EQ(s.part->GetInstanceName(), k.title);
        EXPECT_EQ(s.model->GetRefName(), k.title);
        // Expected in each row, even where the text is refused and the title stays X1: OK alone
        // marks the model and the document as changed.
        EXPECT_TRUE(s.model->changed);
        EXPECT_TRUE(s.doc.IsModified());
        // An accepted text is stored exactly as entered, even when it differs only in case or line
        // ends and is not parsed; a refused one leaves the former text in place.
        EXPECT_EQ(s.model->subcktText, k.messages.empty() ? entered : before);
        if (k.reread) {
            EXPECT_EQ(s.model->GetModelName(), "reg5");
            EXPECT_GT(s.model->GetInstanceCount(), 0);
        } else {
            EXPECT_EQ(s.model->GetInstance(0), firstInstance) << "not read again";
            EXPECT_EQ(s.model->GetNetCount(), nets);
        }
    }
}

// The handler changes both fields before it cancels, so the test fails if either is copied back
// without regard to the answer.
TEST(SubcktProperties, CancelChangesNothing) {
    ScriptedUi ui;
    SubcktOnSheet<> s;
    ScopedDialogHandler<CSubcktPropertiesDlgData> dlg([](CSubcktPropertiesDlgData& d) {
        d.title = "X5";
        d.subcktText = "(subckt other)";
        return DialogResult::Cancel;
    });
    s.model->EditProperties(&s.doc, s.part, nullptr);
    EXPECT_EQ(s.part->GetInstanceName(), "X1");
    EXPECT_EQ(s.model->subcktText, Reg4());
    EXPECT_FALSE(s.model->changed);
    EXPECT_FALSE(s.doc.IsModified());
}

TEST(SubcktProperties, InASubcircuitDocumentTheTextIsWrittenAndEditingIsOff) {
    ScriptedUi ui;
    SubcktOnSheet<CSubcktDoc> s;
    // With no stored text, the one the dialog shows has to be written out from the model. Both
    // copies in the dialog start equal, so it doesn't count as edited, and the model keeps the
    // written text although the dialog is cancelled.
    s.model->subcktText.clear();
    ScopedDialogHandler<CSubcktPropertiesDlgData> dlg([](CSubcktPropertiesDlgData& d) {
        EXPECT_EQ(d.inSubcktDocument, 1);
        EXPECT_FALSE(d.ExpandToEditEnabled());
        EXPECT_NE(d.subcktText.find("(subckt"), std::string::npos);
        EXPECT_EQ(d.subcktText, d.textAtOpening);
        return DialogResult::Cancel;
    });
    s.model->EditProperties(&s.doc, s.part, nullptr);
    EXPECT_FALSE(s.model->subcktText.empty());
}

TEST(SubcktProperties, ExpandButtons) {
    struct Case {
        const char* name;
        bool probing;  // "Expand For Probing", else "Expand To Edit"
        bool withPart;
        const char* file;
        bool textEdited;  // before the button
        MsgAnswer answer;
        bool closes;
        std::vector<std::string> messages;
    };
    const std::string ask =
        "This operation will first close this dialog.\nDo you still wish to proceed?";
    const Case cases[] = {
        {"edit, yes", false, true, "a.ckt", false, MsgAnswer::Yes, true, {ask}},
        {"edit, no", false, true, "a.ckt", false, MsgAnswer::No, false, {ask}},
        {"no part",
         false,
         false,
         "a.ckt",
         false,
         MsgAnswer::Yes,
         false,
         {"Load a circuit into the subcircuit before editing it."}},
        {"no file name",
         true,
         true,
         "",
         false,
         MsgAnswer::Yes,
         false,
         {"There is no file associated with this subcircuit.  It can't be opened."}},
        {"probe, yes", true, true, "a.ckt", false, MsgAnswer::Yes, true, {ask}},
        {"probe after an edit",
         true,
         true,
         "a.ckt",
         true,
         MsgAnswer::Yes,
         false,
         {"The subcircuit text has changed.  Please OK the changes, then reenter this dialog box "
          "and try again."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedUi ui;
        // An answer is queued only for the rows that get as far as the question; the others are
        // stopped by a message before it.
        if (k.messages.size() == 1 && k.messages[0] == ask) ui.Answer(k.answer);
        SubcktOnSheet<> s;
        CSubcktPropertiesDlgData d;
        d.part = k.withPart ? s.part : nullptr;
        d.fileName = k.file;
        d.textAtOpening = "(subckt a)\n";
        // Without an edit the two texts differ in their line ends alone, which must not count as a
        // change. With one, a becomes b and probing is refused.
        d.subcktText = k.textEdited ? "(subckt b)\r\n" : "(subckt a)\r\n";
        const bool closed = k.probing ? d.ExpandForProbing() : d.ExpandToEdit();
        EXPECT_EQ(closed, k.closes);
        EXPECT_EQ(ui.Texts(), k.messages);
        EXPECT_EQ(k.probing ? d.expandForProbing : d.expandToEdit, k.closes ? 1 : 0);
        // An accepted probe also takes the current text, carriage returns included, as the text at
        // opening.
        if (k.probing && closed) EXPECT_EQ(d.textAtOpening, "(subckt a)\r\n");
    }
}

TEST(SubcktProperties, AfterOkTheChosenExpandOpensTheCircuit) {
    struct Case {
        bool probe;
        bool textChanged;
        int edits, probes;
        std::vector<std::string> messages;
    };
    for (const Case& k :
         {Case{false, false, 1, 0, {}}, Case{true, false, 0, 1, {}},
          Case{true,
               true,
               0,
               0,
               {"The subcircuit text has changed.  Please reenter this dialog box and then try "
                "again."}}}) {
        ScriptedUi ui;
        Opened opened;
        CountingOpens hooks(opened);
        SubcktOnSheet<> s;
        ScopedDialogHandler<CSubcktPropertiesDlgData> dlg([&](CSubcktPropertiesDlgData& d) {
            // The third row changes the text and asks for probing in the same visit, so nothing is
            // opened and a message asks the user to come back.
            if (k.textChanged) d.subcktText.replace(d.subcktText.find("reg4"), 4, "reg6");
            (k.probe ? d.expandForProbing : d.expandToEdit) = 1;
            d.fileName = "/circuits/reg4.ckt";
            return DialogResult::Ok;
        });
        s.model->EditProperties(&s.doc, s.part, nullptr);
        EXPECT_EQ(opened.edit, k.edits);
        EXPECT_EQ(opened.probe, k.probes);
        // The part keeps the path; editing is recorded, probing that opened
        // nothing is not.
        EXPECT_EQ(s.part->filePath, "/circuits/reg4.ckt");
        if (k.edits + k.probes > 0) EXPECT_EQ(opened.path, "/circuits/reg4.ckt");
        // Equals the edit count because the hook answered true; in the probe row it stays 0, as
        // does probing below, since the hook returned null.
        EXPECT_EQ(s.part->openedForEditing, k.edits);
        EXPECT_EQ(s.part->probing, 0);
        EXPECT_EQ(ui.Texts(), k.messages);
    }
}

TEST(SubcktProperties, GuardedWhileProbedAndByThePassword) {
    {
        ScriptedUi ui;
        SubcktOnSheet<> s;
        // Set by hand to stand for a probe in progress; EditProperties must then give its message
        // and go no further.
        s.part->probing = 1;
        s.model->EditProperties(&s.doc, s.part, nullptr);
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{"Can't edit subcircuit part while it's being probed"});
    }
    struct Case {
        const char* typed;
        bool opens;
        std::vector<std::string> messages;
    };
    // SECRET opens what secret protects, so the comparison ignores case.
    for (const Case& k :
         {Case{"wrong", false, {"Password is incorrect."}}, Case{"SECRET", true, {}}}) {
        ScriptedUi ui;
        SubcktOnSheet<> s;
        s.doc.m_password = "secret";
        s.doc.m_passwordEnabled = true;
        s.model->isProtected = true;
        bool shown = false;
        ScopedDialogHandler<CGetPasswordDlgData> password([&](CGetPasswordDlgData& d) {
            d.password = k.typed;
            return DialogResult::Ok;
        });
        ScopedDialogHandler<CSubcktPropertiesDlgData> dlg([&](CSubcktPropertiesDlgData&) {
            shown = true;
            return DialogResult::Cancel;
        });
        s.model->EditProperties(&s.doc, s.part, nullptr);
        EXPECT_EQ(shown, k.opens) << k.typed;
        EXPECT_EQ(ui.Texts(), k.messages);
    }
}

}  // namespace
