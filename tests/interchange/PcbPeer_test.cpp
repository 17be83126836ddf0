// The PADS netlist of the export circuit read by a board tool: pcb-rnd,
// headless, loads the file and saves its layout, whose netlist must hold
// our nets with our pins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "document/CircuitCommandHooks.h"
#include "document/CktDoc.h"
#include "interchange/PcbExport.h"
#include "model/Node.h"
#include "parts/PartPackage.h"
#include "pcb_circuit_support.h"
#include "platform/ScriptedUi.h"

namespace pcb_peer_test {

namespace fs = std::filesystem;
using NetMap = std::map<std::string, std::set<std::string>>;

// The nets of a saved pcb-rnd layout: each "ha:NAME {" or "{ha:NAME } {"
// of its netlist block followed by "li:conn { A-1; B-2; }".
NetMap ReadLayoutNets(const std::string& layout) {
    NetMap nets;
    const size_t block = layout.find("ha:netlists");
    if (block == std::string::npos) return nets;
    size_t at = block;
    while (true) {
        const size_t conn = layout.find("li:conn {", at);
        if (conn == std::string::npos) break;
        const size_t nameAt = layout.rfind("ha:", conn);
        size_t nameEnd = layout.find_first_of(" {}", nameAt + 3);
        const std::string name = layout.substr(nameAt + 3, nameEnd - nameAt - 3);
        const size_t close = layout.find('}', conn + 9);
        std::string list = layout.substr(conn + 9, close - conn - 9);
        std::set<std::string>& pins = nets[name];
        size_t from = 0;
        while (from < list.size()) {
            size_t semi = list.find(';', from);
            if (semi == std::string::npos) semi = list.size();
            std::string pin = list.substr(from, semi - from);
            pin.erase(0, pin.find_first_not_of(" \t\r\n"));
            pin.erase(pin.find_last_not_of(" \t\r\n") + 1);
            if (!pin.empty()) pins.insert(pin);
            from = semi + 1;
        }
        at = close;
    }
    return nets;
}

TEST(PcbPeer, PcbRndReadsOurPadsNetsWithOurPins) {
    if (std::system("command -v pcb-rnd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/install-deps)";
    ScriptedUi ui;
    CCktDoc doc;
    pcb::BuildExportCircuit(doc);
    const fs::path dir = fs::temp_directory_path() / "z9_pcb_peer";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path netlist = dir / "board.net";
    ExportPCB(doc, netlist.string(), kPcbPads);
    ASSERT_TRUE(fs::exists(netlist));

    // What we wrote: each wiring net's resolved pins, named by the part,
    // and the power nets' pins, named by the instance.
    NetMap expected;
    for (CElementInList* e : doc.GetNodes()) {
        auto* node = dynamic_cast<CNode*>(e);
        if (node == nullptr || node->wires.empty()) continue;
        for (const ResolvedPin& pin : ResolveNodePins(*node, "Pads", true))
            expected[node->name].insert(pin.part->m_instanceName + "-" + pin.pad);
    }
    for (const char* net : {"GND", "VCC"})
        ForEachPowerPin(doc, net, [&](CPartPackage& package, CPackagePin& entry) {
            expected[net].insert(package.GetName() + "-" + entry.m_padName);
        });
    std::erase_if(expected, [](const auto& net) { return net.second.empty(); });
    ASSERT_EQ(expected.size(), 12u);

    const fs::path actions = dir / "actions.txt";
    const fs::path layout = dir / "out.lht";
    std::ofstream(actions) << "LoadPadsNetFrom(" << netlist.string() << ")\nSaveTo(LayoutAs, "
                           << layout.string() << ")\n";
    const std::string command = "cd '" + dir.string() + "' && pcb-rnd --gui batch < '" +
                                actions.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(layout);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(ReadLayoutNets(text), expected);
    fs::remove_all(dir);
}

// The RC low-pass example as a first circuit, exported as PADS 2000 through
// the combined export dialog: the board tool reads each of its part lines
// (source, resistor, capacitor with their packages) and every line of its
// nets, and finds the parts on their pads in the nets the schematic wires.
TEST(PcbPeer, PcbRndReadsTheRcLowPassWithItsParts) {
    if (std::system("command -v pcb-rnd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/install-deps)";
    ScriptedUi ui;
    CCktDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/rc-lowpass.ckt"));
    const fs::path dir = fs::temp_directory_path() / "z9_pcb_peer_rc";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path netlist = dir / "rc.net";
    ui.AnswerFile(netlist.string(), kPcbPads);
    ASSERT_TRUE(doc.OnCommand(40190));
    ASSERT_TRUE(fs::exists(netlist));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());

    const fs::path actions = dir / "actions.txt";
    const fs::path layout = dir / "out.lht";
    std::ofstream(actions) << "LoadPadsNetFrom(" << netlist.string() << ")\nSaveTo(LayoutAs, "
                           << layout.string() << ")\n";
    const std::string command = "cd '" + dir.string() + "' && pcb-rnd --gui batch < '" +
                                actions.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(layout);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const NetMap nets = ReadLayoutNets(text);
    // Every pad of the three parts is in a net, each once, and the nets
    // join them as the schematic does: the source's two pins never meet.
    std::map<std::string, std::string> netOf;
    for (const auto& [name, pins] : nets)
        for (const std::string& pin : pins) {
            EXPECT_EQ(netOf.count(pin), 0u) << pin << " in two nets";
            netOf[pin] = name;
        }
    for (const char* pin : {"V1-1", "V1-2", "R1-1", "R1-2", "C1-1", "C1-2"})
        EXPECT_EQ(netOf.count(pin), 1u) << pin << " is in no net: " << text.substr(0, 2000);
    EXPECT_NE(netOf["V1-1"], netOf["V1-2"]);
    EXPECT_NE(netOf["R1-1"], netOf["R1-2"]);
    EXPECT_NE(netOf["C1-1"], netOf["C1-2"]);
    // Three nets: the source to the resistor, the resistor to the
    // capacitor, and the ground the capacitor and the source return to.
    EXPECT_EQ(nets.size(), 3u) << text.substr(0, 2000);

    // The tool has no footprints for our packages, so it names each part
    // line it read, with its package, in its log.
    std::ifstream logFile(dir / "log.txt");
    const std::string log{std::istreambuf_iterator<char>(logFile), {}};
    for (const char* part : {"V1\tVPULSE@HDR2", "R1\t1K@AXIAL400", "C1\t100N@RADIAL100"})
        EXPECT_NE(log.find(std::string("part=") + part + ":"), std::string::npos) << part << log;
    fs::remove_all(dir);
}

}  // namespace pcb_peer_test
