/*
 * Moves the DEV and LOT clauses of the deck's cards into a ToleranceTable and turns that table
 * into ngspice "alter" and "altermod" commands for a Monte Carlo run. TakeTolerances has to see
 * the cards first, since RecordModelUses knows a model only by the names gathered there, and
 * DrawRunCommands works from both results. Drawing advances the ToleranceRandom passed in, so the
 * values of a run depend on the draws made before it.
 */
#include "Tolerances.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>

#include "SeriesCards.h"

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Blank-separated words, with "=", "(" and ")" words of their own.
std::vector<std::string> Tokens(std::string_view card) {
    std::vector<std::string> out;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) out.push_back(std::move(word));
        // A moved-from string has no defined content, so it is cleared before the next word is
        // collected.
        word.clear();
    };
    for (char c : card) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            flush();
        } else if (c == '=' || c == '(' || c == ')') {
            flush();
            out.emplace_back(1, c);
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

// Matches the bare three-letter keyword or the keyword with a group number: "DEV" leaves group as
// it was, "DEV/2" sets it to 2. The whole rest after the slash must be digits of a number,
// otherwise the word is no clause and stays in the card.
bool IsClauseWord(const std::string& token, const char* keyword, int& group) {
    const std::string low = Lower(token);
    if (low.rfind(keyword, 0) != 0) return false;
    if (low.size() == 3) return true;
    if (low[3] != '/') return false;
    int g = 0;
    auto [ptr, ec] = std::from_chars(low.data() + 4, low.data() + low.size(), g);
    if (ec != std::errc() || ptr != low.data() + low.size()) return false;
    group = g;
    return true;
}

// A "/word" after the amount: a distribution name or a group number.
void ApplySlash(const std::string& word, Tolerance& t) {
    int g = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), g);
    if (ec == std::errc() && ptr == word.data() + word.size()) {
        t.group = g;
        return;
    }
    // Only the first letter decides, so "gauss" and "G" both mean normal; another name means
    // uniform.
    t.gaussian = !word.empty() && std::tolower(static_cast<unsigned char>(word[0])) == 'g';
}

// Tells whether the parameter is the factor by which a resistor, capacitor or inductor model
// scales its elements' values. Other parameters have no per-element form here and are set on the
// model as a whole.
bool IsMultiplier(const std::string& type, const std::string& param) {
    if (type == "r" || type == "res") return param == "r" || param == "res";
    if (type == "c" || type == "cap") return param == "c" || param == "cap";
    if (type == "l" || type == "ind") return param == "l" || param == "ind";
    return false;
}

std::string NumberText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string TakeTolerances(const std::string& card, ToleranceTable& table) {
    std::vector<std::string> tokens = Tokens(card);
    if (tokens.empty()) return card;
    const bool model = Lower(tokens[0]) == ".model";
    if (model && tokens.size() >= 3) {
        // Recorded even when the card has no tolerance, and always together with the type, because
        // the two lists are read by the same index.
        table.models.push_back(Lower(tokens[1]));
        table.modelTypes.push_back(Lower(tokens[2]));
    }
    const std::string owner = Lower(model ? (tokens.size() > 1 ? tokens[1] : "") : tokens[0]);
    std::vector<std::string> kept;
    bool changed = false;
    std::vector<TolerancedValue> found;
    size_t lastAssignmentEnd = std::string::npos;
    for (size_t i = 0; i < tokens.size(); ++i) {
        int group = -1;
        const bool dev = IsClauseWord(tokens[i], "dev", group);
        const bool lot = !dev && IsClauseWord(tokens[i], "lot", group);
        // A clause belongs to the "name = value" just before it (or just
        // before the clause before it).
        if ((dev || lot) && !found.empty() && i + 1 < tokens.size() &&
            kept.size() == lastAssignmentEnd) {
            // Clauses never enter kept, so its size still equals lastAssignmentEnd after the first
            // one. In "r=1 DEV 5% LOT 10%" both therefore reach r.
            TolerancedValue* current = &found.back();
            Tolerance t;
            t.present = true;
            t.group = group;
            std::string amount = tokens[i + 1];
            t.relative = !amount.empty() && amount.back() == '%';
            if (t.relative) amount.pop_back();
            double value = 0;
            if (!ParseDeckNumber(amount, value)) {
                table.problems.push_back("the tolerance \"" + tokens[i + 1] + "\" of " +
                                         current->param + " of " + owner + " is no number");
                // The unreadable clause still leaves the card, but no deviation will be drawn for
                // it.
                t.present = false;
            }
            t.amount = t.relative ? value / 100.0 : value;
            i += 1;
            // Several slash words may follow, so "5% /1 /gauss" sets both group and distribution.
            // A slash standing alone takes the next word, as in "/ gauss".
            while (i + 1 < tokens.size() && tokens[i + 1][0] == '/') {
                std::string word = tokens[i + 1].substr(1);
                ++i;
                if (word.empty() && i + 1 < tokens.size()) word = tokens[++i];
                ApplySlash(word, t);
            }
            (dev ? current->dev : current->lot) = t;
            changed = true;
            continue;
        }
        kept.push_back(tokens[i]);
        // "name = value" just completed.
        if (kept.size() >= 3 && kept[kept.size() - 2] == "=" && kept.back() != "=" &&
            kept.back() != "(" && kept.back() != ")") {
            // The name is two words before the value: with "r", "=", "1" at the end of kept it is
            // "r". A value that is no number becomes NAN and is reported below only if it carries
            // a tolerance.
            found.push_back({owner, model, Lower(kept[kept.size() - 3]), 0, {}, {}});
            if (!ParseDeckNumber(kept.back(), found.back().nominal)) found.back().nominal = NAN;
            lastAssignmentEnd = kept.size();
        }
    }
    // A card without clauses goes back exactly as written; only a changed one is rebuilt from its
    // words with single blanks.
    if (!changed) return card;
    for (const TolerancedValue& v : found) {
        if (!v.dev.present && !v.lot.present) continue;
        if (std::isnan(v.nominal)) {
            table.problems.push_back("the toleranced value of " + v.param + " of " + owner +
                                     " is no number");
            continue;
        }
        table.values.push_back(v);
    }
    std::string out;
    for (const std::string& t : kept) out += (out.empty() ? "" : " ") + t;
    return out;
}

void RecordModelUses(const std::vector<std::string>& circuit, ToleranceTable& table) {
    for (const std::string& line : circuit) {
        if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) continue;
        std::vector<std::string> tokens = Tokens(line);
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        const bool passive = letter == 'r' || letter == 'c' || letter == 'l';
        // In "r1 1 2 rm 10k" words 1 and 2 are nodes, so the value is looked for from word 3 on.
        // Node names such as "1" would otherwise pass for it. A word followed by "=" is a
        // parameter name and is passed over.
        ModelUse use;
        use.element = Lower(tokens[0]);
        for (size_t i = 1; i < tokens.size(); ++i) {
            const std::string low = Lower(tokens[i]);
            if (use.model.empty() &&
                std::find(table.models.begin(), table.models.end(), low) != table.models.end()) {
                use.model = low;
                continue;
            }
            if (passive && i >= 3 && !use.hasValue &&
                (i + 1 >= tokens.size() || tokens[i + 1] != "="))
                use.hasValue = ParseDeckNumber(tokens[i], use.value);
        }
        if (!use.model.empty()) table.uses.push_back(use);
    }
}

double ToleranceRandom::Uniform() {
    // 53 random bits, the same on every library.
    const double unit = static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
    // unit lies in [0, 1): the shift leaves 53 bits, as many as a double holds exactly. An engine
    // value of 0 gives -1, and 2^63 gives 0.
    return 2.0 * unit - 1.0;
}

// The polar method: a point drawn evenly inside the unit circle yields two independent normal
// values. One is returned and the other kept for the next call. For u = v = 0.5, s is 0.5, f about
// 1.665 and both values about 0.833. Points outside the circle are drawn again, as is s = 0, which
// has no logarithm.
double ToleranceRandom::Gaussian() {
    if (m_haveSpare) {
        m_haveSpare = false;
        return m_spare;
    }
    double u, v, s;
    do {
        u = Uniform();
        v = Uniform();
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    m_spare = v * f;
    m_haveSpare = true;
    return u * f;
}

namespace {

// The random factor of one tolerance: uniform over [-1, 1), or normal with
// the tolerance as its standard deviation, cut off at four of them.
double Factor(const Tolerance& t, ToleranceRandom& random) {
    if (!t.gaussian) return random.Uniform();
    // A value beyond the cut is drawn again instead of clamped, so none pile up at 4 or -4.
    double g;
    do g = random.Gaussian();
    while (std::fabs(g) > 4.0);
    return g;
}

// Holds the shared draws of one run. A new object per run is what makes groups and lots draw
// afresh.
class Draws {
public:
    explicit Draws(ToleranceRandom& random) : m_random(random) {}
    // The deviation a tolerance gives a nominal value. A group shares its
    // draw among its kind (deviations or lots); otherwise key names a draw
    // that others share, or none when empty.
    double Deviation(const Tolerance& t, double nominal, const char* kind, const std::string& key) {
        if (!t.present) return 0;
        double factor;
        // A group number takes precedence over key. The kind is part of the name, so DEV/1 and
        // LOT/1 draw separately.
        const std::string shared = t.group >= 0 ? kind + ("/" + std::to_string(t.group)) : key;
        if (!shared.empty() && m_shared.count(shared)) {
            factor = m_shared[shared];
        } else {
            factor = Factor(t, m_random);
            // The factor is shared, not the deviation. With a factor of 0.5, 1000 at 5% moves by
            // 25 and 2000 at 10% by 100 in the same group. The first tolerance to use a group also
            // decides the distribution.
            if (!shared.empty()) m_shared[shared] = factor;
        }
        // The magnitude of the nominal value is used so that a positive factor raises a negative
        // value too.
        return (t.relative ? std::fabs(nominal) * t.amount : t.amount) * factor;
    }

private:
    ToleranceRandom& m_random;
    std::map<std::string, double> m_shared;
};

}  // namespace

std::vector<std::string> DrawRunCommands(const ToleranceTable& table, ToleranceRandom& random) {
    std::vector<std::string> commands;
    Draws draws(random);
    for (const TolerancedValue& v : table.values) {
        const std::string lotKey = "lot:" + v.owner + ":" + v.param;
        if (!v.ofModel) {
            const double value = v.nominal + draws.Deviation(v.dev, v.nominal, "dev", "") +
                                 draws.Deviation(v.lot, v.nominal, "lot", lotKey);
            commands.push_back("alter " + v.owner + " " + v.param + " = " + NumberText(value));
            continue;
        }
        const auto at = std::find(table.models.begin(), table.models.end(), v.owner);
        const std::string type =
            at == table.models.end()
                ? ""
                : table.modelTypes[static_cast<size_t>(at - table.models.begin())];
        // Drawn once before the loop, so every element of the model gets the same lot deviation,
        // while DEV is drawn inside it for each element.
        const double lot = draws.Deviation(v.lot, v.nominal, "lot", lotKey);
        bool perElement = false;
        // The nominal value is divided by below, so a zero one takes the altermod way.
        if (IsMultiplier(type, v.param) && v.nominal != 0) {
            // The model's value scales each element's own value, and each
            // element deviates on its own.
            for (const ModelUse& use : table.uses) {
                if (use.model != v.owner || !use.hasValue) continue;
                perElement = true;
                const double scaled =
                    v.nominal + draws.Deviation(v.dev, v.nominal, "dev", "") + lot;
                // Starts from the element's value in the deck, so runs do not build on each other.
                // A 10000 ohm resistor whose model has r = 2, deviating by 0.1, gets 10000 * 2.1 /
                // 2 = 10500.
                commands.push_back("alter " + use.element + " = " +
                                   NumberText(use.value * scaled / v.nominal));
            }
        }
        // The elements already carry the deviation; changing the model as well would apply it
        // twice.
        if (perElement) continue;
        const double value = v.nominal + draws.Deviation(v.dev, v.nominal, "dev", "") + lot;
        commands.push_back("altermod " + v.owner + " " + v.param + " = " + NumberText(value));
    }
    return commands;
}
