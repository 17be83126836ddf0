// The netlist deck builder: one pass over the text that learns its title,
// nodes, devices, meters and needed models, reads its control lines into the
// analyses, and ends the deck with the model sections.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "analysis/CircuitDeck.h"
#include "analysis/NetlistDoc.h"
#include "behaviors/Behavior.h"
#include "behaviors/MacroBehavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveModel.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"
#include "partsdb/BehaviorTemplate.h"
#include "partsdb/PrimitiveModelTemplate.h"
#include "platform/Ui.h"

// Called when a subcircuit or model the deck needs is neither listed already nor restored from the
// parts database.
void AskAboutMissingDependency(const std::string& name);

namespace {

constexpr const char* kLineEndNetlistDeck = "\r\n";

// Line ends do not count as blanks here, so code that trims or skips with this test cannot run
// over into the next line.
bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks and line ends. A run of separators counts as one, so "R1  a 0" gives three
// tokens and a blank text gives an empty vector; no token is ever empty.
std::vector<std::string> SplitTokens(const std::string& text) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (IsLineBlank(text[at]) || text[at] == '\r' || text[at] == '\n'))
            ++at;
        if (at >= text.size()) break;
        size_t end = at;
        while (end < text.size() && !IsLineBlank(text[end]) && text[end] != '\r' &&
               text[end] != '\n')
            ++end;
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

std::string TrimLeft(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && IsLineBlank(text[at])) ++at;
    return text.substr(at);
}

std::string TrimRightBlanks(std::string text) {
    while (!text.empty() &&
           (IsLineBlank(text.back()) || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// BuildDeck uses this to drop needs that the text defines itself, so "amp" in a call matches a
// ".subckt AMP".
bool ContainsNoCase(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return EqualsNoCase(n, name); });
}

// Checked before each push, which keeps a need from being listed twice when many devices share one
// model. "NPN" and "npn" count as the same child.
bool HasDependency(const std::vector<std::unique_ptr<CDependency>>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& d) { return EqualsNoCase(d->m_childName, name); });
}

// The name after a card word read from a fixed position of the line.
std::string NameFrom(const std::string& line, size_t position) {
    // A bare ".model" is shorter than position 7, where substr would throw, so it gives an empty
    // name. With position 7, ".model N1 NMOS" gives "N1".
    if (line.size() <= position) return {};
    const std::vector<std::string> tokens = SplitTokens(line.substr(position));
    return tokens.empty() ? std::string() : tokens.front();
}

// The level a ".model" line gives, as decimal text; empty without one.
std::string ModelLevel(const std::string& line) {
    const std::string lower = ToLower(line);
    for (size_t at = lower.find("level"); at != std::string::npos;
         at = lower.find("level", at + 1)) {
        // Skips "level" at the end of a longer word, as in "mylevel=3", and looks for the next
        // occurrence.
        if (at > 0 && std::isalnum(static_cast<unsigned char>(lower[at - 1]))) continue;
        // Blanks and equals signs may stand in any mix, so "level=3", "level = 3" and "level 3"
        // all read as 3.
        size_t k = at + 5;
        while (k < lower.size() && (IsLineBlank(lower[k]) || lower[k] == '=')) ++k;
        size_t end = k;
        while (end < lower.size() &&
               (std::isdigit(static_cast<unsigned char>(lower[end])) || lower[end] == '.'))
            ++end;
        // The word had no number after it, so the search goes on instead of giving up.
        if (end == k) continue;
        // The cast cuts off the fraction: "level=2.5" gives "2".
        return std::to_string(static_cast<int>(std::stod(lower.substr(k, end - k))));
    }
    return {};
}

// Node counts and model rules of the element letters.
enum class ModelRule { None, Optional, Required, Subckt };
// The first field says how many tokens after the device name are nodes; the token after them is
// the candidate for the model name.
struct LetterRule {
    int nodes;
    ModelRule model;
};

// Expects an upper-case letter. Letters without a case, such as K, get no nodes and no model, so
// only the device name is recorded for them.
LetterRule RuleOf(char letter) {
    switch (letter) {
        case 'C':
        case 'R':
            // The token after the nodes may be a plain value such as "1k", so it counts as a model
            // only when the text defines one by that name.
            return {2, ModelRule::Optional};
        case 'D':
            return {2, ModelRule::Required};
        case 'J':
        case 'Q':
        case 'U':
        case 'W':
        case 'Z':
            return {3, ModelRule::Required};
        case 'M':
        case 'O':
        case 'S':
            return {4, ModelRule::Required};
        case 'E':
        case 'G':
        case 'T':
            return {4, ModelRule::None};
        case 'B':
        case 'F':
        case 'H':
        case 'I':
        case 'L':
        case 'V':
            return {2, ModelRule::None};
        case 'X':
            // The number of nodes depends on the subcircuit called, so FileDevice takes them from
            // the line's length instead of from this count.
            return {0, ModelRule::Subckt};
        default:
            return {0, ModelRule::None};
    }
}

// Compares exactly, so the card must already be in lower case, as NetlistCardWord returns it.
// ".tran", ".plot" and ".print" are absent because BuildDeck handles them in branches of their own
// before it asks here.
bool IsAnalysisCard(const std::string& card) {
    static const char* const kCards[] = {
        ".dc",        ".mc",     ".ac",    ".tf",      ".pz",  ".four",
        ".linearize", ".step",   ".disto", ".options", ".op",  ".noise",
        ".steptran",  ".stepac", ".show",  ".showmod", ".sens"};
    return std::any_of(std::begin(kCards), std::end(kCards),
                       [&](const char* c) { return card == c; });
}

}  // namespace

// ---- reading lines --------------------------------------------------------------------

std::string NetlistCardWord(const std::string& line) {
    // Lower-casing here lets callers compare against literals such as ".model" however the user
    // typed the card. On a device line the result is the device name, which matches no card.
    const std::vector<std::string> tokens = SplitTokens(line);
    return tokens.empty() ? std::string() : ToLower(tokens.front());
}

// Returns the next line without its leading blanks, passing over blank lines and lines that begin
// with an apostrophe or a semicolon. A returned line therefore has at least one character. The
// position stops on the line end, not after it, which is where Next starts to look for a
// continuation.
bool NetlistLineReader::RawLine(std::string& line) {
    while (m_pos < m_text.size()) {
        while (m_pos < m_text.size() &&
               (IsLineBlank(m_text[m_pos]) || m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
        if (m_pos >= m_text.size()) return false;
        const size_t end = m_text.find_first_of("\r\n", m_pos);
        const size_t stop = end == std::string::npos ? m_text.size() : end;
        const char first = m_text[m_pos];
        if (first == '\'' || first == ';') {
            m_pos = stop;
            continue;
        }
        line = m_text.substr(m_pos, stop - m_pos);
        m_pos = stop;
        return true;
    }
    return false;
}

// The title is the first line that is neither blank, a comment nor begins with ">". Its line end
// is consumed as well, whether "\r\n" or a single character, so the following Next starts on a
// fresh line.
bool NetlistLineReader::ReadTitle(std::string& title) {
    std::string line;
    while (RawLine(line)) {
        if (!line.empty() && line[0] == '>') continue;
        title = TrimRightBlanks(line);
        if (m_pos < m_text.size() && m_text[m_pos] == '\r') ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') ++m_pos;
        return true;
    }
    return false;
}

bool NetlistLineReader::Next(std::string& line) {
    if (!RawLine(line)) return false;
    const char first = line.empty() ? '\0' : line[0];
    const bool joins = first != '+' && first != 'I' && first != 'V' && first != 'i' && first != 'v';
    while (joins) {
        // The next line, blanks and comment lines aside, continues this one
        // when it begins with "+".
        size_t at = m_pos;
        while (at < m_text.size() && (m_text[at] == '\r' || m_text[at] == '\n')) ++at;
        if (at >= m_text.size() || m_text[at] != '+') break;
        const size_t end = m_text.find_first_of("\r\n", at);
        const size_t stop = end == std::string::npos ? m_text.size() : end;
        // The "+" is dropped and a blank put in its place, so the last word of one line and the
        // first of the next do not run together. "M1 1 2 3 4" followed by "+N1" becomes "M1 1 2 3
        // 4 N1".
        line += " " + m_text.substr(at + 1, stop - at - 1);
        m_pos = stop;
    }
    line = TrimLeft(line);
    return true;
}

// ---- the pass -------------------------------------------------------------------------

void CNetlistDoc::CollectModelAndSubcktNames(std::vector<std::string>& models,
                                             std::vector<std::string>& subckts) {
    // This pass runs before the one in BuildDeck because a ".model" line may come after the
    // devices that use it, and FileDevice has to know the names to tell a model from a value or a
    // substrate node. It stops at ".end" just as the main pass does.
    models.clear();
    subckts.clear();
    const std::string text = CurrentText();
    NetlistLineReader reader(text);
    // Reading the title first also keeps it from being taken for a card.
    reader.ReadTitle(m_deckTitle);
    std::string line;
    while (reader.Next(line)) {
        const std::string card = NetlistCardWord(line);
        if (card == ".end") break;
        if (card == ".model") models.push_back(NameFrom(line, 7));
        if (card == ".subckt") subckts.push_back(NameFrom(line, 8));
    }
}

// Empties what an earlier pass learned. BuildDeck runs again for every setup dialog and every run,
// and the lists are only appended to, so without this each pass would add its devices and sources
// once more.
void CNetlistDoc::ClearDeckState() {
    m_simIF->DeselectAllAnalyses();
    for (std::vector<std::string>* list :
         {&m_deviceModels, &m_deviceNames, &m_voltmeterNames, &m_currentSourceNames,
          &m_voltmeterPlusNodes, &m_voltmeterMinusNodes, &m_ammeterNames, &m_voltageSourceNames,
          &m_currentSourcePlusNodes, &m_currentSourceMinusNodes})
        list->clear();
    m_modelLevels.clear();
    m_modelTypes.clear();
    // Only the lists are emptied; the kinds stay as keys.
    for (auto& [kind, list] : m_presetPlots) list.clear();
    m_nodeNames.clear();
    m_topNodeNames.clear();
    m_dependencies.clear();
    ReleaseModels();
}

// Ground, written "0", and empty names are not recorded. The key is in lower case so that
// spellings of one node share it: "Out" gets the key "out" and the value "v(Out)", or "v(out)"
// when lowerValue is set. Nodes inside subcircuits go into the full table but not into the
// top-level one.
void CNetlistDoc::RecordNode(const std::string& node, bool topLevel, bool lowerValue) {
    if (node.empty() || node == "0") return;
    const std::string key = ToLower(node);
    const std::string value = "v(" + (lowerValue ? key : node) + ")";
    m_nodeNames.emplace(key, value);
    if (topLevel) m_topNodeNames.emplace(key, value);
}

void CNetlistDoc::FileDevice(const std::string& line, const std::string& prefix,
                             const std::vector<std::string>& models, const std::string& parent,
                             std::vector<std::unique_ptr<CDependency>>& subcktNeeds,
                             std::vector<std::unique_ptr<CDependency>>& modelNeeds) {
    // Called for each line that begins with a letter. The prefix is empty at top level and reads
    // like "AMP:" inside a subcircuit, while parent names the subcircuit that a new need is filed
    // under. Needs go to the two lists of the caller, which later removes those the text
    // satisfies.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    const bool topLevel = prefix.empty();
    // A comment mark ends the line for the subcircuit's name.
    std::string body = line;
    // Without the cut, the last token of "X1 in out AMP ; stage" would be "stage" and not the
    // subcircuit "AMP".
    if (const size_t mark = body.find_first_of("';"); mark != std::string::npos) body.resize(mark);
    const std::vector<std::string> tokens = SplitTokens(body);
    if (tokens.empty()) return;
    const LetterRule rule =
        (letter >= 'B' && letter <= 'Z') ? RuleOf(letter) : LetterRule{0, ModelRule::None};

    if (rule.model == ModelRule::Subckt) {
        // The last token is the subcircuit and all tokens between it and the device name are
        // nodes. "X1 in out AMP" needs AMP and records "in" and "out".
        const std::string called = tokens.back();
        // A line with the device name alone has nothing to call, so no need is filed. The kind is
        // 1 for a subcircuit; models are filed below with 0.
        if (tokens.size() > 1 && !HasDependency(subcktNeeds, called))
            subcktNeeds.push_back(std::make_unique<CDependency>(parent, called, int16_t{1}));
        for (size_t i = 1; i + 1 < tokens.size(); ++i) {
            if (tokens[i] == "0" || tokens[i].empty()) continue;
            RecordNode(prefix + tokens[i], topLevel, true);
        }
        // Subcircuit calls leave here, so they appear in neither the device names nor the device
        // models.
        return;
    }

    // From here on each device adds exactly one name and, further down, one model, so the two
    // lists stay in step: entry i of one belongs to entry i of the other.
    m_deviceNames.push_back(prefix + tokens[0]);
    if (topLevel && (letter == 'I')) RecordCurrentSource(line);
    if (topLevel && (letter == 'V')) RecordVoltageSource(line);

    size_t next = 1;
    // The position moves on even inside a subcircuit, where no node is recorded, because the model
    // is looked for right after the nodes. A line that is too short ends the loop early.
    for (int n = 0; n < rule.nodes && next < tokens.size(); ++n, ++next)
        if (topLevel) RecordNode(tokens[next], true, false);
    // For "M1 d g s b N1" the four nodes fill tokens 1 to 4, so the model is token 5. A missing
    // token gives an empty name.
    std::string model = next < tokens.size() ? tokens[next] : std::string();
    ++next;
    bool named = false;
    // Compares the spelling exactly, case included, with the names gathered by the first pass.
    const auto defined = [&](const std::string& name) {
        return std::find(models.begin(), models.end(), name) != models.end();
    };
    switch (rule.model) {
        case ModelRule::Optional:
            named = !model.empty() && defined(model);
            // In "R1 a b 1k" the token "1k" names no model of the text, so the device is listed
            // with an empty model and no need is filed.
            if (!named) model.clear();
            break;
        case ModelRule::Required:
            named = true;
            if (model.empty()) ShowMessage("Model not in line for device " + tokens[0]);
            if (letter == 'Q' && !defined(model) && next < tokens.size()) {
                // The fourth token is the substrate node, the model follows.
                if (topLevel) RecordNode(model, true, false);
                model = tokens[next];
            }
            break;
        default:
            model.clear();
            break;
    }
    // Pushed for every device that gets this far, with an empty string for those without a model,
    // to match the name pushed above.
    m_deviceModels.push_back(model);
    if (named && !HasDependency(modelNeeds, model))
        modelNeeds.push_back(std::make_unique<CDependency>(parent, model, int16_t{0}));
}

// Besides returning the deck, the pass fills the document's lists of nodes, devices, sources and
// model data, and hands the control lines to the analyses. Some callers want only these effects
// and drop the text.
std::string CNetlistDoc::BuildDeck() {
    std::vector<std::string> models;
    std::vector<std::string> subckts;
    ClearDeckState();
    CollectModelAndSubcktNames(models, subckts);
    const std::string text = CurrentText();
    NetlistLineReader reader(text);
    std::string title;
    // The first pass had a reader of its own, so the title has to be taken off this one too.
    reader.ReadTitle(title);
    m_deckTitle = title;
    std::string deck = title + kLineEndNetlistDeck;

    std::vector<std::string> nesting;
    std::string prefix;
    std::string current;
    // Needs are held here and not in m_dependencies, because a definition further down the text
    // may still satisfy them.
    std::vector<std::unique_ptr<CDependency>> subcktNeeds;
    std::vector<std::unique_ptr<CDependency>> modelNeeds;
    std::vector<std::string> textSubckts;
    std::vector<std::string> textModels;
    std::string transient;
    bool ended = false;
    std::string line;
    while (reader.Next(line)) {
        if (line.empty()) continue;
        const std::string card = NetlistCardWord(line);
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        if (first >= 'A' && first <= 'Z') {
            FileDevice(line, prefix, models, current, subcktNeeds, modelNeeds);
        } else if (card == ".subckt") {
            const std::string name = NameFrom(line, 8);
            textSubckts.push_back(name);
            nesting.push_back(name);
            // Nested definitions add up: a device R1 in B inside A is filed as "A:B:R1".
            prefix += name + ":";
            current = name;
        } else if (card == ".ends") {
            if (!nesting.empty()) {
                nesting.pop_back();
                // The prefix is built anew from the subcircuits still open. Closing B in "A:B:"
                // leaves "A:".
                prefix.clear();
                for (const std::string& open : nesting) prefix += open + ":";
                if (!nesting.empty()) current = nesting.back();
            }
        }
        line = TrimRightBlanks(line);
        // The user's ".end" is not copied, since the model sections still have to come before it;
        // the deck gets its own at the bottom. Text after this card is ignored.
        if (card == ".end") {
            ended = true;
            break;
        }
        if (card == ".model") {
            const std::string name = NameFrom(line, 7);
            textModels.push_back(name);
            const std::vector<std::string> tokens = SplitTokens(line);
            if (tokens.size() > 2) {
                std::string type = tokens[2];
                // A type may be written right against its parameters: "NMOS(LEVEL=3" is stored as
                // "NMOS".
                if (const size_t paren = type.find('('); paren != std::string::npos)
                    type.resize(paren);
                m_modelTypes[name] = type;
            }
            if (const std::string level = ModelLevel(line); !level.empty())
                m_modelLevels[name] = level;
        } else if (card == ".plot" || card == ".print") {
            // The cut is the card's length plus one blank, 5 + 1 for ".plot" and 6 + 1 for
            // ".print". The length test below skips a card with nothing after it. The line itself
            // still goes into the deck unchanged.
            const size_t cut = card == ".plot" ? 6 : 7;
            if (line.size() > cut) ParsePlotLine(line.substr(cut));
        } else if (card == ".tran") {
            // The transient is held back and read after all other control lines. With several
            // ".tran" cards the last one wins. Its old place in the deck becomes an empty line.
            transient = line;
            line.clear();
        } else if (IsAnalysisCard(card)) {
            // The deck gets the text the parser returns, not the line the user typed.
            line = TrimRightBlanks(TrimLeft(card == ".options" ? RewriteOptionsLine(line)
                                                               : ParseSimulationLine(line)));
        }
        deck += line + kLineEndNetlistDeck;
    }
    if (!ended) ShowMessage("No .end statement");

    if (ended) {
        // What the text defines itself needs no lookup in the database, so only the needs left
        // over are resolved.
        std::erase_if(subcktNeeds,
                      [&](const auto& d) { return ContainsNoCase(textSubckts, d->m_childName); });
        std::erase_if(modelNeeds,
                      [&](const auto& d) { return ContainsNoCase(textModels, d->m_childName); });
    }
    if (!transient.empty())
        deck += TrimRightBlanks(TrimLeft(ParseSimulationLine(transient))) + kLineEndNetlistDeck;
    // Subcircuits go in before models, each list from its end. Resolving and writing turn the
    // order round once more, so needs A, B are resolved as B, A and come out as A, B again.
    for (auto it = subcktNeeds.rbegin(); it != subcktNeeds.rend(); ++it)
        m_dependencies.push_back(std::move(*it));
    for (auto it = modelNeeds.rbegin(); it != modelNeeds.rend(); ++it)
        m_dependencies.push_back(std::move(*it));
    // Has to run before the sections are written, since they hold only entries that resolving has
    // marked as in use.
    ResolveDependencies();
    deck += WriteModelSections();
    deck += std::string(".end") + kLineEndNetlistDeck;
    return deck;
}

// ---- top-level sources ----------------------------------------------------------------

namespace {

// Holds the first four words of a source line and whatever follows them; count tells how many of
// the four were present.
struct SourceLine {
    std::string name, plus, minus, fourth, rest;
    size_t count = 0;
};

// "V1 a b 0" gives four fields and an empty rest. "V1 a b DC 5" gives "DC" as the fourth field and
// "5" as the rest. Words missing from a short line stay empty.
SourceLine SplitSource(const std::string& line) {
    SourceLine out;
    const std::string text = Trim(line);
    size_t at = 0;
    std::string* fields[] = {&out.name, &out.plus, &out.minus, &out.fourth};
    for (std::string* field : fields) {
        while (at < text.size() && IsLineBlank(text[at])) ++at;
        const size_t start = at;
        while (at < text.size() && !IsLineBlank(text[at])) ++at;
        *field = text.substr(start, at - start);
        if (!field->empty()) ++out.count;
    }
    out.rest = TrimLeft(text.substr(std::min(at, text.size())));
    return out;
}

}  // namespace

void CNetlistDoc::RecordCurrentSource(const std::string& line) {
    const SourceLine source = SplitSource(line);
    // A current source of zero draws nothing, so it can stand for a voltmeter between its nodes.
    // The test is on the text: "I1 a b 0" is a meter, while "I1 a b DC 0" and "I1 a b 0.0" are
    // sources.
    if (source.count > 3 && source.fourth == "0" && source.rest.empty()) {
        m_voltmeterNames.push_back(source.name);
        m_voltmeterPlusNodes.push_back(source.plus);
        m_voltmeterMinusNodes.push_back(source.minus);
        return;
    }
    m_currentSourceNames.push_back(source.name);
    m_currentSourcePlusNodes.push_back(source.plus);
    m_currentSourceMinusNodes.push_back(source.minus);
}

void CNetlistDoc::RecordVoltageSource(const std::string& line) {
    const SourceLine source = SplitSource(line);
    // A voltage source of zero acts as a plain wire whose current can be read, hence an ammeter.
    // The same textual test applies as for current sources, but only names are kept, no nodes.
    if (source.count > 3 && source.fourth == "0" && source.rest.empty())
        m_ammeterNames.push_back(source.name);
    else
        m_voltageSourceNames.push_back(source.name);
}

// ---- models the deck needs ------------------------------------------------------------

void CNetlistDoc::ReleaseModels() {
    // Gives back the reference each list holds, then empties the lists so that no released pointer
    // stays behind. Runs before every pass and again when the document is destroyed.
    for (CMacroBehavior* behavior : m_subcircuits) behavior->Release();
    for (CBehavior* behavior : m_paramMacroModels) behavior->Release();
    for (CPrimitiveModel* model : m_processModels) model->Release();
    m_subcircuits.clear();
    m_paramMacroModels.clear();
    m_processModels.clear();
}

// Looks for the subcircuit among those already listed, then in the parts database, and follows its
// own needs in turn. If neither has it, the user is asked and the deck is built without it.
void CNetlistDoc::ResolveSubcircuit(const std::string& name) {
    CMacroBehavior* found = nullptr;
    // The name must match exactly here, case included, whereas process models are matched without
    // regard to case.
    for (CMacroBehavior* behavior : m_subcircuits)
        if (behavior->GetModelGroup() == kGroupSubckt && behavior->m_subcktName == name) {
            found = behavior;
            break;
        }
    if (found == nullptr) {
        PartsDatabase* database = DeckHooks::Get().Database();
        if (database != nullptr) {
            CMacroBehaviorTemplate source(database);
            if (source.RestoreByModelName(name, false)) {
                found = new CMacroBehavior(source);
                // Set before the push, so the size is the position the behavior is about to take.
                found->SetIndex(static_cast<int>(m_subcircuits.size()));
                // This reference belongs to the list; ReleaseModels gives it back.
                found->AddRef();
                m_subcircuits.push_back(found);
            }
        }
    }
    if (found == nullptr) {
        AskAboutMissingDependency(name);
        return;
    }
    // The mark is set before the needs are followed, so each subcircuit is expanded once per pass.
    // If A calls B and B calls A, the second visit to A returns here instead of recursing without
    // end.
    if (found->IsMarkedInUse()) return;
    found->SetInUse(true);
    // A copy: resolving may add to the lists the dependencies came from.
    std::vector<CDependency> needs;
    for (const auto& need : found->Dependencies()) needs.push_back(*need);
    for (const CDependency& need : needs) {
        if (need.IsSubckt())
            ResolveSubcircuit(need.m_childName);
        else
            ResolveProcessModel(need.m_childName);
    }
}

// A model has no needs of its own, so this step does not recurse. One already listed is only
// marked, which keeps a model shared by several subcircuits from being written twice.
void CNetlistDoc::ResolveProcessModel(const std::string& name) {
    for (CPrimitiveModel* model : m_processModels)
        if (EqualsNoCase(model->GetName(), name)) {
            model->SetInUse(true);
            return;
        }
    PartsDatabase* database = DeckHooks::Get().Database();
    CPrimitiveModelTemplate source(database);
    // The null test comes first so that nothing is restored without a database; the user is asked
    // instead.
    if (database != nullptr && source.RestoreByName(name)) {
        auto* model = new CPrimitiveModel(source);
        model->AddRef();
        model->SetInUse(true);
        // Models read later are written first.
        m_processModels.insert(m_processModels.begin(), model);
        return;
    }
    AskAboutMissingDependency(name);
}

void CNetlistDoc::ResolveDependencies() {
    // Works by index and on a copy of the entry, so the loop stays valid if the list grows while a
    // need is resolved.
    for (size_t i = 0; i < m_dependencies.size(); ++i) {
        const CDependency need = *m_dependencies[i];
        if (need.IsSubckt())
            ResolveSubcircuit(need.m_childName);
        else
            ResolveProcessModel(need.m_childName);
    }
}

// Writes up to three sections in a fixed order. A heading appears when its list has any entry, but
// an entry's text only when it is marked as in use.
std::string CNetlistDoc::WriteModelSections() {
    std::string text;
    if (!m_subcircuits.empty()) {
        text += std::string("***** main subcircuit definitions") + kLineEndNetlistDeck;
        // Goes from the back because subcircuits are appended as they are found. One that was
        // first loaded for another's sake was appended after it and is therefore written before
        // it.
        for (auto it = m_subcircuits.rbegin(); it != m_subcircuits.rend(); ++it)
            if ((*it)->IsMarkedInUse()) text += kLineEndNetlistDeck + (*it)->GetSubcktText(0);
        text += kLineEndNetlistDeck;
    }
    if (!m_paramMacroModels.empty()) {
        text += std::string("***** parameter-based internally generated macro-models") +
                kLineEndNetlistDeck;
        for (auto it = m_paramMacroModels.rbegin(); it != m_paramMacroModels.rend(); ++it)
            if ((*it)->IsMarkedInUse()) text += kLineEndNetlistDeck + (*it)->GetSubcktText(0);
        text += kLineEndNetlistDeck;
    }
    if (!m_processModels.empty()) {
        text += std::string(kLineEndNetlistDeck) + "***** process models" + kLineEndNetlistDeck;
        // Goes from the front, since ResolveProcessModel inserts at the front. Both ways, what was
        // read last is written first.
        for (CPrimitiveModel* model : m_processModels)
            if (model->IsInUse()) text += kLineEndNetlistDeck + model->WriteDeckModelText(false, 0);
        text += kLineEndNetlistDeck;
    }
    return text;
}
