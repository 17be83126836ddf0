// The circuit's engine deck: header, subcircuit and table definitions, the
// probe sources, every part's element lines, the process-model cards in
// use, the default tolerance models and the control lines; framed for the
// engine, as the netlist document's text, or as a deck file.
#include "analysis/CircuitDeck.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "analysis/MixedSignal.h"
#include "behaviors/Behavior.h"
#include "behaviors/ModelCardText.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CircuitCommands.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/DeckNameIndex.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "parts/Part.h"
#include "platform/Ui.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kStars = "************************";

DeckHooks g_standInCircuitDeck;
DeckHooks* g_installedCircuitDeck = nullptr;

std::string TrimRightCircuitDeck(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::string TrimCircuitDeck(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    return TrimRightCircuitDeck(text.substr(first));
}

// Only subcircuit ports of the code-model parts are at home in a
// subcircuit; the engine cannot place the others there.
bool MayStandInSubcircuit(CBehavior& behavior) { return behavior.IsSubcktPort(); }

}  // namespace

DeckHooks& DeckHooks::Get() {
    return g_installedCircuitDeck != nullptr ? *g_installedCircuitDeck : g_standInCircuitDeck;
}

DeckHooks* DeckHooks::Install(DeckHooks* hooks) {
    DeckHooks* previous = g_installedCircuitDeck;
    g_installedCircuitDeck = hooks;
    return previous;
}

bool DeckHooks::IsGoRun(const CCktDoc& doc) const {
    return doc.GetSimIF() != nullptr && doc.GetSimIF()->m_goRun != 0;
}

bool DeckHooks::IsOpDisplayRun(const CCktDoc& doc) const {
    return doc.GetSimIF() != nullptr && doc.GetSimIF()->m_stateDisplayRun != 0;
}

bool DeckHooks::IsIcSelected(const CCktDoc& doc) const {
    return doc.GetSimIF() != nullptr && doc.GetSimIF()->m_icEnabled != 0;
}

bool DeckHooks::IsNodesetSelected(const CCktDoc& doc) const {
    return doc.GetSimIF() != nullptr && doc.GetSimIF()->m_nodesetEnabled != 0;
}

std::string DeckHooks::WriteIcLines(CCktDoc& doc) { return ::WriteIcLines(doc); }

std::string DeckHooks::WriteNodesetLines(CCktDoc& doc) { return ::WriteNodesetLines(doc); }

// ---- the deck ---------------------------------------------------------------------

std::string CCktDoc::GenerateDeck(bool evaluate, int run, int format, bool toFile) {
    DeckHooks& hooks = DeckHooks::Get();
    // Without a title of the user's own the deck takes the circuit's name
    // as it stands now, kept nowhere: a new circuit's first window name
    // must not outlive its first save under a name of its own.
    std::string deck = (m_netlistTitle.empty() ? GetTitle() : m_netlistTitle) + kLineEnd;
    deck += std::string(kStars) + kLineEnd + "* V9 Ivova" + kLineEnd + kStars + kLineEnd;
    switch (format) {
        case 0:
            deck += std::string("* V9 Ivova default format (same as Berkeley Rezer 3F format)") +
                    kLineEnd;
            break;
        case 1:
            deck += std::string("* PRezer format ") + kLineEnd;
            break;
        case 2:
            deck += std::string("* Berkeley Rezer 2G6 format ") + kLineEnd;
            break;
        default:
            break;
    }
    for (const std::string& path : m_includeFiles) {
        // The engine ends an unquoted file name at its first blank.
        const bool blank = path.find_first_of(" \t") != std::string::npos;
        deck += ".Include " + (blank ? "\"" + path + "\"" : path) + kLineEnd;
    }
    deck += GenerateDeckBody(evaluate, format, toFile, false);

    CSimIF* simIF = GetSimIF();
    const bool goRun = hooks.IsGoRun(*this);
    const bool opDisplay = hooks.IsOpDisplayRun(*this);
    if (goRun) {
        deck += ".Tran " + m_analysisDefaults[2] + " " + m_analysisDefaults[1] + " " +
                m_analysisDefaults[0] + " " + m_analysisDefaults[3] + kLineEnd;
    }
    if (opDisplay) {
        deck += std::string(".op") + kLineEnd;
        if (hooks.IsNodesetSelected(*this)) deck += hooks.WriteNodesetLines(*this);
    }
    deck += kLineEnd;
    if (simIF != nullptr) deck += simIF->BuildOptionsLine();
    if (!goRun && !opDisplay && simIF != nullptr) {
        if (NetworkAnalysis.seriesActive == 0) {
            deck += simIF->BuildAnalysisLines(static_cast<int16_t>(run));
            if (hooks.IsIcSelected(*this)) deck += hooks.WriteIcLines(*this);
            if (hooks.IsNodesetSelected(*this)) deck += hooks.WriteNodesetLines(*this);
        } else {
            deck += DeckQueries::NetworkAcCard(*simIF);
        }
    }
    deck += std::string(".END") + kLineEnd;
    return deck;
}

std::string CCktDoc::GenerateDeckBody(bool evaluate, int format, bool toFile, bool asSubckt) {
    DeckHooks& hooks = DeckHooks::Get();
    GlobalErrorFlag = 0;
    m_deckProblem.clear();
    m_nodeToNet.clear();
    CktDocHooks::Get().EndEditUpdate(*this);
    hooks.PrepareRun(*this);
    // Nets last rebuilt without converters still join analog and digital
    // pins, which the engine cannot run: they are rebuilt with them.
    std::vector<CWire*> mixed;
    if (!wiringOutOfDate) CollectMixedSignalWires(mixed);
    if ((wiringOutOfDate || !mixed.empty()) && !UpdateWires(toFile, true, false)) {
        m_deckProblem = "Cannot generate deck.  Problem with circuit.";
        ShowMessage(m_deckProblem);
        return {};
    }
    RebuildNodes();
    m_mixedSignal = m_adConverter || m_daConverter ? 1 : 0;

    ClearModelsInUse();
    MarkModelsInUse(asSubckt, false);
    LoadMissingDependencies();
    ReleaseUnusedModels();

    std::string body;
    // A line of some forty characters a part: the deck grows in place.
    body.reserve(static_cast<size_t>(m_parts.GetSize()) * 48 + 1024);
    if (m_behaviors.GetSize() > 0) {
        body += std::string(kLineEnd) + "***** subcircuit definitions" + kLineEnd;
        for (int i = m_behaviors.GetSize() - 1; i >= 0; --i) {
            auto* behavior = dynamic_cast<CBehavior*>(m_behaviors.GetAt(i));
            if (behavior != nullptr && behavior->IsMarkedInUse())
                body += kLineEnd + behavior->GetSubcktText(format);
        }
    }

    DeckNameIndex deckNames(*this);
    bool tableHeading = false;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(m_parts.GetAt(i));
        CBehavior* behavior = part != nullptr ? part->GetBehavior() : nullptr;
        if (behavior == nullptr || behavior->HasTableDefinition() == 0) continue;
        if (!tableHeading) body += std::string(kLineEnd) + "***** table definitions" + kLineEnd;
        tableHeading = true;
        body += kLineEnd + behavior->GetSubcktText(format);
    }

    body += std::string(kLineEnd) + kLineEnd + "***** main circuit";
    if (NeedsStateDisplay()) body += WriteProbeSources() + kLineEnd;

    for (int i = 0; i < m_parts.GetSize(); ++i) {
        auto* part = dynamic_cast<CPart*>(m_parts.GetAt(i));
        if (part == nullptr || part->IsGround()) continue;
        CBehavior* behavior = part->GetBehavior();
        if (behavior == nullptr) continue;
        if (asSubckt && behavior->IsSubcktPort()) continue;
        if (part->UsesXRezer() && asSubckt && !MayStandInSubcircuit(*behavior)) {
            ShowMessage("The xrezer part " + part->GetInstanceName() +
                        " cannot be placed in a subcircuit.  This subcircuit or part will not "
                        "work correctly.");
        }
        const std::string lines = part->WriteRezerLines(format, evaluate ? 1 : 0, toFile ? 1 : 0);
        if (!part->LastLinesWhole() && m_deckProblem.empty())
            m_deckProblem = "Cannot generate deck.  The model of part " + part->GetInstanceName() +
                            " could not be written.";
        // An empty line of a code-model part still holds its place.
        if (part->UsesXRezer() || !lines.empty()) {
            body += kLineEnd;
            body += lines;
        }
    }
    const bool errorBeforeConverters = GlobalErrorFlag != 0;
    body += MixedSignal::WriteConverterLines(*this);
    // A converter pin without a wire was reported and would join another
    // net: the run must not start.
    if (!errorBeforeConverters && GlobalErrorFlag != 0 && m_deckProblem.empty())
        m_deckProblem = "Cannot generate deck.  Problem with circuit.";
    body += kLineEnd;

    ModelCardCircuit circuit;
    FillModelCardCircuit(circuit);
    // Counted in one walk: a walk per model is quadratic in a circuit
    // whose parts each have a model of their own.
    const std::map<const CPrimitiveModel*, int> users = CountPartsByProcessModel();
    for (CPrimitiveModel* model : ProcessModelsInUse()) {
        model->SetDocument(this);
        const auto counted = users.find(model);
        circuit.partsUsingModel = counted != users.end() ? counted->second : 0;
        body += kLineEnd + model->WriteDeckModelText(evaluate, format, &circuit);
    }
    if (m_resTolerance.IsSpecified()) body += kLineEnd + WriteResistorTolModels();
    if (m_capTolerance.IsSpecified()) body += kLineEnd + WriteCapacitorTolModels();
    if (m_indTolerance.IsSpecified()) body += kLineEnd + WriteInductorTolModels();
    if (m_adConverter || m_daConverter) body += WriteBridgeModels();
    body += kLineEnd;

    if (GlobalErrorFlag != 0 && m_deckProblem.empty())
        m_deckProblem = "Cannot generate deck.  A macro-model could not be generated.";
    return body;
}

std::string CCktDoc::BuildEngineDeck(int run, int format) {
    const std::string deck = GenerateDeck(true, run, format, false);
    if (!m_deckProblem.empty()) {
        // The nets' failure was shown where it arose.
        if (m_deckProblem != "Cannot generate deck.  Problem with circuit.")
            ShowMessage(m_deckProblem);
        return {};
    }
    return std::string(">NETLIST") + kLineEnd + deck + ">ENDNET" + kLineEnd;
}

bool CCktDoc::SaveDeckFile(const std::string& path, int format) {
    if (format != 0) {
        ShowMessage(
            "Only V9 Ivova format (Rezer3F format) is allowed with this revision.  This option "
            "will be supported in a later version of V9 Ivova");
        return false;
    }
    const std::string deck = GenerateDeck(false, -1, 0, true);
    if (!m_deckProblem.empty()) {
        if (m_deckProblem != "Cannot generate deck.  Problem with circuit.")
            ShowMessage(m_deckProblem);
        return false;
    }
    return WriteTextReplacing(path, deck);
}

bool WriteTextReplacing(const std::string& path, const std::string& text) {
    // The text goes to a file beside the target first, so a failed write
    // leaves the file the user had.
    const std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    temporary += ".part";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << text;
            out.flush();
            written = static_cast<bool>(out);
        }
    }
    std::error_code error;
    if (written) std::filesystem::rename(temporary, target, error);
    if (!written || error) {
        std::filesystem::remove(temporary, error);
        ShowMessage("File can't be opened for writing.  Check to see if it's open or read only");
        return false;
    }
    return true;
}

bool CCktDoc::HasAcSourceIfNeeded() const {
    CSimIF* simIF = GetSimIF();
    if (simIF == nullptr) return true;
    // The network analysis is left out: its analyzer drives the ports.
    if (!simIF->HasAcAnalysis()) return true;
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part != nullptr && part->GetBehavior() != nullptr && part->GetBehavior()->HasAcSource())
            return true;
    }
    return false;
}

// ---- a deck read from a file ---------------------------------------------------------

std::optional<std::string> FrameEngineNetlist(std::istream& file) {
    std::string text;
    char previous = 0;
    for (char c; file.get(c);) {
        if (c == '\n' && previous != '\r') text += '\r';
        text += c;
        previous = c;
    }
    text = TrimRightCircuitDeck(text) + kLineEnd;

    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(TrimCircuitDeck(text.substr(at, end - at)));
        at = end + 1;
    }
    size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    size_t last = lines.size();
    while (last > first && lines[last - 1].empty()) --last;
    const bool framed = last > first + 1 && EqualsNoCase(lines[first], ">NETLIST") &&
                        EqualsNoCase(lines[last - 1], ">ENDNET");
    const size_t bodyFirst = framed ? first + 1 : first;
    const size_t bodyLast = framed ? last - 1 : last;
    for (size_t i = bodyFirst; i < bodyLast; ++i) {
        if (!lines[i].empty() && lines[i][0] == '>') {
            ShowMessage("The deck holds the line \"" + lines[i] +
                        "\", which the engine would take for a command of its own.  The deck "
                        "is not run.");
            return std::nullopt;
        }
    }
    if (framed) return text;
    return std::string(">NETLIST\n") + text + ">ENDNET\n";
}
