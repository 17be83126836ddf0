/*
 * Exercises the PLD register entry, the cell table and the pin record on in-memory models and byte
 * archives, with no circuit running. The register cases set control levels by hand, update the
 * entry and read the level and strength it scheduled on Q. Each step then drives Q as scheduled
 * and stores the clock level, so the next step starts from its result. The record cases spell out
 * the expected bytes by hand, then read records back through the same Serialize.
 */
#include "digitalmodels/PLDTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digital/DigitalDevModel.h"
#include "platform/Archive.h"
#include "platform/ScriptedUi.h"

namespace {

// The unknown logic level, as drive levels, Q and the register's state hold it.
constexpr int X = -1;

// An Archive built empty takes writes and one built from bytes is read, so a single Serialize
// serves both ways.
std::vector<uint8_t> Bytes(Persistent& obj) {
    Archive ar;
    obj.Serialize(ar);
    return ar.Bytes();
}

// Low byte first. The cast to unsigned makes the shift plain for negatives: -2 comes out as FE FF
// FF FF.
void Append32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Append16(std::vector<uint8_t>& out, int16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
}
// One length byte and no terminator, so s may have at most 255 characters.
void AppendString(std::vector<uint8_t>& out, const std::string& s) {
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A register over a model with the pins Q, CLK, and one pin per control
// the case binds.
struct Register {
    // ff keeps this member's address, so a Register must stay where it was built and not be
    // copied.
    TDevModel model;
    TFFpla ff;
    Register() {
        ff.model = &model;
        Bind(kFFOutput, "Q");
    }
    // The slot refers to its pin by index, taken as the model's last, so nothing may add another
    // pin between these lines.
    TModelPin* Bind(int slot, const std::string& pinName) {
        TModelPin* pin = model.AddModelPin(pinName, slot == kFFOutput ? 1 : 0);
        ff.controls[static_cast<size_t>(slot)].used = 1;
        ff.controls[static_cast<size_t>(slot)].pinIndex = model.GetModelPinCount() - 1;
        return pin;
    }
    TModelPin* Q() { return model.FindModelPin("Q"); }
    // One evaluation: the controls' drive levels, the update, the output
    // driven as scheduled, the clock's level stored.
    void Step() {
        // Update has to see the clock level of the previous step to tell an edge from a steady 1.
        // Storing the level first would make a 0 to 1 change look like no change.
        ff.Update();
        Q()->driveLevel = Q()->newLevel;
        Q()->driveStrength = Q()->newStrength;
        ff.StoreClockLevel();
    }
};

// Pins not named in levels keep what an earlier step gave them; q and strength are the values
// expected after the update.
struct Step {
    std::vector<std::pair<const char*, int>> levels;
    int q;
    int strength;
};

struct UpdateCase {
    const char* name;
    std::vector<std::pair<int, const char*>> bindings;  // slot, pin name
    bool latch;
    int initialQ;
    std::vector<Step> steps;
};

// Steps within a case build on each other. In the first case the clock's 0 to 1 loads D=1, the
// steady 1 ignores D=0, the fall holds, and the next rise loads 0. Strength 3 is a driven output
// and 1 a floating one. The preset case binds no clock, so its controls act by level alone.
TEST(FFplaUpdate, StepsOfRegistersAndLatches) {
    const UpdateCase cases[] = {
        {"edge: clock 0 1 1 0 1 loads D at the second and fifth",
         {{kFFClock, "CLK"}, {kFFD, "D"}},
         false,
         0,
         {{{{"CLK", 0}, {"D", 1}}, 0, 3},
          {{{"CLK", 1}, {"D", 1}}, 1, 3},
          {{{"CLK", 1}, {"D", 0}}, 1, 3},
          {{{"CLK", 0}, {"D", 0}}, 1, 3},
          {{{"CLK", 1}, {"D", 0}}, 0, 3}}},
        {"latch follows D while the clock is 1 and holds at 0",
         {{kFFClock, "CLK"}, {kFFD, "D"}},
         true,
         0,
         {{{{"CLK", 1}, {"D", 1}}, 1, 3},
          {{{"CLK", 1}, {"D", 0}}, 0, 3},
          {{{"CLK", 1}, {"D", 1}}, 1, 3},
          {{{"CLK", 0}, {"D", 0}}, 1, 3}}},
        {"clock from unknown to 1 is a rising edge",
         {{kFFClock, "CLK"}, {kFFD, "D"}},
         false,
         0,
         {{{{"CLK", X}, {"D", 1}}, 0, 3}, {{{"CLK", 1}, {"D", 1}}, 1, 3}}},
        {"clock enable at 0 blocks; at 1 loads",
         {{kFFClock, "CLK"}, {kFFD, "D"}, {kFFClockEnable, "CE"}},
         false,
         0,
         {{{{"CLK", 0}, {"D", 1}, {"CE", 0}}, 0, 3},
          {{{"CLK", 1}, {"D", 1}, {"CE", 0}}, 0, 3},
          {{{"CLK", 0}, {"D", 1}, {"CE", 1}}, 0, 3},
          {{{"CLK", 1}, {"D", 1}, {"CE", 1}}, 1, 3}}},
        {"T at 1 toggles; with Q unknown it stays unknown",
         {{kFFClock, "CLK"}, {kFFT, "T"}},
         false,
         X,
         {{{{"CLK", 0}, {"T", 1}}, X, 3}, {{{"CLK", 1}, {"T", 1}}, X, 3}}},
        {"T toggles a known Q, T at 0 holds",
         {{kFFClock, "CLK"}, {kFFT, "T"}},
         false,
         0,
         {{{{"CLK", 0}, {"T", 1}}, 0, 3},
          {{{"CLK", 1}, {"T", 1}}, 1, 3},
          {{{"CLK", 0}, {"T", 0}}, 1, 3},
          {{{"CLK", 1}, {"T", 0}}, 1, 3}}},
        {"JK: set, toggle",
         {{kFFClock, "CLK"}, {kFFJ, "J"}, {kFFK, "K"}},
         false,
         0,
         {{{{"CLK", 0}, {"J", 1}, {"K", 0}}, 0, 3},
          {{{"CLK", 1}, {"J", 1}, {"K", 0}}, 1, 3},
          {{{"CLK", 0}, {"J", 1}, {"K", 1}}, 1, 3},
          {{{"CLK", 1}, {"J", 1}, {"K", 1}}, 0, 3}}},
        {"preset and reset both at 1 give 0; CMBF wins over both",
         {{kFFPreset, "AP"}, {kFFReset, "AR"}, {kFFCombinatorial, "CMBF"}},
         false,
         0,
         {{{{"AP", 1}, {"AR", 0}, {"CMBF", 0}}, 1, 3},
          {{{"AP", 1}, {"AR", 1}, {"CMBF", 0}}, 0, 3},
          {{{"AP", 1}, {"AR", 1}, {"CMBF", 1}}, 1, 3}}},
        {"output enable 0 floats, unknown drives strong",
         {{kFFClock, "CLK"}, {kFFD, "D"}, {kFFOutputEnable, "OE"}},
         false,
         0,
         {{{{"CLK", 0}, {"D", 1}, {"OE", 0}}, 0, 1},
          {{{"CLK", 1}, {"D", 1}, {"OE", X}}, 1, 3},
          {{{"CLK", 0}, {"D", 1}, {"OE", 1}}, 1, 3}}},
    };
    for (const UpdateCase& k : cases) {
        Register r;
        for (const auto& [slot, pinName] : k.bindings) r.Bind(slot, pinName);
        r.ff.latch = k.latch ? 1 : 0;
        // The starting level goes into all the places that hold it, so a step that holds or
        // toggles begins from initialQ whichever one it reads.
        r.Q()->driveLevel = r.Q()->newLevel = k.initialQ;
        r.ff.state = k.initialQ;
        int n = 0;
        for (const Step& s : k.steps) {
            for (const auto& [pinName, level] : s.levels)
                r.model.FindModelPin(pinName)->driveLevel = level;
            r.Step();
            EXPECT_EQ(r.Q()->newLevel, s.q) << k.name << " step " << n;
            EXPECT_EQ(r.Q()->newStrength, s.strength) << k.name << " step " << n;
            ++n;
        }
    }
}

// With only the output bound, Update takes the level already scheduled on Q into state and leaves
// Q as it was.
TEST(FFplaUpdate, UnclockedEntryPassesTheEquationsValueThrough) {
    Register r;
    r.Q()->newLevel = 1;
    r.ff.Update();
    EXPECT_EQ(r.ff.state, 1);
    EXPECT_EQ(r.Q()->newLevel, 1);
}

// Both ways of lacking an output give the same message: a slot never bound, and index 7 in a model
// with no pins. ResetState makes the check too, hence three texts.
TEST(FFplaUpdate, AnEntryWithoutItsOutputIsCorrupt) {
    const char* corrupt = "This PLD is corrupt. It must be updated from its data file";
    TDevModel model;
    TFFpla unbound;
    unbound.model = &model;
    TFFpla outside;  // bound to a pin the model does not have
    outside.model = &model;
    outside.controls[kFFOutput] = {};
    outside.controls[kFFOutput].used = 1;
    outside.controls[kFFOutput].pinIndex = 7;
    ScriptedUi ui;
    unbound.Update();
    outside.Update();
    outside.ResetState();
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{corrupt, corrupt, corrupt}));
}

// Several keywords share a slot, such as AP, PR and SETF for 0. Unknown words and the lower-case d
// give -1.
TEST(FFpla, KeywordsBindTheirSlots) {
    const std::pair<const char*, int> cases[] = {
        {"AP", 0},    {"PR", 0},    {"SETF", 0}, {"AR", 1},   {"RE", 1},  {"RSTF", 1}, {"SP", 2},
        {"SR", 3},    {"CLK", 6},   {"CLKF", 6}, {"CE", 7},   {"D", 8},   {"J", 9},    {"K", 10},
        {"R", 11},    {"S", 12},    {"T", 13},   {"T1", 14},  {"T2", 15}, {"OE", 16},  {"TRST", 16},
        {"CMBF", 18}, {"PRLD", 19}, {"Q", -1},   {"XYZ", -1}, {"d", -1},
    };
    for (const auto& [keyword, slot] : cases) {
        EXPECT_EQ(FFSlotOfKeyword(keyword), slot) << keyword;
        TFFpla ff;
        ff.MarkUsed(keyword);
        ff.SetPin(keyword, 5);
        // For a keyword with slot -1 no s matches, so this also shows that MarkUsed and SetPin
        // leave every slot unbound.
        for (int s = 0; s < kFFSlotCount; ++s) {
            EXPECT_EQ(ff.Bound(s), s == slot) << keyword << " slot " << s;
            EXPECT_EQ(ff.controls[static_cast<size_t>(s)].pinIndex, s == slot ? 5 : -1);
        }
    }
    std::vector<TFFpla*> list;
    TFFpla a, b;
    a.name = "COUNT";
    b.name = "COUNTER";
    list = {&a, &b};
    // Names match whole and by case: COUNT, first in the list, is not taken for COUNTER.
    EXPECT_EQ(FindFFpla(list, "COUNTER"), &b);
    EXPECT_EQ(FindFFpla(list, "COUNT"), &a);
    EXPECT_EQ(FindFFpla(list, "count"), nullptr);
}

TEST(PLATable, CellsAndHighImpedanceReadAsDontCare) {
    TPLATable t;
    t.columns = 3;
    // Cells lie row by row, so columns must be set first. Column 2 of row 1 is index 1 * 3 + 2 =
    // 5, which grows the table to 6 cells.
    t.SetCell(2, 1, 1);
    t.SetCell(0, 0, -2);
    t.SetCell(1, 0, -1);
    EXPECT_EQ(t.cells.size(), 6u);
    // Cells are unsigned 16-bit values, so -2 is kept as 65534 and -1 as 65535. GetCell returns -1
    // for both.
    EXPECT_EQ(t.cells[0], 65534);
    EXPECT_EQ(t.cells[1], 65535);
    EXPECT_EQ(t.GetCell(0, 0), -1);
    EXPECT_EQ(t.GetCell(1, 0), -1);
    EXPECT_EQ(t.GetCell(2, 0), 0);  // never written
    EXPECT_EQ(t.GetCell(2, 1), 1);
    t.Reset();
    EXPECT_EQ(t.columns, 0);
    EXPECT_TRUE(t.cells.empty());
}

TEST(PLDTableRecords, ExactBytes) {
    TPinName pin("COUNT.Q");
    pin.modelPinIndex = 4;
    pin.pinNumber = 3;
    pin.storage = 1;
    pin.activeLow = 1;
    std::vector<uint8_t> want;
    Append32(want, 4);
    AppendString(want, "COUNT.Q");
    Append32(want, 3);
    Append16(want, 1);
    Append32(want, 1);
    EXPECT_EQ(Bytes(pin), want);

    TPLATable t;
    t.columns = 2;
    t.inputs = 1;
    t.rows = 1;
    t.SetCell(0, 0, 1);
    t.SetCell(1, 0, -1);
    t.reserved[49] = 7;
    want.clear();
    // A 16-bit cell count leads, then the cells, the sizes with columns last, and 50 reserved
    // words that must keep their values.
    Append16(want, 2);
    Append16(want, 1);
    Append16(want, -1);
    Append32(want, 1);
    Append32(want, 1);
    Append32(want, 2);
    for (int i = 0; i < 49; ++i) Append32(want, 0);
    Append32(want, 7);
    EXPECT_EQ(Bytes(t), want);

    TFFpla ff;
    ff.name = "COUNT";
    ff.latch = 1;
    ff.controls[kFFD] = {};
    ff.controls[kFFD].used = 1;
    ff.controls[kFFD].pinIndex = 2;
    want.clear();
    // Slot 8, the D input, is written twice, at its own place and again after slot 11, so 20 slots
    // make 21 pairs. An unbound slot is written as 0 and -1.
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 8, 12, 13, 14, 15, 16, 17, 18, 19}) {
        Append32(want, slot == kFFD ? 1 : 0);
        Append32(want, slot == kFFD ? 2 : -1);
    }
    Append32(want, 1);
    Append32(want, -1);
    AppendString(want, "COUNT");
    EXPECT_EQ(Bytes(ff), want);
}

TEST(PLDTableRecords, TheSecondDBindingIsTheOneRead) {
    std::vector<uint8_t> bytes;
    // Entries 8 and 12 both land in the D slot. They name pins 3 and 6, and the later one
    // overwrites the earlier.
    for (int i = 0; i < 21; ++i) {
        Append32(bytes, i == 8 || i == 12 ? 1 : 0);
        Append32(bytes, i == 8 ? 3 : (i == 12 ? 6 : -1));
    }
    Append32(bytes, 0);
    Append32(bytes, -1);
    AppendString(bytes, "Q0");
    Archive in(bytes);
    TFFpla ff;
    ff.Serialize(in);
    EXPECT_EQ(ff.controls[kFFD].pinIndex, 6);
    EXPECT_EQ(ff.name, "Q0");

    TPinName pin("A");
    pin.modelPinIndex = 2;
    pin.storage = 2;
    Archive pinIn(Bytes(pin));
    TPinName back;
    back.Serialize(pinIn);
    EXPECT_EQ(back.name, "A");
    EXPECT_EQ(back.modelPinIndex, 2);
    EXPECT_EQ(back.storage, 2);
    EXPECT_EQ(back.pinNumber, -1);

    TPLATable t;
    t.columns = 3;
    // Row 4, column 2 of 3 columns makes 4 * 3 + 2 + 1 = 15 cells, and all come back though rows
    // is never set.
    t.SetCell(2, 4, 1);
    Archive tIn(Bytes(t));
    TPLATable tBack;
    tBack.Serialize(tIn);
    EXPECT_EQ(tBack.cells, t.cells);
    EXPECT_EQ(tBack.columns, 3);
}

// The split is at the first dot, so A.B.C gives A and B.C. Without a dot the whole name is the
// base and the extension is empty.
TEST(PinNameSplit, BaseAndExtension) {
    struct Case {
        const char* name;
        bool dot;
        const char* base;
        const char* ext;
    };
    const Case cases[] = {{"COUNT.Q", true, "COUNT", "Q"},
                          {"A", false, "A", ""},
                          {"A.B.C", true, "A", "B.C"},
                          {".D", true, "", "D"}};
    for (const Case& k : cases) {
        std::string base, ext;
        EXPECT_EQ(TPinName(k.name).Split(base, ext), k.dot) << k.name;
        EXPECT_EQ(base, k.base);
        EXPECT_EQ(ext, k.ext);
    }
}

}  // namespace
