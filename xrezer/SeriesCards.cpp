/*
 * Parses the cards that ask for several runs (stepped transient or AC, Monte Carlo, DC sweep) into
 * a SeriesCard, and builds the ngspice commands that set a stepped item. ParseSeriesCard picks the
 * form by the first word, reads the step or run fields and hands the remaining words to a helper,
 * which checks them and rebuilds a plain analysis card in inner. Failure travels as text: an empty
 * error marks an accepted card. Numbers are checked with ParseDeckNumber but copied into inner as
 * written, keeping their scale suffixes.
 */
#include "SeriesCards.h"

#include "TextWords.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

using text_words::Lower;

using text_words::Words;

using text_words::NumberText;

// More runs than this is a typing error rather than a wish.
constexpr size_t kMaxRuns = 100000;

// Reads count numbers starting at word first. On failure error tells a missing word from an
// unreadable one, and out holds only the values before it.
bool Numbers(const std::vector<std::string>& words, size_t first, size_t count,
             std::vector<double>& out, std::string& error) {
    out.clear();
    for (size_t i = first; i < first + count; ++i) {
        double v = 0;
        if (i >= words.size() || !ParseDeckNumber(words[i], v)) {
            error = i >= words.size() ? "a value is missing" : "\"" + words[i] + "\" is no number";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// The transient fields after the time step and stop time as the card
// writes them: [tstart [tmax]] [uic].
bool TranTail(const std::vector<std::string>& words, size_t first, std::string& inner,
              std::string& error) {
    std::vector<double> times;
    if (!Numbers(words, first, 2, times, error)) return false;
    inner = ".tran " + words[first] + " " + words[first + 1];
    for (size_t i = first + 2; i < words.size(); ++i) {
        double v = 0;
        if (Lower(words[i]) == "uic") {
            inner += " uic";
        } else if (i < first + 4 && ParseDeckNumber(words[i], v)) {
            // Only the two words after the stop time may be numbers, so "1u 10m 0 1u uic" passes
            // and a further number is refused.
            inner += " " + words[i];
        } else {
            error = "\"" + words[i] + "\" is not understood";
            return false;
        }
    }
    return true;
}

bool AcTail(const std::vector<std::string>& words, size_t first, std::string& inner,
            std::string& error) {
    if (words.size() < first + 4) {
        error = "the frequency sweep is incomplete";
        return false;
    }
    // Three letters decide, in either case, so "Decade" is taken as "dec" and written that way.
    const std::string by = Lower(words[first]).substr(0, 3);
    if (by != "dec" && by != "oct" && by != "lin") {
        error = "\"" + words[first] + "\" is no frequency step type";
        return false;
    }
    std::vector<double> numbers;
    if (!Numbers(words, first + 1, 3, numbers, error)) return false;
    if (numbers[0] < 1) {
        error = "the number of frequencies must be at least 1";
        return false;
    }
    inner = ".ac " + by + " " + words[first + 1] + " " + words[first + 2] + " " + words[first + 3];
    return true;
}

// Reads one or two sweeps of four words each: item, start, stop, step. Words after the second
// sweep are not looked at here; callers check the word count.
bool DcTail(const std::vector<std::string>& words, size_t first, std::string& inner,
            std::string& error) {
    inner = ".dc";
    for (size_t level = 0; level < 2; ++level) {
        const size_t at = first + 4 * level;
        if (level == 1 && at >= words.size()) break;
        std::vector<double> numbers;
        if (at >= words.size() || !Numbers(words, at + 1, 3, numbers, error)) {
            // Numbers has already worded its own failure; error is still empty only when the
            // sweep's first word is absent.
            if (error.empty()) error = "the sweep is incomplete";
            return false;
        }
        const StepTarget target = ParseStepTarget(words[at]);
        const std::string name = DcSweepName(target);
        if (name.empty()) {
            error = "the DC sweep can sweep sources, resistors and the temperature, not " +
                    target.Text();
            return false;
        }
        std::vector<double> values;
        // Called for its checks alone: a zero step, a step in the wrong direction or too many
        // values is refused, and the computed list is thrown away.
        if (!StepValues(numbers[0], numbers[1], numbers[2], values, error)) return false;
        inner += " " + name + " " + words[at + 1] + " " + words[at + 2] + " " + words[at + 3];
    }
    return true;
}

}  // namespace

// Reads a number with an optional SPICE scale suffix, in either case. Use value only when the
// result is true, since some failures are found after it has been written.
bool ParseDeckNumber(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars does not accept a leading plus sign.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // std::from_chars also reads "inf" and "nan", which are no use as deck values.
    if (ec != std::errc() || !std::isfinite(value)) return false;
    const std::string suffix = Lower(std::string_view(ptr, static_cast<size_t>(end - ptr)));
    double scale = 1;
    // These two must be tested before the single letters, or their "m" would be taken as milli:
    // "1meg" is 1e6, "1mil" is 25.4e-6 and "1m" is 1e-3.
    if (suffix.rfind("meg", 0) == 0)
        scale = 1e6;
    else if (suffix.rfind("mil", 0) == 0)
        scale = 25.4e-6;
    else if (!suffix.empty()) {
        // Only the first letter counts and the rest is taken as a unit: "10uF" is 1e-5. A bare
        // "1F" is therefore 1e-15, not one farad.
        switch (suffix[0]) {
            case 't':
                scale = 1e12;
                break;
            case 'g':
                scale = 1e9;
                break;
            case 'k':
                scale = 1e3;
                break;
            case 'm':
                scale = 1e-3;
                break;
            case 'u':
                scale = 1e-6;
                break;
            case 'n':
                scale = 1e-9;
                break;
            case 'p':
                scale = 1e-12;
                break;
            case 'f':
                scale = 1e-15;
                break;
            case 'a':
                scale = 1e-18;
                break;
            default:
                // A unit without a scale ("5V", "10s") reads as the number;
                // anything else after the number makes it no number.
                if (!std::isalpha(static_cast<unsigned char>(suffix[0])) && suffix[0] != '%')
                    return false;
        }
    }
    value *= scale;
    return true;
}

bool StepTarget::IsTemperature() const { return Lower(device) == "temp" && property.empty(); }

std::string StepTarget::Text() const { return property.empty() ? device : device + "." + property; }

// Splits at the first dot and keeps the case: "R1.tc1" gives device "R1" and property "tc1", while
// "R1" leaves the property empty.
StepTarget ParseStepTarget(std::string_view text) {
    StepTarget target;
    const size_t dot = text.find('.');
    target.device = std::string(text.substr(0, dot));
    if (dot != std::string_view::npos) target.property = std::string(text.substr(dot + 1));
    return target;
}

bool StepValues(double start, double stop, double step, std::vector<double>& values,
                std::string& error) {
    values.clear();
    if (step == 0 || !std::isfinite(step)) {
        error = "the step is zero";
        return false;
    }
    const double span = (stop - start) / step;
    // The small tolerance lets rounding error through when start and stop practically coincide;
    // that gives a single value.
    if (span < -1e-6) {
        error = "the step points away from the stop value";
        return false;
    }
    // Tested before the conversion to size_t below, which is undefined for a double too large for
    // the type.
    if (span + 1 > static_cast<double>(kMaxRuns)) {
        error = "the steps give more than " + std::to_string(kMaxRuns) + " values";
        return false;
    }
    // The tolerance saves the last value from rounding: 0 to 0.3 by 0.1 gives a span just under 3,
    // which floor alone would cut to 2. With it the count is 4.
    const size_t count = static_cast<size_t>(std::floor(span + 1e-6)) + 1;
    // Each value from the start, not by adding steps up: no drift.
    for (size_t i = 0; i < count; ++i) values.push_back(start + static_cast<double>(i) * step);
    return true;
}

std::string SetTargetCommand(const StepTarget& target, double value,
                             const std::vector<std::string>& models) {
    const std::string number = NumberText(value);
    if (target.IsTemperature()) return "option temp=" + number;
    const std::string device = Lower(target.device);
    const std::string property = Lower(target.property);
    // The device name is in lower case by now, so the names in models must be too, or a model
    // would be set with "alter" as if it were a device.
    if (std::find(models.begin(), models.end(), device) != models.end())
        return "altermod " + device + " " + property + " = " + number;
    if (property.empty()) return "alter " + device + " = " + number;
    return "alter " + device + " " + property + " = " + number;
}

// Gives the name to write on a .dc card, or an empty string for an item it cannot sweep. "V1" and
// "V1.dc" both give "V1", "R1.resistance" gives "R1", and "R1.tc1" gives nothing.
std::string DcSweepName(const StepTarget& target) {
    if (target.IsTemperature()) return "temp";
    if (target.device.empty()) return {};
    const char letter =
        static_cast<char>(std::tolower(static_cast<unsigned char>(target.device[0])));
    const std::string property = Lower(target.property);
    if ((letter == 'v' || letter == 'i') && (property.empty() || property == "dc"))
        return target.device;
    if (letter == 'r' && (property.empty() || property == "r" || property == "resistance"))
        return target.device;
    return {};
}

// Fields read before an error stay filled in, so callers must look at error before using the rest.
SeriesCard ParseSeriesCard(std::string_view card) {
    SeriesCard series;
    const std::vector<std::string> words = Words(card);
    const std::string word = words.empty() ? std::string() : Lower(words[0]);
    std::vector<double> numbers;
    if (word == ".steptran" || word == ".stepac") {
        const bool tran = word == ".steptran";
        series.kind = tran ? SeriesKind::StepTran : SeriesKind::StepAc;
        series.engineName = tran ? "PARAM_TRAN" : "PARAM_AC";
        series.innerKind = tran ? 't' : 'a';
        if (words.size() < 2) {
            series.error = "the stepped item is missing";
            return series;
        }
        series.target = ParseStepTarget(words[1]);
        // Words 2 to 4 are start, stop and step, and the analysis begins at word 5. ".steptran R1
        // 1k 3k 1k 1u 1m" gives the values 1000, 2000 and 3000 with ".tran 1u 1m" as inner.
        if (!Numbers(words, 2, 3, numbers, series.error) ||
            !StepValues(numbers[0], numbers[1], numbers[2], series.values, series.error))
            return series;
        if (tran)
            TranTail(words, 5, series.inner, series.error);
        else
            AcTail(words, 5, series.inner, series.error);
        return series;
    }
    if (word == ".mc") {
        series.kind = SeriesKind::MonteCarlo;
        double runs = 0;
        // The range is tested while runs is still a double, so the cast to int below cannot
        // overflow. "1k" counts as 1000 runs; "2.5" is refused.
        if (words.size() < 3 || !ParseDeckNumber(words[1], runs) || runs < 1 ||
            runs > static_cast<double>(kMaxRuns) || runs != std::floor(runs)) {
            series.error =
                "the number of runs must be a whole number from 1 to " + std::to_string(kMaxRuns);
            return series;
        }
        series.runs = static_cast<int>(runs);
        const std::string analysis = Lower(words[2]);
        if (analysis == "op") {
            series.engineName = "MC_OP";
            series.innerKind = 'o';
            series.inner = ".op";
            if (words.size() > 3) series.error = "\"" + words[3] + "\" is not understood";
        } else if (analysis == "dc") {
            series.engineName = "MC_DC";
            series.innerKind = 'd';
            DcTail(words, 3, series.inner, series.error);
            // One sweep ends at word 6, so this refuses the second sweep that DcTail itself would
            // accept.
            if (series.error.empty() && words.size() > 7)
                series.error = "\"" + words[7] + "\" is not understood";
        } else if (analysis == "ac") {
            series.engineName = "MC_AC";
            series.innerKind = 'a';
            AcTail(words, 3, series.inner, series.error);
        } else if (analysis == "tran") {
            series.engineName = "MC_TRAN";
            series.innerKind = 't';
            TranTail(words, 3, series.inner, series.error);
        } else {
            series.error = "\"" + words[2] + "\" is no analysis a Monte Carlo run can repeat";
        }
        return series;
    }
    if (word == "*qk*dc" || word == ".*qk*dc") {
        series.kind = SeriesKind::DcTransfer;
        series.innerKind = 'd';
        DcTail(words, 1, series.inner, series.error);
        // The card word plus one or two sweeps makes 5 or 9 words. DcTail has already refused
        // shorter or half-filled sweeps, so this catches words left over after the second one.
        if (series.error.empty() && words.size() != 5 && words.size() != 9)
            series.error = "the sweep is incomplete";
        return series;
    }
    // An empty card ends up here too.
    series.error = "no card of several runs";
    return series;
}
