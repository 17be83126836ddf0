#pragma once
// The object table of the older logic simulator, the parts section of
// version 1.1 circuits and of the simulator's own circuits: one record per
// device with its type code, position, orientation, external pins (tied to
// vertices) and model pins (tied to wires), then data of its type. The
// records are read whole so the file position stays right; what a part
// takes from them is converted later.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/PinRef.h"

class Archive;

inline constexpr const char* kOldCircuitError = "Error loading version 1.1 circuit.";

// A file the reader cannot follow; the load stops with kOldCircuitError.
struct OldCircuitError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OldModelPin {
    int16_t wire = -1;
    double riseDelay = 0, fallDelay = 0;  // 0.1 ns
    bool delaysSet = false;
    uint8_t delayCategory = 0;
    uint8_t group = 0;
    int16_t indexInGroup = 0;
};

struct OldExtPin {
    int16_t vertex = -1;
    int16_t x = 0, y = 0;
    std::string name;
    int16_t firstModelPin = 0;
    int16_t modelPinCount = 1;
};

struct OldObjectTable;

// A wire of a subcircuit's own circuit: the model pins it joins, each as
// (slot of the inner part, or negative for the subcircuit itself; pin
// group 1 inputs, 2 outputs; index in the group).
struct OldNestedWire {
    bool present = false;
    std::vector<PinRef> pins;
};

struct OldDeviceRecord {
    int16_t slot = 0;
    int16_t firstCount = 0;
    uint8_t type = 0;
    uint8_t family = 0;
    int16_t orientation = 0;
    int16_t x = 0, y = 0;
    std::string name;         // at most 20 characters
    std::string secondLabel;  // at most 11 characters
    std::string familyName;   // at most 20 characters
    int16_t modelPinsA = 0, modelPinsB = 0, extPinsA = 0, extPinsB = 0;
    std::vector<OldModelPin> modelPins;
    std::vector<OldExtPin> extPins;
    int16_t options[3] = {-1, -1, -1};
    // Gates: the style word and the flag word.
    int16_t gateFlag = 0;
    int16_t gateStyle = 1;
    // Ports.
    int16_t width = 0;
    int16_t portMode = 0;
    bool bidirectional = false;
    // Clocks, in 0.1 ns.
    double period = 0, highTime = 0;
    // Buses: the mode word (nonzero plain: the taps take consecutive
    // slices; 0 mapped) and each tap's (start, count) list of main bits.
    int16_t busMode = 1;
    std::vector<std::vector<std::pair<int16_t, int16_t>>> busTaps;
    // PLDs.
    int16_t pldMode = 0;
    // A subcircuit's own circuit: its parts and its wires, slot by slot
    // (an empty slot holds no wire).
    std::unique_ptr<OldObjectTable> nested;
    int16_t nestedWireSlots = 0;
    std::vector<OldNestedWire> nestedWires;
};

struct OldObjectTable {
    int16_t size = 0;
    int16_t count = 0;
    // One entry per slot; null for an empty slot or a record made of no part
    // (an unnamed label).
    std::vector<std::unique_ptr<OldDeviceRecord>> records;
};

// What the reader needs of the load around it.
struct OldReadContext {
    int version = 3;
    // Set when the user declined a section above its limit.
    bool abort = false;
    // Subcircuits nest at most this deep.
    static constexpr int kMaxNesting = 32;
    int nesting = 0;
    std::vector<std::string> messages;
};

// Reads an object table. Throws OldCircuitError for a file it cannot
// follow; asks before tables above 5000 slots.
void ReadOldObjectTable(Archive& ar, OldReadContext& context, OldObjectTable& table);
// One device record of the given type; null for a type without reader
// (which throws).
std::unique_ptr<OldDeviceRecord> ReadOldDeviceRecord(Archive& ar, OldReadContext& context,
                                                     uint8_t type);
// Whether a type code has a reader.
bool HasOldRecordReader(uint8_t type);
