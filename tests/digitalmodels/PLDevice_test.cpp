// The PLD part: pins and symbol made by its model's compile, its file form,
// and its properties dialog behind the circuit's password; then the part
// placed in a circuit and run.
#include "digitalmodels/PLDevice.h"

#include <gtest/gtest.h>

#include "digital/digital_support.h"
#include "digitalmodels/ModelPassword.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/PinList.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

namespace {

// Every graphic of the symbol, in the order of their ids.
template <class Fn>
void EachGraphic(const CSymbol& symbol, Fn&& fn) {
    // Ids are probed one by one and gaps are skipped; a graphic with an id of 1000 or more would
    // not be visited.
    for (int id = 0; id < 1000; ++id)
        if (const TGraphicObject* g = symbol.GetObjectById(id)) fn(*g);
}

// A placed PLD part with an empty model and a symbol of its own.
struct PLDPart {
    // Without a document the part stays loose, which is enough for compiling and file tests. With
    // one, part and model both get the document before the part joins its list.
    explicit PLDPart(CCktDoc* doc = nullptr) {
        part = new TPLDevice;
        auto symbol = std::make_unique<CSymbol>();
        symbol->SetName("PLDSYM");
        part->SetSymbol(std::move(symbol));
        model = new TPLDmodel;
        part->SetBehavior(model);
        model->SetOwnerPart(part);
        part->AssignInstanceName("U1", false);
        // The circuit's part list holds a placed part; a loose one is ours.
        if (doc != nullptr) {
            part->SetDocumentPointer(doc);
            model->SetDocument(doc);
            part->AddToList(doc->GetParts());
        }
        part->AddRef();
        owned = doc == nullptr;
    }
    // Gives back the constructor's reference, for a loose part only.
    ~PLDPart() {
        if (owned) part->Release();
    }
    bool owned = true;
    TPLDevice* part;
    TPLDmodel* model;
};

// Names before the slash become left pins and those after it right pins, so ADDRESS_IN is an
// output here. Its ten letters are there to overflow a label.
const char* kThreeByFive = "A B C / P Q R S ADDRESS_IN\n1 1 1 / 1 0 1 0 1\n";

TEST(PLDevice, CompilingBuildsPinsSymbolAndOutlines) {
    ScriptedUi ui;
    PLDPart p;
    p.model->text = kThreeByFive;
    ASSERT_TRUE(p.model->CompileText());
    EXPECT_EQ(p.part->leftPinCount, 3);
    EXPECT_EQ(p.part->rightPinCount, 5);
    ASSERT_EQ(p.part->GetExtPins()->Group(0).GetSize(), 8);
    // Left pins come first in the group: A, B and C are 0 to 2, P is 3 and Q is 4.
    const CExtPin* q = p.part->GetExtPins()->Group(0).GetElementAs(4);
    EXPECT_EQ(q->ownName, "Q");
    EXPECT_EQ(q->x, 10 * 96);
    EXPECT_EQ(q->y, 3 * 96);
    std::vector<std::string> pins, labels;
    EachGraphic(*p.part->GetSymbol(), [&](const TGraphicObject& g) {
        if (const auto* pin = dynamic_cast<const CPin*>(&g)) pins.push_back(pin->GetName());
        if (const auto* field = dynamic_cast<const TTextField*>(&g)) labels.push_back(field->GetText());
    });
    // Only the drawn label is shortened, to six letters and dots. The pin keeps its full name,
    // which the mini pin's model pin name below must equal.
    EXPECT_EQ(pins.back(), "ADDRESS_IN");
    EXPECT_EQ(labels.back(), "ADDRES...");
    EXPECT_EQ(labels.front(), "[title]");
    EXPECT_EQ(p.part->MiniPins().GetSize(), 8);
    EXPECT_EQ(p.part->MiniPins().GetElementAs(7)->modelPinName, "ADDRESS_IN");
    p.part->SizeOutlines();
    EXPECT_EQ(p.part->m_oldRect, (CRect{96, 0, 7 * 96, 7 * 96}));
    // A failed compile leaves no pins behind.
    p.model->text = "A B\n";
    // This text has no slash and no rows. The good compile before it left 3 and 5 pins, so the
    // zeros below show that they were cleared.
    EXPECT_FALSE(p.model->CompileText());
    EXPECT_EQ(p.part->leftPinCount + p.part->rightPinCount, 0);
    EXPECT_EQ(p.part->MiniPins().GetSize(), 0);
}

// Pins made again from the symbol and the records, as the part's editing
// and reset do: each drawn pin finds its symbol pin and stays active, so
// the wiring update keeps joining its model pin.
TEST(PLDevice, PinsRebuiltFromTheSymbolKeepEachDrawnPin) {
    ScriptedUi ui;
    PLDPart p;
    p.model->text = "L-EN A / Y\n0 1 / 1\n";
    ASSERT_TRUE(p.model->CompileText());
    // The first pass checks the pins the compile made and the second those from CreatePins at the
    // end of the first. The last CreatePins is covered by the check that no message came up.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "compiled" : "rebuilt");
        const CIntPinArray& ints = p.part->GetIntPins()->Group(0);
        ASSERT_EQ(ints.GetSize(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(ints.GetElementAs(k)->extPinIndex, k) << k;
            EXPECT_EQ(ints.GetElementAs(k)->active, 1) << k;
        }
        ASSERT_EQ(p.part->GetExtPins()->Group(0).GetSize(), 3);
        EXPECT_EQ(p.part->GetExtPins()->Group(0).GetElementAs(0)->GetName(), "L-EN");
        p.part->CreatePins();
    }
    EXPECT_TRUE(ui.Texts().empty()) << testing::PrintToString(ui.Texts());
}

TEST(PLDevice, FileFormAndVersionFortyFour) {
    PLDPart p;
    p.part->dataFileName = "x.pds";
    p.part->leftPinCount = 3;
    p.part->rightPinCount = 5;
    {
        // Writing and reading must happen under the same file version, so both stay inside this
        // scope.
        FileVersionScope v(156, 156);
        Archive out;
        // The qualified call runs this class's own Serialize without virtual dispatch.
        p.part->TPLDevice::Serialize(out);
        Archive in(out.Bytes());
        TPLDevice back;
        back.TPLDevice::Serialize(in);
        EXPECT_EQ(back.dataFileName, "x.pds");
        EXPECT_EQ(back.rightPinCount, 5);
    }
}

TEST(PLDevice, PasswordGuardsTheDialog) {
    ScriptedUi ui;
    CCktDoc doc;
    doc.m_password = "Secret";
    doc.m_passwordEnabled = true;
    PLDPart p(&doc);
    int opened = 0;
    ScopedDialogHandler<CPLDPropertiesDlgData> dialog([&](CPLDPropertiesDlgData&) {
        ++opened;
        return DialogResult::Cancel;
    });
    std::string typed;
    DialogResult answer = DialogResult::Cancel;
    // typed and answer are captured by reference, so each attempt below is scripted by setting
    // them before EditProperties.
    ScopedDialogHandler<CGetPasswordDlgData> password([&](CGetPasswordDlgData& d) {
        d.password = typed;
        return answer;
    });
    p.part->EditProperties(nullptr, &doc);
    EXPECT_EQ(opened, 0);
    answer = DialogResult::Ok;
    typed = "wrong";
    p.part->EditProperties(nullptr, &doc);
    EXPECT_EQ(opened, 0);
    // One text in all: the cancelled attempt before this one put up no message.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Password is incorrect."});
    // Letter case is ignored, so this matches Secret.
    typed = "sECRET";
    p.part->EditProperties(nullptr, &doc);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(doc.m_passwordUnlocked);
    // Once the circuit is unlocked, a wrong password no longer keeps the dialog shut.
    typed = "wrong";
    p.part->EditProperties(nullptr, &doc);
    EXPECT_EQ(opened, 2);
}

TEST(PLDevice, TheDialogCompilesOnItsCopyAndOKHandsItBack) {
    ScriptedUi ui;
    CCktDoc doc;
    PLDPart p(&doc);
    ScopedDialogHandler<CPLDPropertiesDlgData> dialog([&](CPLDPropertiesDlgData& d) {
        d.format = 0;
        d.EditDataFile(kThreeByFive);
        EXPECT_EQ(p.part->leftPinCount, 0);  // the part waits for OK
        // An empty name makes Accept refuse with a message. The same dialog data can then be
        // corrected and accepted, so just one text is expected afterwards.
        d.refName.clear();
        EXPECT_FALSE(d.Accept());
        d.refName = "PLD7";
        d.modelName = "MYPLD";
        d.partTitle = "GAL";
        EXPECT_TRUE(d.Accept());
        return DialogResult::Ok;
    });
    p.part->EditProperties(nullptr, &doc);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"name is empty.  can't save"});
    EXPECT_EQ(p.part->GetInstanceName(), "PLD7");
    EXPECT_EQ(p.part->leftPinCount, 3);
    EXPECT_EQ(p.part->rightPinCount, 5);
    EXPECT_EQ(p.part->m_deviceName, "GAL");
    // The model is asked from the part, not taken from p.model, so the check covers whichever
    // model the part holds after OK.
    ASSERT_NE(p.part->GetPLDModel(), nullptr);
    EXPECT_EQ(p.part->GetPLDModel()->GetModelPinCount(), 8);
    const TRectangle* body = nullptr;
    // Keeps the last rectangle in id order as the body; it must measure 256 by 192.
    EachGraphic(*p.part->GetSymbol(), [&](const TGraphicObject& g) {
        if (const auto* r = dynamic_cast<const TRectangle*>(&g)) body = r;
    });
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPoint1(), (CPoint{32, 32}));
    EXPECT_EQ(body->GetPoint2(), (CPoint{288, 224}));
}

}  // namespace

namespace {

// The part placed in a circuit: its compiled model runs in the kernel and
// follows the majority table through every input combination.
TEST(PLDevice, APlacedPartRunsItsTable) {
    ScriptedUi ui;
    DigitalCircuit c;
    PLDPart p(&c.doc);
    p.model->formatCode = kPLDEspresso;
    // Each row asks for two inputs at 1, and the dash accepts either level, so m is 1 when at
    // least two of a, b and c are. The names are lower case here, but the compiled pins are found
    // as A, B, C and M.
    p.model->text = ".i 3\n.o 1\n.ilb a b c\n.ob m\n11- 1\n1-1 1\n-11 1\n.e\n";
    ASSERT_TRUE(p.model->CompileText());
    ASSERT_EQ(p.part->leftPinCount, 3);
    std::vector<TestSource*> sources;
    for (const char* name : {"A", "B", "C"}) {
        auto* source = static_cast<TestSource*>(c.Place(std::string("S_") + name, TestSource::Make()));
        c.Join(name, {{source, "port"}, {p.model, name}});
        sources.push_back(source);
    }
    // The delay has to fit within one step, as the loop reads the output after a single
    // StepDigitalSim. Ten ticks make 1 ns, so the step of 1000 ticks set below is 100 ns.
    p.model->FindModelPin("M")->SetTypicalDelays("1n", "1n");
    CWire* m = c.Join("m", {{p.model, "M"}});
    c.doc.initialConditionMode = 0;
    c.doc.ResetDigitalSim(1);
    c.doc.stepInterval.SetInteger(1000);
    // Bit 0 drives A, bit 1 B and bit 2 C. For example, 3 sets A and B and expects 1, while 4 sets
    // only C and expects 0.
    for (int bits = 0; bits < 8; ++bits) {
        for (int i = 0; i < 3; ++i) sources[static_cast<size_t>(i)]->Set(c.doc, (bits >> i) & 1);
        c.doc.StepDigitalSim();
        const int ones = (bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1);
        EXPECT_EQ(m->level, ones >= 2 ? 1 : 0) << bits;
    }
}

}  // namespace
