/*
 * Checks how a symbol is generated from a simulation model and how a part is made from that model
 * with a generated or a chosen symbol. Model builds the input from a short pin list, and Layout
 * flattens the resulting template into lines of text, so that a whole drawing compares as one
 * vector of strings. The part test queues answers in the scripted UI before each call and puts
 * handlers in place of the dialogs, each only for the block it stands in. It ends by checking the
 * model's reference count, so a reference left behind by one of its attempts shows up there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/FrontEndApp.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "digitalmodels/DigitalModelPin.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/Part.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// The tables below fill this by position, so the order of the fields matters.
struct PinSpec {
    const char* name;
    bool digital;       // a digital model's pin
    int32_t direction;  // for digital pins
    // Goes into the pin's m_busIndex: 0 for the first pin of a port, 1 and up for its further
    // pins, and -1 for a pin of no port.
    int16_t portIndex;
};

// A model named "Amp" with the pins in order.
std::unique_ptr<CBehavior> Model(const std::vector<PinSpec>& pins) {
    // The names and ids set here are the ones the part test later looks for in the finished part.
    auto model = std::make_unique<CBehavior>();
    model->m_modelName = "Amp";
    model->m_description = "a test amplifier";
    model->m_categoryName = "Analog";
    model->m_categoryId = 7;
    model->m_manufacturerName = "Nobody";
    model->m_manufacturerId = 3;
    int position = 0;
    for (const PinSpec& wanted : pins) {
        // The list position serves as the pin's number, so the first entry gets 0. The pointer is
        // raw because AdoptPin takes the pin over; nothing here deletes it.
        CBehPin* pin = wanted.digital ? new TModelPin(wanted.name, position)
                                      : new CBehPin(wanted.name, position, 0, position);
        pin->m_domain = wanted.digital ? kDomainDigital : kDomainAnalog;
        pin->m_direction = wanted.direction;
        pin->m_busIndex = wanted.portIndex;
        model->AdoptPin(pin);
        ++position;
    }
    return model;
}

// The template's graphics in drawing order, one line each.
std::vector<std::string> Layout(const CSymbolTemplate& symbol) {
    // The order is kept rather than sorted, so a graphic drawn earlier or later than expected
    // fails the comparison too.
    std::vector<std::string> lines;
    for (const auto& graphic : symbol.GetGraphics()) {
        CRect r;
        graphic->GetBoundingRect(r);
        const std::string box = std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                std::to_string(r.right) + "," + std::to_string(r.bottom);
        // The shape type decides which downcast is valid: only a pin is read as CPin and only a
        // text field as TTextField.
        switch (graphic->GetShapeType()) {
            case kShapePin:
                lines.push_back("pin " + box + " " + static_cast<const CPin&>(*graphic).GetName());
                break;
            case kShapeLine:
                lines.push_back("line " + box);
                break;
            case kShapeTextField:
                lines.push_back("text " + box + " " +
                                static_cast<const TTextField&>(*graphic).GetText());
                break;
            case kShapeRectangle:
                lines.push_back("body " + box);
                break;
            default:
                // No expected layout contains this word, so a graphic of an unforeseen kind makes
                // the comparison fail instead of going unnoticed.
                lines.push_back("other");
        }
    }
    return lines;
}

// Members are built in this order and destroyed in reverse, so the temporary folder and the
// scripted UI exist before the application and outlive it.
class PartFromModelTest : public ::testing::Test {
protected:
    TempFolderForTest temp;
    ScriptedUi ui;
    Z9FrontEndApp app;
};

TEST_F(PartFromModelTest, GeneratedSymbolsLayTheirPinsOutInTwoColumns) {
    const int16_t unset = -1;
    // Boxes read left,top,right,bottom. A pin is a single point at the outer end of its lead: "pin
    // 0,64,0,64" has the lead from x 0 to 32, where the body begins, and its name from x 40. Rows
    // are 32 apart, starting at 64. Of three analog pins two go left and the third right; of two,
    // one goes to each side. In the digital case the outputs A and C stand left, the inputs B and
    // Y right.
    const struct Case {
        const char* what;
        std::vector<PinSpec> pins;
        std::vector<std::string> layout;
    } cases[] = {
        {"no pins", {}, {"text 32,0,192,32 [title]", "body 32,32,224,64"}},
        {"three analog pins",
         {{"in", false, 3, 0}, {"out", false, 3, 0}, {"gnd", false, 3, 0}},
         {"text 32,0,192,32 [title]", "pin 0,64,0,64 in", "line 0,64,32,64", "text 40,48,112,80 in",
          "pin 0,96,0,96 out", "line 0,96,32,96", "text 40,80,112,112 out", "pin 320,64,320,64 gnd",
          "line 288,64,320,64", "text 200,48,272,80 gnd", "body 32,32,288,160"}},
        // Names of three letters on the left would run into the right
        // column's: it moves two grid steps right. Longer names, further.
        {"long names apart",
         {{"OUTPUT", false, 3, 0}, {"INPUT", false, 3, 0}},
         {"text 32,0,192,32 [title]", "pin 0,64,0,64 OUTPUT", "line 0,64,32,64",
          "text 40,48,112,80 OUTPUT", "pin 416,64,416,64 INPUT", "line 384,64,416,64",
          "text 296,48,368,80 INPUT", "body 32,32,384,128"}},
        {"digital A B C Y",
         {{"A", true, kDirectionOutput, 0},
          {"B", true, kDirectionInput, 0},
          {"C", true, kDirectionOutput, 0},
          {"Y", true, kDirectionInput, 0}},
         {"text 32,0,192,32 [title]", "pin 0,64,0,64 A", "line 0,64,32,64", "text 40,48,112,80 A",
          "pin 256,64,256,64 B", "line 224,64,256,64", "text 136,48,208,80 B", "pin 0,96,0,96 C",
          "line 0,96,32,96", "text 40,80,112,112 C", "pin 256,96,256,96 Y", "line 224,96,256,96",
          "text 136,80,208,112 Y", "body 32,32,224,128"}},
        {"further pins of a port are left out",
         {{"bus", false, 3, 0}, {"bus_1", false, 3, 1}, {"bus_2", false, 3, 2}, {"x", false, 3, 0}},
         {"text 32,0,192,32 [title]", "pin 0,64,0,64 bus", "line 0,64,32,64",
          "text 40,48,112,80 bus", "pin 320,64,320,64 x", "line 288,64,320,64",
          "text 200,48,272,80 x", "body 32,32,288,128"}},
        // Pins of no port are drawn and counted like a port's first: no
        // division by nothing, no third column.
        {"pins of no port",
         {{"a", false, 3, unset}, {"b", false, 3, unset}},
         {"text 32,0,192,32 [title]", "pin 0,64,0,64 a", "line 0,64,32,64", "text 40,48,112,80 a",
          "pin 256,64,256,64 b", "line 224,64,256,64", "text 136,48,208,80 b",
          "body 32,32,224,128"}},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.what);
        std::unique_ptr<CBehavior> model = Model(c.pins);
        std::unique_ptr<CSymbolTemplate> symbol = app.GenerateSymbolForModel(*model);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->GetName(), "Amp");
        EXPECT_EQ(Layout(*symbol), c.layout);
        // Every graphic must point back to the template that holds it.
        for (const auto& graphic : symbol->GetGraphics())
            EXPECT_EQ(graphic->GetOwner(), symbol.get());

        // Drawn as a placed symbol: one body rectangle and a lead per pin.
        std::unique_ptr<CSymbol> drawn = CSymbol::CSymbolFromTemplate(symbol->View());
        // The context keeps a record of each drawing call, so the symbol can be checked without a
        // screen.
        RecordingDrawContext dc;
        drawn->Draw(dc, 0, 0, 0, false, false, 32, 0, 0);
        size_t rectangles = 0;
        size_t lines = 0;
        for (const DrawRecord& record : dc.Records()) {
            if (record.op == DrawOp::Rectangle) ++rectangles;
            if (record.op == DrawOp::LineTo) ++lines;
        }
        size_t pins = 0;
        // The expected number of pins comes from the layout itself: rfind with position 0 matches
        // only at the start of a line. The three analog pins therefore give 3.
        for (const std::string& line : c.layout)
            if (line.rfind("pin ", 0) == 0) ++pins;
        // Rectangles and lines are lower bounds, so extra strokes do no harm; the pin count must
        // match exactly.
        EXPECT_GE(rectangles, 1u);
        EXPECT_GE(lines, pins);
        EXPECT_EQ(static_cast<size_t>(drawn->GetPinCount()), pins);
    }
}

// Follows the questions in their order: first whether to create a symbol, then, after a No,
// whether to choose one. Each way that yields no symbol must return null and end with a message.
TEST_F(PartFromModelTest, EachRoadToASymbolEndsInAPartOrItsMessage) {
    const std::string noSymbol = "Can't create part without a symbol.  Part not created.";
    const std::string create = "Would you like the program to create a new symbol for Amp?";
    const std::string choose = "Would you like to choose a symbol for the new part (Amp)?";
    std::unique_ptr<CBehavior> model = Model({{"in", false, 3, 0}, {"out", false, 3, 0}});
    // The test holds a counted reference of its own, so that parts coming and going cannot bring
    // the model's count down to zero.
    model->AddRef();

    // Generated: the part carries the model's names.
    ui.Answer(MsgAnswer::Yes);
    CPart* part = app.CreatePartFromModel("Amp", *model, false);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{create});
    // A new part comes back with a count of 0: the caller has to take the first reference.
    EXPECT_EQ(part->GetRefCount(), 0);
    EXPECT_EQ(part->m_deviceName, "Amp");
    EXPECT_EQ(part->GetInstanceName(), "X");
    EXPECT_EQ(part->m_description, "a test amplifier");
    EXPECT_EQ(part->m_categoryId, 7);
    EXPECT_EQ(part->m_manufacturer, "Nobody");
    EXPECT_EQ(part->GetSymbol()->GetPinCount(), 2);
    EXPECT_EQ(part->GetBehavior(), model.get());
    // Taking the count from 0 to 1 and back to 0 is how the test gives the part up; it must not be
    // used after this.
    part->AddRef();
    part->Release();

    // No to both questions, and a chooser cancelled.
    {
        ui.Clear();
        // Answers are used up in the order queued: the first No declines creating, the second
        // declines choosing.
        ui.Answer(MsgAnswer::No).Answer(MsgAnswer::No);
        EXPECT_EQ(app.CreatePartFromModel("Amp", *model, false), nullptr);
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{create, choose, noSymbol}));
    }
    {
        ui.Clear();
        ScopedDialogHandler<CSymbolSelectDlgData> cancel(
            [](CSymbolSelectDlgData&) { return DialogResult::Cancel; });
        ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
        EXPECT_EQ(app.CreatePartFromModel("Amp", *model, false), nullptr);
        EXPECT_EQ(ui.Texts(), (std::vector<std::string>{create, choose, noSymbol}));
    }
    // A chosen symbol whose pins the model does not have, the matching
    // dialog cancelled: refused, nothing left behind.
    {
        ui.Clear();
        // The only pin is called "zz", while the model has "in" and "out", so no name can match.
        CSymbolTemplate other("Other", nullptr);
        other.InsertPin(-1, CPin::CPinAt(0, 64));
        // Relies on InsertPin having put the new pin last among the graphics.
        static_cast<CPin*>(other.GetGraphics().back().get())->SetName("zz");
        ScopedDialogHandler<CSymbolSelectDlgData> chooser([&](CSymbolSelectDlgData& data) {
            // The dialog data owns its template, so it gets a copy and the local one stays with
            // the test.
            data.chosen = std::make_unique<CSymbolTemplate>(other);
            data.chosen->SetName("Other");
            return DialogResult::Ok;
        });
        int matchRuns = 0;
        // Counting the runs proves that the refusal came by way of the matching dialog and that it
        // was opened just once.
        ScopedDialogHandler<CMatchModelPinsDlg> match([&](CMatchModelPinsDlg&) {
            ++matchRuns;
            return DialogResult::Cancel;
        });
        ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes);
        EXPECT_EQ(app.CreatePartFromModel("Amp", *model, false), nullptr);
        EXPECT_EQ(matchRuns, 1);
        ASSERT_FALSE(ui.Texts().empty());
        // Only the last message matters here; the questions before it are covered above.
        EXPECT_EQ(ui.Texts().back(),
                  "Symbol pins don't match simulation model pins.  Part not created.");
    }
    // Only the test's own reference may remain: neither the part made first nor the failed
    // attempts still hold the model.
    EXPECT_EQ(model->GetRefCount(), 1);
    model->Release();
    // Release has already brought the count to 0, so the unique_ptr must forget the pointer
    // without deleting it.
    model.release();
}

}  // namespace
