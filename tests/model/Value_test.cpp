// Parameter values: parsing, printing, deck text and both archive forms.
#include "model/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/Archive.h"
#include "platform/FilePaths.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "results/ExpressionEvaluator.h"
#include "rezer_support.h"

namespace {

// Serialize serves both directions and so needs a value it may change, which is why the parameter
// is not const. The current file version decides which fields are written.
std::vector<uint8_t> StoreRecord(CValue& v) {
    Archive ar;
    v.Serialize(ar);
    return ar.Bytes();
}

// The end check catches a field that is written but not read back under some file version;
// comparing values alone could miss it.
CValue LoadRecord(const std::vector<uint8_t>& bytes) {
    Archive ar(bytes);
    CValue v;
    v.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());
    return v;
}

// The stream operators have a layout of their own, with other field widths and other version
// limits than Serialize, so bytes from one form cannot be loaded through the other.
std::vector<uint8_t> StoreStream(const CValue& v) {
    Archive ar;
    ar << v;
    return ar.Bytes();
}

CValue LoadStream(const std::vector<uint8_t>& bytes) {
    Archive ar(bytes);
    CValue v;
    ar >> v;
    EXPECT_TRUE(ar.AtEnd());
    return v;
}

// For the number, the groups and the ticks, -1 stands for "none". A value built from a type alone
// is unspecified until something is parsed or set.
TEST(CValue, ConstructionDefaults) {
    CValue v;
    EXPECT_EQ(v.GetType(), kValueReal);
    EXPECT_FALSE(v.IsSpecified());
    EXPECT_EQ(v.GetReal(), 0.0);
    EXPECT_EQ(v.GetParamNumber(), -1);
    EXPECT_EQ(v.GetTimeTicks(), -1);
    EXPECT_EQ(v.GetDevGroup(), -1);
    EXPECT_EQ(v.GetLotGroup(), -1);
    CValue typed(kValueInteger, 7);
    EXPECT_EQ(typed.GetType(), kValueInteger);
    EXPECT_EQ(typed.GetParamNumber(), 7);
    EXPECT_FALSE(typed.IsSpecified());
    CValue parsed("4.7k", kValueReal, 2);
    EXPECT_DOUBLE_EQ(parsed.GetReal(), 4700.0);
    EXPECT_EQ(parsed.GetText(), "4.7k");
    EXPECT_STREQ(parsed.GetClassRecord()->name, "CValue");
    // The high bit is a flag on top of schema number 3; in the archive only the 3 appears, as the
    // object record test shows.
    EXPECT_EQ(parsed.GetClassRecord()->schema, 0x80000003u);
}

// An unspecified value reads as empty through GetText, while GetRawText still returns what was
// written. The type stays as it was, even for kValueOldString, which a specified text would turn
// into kValueString.
TEST(CValue, UnspecifiedTextsOfEveryKind) {
    for (uint16_t type : {kValueBool, kValueInteger, kValueReal, kValueArray, kValueDualArray,
                          kValueString, kValueOldString, kValueTextFile, kValueLetterCode}) {
        for (const char* text : {"unspecified", "UNSPECIFIED", "X", "x", ""}) {
            CValue v(static_cast<short>(type), 0);
            v.Parse(text);
            EXPECT_FALSE(v.IsSpecified()) << type << " " << text;
            EXPECT_EQ(v.GetText(), "");
            EXPECT_EQ(v.GetRawText(), text);
            EXPECT_EQ(v.GetType(), type);
        }
    }
}

// A capital "M" is read as mega and rewritten to "Meg", while "m" stays milli. Ticks count steps
// of 1e-10, so "10n" gives 100, and a value whose ticks do not fit into 32 bits gives -1. A text
// that is no number counts as specified with the value 0. A mil is 25.4, so "2mil" is 50.8.
TEST(CValue, RealParsingTable) {
    QuietM quiet;
    struct Case {
        const char* text;
        double value;
        const char* text_after;
        int32_t ticks;
    };
    const Case cases[] = {
        {"1M", 1e6, "1Meg", -1},
        {"1m", 1e-3, "1m", 10000000},
        {"1meg", 1e6, "1meg", -1},
        {"1MEG", 1e6, "1MEG", -1},
        {"2.2Mohm", 2.2e6, "2.2Megohm", -1},
        {" 3M ", 3e6, "3Meg", -1},
        {"10n", 10e-9, "10n", 100},
        {"1n", 1e-9, "1n", 10},
        {"1.5e-10", 1.5e-10, "1.5e-10", 2},
        {"-1e-10", -1e-10, "-1e-10", 0},
        {"0.3", 0.3, "0.3", -1},
        {"-0.3", -0.3, "-0.3", -1},
        {"{R*2}", 0, "{R*2}", 0},
        {"Rload", 0, "Rload", 0},
        {"2mil", 50.8, "2mil", -1},
        {"4.7kohm", 4700, "4.7kohm", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CValue v(kValueReal, 0);
        v.Parse(c.text);
        EXPECT_TRUE(v.IsSpecified());
        // The tolerance is relative, so the rows that expect 0 must match exactly.
        EXPECT_NEAR(v.GetReal(), c.value, std::fabs(c.value) * 1e-6);
        EXPECT_EQ(v.GetText(), c.text_after);
        EXPECT_NEAR(v.GetTimeTicks(), c.ticks, std::abs(c.ticks) * 1e-6);
    }
    // The tick bound itself, away from the single-precision mantissa.
    struct Tick {
        double value;
        int32_t ticks;
    };
    // The ticks are the value over 1e-10 plus one half, cut toward zero: 1.5 becomes 2, -1 becomes
    // -0.5 and then 0, and -2147483646 becomes -2147483645. From 0.2147483647 upward in size, and
    // for NaN and infinity, the result is -1.
    for (const Tick& t :
         {Tick{0.2147483647, -1}, Tick{-0.2147483647, -1}, Tick{0.2147483646, 2147483646},
          Tick{-0.2147483646, -2147483645}, Tick{1e-9, 10}, Tick{-1e-10, 0}, Tick{1.5e-10, 2},
          Tick{0, 0}, Tick{std::nan(""), -1}, Tick{INFINITY, -1}}) {
        EXPECT_EQ(CValue::TicksFor(t.value), t.ticks) << t.value;
        CValue r;
        r.SetReal(t.value);
        EXPECT_EQ(r.GetTimeTicks(), t.ticks);
    }
    CValue v;
    v.Parse("1.23456789");
    // Compared as float, since parsing keeps the mantissa in single precision only.
    EXPECT_FLOAT_EQ(static_cast<float>(v.GetReal()), 1.2345679f);
}

TEST(CValue, TrimmingDependsOnTheRoad) {
    QuietM quiet;
    CValue v;
    v.Parse(" 10k ");
    EXPECT_DOUBLE_EQ(v.GetReal(), 10e3);
    // Parse trims for the number but leaves the stored text alone, unless an "M" has to be
    // rewritten: " 3M " in the table above came out as "3Meg".
    EXPECT_EQ(v.GetText(), " 10k ");

    // The string forms neither clear the value nor trim the text.
    CValue w;
    // Starting from 5 shows that the 0 checked below comes from the parse and is not simply the
    // default.
    w.SetReal(5);
    w.ParseCString(" 10k");
    EXPECT_TRUE(w.IsSpecified());
    EXPECT_EQ(w.GetReal(), 0.0);  // not a number without trimming
    EXPECT_EQ(w.GetText(), " 10k");
    w.ParseCString("1M");
    EXPECT_EQ(w.GetText(), "1Meg");
    // A trailing blank does no harm to the number and stays in the text; only the leading one
    // above kept it from being read.
    EXPECT_EQ(w.ParseRealCString("2M "), 2e6);
    EXPECT_EQ(w.GetText(), "2Meg ");
}

// Parsing a bool folds its text to lower case, and IsTrue goes by that text before the number.
// That is why "1" gives the integer 1 and is still not true.
TEST(CValue, OtherKindsParse) {
    CValue b(kValueBool, 0);
    b.Parse("True");
    EXPECT_EQ(b.GetInteger(), 1);
    EXPECT_EQ(b.GetText(), "true");
    EXPECT_TRUE(b.IsTrue());
    b.Parse("no");
    EXPECT_EQ(b.GetInteger(), 0);
    EXPECT_FALSE(b.IsTrue());
    b.Parse("1");
    EXPECT_EQ(b.GetInteger(), 1);
    EXPECT_FALSE(b.IsTrue());  // a text "1" is not true here
    // The parsers for a single kind take a word that merely begins with x as unspecified; "Xyz"
    // and "Xfoo" below behave alike.
    b.ParseBool("xyz");
    EXPECT_FALSE(b.IsSpecified());

    CValue i(kValueInteger, 0);
    i.Parse("42abc");
    EXPECT_EQ(i.GetInteger(), 42);
    EXPECT_DOUBLE_EQ(i.GetReal(), 42.0);
    i.Parse("-7");
    EXPECT_EQ(i.GetInteger(), -7);
    // 4294967301 is 2^32 + 5, so the 32-bit conversion keeps 5.
    EXPECT_EQ(i.ParseInteger("4294967301"), 5);  // a 32-bit conversion
    // An unspecified text clears the flag but leaves the number, so the 5 of the call before is
    // returned.
    EXPECT_EQ(i.ParseIntegerCString("Xyz"), 5);
    EXPECT_FALSE(i.IsSpecified());

    struct Letter {
        const char* text;
        int64_t code;
    };
    // Full words and single letters work in either case, and a letter without a code gives 0.
    // ParseLetterCode turns the value into a letter code whatever it was, whereas Parse goes by
    // the type already set.
    for (const Letter& l :
         {Letter{"digital", 1}, Letter{"Open", 2}, Letter{"L", 3}, Letter{"q", 0}}) {
        CValue c(kValueReal, 0);
        EXPECT_EQ(c.ParseLetterCode(l.text), l.code) << l.text;
        EXPECT_EQ(c.GetType(), kValueLetterCode);
        CValue p(kValueLetterCode, 0);
        p.Parse(l.text);
        EXPECT_EQ(p.GetInteger(), l.code);
    }

    CValue s(kValueOldString, 0);
    // Parsing a specified text moves the old string type to the current one, so the old type
    // remains only on values that were not parsed.
    s.Parse("hello");
    EXPECT_EQ(s.GetType(), kValueString);
    EXPECT_EQ(s.GetText(), "hello");
    CValue f(kValueTextFile, 0);
    f.Parse("line 1\nline 2");
    EXPECT_EQ(f.GetType(), kValueTextFile);
    EXPECT_EQ(f.GetText(), "line 1\nline 2");
    CValue a(kValueArray, 0);
    a.Parse("1 2 3");
    EXPECT_EQ(a.GetText(), "1 2 3");
    EXPECT_TRUE(a.IsSpecified());
}

TEST(CValue, ParseRealRules) {
    QuietM quiet;
    // Starting as a string shows that ParseReal sets the type itself.
    CValue v(kValueString, 0);
    EXPECT_EQ(v.ParseReal("5k"), 5000);
    EXPECT_EQ(v.GetType(), kValueReal);
    // An empty text resets the number to 0, while a text with a leading x keeps the previous
    // number. Both leave the value unspecified.
    EXPECT_EQ(v.ParseReal(""), 0);
    EXPECT_FALSE(v.IsSpecified());
    v.ParseReal("5k");
    EXPECT_EQ(v.ParseReal("Xfoo"), 5000);  // unspecified, value kept
    EXPECT_FALSE(v.IsSpecified());
    // Minus one is the marker for "not given" in this form; other negative numbers are ordinary
    // values.
    v.ParseRealUnlessMinusOne("-1");
    EXPECT_FALSE(v.IsSpecified());
    v.ParseRealUnlessMinusOne("-2");
    EXPECT_TRUE(v.IsSpecified());
    EXPECT_EQ(v.GetReal(), -2);
}

// Each setter also rewrites the text. SetReal formats to three digits with a scale suffix, padded
// with a blank in front, and has a separate form for zero.
TEST(CValue, SettingFromNumbers) {
    CValue v(kValueString, 3);
    v.SetReal(0.0047);
    EXPECT_EQ(v.GetText(), " 4.70m");
    EXPECT_EQ(v.GetType(), kValueReal);
    EXPECT_TRUE(v.IsSpecified());
    v.SetReal(4700);
    EXPECT_EQ(v.GetText(), " 4.70k");
    v.SetReal(0);
    EXPECT_EQ(v.GetText(), "0.0");
    EXPECT_EQ(v.GetTimeTicks(), 0);
    v.SetReal(1e-9);
    EXPECT_EQ(v.GetTimeTicks(), 10);

    CValue sci(kValueInteger, 0);
    const double x = 1.23456789e-7;
    const double got = sci.SetRealScientific(x);
    // Six decimals are kept, so 1.23456789 is rounded to 1.234568.
    EXPECT_EQ(sci.GetText(), "1.234568e-07");
    EXPECT_EQ(sci.GetType(), kValueInteger);  // type unchanged
    sci.SetType(kValueReal);
    EXPECT_NEAR(got, 1.234568e-7, 1e-13);
    // The ticks are those of the number passed in: 1234.57 steps of 1e-10 round to 1235.
    EXPECT_EQ(sci.GetTimeTicks(), CValue::TicksFor(x));

    CValue n(kValueInteger, 0);
    n.SetInteger(0);
    // Zero fits the tick range, but an integer of 5 would need 5e10 ticks and so gives -1.
    EXPECT_EQ(n.GetTimeTicks(), 0);
    n.SetInteger(5);
    EXPECT_EQ(n.GetTimeTicks(), -1);
    EXPECT_EQ(n.GetText(), "5");
    // 2^33 + 5 needs more than 32 bits, so it shows whether the text is made from the full 64-bit
    // number.
    n.SetInteger((int64_t{1} << 33) + 5);
    EXPECT_EQ(n.GetText(), "8589934597");

    CValue b;
    b.SetBool(1);
    EXPECT_EQ(b.GetType(), kValueBool);
    EXPECT_EQ(b.GetText(), "True");
    b.SetBool(0);
    EXPECT_EQ(b.GetText(), "F");
    EXPECT_FALSE(b.IsTrue());
    b.SetText("");
    b.SetBool(1);
    // SetBool has just written "True"; clearing the text again leaves the number 1 as the only
    // thing IsTrue can go by.
    b.SetText("");
    EXPECT_TRUE(b.IsTrue());  // empty text: the value decides

    CValue p;
    // 47 times 10^-1 times 1000 is 4700.
    EXPECT_DOUBLE_EQ(p.SetRealFromParts(47, -1, "K"), 4700);
    EXPECT_FALSE(p.IsSpecified());  // the flag stays
    p.SetTextFromParts(47, -1, "K");
    // Read through GetRawText because the value is still unspecified, and GetText would return an
    // empty string.
    EXPECT_EQ(p.GetRawText(), "47E-1K");
    p.SetTextFromParts(5, 0, "");
    EXPECT_EQ(p.GetRawText(), "5");
    p.SetTextFromReal(2.2e6);
    EXPECT_EQ(p.GetRawText(), " 2.20Meg");
    ScaledValue s;
    s.Set(33, "N", -1, 0);
    p.SetTextFromScaledValue(s);
    EXPECT_EQ(p.GetRawText(), "33E-1N");

    // The canonical text of a typed number: digits, power, suffix word. Mils
    // leave a fraction in the mantissa, which the text keeps.
    struct Typed {
        const char* text;
        const char* canonical;
    };
    // The mantissa is made whole by moving the power: "2.5k" becomes 25 with power -1. A power of
    // 0 is left out of the text. "1.5mil" is 38.1 and becomes "381E-1".
    for (const Typed& t : {Typed{"10k", "10K"}, Typed{"2.5k", "25E-1K"}, Typed{"1e-9", "1E-9"},
                           Typed{"10Meg", "10MEG"}, Typed{"2mil", "50.8"},
                           Typed{"1.5mil", "381E-1"}, Typed{"-4.7u", "-47E-1U"}}) {
        bool error = false;
        float mantissa = 0;
        int32_t power = 0;
        // Room for the longest suffix in the table, "MEG", and its terminating zero.
        char suffix[4] = {};
        ParseRezerNumber(t.text, error, mantissa, power, suffix);
        p.SetTextFromParts(mantissa, static_cast<int16_t>(power), suffix);
        EXPECT_EQ(p.GetRawText(), t.canonical) << t.text;
        // Reading the canonical text back must give the number that was typed, so the rewriting
        // may change the form but not the value.
        EXPECT_NEAR(RezerNumberValue(p.GetRawText()), RezerNumberValue(t.text),
                    std::fabs(RezerNumberValue(t.text)) * 1e-6)
            << t.text;
    }
}

TEST(CValue, SuffixScales) {
    struct Case {
        const char* suffix;
        double scale;
    };
    // Case does not matter, and a longer suffix wins over its first letter: "PE" is 1e15 against
    // 1e-12 for "p", and "MEG" is 1e6 against 1e-3 for "m". "Mil" scales as plain milli here. An
    // empty or unknown suffix leaves the number as it is.
    const Case cases[] = {{"a", 1e-18}, {"F", 1e-15}, {"p", 1e-12}, {"PE", 1e15},  {"n", 1e-9},
                          {"U", 1e-6},  {"m", 1e-3},  {"MEG", 1e6}, {"Mil", 1e-3}, {"k", 1e3},
                          {"G", 1e9},   {"t", 1e12},  {"E", 1e18},  {"", 1},       {"z", 1}};
    for (const Case& c : cases) EXPECT_EQ(CValue::SuffixScale(c.suffix), c.scale) << c.suffix;
}

// Copy constructor, assignment and CopyFrom have to carry the same fields, so a field added to one
// of them belongs in all three. Every field is set to something other than its default, as a
// forgotten one would otherwise look copied.
TEST(CValue, CopiesLeaveTheTemplateByte) {
    CValue a("10k", kValueReal, 4);
    a.SetDevDistribution("gauss");
    a.SetDevValue("5%");
    a.SetDevGroup(2);
    a.SetLotDistribution("uniform");
    a.SetLotValue("1%");
    a.SetLotGroup(3);
    a.SetTemplateByte(9);
    CValue b(a);
    CValue c;
    c = a;
    CValue d;
    d.CopyFrom(a);
    for (const CValue* v : {&b, &c, &d}) {
        EXPECT_EQ(v->GetRawText(), "10k");
        EXPECT_EQ(v->GetReal(), 10e3);
        EXPECT_EQ(v->GetParamNumber(), 4);
        EXPECT_EQ(v->GetDevDistribution(), "gauss");
        EXPECT_EQ(v->GetDevValue(), "5%");
        EXPECT_EQ(v->GetDevGroup(), 2);
        EXPECT_EQ(v->GetLotDistribution(), "uniform");
        EXPECT_EQ(v->GetLotValue(), "1%");
        EXPECT_EQ(v->GetLotGroup(), 3);
        EXPECT_EQ(v->GetTimeTicks(), a.GetTimeTicks());
        // The byte stays at 0 in the copy although the source holds 9, and IsDifferent ignores it.
        EXPECT_EQ(v->GetTemplateByte(), 0);
        EXPECT_EQ(v->IsDifferent(a), 0);
    }
    CValue keep("1n", kValueInteger, 0);
    // Text and tolerances come from the source and are then read under the type the target already
    // has.
    keep.CopyValueKeepType(a);
    EXPECT_EQ(keep.GetType(), kValueInteger);
    EXPECT_EQ(keep.GetTimeTicks(), -1);  // as parsed for an integer
    EXPECT_EQ(keep.GetRawText(), "10k");
    EXPECT_EQ(keep.GetDevValue(), "5%");

    // Exactly enough for "10k" and its terminator. With a size of 3 the text is cut to "10", so
    // the size given includes the terminating zero.
    char buffer[4];
    CopyValueText(buffer, sizeof buffer, a);
    EXPECT_STREQ(buffer, "10k");
    CopyValueText(buffer, 3, a);
    EXPECT_STREQ(buffer, "10");
}

TEST(CValue, IsDifferent) {
    CValue base("10k", kValueReal, 0);
    struct Case {
        const char* what;
        void (*change)(CValue&);
        int different;
    };
    // Each row changes one field, so a failure names the field whose comparison broke. Texts
    // compare without regard to case, and an empty dev value equals the default.
    const Case cases[] = {
        {"same", [](CValue&) {}, 0},
        {"text case", [](CValue& v) { v.SetText("10K"); }, 0},
        {"text", [](CValue& v) { v.SetText("11k"); }, 1},
        {"type", [](CValue& v) { v.SetType(kValueInteger); }, 1},
        {"specified", [](CValue& v) { v.SetSpecified(false); }, 1},
        {"dev value case", [](CValue& v) { v.SetDevValue(""); }, 0},
        {"dev value", [](CValue& v) { v.SetDevValue("5%"); }, 1},
        {"dev group", [](CValue& v) { v.SetDevGroup(1); }, 1},
        {"lot group", [](CValue& v) { v.SetLotGroup(1); }, 1},
        {"lot distribution", [](CValue& v) { v.SetLotDistribution("gauss"); }, 1},
    };
    for (const Case& c : cases) {
        CValue other(base);
        c.change(other);
        EXPECT_EQ(base.IsDifferent(other), c.different) << c.what;
    }
    // Two unspecified values of one type do not differ whatever their text.
    CValue x("x", kValueReal, 0), y("unspecified", kValueReal, 0);
    EXPECT_EQ(x.IsDifferent(y), 0);
}

// An evaluator over a fixed table, standing in for the calculator.
class TableEvaluator : public CExpressionEvaluator {
public:
    // A text missing from the table gives an empty string, the same as the entry for "{bad}". The
    // formatting code takes an empty result as "could not evaluate" and writes the original text.
    std::string EvaluateToText(const std::string& text) override {
        static const std::map<std::string, std::string> table = {
            {"R1", "5k"}, {"{R*2}", "20"}, {"{bad}", ""}, {"Rload", "75"}};
        auto it = table.find(text);
        return it == table.end() ? std::string() : it->second;
    }
};

// Installs the table evaluator for one scope and puts the former factory back at its end, even
// when a test leaves early. Without that, later checks that count on having no evaluator would get
// evaluated text.
class WithEvaluator {
public:
    WithEvaluator()
        : m_old(CExpressionEvaluator::InstallFactory(
              [](const CCktDoc*) -> std::unique_ptr<CExpressionEvaluator> {
                  return std::make_unique<TableEvaluator>();
              })) {}
    ~WithEvaluator() { CExpressionEvaluator::InstallFactory(m_old); }

private:
    CExpressionEvaluator::Factory m_old;
};

TEST(CValue, DeckTextAndBareValues) {
    std::string target = "old";
    CValue b;
    b.SetBool(1);
    // A bool has no deck text of its own; it appears in a deck through its parameter name.
    EXPECT_EQ(b.GetDeckText(target, true, nullptr), "");
    // A bare flag is written as its name when it is on. The texts "True" and "T" count as on here,
    // while "yes" gives nothing even though IsTrue accepts it.
    EXPECT_EQ(b.FormatBareValue("OFF", target, false, nullptr), " OFF ");
    b.SetText("T");
    EXPECT_EQ(b.FormatBareValue("OFF", target, false, nullptr), " OFF ");
    b.SetText("yes");
    EXPECT_TRUE(b.IsTrue());
    EXPECT_EQ(b.FormatBareValue("OFF", target, false, nullptr), "");
    EXPECT_EQ(b.FormatModelParameter("OFF", target, false, nullptr, "f"), "");

    CValue r("10k", kValueReal, 0);
    EXPECT_EQ(r.GetDeckText(target, true, nullptr), "10k");
    EXPECT_EQ(r.FormatBareValue("R", target, true, nullptr), " 10k ");
    // The result is also left in the target string, not only returned.
    EXPECT_EQ(target, " 10k ");
    CValue e("{R*2}", kValueReal, 0);
    EXPECT_EQ(e.FormatBareValue("R", target, false, nullptr), " {{R*2}} ");
    CValue p("R1", kValueReal, 0);
    // A parameter name is no number, so it goes into braces to be evaluated as an expression.
    EXPECT_EQ(p.FormatBareValue("R", target, false, nullptr), " {R1} ");
    // No evaluator installed: the text stands as written.
    EXPECT_EQ(p.GetDeckText(target, true, nullptr), "R1");
    {
        WithEvaluator evaluator;
        EXPECT_EQ(p.GetDeckText(target, true, nullptr), "5k");
        // The second argument asks for evaluation; with false the text is returned as written,
        // evaluator or not.
        EXPECT_EQ(p.GetDeckText(target, false, nullptr), "R1");
        // An evaluated result comes back without the surrounding blanks that the plain "10k"
        // received above.
        EXPECT_EQ(p.FormatBareValue("R", target, true, nullptr), "5k");
        EXPECT_EQ(e.FormatBareValue("R", target, true, nullptr), "20");
    }
}

TEST(CValue, ModelParameterLines) {
    std::string target;
    CValue b;
    b.SetBool(1);
    // Unlike the bare form, the flag gets an equals sign and a lower-case "true", although the
    // stored text is "True".
    EXPECT_EQ(b.FormatModelParameter("OFF", target, false, nullptr, "f"), " OFF = true");

    CValue a("1 2\n3\t4", kValueArray, 0);
    // Line ends and tabs become blanks, since the list has to stay on one deck line.
    EXPECT_EQ(a.FormatModelParameter("X", target, false, nullptr, "f"), " X = [1 2 3 4]");

    // The numbers are x, y pairs: 0 1 and 5 2 are dealt out as 0 5 for the first name and 1 2 for
    // the second. The second list goes on a continuation line that starts with "+".
    CValue d("0 1 5 2", kValueDualArray, 0);
    EXPECT_EQ(d.FormatModelParameter("TX/TY", target, false, nullptr, "f"),
              " TX = [0 5 ]\n+ TY = [1 2] ");
    CValue d4("  1 2 3 4", kValueDualArray, 0);
    EXPECT_EQ(d4.FormatModelParameter("A;B", target, false, nullptr, "f"),
              " A = [1 3 ]\n+ B = [2 4] ");

    CValue s("abc", kValueString, 0);
    EXPECT_EQ(s.FormatModelParameter("MODEL", target, false, nullptr, "f"), " MODEL = abc");

    CValue r(" 10k ", kValueReal, 0);
    r.SetDevValue("5%");
    r.SetDevGroup(2);
    r.SetDevDistribution("gauss");
    EXPECT_EQ(r.FormatModelParameter("R", target, false, nullptr, "f"),
              " R = 10k dev/2 5% /gauss ");
    r.SetLotValue("10%");
    // A lone percent sign counts as no tolerance, so the whole dev part disappears although its
    // group and distribution are still set. The lot part has no group yet and is therefore written
    // without a slash number.
    r.SetDevValue("%");
    EXPECT_EQ(r.FormatModelParameter("R", target, false, nullptr, "f"), " R = 10k lot 10% ");
    r.SetLotGroup(1);
    r.SetLotDistribution("uniform");
    EXPECT_EQ(r.FormatModelParameter("R", target, false, nullptr, "f"),
              " R = 10k lot/1 10% /uniform ");

    CValue name("Rload", kValueReal, 0);
    EXPECT_EQ(name.FormatModelParameter("R", target, false, nullptr, "f"), " R = {Rload} ");
    CValue list("[1 2]", kValueReal, 0);
    // A text in brackets is already a list and gets no braces around it.
    EXPECT_EQ(list.FormatModelParameter("R", target, false, nullptr, "f"), " R = [1 2] ");
    CValue x("x", kValueReal, 0);
    target = "untouched";
    {
        WithEvaluator evaluator;
        // An unspecified value writes nothing and leaves the target alone, which the marker text
        // set above makes visible.
        EXPECT_EQ(x.FormatModelParameter("R", target, true, nullptr, "f"), "");
        EXPECT_EQ(target, "untouched");
        EXPECT_EQ(name.FormatModelParameter("R", target, true, nullptr, "f"), " R = 75 ");
        CValue bad("{bad}", kValueReal, 0);
        // The evaluator returns nothing for this text, so it is written as it stands, with the one
        // pair of braces it already has.
        EXPECT_EQ(bad.FormatModelParameter("R", target, true, nullptr, "f"), " R = {bad} ");
    }
}

TEST(CValue, TextFileParameter) {
    // The process number in the name keeps test runs at the same time from sharing a folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z9_value_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The data directory is a global that other code reads, so it is saved here and put back at
    // the end.
    const std::string old = SimulationDataDirectory;
    SimulationDataDirectory = dir.string();
    ScriptedUi ui;
    CValue t("0 1\n1 2\n", kValueTextFile, 0);
    std::string target;
    const std::string path = (dir / "U1_table.txt").string();
    // The engine folds the deck to lower case, so a name with capitals is
    // given through a lower-case link to the written file.
    const std::string named = EngineReadablePath(path);
    // The written path contains a capital "U", so it cannot be used directly and needs the link.
    EXPECT_NE(named, path);
    EXPECT_EQ(named, ToLower(named));
    EXPECT_EQ(t.FormatModelParameter("FILE", target, false, nullptr, "U1_table"),
              " FILE = \"" + named + "\" ");
    EXPECT_TRUE(std::filesystem::equivalent(named, path));
    // A lower-case name needs no link of its own; the folder may still
    // hold capitals (a checkout under ~/Projects), and then it goes through
    // one all the same.
    const std::string lower = (dir / "u1_table.txt").string();
    EXPECT_EQ(t.FormatModelParameter("FILE", target, false, nullptr, "u1_table"),
              " FILE = \"" + EngineReadablePath(lower) + "\" ");
    // The path is used unchanged exactly when it holds no capitals, whatever the temporary folder
    // is called on the machine.
    EXPECT_EQ(EngineReadablePath(lower) == lower, ToLower(lower) == lower);
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "0 1\n1 2\n");
    // A base name cannot lead the file out of the data directory.
    t.FormatModelParameter("FILE", target, false, nullptr, "../escape");
    // The slash in the base name is replaced by an underscore, which turns "../escape" into one
    // plain file name inside the folder.
    EXPECT_TRUE(std::filesystem::exists(dir / ".._escape.txt"));
    EXPECT_TRUE(ui.Texts().empty());

    // With a folder that does not exist the user is told once, and the parameter is still written
    // with the direct path. No link is made, so the capital in "U2" stays.
    SimulationDataDirectory = (dir / "missing").string();
    EXPECT_EQ(t.FormatModelParameter("FILE", target, false, nullptr, "U2"),
              " FILE = \"" + (dir / "missing" / "U2.txt").string() + "\" ");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Temporary directory is invalid.  Please change it to a valid "
                              "directory and continue"}));
    SimulationDataDirectory = old;
    std::filesystem::remove_all(dir);
}

TEST(CValue, SplitDualArrayName) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    // With several separators in one name the stronger one wins: "a-b/c" splits at the slash and
    // "a_b;c" at the semicolon, which leaves the dash and underscore as part of the first name. A
    // blank is weaker than a plus.
    const Case cases[] = {{"TX/TY", "TX", "TY"}, {"a;b", "a", "b"},    {"a|b", "a", "b"},
                          {"a\\b", "a", "b"},    {"a+b", "a", "b"},    {"a-b", "a", "b"},
                          {"a_b", "a", "b"},     {"a b", "a", "b"},    {"a-b/c", "a-b", "c"},
                          {"a_b;c", "a_b", "c"}, {"a b+c", "a b", "c"}};
    ScriptedUi ui;
    for (const Case& c : cases) {
        std::string first, second;
        SplitDualArrayName(c.name, first, second);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(second, c.second) << c.name;
    }
    EXPECT_TRUE(ui.Texts().empty());
    std::string first, second;
    SplitDualArrayName("AB", first, second);
    // Without a separator the two names are made by adding 1 and 2, and the user gets a message.
    EXPECT_EQ(first, "AB1");
    EXPECT_EQ(second, "AB2");
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Need a separator (/) between two names of dual array parameter"}));
    // Each tab, LF or CR becomes one blank, so the length of the text does not change.
    EXPECT_EQ(WhitespaceToBlanks("a\tb\nc\rd e"), "a b c d e");
}

TEST(CValueArchive, ObjectRecordBytes) {
    // The layout depends on the file version, so it is pinned for as long as the fixed bytes are
    // compared.
    FileVersionScope versions(156, 156);
    CValue v("10k", kValueReal, 3);
    // Numbers are stored low byte first, and a short string is one length byte followed by its
    // characters, so an empty string is a single zero.
    const std::vector<uint8_t> expected = {
        0x04, 0x00,                                      // type
        0xFF, 0xFF, 0xFF, 0xFF,                          // ticks -1
        0x01,                                            // specified
        0x00, 0x00, 0x00, 0x00, 0x00, 0x88, 0xC3, 0x40,  // 10000.0
        0x03, '1',  '0',  'k',                           // text
        0x03, 0x00,                                      // parameter number
        0x00, 0x00,                                      // dev distribution, value
        0x00, 0x00,                                      // lot distribution, value
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // dev group, lot group
    };
    EXPECT_EQ(StoreRecord(v), expected);

    // As an object: new-class tag, schema 3, the class name, then the record.
    Archive ar;
    ar.WriteObject(&v);
    std::vector<uint8_t> object = {0xFF, 0xFF, 0x03, 0x00, 0x06, 0x00,
                                   'C',  'V',  'a',  'l',  'u',  'e'};
    object.insert(object.end(), expected.begin(), expected.end());
    EXPECT_EQ(ar.Bytes(), object);
    Archive in(ar.Bytes());
    // The object read back belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CValue> back(in.ReadObjectAs<CValue>());
    EXPECT_EQ(back->GetReal(), 10e3);
    EXPECT_EQ(back->GetText(), "10k");
    EXPECT_EQ(back->GetParamNumber(), 3);
}

TEST(CValueArchive, IntegerHighWordFirstInBothForms) {
    FileVersionScope versions(156, 156);
    CValue v(kValueInteger, 1);
    v.SetInteger((int64_t{1} << 33) + 5);
    const std::vector<uint8_t> record = StoreRecord(v);
    // 2^33 + 5 splits into a high half of 2 and a low half of 5. The high half comes first, but
    // each half is stored low byte first.
    const std::vector<uint8_t> words = {0x02, 0, 0, 0, 0x05, 0, 0, 0};
    // Stops the test before the iterators below could run past the end of a short record. The
    // number starts at byte 7, after 2 bytes of type, 4 of ticks and 1 of specified flag.
    ASSERT_GE(record.size(), 15u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 7, record.begin() + 15), words);
    EXPECT_EQ(LoadRecord(record).GetInteger(), (int64_t{1} << 33) + 5);

    const std::vector<uint8_t> stream = StoreStream(v);
    // WORD type, DWORD specified, two strings, DWORD group, two strings,
    // DWORD group: 2 + 4 + 2 + 4 + 2 + 4 = 18 bytes before the value.
    ASSERT_GE(stream.size(), 26u);
    EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 18, stream.begin() + 26), words);
    EXPECT_EQ(LoadStream(stream).GetInteger(), (int64_t{1} << 33) + 5);
}

TEST(CValueArchive, ObjectRecordVersionGates) {
    struct Case {
        uint16_t version;
        bool templateFlag;
        bool ticks, templateByte, fullInteger, dev, lot;
    };
    // The rows sit on both sides of each limit: ticks from 25, the full integer from 31, the dev
    // texts from 37, and the lot fields with both groups from 111. The template byte needs version
    // 16 and the flag as well.
    const Case cases[] = {
        {15, true, false, false, false, false, false},
        {16, true, false, true, false, false, false},
        {24, false, false, false, false, false, false},
        {25, false, true, false, false, false, false},
        {30, false, true, false, false, false, false},
        {31, true, true, true, true, false, false},
        {36, false, true, false, true, false, false},
        {37, false, true, false, true, true, false},
        {110, false, true, false, true, true, false},
        {111, true, true, true, true, true, true},
        {156, false, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FileVersionScope versions(c.version, c.version);
        // The flag must hold the same value for storing and loading, since it decides whether the
        // byte is in the record at all. It is reset by hand after the load.
        TemplateArchiveFlag = c.templateFlag;
        CValue v(kValueInteger, 9);
        v.SetInteger((int64_t{1} << 33) + 5);
        // An integer this large would give -1 ticks of its own, so 1234 can only come from the
        // record.
        v.SetTimeTicks(1234);
        v.SetTemplateByte(7);
        v.SetDevDistribution("gauss");
        v.SetDevValue("5%");
        v.SetDevGroup(2);
        v.SetLotDistribution("uniform");
        v.SetLotValue("1%");
        v.SetLotGroup(3);
        Archive stored;
        v.Serialize(stored);
        Archive again(stored.Bytes());
        CValue raw;
        raw.Serialize(again);
        EXPECT_TRUE(again.AtEnd());
        TemplateArchiveFlag = false;
        const CValue& back = raw;
        EXPECT_EQ(raw.GetTemplateByte(), c.templateByte ? 7 : 0);
        EXPECT_EQ(back.GetTimeTicks(), c.ticks ? 1234 : -1);
        // Older versions store just the low 32 bits, which leaves 5 of 2^33 + 5. The text is
        // stored whole in every row.
        EXPECT_EQ(back.GetInteger(), c.fullInteger ? (int64_t{1} << 33) + 5 : 5);
        EXPECT_EQ(back.GetText(), "8589934597");
        EXPECT_EQ(back.GetParamNumber(), 9);
        EXPECT_EQ(back.GetDevValue(), c.dev ? "5%" : "");
        EXPECT_EQ(back.GetDevDistribution(), c.dev ? "gauss" : "");
        EXPECT_EQ(back.GetLotValue(), c.lot ? "1%" : "");
        EXPECT_EQ(back.GetLotGroup(), c.lot ? 3 : -1);
        // The dev group came in together with the lot fields, later than the dev texts, so
        // versions 37 to 110 load the texts without their group.
        EXPECT_EQ(back.GetDevGroup(), c.lot ? 2 : -1);
    }
}

TEST(CValueArchive, StreamRecordVersionGates) {
    struct Case {
        uint16_t version;
        bool dev, lot, fullInteger, ticks;
    };
    // The limits differ from those of the object record: ticks start at 26 instead of 25 and the
    // dev texts at 48 instead of 37. The full integer and the lot fields share 31 and 111.
    const Case cases[] = {
        {25, false, false, false, false}, {26, false, false, false, true},
        {30, false, false, false, true},  {31, false, false, true, true},
        {47, false, false, true, true},   {48, true, false, true, true},
        {110, true, false, true, true},   {111, true, true, true, true},
        {156, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FileVersionScope versions(c.version, c.version);
        CValue v(kValueInteger, 9);
        v.SetInteger((int64_t{1} << 33) + 5);
        v.SetTimeTicks(77);
        v.SetDevValue("5%");
        v.SetDevDistribution("gauss");
        v.SetDevGroup(2);
        v.SetLotValue("1%");
        v.SetLotDistribution("uniform");
        v.SetLotGroup(3);
        const CValue back = LoadStream(StoreStream(v));
        EXPECT_EQ(back.GetInteger(), c.fullInteger ? (int64_t{1} << 33) + 5 : 5);
        // Without stored ticks a loaded integer takes them from its value.
        EXPECT_EQ(back.GetTimeTicks(), c.ticks ? 77 : -1);
        EXPECT_EQ(back.GetDevValue(), c.dev ? "5%" : "");
        EXPECT_EQ(back.GetLotValue(), c.lot ? "1%" : "");
        EXPECT_EQ(back.GetLotGroup(), c.lot ? 3 : -1);
        EXPECT_EQ(back.GetText(), "8589934597");
    }
    {
        FileVersionScope versions(20, 20);
        CValue zero(kValueInteger, 0);
        zero.SetInteger(0);
        zero.SetTimeTicks(55);
        // Version 20 does not store the 55, and the value 0 leads to 0 ticks, not to -1.
        EXPECT_EQ(LoadStream(StoreStream(zero)).GetTimeTicks(), 0);
    }
}

TEST(CValueArchive, StringsInOlderStreams) {
    struct Case {
        uint16_t version;
        uint16_t type;
        size_t extraStrings;
    };
    // Up to version 48 a specified string is written with one string more, from version 49 on
    // without it. The old string type has that extra string only from version 18.
    const Case cases[] = {{48, kValueString, 1},    {49, kValueString, 0},
                          {17, kValueOldString, 0}, {18, kValueOldString, 1},
                          {48, kValueOldString, 1}, {49, kValueOldString, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FileVersionScope versions(c.version, c.version);
        CValue v(static_cast<short>(c.type), 0);
        v.SetText("abc");
        v.SetSpecified(true);
        // Differs from the other value only in the flag, so the difference in size is just what
        // being specified adds: 4 bytes for "abc", its length byte and three letters.
        CValue unset(static_cast<short>(c.type), 0);
        unset.SetText("abc");
        EXPECT_EQ(StoreStream(v).size(), StoreStream(unset).size() + 4 * c.extraStrings);
        const CValue back = LoadStream(StoreStream(v));
        EXPECT_EQ(back.GetText(), "abc");
        // Loading keeps the old string type; only parsing converts it.
        EXPECT_EQ(back.GetType(), c.type);
    }
}

TEST(CValueArchive, RoundTripsOfEveryKind) {
    FileVersionScope versions(156, 156);
    QuietM quiet;
    std::vector<CValue> values;
    values.emplace_back("4.7k", kValueReal, 1);
    values.emplace_back("x", kValueReal, 2);
    values.emplace_back("True", kValueBool, 3);
    values.emplace_back("-12", kValueInteger, 4);
    values.emplace_back("1 2 3", kValueArray, 5);
    values.emplace_back("1 2 3 4", kValueDualArray, 6);
    values.emplace_back("name", kValueString, 7);
    values.emplace_back("a\r\nb", kValueTextFile, 8);
    values.emplace_back("open", kValueLetterCode, 9);
    for (const CValue& v : values) {
        SCOPED_TRACE(v.GetRawText());
        for (int form = 0; form < 2; ++form) {
            // Serialize needs a value it can change, and the list is walked as const, so the
            // object form works on a copy.
            CValue copy(v);
            const CValue back =
                form == 0 ? LoadRecord(StoreRecord(copy)) : LoadStream(StoreStream(v));
            EXPECT_EQ(back.IsDifferent(v), 0);
            EXPECT_EQ(back.GetRawText(), v.GetRawText());
            EXPECT_EQ(back.GetParamNumber(), v.GetParamNumber());
            EXPECT_EQ(back.GetTimeTicks(), v.GetTimeTicks());
            // A letter code's number is not stored: it comes back from its word.
            EXPECT_EQ(back.GetInteger(), v.GetInteger());
        }
    }
}

TEST(CValueArchive, LetterCodesKeepOnlyTheirWord) {
    FileVersionScope versions(156, 156);
    struct Case {
        const char* text;
        int64_t code;
    };
    for (const Case& c : {Case{"digital", 1}, Case{"Open", 2}, Case{"L", 3}, Case{"q", 0}}) {
        SCOPED_TRACE(c.text);
        CValue v(c.text, kValueLetterCode, 4);
        ASSERT_EQ(v.GetInteger(), c.code);
        const std::vector<uint8_t> record = StoreRecord(v);
        // type, ticks, specified, then at once the text: no number.
        ASSERT_GE(record.size(), 8u);
        // The type 0x0100 is stored low byte first. Byte 7 is already the length of the text,
        // where an integer would have its number.
        EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 8),
                  (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,
                                        static_cast<uint8_t>(std::strlen(c.text))}));
        // The list keeps both loaded values alive for the whole loop, so the reference stays
        // valid.
        for (const CValue& back : {LoadRecord(record), LoadStream(StoreStream(v))}) {
            // The word comes back in lower case, and the code is worked out from it again.
            EXPECT_EQ(back.GetRawText(), ToLower(c.text));
            EXPECT_EQ(back.GetInteger(), c.code);
        }
    }
    CValue unset("x", kValueLetterCode, 4);
    // There is no word to derive a code from, so an unspecified value loads with 0.
    EXPECT_EQ(LoadRecord(StoreRecord(unset)).GetInteger(), 0);
}

TEST(CValueArchive, ScaledValueOfOlderFiles) {
    Archive out;
    out.WriteFloat(47);
    // The suffix takes a fixed four bytes padded with zeros, with no length in front.
    out.WriteRaw("K\0\0\0", 4);
    out.WriteShort(-1);
    Archive in(out.Bytes());
    CValue v;
    // Reads mantissa, suffix and power in the order stored and gives 47 times 10^-1 times 1000.
    // Unlike SetRealFromParts, it also marks the value as specified and sets the text.
    v.ReadScaledValue(in);
    EXPECT_TRUE(v.IsSpecified());
    EXPECT_DOUBLE_EQ(v.GetReal(), 4700);
    EXPECT_EQ(v.GetText(), "47E-1K");
}

}  // namespace
