// The analysis line readers: the text of a netlist's analysis control line
// after its card word, taken apart into the analysis' parameters. They take
// what the card writers write and the common engine forms.
#include <string>

#include "analysis/ACAnalyses.h"
#include "analysis/DCAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "model/Value.h"
#include "platform/Ui.h"

namespace {

// Both hooks are shared by all set-ups and stay null until installed. ReadOutputSpec and
// CheckMeterName test them before each call.
CSimulation::NetlistOutputParser g_netlistParser = nullptr;
CSimulation::NetlistMeterResolver g_netlistMeters = nullptr;

// The line's blank-delimited tokens; past the end each reads as empty.
class LineTokens {
public:
    // Keeps its own trimmed copy, so positions count from the first character that is not blank,
    // not from the start of the caller's text.
    explicit LineTokens(const std::string& text) : m_text(Trim(text)) {}
    std::string Next() {
        char stop = '\0';
        return ReadTokenFromBuffer(m_text, m_pos, stop);
    }
    void Skip() { Next(); }
    // Something but blanks is still to be read.
    bool Remains() const {
        // Looks ahead without moving the position, so a reader can ask whether an optional group
        // follows and then read it with Next.
        for (size_t k = m_pos; k < m_text.size(); ++k)
            if (!IsBlankChar(m_text[k])) return true;
        return false;
    }
    // Text and Position hand the same line and the same cursor to ReadOutputSpec. Because the
    // cursor is passed by reference, the next token is taken from where the output parser stopped.
    const std::string& Text() const { return m_text; }
    size_t& Position() { return m_pos; }

private:
    static bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string m_text;
    size_t m_pos = 0;
};

// The noise analysis' "ptspersum" row.
constexpr int kNoisePointsPerSummary = 7;

bool IsWord(const std::string& token, const char* word) { return EqualsNoCase(token, word); }

// A device and its property, as "R1.r": both lower case. Without a point,
// or for a single character, the device is the text as written.
void SplitDeviceProperty(const std::string& text, std::string& device, std::string& property) {
    // Set first as the fallback: text without a point leaves here with its case unchanged and an
    // empty property.
    device = text;
    property.clear();
    if (text.empty()) return;
    const std::string lowered = ToLower(Trim(text));
    const size_t point = lowered.find('.');
    // Splits at the first point only: "R1.r" gives "r1" and "r", while "X1.R2.r" gives "x1" and
    // "r2.r".
    if (lowered.size() > 1 && point != std::string::npos) {
        device = lowered.substr(0, point);
        property = lowered.substr(point + 1);
    }
}

}  // namespace

// Gives back the parser that was installed before, so a caller can put it back later. Null removes
// the parser.
CSimulation::NetlistOutputParser CSimulation::InstallNetlistOutputParser(NetlistOutputParser parser) {
    NetlistOutputParser previous = g_netlistParser;
    g_netlistParser = parser;
    return previous;
}

CSimulation::NetlistMeterResolver CSimulation::InstallNetlistMeterResolver(
    NetlistMeterResolver resolver) {
    NetlistMeterResolver previous = g_netlistMeters;
    g_netlistMeters = resolver;
    return previous;
}

// Asks the netlist's parser or the circuit for the output names and returns the opposite of their
// answer. The line readers here go on when this is true and give up the line when it is false.
// Without an interface, a parser or a document it is true, with all three names empty.
bool CSimulation::ReadOutputSpec(const std::string& text, size_t& pos, std::string& firstNode,
                                 std::string& secondNode, std::string& sourceName) const {
    firstNode.clear();
    secondNode.clear();
    sourceName.clear();
    if (m_simIF == nullptr) return true;
    // A netlist document takes precedence: once there is one, the circuit is not asked, even if no
    // parser is installed.
    if (CNetlistDoc* netlist = m_simIF->GetNetlistDoc()) {
        return g_netlistParser == nullptr ||
               !g_netlistParser(*netlist, text, pos, firstNode, secondNode, sourceName);
    }
    if (const CCktDoc* circuit = m_simIF->GetCircuitDoc())
        return !circuit->ParseOutputSpec(text, pos, firstNode, secondNode, sourceName);
    return true;
}

// Decides whether the name read as a source stays one or becomes the first node. If the document
// or hook needed for the check is absent, both names stay as they were.
void CSimulation::CheckMeterName(MeterCheck check, std::string& firstNode,
                                 std::string& sourceName) const {
    if (sourceName.empty() || m_simIF == nullptr) return;
    std::string converted;
    if (check == MeterCheck::Netlist) {
        CNetlistDoc* netlist = m_simIF->GetNetlistDoc();
        if (netlist == nullptr || g_netlistMeters == nullptr) return;
        converted = g_netlistMeters(*netlist, sourceName);
    } else {
        const CCktDoc* circuit = m_simIF->GetCircuitDoc();
        if (circuit == nullptr) return;
        converted = circuit->MeterToProbeExpression(sourceName);
    }
    // The converted text serves only for the comparison. A name that the conversion changes
    // remains the source as written; one that comes back unchanged moves to firstNode, replacing
    // what was there.
    if (converted != sourceName) return;
    firstNode = sourceName;
    sourceName.clear();
}

namespace {

// The tail of a transient line after its step and stop: start time and
// largest step, each optional, and "uic" wherever it stands among them.
void ReadTransientTail(CSimulation& a, LineTokens& tokens) {
    // Only ever turns "uic" on, so the callers set it to false beforehand. A tail of "0 1n uic"
    // sets tstart to 0, tmax to 1n and uic to true; a tail of just "uic" leaves both times alone.
    // Reading stops at "uic" or at the first empty token.
    const std::string start = tokens.Next();
    if (IsWord(start, "uic")) {
        a.SetParamByName("uic", "true");
        return;
    }
    if (start.empty()) return;
    a.SetParamByName("tstart", start);
    const std::string largest = tokens.Next();
    if (IsWord(largest, "uic")) {
        a.SetParamByName("uic", "true");
        return;
    }
    if (largest.empty()) return;
    a.SetParamByName("tmax", largest);
    if (IsWord(tokens.Next(), "uic")) a.SetParamByName("uic", "true");
}

// Each token in turn into the parameters named.
void ReadInto(CSimulation& a, LineTokens& tokens, std::initializer_list<const char*> names) {
    // The order of the names is the order of the tokens on the line. When the line is too short,
    // the remaining parameters are set to empty text instead of being skipped.
    for (const char* name : names) a.SetParamByName(name, tokens.Next());
}

// A name that is not empty into the parameter.
void SetWhenGiven(CSimulation& a, const char* name, const std::string& text) {
    // Unlike ReadInto, leaves the parameter's present value in place when there is no text.
    if (!text.empty()) a.SetParamByName(name, text);
}

}  // namespace

// Reads one sweep of four tokens and, if anything follows, a second. "V1 0 5 0.1" is a single
// sweep; "V1 0 5 0.1 V2 0 3 1" nests V2 as the second group.
bool CDCsweep::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    ReadInto(*this, tokens, {"name1", "start1", "stop1", "step1"});
    if (tokens.Remains()) {
        ReadInto(*this, tokens, {"name2", "start2", "stop2", "step2"});
    } else {
        // Empties the second group explicitly, so that nothing the reset put there is taken for a
        // second sweep.
        for (const char* name : {"name2", "start2", "stop2", "step2"}) SetParamByName(name, "");
    }
    return true;
}

// A line such as "dec 10 1 1meg" fills step_by, numsteps, start and stop in that order.
bool CACsweep::ReadLine(const std::string& text) {
    LineTokens tokens(text);
    ReadInto(*this, tokens, {"step_by", "numsteps", "start", "stop"});
    return true;
}

bool CTranSweep::ReadLine(const std::string& text) {
    LineTokens tokens(text);
    // Must come before the tail is read, which sets the flag only when the word is present;
    // otherwise a "uic" from an earlier line would remain.
    SetParamByName("uic", "false");
    ReadInto(*this, tokens, {"tstep", "tstop"});
    ReadTransientTail(*this, tokens);
    return true;
}

// The swept property comes first, then its range, then an ordinary transient line. "R1.r 1k 10k 1k
// 1n 100n" sweeps property r of r1 from 1k to 10k in steps of 1k, each with a tstep of 1n and a
// tstop of 100n.
bool CParamTranSweep::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    SetParamByName("uic", "false");
    std::string device, property;
    SplitDeviceProperty(tokens.Next(), device, property);
    SetParamByName("device", device);
    SetParamByName("property", property);
    ReadInto(*this, tokens, {"start", "stop", "step", "tstep", "tstop"});
    ReadTransientTail(*this, tokens);
    return true;
}

// Seven tokens follow the device: three for the stepped property, then four for the AC sweep. The
// "ac_" names keep the sweep's start and stop apart from those of the property.
bool CParamACSweep::ReadLine(const std::string& text) {
    LineTokens tokens(text);
    std::string device, property;
    SplitDeviceProperty(tokens.Next(), device, property);
    SetParamByName("device", device);
    SetParamByName("property", property);
    ReadInto(*this, tokens,
             {"start", "stop", "step", "step_by", "ac_numsteps", "ac_start", "ac_stop"});
    return true;
}

bool CACdisto::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    ReadInto(*this, tokens, {"step_by", "numsteps", "start", "stop"});
    // The frequency ratio is optional; a line that ends after the sweep keeps the value from the
    // reset.
    if (tokens.Remains()) SetWhenGiven(*this, "f2overf1", tokens.Next());
    return true;
}

// Expects four nodes, a transfer word and a kind word, as in "1 0 3 0 vol pz". Each word is turned
// into one true flag among several false ones. An unknown word shows a message and returns false,
// with the parameters read up to then already set.
bool CACpz::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    ReadInto(*this, tokens, {"nodeg", "nodei", "nodej", "nodek"});
    SetParamByName("cur", "false");
    SetParamByName("vol", "false");
    const std::string transfer = tokens.Next();
    // A line that ends after its nodes is accepted: cur and vol are both false, and pol, zer and
    // pz keep what the reset gave them.
    if (transfer.empty()) return true;
    if (IsWord(transfer, "cur")) {
        SetParamByName("cur", "true");
    } else if (IsWord(transfer, "vol")) {
        SetParamByName("vol", "true");
    } else {
        ShowMessage("Problem with pole-zero syntax");
        return false;
    }
    // Cleared only once the transfer word is known, so at most one of the three is true
    // afterwards. If the kind word is missing, all three stay false.
    for (const char* name : {"pol", "zer", "pz"}) SetParamByName(name, "false");
    const std::string kind = tokens.Next();
    if (kind.empty()) return true;
    if (IsWord(kind, "pol")) {
        SetParamByName("pol", "true");
    } else if (IsWord(kind, "zer")) {
        SetParamByName("zer", "true");
    } else if (IsWord(kind, "pz")) {
        SetParamByName("pz", "true");
    } else {
        ShowMessage("Problem with pole-zero syntax");
        return false;
    }
    return true;
}

bool CDCtf::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    std::string positive, negative, source;
    // The output has to be read first, since it moves the position to where the input source is
    // then taken as an ordinary token.
    if (!ReadOutputSpec(tokens.Text(), tokens.Position(), positive, negative, source))
        return false;
    SetWhenGiven(*this, "outsrc", source);
    SetWhenGiven(*this, "outpos", positive);
    SetWhenGiven(*this, "outneg", negative);
    SetParamByName("insrc", tokens.Next());
    return true;
}

bool CDCsens::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    std::string positive, negative, source;
    if (!ReadOutputSpec(tokens.Text(), tokens.Position(), positive, negative, source))
        return false;
    // Has to run before the names are stored, as it may move the name from source to positive and
    // so decide whether outname or outpos receives it.
    CheckMeterName(MeterCheck::Netlist, positive, source);
    SetWhenGiven(*this, "outname", source);
    SetWhenGiven(*this, "outpos", positive);
    SetWhenGiven(*this, "outneg", negative);
    SetParamByName("dc", "true");
    // Further text is reported but does not fail the line; the DC set-up read so far stands.
    if (tokens.Remains()) ShowMessage("AC sensitivity analysis is not supported.");
    return true;
}

bool CACnoise::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    std::string positive, negative, source;
    if (!ReadOutputSpec(tokens.Text(), tokens.Position(), positive, negative, source))
        return false;
    CheckMeterName(MeterCheck::Circuit, positive, source);
    // Source and positive node share one parameter. An empty one is skipped, and if both are given
    // the node, stored last, wins.
    SetWhenGiven(*this, "output", source);
    SetWhenGiven(*this, "output", positive);
    SetWhenGiven(*this, "outputref", negative);
    SetParamByName("input", tokens.Next());
    // The sweep is optional as a whole. A line with only output and input keeps the reset's sweep
    // and its points per summary.
    if (tokens.Remains()) {
        ReadInto(*this, tokens, {"step_by", "numsteps", "start", "stop"});
        if (tokens.Remains()) {
            SetParamByName("ptspersum", tokens.Next());
        } else if (CValue* points = FindParam(kNoisePointsPerSummary)) {
            // A sweep without a summary count means that none was asked for, so the reset's value
            // is marked unspecified instead of being left to look like part of the line.
            points->SetSpecified(false);
        }
    }
    return true;
}

// The fundamental frequency stands before the output here, so it is taken as a token before the
// output parser gets the position.
bool CFourier::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    SetParamByName("freq", tokens.Next());
    std::string positive, negative, source;
    if (!ReadOutputSpec(tokens.Text(), tokens.Position(), positive, negative, source))
        return false;
    CheckMeterName(MeterCheck::Circuit, positive, source);
    // A name that is still a source after the check fills outpos alone, and outneg is emptied
    // because a source has no second node.
    if (!source.empty()) {
        SetParamByName("outpos", source);
        SetParamByName("outneg", "");
    } else {
        SetParamByName("outpos", positive);
        SetParamByName("outneg", negative);
    }
    return true;
}

bool CMonteCarlo_op::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    SetParamByName("npoints_OP", tokens.Next());
    return true;
}

// For "30 dc R1.r 1k 5k 1k" the count is 30, the second word is passed over without being checked,
// and name and property become "r1" and "r". A plain "VIN" keeps its case and has an empty
// property.
bool CMonteCarlo_dc::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    SetParamByName("npoints_DC", tokens.Next());
    tokens.Skip();  // the word dc
    std::string device, property;
    SplitDeviceProperty(tokens.Next(), device, property);
    SetParamByName("name", device);
    SetParamByName("property", property);
    ReadInto(*this, tokens, {"dcstart", "dcstop", "dcstep"});
    return true;
}

// "30 ac dec 10 1 1meg" gives 30 points, then the same four sweep tokens as a plain AC line under
// this card's own names.
bool CMonteCarlo_ac::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    SetParamByName("npoints_AC", tokens.Next());
    tokens.Skip();  // the word ac
    ReadInto(*this, tokens, {"step_by", "acnumsteps", "acstart", "acstop"});
    return true;
}

// After the count and the skipped word the rest is a plain transient line, so the optional tail
// goes through the same reader.
bool CMonteCarlo_tran::ReadLine(const std::string& text) {
    ResetValuesToDefaults();
    LineTokens tokens(text);
    SetParamByName("uic", "false");
    SetParamByName("npoints_Tran", tokens.Next());
    tokens.Skip();  // the word tran
    ReadInto(*this, tokens, {"tstep", "tstop"});
    ReadTransientTail(*this, tokens);
    return true;
}
