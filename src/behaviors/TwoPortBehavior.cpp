/*
 * Turns a table of S-parameters into a subcircuit the engine can run, and edits and stores that
 * table. The text passes through TableDataLines, which keeps the number lines, then
 * AdmittanceTable, which converts each line to admittances, then TwoPortSubcircuit, which writes
 * them as frequency-dependent sources. Units, format and reference resistance come from the
 * behavior's parameters, not from the table's option line; EditProperties is where the two are
 * brought into agreement. The element line and the subcircuit header share the name from
 * TableName.
 */
#include "behaviors/TwoPortBehavior.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "behaviors/ModelCardText.h"
#include "document/CktDoc.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CTwoPortBehavior, CPrimitiveBehavior, 3u)

namespace {

constexpr const char* kLineEndTwoPortBehavior = "\r\n";
// Ids of the four parameters that say how the table's numbers are to be read.
enum TwoPortParam { kResistance = 4, kFrequencyUnit = 5, kMagnitude = 6, kDecibel = 7 };
constexpr int kPointsPerLineTwoPortBehavior = 6;

// The lines of a text: a line ends at CR or LF, and the LF of a CR LF pair
// belongs to the same end. A last line without an end counts.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    // True while characters have been collected since the last line end. "a\r\n" therefore gives
    // one line and "a\n\nb" gives three, the middle one empty.
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        line += c;
        open = true;
    }
    if (open) lines.push_back(line);
    return lines;
}

std::string TrimLeftTwoPortBehavior(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return text.substr(at);
}

// Every line but the first becomes a continuation line: "a" and "b" give "a\r\n+ b\r\n".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "+ ";
        out += lines[i] + kLineEndTwoPortBehavior;
    }
    return out;
}

// The lowered text's non-empty lines, left-trimmed, each with whether it is
// the option line.
struct OptionScan {
    std::vector<std::string> before;
    std::string option;
    std::vector<std::string> after;
};

// Only the first line starting with # is the option line; a later one lands in the after list like
// any other line. The before and after lists also hold lowered text without blank lines, so a
// table rebuilt from them loses its capitals and blank lines.
OptionScan ScanOptionLine(const std::string& text) {
    OptionScan scan;
    bool found = false;
    for (const std::string& raw : TextLines(ToLower(text))) {
        const std::string line = TrimLeftTwoPortBehavior(raw);
        if (line.empty()) continue;
        const bool comment = line[0] == '\'' || line[0] == ';';
        if (!found && !comment && line[0] == '#') {
            scan.option = line;
            found = true;
            continue;
        }
        (found ? scan.after : scan.before).push_back(line);
    }
    return scan;
}

std::vector<std::string> WordsTwoPortBehavior(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        const size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at > start) words.push_back(text.substr(start, at - start));
    }
    return words;
}

// Turns a number pair into a complex S value. Decibel is tested first and wins if both flags are
// set; with neither flag the pair is real and imaginary part. Angles are in degrees: the pair -20,
// 90 in decibel form has magnitude 10^(-20/20) = 0.1 and gives about 0 + 0.1i.
std::complex<double> SValue(double a, double b, bool magnitude, bool decibel) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    if (decibel) return std::polar(std::pow(10.0, a / 20.0), b * kDegree);
    if (magnitude) return std::polar(a, b * kDegree);
    return {a, b};
}

void AppendNumber(std::string& out, double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9e", value);
    out += buffer;
}

// pwl(hertz, ...) of one part of one admittance, held flat below the first
// and above the last frequency.
std::string FrequencyPwl(const std::vector<AdmittancePoint>& table, size_t entry, bool imaginary) {
    auto part = [&](const AdmittancePoint& p) {
        return imaginary ? p.y[entry].imag() : p.y[entry].real();
    };
    std::vector<std::pair<double, double>> points;
    // The table must not be empty, as front and back are read without a check; AdmittanceTable
    // refuses an empty one. Points at 1e9 and 2e9 come out as 0, 1e9, 2e9 and 4e9, the outer two
    // repeating their neighbour's value.
    if (table.front().hertz > 0.0) points.emplace_back(0.0, part(table.front()));
    for (const AdmittancePoint& p : table) points.emplace_back(p.hertz, part(p));
    const double last = table.back().hertz;
    // A table that holds only frequency 0 gets its end point at 1, since doubling 0 would repeat
    // the same frequency.
    points.emplace_back(last > 0.0 ? last * 2.0 : 1.0, part(table.back()));
    std::string out = "pwl(hertz";
    for (size_t i = 0; i < points.size(); ++i) {
        out += ", ";
        // Breaks the line before every seventh point, with "+ " to continue the element.
        if (i > 0 && i % kPointsPerLineTwoPortBehavior == 0) {
            out += kLineEndTwoPortBehavior;
            out += "+ ";
        }
        AppendNumber(out, points[i].first);
        out += ",";
        AppendNumber(out, points[i].second);
    }
    return out + ")";
}

// A table parameter's text; one not specified stands at its descriptor
// row's default.
std::string ParamOrDefault(const CPrimitiveBehavior& behavior, int id) {
    const CValue* value = behavior.FindSettableParam(id);
    if (value != nullptr && value->IsSpecified()) return Trim(value->GetText());
    const DevInfo* info = behavior.GetDevInfo();
    const int row = info != nullptr ? info->FindSettableRowById(id) : -1;
    const UnitRow* units = row >= 0 ? info->UnitsOf(row) : nullptr;
    return units != nullptr && units->defaultText != nullptr ? units->defaultText : "";
}

bool FlagOrDefault(const CPrimitiveBehavior& behavior, int id) {
    const std::string text = ParamOrDefault(behavior, id);
    // Only the first character counts, so "True", "t" and "1" are true, and an empty text is
    // false.
    return !text.empty() && (text[0] == 't' || text[0] == 'T' || text[0] == '1');
}

}  // namespace

// ---- texts ---------------------------------------------------------------------------------

std::string JoinContinuationLines(const std::string& text) { return JoinLines(TextLines(text)); }

// Keeps the lines that can start with a number, those opening with a digit, a sign or a point, and
// so drops option lines, remarks and blank lines. The result is joined with "+ " prefixes, which
// AdmittanceTable takes off again.
std::string TableDataLines(const std::string& text) {
    std::vector<std::string> kept;
    for (const std::string& raw : TextLines(text)) {
        const std::string line = TrimLeftTwoPortBehavior(raw);
        if (line.empty()) continue;
        const char c = line[0];
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            continue;
        if (line.size() > 1 && c == '.' && line[1] == '!') continue;
        kept.push_back(line);
    }
    return JoinLines(kept);
}

std::string FindTableOptionLine(const std::string& text) { return ScanOptionLine(text).option; }

std::string TableLinesBeforeOption(const std::string& text) {
    std::string out;
    for (const std::string& line : ScanOptionLine(text).before)
        out += line + kLineEndTwoPortBehavior;
    return out;
}

std::string TableLinesAfterOption(const std::string& text) {
    std::string out;
    for (const std::string& line : ScanOptionLine(text).after)
        out += line + kLineEndTwoPortBehavior;
    return out;
}

// Words may stand in any order and unknown ones are passed over. "# GHz S MA R 50" gives the unit
// "ghz", magnitude set and resistance "50"; RI needs no case because it is the form with neither
// flag set.
TableOptions ParseTableOptionLine(const std::string& line) {
    TableOptions options;
    std::string text = Trim(ToLower(line));
    if (!text.empty() && text[0] == '#') text = Trim(text.substr(1));
    const std::vector<std::string> words = WordsTwoPortBehavior(text);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.find("hz") != std::string::npos) {
            options.frequencyUnit = word;
        } else if (word == "ma") {
            options.magnitude = true;
        } else if (word == "db") {
            options.decibel = true;
        } else if (word == "r" && i + 1 < words.size()) {
            options.resistance = words[++i];
        }
    }
    return options;
}

// ---- the engine form -------------------------------------------------------------------------

double FrequencyUnitScale(const std::string& unit) {
    const std::string u = ToLower(Trim(unit));
    if (u == "ghz") return 1e9;
    if (u == "mhz") return 1e6;
    if (u == "khz") return 1e3;
    if (u == "hz") return 1.0;
    // Zero marks an unknown unit, which EngineTableText tests for before it scales anything.
    return 0.0;
}

// Fills the table with one admittance point per data line, or returns false with a reason at the
// first line it cannot use. The table may then hold the points before that line, so callers must
// go by the result. The resistance must not be zero; EngineTableText checks that it is positive.
bool AdmittanceTable(const std::string& dataLines, int ports, double unitScale, double resistance,
                     bool magnitude, bool decibel, std::vector<AdmittancePoint>& table,
                     std::string& reason) {
    table.clear();
    // The frequency and one number pair per S value: 1 + 4 * 2 = 9 for a two-port, 1 + 2 = 3 for a
    // one-port.
    const size_t columns = ports == 2 ? 9 : 3;
    for (std::string line : TextLines(dataLines)) {
        if (line.rfind("+ ", 0) == 0) line = line.substr(2);
        // Text after an exclamation mark is a remark; a line that holds nothing else is skipped
        // below.
        const size_t comment = line.find('!');
        if (comment != std::string::npos) line = line.substr(0, comment);
        const std::vector<std::string> words = WordsTwoPortBehavior(line);
        if (words.empty()) continue;
        std::vector<double> numbers;
        bool bad = words.size() != columns;
        for (const std::string& word : words) {
            bool error = false;
            numbers.push_back(RezerNumberValue(word, &error));
            bad = bad || error;
        }
        if (bad) {
            reason = "the line \"" + Trim(line) + "\" does not hold " + std::to_string(columns) +
                     " numbers";
            return false;
        }
        AdmittancePoint point;
        point.hertz = numbers[0] * unitScale;
        // Frequencies must rise strictly, so a repeated one is refused too: the points become the
        // x values of a pwl.
        if (!table.empty() && point.hertz <= table.back().hertz) {
            reason = "the frequencies do not rise at \"" + Trim(line) + "\"";
            return false;
        }
        const double g0 = 1.0 / resistance;
        if (ports == 1) {
            const std::complex<double> s = SValue(numbers[1], numbers[2], magnitude, decibel);
            // The one-port formula divides by 1 + S11, so S11 = -1 has no finite admittance.
            if (std::abs(1.0 + s) < 1e-15) {
                reason = "S11 is -1 (a short) at " + words[0];
                return false;
            }
            // With S11 = 0.5 and 50 ohms this is 0.02 * 0.5 / 1.5, about 0.00667 siemens, or 150
            // ohms.
            point.y = {g0 * (1.0 - s) / (1.0 + s)};
        } else {
            // The common format orders a two-port's data S11, S21, S12, S22.
            const std::complex<double> s11 = SValue(numbers[1], numbers[2], magnitude, decibel);
            // S21 comes before S12 in the line; swapping the two would reverse the direction of
            // transmission without any error.
            const std::complex<double> s21 = SValue(numbers[3], numbers[4], magnitude, decibel);
            const std::complex<double> s12 = SValue(numbers[5], numbers[6], magnitude, decibel);
            const std::complex<double> s22 = SValue(numbers[7], numbers[8], magnitude, decibel);
            // Y = (I - S)(I + S)^-1 / R.
            const std::complex<double> det = (1.0 + s11) * (1.0 + s22) - s12 * s21;
            // The determinant of I + S divides all four terms of the inverse, so one close to zero
            // ends the conversion.
            if (std::abs(det) < 1e-15) {
                reason = "S has no admittance (a short) at " + words[0];
                return false;
            }
            // The 2 by 2 inverse of I + S: diagonal terms exchanged, the others negated, all
            // divided by the determinant.
            const std::complex<double> i11 = (1.0 + s22) / det, i12 = -s12 / det, i21 = -s21 / det,
                                       i22 = (1.0 + s11) / det;
            const std::complex<double> a11 = 1.0 - s11, a12 = -s12, a21 = -s21, a22 = 1.0 - s22;
            // Stored by rows as Y11, Y12, Y21, Y22, unlike the column order of the input;
            // TwoPortSubcircuit computes its index to match.
            point.y = {g0 * (a11 * i11 + a12 * i21), g0 * (a11 * i12 + a12 * i22),
                       g0 * (a21 * i11 + a22 * i21), g0 * (a21 * i12 + a22 * i22)};
        }
        table.push_back(std::move(point));
    }
    if (table.empty()) {
        reason = "the table has no data lines";
        return false;
    }
    return true;
}

// Writes one current source per port, B1 and B2 for a two-port, whose current is the sum over all
// ports of admittance times port voltage. The real part multiplies the voltage itself; the
// imaginary part multiplies the sensed capacitor current. The table must have ports * ports
// entries per point.
std::string TwoPortSubcircuit(const std::string& name, int ports,
                              const std::vector<AdmittancePoint>& table) {
    std::string text = ".subckt " + name;
    for (int k = 1; k <= ports; ++k) text += " p" + std::to_string(k) + " n" + std::to_string(k);
    text += kLineEndTwoPortBehavior;
    // A copy of each port voltage drives a 1 F capacitor whose current,
    // sensed by a zero-volt source, is j*omega*V in an AC analysis.
    for (int k = 1; k <= ports; ++k) {
        const std::string n = std::to_string(k);
        text += "Ec" + n + " c" + n + " 0 p" + n + " n" + n + " 1" + kLineEndTwoPortBehavior;
        text += "Cc" + n + " c" + n + " s" + n + " 1" + kLineEndTwoPortBehavior;
        text += "Vs" + n + " s" + n + " 0 0" + kLineEndTwoPortBehavior;
    }
    for (int row = 1; row <= ports; ++row) {
        const std::string r = std::to_string(row);
        text += "B" + r + " p" + r + " n" + r + " I = ";
        for (int col = 1; col <= ports; ++col) {
            const std::string c = std::to_string(col);
            // For two ports, row 2 and column 1 give entry 2, which is Y21.
            const size_t entry = static_cast<size_t>((row - 1) * ports + (col - 1));
            // The first plus continues the line, the second is the addition in the expression.
            if (col > 1) text += std::string(kLineEndTwoPortBehavior) + "+ + ";
            text += FrequencyPwl(table, entry, false) + "*V(p" + c + ",n" + c + ")";
            // The sensed current is j*2*pi*hertz*V, so dividing by 2*pi*hertz leaves j*V, which
            // times the imaginary part gives the reactive current. At frequency 0 the term is 0,
            // which avoids dividing by zero.
            text += std::string(kLineEndTwoPortBehavior) + "+ + (hertz > 0 ? " +
                    FrequencyPwl(table, entry, true) + "*I(Vs" + c + ")/(2*pi*hertz) : 0)";
        }
        text += kLineEndTwoPortBehavior;
    }
    text += ".ends " + name + kLineEndTwoPortBehavior;
    return text;
}

// ---- the behavior -------------------------------------------------------------------------------

CTwoPortBehavior::CTwoPortBehavior() {
    InitDevInfo(kClassTwoPort);
    m_modelClass = kClassTwoPort;
    InitParams();
    m_group = kGroupTwoPort;
}

CTwoPortBehavior::CTwoPortBehavior(const CTwoPortBehavior& other)
    : CPrimitiveBehavior(other), m_tableText(other.m_tableText) {
    m_group = kGroupTwoPort;
}

void CTwoPortBehavior::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_tableText);
    } else {
        m_tableText = ar.ReadString();
    }
    // Set after the base record in both directions, so the group stays the two-port one whatever
    // the base read.
    m_group = kGroupTwoPort;
}

// Used for both the .subckt header and the element line; the two must match or the element refers
// to a subcircuit that does not exist.
std::string CTwoPortBehavior::TableName() const { return Trim(OwnerPartName()) + "_table"; }

// Builds the whole subcircuit from the current parameters and table. An empty result means
// failure, with the cause in reason, phrased so that GetSubcktText can put it into its message.
std::string CTwoPortBehavior::EngineTableText(std::string& reason) const {
    const int active = CountActivePins();
    // Two pins make a port, so four active pins mean two ports and two mean one; the count also
    // decides how many columns a line needs.
    if (active != 4 && active != 2) {
        reason = "a two-port needs four active pins and a one-port two";
        return {};
    }
    const std::string unit = ParamOrDefault(*this, kFrequencyUnit);
    const double scale = FrequencyUnitScale(unit);
    if (scale == 0.0) {
        reason = "the frequency unit \"" + unit + "\" is not GHz, MHz, KHz or Hz";
        return {};
    }
    bool error = false;
    const double resistance = RezerNumberValue(ParamOrDefault(*this, kResistance), &error);
    // Written as a negated comparison so that a value that is not a number is refused as well.
    if (error || !(resistance > 0.0)) {
        reason = "the reference resistance is not a positive number";
        return {};
    }
    const bool db = FlagOrDefault(*this, kDecibel);
    const bool ma = FlagOrDefault(*this, kMagnitude);
    std::vector<AdmittancePoint> table;
    // TableDataLines has already dropped the # line, so a unit or format given there has no effect
    // unless it was copied into the parameters.
    if (!AdmittanceTable(TableDataLines(m_tableText), active == 4 ? 2 : 1, scale, resistance, ma,
                         db, table, reason))
        return {};
    return TwoPortSubcircuit(TableName(), active == 4 ? 2 : 1, table);
}

// Gives the subcircuit for the deck. On failure it tells the user why, sets the global error flag
// and returns an empty text.
std::string CTwoPortBehavior::GetSubcktText(int) {
    std::string reason;
    std::string text = EngineTableText(reason);
    if (text.empty()) {
        ShowMessage("The S-parameter table of part " + Trim(OwnerPartName()) +
                    " cannot be written: " + reason + ".");
        // The deck must not run without the part.
        GlobalErrorFlag = 1;
    }
    return text;
}

// The same text without message or error flag: a table that cannot be converted simply gives an
// empty result.
std::string CTwoPortBehavior::GetModelText() const {
    std::string reason;
    return EngineTableText(reason);
}

bool CTwoPortBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    // Marks the four table parameters as specified, although none of them appears on the element
    // line. From then on ParamOrDefault takes their own text instead of the descriptor's default.
    for (int id : {kResistance, kFrequencyUnit, kMagnitude, kDecibel}) {
        CValue value;
        GetParamValue(id, value);
        value.SetSpecified(true);
        SetParamValue(id, value);
    }
    out = " " + TableName();
    return true;
}

const std::vector<std::string>& CTwoPortDataDlg::UnitItems() {
    static const std::vector<std::string> items = {"GHz", "MHz", "KHz", "Hz"};
    return items;
}

void CTwoPortBehavior::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior**) {
    auto* part = dynamic_cast<CPart*>(partBase);
    const std::vector<std::string>& units = CTwoPortDataDlg::UnitItems();
    CTwoPortDataDlg dialog;
    dialog.tableText = m_tableText;
    dialog.resistance = ParamOrDefault(*this, kResistance);
    const std::string unit = ParamOrDefault(*this, kFrequencyUnit);
    // Hz is the starting choice, so a unit that matches none of the first three also shows as Hz.
    dialog.unitIndex = 3;
    for (int i = 0; i < 3; ++i)
        if (EqualsNoCase(Trim(unit), units[static_cast<size_t>(i)])) dialog.unitIndex = i;
    // Format 0 is real and imaginary, 1 magnitude and angle, 2 decibel and angle. Decibel is
    // tested first, as in SValue.
    dialog.format = FlagOrDefault(*this, kDecibel) ? 2 : FlagOrDefault(*this, kMagnitude) ? 1 : 0;
    dialog.partName = part != nullptr ? part->GetInstanceName() : m_partName;
    // Nothing on the behavior has been changed up to here, so leaving the dialog any other way
    // keeps everything as it was.
    if (RunDialog(dialog) != DialogResult::Ok) return;

    m_tableText = dialog.tableText;
    ApplyPartTitle(*this, part, dialog.partName);
    const size_t index = static_cast<size_t>(std::clamp(dialog.unitIndex, 0, 3));
    const std::string unitName = units[index];
    // Both helpers read the value, change it and write it back, so its other settings stay.
    // Marking it specified makes ParamOrDefault use it.
    auto setString = [this](int id, const std::string& text) {
        CValue value;
        GetParamValue(id, value);
        value.AssignString(text);
        value.SetSpecified(true);
        SetParamValue(id, value);
    };
    auto setBool = [this](int id, bool on) {
        CValue value;
        GetParamValue(id, value);
        value.ParseBool(on ? "True" : "false");
        value.SetSpecified(true);
        SetParamValue(id, value);
    };
    setString(kResistance, dialog.resistance);
    setString(kFrequencyUnit, unitName);
    // Both flags are written each time, so choosing one format clears the other, and format 0
    // clears both.
    setBool(kMagnitude, dialog.format == 1);
    setBool(kDecibel, dialog.format == 2);

    const std::string optionLine = FindTableOptionLine(m_tableText);
    if (!optionLine.empty()) {
        const TableOptions options = ParseTableOptionLine(optionLine);
        const int lineFormat = options.magnitude ? 1 : options.decibel ? 2 : 0;
        // The resistance is compared as text, so "50" and "50.0" count as different and bring up
        // the question.
        if (!EqualsNoCase(options.frequencyUnit, unitName) ||
            !EqualsNoCase(options.resistance, dialog.resistance) || lineFormat != dialog.format) {
            const MsgAnswer answer = ShowMessage(
                "parameters for resistance, frequency units, and/or S units are different in the "
                "#-sign text than those in the dialog fields.  Would you like to use the "
                "parameters in the #-line of the table text?",
                MsgButtons::YesNo, MsgIcon::Question);
            if (answer == MsgAnswer::Yes) {
                // The dialog's values were stored above; the option line's values now replace
                // them, and the table text stays as typed.
                setString(kResistance, options.resistance);
                setString(kFrequencyUnit, options.frequencyUnit);
                setBool(kMagnitude, options.magnitude);
                setBool(kDecibel, options.decibel);
            } else {
                const char* kind = dialog.format == 1 ? "MA" : dialog.format == 2 ? "DB" : "RI";
                const std::string line = "# " + unitName + " S " + kind + " R " + dialog.resistance;
                // The option line is replaced by one made from the dialog, such as "# GHz S MA R
                // 50", in the same place among the other lines. Those come back lowered and
                // without blank lines.
                m_tableText = TableLinesBeforeOption(m_tableText) + line + kLineEndTwoPortBehavior +
                              TableLinesAfterOption(m_tableText);
            }
        }
    }
    if (doc != nullptr) doc->SetModifiedFlag(true);
    m_edited = 1;
}

// Restores the primitive part, then the table text from the detail row whose ParentID is the given
// id. Returns false when there is no such row or the database raises an error; the primitive part
// has been restored by then.
bool CTwoPortBehavior::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    RestoreDBWithOwner(parts, id, onRow);
    m_group = kGroupTwoPort;
    CDataTableSet& rows = *parts.m_pDataTableSet;
    try {
        // The recordset belongs to the parts database and may still be open from another use, so
        // it is closed before its filter and sort are changed.
        if (rows.IsOpen()) rows.Close();
        rows.SetFilter(Filter::Equals("ParentID", FieldValue(id)));
        rows.SetSort(Sort().By("ID"));
        rows.Open();
        if (rows.IsEOF()) {
            rows.Close();
            return false;
        }
        m_detailId = -1;
        // Sorted by ID, the first row is the one with the lowest ID. Its text is copied before the
        // recordset closes.
        m_tableText = rows.m_dataText;
        rows.Close();
        return true;
    } catch (const DatabaseError&) {
        if (rows.IsOpen()) rows.Close();
        ShowMessage("exception in CTwoPortBehavior::RestoreDB");
        return false;
    }
}

bool CTwoPortBehavior::StoreDB(PartsDatabase& parts) {
    // The primitive record goes first; if it fails, no table row is touched.
    if (!CPrimitiveBehavior::StoreDB(parts, 7)) return false;
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    return StoreInTransaction(
        *db, "Failed to store behavior in CMacroBehavior::StoreDB.  Database may be read-only.",
        [&] {
            CDataTableSet& rows = *parts.m_pDataTableSet;
            if (rows.IsOpen()) rows.Close();
            rows.SetFilter(Filter::Equals("ParentID", FieldValue(m_dbId)));
            rows.SetSort(Sort().By("ID"));
            rows.Open();
            // An existing row for this parent is edited instead of adding another, so storing
            // twice leaves one row.
            if (rows.IsEOF()) {
                rows.AddNew();
            } else {
                rows.Edit();
            }
            rows.m_ParentID = m_dbId;
            rows.m_dataText = m_tableText;
            rows.m_order = 3;
            rows.Update();
            rows.Close();
            // Opened again to learn the row's ID, which a newly added row has only once it is
            // stored.
            rows.Open();
            if (!rows.IsEOF()) m_detailId = rows.m_ID;
            rows.Close();
            return true;
        });
}
