#pragma once
// What the circuit deck writer asks of the subsystems around it that are
// not part of the deck itself: the engine session's run flags, the
// circuit's initial-condition lines, the parts database's subcircuits and
// the digital kernel's run preparation. Each is
// installed by the code that owns it; until then a stand-in answers as for
// a plain analog circuit; the run flags come from the engine interface.
#include <istream>
#include <optional>
#include <string>
#include <vector>

class CBehavior;
class CCktDoc;
class CPrimitiveModel;
class PartsDatabase;

class DeckHooks {
public:
    virtual ~DeckHooks() = default;
    static DeckHooks& Get();
    // Installs `hooks` (not owned), returning the one replaced; null puts
    // the stand-in back.
    static DeckHooks* Install(DeckHooks* hooks);

    // ---- the engine interface's run ----
    // The schematic's Go command runs the circuit live.
    virtual bool IsGoRun(const CCktDoc& doc) const;
    // The run refreshes the schematic's operating-point values.
    virtual bool IsOpDisplayRun(const CCktDoc& doc) const;
    virtual bool IsIcSelected(const CCktDoc& doc) const;
    virtual bool IsNodesetSelected(const CCktDoc& doc) const;
    // The circuit's ".IC" and ".NODESET" lines, each ending with CR LF.
    virtual std::string WriteIcLines(CCktDoc& doc);
    virtual std::string WriteNodesetLines(CCktDoc& doc);

    // ---- the digital kernel ----
    virtual void PrepareRun(CCktDoc& doc) {}

    // ---- subcircuits and their dependencies ----
    // The parts database missing subcircuits and process models are read
    // from; null without one.
    virtual PartsDatabase* Database() const { return nullptr; }
};

// The dependency question is asked until the user answers No once; the
// circuit deck and the netlist document share it for the whole run of the
// program.
inline bool ShowDependencyMessages = true;

// A deck read from a file, framed for the engine: CR LF line ends, trailing
// blanks cut, and the ">NETLIST" and ">ENDNET" lines around it unless its
// first and last lines are those two already. A deck holding any other
// line that begins with ">" would be read by the engine as a command of its
// own; it is refused with a message and none is answered.
std::optional<std::string> FrameEngineNetlist(std::istream& file);

class CSimIF;

// What the deck asks of the analysis set-ups, kept apart from the behavior
// code (src/analysis/DeckAnalysisQueries.cpp).
namespace DeckQueries {
// The AC sweep's card when it is selected, for a network analysis run.
std::string NetworkAcCard(CSimIF& simIF);
// An analysis asks for branch currents or part power on the schematic
// (rules 2 to 6 of the state display; `opDisplay` for the operating-point
// refresh run).
bool AnalysesShowCurrents(CSimIF& simIF, bool opDisplay);
// The AC sweep is selected and shows branch currents or their text.
bool AcShowsCurrents(CSimIF& simIF);
}  // namespace DeckQueries

// Writes the text to the path through a file beside it, so a failed write
// leaves the file that was there; false (after the message) when it fails.
bool WriteTextReplacing(const std::string& path, const std::string& text);
