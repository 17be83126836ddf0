/*
 * Adds two 4-bit numbers and a carry-in read from named pins, and drives four sum pins and a
 * carry-out. A missing pin ends the evaluation with a message before any output is driven.
 * Otherwise the sum is driven first and then propagated to the circuit.
 */
#include "digitalmodels/Adder.h"

#include <array>

#include "digitalmodels/DigitalModelPin.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TAdder, TDevModel, 0x80000000u)

void TAdder::Evaluate(CCktDoc* doc, DrawContext*) {
    // The order matters: positions 0 to 3 and 4 to 7 are weighted 1, 2, 4, 8 below, and position 8
    // is the carry-in.
    static const std::array<const char*, 9> kInputs = {"A1", "A2", "A3", "A4", "B1",
                                                       "B2", "B3", "B4", "C0"};
    static const std::array<const char*, 5> kOutputs = {"sum1", "sum2", "sum3", "sum4", "C4"};
    std::array<TModelPin*, 9> in{};
    std::vector<TModelPin*> out;
    for (size_t i = 0; i < kInputs.size(); ++i) in[i] = FindModelPin(kInputs[i]);
    for (const char* name : kOutputs) out.push_back(FindModelPin(name));
    const auto missing = [](TModelPin* pin) { return pin == nullptr; };
    if (std::any_of(in.begin(), in.end(), missing) ||
        std::any_of(out.begin(), out.end(), missing)) {
        ShowMessage("7483 doesn't have the correct pins.");
        return;
    }
    int ones = 0, zeros = 0, others = 0;
    CountInputLevels(ones, zeros, others);
    // Stays -1 when an input is neither 0 nor 1. With A = 9, B = 7 and C0 = 1 the sum is 17, so
    // sum1 and C4 go high.
    int64_t sum = -1;
    if (others == 0) {
        const auto level = [&in](size_t i) { return static_cast<int64_t>(in[i]->inputLevel); };
        sum = (level(0) + 2 * level(1) + 4 * level(2) + 8 * level(3)) +
              (level(4) + 2 * level(5) + 4 * level(6) + 8 * level(7)) + level(8);
    }
    DrivePinsFromNumber(sum, out);
    PropagateOutputs(doc);
}
