/*
 * Works out the outputs of selector, buffer and encoder devices directly from their present input
 * levels. Each Evaluate finds its pins by name, stops with a message if one is absent, sets the
 * new output levels and ends with PropagateOutputs. Levels 0 and 1 are known and any other value
 * is unknown; an unknown enable or strobe makes the outputs it governs unknown.
 */
#include "digitalmodels/Multiplexers.h"

#include "model/LogicRoutines.h"

Z9_IMPLEMENT_SERIAL(TTriState, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TDualMux, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TMux, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TQuadMux, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TEncoder, TDevModel, 0x80000000u)

namespace {

bool KnownMultiplexers(int level) { return level == 0 || level == 1; }

// A disabled output without the three-state flag drives its logical 0.
void DisabledOutput(TModelPin* out) {
    if (out->isTriState != 0) {
        FloatOutput(out);
    } else {
        TDevModel::SetOutput(out, 0, 3);
    }
}

}  // namespace

// Four independent channels: Gi and Ai alone decide Yi, so an unknown on one leaves the others
// alone. Enable 0 floats the output whatever the data pin shows.
void TTriState::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> y = NumberedPins(*this, "Y%d", 1, 4);
    const std::vector<TModelPin*> g = NumberedPins(*this, "G%d", 1, 4);
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 1, 4);
    if (!PinsPresentOrReport(JoinPins({y, g, a}), kPinsNotDefined)) return;
    for (size_t i = 0; i < y.size(); ++i) {
        const int enable = GetInputLevel(g[i]);
        if (!KnownMultiplexers(enable)) {
            DriveRaw(y[i], -1, 3);
        } else if (enable == 0) {
            FloatOutput(y[i]);
        } else if (!KnownMultiplexers(a[i]->inputLevel)) {
            DriveRaw(y[i], -1, 3);
        } else {
            SetOutput(y[i], a[i]->inputLevel, 3);
        }
    }
    PropagateOutputs(doc);
}

// Two sections share the A and B select lines but have their own enable, data and output. The
// enable is tested before the select, so a disabled section stays known when A or B is unknown.
void TDualMux::Evaluate(CCktDoc* doc, DrawContext*) {
    const char* message = "One or more pins on Dual Mulitiplexer are not defined.";
    const std::vector<TModelPin*> first =
        FindPins(*this, {"A", "B", "G1'", "1C0", "1C1", "1C2", "1C3", "G2'"});
    if (!PinsPresentOrReport(first, message)) return;
    const std::vector<TModelPin*> second =
        FindPins(*this, {"2C0", "2C1", "2C2", "2C3", "1Y", "2Y"});
    if (!PinsPresentOrReport(second, message)) return;
    const int a = first[0]->inputLevel, b = first[1]->inputLevel;
    // A is the low bit: A = 1 and B = 1 give 1 + 2 = 3, which picks 1C3 and 2C3. The -1 must be
    // caught before the cast to an index below.
    const int select = KnownMultiplexers(a) && KnownMultiplexers(b) ? a + 2 * b : -1;
    struct Section {
        TModelPin* enable;
        std::vector<TModelPin*> data;
        TModelPin* out;
    };
    const Section sections[] = {
        {first[2], {first[3], first[4], first[5], first[6]}, second[4]},
        {first[7], {second[0], second[1], second[2], second[3]}, second[5]},
    };
    for (const Section& section : sections) {
        const int enable = GetInputLevel(section.enable);
        if (!KnownMultiplexers(enable)) {
            DriveRaw(section.out, -1, 3);
        } else if (enable == 0) {
            DisabledOutput(section.out);
        } else if (select < 0) {
            DriveRaw(section.out, -1, 3);
        } else {
            SetOutput(section.out, section.data[static_cast<size_t>(select)]->inputLevel, 3);
        }
    }
    PropagateOutputs(doc);
}

// The presence of a D pin decides the shape: sixteen data inputs and four select bits with it,
// eight and three without.
void TMux::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* d = FindModelPin("D");
    const std::vector<TModelPin*> controls = FindPins(*this, {"G", "A", "B", "C", "W"});
    const std::vector<TModelPin*> data = NumberedPins(*this, "%d", 0, d != nullptr ? 16 : 8);
    // With D the single output is W; Y is read only in the 1-of-8 form.
    TModelPin* y = FindModelPin("Y");
    std::vector<TModelPin*> needed = JoinPins({controls, data});
    // Y is required only here, so a device with D may lack it; each later use of y depends on the
    // same test of d.
    if (d == nullptr) needed.push_back(y);
    if (!PinsPresentOrReport(needed, kPinsNotDefined)) return;
    TModelPin* w = controls[4];
    const int enable = GetInputLevel(controls[0]);
    int select = 0;
    bool unknown = !KnownMultiplexers(enable);
    for (int bit = 0; bit < 4; ++bit) {
        // A, B, C and D weigh 1, 2, 4 and 8. A = 1, B = 0, C = 1 without D gives 1 + 4 = 5, so
        // data[5] is copied.
        const TModelPin* pin = bit < 3 ? controls[static_cast<size_t>(bit) + 1] : d;
        if (pin == nullptr) continue;
        if (!KnownMultiplexers(pin->inputLevel)) {
            unknown = true;
        } else {
            select += pin->inputLevel << bit;
        }
    }
    int level = -1, strength = 3;
    if (unknown) {
        level = -1;
    } else if (enable == 0) {
        if (d == nullptr && y->isTriState != 0) {
            strength = 1;
        } else {
            level = 0;
        }
    } else {
        level = data[static_cast<size_t>(select)]->inputLevel;
    }
    if (d == nullptr) DriveRaw(y, level, strength);
    // W takes the complement at the same strength, so a disabled level of 0 puts 1 on W.
    DriveRaw(w, LogicNot(level), strength);
    PropagateOutputs(doc);
}

void TQuadMux::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins = FindPins(
        *this, {"G", "AB", "A1", "B1", "A2", "B2", "A3", "B3", "A4", "B4", "Y1", "Y2", "Y3", "Y4"});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    const int strobe = pins[0]->inputLevel;
    const int choice = pins[1]->inputLevel;
    for (size_t i = 0; i < 4; ++i) {
        TModelPin* y = pins[10 + i];
        y->newStrength = 3;
        if (!KnownMultiplexers(strobe)) {
            y->newLevel = -1;
        } else if (strobe == 1) {
            DisabledOutput(y);
        } else if (!KnownMultiplexers(choice)) {
            y->newLevel = -1;
        } else {
            // Data pins lie in pairs from position 2: for i = 2 and choice 1 the index is 2 + 4 +
            // 1 = 7, which is B3.
            SetOutputLevel(y, pins[2 + 2 * i + static_cast<size_t>(choice)]->inputLevel);
        }
    }
    PropagateOutputs(doc);
}

void TEncoder::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> control = FindPins(*this, {"EI", "EO", "GS"});
    const std::vector<TModelPin*> code = FindPins(*this, {"A0", "A1", "A2"});
    const std::vector<TModelPin*> inputs = NumberedPins(*this, "%d", 0, 8);
    if (!PinsPresentOrReport(JoinPins({control, code, inputs}), kPinsNotDefined)) return;
    TModelPin* ei = control[0];
    TModelPin* eo = control[1];
    TModelPin* gs = control[2];
    const std::vector<TModelPin*> outputs = {eo, gs, code[0], code[1], code[2]};
    int highest = 0, unknown = 0, idle = 0;
    // The loop runs upward and overwrites highest, so the last low input wins: with inputs 2 and 5
    // low it ends at 5.
    for (int i = 0; i < 8; ++i) {
        const int level = inputs[static_cast<size_t>(i)]->inputLevel;
        if (level == 0) {
            highest = i;
        } else if (level == 1) {
            ++idle;
        } else {
            ++unknown;
        }
    }
    if (!KnownMultiplexers(ei->inputLevel)) ++unknown;
    gs->newLevel = 0;
    eo->newLevel = 1;
    for (TModelPin* out : outputs) out->newStrength = 3;
    // Tested before the unknown count, so a disabled device has known outputs even when data
    // inputs are unknown.
    if (ei->inputLevel == 1) {
        for (TModelPin* out : outputs) DriveRaw(out, 1, out->isTriState != 0 ? 1 : 3);
    } else if (unknown > 0) {
        for (TModelPin* out : outputs) out->newLevel = -1;
    } else {
        // The number is written in binary and then inverted pin by pin: 5 is 101 and ends as 010.
        // With no input low, highest is still 0 and gives all ones, the same code as input 0 low;
        // EO and GS tell the two cases apart.
        DrivePinsFromNumber(highest, code);
        if (idle == 8) {
            eo->newLevel = 0;
            gs->newLevel = 1;
        }
        for (TModelPin* a : code) {
            a->newLevel = LogicNot(a->newLevel);
            if (a->isTriState != 0 && idle == 8) a->newStrength = 1;
        }
    }
    PropagateOutputs(doc);
}
