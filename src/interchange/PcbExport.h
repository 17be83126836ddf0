#pragma once
// Handing a circuit to board tools: the export commands, the dispatcher
// that prepares the circuit, asks about split common pins, runs a format's
// writer and writes its files, and what every writer reads alike (the pad
// of a schematic pin, the power pins, the line-end string).
#include <functional>
#include <string>
#include <vector>

class CCktDoc;
class CCmdUI;
class CNode;
class CPackagePin;
class CPart;
class CPartPackage;

// The format of an export: the entry's number in the combined file filter.
enum PcbExportFormat : int {
    kPcbEagleBoard = 1,
    kPcbOrcad = 2,
    kPcbPads = 3,
    kPcbProtel = 4,
    kPcbSuperPcb = 5,
    kPcbTango = 6,
    kPcbCopperly = 7,
    kPcbUltiboard = 8,
};

inline constexpr const char* kPcbCombinedFilter =
    "Eagle PCB file (*.scr)|*.scr|OrCad PCB file (*.asc)|*.asc|PADS 2000 (*.net)|*.net|"
    "Protel/TraxMaker (*.net)|*.net|SuperPCB (*.net)|*.net|Tango (*.net)|*.net|"
    "Copperly PCB file (*.net)|*.net|Ultiboard (*.net)|*.net||";

// The text that ends a line of a text window and of some export lines;
// an export puts back whatever it held before.
std::string& LineEndString();

// The bytes of an export file: each line ends in one carriage return and
// line feed, whether the writer ended it with a line feed alone or with the
// line-end string (which already holds the carriage return).
std::string ExportFileBytes(const std::string& text);

// The second file beside an export: the file name's extension replaced.
std::string SecondExportPath(const std::string& path, const std::string& extension);

// Whether a file can be written at the path; tells the user when not.
bool CheckExportPath(const std::string& path);

// Runs the wiring update when the wires changed since the last one; false
// when it failed.
bool RefreshConnectivity(CCktDoc& doc);

void ExportPCB(CCktDoc& doc, const std::string& path, int format);
// "No pad number for pin %s of part %s" and a line end for every pin-map
// entry of a packaged instance that names no pad; such pins are not
// written.
std::string PinsWithoutPad(CCktDoc& doc);

// A pin-map entry of a power pin of that net, in either form an entry
// holds it: type "PO" with the net as power net, or the net as its type.
bool IsPowerPinOf(const CPackagePin& entry, const std::string& net);
// Whether some instance holding parts has a power pin of that net.
bool HasPackagePinOfType(CCktDoc& doc, const std::string& net);
// The power pins of that net: each instance holding parts, in list order,
// with its entries in pin-map order.
void ForEachPowerPin(CCktDoc& doc, const std::string& net,
                     const std::function<void(CPartPackage&, CPackagePin&)>& each);
// The power net and type a pin-map entry is written with: a power pin as
// "PO" of its net, whichever form it holds.
void PowerFormOf(const CPackagePin& entry, std::string& net, std::string& type);

// One schematic pin of a node resolved to its instance and pad.
struct ResolvedPin {
    CPart* part = nullptr;
    CPartPackage* package = nullptr;
    std::string pad;
};
// The pins of the node that resolve to a pad in the PCB language, wire by
// wire and pin by pin. With `keepPadNumber`, a pad without a name in the
// language keeps its number.
std::vector<ResolvedPin> ResolveNodePins(const CNode& node, const std::string& language,
                                         bool keepPadNumber);
// The same into `resolved`, emptied first: a writer keeps one list for all
// its nodes.
void ResolveNodePins(const CNode& node, const std::string& language, bool keepPadNumber,
                     std::vector<ResolvedPin>& resolved);

// A name or value written into a format whose delimiters it holds: each
// such character becomes "_" and the change is listed in `errors`.
std::string CleanForFormat(const std::string& text, const char* delimiters, std::string& errors);
// The same appended to `out`, without a copy of a text that is clean.
void AppendClean(std::string& out, const std::string& text, const char* delimiters,
                 std::string& errors);

// Shows the errors of an export in a new text window of the circuit's
// project, captioned and titled as given.
void ShowExportErrors(CCktDoc& doc, const std::string& title, const std::string& errors);

// The circuit's export commands.
void OnExportToPcb(CCktDoc& doc);
void OnExportEagleBoard(CCktDoc& doc);
void OnExportOrcadPcb(CCktDoc& doc);
void OnExportPads(CCktDoc& doc);
void OnExportSuperPcb(CCktDoc& doc);
void OnExportCopperly(CCktDoc& doc);
void OnExportUltiboard(CCktDoc& doc);
void OnExportNotImplemented(CCktDoc& doc);
using PcbCommandAdder = std::function<void(int id, std::function<void(int)> handler)>;
void RegisterPcbExportCommands(CCktDoc& doc, const PcbCommandAdder& add);
