/*
 * Checks the source waveforms in the forms they take: the SPICE term text, the value at a time,
 * the span and range for a preview, and the archive record. MakeTransient makes a waveform by kind
 * with its starting values; SetValues overwrites the first few, and ReparseValues follows before
 * anything is evaluated. CTranPWL works differently, from one text of corners that is parsed on
 * demand and marked stale until then. Copies of it share the parsed corners, so a change of text
 * must give the copy its own.
 */
#include "behaviors/Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "results/DoubleArray.h"

namespace {

// Sets the values of a waveform in table order; "x" leaves one unspecified.
void SetValues(CTransient& w, const std::vector<const char*>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) w.GetValue(static_cast<int>(i))->Parse(texts[i]);
}

// A list shorter than the waveform's table leaves the remaining values as they were made, so an
// empty list tests the starting values.
std::unique_ptr<CTransient> MadeWaveform(int kind, const std::vector<const char*>& texts = {}) {
    auto w = MakeTransient(kind);
    SetValues(*w, texts);
    w->ReparseValues();
    return w;
}

// The corners are not parsed here; the waveform stays stale until ParsePoints or the first
// Evaluate.
std::unique_ptr<CTranPWL> Pwl(const std::string& text) {
    auto w = std::make_unique<CTranPWL>();
    w->SetText(text);
    return w;
}

// The scope sets the file version that Serialize works under, so it has to stay alive until the
// bytes are taken.
std::vector<uint8_t> StoreWaveform(CTransient& w) {
    FileVersionScope scope(156, 156);
    Archive ar;
    w.Serialize(ar);
    return ar.Bytes();
}

}  // namespace

TEST(CTransient, NewWaveformsWriteTheirTerms) {
    struct Case {
        int kind;
        const char* expected;
    };
    // The numbers are the starting values in table order. For the pulse they are low 0, high 1,
    // delay 0, rise 1u, fall 1u, width 1 and period 2, which the value tests below build on.
    const Case cases[] = {
        {kTranConst, ""},
        {kTranPulse, "PULSE( 0 1 0 1u 1u 1 2)"},
        {kTranSin, "SIN( 0 1 1meg 0 0)"},
        {kTranExp, "EXP( 0 1 0 2u 1u 1u)"},
        {kTranSFFM, "SFFM( 0 1 1 0 1)"},
        {kTranPWL, "PWL ( 0 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = MakeTransient(c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetKind(), c.kind);
        EXPECT_EQ(w->GetRezerText(), c.expected);
        for (int i = 0; i < w->GetValueCount(); ++i) EXPECT_TRUE(w->GetValue(i)->IsSpecified());
    }
    // A kind outside the known ones gives a null pointer, which a caller has to check for.
    EXPECT_EQ(MakeTransient(6), nullptr);
    CTransient bare;
    EXPECT_EQ(bare.GetKind(), kTranBare);
    EXPECT_EQ(bare.GetRezerText(), "");
    // -1 is what a waveform without a shape of its own returns; the constant kind does the same.
    EXPECT_EQ(bare.Evaluate(1.0), -1.0);
}

TEST(CTransient, TablesKeepTheirOwnDefaultsBesideTheConstructionValues) {
    struct Case {
        int kind;
        int32_t id;
        const char* table;
        const char* value;
    };
    // The default text in the table and the value a new waveform carries are two separate things:
    // parameter 6 of the pulse has "1u" in its table but starts at 1. Taking one for the other
    // would change the written terms.
    const Case cases[] = {
        {kTranPulse, 6, "1u", "1"}, {kTranPulse, 7, "1u", "2"},  {kTranExp, 23, "1u", "2u"},
        {kTranSFFM, 30, "1", "0"},  {kTranSin, 13, "1", "1meg"}, {kTranPWL, 40, "(0, 1)", "0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto w = MakeTransient(c.kind);
        const CValue* value = w->FindParam(c.id);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(w->GetInfo()->UnitsOf(value->GetParamNumber())->defaultText,
                  std::string(c.table));
        EXPECT_EQ(value->GetRawText(), c.value);
    }
    auto pwl = MakeTransient(kTranPWL);
    EXPECT_EQ(pwl->FindParam(40)->GetKind(), kValueString);
    EXPECT_EQ(pwl->FindParam(41), nullptr);
    EXPECT_EQ(MakeTransient(kTranPulse)->FindParam(7)->GetType(), 0x3004);
}

TEST(CTransient, TermsStopAtTheFirstUnspecifiedValue) {
    struct Case {
        int kind;
        std::vector<const char*> values;
        const char* expected;
    };
    // SPICE knows the terms by position. In the second row the 1u after the gap is left out, since
    // without the missing term it would move into that term's place. The last row sets three
    // values and the other three come from the starting ones.
    const Case cases[] = {
        {kTranPulse, {"x"}, "PULSE()"},
        {kTranPulse, {"0", "5", "1m", "x", "1u"}, "PULSE( 0 5 1m)"},
        {kTranSin, {"2.5", "1", "1k", "0", "x"}, "SIN( 2.5 1 1k 0)"},
        {kTranExp, {"-1", "1", "10n"}, "EXP( -1 1 10n 2u 1u 1u)"},
    };
    for (const Case& c : cases) {
        auto w = MadeWaveform(c.kind, c.values);
        EXPECT_EQ(w->GetRezerText(), c.expected);
    }
}

TEST(CTranPWL, TextsJoinIntoContinuationLines) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    // Each further line becomes a continuation line. A "+" the user already typed is replaced and
    // not doubled, and lines of blanks only vanish, because an empty line would break up the
    // statement.
    const Case cases[] = {
        {"default", "0 0", "PWL ( 0 0)"},
        {"empty", "", "PWL ( )"},
        {"three lines", "0 0\n1u 5\n2u 5", "PWL ( 0 0\r\n+ 1u 5\r\n+ 2u 5)"},
        {"CR LF lines, trailing line end", "0 0\r\n1u 5\r\n2u 5\r\n",
         "PWL ( 0 0\r\n+ 1u 5\r\n+ 2u 5)"},
        {"blank lines vanish", "0 0\r\n\r\n   \r\n1u 5\r\n\r\n2u 5",
         "PWL ( 0 0\r\n+ 1u 5\r\n+ 2u 5)"},
        {"trailing blanks", "0 0   \n  1u 5   ", "PWL ( 0 0\r\n+ 1u 5)"},
        {"last line of one character", "0 0\n1", "PWL ( 0 0\n1)"},
        {"lines already continued", "0 0\r\n+ 1u 5\r\n+2u 5", "PWL ( 0 0\r\n+ 1u 5\r\n+ 2u 5)"},
        {"continued lines with blank lines", "0 0\n+ 1u 5\n\n+ 2u 5\n+ 3u 0\n",
         "PWL ( 0 0\r\n+ 1u 5\r\n+ 2u 5\r\n+ 3u 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pwl(c.text)->GetRezerText(), c.expected);
    }
}

TEST(CTranPWL, CornersAreReadInPairsAndContinuationMarksSkipped) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<double> times;
        std::vector<double> values;
    };
    // Numbers are paired across line ends, so in the "tabs" row 2 and 3 form a corner although
    // they stand on separate lines. A comment runs to the end of its line and its numbers do not
    // count.
    const Case cases[] = {
        {"pairs", "0 0 1m 5 2m -5", {0, 1e-3, 2e-3}, {0, 5, -5}},
        {"a time without value is dropped", "1 2 3", {1}, {2}},
        {"comments", "1 2 ; a comment 9 9\n' another 8 8\n3 4", {1, 3}, {2, 4}},
        {"continued lines", "0 0\r\n+ 1u 5\r\n+ 2u 5", {0, 1e-6, 2e-6}, {0, 5, 5}},
        {"tabs and line ends", "0\t1\n\n2\r\n3", {0, 2}, {1, 3}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = Pwl(c.text);
        EXPECT_TRUE(w->ArePointsStale());
        w->ParsePoints();
        EXPECT_FALSE(w->ArePointsStale());
        ASSERT_EQ(w->GetPointCount(), static_cast<int32_t>(c.times.size()));
        for (size_t i = 0; i < c.times.size(); ++i) {
            // The absolute part of the tolerance is for a corner at time 0, where the relative
            // part is 0.
            EXPECT_NEAR(w->Times()->GetAt(static_cast<int32_t>(i)), c.times[i],
                        1e-6 * std::fabs(c.times[i]) + 1e-12);
            EXPECT_DOUBLE_EQ(w->Values()->GetAt(static_cast<int32_t>(i)), c.values[i]);
        }
    }
}

TEST(CTranPWL, CopiesShareCornersUntilOneChangesItsText) {
    auto original = Pwl("1 1 2 2");
    original->ParsePoints();
    CTranPWL copy(*original);
    // The copy points to the same arrays, counted twice, yet starts out stale and will parse its
    // own text before use.
    EXPECT_EQ(copy.Times(), original->Times());
    EXPECT_EQ(copy.Times()->GetRefCount(), 2);
    EXPECT_TRUE(copy.ArePointsStale());

    copy.SetText("5 7");
    // Evaluate parses the new text by itself. It must do so into fresh arrays: writing into the
    // shared ones would change the original, which is not stale and would not notice.
    EXPECT_DOUBLE_EQ(copy.Evaluate(5.0), 7.0);
    EXPECT_NE(copy.Times(), original->Times());
    // The original was not told its corners changed: they must not have.
    EXPECT_FALSE(original->ArePointsStale());
    EXPECT_DOUBLE_EQ(original->Evaluate(2.0), 2.0);
    EXPECT_EQ(original->GetPointCount(), 2);
}

TEST(CTransient, ValuesAtTimes) {
    struct Case {
        const char* what;
        int kind;
        std::vector<const char*> values;
        double t;
        double expected;
    };
    // One time constant of an exponential rise, about 0.632.
    const double e1 = 1.0 - std::exp(-1.0);
    // The starting pulse reaches its top at 1u, leaves it at 1 + 1u and is half down at 1 + 1.5u.
    // With period 0 the pulse of rise, width and fall 1 is over at 3, so 4.5 gives 0 where a
    // repeating one would be at its top. The exponential at 3 has risen by 1 - e^-3, about 0.950,
    // and lost 0.632 since its second delay at 2, which leaves 0.318.
    const Case cases[] = {
        {"pulse start", kTranPulse, {}, 0.0, 0.0},
        {"pulse mid rise", kTranPulse, {}, 0.5e-6, 0.5},
        {"pulse at Td+Tr", kTranPulse, {}, 1e-6, 1.0},
        {"pulse top", kTranPulse, {}, 0.5, 1.0},
        {"pulse mid fall", kTranPulse, {}, 1.0 + 1.5e-6, 0.5},
        {"pulse at Td+Tr+Pw+Tf", kTranPulse, {}, 1.0 + 2e-6, 0.0},
        {"pulse second period", kTranPulse, {}, 2.0 + 0.5e-6, 0.5},
        {"pulse before delay", kTranPulse, {"1", "3", "1"}, 0.5, 1.0},
        {"pulse with period 0 pulses once",
         kTranPulse,
         {"0", "1", "0", "1", "1", "1", "0"},
         4.5,
         0.0},
        {"pulse with period 0, first pulse",
         kTranPulse,
         {"0", "1", "0", "1", "1", "1", "0"},
         1.5,
         1.0},
        {"sine before delay", kTranSin, {"1", "2", "1k", "1m", "0"}, 0.5e-3, 1.0},
        {"sine quarter period", kTranSin, {"1", "2", "1k", "1m", "0"}, 1.25e-3, 3.0},
        {"damped sine", kTranSin, {"0", "1", "1", "0", "1"}, 0.25, std::exp(-0.25)},
        {"exp before delay", kTranExp, {"0", "1", "1", "1", "3", "1"}, 0.5, 0.0},
        {"exp rise", kTranExp, {"0", "1", "0", "1", "2", "1"}, 1.0, e1},
        {"exp fall", kTranExp, {"0", "1", "0", "1", "2", "1"}, 3.0, (1.0 - std::exp(-3.0)) - e1},
        {"exp zero rise constant is a step", kTranExp, {"0", "1", "1", "0", "5", "1"}, 1.5, 1.0},
        {"exp zero rise constant at its delay", kTranExp, {"0", "1", "1", "0", "5", "1"}, 1.0, 0.0},
        {"exp zero fall constant", kTranExp, {"0", "1", "0", "0", "2", "0"}, 2.5, 0.0},
        {"sffm", kTranSFFM, {"1", "2", "1", "0", "1"}, 0.25, 3.0},
        {"sffm modulated",
         kTranSFFM,
         {"0", "1", "1", "2", "0.25"},
         0.5,
         std::sin(M_PI + 2.0 * std::sin(M_PI / 4.0))},
        {"constant", kTranConst, {}, 1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = MadeWaveform(c.kind, c.values);
        const double v = w->Evaluate(c.t);
        // A period or time constant of 0 would be a divisor, so the result is checked for infinity
        // and NaN first.
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(v, c.expected, 1e-6);
    }
}

TEST(CTranPWL, ValuesAtTimes) {
    struct Case {
        const char* text;
        double t;
        double expected;
    };
    // Before the first corner the value runs on a line from (0,0): for "1 2 3 4" it is 1 at 0.5.
    // After the last corner it holds. At time 0 and before it is 0 even if a corner there says 5,
    // and at a vertical step the earlier corner counts. Corners are not sorted: in "2 1 1 3" the
    // value at 1.5 lies on the line to (2,1), which is 0.75.
    const Case cases[] = {
        {"1 2 3 4", 0.0, 0.0},     {"1 2 3 4", 0.5, 1.0},  {"1 2 3 4", 1.0, 2.0},
        {"1 2 3 4", 2.0, 3.0},     {"1 2 3 4", 3.0, 4.0},  {"1 2 3 4", 10.0, 4.0},
        {"0 5 1 5", 0.0, 0.0},     {"0 5 1 5", 0.5, 5.0},  {"1 0 1 5 2 5", 1.0, 0.0},
        {"1 0 1 5 2 5", 1.5, 5.0}, {"", 1.0, 0.0},         {"2 1 1 3", 1.5, 0.75},
        {"2 1 1 3", 3.0, 3.0},     {"0 0 1 1", -1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Pwl(c.text)->Evaluate(c.t), c.expected, 1e-12);
    }
}

TEST(CTransient, PreviewSpansAndRanges) {
    struct Case {
        const char* what;
        int kind;
        std::vector<const char*> values;
        const char* pwl;
        double end, max, min;
    };
    // The pulse shows its delay and two periods, 1 + 2 * 2 = 5; the sine its delay and five
    // periods, 1m + 5 * 1m. The SFFM shows two periods of its slower frequency, 2 / 10 = 0.2, or
    // of the carrier when the other is 0. An end of -1 means that no span can be given. The
    // exponential's range does not depend on which level comes first.
    const Case cases[] = {
        {"pulse", kTranPulse, {"-1", "3", "1", "1u", "1u", "1", "2"}, nullptr, 5.0, 3.0, -1.0},
        {"sine", kTranSin, {"1", "2", "1k", "1m", "0"}, nullptr, 6e-3, 3.0, -1.0},
        {"sine of frequency 0", kTranSin, {"1", "2", "0", "0", "0"}, nullptr, -1.0, 3.0, -1.0},
        {"exp", kTranExp, {"2", "1", "1", "2", "3", "4"}, nullptr, 10.0, 2.0, 1.0},
        {"sffm: periods of the slower",
         kTranSFFM,
         {"0", "1", "1k", "5", "10"},
         nullptr,
         0.2,
         1.0,
         -1.0},
        {"sffm without modulation frequency",
         kTranSFFM,
         {"1", "1", "1k", "0", "0"},
         nullptr,
         2e-3,
         2.0,
         0.0},
        {"sffm of frequencies 0", kTranSFFM, {"1", "1", "0", "0", "0"}, nullptr, -1.0, 2.0, 0.0},
        {"pwl", kTranPWL, {}, "1 -2 4 3", 4.0, 3.0, -2.0},
        {"pwl below 0", kTranPWL, {}, "-1 -2 -0.5 -3", 0.0, 0.0, -3.0},
        {"pwl without corners", kTranPWL, {}, "", 0.0, 0.0, 1e99},
        {"constant", kTranConst, {}, nullptr, -1.0, -1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = MadeWaveform(c.kind, c.values);
        // The cast holds because only the kTranPWL rows give a text.
        if (c.pwl != nullptr) static_cast<CTranPWL*>(w.get())->SetText(c.pwl);
        EXPECT_NEAR(w->GetPreviewEnd(), c.end, 1e-9);
        EXPECT_NEAR(w->GetMaxValue(), c.max, 1e-9);
        EXPECT_NEAR(w->GetMinValue(), c.min, 1e-9);
    }
}

TEST(CTransient, PreviewSamplesAreFiniteForEveryKind) {
    // The constant kind is outside this range: its preview end is -1, which the check for a span
    // of at least 0 would refuse.
    for (int kind = kTranSin; kind <= kTranPWL; ++kind) {
        SCOPED_TRACE(kind);
        auto w = MakeTransient(kind);
        w->ReparseValues();
        const double end = w->GetPreviewEnd();
        ASSERT_TRUE(std::isfinite(end));
        ASSERT_GE(end, 0.0);
        // 401 samples from 0 to the end inclusive, since 400 * 0.0025 = 1.
        for (int i = 0; i <= 400; ++i) EXPECT_TRUE(std::isfinite(w->Evaluate(i * 0.0025 * end)));
    }
}

TEST(CTransient, ArchiveRoundTripsAndChecksTheTable) {
    // The fourth value is left unspecified, to see that this state survives the file and the terms
    // still stop after 1m.
    auto pulse = MadeWaveform(kTranPulse, {"0", "5", "1m", "x"});
    const std::vector<uint8_t> bytes = StoreWaveform(*pulse);
    {
        FileVersionScope scope(156, 156);
        Archive ar(bytes);
        CTranPulse loaded;
        loaded.Serialize(ar);
        ar.FinishLoad();
        // Bytes left over would mean that writing and reading disagree about the layout.
        EXPECT_TRUE(ar.AtEnd());
        EXPECT_EQ(loaded.GetRezerText(), "PULSE( 0 5 1m)");
        EXPECT_TRUE(loaded.ArePointsStale());
    }
    // Read into a waveform of another kind: a load error, not a pulse in a
    // sine's clothes.
    {
        FileVersionScope scope(156, 156);
        Archive ar(bytes);
        CTranSin sine;
        EXPECT_THROW(sine.Serialize(ar), ArchiveError);
        // Reading broke off halfway, so the load is given up here instead of being finished as in
        // the block above.
        ar.AbandonLoad();
    }
    // A record of fewer values than the table: the rest made, unspecified.
    {
        CTranPulse three;
        FileVersionScope scope(156, 156);
        Archive out;
        std::vector<Persistent*> values;
        for (int i = 0; i < 3; ++i) values.push_back(three.GetValue(i));
        // The record is put together by hand in the order Serialize reads it: first the array of
        // values, then the kind.
        out.WriteObjArray(values);
        out.WriteLong(kTranPulse);
        Archive in(out.Bytes());
        CTranPulse loaded;
        loaded.Serialize(in);
        in.FinishLoad();
        ASSERT_EQ(loaded.GetValueCount(), 7);
        EXPECT_FALSE(loaded.GetValue(3)->IsSpecified());
        EXPECT_EQ(loaded.GetValue(6)->GetParamNumber(), 6);
        EXPECT_EQ(loaded.GetRezerText(), "PULSE( 0 1 0)");
        // The four values made to fill the table are unspecified, yet evaluating must still give a
        // finite number.
        EXPECT_TRUE(std::isfinite(loaded.Evaluate(0.5)));
    }
    // More values than the table: a load error.
    {
        CTranSFFM sffm;
        CTranPulse pulseValues;
        FileVersionScope scope(156, 156);
        Archive out;
        std::vector<Persistent*> values;
        for (int i = 0; i < 7; ++i) values.push_back(pulseValues.GetValue(i));
        out.WriteObjArray(values);
        // The kind is the right one for the reader, so the error can only come from the count:
        // seven values against the five of this waveform.
        out.WriteLong(kTranSFFM);
        Archive in(out.Bytes());
        EXPECT_THROW(sffm.Serialize(in), ArchiveError);
        in.AbandonLoad();
    }
}

TEST(CTransient, EveryKindIsMadeByItsClassName) {
    const char* names[] = {"CTransient", "CTranConst", "CTranSin", "CTranExp",
                           "CTranPulse", "CTranSFFM",  "CTranPWL"};
    for (const char* name : names) {
        const ClassRecord* record = ClassRecord::Find(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->schema, 0x80000003u);
        // The record's create function returns a new object that the caller owns, hence the
        // unique_ptr. The cast then shows that the class registered under this name really is a
        // waveform.
        std::unique_ptr<Persistent> made(record->create());
        EXPECT_NE(dynamic_cast<CTransient*>(made.get()), nullptr);
    }
}
