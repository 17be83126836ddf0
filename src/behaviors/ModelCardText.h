#pragma once
// What the deck card of a process model takes from its circuit, and the
// program-wide error flag of the card reader.
#include <cstdint>
#include <string>

#include "model/Value.h"

// Set by readers and generators that stop on an error; the deck writer and
// the card reader clear it before they start.
inline int GlobalErrorFlag = 0;

// One Monte Carlo default tolerance of a circuit (resistors, capacitors,
// inductors, transistor BF).
struct McDefaultTolerance {
    bool inForce = false;
    CValue percent;            // its text is written, "%" added when missing
    std::string distribution;  // "UNIFORM", "GAUSSIAN" or empty
    uint8_t tie = 0;           // one deviation for all such parts
};

struct ModelCardCircuit {
    enum { kResistor, kCapacitor, kInductor, kTransistor };
    McDefaultTolerance defaults[4];
    // Parts of the circuit that use the model; -1 to take the model's own
    // use count.
    int partsUsingModel = -1;
};
