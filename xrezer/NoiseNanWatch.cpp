/*
 * Counts, per vector name, the points of a watched plot that gave NaN, and words one warning from
 * the counts. Begin opens a plot, Value and EndPoint follow for each point, and TakeWarning ends
 * the plot and stops watching until the next Begin.
 */
#include "NoiseNanWatch.h"

#include <cmath>

void NoiseNanWatch::Begin(bool noise) {
    m_watching = noise;
    m_points = 0;
    m_counts.clear();
}

void NoiseNanWatch::Value(std::string_view name, double value) {
    if (!m_watching || !std::isnan(value)) return;
    for (Count& c : m_counts) {
        if (c.name == name) {
            ++c.points;
            return;
        }
    }
    // Names are kept in the order of their first NaN, which is also their order in the warning.
    m_counts.push_back({std::string(name), 1});
}

void NoiseNanWatch::EndPoint() {
    if (m_watching) ++m_points;
}

std::string NoiseNanWatch::TakeWarning() {
    std::string line;
    if (!m_counts.empty()) {
        line = ">WARNING The noise result is not a number (NaN) in ";
        for (size_t i = 0; i < m_counts.size(); ++i) {
            // Three names read "a, b and c".
            if (i > 0) line += i + 1 == m_counts.size() ? " and " : ", ";
            line += m_counts[i].name;
            if (m_points > 1)
                line += " (at " + std::to_string(m_counts[i].points) + " of " +
                        std::to_string(m_points) + " frequencies)";
        }
        line +=
            ": the noise powers of the circuit add up to less than zero. A resistor of negative "
            "value adds a negative noise power; the engine makes it noiseless (noisy=0) when its "
            "value is a plain number and its card does not set noisy itself.";
    }
    Begin(false);
    return line;
}
