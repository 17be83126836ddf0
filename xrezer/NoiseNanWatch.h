#pragma once
// Watches the values of a noise result for NaN, which ngspice gives
// without a word when the noise powers of a circuit add up to less than
// zero (a device of negative noise power outweighing the rest): the run
// then says so in its log instead of leaving the user with a graph of
// nothing.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class NoiseNanWatch {
public:
    // A new plot: watched when it is a noise result.
    void Begin(bool noise);
    bool Watching() const { return m_watching; }
    // One vector's value at the current point.
    void Value(std::string_view name, double value);
    // The end of a point.
    void EndPoint();
    // The warning line for the plot (">WARNING ..."), empty when every
    // value was a number; the watch is then reset.
    std::string TakeWarning();

private:
    struct Count {
        std::string name;
        size_t points = 0;
    };
    bool m_watching = false;
    size_t m_points = 0;
    std::vector<Count> m_counts;
};
