#include "DeckTranslator.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "TextWords.h"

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

// The words of an element card: blanks inside braces or quotes do not
// split a word, and "name = value" is one word "name=value".
std::vector<std::string> ElementWords(std::string_view card) {
    std::vector<std::string> words;
    std::string word;
    int braces = 0;
    bool quoted = false;
    const auto flush = [&] {
        if (word.empty()) return;
        const bool joins = !words.empty() && (word.front() == '=' || words.back().back() == '=');
        if (joins)
            words.back() += word;
        else
            words.push_back(std::move(word));
        word.clear();
    };
    for (char c : card) {
        if (c == '\'' && braces == 0) quoted = !quoted;
        if (!quoted) braces += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (std::isspace(static_cast<unsigned char>(c)) && braces <= 0 && !quoted) {
            flush();
            continue;
        }
        word += c;
    }
    flush();
    return words;
}

// "name=value" -> name, lower-cased; empty for a word that is no assignment
// (an "=" inside braces or quotes belongs to an expression).
std::string AssignedName(std::string_view word) {
    const size_t eq = word.find('=');
    if (eq == std::string_view::npos || eq == 0) return {};
    if (word.substr(0, eq).find_first_of("{'") != std::string_view::npos) return {};
    return Lower(word.substr(0, eq));
}

// A value that is a plain number: digits, then at most a scale and a unit
// ("-5k", "-5.000000e+03", "-5kohm"), also when written as an expression
// ("{-5k}", "'-5k'"). Anything computed is not decided here.
bool LiteralValue(std::string_view text, double& value) {
    text = Trim(text);
    if (text.size() >= 2 && ((text.front() == '{' && text.back() == '}') ||
                             (text.front() == '\'' && text.back() == '\'')))
        text = Trim(text.substr(1, text.size() - 2));
    size_t unit = text.size();
    while (unit > 0 && std::isalpha(static_cast<unsigned char>(text[unit - 1]))) --unit;
    if (unit == 0) return false;
    double number = 0;
    const std::string_view digits = text.substr(text[0] == '+' ? 1 : 0, unit - (text[0] == '+'));
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Whatever stands between the number and its unit makes it no number.
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    return ParseDeckNumber(text, value);
}

// A resistor of negative resistance has a negative thermal noise power,
// and where it outweighs the rest (an op-amp macro-model's pole-zero
// stage) ngspice's noise spectra and totals turn NaN. Its noise is left
// out instead: the card gets "noisy=0" after its last word. A card that
// sets noisy itself keeps its choice; a resistance given by an expression
// of parameters, or by a model (ngspice clamps a model's negative sheet
// resistance to a small positive one), is not decided here.
void QuietNegativeResistors(std::vector<std::string>& circuit) {
    for (size_t i = 0; i < circuit.size(); ++i) {
        if (circuit[i].empty() || (circuit[i][0] != 'r' && circuit[i][0] != 'R')) continue;
        size_t last = i;
        std::string card = circuit[i];
        while (last + 1 < circuit.size() && !circuit[last + 1].empty() &&
               circuit[last + 1][0] == '+') {
            ++last;
            card += " " + circuit[last].substr(1);
        }
        const std::vector<std::string> words = ElementWords(card);
        // Known once a value that is a plain number was read.
        bool known = false;
        double resistance = 0;
        bool chosen = false;
        bool valueSeen = false;
        for (size_t w = 3; w < words.size(); ++w) {
            const std::string name = AssignedName(words[w]);
            double value = 0;
            if (name == "noisy") chosen = true;
            if (name == "r" || name == "resistance") {
                known = LiteralValue(std::string_view(words[w]).substr(name.size() + 1), value);
                resistance = value;
                valueSeen = true;
            }
            if (!name.empty() || valueSeen || w > 4) continue;
            // The value, after the model name when the card names one.
            const bool expression = words[w][0] == '{' || words[w][0] == '\'';
            if (LiteralValue(words[w], value)) {
                known = true;
                resistance = value;
                valueSeen = true;
            } else if (expression) {
                valueSeen = true;
            }
        }
        if (chosen || !known || !(resistance < 0)) continue;
        circuit[last] += " noisy=0";
    }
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
    QuietNegativeResistors(deck.circuit);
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
