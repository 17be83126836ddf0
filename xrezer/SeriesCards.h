#pragma once
// The cards that run one analysis several times: the stepped transient and
// AC sweeps (one run per value of a device property, a source or the
// temperature), the Monte Carlo runs, and the parameter-based DC transfer
// curve, which is the DC sweep it describes. ngspice runs none of them
// itself; each is taken apart here into the analysis card ngspice runs and
// what changes between the runs.

#include <string>
#include <string_view>
#include <vector>

// A number as the deck writes it: "1k", "10u", "2.5meg", "1e-3", "5%"
// (the per cent sign is left to the caller). False when the text does not
// begin with a number.
bool ParseDeckNumber(std::string_view text, double& value);

// What a stepped card steps: a device (element, source or model) and
// optionally one of its properties, or the temperature.
struct StepTarget {
    std::string device;    // as written; "temp" for the temperature
    std::string property;  // empty: the device's principal value
    bool IsTemperature() const;
    std::string Text() const;  // "R1.r", "V1", "temp"
};

// "R1.r" -> {R1, r}; "V1" -> {V1, ""}.
StepTarget ParseStepTarget(std::string_view text);

// start, start + step, ... up to stop (a last value within a millionth of
// a step of stop counts). False, with the reason, for a step of zero or one
// pointing away from stop, or for more values than any run could want.
bool StepValues(double start, double stop, double step, std::vector<double>& values,
                std::string& error);

// The ngspice command that gives the target the value in the loaded
// circuit: "alter", "altermod" for a model, "option temp" for the
// temperature. models: the deck's model names, lower case.
std::string SetTargetCommand(const StepTarget& target, double value,
                             const std::vector<std::string>& models);

enum class SeriesKind { StepTran, StepAc, MonteCarlo, DcTransfer };

struct SeriesCard {
    SeriesKind kind = SeriesKind::StepTran;
    std::string engineName;  // the analysis name the workbench is told
    std::string inner;       // the card ngspice runs each time
    char innerKind = 't';    // 'o' op, 'd' dc, 'a' ac, 't' tran
    StepTarget target;       // stepped cards
    std::vector<double> values;
    int runs = 0;       // Monte Carlo
    std::string error;  // why the card cannot run; empty when it can
};

// Reads a ".steptran", ".stepAC", ".MC" or "*QK*DC" card.
SeriesCard ParseSeriesCard(std::string_view card);

// The name ngspice's DC sweep takes for a swept item, or empty when its DC
// sweep cannot sweep it: a source (its DC value), a resistor (its
// resistance) or the temperature.
std::string DcSweepName(const StepTarget& target);
