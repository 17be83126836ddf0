/*
 * Evaluates fixed-function gate packages, each as a pure function of its present input levels with
 * nothing remembered between calls. An evaluation finds its pins by name, gives up if a required
 * one is missing, writes level and strength to every output and then propagates them. The
 * AND-OR-invert parts share one helper and differ only in how they group their inputs. Unknown
 * inputs are handled pessimistically: they make outputs unknown even where the known inputs would
 * settle the result.
 */
#include "digitalmodels/GateArrays.h"

#include "model/LogicRoutines.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TAOIGate, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T7455, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T134, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T135, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TEncoder147, TDevModel, 0x80000000u)
Z9_IMPLEMENT_SERIAL(T265, TDevModel, 0x80000000u)

namespace {

constexpr const char* kInputPinsGateArrays = "one or more input pins are not defined.";

bool KnownGateArrays(int level) { return level == 0 || level == 1; }

// Y of an AND-OR-invert: undriven while an input is unknown, low when a
// group is all high, else high (floating for an open collector).
void DriveAndOrInvert(const TDevModel& model, const std::vector<std::vector<TModelPin*>>& groups,
                      TModelPin* y) {
    // Looks at the whole model before any group, so one unknown input leaves Y undetermined even
    // if another group is already all high.
    if (AnyInputUnknown(model)) {
        DriveRaw(y, -1, 0);
        return;
    }
    for (const auto& group : groups) {
        if (LogicAnd3(group) == 1) {
            DriveRaw(y, 0, 3);
            return;
        }
    }
    DriveHigh(y, true);
}

}  // namespace

void TAOIGate::Evaluate(CCktDoc* doc, DrawContext*) {
    TModelPin* y = FindModelPin("Y");
    if (!PinsPresentOrReport({y}, kPinsNotDefined)) return;
    const bool hasI = FindModelPin("I") != nullptr;
    const bool hasJ = FindModelPin("J") != nullptr;
    std::vector<std::vector<TModelPin*>> groups;
    if (FindModelPin("K") != nullptr) {
        groups = {FindPins(*this, {"A", "B", "C", "D"}), FindPins(*this, {"E", "F"}),
                  FindPins(*this, {"G", "H", "I"}), FindPins(*this, {"J", "K"})};
    } else if (!hasI) {
        if (hasJ) {
            ShowMessage(kInputPinsGateArrays);
            return;
        }
        groups = {FindPins(*this, {"A", "B"}), FindPins(*this, {"C", "D"}),
                  FindPins(*this, {"E", "F"}), FindPins(*this, {"G", "H"})};
    } else {
        if (!hasJ) {
            ShowMessage(kInputPinsGateArrays);
            return;
        }
        groups = {FindPins(*this, {"A", "B"}), FindPins(*this, {"C", "D", "E"}),
                  FindPins(*this, {"F", "G", "H"}), FindPins(*this, {"I", "J"})};
    }
    // Choosing a layout tested only the marker pins. Each remaining pin is checked here, before
    // the groups are read.
    for (const auto& group : groups) {
        if (!PinsPresentOrReport(group, kInputPinsGateArrays)) return;
    }
    DriveAndOrInvert(*this, groups, y);
    PropagateOutputs(doc);
}

void T7455::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> first = FindPins(*this, {"A", "B", "C", "D"});
    const std::vector<TModelPin*> second = FindPins(*this, {"E", "F", "G", "H"});
    TModelPin* y = FindModelPin("Y");
    if (!PinsPresentOrReport(JoinPins({first, second, {y}}), "one or more pins are not defined.")) {
        return;
    }
    // Y goes low when either group of four is all high.
    DriveAndOrInvert(*this, {first, second}, y);
    PropagateOutputs(doc);
}

void T134::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> inputs =
        FindPins(*this, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"});
    const std::vector<TModelPin*> control = FindPins(*this, {"EN", "Y"});
    if (!PinsPresentOrReport(JoinPins({inputs, control}), kPinsNotDefined)) return;
    TModelPin* y = control[1];
    // Unknown inputs take precedence over EN, so Y is undriven at level -1 here, and FloatOutput
    // is reached only with known inputs.
    if (AnyInputUnknown(*this)) {
        DriveRaw(y, -1, 0);
    } else if (control[0]->inputLevel == 1) {
        FloatOutput(y);
    } else {
        DriveRaw(y, LogicNot(LogicAnd3(inputs)), 3);
    }
    PropagateOutputs(doc);
}

void T135::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> pins =
        FindPins(*this, {"N2", "A1", "B1", "A2", "B2", "Y1", "Y2"});
    if (!PinsPresentOrReport(pins, kPinsNotDefined)) return;
    // The first five entries are the inputs; Y1 and Y2 lie behind them and must stay out of the
    // test. One unknown input makes both outputs unknown, because the flag is shared by the two
    // gates.
    const bool unknown = std::any_of(pins.begin(), pins.begin() + 5, [](const TModelPin* pin) {
        return !KnownGateArrays(pin->inputLevel);
    });
    const int invert = pins[0]->inputLevel;
    for (size_t gate = 0; gate < 2; ++gate) {
        TModelPin* y = pins[5 + gate];
        if (unknown) {
            DriveRaw(y, -1, 3);
        } else {
            // Gate 0 reads entries 1 and 2, gate 1 entries 3 and 4. With A2 = 1, B2 = 0 and N2 =
            // 1, x is 1 and Y2 becomes 0. The bitwise operation relies on the levels being 0 or 1,
            // which the unknown test has ensured.
            const int x = pins[1 + 2 * gate]->inputLevel ^ pins[2 + 2 * gate]->inputLevel;
            DriveRaw(y, invert == 1 ? 1 - x : x, 3);
        }
    }
    PropagateOutputs(doc);
}

void TEncoder147::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> inputs = NumberedPins(*this, "%d", 1, 9);
    const std::vector<TModelPin*> code = FindPins(*this, {"A", "B", "C", "D"});
    if (!PinsPresentOrReport(JoinPins({inputs, code}), kPinsNotDefined)) return;
    const bool unknown = std::any_of(inputs.begin(), inputs.end(), [](const TModelPin* pin) {
        return !KnownGateArrays(pin->inputLevel);
    });
    int highest = 0;
    // Inputs are active low, and the rising scan lets a later one overwrite an earlier, so the
    // highest number wins. With none low, highest stays 0.
    for (int i = 0; i < 9; ++i) {
        if (inputs[static_cast<size_t>(i)]->inputLevel == 0) highest = i + 1;
    }
    // The code is active low with A as the lowest bit. If inputs 3 and 6 are low, highest is 6,
    // binary 0110, giving A = 1, B = 0, C = 0, D = 1; with no input low, all four are 1.
    for (size_t bit = 0; bit < code.size(); ++bit)
        DriveRaw(code[bit], unknown ? -1 : 1 - ((highest >> bit) & 1), 3);
    PropagateOutputs(doc);
}

void T265::Evaluate(CCktDoc* doc, DrawContext*) {
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 1, 4);
    const std::vector<TModelPin*> w = NumberedPins(*this, "W%d", 1, 4);
    const std::vector<TModelPin*> y = NumberedPins(*this, "Y%d", 1, 4);
    if (!PinsPresentOrReport(JoinPins({a, w, y}), kPinsNotDefined)) return;
    for (int i = 0; i < 4; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Elements without a B input pass A through.
        const TModelPin* b = FindModelPin("B" + std::to_string(i + 1));
        int level = a[k]->inputLevel;
        if (b != nullptr) level = LogicAnd3(std::vector<int>{level, b->inputLevel});
        // Overrides the AND result, so an element with one input low and the other unknown still
        // gives -1.
        if (!KnownGateArrays(a[k]->inputLevel) || (b != nullptr && !KnownGateArrays(b->inputLevel)))
            level = -1;
        DriveRaw(w[k], level, 3);
        DriveRaw(y[k], LogicNot(level), 3);
    }
    PropagateOutputs(doc);
}
