// The edge cases of each PCB format's writer, on small circuits built in
// memory: component lines from device instances, net lines from drawn
// wires, power blocks from pin maps.
#include "interchange/PcbWriters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "interchange/PcbExport.h"
#include "model/Node.h"
#include "pcb_circuit_support.h"
#include "platform/ScriptedUi.h"

namespace pcb_writers_test {

// A device instance without parts, with a package of that name.
CPartPackage* Bare(CCktDoc& doc, const std::string& name, const std::string& device,
                   CPackage* package) {
    auto* instance = new CPartPackage;
    instance->SetName(name);
    instance->m_deviceName = device;
    instance->SetDocument(&doc);
    // A null package is left unset on purpose: such an instance exists in the document but has no
    // package, the case the writers must skip.
    if (package != nullptr) instance->SetPackage(package);
    // The instance joins the list first and its reference is taken after, the same order Place and
    // Instance follow in the support header.
    instance->AddToList(doc.GetPartPackages());
    instance->AddRef();
    return instance;
}

// Builds a package on the heap that Bare hands on to its instance; no test deletes it. The pad
// count is left at its default, unlike in the packages pcb::Instance makes.
CPackage* Package(const std::string& name, const std::vector<CPackageAlias*>& aliases = {},
                  const std::string& value = "") {
    auto* package = new CPackage;
    package->m_packageName = name;
    package->m_valueText = value;
    for (CPackageAlias* alias : aliases) package->AppendAlias(alias, false);
    return package;
}

// Shared state of the tests: an empty document that each test fills, and the error text handed to
// the writers. Tests that draw wires must call Wire before writing, because net lines are read
// from the document's nodes.
class PcbWriters : public ::testing::Test {
protected:
    // Joining parts only draws wires. The wires are brought up to date first and the nodes rebuilt
    // from them second; a circuit changed after this call needs another one before its nets can be
    // checked.
    void Wire() {
        doc.UpdateWires(false, true, false);
        doc.RebuildNodes();
    }
    // Declared before the document, so it is constructed first and destroyed last and is there for
    // the document's whole life.
    ScriptedUi ui;
    CCktDoc doc;
    std::string errors;
};

// The library name loses its extension and is put in capitals, so "linear.lbr" and "LINEAR" give
// the same script. An alias without a library still gets its add line, but no use line of its own,
// and is reported.
TEST_F(PcbWriters, EagleLibrariesLoseTheirExtensionAndMissingOnesAreListed) {
    struct {
        const char* library;
        const char* lines;
    } cases[] = {
        {"linear.lbr", "use '-*';\nuse 'LINEAR';\nadd DIL14  'U1' (0.00 0.00);\n"},
        {"LINEAR", "use '-*';\nuse 'LINEAR';\nadd DIL14  'U1' (0.00 0.00);\n"},
        {"", "use '-*';\nadd DIL14  'U1' (0.00 0.00);\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        // A fresh document for each case; in the shared one the earlier U1 instances would stay in
        // the list and appear in the next script.
        CCktDoc one;
        Bare(one, "U1", "7400", Package("DIP14", {pcb::Alias("Eagle", "DIL14", c.library)}));
        std::string found;
        // The extra line end is the blank line that closes the component section; with no nets and
        // no power pins nothing follows it.
        EXPECT_EQ(WriteEagleBoardScript(one, found), std::string(c.lines) + "\n");
        // The message names the package, DIP14, and not the instance U1.
        EXPECT_EQ(found, *c.library == 0 ? "Missing library for part DIP14.\r\n" : "");
    }
}

TEST_F(PcbWriters, EaglePackagesFillAGridTenRowsHighAndGetTheirValues) {
    for (int i = 0; i < 12; ++i) {
        // Only R1 has a value, so one script shows both forms of a component entry.
        const std::string value = i == 0 ? "10k" : "";
        Bare(doc, "R" + std::to_string(i + 1), "RES",
             Package("AX", {pcb::Alias("Eagle", "R", "rcl")}, value));
    }
    const std::string script = WriteEagleBoardScript(doc, errors);
    EXPECT_NE(script.find("add R  'R1' (0.00 0.00);\nvalue R1 10k;\n"), std::string::npos);
    // The next component's use line follows at once, which shows that an empty value writes no
    // value line.
    EXPECT_NE(script.find("add R  'R2' (0.00 1.00);\nuse"), std::string::npos);
    // R12 is the last component, so the blank line after it ends the section.
    EXPECT_NE(script.find("add R  'R12' (1.00 1.00);\n\n"), std::string::npos) << script;
    EXPECT_EQ(errors, "");
}

// A semicolon ends an Eagle command, a quote ends a quoted name and a line break splits the line.
// Each is replaced by one underscore: "R;1" becomes R_1, "R'X" becomes R_X and the value "1k\nq"
// becomes 1k_q. The same R_1 must appear in the add and value lines, or the value would go to an
// unknown part.
TEST_F(PcbWriters, EagleNamesThatWouldEndACommandAreWrittenWithUnderscores) {
    Bare(doc, "R;1", "RES", Package("AX", {pcb::Alias("Eagle", "R'X", "rcl")}, "1k\nq"));
    const std::string script = WriteEagleBoardScript(doc, errors);
    EXPECT_NE(script.find("add R_X  'R_1' (0.00 0.00);\nvalue R_1 1k_q;\n"), std::string::npos)
        << script;
    // The message quotes the name both as it was and as it was written, so the user can find the
    // part on the schematic.
    EXPECT_NE(errors.find("\"R;1\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("written as \"R_1\".\r\n"), std::string::npos) << errors;
    // In the message the line break inside the value shows as a space, which keeps the report on
    // one line.
    EXPECT_NE(errors.find("\"1k q\""), std::string::npos) << errors;
}

// Place adds parts but no device instance, so neither pin on this net has a package pad to name.
// The signal is still written, with an empty pin list.
TEST_F(PcbWriters, ANodeOfUnpackagedPartsHasItsHeaderAndTerminatorOnly) {
    CPart* a = pcb::Place(doc, pcb::Subcircuit("A", {"1"}), "Q1", 0, 0);
    CPart* b = pcb::Place(doc, pcb::Subcircuit("B", {"1"}), "Q2", 960, 0);
    pcb::Join(doc, a, 0, b, 0);
    Wire();
    // The only join makes the first node the one under test. The assertion below stops the test
    // before a null node could be dereferenced.
    auto* node = dynamic_cast<CNode*>(doc.GetNodes().GetAt(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(WriteEagleSignal(doc, *node, errors), "Signal '" + node->name + "'\t;\n");
    EXPECT_EQ(WritePadsSignal(doc, *node, errors), "*SIGNAL* " + node->name + " \n\n");
}

// The export circuit joins C1 and the gates' GND pins to the ground part, which gives net "0" by
// the wiring. The pin map of U1 has a GND entry on pad 7, which gives the separate, unquoted power
// signal.
TEST_F(PcbWriters, AGroundNetIsWrittenFromTheWiringAndAgainAsPowerSignal) {
    pcb::BuildExportCircuit(doc);
    // The wiring names the ground net "0"; a net named GND by the user
    // appears both as a quoted signal and as the power signal.
    Wire();
    const std::string script = WriteEagleBoardScript(doc, errors);
    EXPECT_NE(script.find("Signal GND \t'U1'\t'7'  \n\t;\n"), std::string::npos) << script;
    EXPECT_NE(script.find("Signal '0'\t'C1'\t'2'  \n"), std::string::npos) << script;
}

// With no instances the component sections stay empty, but every node is still listed. The
// expected text is built from the document's own node list, so the order of the nets is checked as
// well.
TEST_F(PcbWriters, NetlistsWithoutPackagesStillListTheNets) {
    CPart* a = pcb::Place(doc, pcb::Subcircuit("A", {"1"}), "Q1", 0, 0);
    CPart* b = pcb::Place(doc, pcb::Subcircuit("B", {"1"}), "Q2", 960, 0);
    pcb::Join(doc, a, 0, b, 0);
    Wire();
    std::string orcad = "*OrCAD \n\n*MASSTECK\n\n*START\n\n";
    std::string pads =
        "*PADS2000-MILS* NETLIST FILE\n *REMARK* Source schematic from V9 Ivova Z/U\n\n"
        "*PART* \tITEMS\n\n*NET*\n";
    for (CElementInList* e : doc.GetNodes()) {
        auto* node = dynamic_cast<CNode*>(e);
        if (node == nullptr) continue;
        // Each net's heading is expected twice in a row, with the net name prefixed by N and no
        // pins after the second.
        orcad += "*NET \"N" + node->name + "\"\r\n*NET \"N" + node->name + "\"\r\n";
        // A node without wires leaves its name out but keeps the keyword and the closing line
        // ends.
        pads += "*SIGNAL* " + (node->wires.empty() ? "" : node->name + " \n") + "\n\r\n";
    }
    EXPECT_EQ(WriteOrcadPcbNetlist(doc, errors), orcad + "*END\r\n");
    EXPECT_EQ(WritePadsNetlist(doc, errors), pads + "*END*  OF ASCII OUTPUT FILE\r\n");
    EXPECT_EQ(errors, "");
}

// U2 has no package and so takes no number: U1 gets Package=1 and R1 gets Package=2, not 3.
// Searching for both lines as one string also proves that nothing is written between them.
TEST_F(PcbWriters, OrcadComponentsAreNumberedOverThoseWithAPackageOnly) {
    Bare(doc, "U1", "7400", Package("DIP14", {pcb::Alias("Orcad", "DIP14", "")}));
    Bare(doc, "U2", "7404", nullptr);
    Bare(doc, "R1", "RES", Package("AX", {pcb::Alias("Orcad", "AXIAL", "")}, "1k"));
    const std::string text = WriteOrcadPcbNetlist(doc, errors);
    EXPECT_NE(text.find("*COMP U1 7400 Footprint=\"DIP14\" Package=1 Value=\r\n"
                        "*COMP R1 RES Footprint=\"AXIAL\" Package=2 Value=1k\r\n"),
              std::string::npos)
        << text;
}

// The net checked throughout joins the second pin of R1, the first of C1 and the second of X1; the
// pin maps turn these into pads 2, 1 and 2.
TEST_F(PcbWriters, NetPinsNameTheInstanceAndPadInEveryFormat) {
    pcb::BuildExportCircuit(doc);
    Wire();
    const std::string orcad = WriteOrcadPcbNetlist(doc, errors);
    EXPECT_NE(orcad.find("\" R1.\"2\"  C1.\"1\"  X1.\"2\" \r\n"), std::string::npos) << orcad;
    // U1A.Y is pad 3 by the entry of section A, and U1B.A is pad 4 by the entry of section B.
    const std::string pads = WritePadsNetlist(doc, errors);
    // Several sections in one instance: the signal names each pad by the
    // instance its part line declares, as the part lines do.
    EXPECT_NE(pads.find("U1.3 U1.4 \n"), std::string::npos) << pads;
    EXPECT_NE(pads.find("U1\t7400@DIP14\n"), std::string::npos) << pads;
    std::string net, reference;
    WriteSuperPcbNetlist(doc, net, reference, errors);
    // X1 gets a U in front in this format, while R1 and C1 keep their names.
    EXPECT_NE(net.find("----R1-2C1-1UX1-2\r\n"), std::string::npos) << net;
    // The number after the device name agrees with the parts in the instance: 1 for the resistor,
    // 2 for the two gates of the 7400.
    EXPECT_NE(reference.find("R RES 1 PASSIVE\\AXIAL400\n"), std::string::npos) << reference;
    EXPECT_NE(reference.find("U 7400 2 ICS\\DIP14\n"), std::string::npos) << reference;
    std::string placement;
    // The string is used again for another format; emptying it keeps the SuperPCB text out of the
    // next search.
    net.clear();
    WriteUltiboardNetlist(doc, net, placement, errors);
    // Pad 2 of R1 appears as B, the second name in the pad map of its EWB alias. C1 and X1 have no
    // such map and keep their pad numbers.
    EXPECT_NE(net.find("\t(WIDTH=1.OO)\nR1-B,C1-1,X1-2,\n\r\n"), std::string::npos) << net;
}

// An instance of one part goes by the part's name in every format: the
// source V2 in an instance the placement numbered V1, and a counter U1 in
// an instance U2 (the 7400's instance U1 holds U1A and U1B), which keeps
// the name U2 because U1 is the 7400's.
TEST_F(PcbWriters, AnInstanceOfOnePartGoesByThePartsNameUnlessAnotherInstanceDoes) {
    pcb::BuildExportCircuit(doc);
    CPart* source = pcb::Place(doc, pcb::Subcircuit("VAC", {"+", "-"}), "V2", 0, 1920);
    pcb::Instance(doc, "V1", "VAC", {source}, "HDR2", 2, {},
                  {pcb::Entry("+", "A", "1", "PA"), pcb::Entry("-", "A", "2", "PA")}, "");
    CPart* counter = pcb::Place(doc, pcb::Subcircuit("CNT", {"CLK", "Q"}), "U1", 960, 1920);
    pcb::Instance(doc, "U2", "74X161", {counter}, "DIP16", 16, {},
                  {pcb::Entry("CLK", "A", "2", "IN"), pcb::Entry("Q", "A", "14", "OUT"),
                   pcb::Entry("VCC", "COM", "16", "VCC")},
                  "");
    // Puts pad 1 of the source and pad 2 of the counter on one net, so the names can be checked in
    // net lines as well as in part lines.
    pcb::Join(doc, source, 0, counter, 0);
    Wire();
    const std::string pads = WritePadsNetlist(doc, errors);
    for (const char* line : {"U1\t7400@DIP14\n", "V2\tVAC@HDR2\n", "U2\t74X161@DIP16\n"})
        EXPECT_NE(pads.find(line), std::string::npos) << line << pads;
    // The instance name V1 must not turn up anywhere, or part lines and net lines would speak of
    // different parts.
    EXPECT_EQ(pads.find("V1"), std::string::npos) << pads;
    for (const char* pin : {"V2.1 ", "U2.2 "})
        EXPECT_NE(pads.find(pin), std::string::npos) << pin << pads;
    // The 7400 appears once although both its gates have a VCC pin, because the supply entry
    // belongs to the COM group. The counter adds its own pad 16 under the instance name U2.
    EXPECT_NE(pads.find("*SIGNAL* VCC\nU1.14 U2.16 \n"), std::string::npos) << pads;
    const std::string eagle = WriteEagleBoardScript(doc, errors);
    // V2 is the fifth instance after U1, R1, C1 and X1, so index 4 gives row 4. Without an Eagle
    // alias the package name HDR2 is used as it stands.
    EXPECT_NE(eagle.find("add HDR2  'V2' (0.00 4.00);\n"), std::string::npos) << eagle;
    for (const char* pin : {"'V2'\t'1'  \n", "'U2'\t'2'  \n"})
        EXPECT_NE(eagle.find(pin), std::string::npos) << pin << eagle;
    std::string net, placement;
    WriteUltiboardNetlist(doc, net, placement, errors);
    EXPECT_NE(placement.find("\nV2,VAC,HDR2,0,0,0,;\nU2,74X161,DIP16,0,0,0,;\n"), std::string::npos)
        << placement;
}

// A record holds a heading, one line per pin map entry and a closing semicolon. The third field of
// the heading is the package's value, or the device name if the value is empty: RES for R1, but hc
// for U1.
TEST_F(PcbWriters, CopperlyRecordsMarkOrdinaryPinsWithNAndPowerPinsWithTheirNet) {
    CPartPackage* r1 = Bare(doc, "R1", "RES", Package("AX", {pcb::Alias("SK", "AXL", "lib")}));
    r1->SetPinMapEntry(0, pcb::Entry("1", "A", "1", "PA"));
    r1->SetPinMapEntry(1, pcb::Entry("2", "A", "2", "PA"));
    EXPECT_EQ(GetCopperlyComponentText(*r1, errors),
              "`M AXL,lib,RES,,R1,,GR1\n(1 N PA A1)\n(2 N PA A1)\n;\n");
    // No alias for this format: the package name takes the alias's place and the library field
    // stays empty, without an error.
    CPartPackage* u1 = Bare(doc, "U1", "7400", Package("DIP14", {}, "hc"));
    // This power pin has the general type PO and gets its net from m_netName; the VCC entry below
    // has no net name set, and its type serves as the net.
    CPackagePin* built = pcb::Entry("G", "COM", "7", "PO");
    built->m_netName = "GND";
    u1->SetPinMapEntry(0, built);
    u1->SetPinMapEntry(1, pcb::Entry("V", "COM", "14", "VCC"));
    EXPECT_EQ(GetCopperlyComponentText(*u1, errors),
              "`M DIP14,,hc,,U1,,GR1\n(7 GND PO A1)\n(14 VCC PO A1)\n;\n");
    CPartPackage* none = Bare(doc, "U9", "X", nullptr);
    EXPECT_EQ(GetCopperlyComponentText(*none, errors), "");
    EXPECT_EQ(errors, "");
}

// An instance without a package gets no line in the reference or placement file, and the one
// beside it is still written.
TEST_F(PcbWriters, InstancesWithoutPackageAreLeftOutOfTheSecondFiles) {
    Bare(doc, "U9", "X", nullptr);
    Bare(doc, "A1", "AMP",
         Package("SIP3", {pcb::Alias("SuperPCB", "S3", "L"), pcb::Alias("Ultiboard", "SIL3", "")}));
    std::string net, reference, placement;
    WriteSuperPcbNetlist(doc, net, reference, errors);
    // The count is 0 because Bare puts no parts into the instance.
    EXPECT_EQ(reference, "UA1 AMP 0 L\\S3\n");
    net.clear();
    WriteUltiboardNetlist(doc, net, placement, errors);
    EXPECT_EQ(placement, "* VERSION 6 0\n\nA1,AMP,SIL3,0,0,0,;\n");
    // With neither nets nor power pins the net file is just its heading and end mark.
    EXPECT_EQ(net, "++++ Generated by V9 Ivova Z/U 2001\n\n++++ END OF LIST ++++\r\n");
}

// A power pin may name its net in m_netName, with type PO, or by its type alone, as VCC does. Each
// writer must find both forms.
TEST_F(PcbWriters, PowerPinsCountInBothFormsForEveryFormat) {
    CPart* part = pcb::Place(doc, pcb::Subcircuit("G", {"G", "V"}), "U1", 0, 0);
    pcb::Instance(doc, "U1", "7400", {part}, "DIP14", 14, {},
                  {pcb::Entry("G", "COM", "7", "PO"), pcb::Entry("V", "COM", "14", "VCC")}, "");
    doc.GetPartPackages().GetAt(0);
    // Entry does not set the net name, so it is put on map entry 0, the G pin, after the instance
    // has been built.
    dynamic_cast<CPartPackage*>(doc.GetPartPackages().GetAt(0))->GetPinMapEntry(0)->m_netName =
        "GND";
    Wire();
    for (const char* net : {"GND", "VCC"}) EXPECT_TRUE(HasPackagePinOfType(doc, net)) << net;
    EXPECT_FALSE(HasPackagePinOfType(doc, "VDD"));
    EXPECT_EQ(WritePadsPowerSignal(doc, "GND", errors), "*SIGNAL* GND\nU1.7 \n");
    EXPECT_EQ(WritePadsPowerSignal(doc, "VCC", errors), "*SIGNAL* VCC\nU1.14 \n");
    // The heading is doubled as for ordinary nets, but these lines end without a carriage return.
    EXPECT_EQ(WriteOrcadPowerNet(doc, "GND", "GND", errors),
              "*NET \"GND\"\n*NET \"GND\"  U1.\"7\" \n");
    std::string net, reference;
    WriteSuperPcbNetlist(doc, net, reference, errors);
    // This format writes GND as GROUND and VCC as Vcc.
    EXPECT_NE(net.find("GROUND----U1-7\nVcc----U1-14\n"), std::string::npos) << net;
}

}  // namespace pcb_writers_test
