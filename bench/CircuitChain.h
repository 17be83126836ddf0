#pragma once
// Generated circuits for the benchmarks: a chain of resistors and
// capacitors in rows of a hundred, every tenth part on a shared subcircuit
// model (the file benchmarks), and a plain grid of wired resistors (the
// schematic's).
#include <string>

#include "document/circuitfile/circuit_file_support.h"

namespace bench_chain {

// The connectivity benchmarks link test doubles that take the archive names
// of real classes; the circuit files need the real ones back.
inline void UseRealClasses() {
    ClassRecord::Register(Z9_CLASS(CPart));
    ClassRecord::Register(CBehPin::StaticClassRecord());
}

inline void BuildChain(CCktDoc& doc, int parts) {
    using namespace circuitfile;
    Builder b(doc);
    CBehavior* shared = SharedSubcircuit("AMP");
    shared->AddToList(doc.GetBehaviors());
    shared->AddRef();
    CPart* previous = nullptr;
    for (int i = 0; i < parts; ++i) {
        CBehavior* model = i % 10 == 9  ? shared
                           : i % 2 == 0 ? FactoryModel(kClassResistor)
                                        : FactoryModel(kClassCapacitor);
        const int32_t x = 480 * (i % 100);
        const int32_t y = 480 * (i / 100);
        std::string name = "P";
        name += std::to_string(i);
        CPart* part = b.Place(model, name, x, y);
        if (previous != nullptr && i % 100 != 0) b.Join(previous, 1, part, 0);
        previous = part;
    }
    doc.UpdateWires(false, true, false);
}

// Resistors on a grid of rows of a hundred, each joined to the next by a
// drawn wire; the wiring is not linked.
inline void BuildResistorGrid(CCktDoc& doc, int parts) {
    circuitfile::Builder b(doc);
    CPart* previous = nullptr;
    for (int k = 0; k < parts; ++k) {
        CPart* part =
            b.Place(circuitfile::FactoryModel(kClassResistor), "R" + std::to_string(k + 1),
                    960 + 384 * (k % 100), 960 + 384 * (k / 100));
        if (previous != nullptr && k % 100 != 0) b.Join(previous, 1, part, 0);
        previous = part;
    }
}

}  // namespace bench_chain
