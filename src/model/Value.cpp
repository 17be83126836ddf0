/*
 * Keeps one circuit parameter as text and number together and converts it between typed text,
 * numbers, deck text and archive records. Setting from text branches on the kind to derive the
 * number, and the setters that take a number build the text from it. One 64-bit field holds either
 * an integer or the bits of a double, so it has to be read by kind. Deck output works from the
 * text, evaluating expressions or putting them in braces. Two archive forms order and gate their
 * fields by file version, and the storing and loading halves of each must stay in step.
 */
#include "model/Value.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/FilePaths.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/ExpressionEvaluator.h"

Z9_IMPLEMENT_SERIAL(CValue, Persistent, 0x80000003u)

namespace {

// GetText answers a reference, so an unspecified value needs an empty string that outlives the
// call.
const std::string kEmptyText;

bool IsUnspecifiedText(const std::string& text) {
    const std::string lower = ToLower(text);
    return lower.empty() || lower == "x" || lower == "unspecified";
}

// Looser than IsUnspecifiedText: "x1" passes that test as specified, and ParseInteger then marks
// it unspecified through this one.
bool StartsWithX(const std::string& text) {
    return !text.empty() && (text[0] == 'x' || text[0] == 'X');
}

char LowerFirst(const std::string& text) {
    // The cast matters: std::tolower is undefined for the negative values that a plain char may
    // hold.
    return text.empty() ? '\0'
                        : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

// The number of a letter word: d(igital) 1, o(pen) 2, l 3, anything else 0.
int64_t LetterCodeOf(const std::string& text) {
    switch (LowerFirst(text)) {
        case 'd':
            return 1;
        case 'o':
            return 2;
        case 'l':
            return 3;
        default:
            return 0;
    }
}

std::string Formatted(const char* format, const std::string& a) {
    // The first call measures and the second writes. The extra byte holds the terminator and is
    // dropped at the end; a failed measurement gives an empty string. The format must take exactly
    // one string argument.
    const int n = std::snprintf(nullptr, 0, format, a.c_str());
    std::string out(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a.c_str());
    out.resize(out.size() - 1);
    return out;
}

std::string Formatted(const char* format, const std::string& a, const std::string& b) {
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string out(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a.c_str(), b.c_str());
    out.resize(out.size() - 1);
    return out;
}

// The expression's value over the document's parameter table. Without an
// evaluator (no calculator, or no document) the text stands as written.
std::string Evaluate(CCktDoc* doc, const std::string& text) {
    std::unique_ptr<CExpressionEvaluator> evaluator = CExpressionEvaluator::ForDocument(doc);
    if (!evaluator) return text;
    return evaluator->EvaluateToText(text);
}

// Tolerance text after a .model parameter: "dev 5% " or "dev/2 5% ", then
// "/gauss " when a distribution is named.
std::string ToleranceText(const char* word, const std::string& value, int32_t group,
                          const std::string& distribution) {
    if (value.empty() || value == "%") return {};
    std::string out = word;
    // A negative group stands for none and leaves out the slash. The blank that ends the text lets
    // the dev and lot parts follow one another directly.
    if (group >= 0) out += "/" + std::to_string(group);
    out += " " + value + " ";
    if (!distribution.empty()) out += "/" + distribution + " ";
    return out;
}

// A file base name may come from a circuit file: it names a file inside the
// data directory and never reaches outside it.
std::string SafeFileBase(std::string base) {
    // Without separators "../a" becomes ".._a", a single name. The names "." and ".." contain no
    // separator, hence the test after the loop.
    for (char& c : base) {
        if (c == '/' || c == '\\') c = '_';
    }
    if (base == "." || base == "..") base = "_";
    return base;
}

// An integer value: the high 32 bits first, then the low ones; a single WORD
// in files older than 64-bit integers.
void WriteIntegerValue(Archive& ar, int64_t value, bool full) {
    if (full) {
        ar.WriteDWord(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
        ar.WriteDWord(static_cast<uint32_t>(value));
    } else {
        // The short form keeps the low 16 bits: 70000 is stored as 4464.
        ar.WriteWord(static_cast<uint16_t>(value));
    }
}

int64_t ReadIntegerValue(Archive& ar, bool full) {
    if (!full) return ar.ReadWord();
    // Two statements fix the order of the reads. Within one expression the operands could be
    // evaluated in either order and the halves change places.
    const uint64_t high = ar.ReadDWord();
    const uint64_t low = ar.ReadDWord();
    return static_cast<int64_t>((high << 32) | low);
}

// Stream records of older files carried a string value beside the text.
bool OlderStreamCarriesString(uint16_t type, uint16_t version) {
    // The low byte of the type is the kind. Storing and loading both ask this function, so the
    // extra string is written and read for the same versions.
    switch (type & 0xFF) {
        case kValueString:
            return version <= 48;
        case kValueOldString:
            return version >= 18 && version <= 48;
        default:
            return false;
    }
}

}  // namespace

// --- construction and copying ------------------------------------------------

CValue::CValue() = default;

CValue::CValue(short type, short paramNumber)
    : m_type(static_cast<uint16_t>(type)), m_paramNumber(paramNumber) {}

CValue::CValue(const char* text, short type, short paramNumber)
    : m_type(static_cast<uint16_t>(type)), m_paramNumber(paramNumber) {
    // The type is set by the initializers before this call, which chooses the parser by it.
    Parse(text);
}

CValue::CValue(const CValue& other) : Persistent(other) { CopyFrom(other); }

CValue& CValue::operator=(const CValue& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// m_templateByte is not among the copied members, so the target keeps its own.
void CValue::CopyFrom(const CValue& other) {
    m_value = other.m_value;
    m_text = other.m_text;
    m_devDistribution = other.m_devDistribution;
    m_devValue = other.m_devValue;
    m_devGroup = other.m_devGroup;
    m_lotDistribution = other.m_lotDistribution;
    m_lotValue = other.m_lotValue;
    m_lotGroup = other.m_lotGroup;
    m_specified = other.m_specified;
    m_type = other.m_type;
    m_paramNumber = other.m_paramNumber;
    m_ticks = other.m_ticks;
}

// The number is copied as raw bits and not converted to the kept type, so both values need to be
// of the same kind for it to keep its meaning.
void CValue::CopyValueKeepType(const CValue& other) {
    const uint16_t type = m_type;
    const int32_t ticks = m_ticks;
    const uint8_t templateByte = m_templateByte;
    CopyFrom(other);
    m_type = type;
    m_ticks = ticks;
    m_templateByte = templateByte;
}

CValue::~CValue() = default;

// --- setting from text ----------------------------------------------------------

void CValue::Parse(const char* text) {
    // Number and ticks are cleared first, so an unspecified text leaves 0 and -1 behind.
    m_value = 0;
    m_ticks = -1;
    m_text = text != nullptr ? text : "";
    m_specified = IsUnspecifiedText(m_text) ? 0 : 1;
    if (m_specified) ParseSpecifiedByKind(m_text, true);
}

void CValue::ParseCString(const std::string& text) {
    // Unlike Parse, this leaves m_value alone, so an unspecified text keeps the earlier number.
    // Real text is not trimmed either.
    m_ticks = -1;
    m_text = text;
    m_specified = IsUnspecifiedText(m_text) ? 0 : 1;
    if (m_specified) ParseSpecifiedByKind(m_text, false);
}

void CValue::ParseSpecifiedByKind(const std::string& text, bool trim) {
    // The callers pass m_text itself, which the setters below overwrite; the copy keeps their
    // input intact.
    const std::string copy = text;
    switch (GetKind()) {
        case kValueBool:
            // The parser stores the text it is given, so "TRUE" is kept as "true".
            ParseBool(ToLower(copy).c_str());
            break;
        case kValueInteger:
            ParseInteger(copy.c_str());
            break;
        case kValueReal:
            RealRule(copy, trim);
            break;
        case kValueString:
        case kValueOldString:
            // SetString also sets the type, which turns an old-style string into a kValueString.
            SetString(copy.c_str());
            break;
        case kValueLetterCode:
            ParseLetterCode(ToLower(copy).c_str());
            break;
        default:
            break;  // arrays and text files keep their text only
    }
}

double CValue::RealRule(std::string text, bool trim) {
    std::string source = trim ? Trim(text) : text;
    bool error = false;
    float mantissa = 0;
    int32_t power = 0;
    char suffix[8] = {};
    ParseRezerNumber(source, error, mantissa, power, suffix);
    if (std::strcmp(suffix, "MEG") == 0) {
        // A lone capital M was read as mega: spell it so every later reader
        // (and the engine) sees mega too.
        const size_t at = source.find_first_of("mM");
        // For "5M" read as mega the three characters from the letter are not "meg", so the text
        // becomes "5Meg"; "5MEG" stays as typed. In the other cases m_text is not changed here,
        // even if source was trimmed.
        if (at != std::string::npos &&
            !EqualsNoCase(std::string_view(source).substr(at, 3), "meg")) {
            m_text = source.substr(0, at) + "Meg" + source.substr(at + 1);
        }
    }
    return SetRealFromParts(mantissa, power, suffix);
}

void CValue::ParseBool(const char* text) {
    m_text = text != nullptr ? text : "";
    const std::string lower = ToLower(m_text);
    if (lower.empty() || lower[0] == 'x') {
        m_specified = 0;
        return;
    }
    m_specified = 1;
    // The first letter decides: "yes" and "10" give 1, "no" and "off" give 0. The return above
    // leaves the earlier number in place.
    m_value = (lower[0] == '1' || lower[0] == 't' || lower[0] == 'y') ? 1 : 0;
}

int64_t CValue::ParseInteger(const char* text) {
    m_text = text != nullptr ? text : "";
    if (m_text.empty() || StartsWithX(m_text)) {
        m_specified = 0;
        return m_value;
    }
    m_specified = 1;
    // A 32-bit conversion, as the files expect; out-of-range digits wrap
    // instead of overflowing.
    const long long n = std::strtoll(m_text.c_str(), nullptr, 10);
    // Conversion stops at the first character that is no digit, so "12abc" gives 12. Keeping the
    // low 32 bits makes 4294967297 into 1.
    m_value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(n)));
    return m_value;
}

int64_t CValue::ParseIntegerCString(const std::string& text) { return ParseInteger(text.c_str()); }

int64_t CValue::ParseLetterCode(const char* text) {
    // The type is set even when the text turns out to be unspecified, so a direct call changes the
    // kind of the value.
    m_type = kValueLetterCode;
    m_text = text != nullptr ? text : "";
    if (m_text.empty() || StartsWithX(m_text)) {
        m_specified = 0;
        return m_value;
    }
    m_specified = 1;
    m_value = LetterCodeOf(m_text);
    return m_value;
}

double CValue::ParseReal(const char* text) { return ParseRealCString(text != nullptr ? text : ""); }

double CValue::ParseRealCString(const std::string& text) {
    m_type = kValueReal;
    m_text = text;
    // Neither early return touches m_value: an empty text answers 0 while the stored number stays,
    // and an "x" text answers the number stored before.
    if (m_text.empty()) {
        m_specified = 0;
        return 0;
    }
    if (StartsWithX(m_text)) {
        m_specified = 0;
        return GetReal();
    }
    m_specified = 1;
    return RealRule(m_text, false);
}

void CValue::ParseRealUnlessMinusOne(const std::string& text) {
    // The comparison is with the exact text, so "-1.0" is still read as a number. The "x" path
    // keeps the type, while ParseReal makes it real.
    if (text == "-1") {
        Parse("x");
        return;
    }
    ParseReal(text.c_str());
}

void CValue::SetString(const char* text) {
    m_text = text != nullptr ? text : "";
    m_type = kValueString;
    // A string is specified whatever it holds, even when it is empty or "x".
    m_specified = 1;
}

void CValue::AssignString(const std::string& text) { SetString(text.c_str()); }

// --- setting from numbers ----------------------------------------------------------

void CValue::SetRealValue(double x) { m_value = std::bit_cast<int64_t>(x); }

void CValue::SetReal(double x) {
    // Number, ticks and text are set from the same x, so none is left over from an earlier value.
    SetRealValue(x);
    m_type = kValueReal;
    m_specified = 1;
    m_ticks = TicksFor(x);
    SetTextFromReal(x);
}

double CValue::SetRealScientific(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%e", x);
    m_text = buf;
    m_specified = 1;
    // The stored number is the one read back from the text, which has seven significant digits:
    // 0.123456789 becomes "1.234568e-01". RealRule also sets the ticks from that rounded number,
    // so they are set again from x afterwards.
    const double parsed = RealRule(m_text, false);
    m_ticks = TicksFor(x);
    return parsed;
}

void CValue::SetInteger(int64_t n) {
    m_value = n;
    m_text = std::to_string(n);
    m_specified = 1;
    // Integers other than 0 are outside the tick range and give -1; 0 gives 0.
    m_ticks = TicksFor(static_cast<double>(n));
}

void CValue::SetBool(int flag) {
    m_type = kValueBool;
    m_value = flag;
    m_specified = 1;
    // IsTrue goes by the first letter, but FormatModelParameter compares the whole word, so "True"
    // has to be spelled out.
    m_text = flag != 0 ? "True" : "F";
}

double CValue::SetRealFromParts(double mantissa, int power, const char* suffix) {
    const double x = NumberFromParts(mantissa, power, suffix);
    // Text, type and the specified flag are left to the caller: RealRule keeps the typed text and
    // ReadScaledValue takes the one in its record.
    SetRealValue(x);
    m_ticks = TicksFor(x);
    return x;
}

void CValue::SetTextFromReal(double x) { m_text = FormatWithScaleSuffixShort(x, false); }

void CValue::SetTextFromParts(double mantissa, int16_t power, const char* suffix) {
    m_text = ScaledNumberText(mantissa, power, suffix);
}

void CValue::SetTextFromScaledValue(const ScaledValue& record) {
    SetTextFromParts(record.mantissa, record.power, record.suffix);
}

void CValue::ReadScaledValue(Archive& ar) {
    ScaledValue record;
    ::ReadScaledValue(ar, record);
    SetRealFromParts(record.mantissa, record.power, record.suffix);
    m_text = record.text;
    m_specified = 1;
}

// Answers -1 when the value does not fit. The comparisons are negated so that a NaN, for which
// both are false, is turned away before the cast, where it would be undefined.
int32_t CValue::TicksFor(double value) {
    // 2147483647 ticks of 0.1 ns is the most a signed 32-bit count holds.
    if (!(value < 0.2147483647) || !(value > -0.2147483647)) return -1;
    // Adding one half rounds a positive value to the nearest tick: 1.26e-9 is 12.6 ticks and gives
    // 13.
    return static_cast<int32_t>(value * 1e10 + 0.5);
}

double CValue::SuffixScale(const char* suffix) { return SuffixWordScale(suffix); }

// --- reading -----------------------------------------------------------------------

const std::string& CValue::GetText() const { return m_specified ? m_text : kEmptyText; }

// Answers the stored text whether or not the value is specified. Writing through the reference
// updates neither the number nor the ticks nor the flag.
std::string& CValue::GetTextBuffer() {
    m_text.reserve(30);
    return m_text;
}

double CValue::GetReal() const {
    // An integer is converted, so 3 gives 3.0; for the other kinds the same field is taken as the
    // bits of a double.
    if (GetKind() == kValueInteger) return static_cast<double>(m_value);
    return std::bit_cast<double>(m_value);
}

bool CValue::IsTrue() const {
    if (!m_specified) return false;
    // The number counts only when there is no text; otherwise the first letter decides.
    if (m_text.empty()) return m_value == 1;
    const char c = m_text[0];
    return c == 'T' || c == 't' || c == 'y' || c == 'Y';
}

int CValue::IsDifferent(const CValue& other) const {
    if (!EqualsNoCase(m_devDistribution, other.m_devDistribution) ||
        !EqualsNoCase(m_devValue, other.m_devValue) ||
        !EqualsNoCase(m_lotDistribution, other.m_lotDistribution) ||
        !EqualsNoCase(m_lotValue, other.m_lotValue) || m_devGroup != other.m_devGroup ||
        m_lotGroup != other.m_lotGroup) {
        return 1;
    }
    // Values are compared as written, so "1k" and "1000" differ while "1K" and "1k" do not. Two
    // unspecified values of one type are equal whatever their texts hold. Ticks and parameter
    // number play no part.
    if (IsSpecified() == other.IsSpecified() && m_type == other.m_type &&
        (!IsSpecified() || EqualsNoCase(m_text, other.m_text))) {
        return 0;
    }
    return 1;
}

void CopyValueText(char* buffer, size_t size, const CValue& value) {
    if (buffer == nullptr || size == 0) return;
    const std::string& text = value.GetRawText();
    // A longer text is cut to leave room for the terminator: "12345" in a buffer of 4 becomes
    // "123".
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// --- deck text ---------------------------------------------------------------------

std::string CValue::GetDeckText(std::string& target, bool evaluate, CCktDoc* doc) const {
    // A bool has no value to write here; FormatBareValue and FormatModelParameter write its name
    // instead.
    if (GetKind() == kValueBool) {
        target.clear();
        return target;
    }
    target = m_text;
    // Plain numbers bypass the evaluator and keep their spelling.
    if (evaluate && !IsRezerNumber(m_text)) target = Evaluate(doc, m_text);
    return target;
}

std::string CValue::FormatBareValue(const std::string& name, std::string& target, bool evaluate,
                                    CCktDoc* doc) const {
    if (GetKind() == kValueBool) {
        // A bool is written as its name or not at all. The other kinds ignore the name.
        target = (EqualsNoCase(m_text, "True") || EqualsNoCase(m_text, "T"))
                     ? Formatted(" %s ", name)
                     : std::string();
        return target;
    }
    target = Formatted(" %s ", m_text);
    if (!IsRezerNumber(m_text)) {
        // Without evaluation "a+b" becomes " {a+b} ". An evaluated result replaces the whole text,
        // including the blanks around it.
        target = evaluate ? Evaluate(doc, m_text) : Formatted(" {%s} ", m_text);
    }
    return target;
}

std::string CValue::FormatModelParameter(const std::string& name, std::string& target,
                                         bool evaluate, CCktDoc* doc,
                                         const std::string& fileBaseName) const {
    switch (m_type) {
        case kValueBool:
            // A false bool writes nothing, so the parameter is absent from the deck instead of
            // being set to false.
            target = EqualsNoCase(m_text, "True") ? Formatted(" %s = true", name) : std::string();
            return target;
        case kValueArray:
            // Line breaks in the text become blanks, which keeps the list on one deck line.
            target = Formatted(" %s = [%s]", name, WhitespaceToBlanks(m_text));
            return target;
        case kValueDualArray: {
            std::string first, second;
            SplitDualArrayName(name, first, second);
            std::vector<std::string> words;
            size_t i = 0;
            while (i < m_text.size()) {
                while (i < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[i])))
                    ++i;
                const size_t start = i;
                while (i < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[i])))
                    ++i;
                if (i > start) words.push_back(m_text.substr(start, i - start));
            }
            std::string lists[2];
            for (size_t w = 0; w < words.size(); ++w) {
                // Words go to the two lists in turn: "1 2 3 4" under the name "a/b" gives a = [1 3
                // ] and b = [2 4]. An odd count leaves the first list one word longer.
                lists[w % 2] += words[w];
                if (w + 1 < words.size()) lists[w % 2] += ' ';
            }
            // The second list goes on a new line, and the "+" at its start marks that line as a
            // continuation of the statement.
            target = Formatted(" %s = [%s]\n+ ", first, lists[0]) +
                     Formatted("%s = [%s] ", second, lists[1]);
            return target;
        }
        case kValueString:
            target = Formatted(" %s = %s", name, m_text);
            return target;
        case kValueTextFile: {
            std::string path = SimulationDataDirectory;
            if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
            path += SafeFileBase(fileBaseName) + ".txt";
            // An existing file is overwritten, so parameters written into the same deck need
            // different base names to keep their own text.
            FILE* f = std::fopen(path.c_str(), "w");
            // On failure the user gets a message, and the parameter is still written with the path
            // as built.
            if (f == nullptr) {
                ShowMessage(
                    "Temporary directory is invalid.  Please change it to a valid directory and "
                    "continue");
            } else {
                std::fwrite(m_text.data(), 1, m_text.size(), f);
                std::fclose(f);
                // The file has to be written under the built path first; this form of the path is
                // for the deck.
                path = EngineReadablePath(path);
            }
            target = Formatted(" %s = \"%s\" ", name, path);
            return target;
        }
        default:
            break;
    }

    std::string text = Trim(m_text);
    if (evaluate) {
        if (!IsRezerNumber(text)) {
            // When evaluating, a plain "X" yields no parameter text at all.
            if (EqualsNoCase(text, "X")) return {};
            std::string result = Evaluate(doc, text);
            // An empty result keeps the expression as written, so the parameter does not lose its
            // right-hand side.
            if (!result.empty()) text = result;
        }
    } else if (!text.empty() && !IsRezerNumber(text) && text[0] != '[') {
        // Plain numbers and bracketed lists are written as they stand; anything else is an
        // expression, so "r*2" becomes "{r*2}".
        text = "{" + text + "}";
    }
    target = Formatted(" %s = %s ", name, text);
    target += ToleranceText("dev", m_devValue, m_devGroup, m_devDistribution);
    target += ToleranceText("lot", m_lotValue, m_lotGroup, m_lotDistribution);
    return target;
}

void SplitDualArrayName(const std::string& name, std::string& first, std::string& second) {
    // The separators are tried in this order, not by their place in the name: "a-b/c" splits at
    // the slash into "a-b" and "c".
    for (char separator : {'/', ';', '|', '\\', '+', '-', '_', ' '}) {
        const size_t at = name.find(separator);
        if (at != std::string::npos) {
            first = name.substr(0, at);
            second = name.substr(at + 1);
            return;
        }
    }
    ShowMessage("Need a separator (/) between two names of dual array parameter");
    // Without a separator the names are made up, so "tab" gives "tab1" and "tab2" and the deck
    // line can still be written.
    first = name + "1";
    second = name + "2";
}

std::string WhitespaceToBlanks(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Characters are replaced one for one, so the length stays the same and runs of white
        // space are not joined.
        if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
    }
    return out;
}

// --- archive forms -------------------------------------------------------------------

void CValue::Serialize(Archive& ar) {
    const uint16_t v = FileVersionRead;
    if (ar.IsStoring()) {
        ar.WriteWord(m_type);
        if (TemplateArchiveFlag && v > 15) ar.WriteByte(m_templateByte);
        if (v > 24) ar.WriteLong(m_ticks);
        ar.WriteByte(static_cast<uint8_t>(m_specified != 0));
        // An unspecified value has no number in the record. A string has its text written here and
        // again below, and the loader drops the first of the two.
        if (m_specified && !StoreNumber(ar, FileVersionWritten >= 31) &&
            (m_type & 0xFF) == kValueString) {
            ar.WriteString(m_text);
        }
        ar.WriteString(m_text);
        ar.WriteShort(m_paramNumber);
        if (v > 36) {
            ar.WriteString(m_devDistribution);
            ar.WriteString(m_devValue);
        }
        if (v > 110) {
            ar.WriteString(m_lotDistribution);
            ar.WriteString(m_lotValue);
            ar.WriteLong(m_devGroup);
            ar.WriteLong(m_lotGroup);
        }
        return;
    }

    m_type = ar.ReadWord();
    if (TemplateArchiveFlag && v > 15) m_templateByte = ar.ReadByte();
    if (v > 24) m_ticks = ar.ReadLong();
    // Unspecified values and kinds without a number read nothing into m_value, so an earlier
    // number must be cleared here.
    m_value = 0;
    m_specified = ar.ReadByte() != 0 ? 1 : 0;
    // LoadNumber has to run for its effect on the archive: it reads exactly what StoreNumber wrote
    // and answers false for kinds without a number.
    if (m_specified && !LoadNumber(ar, v >= 31) && (m_type & 0xFF) == kValueString) {
        ar.ReadString();  // the text carries it
    }
    m_text = ar.ReadString();
    // This needs the text, so it must come after the read above.
    DeriveLetterCode();
    m_paramNumber = ar.ReadShort();
    if (v > 36) {
        m_devDistribution = ar.ReadString();
        m_devValue = ar.ReadString();
    }
    if (v > 110) {
        m_lotDistribution = ar.ReadString();
        m_lotValue = ar.ReadString();
        m_devGroup = ar.ReadLong();
        m_lotGroup = ar.ReadLong();
    }
}

bool CValue::StoreNumber(Archive& ar, bool fullInteger) const {
    // LoadNumber must handle the same kinds with the same widths; a kind added to one and not the
    // other would shift the reads that follow it.
    switch (m_type & 0xFF) {
        case kValueBool:
            ar.WriteWord(static_cast<uint16_t>(m_value));
            return true;
        case kValueInteger:
            WriteIntegerValue(ar, m_value, fullInteger);
            return true;
        case kValueReal:
            ar.WriteDouble(GetReal());
            return true;
        default:
            return false;
    }
}

bool CValue::LoadNumber(Archive& ar, bool fullInteger) {
    switch (m_type & 0xFF) {
        case kValueBool:
            m_value = ar.ReadWord();
            return true;
        case kValueInteger:
            m_value = ReadIntegerValue(ar, fullInteger);
            return true;
        case kValueReal:
            SetRealValue(ar.ReadDouble());
            return true;
        default:
            return false;
    }
}

void CValue::DeriveLetterCode() {
    // Neither record form carries a letter code's number, only its word: the
    // number comes back from the word, or a loaded "open" would read as 0.
    if (m_specified && GetKind() == kValueLetterCode) m_value = LetterCodeOf(m_text);
}

void CValue::StoreStream(Archive& ar) const {
    const uint16_t w = FileVersionWritten;
    ar.WriteWord(m_type);
    // The flag takes a long in this form and a byte in Serialize, so a record must be loaded by
    // the form that stored it.
    ar.WriteLong(m_specified != 0 ? 1 : 0);
    if (w > 47) {
        ar.WriteString(m_devDistribution);
        ar.WriteString(m_devValue);
    }
    if (w > 110) {
        // The dev group comes before the lot texts here, while Serialize puts both groups after
        // them.
        ar.WriteLong(m_devGroup);
        ar.WriteString(m_lotDistribution);
        ar.WriteString(m_lotValue);
        ar.WriteLong(m_lotGroup);
    }
    if (m_specified && !StoreNumber(ar, w > 30) && OlderStreamCarriesString(m_type, w)) {
        ar.WriteString(m_text);
    }
    ar.WriteString(m_text);
    ar.WriteShort(m_paramNumber);
    // The ticks come last in this form, not near the front as in Serialize.
    if (w > 25) ar.WriteLong(m_ticks);
}

void CValue::LoadStream(Archive& ar) {
    const uint16_t v = FileVersionRead;
    m_type = ar.ReadWord();
    m_specified = ar.ReadDWord() != 0 ? 1 : 0;
    if (v > 47) {
        m_devDistribution = ar.ReadString();
        m_devValue = ar.ReadString();
    }
    if (v > 110) {
        m_devGroup = ar.ReadLong();
        m_lotDistribution = ar.ReadString();
        m_lotValue = ar.ReadString();
        m_lotGroup = ar.ReadLong();
    }
    // Cleared for the same reason as in Serialize: the record may carry no number.
    m_value = 0;
    if (m_specified && !LoadNumber(ar, v > 30) && OlderStreamCarriesString(m_type, v)) {
        ar.ReadString();  // the text carries it
    }
    m_text = ar.ReadString();
    DeriveLetterCode();
    m_paramNumber = ar.ReadShort();
    // Records up to version 25 have no ticks, so an integer gets them from its number. In later
    // records the stored ticks replace this result.
    if ((m_type & 0xFF) == kValueInteger) m_ticks = TicksFor(static_cast<double>(m_value));
    if (v > 25) m_ticks = ar.ReadLong();
}
