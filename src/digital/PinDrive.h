#pragma once
// What a digital model offers the wires it drives and reads: the level and
// strength it drives into a pin, and the inputs it takes from one. The
// digital kernel's models implement it; the wires' value resolution calls it.
#include <cstdint>

class CModelPin;
class CDigitalModel;
class CBehavior;

// Reports " Error In wire value".
void ReportBadWireValue();

// Levels -2 to 1 and strengths 0 to 4 are wire values.
inline bool IsWireValue(int level, int strength) {
    return level >= -2 && level <= 1 && strength >= 0 && strength <= 4;
}

// A value that is not a wire value is reported with " Error In wire value"
// and answers false.
inline bool CheckWireValue(int level, int strength) {
    if (!IsWireValue(level, strength)) {
        ReportBadWireValue();
        return false;
    }
    return true;
}

inline constexpr int32_t kOutputPinKind = 1;

// Where a pin keeps what GetPinDrive reads and SetPinInput writes, for a
// wire that resolves at every change of a run: it reads and writes the pin
// without a call per pin. The places hold while the pin lives and its owner
// is still `ownerThen`.
struct PinFields {
    // The drive pair, then the input pair, side by side in the pin: a wire
    // keeps one place for the four.
    int32_t* pairs = nullptr;
    // The pin's kind: an output reports no input change.
    const int32_t* kind = nullptr;
    CBehavior* const* owner = nullptr;
    CBehavior* ownerThen = nullptr;
};

class CDigitalPinDrive {
public:
    virtual ~CDigitalPinDrive() = default;

    // Overwrites level and strength with what the model drives into the pin.
    virtual void GetPinDrive(CModelPin* pin, int& level, int& strength) = 0;
    // Stores the pin's input; `changed` is set when either part differs from
    // the stored input and the pin is not of kind 1.
    virtual void SetPinInput(CModelPin* pin, int level, int strength, bool& changed) = 0;
    // Stores the pin's input without reporting a change.
    virtual void SetPinInputQuiet(CModelPin* pin, int level, int strength) = 0;
    // The kernel's model behind this drive, for the evaluation list.
    virtual CDigitalModel* GetDigitalModel() { return nullptr; }
    // Fills `fields` and answers true when the two calls above do no more
    // than check the values and read or write these places; false leaves
    // the wire calling them.
    virtual bool GetPinFields(CModelPin* pin, PinFields& fields) { return false; }
};
