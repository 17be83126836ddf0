// Grouping parts into device instances from the part-pin records an older
// circuit file holds, the pin types the exports read, the parts reported
// without a package, and the bill of materials over the result.
#include "interchange/PackageList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandIds.h"
#include "app/TextDoc.h"
#include "behaviors/BehPin.h"
#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/circuitfile/circuit_fixtures.h"
#include "interchange/PcbExport.h"
#include "interchange/PcbWriters.h"
#include "parts/Package.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "pcb_circuit_support.h"
#include "platform/ScriptedUi.h"

namespace package_list_test {

// modelPin is the index of a pin in the part's model, counted from 0; -1 means the record has no
// model pin. An empty type leaves the pin type to be worked out from the model pin.
struct PinSpec {
    std::string name;
    std::string group;
    std::string pad;
    std::string type;
    int modelPin;
};

// A part as an older file leaves it: its part-pin records with pads, and
// the package it was imported with, but no device instance.
CPart* OldPart(CCktDoc& doc, CBehavior* model, const std::string& name, const std::string& device,
               int section, const std::vector<PinSpec>& pins,
               const std::string& package = "DIP14") {
    // Every part lands on the same spot, since grouping is tested on names, devices and sections.
    // The pins are not wired.
    CPart* part = pcb::Place(doc, model, name, 0, 0);
    part->m_deviceName = device;
    part->m_section = section;
    part->m_partsPerPackage = 2;
    // An empty package name leaves the part with neither a package name nor an import link, which
    // is how a part without a package is made below.
    if (!package.empty()) {
        part->m_packageName = package;
        auto* physical = new CPackage;
        physical->m_packageName = package;
        part->SetImportLink(physical);
    }
    for (const PinSpec& wanted : pins) {
        auto* pin = new CPartPin;
        pin->pinName = wanted.name;
        pin->symbolPinName = wanted.name;
        pin->group = wanted.group;
        pin->packagePins = wanted.pad;
        pin->electricalType = wanted.type;
        pin->modelPinPosition = wanted.modelPin;
        // Add comes first because the record's index is the position that Add returns.
        pin->SetIndex(part->PartPins().Add(pin));
    }
    return part;
}

// Keeps the order of the document's own list, so callers can tell the first instance founded from
// a later one by its index. The pointers stay the document's and must not outlive it.
std::vector<CPartPackage*> Instances(CCktDoc& doc) {
    std::vector<CPartPackage*> out;
    for (CElementInList* e : doc.GetPartPackages())
        if (auto* p = dynamic_cast<CPartPackage*>(e)) out.push_back(p);
    return out;
}

// ui is declared before doc, so it is built first and destroyed last, and is there for the
// document's whole life.
class PackageList : public ::testing::Test {
protected:
    ScriptedUi ui;
    CCktDoc doc;
};

TEST_F(PackageList, SectionsOfOneDeviceShareAnInstanceAndAClashGetsItsOwn) {
    CBehavior* gate = pcb::Subcircuit("NAND", {"A", "Y"});
    // Each part carries the pins of both sections, as a whole-device record does: A and Y of group
    // A on pads 1 and 3, those of group B on pads 4 and 6.
    const std::vector<PinSpec> pins = {{"A", "A", "1", "", 0},
                                       {"Y", "A", "3", "", 1},
                                       {"A", "B", "4", "", 0},
                                       {"Y", "B", "6", "", 1}};
    // Sections count from 0, so section 0 becomes suffix A and section 1 suffix B. The third part
    // asks for section 1 again, which the second already holds in U1, so it has to found another
    // instance.
    CPart* a = OldPart(doc, gate, "U1", "7400", 0, pins);
    CPart* b = OldPart(doc, gate, "U1", "7400", 1, pins);
    CPart* c = OldPart(doc, gate, "U1", "7400", 1, pins);
    std::string errors;
    PackageNameMap names;
    BuildPackageList(doc, errors, names);
    // A clash of sections is settled by a new instance and is not reported as an error.
    EXPECT_EQ(errors, "");
    const auto list = Instances(doc);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetName(), "U1");
    EXPECT_EQ(list[0]->m_parts, (std::vector<CPart*>{a, b}));
    EXPECT_EQ(a->m_sectionSuffix, "A");
    EXPECT_EQ(b->m_sectionSuffix, "B");
    EXPECT_EQ(list[1]->m_parts, (std::vector<CPart*>{c}));
    EXPECT_EQ(c->GetPartPackage(), list[1]);
    EXPECT_EQ(c->m_sectionSuffix, "B");
    EXPECT_EQ(names.at("U1"), list[0]);
    // The plain name is taken by the first instance, so the second is filed under name and device
    // joined by a semicolon.
    EXPECT_EQ(names.at("U1;7400"), list[1]);
    // The founding part's pins cover the package; the second section adds
    // none.
    EXPECT_EQ(list[0]->GetPinMapSize(), 4);
    EXPECT_EQ(list[1]->GetPinMapSize(), 4);
    // Pin name alone is ambiguous here: Y is on pad 3 in group A and on pad 6 in group B. The
    // group has to take part in the lookup.
    const CPackagePin* entry = list[0]->FindPinMapEntry("Y", "B");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_padName, "6");
    EXPECT_EQ(entry->m_ownerName, "7400");
    // This is the number of pads, not the highest pad number, which is 6.
    EXPECT_EQ(list[0]->GetPackage()->m_padCount, 4);
}

TEST_F(PackageList, PinTypesComeFromTheTypeTextOrTheModelPin) {
    CBehavior* model = pcb::Subcircuit("MIX", {"I", "O", "B", "N", "P", "Q"});
    const int directions[] = {kDirectionInput, kDirectionOutput, kDirectionBidirectional,
                              kDirectionNone, kDirectionInput};
    // Only the first five of the six model pins are made digital. Q keeps what the model was built
    // with, and so covers the case where direction does not decide the type.
    for (int k = 0; k < 5; ++k) {
        model->GetPin(k)->m_domain = kDomainDigital;
        model->GetPin(k)->m_direction = directions[k];
    }
    // The flag outranks the direction: this pin is also a digital input, yet the expected type is
    // PO and not IN.
    model->GetPin(4)->m_extraFlag = 1;  // marked as a power pin
    // Each case holds a record, then the pin type and net name expected for it. Type text wins
    // over the model: V and T both point at model pin 0, a digital input, but VEE gives PO with
    // net VEE and OUT gives PA. With no text, the same model pin gives IN.
    struct {
        PinSpec pin;
        const char* type;
        const char* net;
    } cases[] = {
        {{"G", "COM", "7", "gnd", -1}, "PO", "gnd"}, {{"V", "COM", "14", "VEE", 0}, "PO", "VEE"},
        {{"T", "A", "1", "OUT", 0}, "PA", ""},       {{"I", "A", "2", "", 0}, "IN", ""},
        {{"O", "A", "3", "", 1}, "OU", ""},          {{"B", "A", "4", "", 2}, "IO", ""},
        {{"N", "A", "5", "", 3}, "PA", ""},          {{"P", "A", "6", "", 4}, "PO", ""},
        {{"Q", "A", "8", "", 5}, "PA", ""},  // an analog model pin
        {{"X", "A", "9", "", -1}, "", ""},   // no model pin
    };
    std::vector<PinSpec> pins;
    // Records are added in case order, because the loop below compares map entry k with case k.
    for (const auto& c : cases) pins.push_back(c.pin);
    OldPart(doc, model, "U2", "", 0, pins);
    std::string errors;
    PackageNameMap names;
    BuildPackageList(doc, errors, names);
    const auto list = Instances(doc);
    ASSERT_EQ(list.size(), 1u);
    // Must stop the test on a mismatch, since the map's size bounds the loop that indexes cases.
    ASSERT_EQ(list[0]->GetPinMapSize(), static_cast<int>(std::size(cases)));
    for (int k = 0; k < list[0]->GetPinMapSize(); ++k) {
        SCOPED_TRACE(cases[k].pin.name);
        const CPackagePin* entry = list[0]->GetPinMapEntry(k);
        EXPECT_EQ(entry->m_pinType, cases[k].type);
        EXPECT_EQ(entry->m_netName, cases[k].net);
        EXPECT_EQ(entry->m_padName, cases[k].pin.pad);
        // A power pin of a part without device name is owned by "PO".
        EXPECT_EQ(entry->m_ownerName, std::string(cases[k].net).empty() ? "" : "PO");
    }
    EXPECT_EQ(list[0]->GetPinMapEntry(0)->m_group, "COM");
    // Both forms of a power pin count as that net's pin.
    EXPECT_TRUE(HasPackagePinOfType(doc, "GND"));
    // The map's power nets are "gnd" and "VEE". The query for GND succeeds although the entry is
    // in lower case, while VEE does not answer for VCC.
    EXPECT_FALSE(HasPackagePinOfType(doc, "VCC"));
}

TEST_F(PackageList, PartsWithoutPackageAreListedUnlessNoBoardNeedsThem) {
    OldPart(doc, circuitfile::FactoryModel(kClassResistor), "R9", "RES", 0, {}, "");
    OldPart(doc, circuitfile::FactoryModel(kClassGround), "GND1", "GROUND", 0, {}, "");
    OldPart(doc, circuitfile::FactoryModel(kClassCapacitor), "C3", "CAP", 0, {}, "");
    // Starts with text already in place to show that new messages are appended to the caller's
    // string, not written over it.
    std::string errors = "before\r\n";
    PackageNameMap names;
    BuildPackageList(doc, errors, names);
    EXPECT_EQ(errors, "before\r\nNo package for part R9.RES\r\nNo package for part C3.CAP\r\n");
    // A part without a package founds no instance, so nothing is entered in the name map either.
    EXPECT_TRUE(Instances(doc).empty());
    EXPECT_TRUE(names.empty());

    // The ground stands in the second group of the bill of materials.
    const std::string bom = GetBillOfMaterialsText(doc);
    // The leading tab is the empty first column: with no instance there is no device name to
    // print. Package and value are empty too, which gives three tabs before the part's name.
    EXPECT_NE(bom.find("\tGROUND\t\t\tGND1\n"), std::string::npos) << bom;
}

TEST_F(PackageList, BillOfMaterialsOfAnEmptyCircuit) {
    // The title goes into the first line of the report; the column heading is written even when
    // there are no parts to list.
    doc.SetTitle("empty");
    EXPECT_EQ(GetBillOfMaterialsText(doc),
              "Bill of Materials: empty\n\n"
              "device name\tDevice Title\tPackage\tProp. Value\tPart Instances\n\n");
}

TEST_F(PackageList, BillOfMaterialsOfTheExportCircuit) {
    pcb::BuildExportCircuit(doc);
    const std::string bom = GetBillOfMaterialsText(doc);
    // One line stands for the whole instance, with its sections joined in the last column. The
    // value column is empty for a gate, hence the two tabs after DIP14.
    EXPECT_NE(bom.find("U1\t7400\tDIP14\t\tU1A, U1B\n"), std::string::npos) << bom;
    // A resistor's and a capacitor's lines show their models' values.
    EXPECT_NE(bom.find("R1\tRES\tAXIAL400\t"), std::string::npos) << bom;
    EXPECT_NE(bom.find("X1\tAMP\tSIP3\t\tX1\n"), std::string::npos) << bom;
}

// The bill of materials of the examples, through its command: each
// part's line names the part as the PCB exports declare it, with the
// package they write for it. The common-emitter's signal source is V2 (its
// supply V1 has no package).
TEST_F(PackageList, TheBillOfMaterialsOfTheExamplesNamesEachPartsPackage) {
    struct Hooks : CircuitCommandHooks {
        // The command gets a bare pointer, so the hook keeps the document alive for the test to
        // read afterwards. Opening another report destroys the one before.
        CTextDoc* OpenReportWindow() override {
            window = std::make_unique<CTextDoc>();
            return window.get();
        }
        std::unique_ptr<CTextDoc> window;
    } hooks;
    // Declared after hooks so that it is destroyed first, and the hooks are no longer installed
    // when they go away.
    ScopedCircuitCommandHooks scoped{hooks};
    struct Line {
        const char* part;
        const char* device;
        const char* package;
    };
    const struct {
        const char* file;
        std::vector<Line> lines;
    } examples[] = {
        {"rc-lowpass.ckt",
         {{"V1", "VPULSE", "HDR2"}, {"R1", "1K", "AXIAL400"}, {"C1", "100N", "RADIAL100"}}},
        {"common-emitter.ckt",
         {{"V2", "VAC", "HDR2"},
          {"R1", "1K", "AXIAL400"},
          {"R2", "1K", "AXIAL400"},
          {"Q1", "2N3904", "TO92"},
          {"C1", "10U", "RADIAL200"}}},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.file);
        CCktDoc circuit;
        ASSERT_TRUE(
            circuit.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/" + example.file));
        ASSERT_TRUE(circuit.OnCommand(ID_BILL_OF_MATERIALS));
        ASSERT_NE(hooks.window, nullptr);
        const std::string bom = hooks.window->m_text;

        const std::string pads =
            (std::filesystem::temp_directory_path() / "z9_bom_example_pads.net").string();
        ExportPCB(circuit, pads, kPcbPads);
        // Binary mode keeps the CR LF pairs, which the search in the netlist below spells out.
        std::ifstream in(pads, std::ios::binary);
        const std::string netlist{std::istreambuf_iterator<char>(in), {}};
        std::filesystem::remove(pads);

        for (const Line& c : example.lines) {
            SCOPED_TRACE(c.part);
            // The line feed in front ties the part's name to the start of a line, and the tab
            // behind ends the package name, so a longer name cannot match. For R1 the text sought
            // is R1, 1K and AXIAL400, each followed by a tab.
            EXPECT_NE(
                bom.find(std::string("\n") + c.part + "\t" + c.device + "\t" + c.package + "\t"),
                std::string::npos)
                << bom;
            // The netlist joins device and package with an at sign, as in 1K@AXIAL400, and the
            // part's line must end right there.
            EXPECT_NE(netlist.find(std::string("\n") + c.part + "\t" + c.device + "@" + c.package +
                                   "\r\n"),
                      std::string::npos)
                << netlist;
        }
    }
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

TEST_F(PackageList, AVersion132CircuitIsRegroupedAndKeepsItsPowerNets) {
    CCktDoc drawn;
    pcb::BuildExportCircuit(drawn);
    // The shared pins carry their power types, as the parts database gives
    // them.
    for (CElementInList* e : drawn.GetParts()) {
        auto* part = dynamic_cast<CPart*>(e);
        if (part == nullptr) continue;
        for (CElementInList* r : part->MiniPins()) {
            auto* record = static_cast<CMiniPartPin*>(r);
            // The type text is set to the net's own name before the circuit is written, because
            // regrouping after the reopen reads the power net from that text.
            if (record->symbolPinName == "GND" || record->symbolPinName == "VCC")
                record->electricalType = record->symbolPinName;
        }
    }
    const std::vector<uint8_t> bytes = circuitfile::WriteVersion(drawn, 132);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(circuitfile::Open(doc, bytes)) << ::testing::PrintToString(ui.Texts());
    const auto list = Instances(doc);
    ASSERT_FALSE(list.empty());
    // The regrouped instance is called U1A, where the drawn circuit's bill of materials calls it
    // U1.
    EXPECT_EQ(list[0]->GetName(), "U1A");
    bool foundPower = false;
    for (int k = 0; k < list[0]->GetPinMapSize(); ++k) {
        const CPackagePin* entry = list[0]->GetPinMapEntry(k);
        // Both conditions must hold on the same entry: a pin of type PO whose net is GND, not just
        // one of each somewhere in the map.
        if (entry != nullptr && entry->m_pinType == "PO" && entry->m_netName == "GND")
            foundPower = true;
    }
    EXPECT_TRUE(foundPower);
    EXPECT_TRUE(HasPackagePinOfType(doc, "GND"));
    EXPECT_TRUE(HasPackagePinOfType(doc, "VCC"));
    std::string errors;
    // The writer is called directly here, without ExportPCB, so the test brings the wires up to
    // date and then rebuilds the nodes itself.
    doc.UpdateWires(false, true, false);
    doc.RebuildNodes();
    const std::string pads = WritePadsNetlist(doc, errors);
    // The writer's own text ends lines in a bare LF; the exported files have CR LF.
    EXPECT_NE(pads.find("*SIGNAL* GND\n"), std::string::npos) << pads;
    EXPECT_NE(pads.find("*SIGNAL* VCC\n"), std::string::npos) << pads;
}

TEST_F(PackageList, CommonPinsSurviveSaveAndReopen) {
    CCktDoc drawn;
    pcb::BuildExportCircuit(drawn);
    // Version 0 stands for the ordinary save; 132 goes through the writer for that older version.
    for (const int version : {0, 132}) {
        SCOPED_TRACE(version);
        const std::vector<uint8_t> bytes =
            version == 0 ? circuitfile::Save(drawn) : circuitfile::WriteVersion(drawn, version);
        ASSERT_FALSE(bytes.empty());
        CCktDoc reopened;
        ASSERT_TRUE(circuitfile::Open(reopened, bytes)) << ::testing::PrintToString(ui.Texts());
        int commonPins = 0, sectionPins = 0;
        for (CElementInList* e : reopened.GetParts()) {
            auto* part = dynamic_cast<CPart*>(e);
            if (part == nullptr) continue;
            if (part->m_deviceName != "7400") continue;
            for (CElementInList* r : part->MiniPins()) {
                const auto* record = static_cast<const CMiniPartPin*>(r);
                const bool shared =
                    record->symbolPinName == "GND" || record->symbolPinName == "VCC";
                // Checked in both directions: a supply pin that lost its common mark fails, and so
                // does a section's own pin that gained one.
                EXPECT_EQ(record->common != 0, shared) << record->symbolPinName;
                (shared ? commonPins : sectionPins) += 1;
            }
        }
        // The 7400 is drawn as two sections, U1A and U1B. Each has the two shared supply pins,
        // making 4, and three pins of its own, making 6.
        EXPECT_EQ(commonPins, 4);
        EXPECT_EQ(sectionPins, 6);
        if (version == 0) {
            // The board sees the reopened circuit as drawn.
            std::string errors;
            // A freshly drawn circuit is the reference, so both sides get the same wire update and
            // node rebuild before their netlists are compared.
            CCktDoc again;
            pcb::BuildExportCircuit(again);
            for (CCktDoc* doc : {&again, &reopened}) {
                doc->UpdateWires(false, true, false);
                doc->RebuildNodes();
            }
            // Only the netlists are compared; the messages of both calls go into one string that
            // is not checked.
            EXPECT_EQ(WritePadsNetlist(reopened, errors), WritePadsNetlist(again, errors));
        }
    }
}

}  // namespace package_list_test
