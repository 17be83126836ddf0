// The PCB export dispatcher and what its writers share.
#include "interchange/PcbExport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/LogWindow.h"
#include "app/TextDoc.h"
#include "document/CircuitCommandHooks.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "interchange/EagleSchematic.h"
#include "interchange/PackageList.h"
#include "interchange/PcbWriters.h"
#include "model/IntPin.h"
#include "model/Node.h"
#include "model/PinList.h"
#include "model/TextUtil.h"
#include "model/Wire.h"
#include "parts/Package.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "platform/Ui.h"
#include "platform/View.h"

namespace {

// Runs a PCB export from menu command to written files, and holds the helpers the format writers
// share. Each command opens a save dialog and passes the path and a format number to ExportPCB,
// which checks the path, renews wiring and nodes, collects complaints, lets RunWriter make the
// text and writes one or two files. ResolveNodePins takes a node's wires to package pads; the
// power pin helpers search the pin maps of the device instances. The line end is one shared
// string, and complaints gather in one errors text shown after the files are written.
constexpr const char* kCannotWrite =
    "File can't be opened for writing.  Check to see if it's open or read only";

// Puts the line-end string back however the export ends.
class LineEndScope {
public:
    // Holds a copy, not a reference, since the shared string itself may be changed while the
    // export runs. Copying the scope is barred so that the string is put back just once.
    LineEndScope() : m_saved(LineEndString()) {}
    ~LineEndScope() { LineEndString() = m_saved; }
    LineEndScope(const LineEndScope&) = delete;
    LineEndScope& operator=(const LineEndScope&) = delete;

private:
    std::string m_saved;
};

// Whether a file could be made at the path before anything is asked or
// computed: the replacing writer makes its text beside the target first.
bool CanWriteBeside(const std::string& path) {
    // Appending with += keeps the whole name, so board.net is tried as board.net.part in the same
    // folder.
    std::filesystem::path probe(path);
    probe += ".part";
    std::error_code error;
    // A file already standing there is left alone, because opening it with trunc would empty it.
    // symlink_status looks at a link itself, so a link with a missing target counts as existing
    // too.
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(probe, error));
    if (existed) return true;
    bool ok = false;
    {
        // The inner block closes the stream before the remove below; Windows does not delete a
        // file that is still held open this way.
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(out);
    }
    std::filesystem::remove(probe, error);
    return ok;
}

void WriteExportFile(const std::string& path, const std::string& text, bool& ok) {
    ok = WriteTextReplacing(path, ExportFileBytes(text));
}

// The position is counted over all elements of group 0, null ones included, because
// ResolveNodePins uses it as an index into the part's MiniPins. The result is -1 when the part has
// no pin holder or the pin is not in that group.
int IndexInSchematicPins(const CPart& part, const CIntPin& pin) {
    const CIntPins* pins = part.GetIntPins();
    if (pins == nullptr) return -1;
    int position = 0;
    for (CElementInList* element : pins->Group(0)) {
        if (element == &pin) return position;
        ++position;
    }
    return -1;
}

// Only the SuperPCB and Ultiboard writers fill second; for the others it stays empty, which tells
// ExportPCB to write no second file.
void RunWriter(CCktDoc& doc, int format, std::string& main, std::string& second,
               std::string& errors) {
    switch (format) {
        case kPcbEagleBoard:
            main = WriteEagleBoardScript(doc, errors);
            break;
        case kPcbOrcad:
            main = WriteOrcadPcbNetlist(doc, errors);
            break;
        case kPcbPads:
            main = WritePadsNetlist(doc, errors);
            break;
        case kPcbSuperPcb:
            WriteSuperPcbNetlist(doc, main, second, errors);
            break;
        case kPcbCopperly:
            main = WriteCopperlyNetlist(doc, errors);
            break;
        case kPcbUltiboard:
            WriteUltiboardNetlist(doc, main, second, errors);
            break;
        default:
            break;
    }
}

void ExportThroughDialog(CCktDoc& doc, const char* title, const char* filter, int format) {
    FileChooserRequest request;
    request.title = title;
    request.filter = filter;
    request.defaultExt = "txt";
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    // Filter positions count from 1. When format is 0 this number is passed on as the format
    // itself, so the entries of the combined filter have to stand in the order of the format
    // numbers.
    int chosen = 1;
    request.chosenFilter = &chosen;
    const std::optional<std::string> path = Ui::Get().ChooseSaveFile(request);
    // A cancelled dialog ends the command before anything in the circuit is touched.
    if (!path) return;
    ExportPCB(doc, *path, format == 0 ? chosen : format);
}

}  // namespace

// Returned by reference, so an assignment through it changes the line end for everyone who asks
// later; LineEndScope limits that to one export.
std::string& LineEndString() {
    static std::string lineEnd = "\r\n";
    return lineEnd;
}

std::string ExportFileBytes(const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Looking at the last byte already written keeps an existing pair whole: "a\nb\r\n"
        // becomes "a\r\nb\r\n". A line feed at the very start gets its carriage return too.
        if (c == '\n' && (bytes.empty() || bytes.back() != '\r')) bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// Replaces what follows the last dot of the file name: board.net with .ref gives board.ref. A name
// without an extension gets it added.
std::string SecondExportPath(const std::string& path, const std::string& extension) {
    std::filesystem::path second(path);
    second.replace_extension(extension);
    return second.string();
}

bool CheckExportPath(const std::string& path) {
    if (CanWriteBeside(path)) return true;
    ShowMessage(kCannotWrite);
    return false;
}

// Does nothing while the wiring counts as current, so a caller that needs a fresh pass sets
// wiringOutOfDate first, as ExportPCB does. False means the update failed and the nets must not be
// used.
bool RefreshConnectivity(CCktDoc& doc) {
    if (!doc.wiringOutOfDate) return true;
    return doc.UpdateWires(false, true, false);
}

// A power pin comes in two forms: the type is the net's own name, such as GND, or the type is PO
// and the net name says GND. ClassifyPin makes the second form. A PO pin with an empty net name
// matches no named net.
bool IsPowerPinOf(const CPackagePin& entry, const std::string& net) {
    if (EqualsNoCase(entry.m_pinType, net)) return true;
    return EqualsNoCase(entry.m_pinType, "PO") && EqualsNoCase(entry.m_netName, net);
}

void ForEachPowerPin(CCktDoc& doc, const std::string& net,
                     const std::function<void(CPartPackage&, CPackagePin&)>& each) {
    // Instances that hold no parts are passed over, as in HasPackagePinOfType, so the two agree on
    // which pins exist. The callback gets the entries themselves and may change them.
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr || package->m_parts.empty()) continue;
        for (int i = 0; i < package->GetPinMapSize(); ++i) {
            CPackagePin* entry = package->GetPinMapEntry(i);
            if (entry != nullptr && IsPowerPinOf(*entry, net)) each(*package, *entry);
        }
    }
}

// Makes the same walk as ForEachPowerPin but can stop at the first match, which a callback could
// not do.
bool HasPackagePinOfType(CCktDoc& doc, const std::string& net) {
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr || package->m_parts.empty()) continue;
        for (int i = 0; i < package->GetPinMapSize(); ++i) {
            const CPackagePin* entry = package->GetPinMapEntry(i);
            if (entry != nullptr && IsPowerPinOf(*entry, net)) return true;
        }
    }
    return false;
}

// Brings both forms of a power pin to the second one: an entry of type GND gives net GND and type
// PO. Any other entry comes back with its own net and type unchanged.
void PowerFormOf(const CPackagePin& entry, std::string& net, std::string& type) {
    net = entry.m_netName;
    type = entry.m_pinType;
    for (const char* power : {"VCC", "GND", "VSS", "VDD", "VEE"}) {
        if (EqualsNoCase(entry.m_pinType, power)) {
            net = entry.m_pinType;
            type = "PO";
            return;
        }
    }
}

std::vector<ResolvedPin> ResolveNodePins(const CNode& node, const std::string& language,
                                         bool keepPadNumber) {
    std::vector<ResolvedPin> resolved;
    ResolveNodePins(node, language, keepPadNumber, resolved);
    return resolved;
}

// Follows each wire pin to its part, the part's device instance, the pin record at the same
// position and the pin map entry, and drops the pin where a link is missing. The vector is emptied
// first, so a caller can reuse one across many nodes.
void ResolveNodePins(const CNode& node, const std::string& language, bool keepPadNumber,
                     std::vector<ResolvedPin>& resolved) {
    static const std::string kCommonGroup = "COM";
    resolved.clear();
    for (const CWire* wire : node.wires) {
        if (wire == nullptr) continue;
        for (int i = 0; i < wire->GetPinCount(); ++i) {
            const CIntPin* pin = wire->GetPin(i);
            auto* part = pin != nullptr ? dynamic_cast<CPart*>(pin->GetPart()) : nullptr;
            CPartPackage* package = part != nullptr ? part->GetPartPackage() : nullptr;
            if (package == nullptr) continue;
            const int index = IndexInSchematicPins(*part, *pin);
            // The schematic pins and the pin records are matched by position alone, so both lists
            // have to keep the same order. A pin beyond the records is dropped.
            if (index < 0 || index >= part->MiniPins().GetSize()) continue;
            const auto* record = dynamic_cast<const CMiniPartPin*>(part->MiniPins().GetAt(index));
            if (record == nullptr) continue;
            // Common pins are filed under COM by MakeEntry, not under a section's letters, so the
            // lookup has to ask for that group.
            const std::string& group = record->common != 0 ? kCommonGroup : part->m_sectionSuffix;
            const CPackagePin* entry = package->FindPinMapEntry(record->symbolPinName, group);
            // A pin whose pad the package does not number has no pad to
            // name: written as pad 0, every such pin would be one pad.
            if (entry == nullptr || entry->m_padName.empty()) continue;
            std::string pad;
            if (const CPackage* physical = package->GetPackage())
                pad = physical->GetPadName(language, entry->m_padName, "", "");
            // The package may have no pad name for this language. With keepPadNumber the map's own
            // pad number stands in; without it the pin is still listed, with an empty pad the
            // writer has to expect.
            if (pad.empty() && keepPadNumber) pad = entry->m_padName;
            resolved.push_back({part, package, std::move(pad)});
        }
    }
}

// Appends names that need no change directly, without making the copy CleanForFormat would return.
void AppendClean(std::string& out, const std::string& text, const char* delimiters,
                 std::string& errors) {
    if (text.find_first_of(delimiters) == std::string::npos) {
        out += text;
        return;
    }
    out += CleanForFormat(text, delimiters, errors);
}

// With a blank among the delimiters, "R 1" becomes "R_1" and one line about it goes into errors.
// Each delimiter character is replaced by one underscore, so the length stays the same.
std::string CleanForFormat(const std::string& text, const char* delimiters, std::string& errors) {
    if (text.find_first_of(delimiters) == std::string::npos) return text;
    std::string clean = text;
    for (char& c : clean)
        if (std::string_view(delimiters).find(c) != std::string_view::npos) c = '_';
    // Line breaks in the quoted original become blanks, so that they do not split the message.
    std::string shown = text;
    for (char& c : shown)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string message = "The name or value \"" + shown +
                                "\" holds a character that ends a word or line in this format; "
                                "it is written as \"" +
                                clean + "\"." + LineEndString();
    // The same name can be written many times in one netlist; searching the text gathered so far
    // keeps its complaint to one line.
    if (errors.find(message) == std::string::npos) errors += message;
    return clean;
}

// Without a report window the errors are not shown, and the files already written stay as they
// are. The window keeps the text as given, while the control or log view gets it through
// ControlTextOf.
void ShowExportErrors(CCktDoc& doc, const std::string& title, const std::string& errors) {
    CircuitCommandHooks& hooks = CircuitCommandHooks::Get();
    CTextDoc* window = hooks.OpenReportWindow();
    if (window == nullptr) return;
    hooks.PrepareReportWindow(*window, title, false);
    window->m_text = errors;
    if (TextControl* control = window->GetTextControl()) {
        std::string text = ControlTextOf(errors);
        control->StreamText(text, TextControl::Stream::In);
    } else if (auto* log = dynamic_cast<RunLogView*>(window->GetLogView())) {
        // The report window of the log template shows its text read-only:
        // without it the window opens empty.
        log->SetTextChars(ControlTextOf(errors));
    }
    window->SetTitle(title);
    if (doc.m_pProject != nullptr) doc.m_pProject->AddTextWindow(window);
}

// Lists the pins that ResolveNodePins leaves out for want of a pad. Instances without a package
// are passed over, since PartsWithoutPackage deals with those. BoardNames gives the board name of
// the device, so the user can match a line to the part.
std::string PinsWithoutPad(CCktDoc& doc) {
    std::string lines;
    const BoardNames names(doc);
    for (CElementInList* element : doc.GetPartPackages()) {
        auto* package = dynamic_cast<CPartPackage*>(element);
        if (package == nullptr || package->GetPackage() == nullptr || package->m_parts.empty())
            continue;
        for (int i = 0; i < package->GetPinMapSize(); ++i) {
            const CPackagePin* entry = package->GetPinMapEntry(i);
            if (entry != nullptr && entry->m_padName.empty())
                lines += "No pad number for pin " + entry->m_symbolPinName + " of part " +
                         names.Of(*package) + LineEndString();
        }
    }
    return lines;
}

void ExportPCB(CCktDoc& doc, const std::string& path, int format) {
    // Turned away before the path is tried, so nothing is created on disk for these two.
    if (format == kPcbProtel || format == kPcbTango) {
        ShowMessage("Export to this format has not been implemented yet.");
        return;
    }
    if (!CheckExportPath(path)) return;
    // Stands before the steps that can return early, so the line end is restored on each of those
    // ways out.
    LineEndScope lineEnd;
    // Marked as out of date so that RefreshConnectivity really runs the update instead of trusting
    // the present state.
    doc.wiringOutOfDate = true;
    // A circuit whose wiring could not be brought up to date would be
    // exported with nets it does not have; the update told the user why.
    if (!RefreshConnectivity(doc)) return;
    // The nodes are rebuilt after the wires, because the writers read nets from nodes and nodes
    // list wires.
    doc.RebuildNodes();
    std::string unused;
    if (CheckCommonPins(doc, unused, false) &&
        ShowMessage("Some parts had conflicting common pin wires.  Do you want to proceed?",
                    MsgButtons::YesNo) != MsgAnswer::Yes) {
        // Declining leaves an empty file at the chosen path.
        bool ok = false;
        WriteExportFile(path, "", ok);
        return;
    }
    std::string main, second;
    // A part without a package has no pads to write: the user is told
    // which, and the rest of the circuit is written.
    std::string errors = PartsWithoutPackage(doc) + PinsWithoutPad(doc);
    RunWriter(doc, format, main, second, errors);
    bool ok = false;
    WriteExportFile(path, main, ok);
    if (!ok) return;
    // Written only once the main file is in place, so a failed main file does not leave a
    // companion alone. For board.net the companion is board.ref or board.plc.
    if (!second.empty()) {
        const char* extension = format == kPcbSuperPcb ? ".ref" : ".plc";
        WriteExportFile(SecondExportPath(path, extension), second, ok);
        if (!ok) return;
    }
    if (!errors.empty()) ShowExportErrors(doc, "PCB export errors", errors);
    // Marks the wiring again, so the next RefreshConnectivity does a full update.
    doc.wiringOutOfDate = true;
}

// Format 0 lets the filter picked in the dialog decide; the commands below fix the format
// themselves.
void OnExportToPcb(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export To PCB...", kPcbCombinedFilter, 0);
}
void OnExportEagleBoard(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export to Eagle", "Eagle Script file (*.scr)|*.scr||",
                        kPcbEagleBoard);
}
void OnExportOrcadPcb(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export to Orcad", "OrCad PCB file (*.asc)|*.asc||", kPcbOrcad);
}
void OnExportPads(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export to PADS 2000", "PADS 2000 (*.net)|*.net||", kPcbPads);
}
void OnExportSuperPcb(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export to SuperPCB", "SuperPCB (*.net)|*.net||", kPcbSuperPcb);
}
void OnExportCopperly(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export to Copperly", "Copperly PCB file (*.net)|*.net||",
                        kPcbCopperly);
}
void OnExportUltiboard(CCktDoc& doc) {
    ExportThroughDialog(doc, "Export to UltiBoard", "Ultiboard (*.net)|*.net||", kPcbUltiboard);
}
void OnExportNotImplemented(CCktDoc&) {
    ShowMessage("Export to this format has not been implemented yet.");
}

// The handlers keep a plain pointer to the document, so it has to outlive them.
void RegisterPcbExportCommands(CCktDoc& doc, const PcbCommandAdder& add) {
    CCktDoc* self = &doc;
    add(40190, [self](int) { OnExportToPcb(*self); });
    add(ID_FILE_EAGLE_EXPORT_TO_EAGLE_PCB, [self](int) { OnExportEagleBoard(*self); });
    add(ID_FILE_EXPORT_TO_PCB_ORCAD, [self](int) { OnExportOrcadPcb(*self); });
    add(ID_FILE_EXPORT_TO_PCB_PADS, [self](int) { OnExportPads(*self); });
    add(ID_FILE_EXPORT_TO_PCB_SUPERPCB, [self](int) { OnExportSuperPcb(*self); });
    add(ID_FILE_EXPORT_TO_PCB_COPPERLY, [self](int) { OnExportCopperly(*self); });
    add(ID_FILE_EXPORT_TO_PCB_ULTIBOARD, [self](int) { OnExportUltiboard(*self); });
    add(ID_EXPORT_TO_EAGLE_SCHEMATIC, [self](int) { OnExportEagleSchematic(*self); });
    // Both ids share one handler; ExportPCB gives the same message when one of these formats is
    // picked in the combined dialog.
    for (int id : {ID_PROTEL, ID_TANGO}) add(id, [self](int) { OnExportNotImplemented(*self); });
}
