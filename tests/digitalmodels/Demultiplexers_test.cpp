/*
 * Checks the decoder and demultiplexer models as tables of input levels against expected output
 * levels and strengths. Small builders turn a select code into pin levels and a selected index
 * into a full row of outputs, and the shared table runner compares them. The loops walk through
 * the whole range of select codes, and hand-written cases then cover disabled, unknown and
 * undriven inputs. The latch test is a sequence instead, because its steps depend on the ones
 * before. The last test removes one pin at a time and expects the evaluation to be skipped with a
 * message.
 */
#include "digitalmodels/Demultiplexers.h"

#include <gtest/gtest.h>

#include "digitalmodels/device_table_support.h"

using namespace devicetable;

namespace {

// An empty prefix gives bare numbers, so DemuxNames("", 16) yields "0" to "15", while
// DemuxNames("1Y", 4) yields "1Y0" to "1Y3".
std::vector<std::string> DemuxNames(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// Every output high but `low`, which is 0; all at strength 3 unless the
// high ones float.
std::vector<Out> OneLow(const std::vector<std::string>& names, int low, int highStrength = 3) {
    std::vector<Out> out;
    for (size_t i = 0; i < names.size(); ++i) {
        // A low of -1 matches no index, so the row comes out all high, which is how the disabled
        // cases are written.
        const bool selected = static_cast<int>(i) == low;
        out.push_back({names[i], selected ? 0 : 1, selected ? 3 : highStrength});
    }
    return out;
}

// The first pin listed gets the lowest bit, so the pins must be given least significant first:
// Select(6, {"A", "B", "C"}) sets A to 0, B to 1 and C to 1.
std::vector<In> Select(int code, std::initializer_list<const char*> pins) {
    std::vector<In> in;
    int bit = 0;
    for (const char* pin : pins) in.push_back({pin, (code >> bit++) & 1});
    return in;
}

const std::vector<std::string> kY8 = DemuxNames("Y", 8);

TEST(Decoder, EverySelectCode) {
    std::vector<Case> cases;
    for (int code = 0; code < 8; ++code) {
        // The selected output is the high one here, the reverse of what OneLow builds, so the row
        // is made by hand.
        std::vector<int> levels(8, 0);
        levels[static_cast<size_t>(code)] = 1;
        cases.push_back(
            {"code " + std::to_string(code), Select(code, {"A", "B", "C"}), Levels(kY8, levels)});
    }
    // With A and C at 1 the code could be 5 or 7, yet all eight outputs are expected unknown, not
    // just those two.
    cases.push_back(
        {"B undriven", {{"A", 1}, {"B", U, 0}, {"C", 1}}, Levels(kY8, std::vector<int>(8, X))});
    RunTable(11, {kY8, {}, {}}, cases);
}

TEST(Demux138, EverySelectCodeAndEnable) {
    const PinSetup setup{kY8, {"G2", "G3"}, {}};  // the published active-low enables
    std::vector<Case> cases;
    for (int code = 0; code < 8; ++code) {
        cases.push_back({"code " + std::to_string(code),
                         Join({Select(code, {"A", "B", "C"}), {{"G1", 1}, {"G2", 0}, {"G3", 0}}}),
                         OneLow(kY8, code)});
    }
    // Code 7 would pull Y7 low if the part were enabled, so an all-high row shows that the enables
    // blocked it.
    const std::vector<In> seven = Select(7, {"A", "B", "C"});
    cases.push_back(
        {"G3 high disables", Join({seven, {{"G1", 1}, {"G2", 0}, {"G3", 1}}}), OneLow(kY8, -1)});
    cases.push_back({"G2 unknown floats", Join({seven, {{"G1", 1}, {"G2", X}, {"G3", 0}}}),
                     Levels(kY8, std::vector<int>(8, X), 1)});
    // G3 at 1 disables the part whatever G2 is, so the unknown must not reach the outputs.
    cases.push_back({"G2 unknown but G3 off", Join({seven, {{"G1", 1}, {"G2", X}, {"G3", 1}}}),
                     OneLow(kY8, -1)});
    cases.push_back({"select unknown floats",
                     Join({std::vector<In>{{"A", 1}, {"B", U, 0}, {"C", 0}},
                           {{"G1", 1}, {"G2", 0}, {"G3", 0}}}),
                     Levels(kY8, std::vector<int>(8, X), 1)});
    // The same undriven select as in the case above, but G1 at 0 disables the part first and the
    // outputs stay known.
    cases.push_back({"select unknown while disabled",
                     Join({std::vector<In>{{"A", 1}, {"B", U, 0}, {"C", 0}},
                           {{"G1", 0}, {"G2", 0}, {"G3", 0}}}),
                     OneLow(kY8, -1)});
    RunTable(27, setup, cases);
}

TEST(Demux139, EverySelectCode) {
    const std::vector<std::string> outs = DemuxNames("1Y", 4);
    const PinSetup setup{outs, {"1G"}, {}};
    std::vector<Case> cases;
    for (int code = 0; code < 4; ++code) {
        cases.push_back({"code " + std::to_string(code),
                         Join({Select(code, {"1A", "1B"}), {{"1G", 0}}}), OneLow(outs, code)});
    }
    cases.push_back({"disabled", Join({Select(2, {"1A", "1B"}), {{"1G", 1}}}), OneLow(outs, -1)});
    cases.push_back({"enable undriven", Join({Select(2, {"1A", "1B"}), {{"1G", U, 0}}}),
                     Levels(outs, {X, X, X, X}, 1)});
    RunTable(34, setup, cases);
}

TEST(Demux159, EverySelectCodeOpenCollector) {
    const std::vector<std::string> outs = DemuxNames("", 16);
    // The same names are passed twice: as the outputs and as the pins flagged open collector,
    // which is why the high levels are expected at strength 1 and the low one at 3.
    const PinSetup setup{outs, {"G1", "G2"}, outs};
    std::vector<Case> cases;
    for (int code = 0; code < 16; ++code) {
        cases.push_back({"code " + std::to_string(code),
                         Join({Select(code, {"A", "B", "C", "D"}), {{"G1", 0}, {"G2", 0}}}),
                         OneLow(outs, code, 1)});
    }
    cases.push_back({"disabled", Join({Select(9, {"A", "B", "C", "D"}), {{"G1", 1}, {"G2", 0}}}),
                     OneLow(outs, -1, 1)});
    cases.push_back({"enable unknown",
                     Join({Select(9, {"A", "B", "C", "D"}), {{"G1", X}, {"G2", 0}}}),
                     Levels(outs, std::vector<int>(16, X), 0)});
    // D alone is undriven, which leaves codes 1 and 9 possible; again the whole row is expected
    // unknown.
    cases.push_back(
        {"select undriven",
         Join({std::vector<In>{{"A", 1}, {"B", 0}, {"C", 0}, {"D", U, 0}}, {{"G1", 0}, {"G2", 0}}}),
         Levels(outs, std::vector<int>(16, X), 0)});
    RunTable(140, setup, cases);
    // Outputs without the open-collector flag drive their high level.
    RunTable(140, {outs, {"G1", "G2"}, {}},
             {{"totem pole", Join({Select(9, {"A", "B", "C", "D"}), {{"G1", 0}, {"G2", 0}}}),
               OneLow(outs, 9)}});
}

TEST(Demux137, LatchHoldsTheDecodedOutputs) {
    const PinSetup setup{kY8, {"G2"}, kY8};
    const auto in = [](int code, int gl, int g1, int g2) {
        return Join({Select(code, {"A", "B", "C"}), {{"GL", gl}, {"G1", g1}, {"G2", g2}}});
    };
    // The order of the steps matters, since GL at 0 keeps what an earlier step left. Code 6 is
    // first ignored in favour of the held 3, then decoded once GL is 1. Disabling while latched
    // turns the outputs high, and enabling again with GL still 0 leaves them high: neither the old
    // 6 nor the new 2 is decoded.
    RunSequence(
        142, setup,
        {
            {"decodes 3", in(3, 1, 1, 0), OneLow(kY8, 3, 1)},
            {"latched: 6 does not pass", in(6, 0, 1, 0), OneLow(kY8, 3, 1)},
            {"latch open again", in(6, 1, 1, 0), OneLow(kY8, 6, 1)},
            {"disabled", in(6, 0, 0, 0), OneLow(kY8, -1, 1)},
            {"re-enabled while latched stays high", in(2, 0, 1, 0), OneLow(kY8, -1, 1)},
            {"enable unknown", in(2, 1, U, 0), Levels(kY8, std::vector<int>(8, X), 0)},
            {"select unknown", Join({std::vector<In>{{"A", X}}, {{"GL", 1}, {"G1", 1}, {"G2", 0}}}),
             Levels(kY8, std::vector<int>(8, X), 0)},
        });
}

TEST(Demultiplexers, MissingPinsSkipTheEvaluation) {
    // Each row names the pin to leave out and the message expected. Codes 140 and 142 word a
    // missing input and a missing output differently, while code 11 uses one text for both.
    ExpectSkippedWithout({
        {11, {kY8, {}, {}}, "C", "one or more pins on the Decoder are not defined."},
        {11, {kY8, {}, {}}, "Y7", "one or more pins on the Decoder are not defined."},
        {27, {kY8, {}, {}}, "G3", "one or more pins on the Decoder are not defined."},
        {34,
         {DemuxNames("1Y", 4), {}, {}},
         "1Y3",
         "one or more pins on the Decoder are not defined."},
        {140, {DemuxNames("", 16), {}, {}}, "G2", "one or more input pins are not defined."},
        {140, {DemuxNames("", 16), {}, {}}, "15", "One or more pins are not defined."},
        {142, {kY8, {}, {}}, "B", "one or more input pins are not defined."},
        {142, {kY8, {}, {}}, "Y0", "One or more pins are not defined."},
    });
}

}  // namespace
