// Whole road of a database part into circuits: a two-section gate device
// with an analog partner restored into one template, checked, made into
// parts of a mixed and of a digital circuit, saved and opened again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTemplate_support.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_file_support.h"
#include "model/ExtPin.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "partsdb/SymbolTemplate.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Writes each pin as group:pin:model pin:symbol pin:pads:active, so that one ElementsAre checks
// both content and order. Empty names leave their colons in place: a supply pad with neither model
// nor symbol pin reads "COM:VCC:::14:0".
std::vector<std::string> PinMap(const CPartTemplate& t) {
    std::vector<std::string> out;
    for (CElementInList* e : t.GetPartPins()) {
        const auto* p = static_cast<const CPartPin*>(e);
        if (p == nullptr) continue;
        out.push_back(p->group + ":" + p->pinName + ":" + p->modelPinName + ":" + p->symbolPinName +
                      ":" + p->packagePins + ":" + std::to_string(p->active));
    }
    return out;
}

// Gives the part's pin pairs as "model->symbol" in list order, which lets a test see model pins
// renamed while the symbol pins stay as they were.
std::vector<std::string> MiniPins(CPart& part) {
    std::vector<std::string> out;
    for (int i = 0; i < part.MiniPins().GetSize(); ++i) {
        const CMiniPartPin* r = part.MiniPins().GetAtAs(i);
        if (r != nullptr) out.push_back(r->modelPinName + "->" + r->symbolPinName);
    }
    return out;
}

// Takes over the reference that the restore hands out: the constructor adds none and the
// destructor gives one back, also when an ASSERT leaves the test early. A null template is
// allowed.
struct RoadHeld {
    explicit RoadHeld(CPartTemplate* t) : t(t) {}
    ~RoadHeld() {
        if (t != nullptr) t->Release();
    }
    CPartTemplate* operator->() const { return t; }
    CPartTemplate* t;
};

class PartTemplateRoad : public PartTemplateDbTest {};

TEST_F(PartTemplateRoad, GateDeviceIsRestoredWhole) {
    const int32_t id = StoreGateDevice();
    // The part is stored as "74X86" and asked for in lower case, so the lookup must ignore case,
    // while the device name below must come back in its stored spelling.
    RoadHeld t(RestorePartTemplateByName(parts, "74x86"));
    ASSERT_NE(t.t, nullptr);
    EXPECT_THAT(ui.Texts(), IsEmpty());
    EXPECT_EQ(t->GetDatabaseID(), id);
    EXPECT_EQ(t->GetRefCount(), 1);
    EXPECT_EQ(t->m_deviceName, "74X86");
    // The database holds ' U ' with a blank on either side; the restore trims it.
    EXPECT_EQ(t->m_schName, "U");
    EXPECT_EQ(t->m_partsPerPackage, 2);
    EXPECT_EQ(t->m_value, "xor");
    EXPECT_EQ(t->m_familyName, "LS");
    EXPECT_EQ(t->m_category, "Gates");
    EXPECT_EQ(t->m_symbolName, "XOR2");
    ASSERT_NE(t->GetBehavior(), nullptr);
    EXPECT_TRUE(t->GetBehavior()->IsDigitalModel());
    ASSERT_NE(t->GetAltBehavior(), nullptr);
    EXPECT_TRUE(t->GetAltBehavior()->IsMacro());
    EXPECT_EQ(t->m_modelId, t->GetBehavior()->m_dbId);
    // The part was stored with the analog to digital map alone (a to A and so on). The restored
    // template must answer in both directions.
    EXPECT_EQ(t->m_digitalToAnalogPins.at("Y"), "y");
    EXPECT_EQ(t->m_analogToDigitalPins.at("b"), "B");
    ASSERT_NE(t->GetPackage(), nullptr);
    EXPECT_EQ(t->GetPackage()->m_packageName, "DIP14");
    // Pads of section B are those of section A plus 3, so A's pad 1 becomes 4. The supply rows
    // carry -1 for both pin ids, hence the empty names and the 0 for inactive. GND is stored under
    // the group 'common' and must come back as COM.
    EXPECT_THAT(PinMap(*t.t),
                ElementsAre("A:A:A:A:1:1", "A:B:B:B:2:1", "A:Y:Y:Y:3:1", "B:A:A:A:4:1",
                            "B:B:B:B:5:1", "B:Y:Y:Y:6:1", "COM:VCC:::14:0", "COM:GND:::7:0"));
    EXPECT_TRUE(t->CheckPinConsistency());
    // Two parts per package make the template itself answer for the letters A and B; C lies past
    // its last section.
    EXPECT_EQ(t->FindSection("B"), t.t);
    EXPECT_EQ(t->FindSection("C"), nullptr);
    // Restoring must leave the record sets closed again.
    EXPECT_FALSE(parts.m_pPartsSet->IsOpen());
    EXPECT_FALSE(parts.m_pPartPinSet->IsOpen());
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

TEST_F(PartTemplateRoad, MixedAndDigitalCircuitsGetTheirDomainsModelAndSurviveSaving) {
    StoreGateDevice();
    CCktDoc mixed;
    mixed.SetCircuitMode(1);
    CCktDoc digital;
    digital.SetCircuitMode(0);
    CPart* analogPart = nullptr;
    CPart* digitalPart = nullptr;
    // Each circuit gets a template of its own, because CreatePart can rename the template's pins
    // for the circuit's mode. The template is released at the end of each pass, while the part is
    // used long after it.
    for (auto [doc, made] : {std::pair{&mixed, &analogPart}, std::pair{&digital, &digitalPart}}) {
        RoadHeld t(RestorePartTemplateByName(parts, "74X86"));
        ASSERT_NE(t.t, nullptr);
        ASSERT_TRUE(t->CheckPinConsistency());
        CPart* part = t->CreatePart(doc);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(typeid(*part), typeid(CPart));
        // Declared after the template holder, so it is destroyed first, before the template is
        // released. The device shares the template's package object instead of having a copy.
        std::unique_ptr<CPartPackage> device(t->CreatePackage(doc));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetPackage(), t->GetPackage());
        EXPECT_EQ(device->FindPin(""), 2);
        // Six gate pins of the two sections and two supply pads make 8 entries.
        EXPECT_EQ(device->GetPinMapSize(), 8);
        part->SetDocument(doc);
        part->AddToList(doc->GetParts());
        part->AddRef();
        part->SetPosition(960, 480);
        part->CreatePinVertices(doc);
        doc->AddPartModels(part);
        part->CheckPinOrder(0);
        *made = part;
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());

    // In mode 1 the analog partner becomes the main model and the digital one takes the partner's
    // place. The model pins follow through the map, A to a, and the symbol pins keep their
    // capitals.
    ASSERT_TRUE(analogPart->GetBehavior()->IsMacro());
    EXPECT_TRUE(analogPart->GetAltBehavior()->IsDigitalModel());
    EXPECT_THAT(MiniPins(*analogPart), ElementsAre("a->A", "b->B", "y->Y"));
    EXPECT_EQ(analogPart->m_instanceName, "U");
    EXPECT_EQ(analogPart->m_deviceName, "74X86");
    EXPECT_EQ(analogPart->m_partsPerPackage, 2);
    EXPECT_EQ(analogPart->m_packageName, "DIP14");
    // One section's three pins, out of the eight entries the template lists.
    EXPECT_EQ(analogPart->GetExtPins()->Group(0).GetSize(), 3);
    EXPECT_EQ(analogPart->GetBehavior()->GetOwnerPart(), analogPart);

    // Mode 0 wants a digital model, which is the one stored as the main model, so nothing is
    // exchanged or renamed.
    ASSERT_TRUE(digitalPart->GetBehavior()->IsDigitalModel());
    EXPECT_TRUE(digitalPart->GetAltBehavior()->IsMacro());
    EXPECT_THAT(MiniPins(*digitalPart), ElementsAre("A->A", "B->B", "Y->Y"));

    const std::vector<std::string> lines = circuitfile::NetsAndLines(mixed);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[1], ::testing::HasSubstr("xor_a"));

    // Saved and opened again, each part keeps its model, pins and line. A
    // file read numbers the model pins by position, so the first reopened
    // copy is the one whose file must come back byte for byte.
    for (CCktDoc* doc : {&mixed, &digital}) {
        const std::vector<std::string> before = circuitfile::NetsAndLines(*doc);
        const std::vector<uint8_t> saved = circuitfile::Save(*doc);
        ASSERT_FALSE(saved.empty());
        CCktDoc reopened;
        ASSERT_TRUE(circuitfile::Open(reopened, saved));
        EXPECT_EQ(circuitfile::NetsAndLines(reopened), before);
        CPart* part = CircuitParts(reopened).at(0);
        EXPECT_EQ(MiniPins(*part), MiniPins(*CircuitParts(*doc).at(0)));
        // The subcircuit model comes back as a model of the subcircuit class.
        EXPECT_EQ(part->GetBehavior()->GetModelClass() == 35, doc == &mixed);
        // Comparing with the document's address lets one loop body demand true for one circuit and
        // false for the other.
        EXPECT_EQ(part->GetBehavior()->IsDigitalModel(), doc == &digital);
        EXPECT_EQ(part->m_deviceName, "74X86");
        EXPECT_EQ(part->GetExtPins()->Group(0).GetSize(), 3);
        const std::vector<uint8_t> again = circuitfile::Save(reopened);
        CCktDoc third;
        ASSERT_TRUE(circuitfile::Open(third, again));
        // The comparison is with the second file and not the first, so a difference between those
        // two does not fail the test.
        EXPECT_EQ(circuitfile::Save(third), again);
    }
    EXPECT_THAT(ui.Texts(), IsEmpty());
}

}  // namespace
