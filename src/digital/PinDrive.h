#pragma once
// What a digital model offers the wires it drives and reads: the level and
// strength it drives into a pin, and the inputs it takes from one. The
// digital kernel's models implement it; the wires' value resolution calls it.

class CModelPin;
class CDigitalModel;

// Levels -2 to 1 and strengths 0 to 4 are wire values; anything else is
// reported with " Error In wire value" and answers false.
bool CheckWireValue(int level, int strength);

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
};
