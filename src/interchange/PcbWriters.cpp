// The text of each PCB export format. A writer walks the device instances
// for its component lines, the node list for its nets and the four power
// nets last; names and values that hold a format's delimiters are written
// with "_" in their place.
#include "interchange/PcbWriters.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/CktDoc.h"
#include "interchange/PackageList.h"
#include "interchange/PcbExport.h"
#include "model/Node.h"
#include "model/TextUtil.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"

namespace {

// Order matters here: PowerPinsOfEachNet fills slot n of its array from entry n, the writers turn
// n back into a name through this list, and the SuperPCB labels run parallel to it. A net added
// here needs the array size of four and those labels changed with it.
constexpr const char* kPowerNets[] = {"GND", "VSS", "VDD", "VCC"};

// Characters that end a word or a line in each format.
constexpr const char* kEagleDelimiters = "'\";\r\n";
// Spaces and tabs are replaced in names because a space separates the fields of a *COMP line and
// the pins of a *NET line.
constexpr const char* kOrcadNameDelimiters = "\" \t\r\n";
// Spaces stay in these texts: the footprint stands between quotes and the value is the last field,
// so only a quote or a line end could break the line.
constexpr const char* kOrcadValueDelimiters = "\"\r\n";
// The @ is here because a part line joins device and package with it, as in 7400@DIP14; one inside
// a name would move the split.
constexpr const char* kPadsNameDelimiters = " \t\r\n@";
// The hyphen parts a name from its pad, the comma parts pins of a power net, the space parts
// reference fields and the backslash parts library from alias, so none of them may remain inside a
// piece.
constexpr const char* kSuperPcbDelimiters = "-, \t\\\r\n";
constexpr const char* kUltiboardDelimiters = ",;\t\r\n";
// A backquote opens a record, parentheses enclose a pin line and commas part the fields of the
// component record.
constexpr const char* kCopperlyDelimiters = ",;()\"`\r\n";
// Pad, net and type are parted by spaces within parentheses, so a space counts as a delimiter
// here, while the component record's fields may keep theirs.
constexpr const char* kCopperlyPadDelimiters = " ()\r\n";

// The power pins of one net, each instance's in pin-map order.
using PowerPinList = std::vector<std::pair<CPartPackage*, CPackagePin*>>;

// A name or value to be written with the format's delimiters replaced.
struct Clean {
    // Held by reference, so a Clean belongs in the expression that writes it. One built over a
    // temporary string, as with SuperPcbNetName(...), is valid until the end of that statement and
    // must not be stored.
    const std::string& text;
    const char* delimiters;
};

// Appends the pieces of a format's lines in place, in the order given: a
// line put together from temporaries would make and copy each piece again
// for every pin of a large circuit.
class Text {
public:
    // Nothing is buffered, so several Text objects may write to one string. The writers rely on
    // this when they mix their own `out` with the Append functions, which open another Text on the
    // same string: the output keeps the order of the calls.
    Text(std::string& out, std::string& errors) : m_out(out), m_errors(errors) {}
    // Takes a piece as it stands. Text that comes from the circuit has to be wrapped in Clean, or
    // its delimiters reach the file unchanged.
    Text& operator<<(std::string_view piece) {
        m_out.append(piece);
        return *this;
    }
    Text& operator<<(char c) {
        m_out += c;
        return *this;
    }
    // The one overload that may add to the errors. Writing the same changed name twice lists it
    // twice, which is why some writers clean a name once and reuse the result.
    Text& operator<<(const Clean& piece) {
        AppendClean(m_out, piece.text, piece.delimiters, m_errors);
        return *this;
    }

private:
    // Both strings belong to the caller and must outlive this object.
    std::string& m_out;
    std::string& m_errors;
};

// Room for a format's text at the start: a file of a large circuit grown
// step by step would be copied again at each step.
void ReserveFor(std::string& text, CCktDoc& doc, size_t perInstance, size_t perNode) {
    // An estimate, not a limit: with 96 and 64, a circuit of 100 instances and 200 nodes reserves
    // 256 + 9600 + 12800 = 22656 bytes beyond the present size, and a longer text still grows as
    // usual.
    text.reserve(text.size() + 256 +
                 perInstance * static_cast<size_t>(doc.GetPartPackages().GetSize()) +
                 perNode * static_cast<size_t>(doc.GetNodes().GetSize()));
}

// Serves the functions that write a single net; the whole-file writers use PowerPinsOfEachNet. The
// pointers are borrowed from the document, so the list is good only while its instances and pin
// maps stay unchanged.
PowerPinList PowerPinsOf(CCktDoc& doc, const std::string& net) {
    PowerPinList pins;
    ForEachPowerPin(doc, net, [&](CPartPackage& package, CPackagePin& entry) {
        pins.emplace_back(&package, &entry);
    });
    return pins;
}

// The pins of each of the four power nets from one walk over the pin maps:
// a writer asked each net first whether it had a pin and then for each,
// eight walks over every instance.
std::array<PowerPinList, 4> PowerPinsOfEachNet(CCktDoc& doc) {
    // Slot n belongs to kPowerNets[n]; a net without pins leaves its slot empty, and the writers
    // then leave that net out.
    std::array<PowerPinList, 4> pins;
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        // An instance that holds no parts adds no power pins, the same condition ForEachPowerPin
        // is declared with, so single-net and whole-file output pick from the same instances.
        if (package == nullptr || package->m_parts.empty()) continue;
        for (int i = 0; i < package->GetPinMapSize(); ++i) {
            CPackagePin* entry = package->GetPinMapEntry(i);
            if (entry == nullptr) continue;
            // An entry is tested against the four nets by IsPowerPinOf, which accepts both forms
            // of a power pin, so the stored type alone must not be used to sort entries here.
            for (size_t n = 0; n < pins.size(); ++n)
                if (IsPowerPinOf(*entry, kPowerNets[n])) pins[n].emplace_back(package, entry);
        }
    }
    return pins;
}

// A dynamic_cast of a null pointer gives null, so empty slots and elements of another type drop
// out in one test. Instances without a package do get through; the callers check for that
// themselves.
template <class Each>
void ForEachInstance(CCktDoc& doc, Each&& each) {
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package != nullptr) each(*package);
    }
}

// Passes nodes without wires too. The SuperPCB and Ultiboard writers return early on those, so a
// new caller has to decide what such a node should produce.
template <class Each>
void ForEachNode(CCktDoc& doc, Each&& each) {
    for (CElementInList* element : doc.GetNodes()) {
        auto* node = dynamic_cast<CNode*>(element);
        if (node != nullptr) each(*node);
    }
}

// The alias and library of a package in a language; a missing alias is
// listed in the errors and the package's own name stands for it.
void AliasFor(const CPackage& package, const std::string& language, std::string& alias,
              std::string& library, std::string& errors) {
    // Only the library is emptied here; the alias goes to the lookup as the caller passed it. The
    // callers declare both strings afresh for each instance, so no alias carries over from the one
    // before.
    library.clear();
    const std::string problem = package.GetAliasForLanguage(language, alias, library, "", -1);
    // A problem is recorded and the export goes on, so one package without an alias doesn't cost
    // the user the rest of the file.
    if (!problem.empty()) errors += problem + LineEndString();
}

// ---- SuperPCB names ----

bool TakesUPrefix(const std::string& name) {
    // The test for an empty name must come first, as name[0] is read next. Only capital A and X
    // count.
    return !name.empty() && (name[0] == 'A' || name[0] == 'X');
}
// A1 becomes UA1 and X3 becomes UX3, while R5 stays R5. The writer applies this before cleaning,
// so the first letter tested is the one in the circuit's name.
std::string SuperPcbNetName(const std::string& name) {
    return TakesUPrefix(name) ? "U" + name : name;
}
std::string SuperPcbReferenceName(const std::string& name) {
    if (TakesUPrefix(name)) return "U" + name;
    return name.substr(0, 1);
}

// The section count the reference file gives an instance: its device's
// sections in this instance.
int SectionCountOf(const CPartPackage& instance) {
    int count = instance.FindPin(instance.m_deviceName);
    if (count < 0) count = instance.FindPin("");
    return count;
}

// "(x y)" with two decimals, as the board's grid places packages.
std::string Coordinates(double x, double y) {
    // snprintf never writes past the buffer, and the small grid numbers passed in need only a
    // fraction of it: 2 and 3 give "(2.00 3.00)".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f %.2f)", x, y);
    return buffer;
}

}  // namespace

// ---- Eagle board script ----------------------------------------------------------------

namespace {
// Takes the names and the pin list from its caller so that a file with many nodes builds the names
// once and reuses the list's storage.
void AppendEagleSignal(std::string& out, const CNode& node, const BoardNames& names,
                       std::vector<ResolvedPin>& pins, std::string& errors) {
    Text text(out, errors);
    text << "Signal '" << Clean{node.name, kEagleDelimiters} << '\'';
    // With false, a pad that has no Eagle name isn't given its number instead. The call empties
    // `pins` first, so nothing remains from the previous node.
    ResolveNodePins(node, "Eagle", false, pins);
    bool first = true;
    for (const ResolvedPin& pin : pins) {
        // The first pin continues the line of the signal name after one tab; later pins start
        // their own lines with two. A node 5 with two pins begins: Signal '5', tab, 'U1', tab,
        // '3', and the next line holds the second pin.
        text << (first ? "\t'" : "\t\t'");
        first = false;
        text << Clean{names.Of(*pin.package), kEagleDelimiters} << "'\t'"
             << Clean{pin.pad, kEagleDelimiters} << "'  \n";
    }
    if (!node.wires.empty()) text << "\t;\n";
}

// The pins come from the pin maps rather than from wires, and the pad is the entry's own m_padName
// with no lookup by language. The net name is written without quotes or cleaning, so it should be
// a plain word such as GND.
void AppendEaglePowerSignal(std::string& out, const std::string& name, const PowerPinList& pins,
                            const BoardNames& names, std::string& errors) {
    Text text(out, errors);
    text << "Signal " << name << ' ';
    for (const auto& [package, entry] : pins)
        text << "\t'" << Clean{names.Of(*package), kEagleDelimiters} << "'\t'"
             << Clean{entry->m_padName, kEagleDelimiters} << "'  \n";
    text << "\t;\n";
}
}  // namespace

// Builds a BoardNames and a pin list for this one node. For a whole circuit, WriteEagleBoardScript
// shares one of each among the nodes.
std::string WriteEagleSignal(CCktDoc& doc, const CNode& node, std::string& errors) {
    std::string text;
    std::vector<ResolvedPin> pins;
    AppendEagleSignal(text, node, BoardNames(doc), pins, errors);
    return text;
}

std::string WriteEaglePowerSignal(CCktDoc& doc, const std::string& name, std::string& errors) {
    std::string text;
    AppendEaglePowerSignal(text, name, PowerPinsOf(doc, name), BoardNames(doc), errors);
    return text;
}

// Writes the components before the signals, because a signal refers to parts by the names that the
// add lines give them.
std::string WriteEagleBoardScript(CCktDoc& doc, std::string& errors) {
    std::string text;
    ReserveFor(text, doc, 96, 64);
    Text out(text, errors);
    const BoardNames names(doc);
    int slot = 0;
    for (CElementInList* element : doc.GetPartPackages()) {
        // Counted before the checks below, so a skipped element still uses up its grid position
        // and leaves a gap instead of moving the later packages.
        const int i = slot++;
        auto* instance = dynamic_cast<CPartPackage*>(element);
        const CPackage* package = instance != nullptr ? instance->GetPackage() : nullptr;
        if (package == nullptr) continue;
        std::string alias, library;
        AliasFor(*package, "Eagle", alias, library, errors);
        // Keeps the add line from naming an empty package when the lookup returned no alias;
        // AliasFor has already listed whatever problem it reported.
        if (alias.empty()) alias = PackageNameOf(*instance);
        // Upper case lets one comparison find the extension in any spelling; the library is also
        // written to the script that way.
        library = ToUpper(library);
        // In an Eagle script this drops the libraries in use, so the add below can't take a
        // package of the same name from an earlier instance's library.
        out << "use '-*';\n";
        if (!library.empty()) {
            // The length is checked first because size() - 4 would wrap round for a shorter name.
            // "ttl.lbr" arrives as TTL.LBR, seven characters, and is cut to TTL.
            if (library.size() >= 4 && library.compare(library.size() - 4, 4, ".LBR") == 0)
                library.resize(library.size() - 4);
            out << "use '" << Clean{library, kEagleDelimiters} << "';\n";
        } else {
            // Only an error is listed; the add line for this instance still follows.
            errors +=
                "Missing library for part " + PackageNameOf(*instance) + "." + LineEndString();
        }
        // Cleaned once and used in both the add and the value line, so the two agree and a changed
        // name is listed once for them.
        const std::string name = CleanForFormat(names.Of(*instance), kEagleDelimiters, errors);
        // The grid runs ten packages to a column by integer division: slot 23 gives 23 / 10 = 2
        // and 23 % 10 = 3, so it lands at (2.00 3.00).
        out << "add " << Clean{alias, kEagleDelimiters} << "  '" << name << "' "
            << Coordinates(i / 10, i % 10) << ";\n";
        // An instance without a value gets no value line, as the command would have no argument.
        if (const std::string value = instance->GetValueText(); !value.empty())
            out << "value " << name << ' ' << Clean{value, kEagleDelimiters} << ";\n";
    }
    out << '\n';
    std::vector<ResolvedPin> pins;
    ForEachNode(doc, [&](CNode& node) {
        AppendEagleSignal(text, node, names, pins, errors);
        out << LineEndString();
    });
    // Power pins are collected from the pin maps, apart from the node list, so these signals come
    // in addition to those of the nodes and in the order of kPowerNets.
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n)
        if (!power[n].empty()) AppendEaglePowerSignal(text, kPowerNets[n], power[n], names, errors);
    return text;
}

// ---- OrCAD PCB ---------------------------------------------------------------------------

namespace {
// Writes only the pins, each as a name, a dot and a quoted pad, like U1."3" with a space on either
// side. The caller writes the *NET head before them and ends the line.
void AppendOrcadNetPins(std::string& out, const CNode& node, const BoardNames& names,
                        std::vector<ResolvedPin>& pins, std::string& errors) {
    Text text(out, errors);
    // With true, a pad without an Orcad name is written by its number rather than left out.
    ResolveNodePins(node, "Orcad", true, pins);
    for (const ResolvedPin& pin : pins)
        text << ' ' << Clean{names.Of(*pin.package), kOrcadNameDelimiters} << ".\""
             << Clean{pin.pad, kOrcadNameDelimiters} << "\" ";
}

void AppendOrcadPowerNet(std::string& out, const PowerPinList& pins, const std::string& label,
                         const BoardNames& names, std::string& errors) {
    Text text(out, errors);
    // The net is written twice, as for the nodes: once on a line of its own, then again at the
    // start of the line that holds the pins.
    text << "*NET \"" << label << "\"\n*NET \"" << label << "\" ";
    for (const auto& [package, entry] : pins)
        text << ' ' << Clean{names.Of(*package), kOrcadNameDelimiters} << ".\""
             << Clean{entry->m_padName, kOrcadNameDelimiters} << "\" ";
    text << '\n';
}
}  // namespace

std::string WriteOrcadNetPins(CCktDoc& doc, const CNode& node, std::string& errors) {
    std::string text;
    std::vector<ResolvedPin> pins;
    AppendOrcadNetPins(text, node, BoardNames(doc), pins, errors);
    return text;
}

// `name` selects the pins and `label` is only the text in the file, so a net can be written under
// another name. The label goes out uncleaned; the whole-file writer passes the name from
// kPowerNets.
std::string WriteOrcadPowerNet(CCktDoc& doc, const std::string& name, const std::string& label,
                               std::string& errors) {
    std::string text;
    AppendOrcadPowerNet(text, PowerPinsOf(doc, name), label, BoardNames(doc), errors);
    return text;
}

std::string WriteOrcadPcbNetlist(CCktDoc& doc, std::string& errors) {
    // A reference to the shared string, not a copy: a change to the line end during the export
    // would show in the lines that follow.
    const std::string& le = LineEndString();
    std::string text;
    ReserveFor(text, doc, 96, 64);
    Text out(text, errors);
    out << "*OrCAD \n\n*MASSTECK\n\n*START\n\n";
    const BoardNames names(doc);
    // Raised only for instances that reach the *COMP line, so the package numbers run 1, 2, 3
    // without gaps even where an instance has no package.
    int number = 0;
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        std::string footprint, library;
        AliasFor(*package, "Orcad", footprint, library, errors);
        if (footprint.empty()) footprint = PackageNameOf(instance);
        out << "*COMP " << Clean{names.Of(instance), kOrcadNameDelimiters} << ' '
            << Clean{instance.m_deviceName, kOrcadNameDelimiters} << " Footprint=\""
            << Clean{footprint, kOrcadValueDelimiters} << "\" Package=" << std::to_string(++number)
            << " Value=" << Clean{instance.GetValueText(), kOrcadValueDelimiters} << le;
    });
    std::vector<ResolvedPin> pins;
    // The head appears twice per net. Building it once keeps the two alike and lists a changed
    // node name once; it is declared outside the loop so that its storage is reused.
    std::string head;
    ForEachNode(doc, [&](CNode& node) {
        head.clear();
        // Node 5 becomes "N5" in quotes. The power nets have no such prefix, so a node named GND
        // is written as NGND and stays apart from the power net.
        Text(head, errors) << "*NET \"N" << Clean{node.name, kOrcadNameDelimiters} << '"';
        out << head << le << head;
        AppendOrcadNetPins(text, node, names, pins, errors);
        out << le;
    });
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n)
        if (!power[n].empty()) AppendOrcadPowerNet(text, power[n], kPowerNets[n], names, errors);
    out << "*END" << le;
    return text;
}

// ---- PADS 2000 ---------------------------------------------------------------------------

namespace {
void AppendPadsSignal(std::string& out, const CNode& node, const BoardNames& names,
                      std::vector<ResolvedPin>& pins, std::string& errors) {
    Text text(out, errors);
    text << "*SIGNAL* ";
    if (!node.wires.empty()) text << Clean{node.name, kPadsNameDelimiters} << " \n";
    // A pad without a name in the Pads language keeps its number, so the pin still appears in the
    // signal.
    ResolveNodePins(node, "Pads", true, pins);
    // Each pin by the name its instance has in the part list: the part's
    // own name would name sections (U1A, U1B) that no part line declares.
    for (const ResolvedPin& pin : pins)
        text << Clean{names.Of(*pin.package), kPadsNameDelimiters} << '.'
             << Clean{pin.pad, kPadsNameDelimiters} << ' ';
    text << '\n';
}

// The signal name ends its line and the pins follow on the next, as in U1.7 U2.14, parted by
// spaces. Pads are taken from the pin-map entries without a language lookup.
void AppendPadsPowerSignal(std::string& out, const std::string& name, const PowerPinList& pins,
                           const BoardNames& names, std::string& errors) {
    Text text(out, errors);
    text << "*SIGNAL* " << name << '\n';
    for (const auto& [package, entry] : pins)
        text << Clean{names.Of(*package), kPadsNameDelimiters} << '.'
             << Clean{entry->m_padName, kPadsNameDelimiters} << ' ';
    text << '\n';
}
}  // namespace

std::string WritePadsSignal(CCktDoc& doc, const CNode& node, std::string& errors) {
    std::string text;
    std::vector<ResolvedPin> pins;
    AppendPadsSignal(text, node, BoardNames(doc), pins, errors);
    return text;
}

std::string WritePadsPowerSignal(CCktDoc& doc, const std::string& name, std::string& errors) {
    std::string text;
    AppendPadsPowerSignal(text, name, PowerPinsOf(doc, name), BoardNames(doc), errors);
    return text;
}

// The part list and the signals must use the same BoardNames, since a pin such as U1.3 refers back
// to the U1 of a part line. For that reason one object serves both sections here.
std::string WritePadsNetlist(CCktDoc& doc, std::string& errors) {
    std::string text;
    ReserveFor(text, doc, 48, 48);
    Text out(text, errors);
    out << "*PADS2000-MILS* NETLIST FILE\n *REMARK* Source schematic from V9 Ivova Z/U\n\n"
           "*PART* \tITEMS\n";
    const BoardNames names(doc);
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        // A line reads U1, tab, 7400@DIP14. The package's own name is written, with no alias
        // lookup for this format.
        out << Clean{names.Of(instance), kPadsNameDelimiters} << '\t'
            << Clean{instance.m_deviceName, kPadsNameDelimiters} << '@'
            << Clean{PackageNameOf(instance), kPadsNameDelimiters} << '\n';
    });
    out << "\n*NET*\n";
    std::vector<ResolvedPin> pins;
    ForEachNode(doc, [&](CNode& node) {
        AppendPadsSignal(text, node, names, pins, errors);
        out << LineEndString();
    });
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n)
        if (!power[n].empty()) AppendPadsPowerSignal(text, kPowerNets[n], power[n], names, errors);
    out << "*END*  OF ASCII OUTPUT FILE" << LineEndString();
    return text;
}

// ---- SuperPCB ----------------------------------------------------------------------------

void WriteSuperPcbNetlist(CCktDoc& doc, std::string& net, std::string& reference,
                          std::string& errors) {
    // The nets below are read from the node list, so the wiring is brought up to date first and
    // the nodes are rebuilt from it afterwards.
    RefreshConnectivity(doc);
    doc.RebuildNodes();
    const std::string& le = LineEndString();
    int slot = 0;
    for (CElementInList* element : doc.GetPartPackages()) {
        const int i = slot++;
        // Gives the elements their list position as index. Null slots are counted too, so an index
        // always matches the place in the list.
        if (element != nullptr) element->SetIndex(i);
    }
    // The reference text has one line per packaged instance and nothing per node, hence the zero.
    ReserveFor(reference, doc, 48, 0);
    ReserveFor(net, doc, 24, 48);
    // Two outputs are filled side by side and share one error list, so messages from both files
    // come in the order the lines were written.
    Text ref(reference, errors);
    Text out(net, errors);
    const BoardNames names(doc);
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        std::string alias, library;
        AliasFor(*package, "SuperPCB", alias, library, errors);
        ref << Clean{SuperPcbReferenceName(names.Of(instance)), kSuperPcbDelimiters} << ' '
            << Clean{instance.m_deviceName, kSuperPcbDelimiters} << ' '
            << std::to_string(SectionCountOf(instance)) << ' '
            << Clean{library, kSuperPcbDelimiters} << '\\' << Clean{alias, kSuperPcbDelimiters}
            << '\n';
    });
    std::vector<ResolvedPin> pins;
    ForEachNode(doc, [&](CNode& node) {
        // Leaves the node out altogether, so no net head stands without pins for lack of wires.
        if (node.wires.empty()) return;
        out << 'N' << Clean{node.name, kSuperPcbDelimiters} << "----";
        ResolveNodePins(node, "SuperPCB", false, pins);
        for (const ResolvedPin& pin : pins)
            out << Clean{SuperPcbNetName(names.Of(*pin.package)), kSuperPcbDelimiters} << '-'
                << Clean{pin.pad, kSuperPcbDelimiters};
        out << le;
    });
    // In the order of kPowerNets.
    const char* const labels[] = {"GROUND", "Vss", "Vdd", "Vcc"};
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n) {
        if (power[n].empty()) continue;
        // The label goes out with the first pin and a comma before each later one, so no comma
        // trails: pins 7 of U1 and U2 on GND give GROUND----U1-7,U2-7. Empty nets were skipped
        // above, so the label is always written.
        bool first = true;
        for (const auto& [package, entry] : power[n]) {
            if (first)
                out << labels[n] << "----";
            else
                out << ',';
            first = false;
            out << Clean{SuperPcbNetName(names.Of(*package)), kSuperPcbDelimiters} << '-'
                << Clean{entry->m_padName, kSuperPcbDelimiters};
        }
        out << '\n';
    }
}

// ---- Ultiboard ---------------------------------------------------------------------------

void WriteUltiboardNetlist(CCktDoc& doc, std::string& net, std::string& placement,
                           std::string& errors) {
    // Must come before RebuildNodes, which supplies the nodes walked below; wires changed since
    // the last update would otherwise be missing from the nets.
    RefreshConnectivity(doc);
    doc.RebuildNodes();
    const std::string& le = LineEndString();
    ReserveFor(net, doc, 24, 64);
    ReserveFor(placement, doc, 48, 0);
    Text out(net, errors);
    out << "++++ Generated by V9 Ivova Z/U 2001\n\n";
    const BoardNames names(doc);
    std::vector<ResolvedPin> pins;
    ForEachNode(doc, [&](CNode& node) {
        if (node.wires.empty()) return;
        out << "* " << Clean{node.name, kUltiboardDelimiters} << "\t(WIDTH=1.OO)\n";
        ResolveNodePins(node, "EWB", true, pins);
        // A comma follows each pin, the last one included, so a net line reads U1-3,R2-1, and then
        // ends.
        for (const ResolvedPin& pin : pins)
            out << Clean{names.Of(*pin.package), kUltiboardDelimiters} << '-'
                << Clean{pin.pad, kUltiboardDelimiters} << ',';
        out << '\n' << le;
    });
    // These nets follow the nodes but precede the end mark, and use the same form of line with the
    // plain net name.
    const auto power = PowerPinsOfEachNet(doc);
    for (size_t n = 0; n < power.size(); ++n) {
        if (power[n].empty()) continue;
        out << "* " << kPowerNets[n] << "\t(WIDTH=1.OO)\n";
        for (const auto& [package, entry] : power[n])
            out << Clean{names.Of(*package), kUltiboardDelimiters} << '-'
                << Clean{entry->m_padName, kUltiboardDelimiters} << ',';
        out << "\n\n";
    }
    out << "++++ END OF LIST ++++" << le;

    // The placement text starts only after the net text is complete, but it uses the same `names`,
    // so a part is called the same in both files.
    Text place(placement, errors);
    place << "* VERSION 6 0\n\n";
    ForEachInstance(doc, [&](CPartPackage& instance) {
        const CPackage* package = instance.GetPackage();
        if (package == nullptr) return;
        std::string alias, library;
        AliasFor(*package, "Ultiboard", alias, library, errors);
        const std::string value = instance.GetValueText();
        // A value of exactly one space is a special case: the space then replaces both the device
        // name and the package description. An empty value doesn't count as blank and leaves those
        // two in place.
        const bool blankValue = value == " ";
        const std::string second = blankValue ? value : instance.m_deviceName;
        const std::string fourth = blankValue ? value : package->m_packageDescription;
        // Seven fields and a semicolon: U1 with device 7400 and alias DIP14 gives
        // U1,7400,DIP14,0,0,0, followed by the description.
        place << Clean{names.Of(instance), kUltiboardDelimiters} << ','
              << Clean{second, kUltiboardDelimiters} << ',' << Clean{alias, kUltiboardDelimiters}
              << ",0,0,0," << Clean{fourth, kUltiboardDelimiters} << ";\n";
    });
}

// ---- Copperly ----------------------------------------------------------------------------

namespace {
// Writes one component with its pins and no separate net list: connections are stated on the pin
// lines, from the net held in each pin-map entry.
void AppendCopperlyComponent(std::string& out, const CPartPackage& instance,
                             const std::string& name, std::string& errors) {
    const CPackage* package = instance.GetPackage();
    if (package == nullptr) return;
    std::string alias, library;
    // A missing alias is no error here: the device name stands for it.
    package->GetAliasForLanguage("SK", alias, library, "", -1);
    if (alias.empty()) alias = instance.m_deviceName;
    std::string value = instance.GetValueText();
    // Keeps the value field filled: a 7400 without a value is written with 7400 there.
    if (value.empty()) value = instance.m_deviceName;
    Text text(out, errors);
    text << "`M " << Clean{alias, kCopperlyDelimiters} << ',' << Clean{library, kCopperlyDelimiters}
         << ',' << Clean{value, kCopperlyDelimiters} << ",," << Clean{name, kCopperlyDelimiters}
         << ",,GR1\n";
    std::string net, type;
    for (int i = 0; i < instance.GetPinMapSize(); ++i) {
        const CPackagePin* entry = instance.GetPinMapEntry(i);
        if (entry == nullptr) continue;
        // Brings both forms of a power pin to one, so the test for PO below also catches an entry
        // that holds the net as its type.
        PowerFormOf(*entry, net, type);
        const std::string pad = package->GetPadName("SK", entry->m_padName, "", "");
        // The N is put before nets of ordinary pins only. An entry of type GND is written as (7
        // GND PO A1), while net 5 with type IN gives (3 N5 IN A1).
        text << '(' << Clean{pad, kCopperlyPadDelimiters} << ' '
             << (EqualsNoCase(type, "PO") ? "" : "N") << Clean{net, kCopperlyPadDelimiters} << ' '
             << Clean{type, kCopperlyPadDelimiters} << " A1)\n";
    }
    text << ";\n";
}
}  // namespace

// An instance that belongs to no document has no board names to look in, so its own name is used
// instead.
std::string GetCopperlyComponentText(const CPartPackage& instance, std::string& errors) {
    std::string text;
    CCktDoc* doc = instance.GetDocument();
    AppendCopperlyComponent(text, instance,
                            doc != nullptr ? BoardNames(*doc).Of(instance) : instance.GetName(),
                            errors);
    return text;
}

std::string WriteCopperlyNetlist(CCktDoc& doc, std::string& errors) {
    const std::string& le = LineEndString();
    std::string text;
    // Nothing is reserved per node because this format is written from the instances alone; the
    // larger share per instance allows for the pin lines.
    ReserveFor(text, doc, 128, 0);
    Text out(text, errors);
    out << "COPPERLY" << le << "`C \"Exported by V9 Ivova Z/U 2000\" \n"
        << "`F \"" << Clean{doc.GetTitle(), "\"\r\n"} << "\" \n";
    const BoardNames names(doc);
    ForEachInstance(doc, [&](CPartPackage& instance) {
        // The component function would return by itself for such an instance, but the line end
        // after it would still be written and leave a stray blank line.
        if (instance.GetPackage() == nullptr) return;
        AppendCopperlyComponent(text, instance, names.Of(instance), errors);
        out << le;
    });
    out << le;
    return text;
}
