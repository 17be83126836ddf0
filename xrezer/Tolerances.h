#pragma once
// Tolerances on parameter values, as the deck writes them after a value:
//   name = value DEV[/group] x[%] [/distribution] LOT[/group] y[%] [/distribution]
// ngspice knows none of it, so the clauses are taken out of the cards and
// kept here; a Monte Carlo run draws each toleranced value from its
// distribution and sets it in the loaded circuit. A deviation (DEV) is
// drawn for each element on its own; a lot tolerance (LOT) once for all
// elements of a model. Tolerances of one group number share one draw.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct Tolerance {
    bool present = false;
    double amount = 0;     // a fraction when relative, else in the value's unit
    bool relative = true;  // given in per cent
    int group = -1;
    bool gaussian = false;  // else uniform
};

struct TolerancedValue {
    std::string owner;  // model or element name, lower case
    bool ofModel = false;
    std::string param;  // lower case
    double nominal = 0;
    Tolerance dev, lot;
};

// An element that names a model, with its principal value when it has one.
struct ModelUse {
    std::string element;  // lower case
    std::string model;    // lower case
    bool hasValue = false;
    double value = 0;
};

struct ToleranceTable {
    std::vector<TolerancedValue> values;
    std::vector<ModelUse> uses;
    std::vector<std::string> models;      // lower case, deck order
    std::vector<std::string> modelTypes;  // alongside models, lower case
    std::vector<std::string> problems;    // tolerances that could not be read
    bool Empty() const { return values.empty(); }
};

// Takes the tolerance clauses out of a ".model" card or an element line
// and records them. Returns the card as ngspice gets it.
std::string TakeTolerances(const std::string& card, ToleranceTable& table);

// Records which element names which model, once every card was seen.
void RecordModelUses(const std::vector<std::string>& circuit, ToleranceTable& table);

// A random source that gives the same draws for the same seed on every
// build (the standard distributions may differ between libraries).
class ToleranceRandom {
public:
    explicit ToleranceRandom(uint64_t seed) : m_engine(seed) {}
    double Uniform();   // in [-1, 1)
    double Gaussian();  // standard normal
private:
    std::mt19937_64 m_engine;
    bool m_haveSpare = false;
    double m_spare = 0;
};

// The commands that give one Monte Carlo run its drawn values.
std::vector<std::string> DrawRunCommands(const ToleranceTable& table, ToleranceRandom& random);
