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
#include "interchange/PackageList.h"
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

// pcb-rnd, headless, loads the netlist in the folder and saves its layout;
// the layout's text and the log come back.
void LoadIntoPcbRnd(const fs::path& dir, const fs::path& netlist, std::string& layout,
                    std::string& log) {
    const fs::path actions = dir / "actions.txt";
    const fs::path saved = dir / "out.lht";
    std::ofstream(actions) << "LoadPadsNetFrom(" << netlist.string() << ")\nSaveTo(LayoutAs, "
                           << saved.string() << ")\n";
    const std::string command = "cd '" + dir.string() + "' && pcb-rnd --gui batch < '" +
                                actions.string() + "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(saved);
    layout.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream logFile(dir / "log.txt");
    log.assign(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>());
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

    // What we wrote: each wiring net's resolved pins and the power nets'
    // pins, each named by the instance its part line declares (the two
    // gates U1A and U1B by their package U1).
    NetMap expected;
    const BoardNames names(doc);
    for (CElementInList* e : doc.GetNodes()) {
        auto* node = dynamic_cast<CNode*>(e);
        if (node == nullptr || node->wires.empty()) continue;
        for (const ResolvedPin& pin : ResolveNodePins(*node, "Pads", true))
            expected[node->name].insert(names.Of(*pin.package) + "-" + pin.pad);
    }
    for (const char* net : {"GND", "VCC"})
        ForEachPowerPin(doc, net, [&](CPartPackage& package, CPackagePin& entry) {
            expected[net].insert(names.Of(package) + "-" + entry.m_padName);
        });
    std::erase_if(expected, [](const auto& net) { return net.second.empty(); });
    ASSERT_EQ(expected.size(), 12u);

    std::string text, log;
    LoadIntoPcbRnd(dir, netlist, text, log);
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

    std::string text, log;
    LoadIntoPcbRnd(dir, netlist, text, log);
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
    for (const char* part : {"V1\tVPULSE@HDR2", "R1\t1K@AXIAL400", "C1\t100N@RADIAL100"})
        EXPECT_NE(log.find(std::string("part=") + part + ":"), std::string::npos) << part << log;
    fs::remove_all(dir);
}

// The common-emitter and the counter examples as PADS 2000 netlists: the
// board tool reads each part line, and every pad its nets join belongs to
// a part a line declares, the source V2 of the amplifier (its supply V1 has
// no package) and the counter's supply pins among them.
TEST(PcbPeer, PcbRndFindsEveryNetPinOfTheExamplesOnADeclaredPart) {
    if (std::system("command -v pcb-rnd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/install-deps)";
    const struct {
        const char* file;
        const char* part;     // a part line the tool must read
        const char* pins[2];  // pins it must find in the nets
    } examples[] = {
        {"common-emitter.ckt", "V2\tVAC@HDR2", {"V2-1", "V2-2"}},
        {"counter.ckt", "U1\t74X161@DIP16", {"U1-8", "U1-16"}},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.file);
        ScriptedUi ui;
        CCktDoc doc;
        ASSERT_TRUE(
            doc.OnOpenDocument(std::string(Z9_SOURCE_DIR) + "/data/examples/" + example.file));
        const fs::path dir = fs::temp_directory_path() / "z9_pcb_peer_examples";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path netlist = dir / "board.net";
        ui.AnswerFile(netlist.string(), kPcbPads);
        ASSERT_TRUE(doc.OnCommand(40190));
        // The part lines we wrote, between *PART* and the empty line.
        std::set<std::string> declared;
        std::ifstream written(netlist);
        bool parts = false;
        for (std::string line; std::getline(written, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("*PART*", 0) == 0) {
                parts = true;
            } else if (parts && line.empty()) {
                break;
            } else if (parts) {
                declared.insert(line.substr(0, line.find('\t')));
            }
        }
        std::string text, log;
        LoadIntoPcbRnd(dir, netlist, text, log);
        EXPECT_NE(log.find(std::string("part=") + example.part + ":"), std::string::npos) << log;
        std::set<std::string> pins;
        for (const auto& [name, net] : ReadLayoutNets(text))
            for (const std::string& pin : net) {
                pins.insert(pin);
                EXPECT_EQ(declared.count(pin.substr(0, pin.rfind('-'))), 1u)
                    << pin << " in net " << name << " is on no declared part";
            }
        for (const char* pin : example.pins) EXPECT_EQ(pins.count(pin), 1u) << pin << "\n" << text;
        fs::remove_all(dir);
    }
}

}  // namespace pcb_peer_test
