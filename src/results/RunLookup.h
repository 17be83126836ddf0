#pragma once
// What the schematic's state display reads of a circuit's runs: the last
// result of a run of the circuit's analysis interface, its analysis kind,
// and a vector of that result by name with its first and last points.
// Behaviors reach results only through this, so their display rules are
// tested against a fake.
#include <cstdint>
#include <memory>
#include <string>

class CCktDoc;

// The points of one result vector that a displayed value is taken from.
struct RunVectorPoints {
    // Points the vector holds; 0 when it has no data.
    int32_t count = 0;
    // The real part at index 0.
    double first = 0.0;
    // The last point: real part and magnitude.
    double lastReal = 0.0;
    double lastMagnitude = 0.0;
};

class RunLookup {
public:
    virtual ~RunLookup() = default;

    // The analysis kind (`AnalysisKind`) of the last result of the run of
    // that index; -1 when the run does not exist or has no result.
    virtual int32_t LastResultKind(int run) const = 0;
    // The vector of that name (ignoring case) in the last result of the
    // run; false, `out` untouched, when there is no such run, result or
    // vector.
    virtual bool FindVector(int run, const std::string& name, RunVectorPoints& out) const = 0;

    using Factory = std::unique_ptr<RunLookup> (*)(const CCktDoc* doc);
    // Installs the factory (null: none) and answers the one it replaces.
    // The results subsystem installs the one over the document's analysis
    // interface; tests install fakes.
    static Factory InstallFactory(Factory factory) {
        Factory old = Slot();
        Slot() = factory;
        return old;
    }
    // The lookup over the document's runs; null when no factory is
    // installed or the document has none.
    static std::unique_ptr<RunLookup> ForDocument(const CCktDoc* doc) {
        return Slot() != nullptr ? Slot()(doc) : nullptr;
    }

private:
    static Factory& Slot() {
        static Factory factory = nullptr;
        return factory;
    }
};
