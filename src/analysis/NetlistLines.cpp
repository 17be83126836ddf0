// A netlist's control lines are both input and output: each is read into
// its analysis (or the option values) and written back as that analysis
// writes its card; after a set-up dialog they are written anew. Also the
// ".plot" lists, the names outputs are given in, and the deck the engine
// gets.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/CircuitDeck.h"
#include "analysis/NetlistDoc.h"
#include "analysis/Simulation.h"
#include "analysis/SourceLists.h"
#include "behaviors/ModelClass.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/Value.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

namespace {

// Carriage return and line feed both count as blanks below, so TrimRightOnly takes off line ends
// too; code that trims has to add this again.
constexpr const char* kLineEndNetlistLines = "\r\n";

bool IsLineBlankNetlistLines(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next blank-delimited token from the position; empty at the end.
std::string NextToken(const std::string& text, size_t& pos) {
    while (pos < text.size() && IsLineBlankNetlistLines(text[pos])) ++pos;
    // The position must not lie beyond the end of the text, since substr throws there; exactly at
    // the end it gives the empty token that stops the callers' loops.
    const size_t start = pos;
    while (pos < text.size() && !IsLineBlankNetlistLines(text[pos])) ++pos;
    // The position is left on the blank after the token, not past it, so repeated calls walk
    // through a line: "tran v(1) v(2)" gives three tokens and then an empty one.
    return text.substr(start, pos - start);
}

std::string TrimRightOnly(std::string text) {
    while (!text.empty() && IsLineBlankNetlistLines(text.back())) text.pop_back();
    return text;
}

std::string TrimLeftOnly(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && IsLineBlankNetlistLines(text[at])) ++at;
    return text.substr(at);
}

// Pairs a card word, in lower case and with its point, with the analysis kind the engine interface
// is asked for.
struct CardKind {
    const char* card;
    int16_t kind;
};
// ".mc" is not listed because its kind depends on the rest of the line; AnalysisForCard settles it
// before it searches here.
constexpr CardKind kCardKinds[] = {
    {".op", kAnalysisDcOp},
    {".dc", kAnalysisDcSweep},
    {".ac", kAnalysisAc},
    {".tran", kAnalysisTran},
    {".disto", kAnalysisDisto},
    {".noise", kAnalysisNoise},
    {".four", kAnalysisFourier},
    {".pz", kAnalysisPoleZero},
    {".tf", kAnalysisTransferFunction},
    {".sens", kAnalysisDcSens},
    {".show", kAnalysisShow},
    {".showmod", kAnalysisShowMod},
    {".linearize", kAnalysisLinearize},
    {".steptran", kAnalysisParamTran},
    {".stepac", kAnalysisParamAc},
};

// The control cards a rewrite drops; ".end" ends the text.
bool IsControlCard(const std::string& card, bool withOptions) {
    // The comparison is exact, so the card must already be lower-cased, as NetlistCardWord returns
    // it. The list is kept apart from kCardKinds: ".mc" and ".step" are dropped here though that
    // table does not hold them.
    static const char* const kCards[] = {".dc",      ".tran",  ".mc",        ".ac",     ".tf",
                                         ".pz",      ".four",  ".linearize", ".step",   ".disto",
                                         ".op",      ".noise", ".steptran",  ".stepac", ".show",
                                         ".showmod", ".sens"};
    // UpdateAnalysisLines writes the options anew and has the old lines dropped;
    // StripAnalysisLines passes false, so they stay in the deck for the engine.
    if (withOptions && card == ".options") return true;
    return std::any_of(std::begin(kCards), std::end(kCards),
                       [&](const char* c) { return card == c; });
}

}  // namespace

// ---- analysis lines -------------------------------------------------------------------

CSimulation* CNetlistDoc::AnalysisForCard(const std::string& card, const std::string& line) {
    // Returns null for a card that names no analysis, ".options" included; ParseSimulationLine
    // relies on that to tell the options apart.
    const std::string word = ToLower(card);
    if (word == ".mc") {
        const std::string lower = ToLower(line);
        const auto names = [&](const char* what) {
            // The search begins at the "c" of ".mc", so the space right after the card can match.
            // In ".mc 30 tran v(out)" the text " tran" is found at position 6, which gives the
            // Monte Carlo transient analysis.
            const size_t at = lower.find(what, 2);
            return at != std::string::npos;
        };
        // The order decides when a line holds several of these words: " dc" wins over " tran",
        // then " ac", then " op". The leading space keeps letters inside another word from
        // matching.
        if (names(" dc")) return m_simIF->GetAnalysis(kAnalysisMcDc);
        if (names(" tran")) return m_simIF->GetAnalysis(kAnalysisMcTran);
        if (names(" ac")) return m_simIF->GetAnalysis(kAnalysisMcAc);
        if (names(" op")) return m_simIF->GetAnalysis(kAnalysisMcOp);
        return nullptr;
    }
    // Whole words are compared, so ".show" does not catch ".showmod" whatever the order of the
    // table.
    for (const CardKind& entry : kCardKinds)
        if (word == entry.card) return m_simIF->GetAnalysis(entry.kind);
    return nullptr;
}

// The answer is the text that stands for the line afterwards. It is empty for an unknown card, for
// a line that cannot be read and for ".linearize", which leaves no card of its own.
std::string CNetlistDoc::ParseSimulationLine(const std::string& original) {
    const std::string line = Trim(original);
    size_t pos = 0;
    const std::string card = NextToken(line, pos);
    const std::string word = ToLower(card);
    CSimulation* analysis = AnalysisForCard(card, line);
    if (analysis == nullptr) {
        if (word == ".options") {
            bool problem = false;
            ReadOptionItems(line, pos, problem);
            if (problem) {
                // The answer begins with "*", which makes it a comment in a SPICE deck: the user
                // still sees the line, but it has no effect. Options read before the bad item keep
                // their new values.
                const std::string problemText =
                    "* Problem with value in simulation line: '" + line + "'.";
                ShowMessage(problemText);
                return problemText;
            }
            // The card is built from the interface's option values, not copied from the line, so
            // its layout can differ from what was typed.
            return m_simIF->BuildOptionsLine();
        }
        ShowMessage("Problem with simulation command in simulation line: '" + line +
                    "'.  Simulation unknown.");
        return {};
    }
    bool success = true;
    // These cards are only switched on; whatever follows them on the line is not read.
    if (word == ".op" || word == ".show" || word == ".showmod") {
        analysis->m_enabled = 1;
    } else if (word == ".linearize") {
        // Linearizing is a parameter of the transient analysis, found by its number 6, so a change
        // in the order of those parameters must be followed here. The transient analysis itself is
        // not switched on by this card.
        CSimulation* transient = m_simIF->GetAnalysis(kAnalysisTran);
        if (CValue* linearize = transient != nullptr ? transient->FindParam(6) : nullptr)
            linearize->SetBool(1);
    } else {
        analysis->m_enabled = 1;
        // Only the part after the card goes to the analysis: for ".tran 1n 10u" it gets "1n 10u".
        // The position stands at the end of the card, and min keeps substr within the line.
        success = analysis->ReadLine(TrimLeftOnly(line.substr(std::min(pos, line.size()))));
    }
    if (!success) {
        ShowMessage("Cannot parse simulation: '" + line +
                    "'.  Please choose Set Up Simulations from the Simulation menu and then "
                    "choose its simulation type to set its parameters.");
        return {};
    }
    if (word == ".linearize") return {};
    if (word == ".op") return ".OP";
    return TrimRightOnly(analysis->GetCardText());
}

// Reads name and value pairs up to the end of the line and sets each one at once. A name left
// without a value sets the problem flag and ends the reading; earlier pairs stay set.
void CNetlistDoc::ReadOptionItems(const std::string& line, size_t pos, bool& problem) {
    problem = false;
    while (true) {
        std::string name = NextToken(line, pos);
        if (name.empty()) return;
        std::string value;
        // The equals sign may touch either side or stand alone: "reltol=1e-4", "reltol= 1e-4",
        // "reltol =1e-4" and "reltol = 1e-4" all give the name "reltol" and the value "1e-4".
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = Trim(name.substr(equals + 1));
            name = TrimRightOnly(name.substr(0, equals));
        } else if (!m_simIF->IsFlagOption(name)) {
            const size_t before = pos;
            const std::string next = NextToken(line, pos);
            if (next.empty() || next[0] != '=')
                value = next;
            else if (next.size() > 1)
                value = Trim(next.substr(1));
            if (next.empty()) pos = before;
        }
        if (value.empty()) value = NextToken(line, pos);
        if (value.empty()) {
            problem = true;
            return;
        }
        m_simIF->SetOptionByName(name, value);
    }
}

std::string CNetlistDoc::RewriteOptionsLine(const std::string& original) {
    const std::string line = Trim(original);
    size_t pos = 0;
    NextToken(line, pos);
    // This comes before any item is read, so that what the new line sets is not cleared again.
    m_simIF->ClearOptionsGiven();
    while (true) {
        std::string name = NextToken(line, pos);
        if (name.empty()) break;
        std::string value;
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = Trim(name.substr(equals + 1));
            name = TrimRightOnly(name.substr(0, equals));
        } else {
            const size_t before = pos;
            const std::string next = NextToken(line, pos);
            // For "reltol 1e-4" the next token is the value itself. For a lone "=" the value stays
            // empty here and is taken from the token after it.
            if (next.empty() || next[0] != '=') {
                value = next;
            } else if (next.size() > 1) {
                value = Trim(next.substr(1));
            }
            if (next.empty()) pos = before;
        }
        if (value.empty()) value = NextToken(line, pos);
        // A name without a value hands the whole line to ParseSimulationLine, which starts again
        // from the first item and reports the problem. Setting the earlier items twice does no
        // harm, as they get the same values.
        if (value.empty()) return ParseSimulationLine(line);
        m_simIF->SetOptionByName(name, value);
    }
    return m_simIF->BuildOptionsLine();
}

std::string CNetlistDoc::UpdateAnalysisLines() {
    // The reader keeps a reference to m_text and does not copy it, so the stored text must stay
    // unchanged until the loop is over; SetText comes only at the end. The window's text is not
    // fetched here.
    NetlistLineReader reader(m_text);
    std::string title;
    reader.ReadTitle(title);
    m_deckTitle = title;
    std::string kept = title + kLineEndNetlistLines;
    bool ended = false;
    std::string line;
    while (reader.Next(line)) {
        const std::string card = NetlistCardWord(line);
        // Whatever stands after ".end" is left out of the new text.
        if (card == ".end") {
            ended = true;
            break;
        }
        if (IsControlCard(card, true)) continue;
        kept += line + kLineEndNetlistLines;
    }
    // The message does not stop the rewrite: the text is still completed and gets its ".end"
    // below.
    if (!ended) ShowMessage("No .end statement");
    // Trailing empty lines go and one line end is put back, so repeated updates do not pile up
    // blank lines before the analyses.
    kept = TrimRightOnly(kept) + kLineEndNetlistLines;
    // The argument -1 asks for the analyses of all runs together, not those of one run in a
    // series.
    std::string analyses = m_simIF->BuildAnalysisLines(-1);
    kept += TrimLeftOnly(analyses);
    kept += kLineEndNetlistLines;
    kept += TrimLeftOnly(m_simIF->BuildOptionsLine());
    // The order matters: ".end" closes the deck, so the analyses and options have to be added
    // before it.
    kept += std::string(".end") + kLineEndNetlistLines;
    SetText(kept);
    return kept;
}

// ---- output names and meters --------------------------------------------------------

namespace {

struct LetterInfo {
    char letter;
    const char* name;
};
// The names are the keys FindDevInfoByName searches with, so they must match the device table's
// spelling. A letter that is not listed gives null.
constexpr LetterInfo kLetterInfos[] = {
    {'C', "Capacitor"}, {'D', "Diode"},   {'E', "VCVS"},    {'F', "CCCS"},     {'G', "VCCS"},
    {'H', "CCVS"},      {'I', "Isource"}, {'J', "JFET"},    {'K', "mutual"},   {'L', "Inductor"},
    {'M', "Mos"},       {'O', "LTRA"},    {'Q', "BJT"},     {'R', "Resistor"}, {'S', "Switch"},
    {'T', "Tranline"},  {'U', "URC"},     {'V', "Vsource"}, {'W', "CSwitch"},  {'Z', "MES"},
};

}  // namespace

const DevInfo* DevInfoForElementLetter(char letter) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const LetterInfo& info : kLetterInfos)
        if (info.letter == upper) return FindDevInfoByName(info.name);
    return nullptr;
}

// "M1.GM" gives "m1" and "gm". Only the first point splits, so "x1.m2.id" gives "x1" and "m2.id".
// The right part must not be the same string as the text, since it is cleared before the text is
// read.
bool NetlistNames::SplitDottedName(const std::string& text, std::string& left, std::string& right) {
    left = text;
    right.clear();
    if (text.empty()) return true;
    const std::string lowered = ToLower(Trim(text));
    const size_t point = lowered.find('.');
    // The length test leaves a lone "." whole instead of splitting it into two empty parts.
    if (lowered.size() > 1 && point != std::string::npos) {
        left = lowered.substr(0, point);
        right = lowered.substr(point + 1);
    }
    return false;
}

bool CNetlistDoc::IsSourceOrMeterName(const std::string& name) const {
    for (const std::vector<std::string>* list :
         {&m_voltageSourceNames, &m_currentSourceNames, &m_ammeterNames, &m_voltmeterNames})
        for (const std::string& entry : *list)
            if (EqualsNoCase(entry, name)) return true;
    return false;
}

bool CNetlistDoc::IsNodeName(const std::string& name) const {
    // The name is tried in lower case and as given, so a key recorded in its original spelling is
    // found only when the name is written the same way.
    return m_nodeNames.count(ToLower(name)) != 0 || m_nodeNames.count(name) != 0;
}

// A voltage between two nodes comes back in positive and negative, a source or meter in device.
// The position moves past each token read, also on error.
bool CNetlistDoc::ParseOutputVariable(const std::string& line, size_t& pos, char& last,
                                      std::string& positive, std::string& negative,
                                      std::string& device) {
    positive.clear();
    negative.clear();
    device.clear();
    last = '\0';
    std::string token = ToLower(Trim(NextToken(line, pos)));
    if (token.empty()) return true;
    const bool variable =
        token.size() > 1 && (token.rfind("v(", 0) == 0 || token.rfind("i(", 0) == 0);
    // A token that is no output is not an error: the answer is false with all three names empty,
    // and the caller has to check for that.
    if (!variable) return false;
    std::string content;
    // A blank after the parenthesis splits the token, as in "v( out)"; the content is then the
    // next token.
    if (token.size() == 2) {
        content = ToLower(Trim(NextToken(line, pos)));
        if (content.empty()) return true;
    } else {
        content = token.substr(2);
    }
    std::string rest;
    bool closed = false;
    // The comma is looked for first, because "v(a,b)" also holds a closing parenthesis. Here
    // positive becomes "a" and the rest "b)", from which negative becomes "b" further down.
    if (const size_t comma = content.find(','); comma != std::string::npos) {
        positive = content.substr(0, comma);
        rest = content.substr(comma + 1);
    } else if (const size_t paren = content.find(')'); paren != std::string::npos) {
        const std::string name = content.substr(0, paren);
        // Sources and meters are tried before nodes, so a name that is both counts as the device.
        // The content is already lower-cased, so testing for small letters is enough.
        if (IsSourceOrMeterName(name) && (name[0] == 'i' || name[0] == 'v')) {
            device = name;
            return false;
        }
        if (!IsNodeName(name)) return true;
        positive = name;
        // A single node is measured against ground: "v(out)" gives "out" and "0".
        negative = "0";
        return false;
    } else {
        positive = content;
        const std::string next = ToLower(Trim(NextToken(line, pos)));
        if (next.empty()) return true;
        if (const size_t comma = next.find(','); comma != std::string::npos) {
            rest = next.substr(comma + 1);
        } else if (next.find(')') != std::string::npos) {
            // The closing parenthesis stood apart, as in "i(vin )": the name is taken as a device
            // and negative ends up empty.
            device = positive;
            positive.clear();
            closed = true;
            rest = next;
        } else {
            rest = next;
        }
    }
    // The second name may follow the comma after a blank: "v(a, b)" leaves nothing after the
    // comma, so the next token "b)" is fetched.
    if (rest.empty() && !closed) {
        rest = ToLower(Trim(NextToken(line, pos)));
        if (rest.empty()) return true;
    }
    if (const size_t paren = rest.find(')'); paren != std::string::npos) {
        negative = rest.substr(0, paren);
        return false;
    }
    negative = rest;
    // The second name came without its parenthesis, so the next token must be exactly ")";
    // anything else, or the end of the line, is an error.
    return ToLower(Trim(NextToken(line, pos))) != ")";
}

std::string CNetlistDoc::ResolveMeterName(const std::string& original) const {
    const std::string name = Trim(original);
    const auto find = [&](const std::vector<std::string>& list) -> int {
        for (size_t i = 0; i < list.size(); ++i)
            if (EqualsNoCase(list[i], name)) return static_cast<int>(i);
        return -1;
    };
    // The node lists run parallel to the name list, so one index serves all three. A voltmeter
    // between nodes 3 and 5 gives "(3,5)", without a leading "v". If a node is missing for the
    // index, the later lists are tried.
    if (const int i = find(m_voltmeterNames);
        i >= 0 && static_cast<size_t>(i) < m_voltmeterPlusNodes.size() &&
        static_cast<size_t>(i) < m_voltmeterMinusNodes.size())
        return "(" + m_voltmeterPlusNodes[i] + "," + m_voltmeterMinusNodes[i] + ")";
    // A current source is resolved to the nodes it lies between, that is to its voltage; ammeters
    // and voltage sources below give a current.
    if (const int i = find(m_currentSourceNames);
        i >= 0 && static_cast<size_t>(i) < m_currentSourcePlusNodes.size() &&
        static_cast<size_t>(i) < m_currentSourceMinusNodes.size())
        return "(" + m_currentSourcePlusNodes[i] + "," + m_currentSourceMinusNodes[i] + ")";
    if (find(m_ammeterNames) >= 0 || find(m_voltageSourceNames) >= 0) return "i(" + name + ")";
    return name;
}

// ---- ".plot" and ".print" lists --------------------------------------------------------

int32_t CNetlistDoc::KindForAnalysisName(const std::string& name) {
    // These are the words of ".plot" and ".print" lines, without a point. The Monte Carlo kinds
    // are single words here, such as "mctran", unlike the ".mc" card, where the analysis is a
    // separate word.
    static const std::pair<const char*, int32_t> kNames[] = {
        {"op", 0},     {"dc", 1},       {"ac", 2},        {"tran", 3},    {"disto", 4},
        {"noise", 10}, {"pz", 13},      {"tf", 14},       {"sensac", 27}, {"sens", 15},
        {"show", 17},  {"showmod", 18}, {"steptran", 20}, {"stepac", 22}, {"mcop", 23},
        {"mcdc", 24},  {"mcac", 25},    {"mctran", 26}};
    const std::string lower = ToLower(name);
    for (const auto& [word, kind] : kNames)
        if (lower == word) return kind;
    return -1;
}

// Takes the line without its card: "tran v(1,2) i(vin)" stores "v(1,2)" and "i(vin)" for the
// transient kind. Names are split at blanks, so a pair of nodes has to be written without any.
void CNetlistDoc::ParsePlotLine(const std::string& original) {
    const std::string text = Trim(original);
    const size_t blank = text.find(' ');
    const std::string name = blank == std::string::npos ? text : text.substr(0, blank);
    const std::string list = blank == std::string::npos ? std::string() : Trim(text.substr(blank));
    CSimulationResult* result = ResultForAnalysisName(name);
    if (result == nullptr) {
        ShowMessage("error: .plot <simulation> ... " + name + " is not a valid simulation type.");
        return;
    }
    const int32_t kind = result->GetKind();
    const bool dc = EqualsNoCase(name, "DC");
    // The lists stay beside the kept results, by kind, and are read again
    // from the text whenever a result is prepared.
    if (dc) KeptResult(kAnalysisDcSweepDual);
    // The reference stays valid while the entry for the dual sweep is added below, because
    // inserting into a std::map does not move its other elements.
    std::vector<std::string>& plots = m_presetPlots[kind];
    // A later line for the same kind replaces the list of an earlier one; ".plot" and ".print"
    // share the list.
    plots.clear();
    if (dc) m_presetPlots[kAnalysisDcSweepDual].clear();
    size_t pos = 0;
    for (std::string piece = NextToken(list, pos); !piece.empty(); piece = NextToken(list, pos)) {
        plots.push_back(piece);
        if (dc) m_presetPlots[kAnalysisDcSweepDual].push_back(piece);
    }
}

void CNetlistDoc::ReadPlotLines() {
    // The text is held in a local string because the reader only refers to it.
    const std::string text = CurrentText();
    NetlistLineReader reader(text);
    std::string title;
    reader.ReadTitle(title);
    std::string line;
    while (reader.Next(line)) {
        const std::string card = NetlistCardWord(line);
        if (card == ".end") return;
        // ".plot" and the blank after it take 6 characters, ".print" and its blank 7; a line with
        // nothing beyond them is passed over.
        if (card == ".plot" && line.size() > 6) ParsePlotLine(line.substr(6));
        if (card == ".print" && line.size() > 7) ParsePlotLine(line.substr(7));
    }
    ShowMessage("No .end statement");
}

// Null means no list was stored for the kind, while an empty list means a line named the analysis
// but no outputs. The pointer leads into the document's map, so its contents change when the plot
// lines are read again.
const std::vector<std::string>* CNetlistDoc::PresetPlots(int32_t kind) const {
    const auto found = m_presetPlots.find(kind);
    return found == m_presetPlots.end() ? nullptr : &found->second;
}

// ---- the deck the engine gets ---------------------------------------------------------

std::string StripAnalysisLines(const std::string& text) {
    std::string out;
    // Every line alike: no title is set apart.
    NetlistLineReader reader(text);
    std::string line;
    while (reader.Next(line)) {
        const std::string card = NetlistCardWord(line);
        // The ".end" itself is not copied, so the caller can append analysis lines and then close
        // the deck.
        if (card == ".end") {
            out += kLineEndNetlistLines;
            break;
        }
        // An analysis line becomes an empty line and is not taken out, so the lines after it keep
        // their place in the count.
        if (IsControlCard(card, false)) line.clear();
        out += line + kLineEndNetlistLines;
    }
    return out;
}

std::string FrameEngineDeck(const std::string& text) {
    std::istringstream in(text);
    std::optional<std::string> framed = FrameEngineNetlist(in);
    // A refused deck becomes an empty string, so callers have to test for that before they start
    // the engine.
    return framed ? *framed : std::string();
}

std::string CNetlistDoc::BuildEngineDeck() { return BuildEngineDeck(EngineRun.runIndex); }

std::string CNetlistDoc::BuildEngineDeck(int16_t run) {
    // With a window open, each run of a series starts from the window's text; without one it
    // starts from the deck stored by the run before, whose analysis lines are stripped again.
    if (GetTextControl() != nullptr) m_text = ViewText();
    m_text = StripAnalysisLines(m_text);
    // Stripping has to come first: the interface then adds the analyses of this run to a text that
    // holds none, and ".end" closes it.
    std::string deck =
        m_simIF->AppendMissingAnalysisLines(m_text, run) + ".end" + kLineEndNetlistLines;
    // The stored text is the deck without the engine's framing tags, and it is replaced even when
    // the framing refuses the deck.
    m_text = deck;
    return FrameEngineDeck(deck);
}

// ---- what the analyses and the engine interface ask of netlists ------------------------

namespace {

// One table serves all netlists: the pointer handed out stays valid, but the next call overwrites
// the contents, so a caller must copy what it wants to keep.
NetlistDeviceTable g_deviceTable;
NetlistNameTable g_nameTable;

const NetlistDeviceTable* DeviceTableOf(const CNetlistDoc& netlist) {
    g_deviceTable.m_deviceNames = netlist.m_deviceNames;
    g_deviceTable.m_deviceModels = netlist.m_deviceModels;
    g_deviceTable.m_modelTypes.clear();
    g_deviceTable.m_modelLevels.clear();
    // Types and levels get one entry for each device model, in the same order, so the lists can be
    // read by one index. An unknown model gets an empty string to keep the places aligned.
    for (const std::string& model : netlist.m_deviceModels) {
        const auto type = netlist.m_modelTypes.find(model);
        const auto level = netlist.m_modelLevels.find(model);
        g_deviceTable.m_modelTypes.push_back(type == netlist.m_modelTypes.end() ? std::string()
                                                                                : type->second);
        g_deviceTable.m_modelLevels.push_back(level == netlist.m_modelLevels.end() ? std::string()
                                                                                   : level->second);
    }
    return &g_deviceTable;
}

const NetlistNameTable* NameTableOf(const CNetlistDoc& netlist) {
    g_nameTable.m_voltageSources = netlist.m_voltageSourceNames;
    g_nameTable.m_currentSources = netlist.m_currentSourceNames;
    g_nameTable.m_ammeters = netlist.m_ammeterNames;
    // The three source lists are replaced by assignment, but the node names are appended one by
    // one, so the previous netlist's names must be cleared first.
    g_nameTable.m_nodeNames.clear();
    for (const auto& [key, value] : netlist.m_nodeNames) g_nameTable.m_nodeNames.push_back(key);
    return &g_nameTable;
}

// True when the output is not valid, as the analysis readers take it.
bool ParseOutput(CNetlistDoc& doc, const std::string& text, size_t& pos, std::string& first,
                 std::string& second, std::string& source) {
    // The parser's signature asks for this character; the analyses have no use for it, so it ends
    // here.
    char last = '\0';
    return doc.ParseOutputVariable(text, pos, last, first, second, source);
}

std::string ResolveMeter(CNetlistDoc& doc, const std::string& name) {
    return doc.ResolveMeterName(name);
}

std::string TranslateOutput(const CSimIF& simIF, const std::string& name) {
    CNetlistDoc* doc = simIF.GetNetlistDoc();
    return doc != nullptr ? doc->ResolveMeterName(name) : name;
}

// The engine names a node's vector by the node alone; the deck builder's
// node map gives the voltage's name.
bool LookupVector(const CNetlistDoc& netlist, const std::string& name, std::string& mapped) {
    // The name must match the key exactly, case included, unlike in IsNodeName. When it is not
    // found, mapped keeps its old value.
    const auto found = netlist.m_nodeNames.find(name);
    if (found == netlist.m_nodeNames.end()) return false;
    mapped = found->second;
    return true;
}

// The netlist's readers are in place as soon as the library is loaded.
const bool g_installedNetlistLines = [] {
    // The constant exists only so that its initializer runs at load time. From then on the
    // analyses and the engine interface reach the netlist through these function pointers.
    CSimulation::InstallNetlistOutputParser(&ParseOutput);
    CSimulation::InstallNetlistMeterResolver(&ResolveMeter);
    CSimIF::InstallNetlistOutputTranslator(&TranslateOutput);
    NetlistDeviceTableOf = &DeviceTableOf;
    NetlistNamesOf = &NameTableOf;
    NetlistVectorLookup = &LookupVector;
    return true;
}();

}  // namespace
