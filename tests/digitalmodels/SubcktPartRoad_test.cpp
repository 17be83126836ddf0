// A subcircuit part drawn in a circuit: hand-driven sources wired to its
// pins, the circuit's own connectivity update reading and linking its
// text, a run clocking data into the register, and the circuit saved and
// opened again at the versions that carry the inner lists or not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "digital/digital_support.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/circuitfile/circuit_file_support.h"
#include "platform/ScriptedUi.h"

namespace {

// The order matters: the index is the row of the pin on the symbol, the first six names are the
// inputs that get a source, and the Q pins come last.
const std::vector<std::string> kPins = {"CK", "SET", "D0", "D1", "D2",
                                        "D3", "Q0",  "Q1", "Q2", "Q3"};

// Draws a box with its pins down the left edge, 96 units apart. Ten names give a height of 960 and
// pins at y 0 to 864, so a source placed at y 96 * k lies level with pin k.
std::unique_ptr<CSymbol> SubcktColumnSymbol(const std::string& name,
                                            const std::vector<std::string>& pins) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName(name);
    const auto height = static_cast<int32_t>(pins.size()) * 96;
    symbol->AddObject(-1, std::make_unique<TRectangle>(0, 0, 64, height), false);
    for (size_t k = 0; k < pins.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(96 * k));
        pin->SetName(pins[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    // The list is rebuilt after the last pin is added, because pins are addressed by their index
    // in it when wires are joined.
    symbol->RebuildPinList();
    return symbol;
}

// Read in binary so that the line endings survive; the text of the reopened circuit is later
// compared with this one character by character.
std::string SubcktReg4() {
    std::ifstream in(std::string(Z9_FIXTURES_DIR) + "/digitalmodels/reg4.sub", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Places a part that has just been created and returns the same pointer, so the caller can create
// it within the call. The document, the name and the position are set before the pin vertices are
// made, as these belong to the placed part.
template <class PartClass>
PartClass* PlacePartAt(CCktDoc& doc, PartClass* part, const std::string& name, int32_t x,
                       int32_t y) {
    part->SetDocument(&doc);
    part->AddToList(doc.GetParts());
    part->AddRef();
    part->AssignInstanceName(name, false);
    part->SetPosition(x, y);
    part->CreatePinVertices(&doc);
    part->CheckPinOrder(0);
    return part;
}

// The register part at x 1920 and one source per input row at x 0; each
// source's pin is joined to its row's pin by one straight wire.
struct DrawnRegister {
    // The document is held by reference and must outlive this object. The wires are drawn here but
    // the inner nets are not yet linked; that is left to the document's update.
    explicit DrawnRegister(CCktDoc& doc) : doc(doc) {
        RegisterDigitalTypes();
        doc.SetCircuitMode(0);
        auto* model = new TSubcktModel;
        model->SetText(SubcktReg4());
        model->SetModelName("reg4");
        // As restored from the database: the interface pins are there
        // before the part binds its pins to them.
        model->ParseSubcktText(false);
        part = PlacePartAt(doc, new TSubCkt(SubcktColumnSymbol("REG", kPins), model, &doc), "X1",
                           1920, 0);
        circuitfile::Builder b(doc);
        // Only the six inputs are wired to sources. The source's single pin 0 is joined to pin k
        // of the register, and the sources are stored in the order of kPins so that Source can
        // find them by index.
        for (size_t k = 0; k < 6; ++k) {
            auto* source = TestSource::Make().release();
            auto* holder =
                PlacePartAt(doc, new CPart(SubcktColumnSymbol("SRC", {"port"}), source, &doc),
                            "S" + kPins[k], 0, static_cast<int32_t>(96 * k));
            b.Join(holder, 0, part, static_cast<int>(k));
            sources.push_back(source);
        }
        // Tells the next update that the drawn wiring has yet to be worked out.
        doc.wiringOutOfDate = true;
    }

    // Gives null for a name without a source, which includes the Q pins.
    TestSource* Source(const std::string& pin) {
        for (size_t k = 0; k < sources.size(); ++k)
            if (kPins[k] == pin) return sources[k];
        return nullptr;
    }
    TSubcktModel* Model() const { return part->GetSubcktModel(); }
    // Puts the four output levels together with Q0 as the lowest bit, so Q0 and Q2 high give 5. A
    // missing wire or a level other than 0 and 1 gives -1, which cannot be mistaken for a stored
    // value. Pins and wires are looked up at each call, so nothing stale is kept across an update.
    int Q() const {
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            TModelPin* pin = Model()->FindModelPin("Q" + std::to_string(i));
            CWire* wire = pin != nullptr ? pin->GetFirstWire() : nullptr;
            if (wire == nullptr || (wire->level != 0 && wire->level != 1)) return -1;
            value |= wire->level << i;
        }
        return value;
    }

    CCktDoc& doc;
    TSubCkt* part;
    std::vector<TestSource*> sources;
};

// Clocks each value into the register; what Q holds after each.
std::vector<int> SubcktClock(CCktDoc& doc,
                             const std::function<TestSource*(const std::string&)>& source,
                             const std::function<int()>& q, const std::vector<int>& values) {
    // The sources and the output are reached through functions, so the same run serves the drawn
    // circuit and one read back from a file.
    doc.initialConditionMode = 0;
    doc.alertViolations = 0;
    doc.ResetDigitalSim(0);
    doc.stepInterval.SetInteger(1000);
    source("SET")->Set(doc, 1);
    source("CK")->Set(doc, 0);
    std::vector<int> seen;
    // Each value takes three steps: data set up with the clock low, the rising edge, the falling
    // edge. For 10, D1 and D3 are high, and Q is read after the clock has fallen.
    for (int value : values) {
        for (int i = 0; i < 4; ++i) source("D" + std::to_string(i))->Set(doc, (value >> i) & 1);
        doc.StepDigitalSim();
        source("CK")->Set(doc, 1);
        doc.StepDigitalSim();
        source("CK")->Set(doc, 0);
        doc.StepDigitalSim();
        seen.push_back(q());
    }
    return seen;
}

// Each value differs from the one before, and 5 to 10, 15 to 0 and 9 to 6 turn over all four bits,
// so a missed clock edge cannot go unnoticed.
const std::vector<int> kValues = {5, 10, 15, 0, 9, 6};

TEST(SubcktPartRoad, TheCircuitsUpdateLinksTheTextAndTheRegisterRuns) {
    ScriptedUi ui;
    CCktDoc doc;
    DrawnRegister reg(doc);
    ASSERT_TRUE(doc.UpdateWires(false, false, false));
    EXPECT_TRUE(reg.Model()->parsed);
    EXPECT_EQ(reg.Model()->GetInstanceCount(), 4);
    // The clock's outer wire now carries the four flip-flops' clock pins.
    CWire* ck = reg.Model()->FindModelPin("CK")->GetFirstWire();
    ASSERT_NE(ck, nullptr);
    int clockPins = 0;
    for (int i = 0; i < ck->GetModelPinCount(); ++i) {
        CModelPin* pin = ck->GetModelPin(i);
        // The inner flip-flops spell their pin "Ck" and the interface spells it "CK", so the case
        // alone keeps the part's own pin out of the count.
        if (pin != nullptr && pin->GetName() == "Ck") ++clockPins;
    }
    EXPECT_EQ(clockPins, 4);
    const auto source = [&](const std::string& pin) { return reg.Source(pin); };
    EXPECT_EQ(SubcktClock(
                  doc, source, [&] { return reg.Q(); }, kValues),
              kValues);
    // A second update rebuilds the inner wiring and links it again.
    doc.wiringOutOfDate = true;
    ASSERT_TRUE(doc.UpdateWires(false, false, false));
    // 3 and 12 have opposite bits, so each output has to move after the second link.
    EXPECT_EQ(SubcktClock(doc, source, [&] { return reg.Q(); }, {3, 12}),
              (std::vector<int>{3, 12}));
}

TEST(SubcktPartRoad, SavedAndOpenedAtEachVersionRunsTheSame) {
    for (uint16_t version : {128, 156}) {
        ScriptedUi ui;
        CCktDoc doc;
        DrawnRegister reg(doc);
        ASSERT_TRUE(doc.UpdateWires(false, false, false));
        const std::vector<uint8_t> bytes = circuitfile::Save(doc, version);
        ASSERT_FALSE(bytes.empty()) << version;
        CCktDoc copy;
        {
            // The version applies to opening only; the update and the run below take place outside
            // it.
            FileVersionScope reading(version, version);
            ASSERT_TRUE(circuitfile::Open(copy, bytes)) << version;
        }
        TSubCkt* part = nullptr;
        std::vector<TestSource*> sources(6, nullptr);
        for (CElementInList* e : copy.GetParts()) {
            auto* p = dynamic_cast<CPart*>(e);
            if (p == nullptr) continue;
            if (auto* s = dynamic_cast<TSubCkt*>(p)) part = s;
            // The sources are found again by their instance names, "S" and the pin, because the
            // pointers of the first document say nothing about the copy.
            for (size_t k = 0; k < 6; ++k)
                if (p->GetInstanceName() == "S" + kPins[k])
                    sources[k] = dynamic_cast<TestSource*>(p->GetBehavior());
        }
        ASSERT_NE(part, nullptr) << version;
        ASSERT_NE(part->GetSubcktModel(), nullptr) << version;
        EXPECT_TRUE(part->GetSubcktModel()->isProtected);
        EXPECT_EQ(part->GetSubcktModel()->subcktText, SubcktReg4());
        copy.wiringOutOfDate = true;
        ASSERT_TRUE(copy.UpdateWires(false, false, false));
        const auto source = [&](const std::string& pin) {
            for (size_t k = 0; k < 6; ++k)
                if (kPins[k] == pin) return sources[k];
            return static_cast<TestSource*>(nullptr);
        };
        // Checked before the run, which uses each source without a test for null.
        for (TestSource* s : sources) ASSERT_NE(s, nullptr) << version;
        const auto q = [&] {
            int value = 0;
            for (int i = 0; i < 4; ++i) {
                CWire* w =
                    part->GetSubcktModel()->FindModelPin("Q" + std::to_string(i))->GetFirstWire();
                if (w == nullptr || (w->level != 0 && w->level != 1)) return -1;
                value |= w->level << i;
            }
            return value;
        };
        EXPECT_EQ(SubcktClock(copy, source, q, kValues), kValues) << version;
    }
}

}  // namespace

namespace {

TEST(SubcktPartRoad, ACopiedPartReadsItsTextAnewAndIsNotProbed) {
    ScriptedUi ui;
    CCktDoc doc;
    DrawnRegister reg(doc);
    ASSERT_TRUE(doc.UpdateWires(false, false, false));
    // Set only while the copy is made, to show that the state is not carried over, and cleared
    // again right after.
    reg.part->probing = 1;
    std::unique_ptr<TSubCkt> copy(static_cast<TSubCkt*>(reg.part->Clone()));
    reg.part->probing = 0;
    EXPECT_EQ(copy->probing, 0);
    EXPECT_EQ(copy->probingDocument, nullptr);
    TSubcktModel* model = copy->GetSubcktModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model, reg.Model());
    // The copy carries the text but not the parsed structure, so it has to be parsed before its
    // instances can be reached.
    EXPECT_FALSE(model->parsed);
    EXPECT_EQ(model->subcktText, reg.Model()->subcktText);
    model->ParseSubcktText(false);
    ASSERT_EQ(model->GetInstanceCount(), 4);
    // The copy must own flip-flops of its own; sharing them with the original would tie the two
    // registers together.
    EXPECT_NE(model->GetInstance(0), reg.Model()->GetInstance(0));
    EXPECT_EQ(model->GetOwnerPart(), copy.get());
}

}  // namespace
