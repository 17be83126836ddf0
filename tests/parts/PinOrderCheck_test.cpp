// The pin check after loading: binding external pins through names and
// aliases, old vertex links, the older files' pin-order conversion and its
// message.
#include <gtest/gtest.h>

#include "model/Vertex.h"
#include "parts_support.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// A part whose external pins have lost their symbol pins, as a load leaves them.
std::unique_ptr<CPart> LoadedPart(const std::vector<std::string>& symbolPins,
                                  const std::vector<ModelPinSpec>& modelPins) {
    auto part = MakePart(MakeSymbolNamed(symbolPins), MakeModel(modelPins));
    // MakePart has already bound the pins, so only that link is undone. The records, names and
    // aliases stay, and CheckPinOrder works from them.
    for (CElementInList* e : part->GetExtPins()->Group(0))
        if (e != nullptr) static_cast<CExtPin*>(e)->SetSymbolPin(nullptr);
    return part;
}

// Takes the first record whose model pin name matches exactly, or null when there is none. Entries
// in the list may be null and are passed over.
CMiniPartPin* RecordFor(CPart& part, const std::string& modelPin) {
    for (CElementInList* e : part.MiniPins()) {
        auto* record = static_cast<CMiniPartPin*>(e);
        if (record != nullptr && record->modelPinName == modelPin) return record;
    }
    return nullptr;
}

TEST(PinOrderCheck, ModelPinBindsThroughItsAlias) {
    // Version 156 lies above both limits tested below, 96 for vertex links and 133 for pin order,
    // so neither conversion for old files takes part.
    FileVersionScope scope(156, 156);
    auto part = LoadedPart({"IN", "OUT"}, {{"P1", "IN"}, {"P2", "OUT"}});
    ASSERT_NE(RecordFor(*part, "P1"), nullptr);
    // The record now names a pin the symbol lacks, which leaves the alias "IN" of "P1" as the way
    // to the symbol pin.
    RecordFor(*part, "P1")->symbolPinName = "NOPE";
    part->CheckPinOrder(0);
    ASSERT_NE(part->GetExtPin(0)->GetSymbolPin(), nullptr);
    EXPECT_EQ(part->GetExtPin(0)->GetSymbolPin()->GetName(), "IN");
    EXPECT_EQ(part->GetExtPin(0)->GetPart(), part.get());
}

// Neither the record nor the alias of the third model pin names a symbol pin any more, so its
// internal pin falls back to external index 0. That external pin must still get its own symbol pin
// "A".
TEST(PinOrderCheck, AnUnmatchedPinGoesToExternalPinZero) {
    FileVersionScope scope(156, 156);
    ScriptedUi ui;
    auto part = LoadedPart({"A", "B", "C"}, {{"A", "A"}, {"B", "B"}, {"C", "C"}});
    RecordFor(*part, "B")->active = 0;
    RecordFor(*part, "C")->symbolPinName = "ZZ";
    auto* model = part->GetBehavior();
    model->GetPin(2)->m_alias = "ZZ";
    // The pointer is fetched before the check, so the expectation afterwards reads the same
    // internal pin and not one looked up again.
    CIntPin* third = part->GetIntPinForActiveModelPin(2);
    part->CheckPinOrder(0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->extPinIndex, 0);
    ASSERT_NE(part->GetExtPin(0)->GetSymbolPin(), nullptr);
    EXPECT_EQ(part->GetExtPin(0)->GetSymbolPin()->GetName(), "A");
}

// An external pin's stored vertex index is turned into a link only for versions below 96. At 96
// the same index must be ignored.
TEST(PinOrderCheck, OldVertexIndexesAttachOnlyBeforeVersion96) {
    for (auto [version, attached] :
         {std::pair{uint16_t(95), true}, std::pair{uint16_t(96), false}}) {
        SCOPED_TRACE(version);
        FileVersionScope scope(version, version);
        CCktDoc doc;
        CVertex* vertices[2] = {};
        doc.AddVertexAt(0, 32, vertices[0], false, -1);
        doc.AddVertexAt(0, 64, vertices[1], false, -1);
        CPart* part = Place(doc, LoadedPart({"1", "2"}, {{"1", "1"}, {"2", "2"}}));
        // The index is read back from the vertex, so the test does not depend on how the document
        // numbers its vertices.
        part->GetExtPin(0)->oldVertexIndex = static_cast<int16_t>(vertices[1]->GetIndex());
        part->GetExtPin(1)->oldVertexIndex = 999;  // names nothing: skipped
        part->CheckPinOrder(0);
        EXPECT_EQ(part->GetExtPin(0)->GetVertex() == vertices[1], attached);
        EXPECT_EQ(part->GetExtPin(1)->GetVertex(), nullptr);
    }
}

// A resistor whose model pins stand reversed and that has no model-pin
// records, as files before 133 keep it.
std::unique_ptr<CPart> OldResistor(bool reversed) {
    CResistorBehavior* model = MakeResistor();
    if (reversed) {
        std::vector<CBehPin*> pins;
        // The pins are cloned before ReleasePins gives up the originals; the clones are then
        // adopted from last to first, which reverses the order.
        for (CBehPin* pin : model->Pins()) pins.push_back(pin->Clone());
        model->ReleasePins();
        for (auto it = pins.rbegin(); it != pins.rend(); ++it) model->AdoptPin(*it);
    }
    auto part = MakePart(MakeSymbolNamed({"R+", "R-"}), model);
    part->m_instanceName = "R7";
    // MakePart fills in the records, so they must be cleared to get the state of an old file.
    part->ClearMiniPins();
    return part;
}

// Reversed pins at version 132 are put right with one message, pins in order at 132 pass silently,
// and at 133 even reversed pins bring no message.
TEST(PinOrderCheck, OldPinOrderIsConvertedWithOneMessage) {
    struct Case {
        uint16_t version;
        bool reversed;
        int messages;
    };
    const Case cases[] = {{132, true, 1}, {132, false, 0}, {133, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.reversed ? " reversed" : " in order"));
        ScriptedUi ui;
        FileVersionScope scope(c.version, c.version);
        auto part = OldResistor(c.reversed);
        part->CheckPinOrder(0);
        const auto texts = ui.Texts();
        // This must stop the test on a mismatch, because the next check reads the first text.
        ASSERT_EQ(static_cast<int>(texts.size()), c.messages);
        if (c.messages > 0)
            EXPECT_EQ(texts[0],
                      "Reference Designator: R7\nThis device used to have incorrect pin "
                      "ordering.\nThe program will attempt to fix it, but you should check it "
                      "regardless.\n");
        // Both cases at 132 must end with "R+" before "R-", and the cleared records must be there
        // again.
        if (c.version < 133) {
            ASSERT_EQ(part->GetBehavior()->GetPinCount(), 2);
            EXPECT_EQ(part->GetBehavior()->GetPin(0)->m_name, "R+");
            EXPECT_EQ(part->GetBehavior()->GetPin(1)->m_name, "R-");
            EXPECT_GE(part->MiniPins().GetSize(), 2);
        }
    }
}

}  // namespace
