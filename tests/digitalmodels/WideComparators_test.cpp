/*
 * Checks two comparator models, types 141 and 162, one evaluation at a time: small builders turn
 * numbers into pin levels, and the table helpers apply them and compare the outputs' level and
 * strength. Full-pin cases each get a fresh model; reduced-pin cases share a placed one, so their
 * inputs must overwrite what the case before left.
 */
#include "digitalmodels/WideComparators.h"

#include <gtest/gtest.h>

#include "digitalmodels/device_table_support.h"

using namespace devicetable;

namespace {

// The enables default to 1, which is on unless the setup flags them active low.
std::vector<In> PQ(int p, int q, int g1 = 1, int g2 = 1) {
    return Join({Bits("P", p, 8), Bits("Q", q, 8), {{"G1", g1}, {"G2", g2}}});
}

TEST(Comparator68x, MagnitudeEnablesAndOutputKinds) {
    const PinSetup totem{{"PeqQ", "PgtQ"}, {}, {}};
    std::vector<In> undriven = PQ(5, 5);
    for (In& in : undriven) {
        if (in.pin == "Q3") in = {"Q3", U, 0};
    }
    // 0x80 and 0x7F differ in all eight bits, so bit 7 must decide that P is greater, and PgtQ
    // goes to 0.
    RunTable(141, totem,
             {
                 {"equal", PQ(0x5A, 0x5A), {{"PeqQ", 0}, {"PgtQ", 1}}},
                 {"greater", PQ(0x80, 0x7F), {{"PeqQ", 1}, {"PgtQ", 0}}},
                 {"less", PQ(1, 2), {{"PeqQ", 1}, {"PgtQ", 1}}},
                 {"G1 off", PQ(3, 3, 0, 1), {{"PeqQ", 1}, {"PgtQ", 1}}},
                 {"G2 off", PQ(3, 3, 1, 0), {{"PeqQ", 1}, {"PgtQ", 1}}},
                 {"Q3 undriven", undriven, {{"PeqQ", X, 0}, {"PgtQ", X, 0}}},
                 {"enable unknown", PQ(3, 3, X, 1), {{"PeqQ", X, 0}, {"PgtQ", X, 0}}},
             });
    // With PgtQ alone in the third list, a 1 on either output drops to strength 1 while enabled,
    // but a disabled device still drives both at strength 3.
    const PinSetup gtOpen{{"PeqQ", "PgtQ"}, {}, {"PgtQ"}};
    RunTable(141, gtOpen,
             {
                 {"PgtQ floats at 1", PQ(9, 9), {{"PeqQ", 0}, {"PgtQ", 1, 1}}},
                 {"both float", PQ(1, 9), {{"PeqQ", 1, 1}, {"PgtQ", 1, 1}}},
                 {"disabled drives 1 strongly", PQ(1, 9, 0), {{"PeqQ", 1}, {"PgtQ", 1}}},
             });
    RunTable(141, {{"PeqQ", "PgtQ"}, {}, {"PeqQ", "PgtQ"}},
             {{"disabled floats", PQ(1, 9, 0), {{"PeqQ", 1, 1}, {"PgtQ", 1, 1}}}});
    // The published active-low enables come from the pins' flags.
    RunTable(141, {{"PeqQ", "PgtQ"}, {"G1", "G2"}, {}},
             {{"active-low enables on", PQ(7, 7, 0, 0), {{"PeqQ", 0}}},
              {"active-low enable off", PQ(7, 7, 0, 1), {{"PeqQ", 1}}}});
}

TEST(Comparator68x, OptionalPins) {
    // The P = Q only form: no PgtQ, no enables.
    DigitalCircuit c;
    CDigitalModel* comp = AddWithout(c, 141, {{"PeqQ"}, {}, {}}, {"PgtQ", "G1"});
    // PQ can't serve here: it names G1, and Receive stops at a pin the model lacks.
    const auto pq = [](int p, int q) {
        return Join({Bits("P", p, 8), Bits("Q", q, 8), {{"G2", 0}}});
    };
    RunCase(c, *comp, {"P = Q only, G2 alone is not consulted", pq(4, 4), {{"PeqQ", 0}}});
    RunCase(c, *comp, {"P differs", pq(4, 5), {{"PeqQ", 1}}});
}

const PinSetup kAddress{{"Y"}, {}, {}};

// A1 takes bit 0, so 0xFFF0 leaves A1 to A4 low and sets A5 to A16, the match for code 4. Pass n =
// 12 when A13 to A16 are absent.
std::vector<In> Address(int g, int c, int code, uint32_t bits, int n = 16) {
    return Join(
        {{{"G", g}, {"C", c}}, Bits("P", code, 4), Bits("A", static_cast<int>(bits), n, 1)});
}

TEST(Comparator677, AddressMatches) {
    RunTable(
        162, kAddress,
        {
            {"code 0, all ones", Address(0, 0, 0, 0xFFFF), {{"Y", 0}}},
            {"code 4, ones from A5", Address(0, 0, 4, 0xFFF0), {{"Y", 0}}},
            {"code 4 with A7 low", Address(0, 0, 4, 0xFFF0 & ~(1u << 6)), {{"Y", 1}}},
            {"code 4, ones from A6", Address(0, 0, 4, 0xFFE0), {{"Y", 1}}},
            {"inactive", Address(1, 0, 0, 0xFFFF), {{"Y", 1}}},
            {"active through C", Address(1, 1, 0, 0xFFFF), {{"Y", 0}}},
            {"address undriven", Join({Address(0, 0, 0, 0xFFFF), {{"A9", U, 0}}}), {{"Y", X, 0}}},
        });
}

TEST(Comparator677, TwelveBitFormAndWithoutG) {
    DigitalCircuit c;
    CDigitalModel* comp = AddWithout(c, 162, kAddress, {"A13", "A14", "A15", "A16"});
    // Code 6 matches with A3 to A11 high and A1, A2 and A12 low, unlike the 16-bit cases, where
    // the code counts the leading lows.
    RunCase(c, *comp, {"12-bit: gap at 11", Address(0, 0, 6, 0b011111111100, 12), {{"Y", 0}}});
    RunCase(c, *comp, {"12-bit: all zero with code 15", Address(0, 0, 15, 0, 12), {{"Y", 0}}});
    RunCase(c, *comp, {"12-bit: no match", Address(0, 0, 6, 0b000000111111, 12), {{"Y", 1}}});

    DigitalCircuit d;
    CDigitalModel* noG = AddWithout(d, 162, kAddress, {"G"});
    const auto address = [](int code, uint32_t bits) {
        return Join({{{"C", 0}}, Bits("P", code, 4), Bits("A", static_cast<int>(bits), 16, 1)});
    };
    RunCase(d, *noG, {"C low, all ones, code 15", address(15, 0xFFFF), {{"Y", 1}}});
    RunCase(d, *noG, {"C low otherwise", address(15, 0xFFFE), {{"Y", 0}}});
    // The later C entry wins because Receive applies the list in order.
    RunCase(d, *noG, {"C high matches", Join({address(3, 0xFFF8), {{"C", 1}}}), {{"Y", 0}}});
}

TEST(WideComparators, MissingPinsSkipTheEvaluation) {
    // Each pin is renamed away and the model evaluated twice: the message must appear both times,
    // the outputs stay at level -1 and strength 1, and no event is queued.
    ExpectSkippedWithout({
        {141, {{"PeqQ", "PgtQ"}, {}, {}}, "Q7", "One or more pins are not defined."},
        {141, {{"PeqQ", "PgtQ"}, {}, {}}, "PeqQ", "One or more pins are not defined."},
        {162, kAddress, "P2", "One or more pins are not defined."},
        {162, kAddress, "Y", "One or more pins are not defined."},
    });
}

}  // namespace
