/*
 * Works out what a subcircuit text depends on: the subcircuits its "x" lines call and the models
 * its elements name. The scan runs on a lower-case copy, so the names it yields are lower case. It
 * first gathers what the text defines itself, then walks a ".subckt" block to its matching
 * ".ends", and finally drops the inner names from what it found. Where a transistor line can be
 * read two ways, a callback decides. The behavior keeps the text and the resulting list, and takes
 * its model name from the scan.
 */
#include "behaviors/MacroBehavior.h"

#include <algorithm>
#include <cctype>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CDependency, Persistent, 0x80000000u)

namespace {

// Lower case, because it is only compared with text already lowered.
constexpr std::string_view kSubckt = ".subckt";

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

bool StartsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix compares unequal; substr does not throw here.
    return text.substr(0, prefix.size()) == prefix;
}

// The blank-separated words of one line, up to a comment mark.
std::vector<std::string> WordsMacroBehavior(std::string_view line) {
    // The comment goes first, so marks inside it never become words.
    const size_t comment = line.find_first_of("';");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (IsBlankChar(line[i]) || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlankChar(line[i]) && line[i] != '\r') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

std::string WordAt(const std::vector<std::string>& words, size_t i) {
    // A missing word reads as an empty string, which the callers that look for a model take as
    // "none".
    return i < words.size() ? words[i] : std::string();
}

// A line of the text, as the scan reads it: leading blanks gone.
struct Line {
    // A view into the scanned text, valid only while that string lives. The scans keep their
    // lowered copy in a local for this reason.
    std::string_view text;
    size_t end;  // just past its line break, or the end of the text
};

// For "ab", CR LF, "cd" read from 0, the text is "ab" and the end is 4. The end lies past the
// start for any position inside the text, so loops that step by it finish.
Line LineAt(std::string_view text, size_t pos) {
    size_t end = text.find_first_of("\r\n", pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
        end = text.size();
    } else {
        // A CR LF pair is one break.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        ++end;
    }
    size_t lead = 0;
    while (lead < line.size() && IsBlankChar(line[lead])) ++lead;
    return {line.substr(lead), end};
}

// The first ".subckt" at or after `from` that starts the text or follows a
// line break (any occurrence at all when `anywhere`); npos when none.
size_t FindSubckt(std::string_view text, size_t from, bool anywhere) {
    for (size_t at = text.find(kSubckt, from); at != std::string_view::npos;
         at = text.find(kSubckt, at + 1)) {
        if (anywhere || at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') return at;
    }
    return std::string_view::npos;
}

bool ContainsNoCase(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return EqualsNoCase(n, name); });
}

bool HasChild(const DependencyList& list, const std::string& child) {
    // Only the child name is compared, so a name used many times gives one entry.
    return std::any_of(list.begin(), list.end(), [&](const std::unique_ptr<CDependency>& d) {
        return EqualsNoCase(d->m_childName, child);
    });
}

// Node tokens before the model name, by the element's first letter; -1 for
// elements that name no model.
int NodesBeforeModel(char first) {
    switch (std::toupper(static_cast<unsigned char>(first))) {
        case 'D':
            return 2;
        case 'J':
        case 'Q':
        case 'U':
        case 'W':
        case 'Z':
            return 3;
        case 'M':
        case 'O':
        case 'S':
            return 4;
        default:
            return -1;
    }
}

// The model an element line names; empty when none.
std::string ModelOfElement(std::string_view line, int nodes, const std::vector<std::string>& inner,
                           const SubstrateQuestion& ask) {
    // Word 0 is the element's name and the nodes follow, so the model sits at 1 + nodes: in "d1 a
    // k dmod" with 2 nodes it is word 3.
    const std::vector<std::string> words = WordsMacroBehavior(line);
    const size_t at = 1 + static_cast<size_t>(nodes);
    std::string model = WordAt(words, at);
    // The caller passes no empty line, so the first character exists. Elements other than Q are
    // settled at this point.
    if (std::toupper(static_cast<unsigned char>(line[0])) != 'Q' || model.empty()) return model;
    // The fourth token of a bipolar transistor may be its substrate node.
    if (IsRezerNumber(model)) return WordAt(words, at + 1);
    // A name the text defines as a model needs no question.
    if (ContainsNoCase(inner, model)) return model;
    // For "q1 c b e sub qmod" the token is "sub". Yes makes it the model; No, or no callback at
    // all, moves on to "qmod".
    if (ask && ask(WordAt(words, 0), model, std::string(line))) return model;
    return WordAt(words, at + 1);
}

}  // namespace

bool IsAllDigits(const std::string& text) {
    // An empty text passes too, as all_of holds for an empty range.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AskSubstrateQuestion(const std::string& element, const std::string& token,
                          const std::string& line) {
    std::string text = "Bipolar transistor '%s' parameter #5 is '%s' in the following line.\n";
    text += "%s\nIt could be either the substrate pin or the model name.  Is '%s' the model name?";
    // Each turn fills the leftmost placeholder, so this order must follow the wording above; the
    // token appears twice.
    for (const std::string* arg : {&element, &token, &line, &token}) {
        const size_t at = text.find("%s");
        text.replace(at, 2, *arg);
    }
    // Any answer other than Yes counts as No.
    return ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

void CollectInnerDefinitions(const std::string& original, std::vector<std::string>& subckts,
                             std::vector<std::string>& models) {
    const std::string lower = ToLower(original);
    const std::string_view text = lower;
    const size_t start = FindSubckt(text, 0, false);
    if (start == std::string_view::npos) return;
    // Starts below the header line, so the outer subcircuit's own name is not among the inner
    // ones.
    size_t pos = LineAt(text, start).end;
    int depth = 1;
    while (pos < text.size()) {
        const Line line = LineAt(text, pos);
        pos = line.end;
        const std::vector<std::string> words = WordsMacroBehavior(line.text);
        if (StartsWith(line.text, kSubckt)) {
            if (++depth > 1) subckts.push_back(WordAt(words, 1));
        } else if (StartsWith(line.text, ".ends")) {
            // The outer ".ends" stops the collection; definitions after it do not count as inner.
            if (--depth == 0) return;
        } else if (StartsWith(line.text, ".model")) {
            models.push_back(WordAt(words, 1));
        }
    }
}

bool ScanSubcktDependencies(const std::string& original, DependencyList& dependencies,
                            std::string& subcktName, const SubstrateQuestion& ask) {
    // Gathered before the walk because ModelOfElement consults the inner models to avoid needless
    // questions.
    std::vector<std::string> innerSubckts, innerModels;
    CollectInnerDefinitions(original, innerSubckts, innerModels);
    const std::string lower = ToLower(original);
    const std::string_view text = lower;
    DependencyList calls, uses;
    std::string current;
    // Tries one header after another until a block closes. If "a" has no ".ends" but "b" nested in
    // it does, the walk from "a" ends at depth 1, the next one starts at "b" and closes, and the
    // name becomes "b".
    for (size_t found = FindSubckt(text, 0, false); found != std::string_view::npos;
         found = FindSubckt(text, found + 1, true)) {
        const Line header = LineAt(text, found);
        current = WordAt(WordsMacroBehavior(header.text), 1);
        size_t pos = header.end;
        int depth = 1;
        while (pos < text.size() && depth > 0) {
            const Line line = LineAt(text, pos);
            pos = line.end;
            if (line.text.empty()) continue;
            if (StartsWith(line.text, kSubckt)) {
                ++depth;
            } else if (StartsWith(line.text, ".ends")) {
                --depth;
            } else if (line.text[0] == 'x') {
                const std::vector<std::string> words = WordsMacroBehavior(line.text);
                // The called subcircuit is the last word: "x1 in out amp" calls "amp".
                const std::string child = words.empty() ? std::string() : words.back();
                if (!child.empty() && !HasChild(calls, child)) {
                    // The last argument tells the two kinds apart: 1 for a subcircuit call, 0 for
                    // a model.
                    calls.push_back(std::make_unique<CDependency>(current, child, 1));
                }
            } else if (const int nodes = NodesBeforeModel(line.text[0]); nodes >= 0) {
                const std::string model = ModelOfElement(line.text, nodes, innerModels, ask);
                if (!model.empty() && !HasChild(uses, model)) {
                    uses.push_back(std::make_unique<CDependency>(current, model, 0));
                }
            }
        }
        if (depth > 0) continue;
        // Closed by its ".ends": what the text defines itself is no
        // dependency.
        subcktName = current;
        auto inner = [](const std::vector<std::string>& names) {
            return [&names](const std::unique_ptr<CDependency>& d) {
                return ContainsNoCase(names, d->m_childName);
            };
        };
        // Filtered only now, after the whole block has been read. Calls are checked against inner
        // subcircuits and models against inner models, so a name shared across the two kinds is
        // not dropped by mistake.
        std::erase_if(calls, inner(innerSubckts));
        std::erase_if(uses, inner(innerModels));
        // Both lists are appended back to front, calls before models: calls "a", "b" and model "m"
        // arrive as "b", "a", "m". Entries already in the caller's list stay.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            dependencies.push_back(std::move(*it));
        for (auto it = uses.rbegin(); it != uses.rend(); ++it)
            dependencies.push_back(std::move(*it));
        return true;
    }
    // No block closed: the caller's list and name are untouched.
    return false;
}

// ---- CMacroBehavior ------------------------------------------------------------------

CMacroBehavior::CMacroBehavior() {
    m_modelClass = 35;
    m_group = 2;
}

// Written out because the dependencies are held by unique_ptr and cannot be copied as they stand.
// A new member has to be added to this list by hand, or clones lose it.
CMacroBehavior::CMacroBehavior(const CMacroBehavior& other)
    : CBehavior(other),
      m_subcktText(other.m_subcktText),
      m_text2(other.m_text2),
      m_templateFlag(other.m_templateFlag),
      m_textRowId(other.m_textRowId),
      m_textSource(other.m_textSource) {
    for (const auto& d : other.m_dependencies) {
        // Each copy gets entries of its own, so rescanning one behavior leaves the other's list
        // alone.
        m_dependencies.push_back(std::make_unique<CDependency>(*d));
    }
}

CMacroBehavior::~CMacroBehavior() = default;

void CMacroBehavior::UpdateDependencies() {
    // The scan only appends, so old entries must go first. When the scan then fails, the list
    // stays empty.
    m_dependencies.clear();
    ScanSubcktDependencies();
}

void CMacroBehavior::ScanSubcktDependencies() {
    std::string name;
    // The "::" is needed: the member of the same name hides the free function. The model name
    // changes only on success.
    if (::ScanSubcktDependencies(m_subcktText, m_dependencies, name, AskSubstrateQuestion)) {
        SetModelName(name);
    }
}

void CMacroBehavior::CollectInnerDefinitions(std::vector<std::string>& subckts,
                                             std::vector<std::string>& models) const {
    ::CollectInnerDefinitions(m_subcktText, subckts, models);
}
