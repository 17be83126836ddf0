#include "DeckTranslator.h"

#include "TextWords.h"

#include <algorithm>
#include <cctype>

namespace {

using text_words::Lower;

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

struct CardEntry {
    std::string_view word;
    CardKind kind;
};

constexpr CardEntry kCards[] = {
    {".op", CardKind::Op},       {".dc", CardKind::Dc},           {".ac", CardKind::Ac},
    {".tran", CardKind::Tran},   {".tf", CardKind::Tf},           {".sens", CardKind::Sens},
    {".noise", CardKind::Noise}, {".pz", CardKind::Pz},           {".disto", CardKind::Disto},
    {".show", CardKind::Show},   {".showmod", CardKind::ShowMod},
};

// Cards that run an analysis several times.
constexpr std::string_view kSeriesWords[] = {".steptran", ".stepac", ".mc"};

bool ContainsNoCase(std::string_view s, std::string_view what) {
    return Lower(s).find(what) != std::string::npos;
}

// The file a digital source model reads its table from: the text of
// "input_file = ..." (a quoted text may hold blanks). Empty when none.
std::string InputFileOf(std::string_view card) {
    const std::string low = Lower(card);
    size_t at = low.find("input_file");
    if (at == std::string::npos) return {};
    at = low.find_first_not_of(" \t", at + 10);
    if (at == std::string::npos || card[at] != '=') return {};
    at = low.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos) return {};
    if (card[at] == '"') {
        const size_t end = card.find('"', at + 1);
        return end == std::string_view::npos ? std::string()
                                             : std::string(card.substr(at + 1, end - at - 1));
    }
    const size_t end = card.find_first_of(" \t)", at);
    return std::string(card.substr(at, end == std::string_view::npos ? end : end - at));
}

// Cards whose continuation lines are joined here, since they are rewritten
// or taken apart.
bool JoinsContinuations(const std::string& word) {
    if (word == ".options" || word == ".option" || word == ".opt" || word == ".four" ||
        word == ".fourier" || word == ".model" || word == ".linearize")
        return true;
    for (const CardEntry& e : kCards)
        if (e.word == word) return true;
    for (std::string_view w : kSeriesWords)
        if (w == word) return true;
    return false;
}

}  // namespace

std::string CardWord(std::string_view card) {
    card = Trim(card);
    size_t end = card.find_first_of(" \t(");
    return Lower(card.substr(0, end));
}

std::string TranslateOptionsCard(std::string_view card) {
    card = Trim(card);
    size_t wordEnd = card.find_first_of(" \t");
    std::string head(card.substr(0, wordEnd));
    std::string_view rest =
        wordEnd == std::string_view::npos ? std::string_view{} : card.substr(wordEnd);
    // Tokens with "name = value" pulled together into "name=value".
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
        if (i >= rest.size()) break;
        size_t start = i;
        while (i < rest.size() && !std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
        std::string token(rest.substr(start, i - start));
        if (token == "=" && !tokens.empty()) {
            tokens.back() += "=";
        } else if (!tokens.empty() && tokens.back().back() == '=') {
            tokens.back() += token;
        } else if (token.front() == '=' && !tokens.empty()) {
            tokens.back() += token;
        } else {
            tokens.push_back(token);
        }
    }
    std::string out;
    for (const std::string& token : tokens) {
        size_t eq = token.find('=');
        std::string kept = token;
        if (eq != std::string::npos) {
            std::string value = Lower(token.substr(eq + 1));
            if (value == "true") kept = token.substr(0, eq);
            if (value == "false") kept.clear();
        }
        if (!kept.empty()) out += " " + kept;
    }
    return out.empty() ? std::string{} : head + out;
}

TranslatedDeck TranslateDeck(std::string_view text, bool wide, const IncludeReader& reader) {
    TranslatedDeck deck;
    DeckSource source = ReadDeckSource(SplitDeckLines(text), reader);
    deck.title = std::move(source.title);
    deck.errors = std::move(source.errors);
    deck.complete = source.complete;
    std::vector<std::string>& lines = source.lines;
    // Join continuations of the cards taken apart here.
    std::vector<std::string> logical;
    bool joinable = false;
    for (std::string& line : lines) {
        if (line[0] == '+' && joinable && !logical.empty()) {
            logical.back() += " " + std::string(Trim(std::string_view(line).substr(1)));
            continue;
        }
        joinable = line[0] == '.' && JoinsContinuations(CardWord(line));
        logical.push_back(std::move(line));
    }

    bool linearize = false;
    std::string linearizeList;
    for (std::string& line : logical) {
        // The workbench writes the card after a "." as its other cards.
        if (StartsWithNoCase(line, "*qk*dc") || StartsWithNoCase(line, ".*qk*dc")) {
            SeriesCard sweep = ParseSeriesCard(line);
            if (sweep.error.empty())
                deck.analyses.push_back({CardKind::Dc, sweep.inner, {}, false, {}});
            else
                deck.refused.push_back(line + " (" + sweep.error + ")");
            continue;
        }
        if (line[0] != '.') {
            if (line[0] == 'a' || line[0] == 'A') deck.hasEventParts = true;
            if (line[0] != '*' && (ContainsNoCase(line, "dev") || ContainsNoCase(line, "lot")))
                line = TakeTolerances(line, deck.tolerances);
            deck.circuit.push_back(std::move(line));
            continue;
        }
        const std::string word = CardWord(line);
        if (word == ".end") break;
        if (word == ".options" || word == ".option" || word == ".opt") {
            std::string options = TranslateOptionsCard(line);
            const std::string low = Lower(options);
            if (size_t at = low.find(" seed="); at != std::string::npos) {
                double seed = 0;
                const size_t end = low.find(' ', at + 1);
                if (ParseDeckNumber(
                        low.substr(at + 6, end == std::string::npos ? end : end - at - 6), seed) &&
                    seed >= 0) {
                    deck.hasSeed = true;
                    deck.seed = static_cast<uint64_t>(seed);
                }
            }
            if (!options.empty()) deck.circuit.push_back(options);
            continue;
        }
        if (word == ".model") {
            line = TakeTolerances(line, deck.tolerances);
            if (std::string path = InputFileOf(line); !path.empty())
                deck.vectorFiles.push_back({deck.circuit.size(), path});
            deck.circuit.push_back(std::move(line));
            continue;
        }
        if (word == ".four" || word == ".fourier") {
            deck.fourier.push_back(line);
            continue;
        }
        if (word == ".linearize") {
            linearize = true;
            std::string list(Trim(std::string_view(line).substr(word.size())));
            if (Lower(list) == "all" || Lower(list) == "(all)") list.clear();
            if (!list.empty()) linearizeList += (linearizeList.empty() ? "" : " ") + list;
            continue;
        }
        if (std::find(std::begin(kSeriesWords), std::end(kSeriesWords), word) !=
            std::end(kSeriesWords)) {
            SeriesCard series = ParseSeriesCard(line);
            if (series.error.empty()) {
                std::string inner = series.inner;
                deck.analyses.push_back(
                    {CardKind::Series, std::move(inner), std::move(series), false, {}});
            } else {
                deck.refused.push_back(line + " (" + series.error + ")");
            }
            continue;
        }
        bool isAnalysis = false;
        for (const CardEntry& e : kCards) {
            if (e.word == word) {
                deck.analyses.push_back({e.kind, line, {}, false, {}});
                isAnalysis = true;
                break;
            }
        }
        if (!isAnalysis) deck.circuit.push_back(line);
    }
    if (!deck.tolerances.Empty()) RecordModelUses(deck.circuit, deck.tolerances);
    if (linearize) {
        bool applied = false;
        for (AnalysisCard& card : deck.analyses) {
            if (card.kind != CardKind::Tran) continue;
            card.linearize = true;
            card.linearizeList = linearizeList;
            applied = true;
        }
        if (!applied)
            deck.refused.push_back(
                ".LINEARIZE (a linearized transient needs a transient analysis)");
    }
    if (wide) deck.circuit.push_back(".options savecurrents");
    // Every point goes out as ngspice makes it, so the library need not
    // keep the whole run: ".save none" has it hold only the latest value
    // of each vector (the Fourier command reads a whole transient back, and
    // a deck with saves of its own chooses for itself).
    const bool savesOwn = std::any_of(deck.circuit.begin(), deck.circuit.end(),
                                      [](const std::string& l) { return CardWord(l) == ".save"; });
    // The linearized transient is resampled from the whole run as well.
    if (deck.fourier.empty() && !savesOwn && !linearize) deck.circuit.push_back(".save none");
    return deck;
}

std::vector<std::string_view> CircuitLines(const TranslatedDeck& deck, const AnalysisCard* card) {
    std::vector<std::string_view> lines;
    lines.reserve(deck.circuit.size() + 3);
    lines.push_back(deck.title.empty() ? std::string_view("* circuit") : deck.title);
    lines.insert(lines.end(), deck.circuit.begin(), deck.circuit.end());
    if (card) lines.push_back(card->text);
    lines.push_back(".end");
    return lines;
}
