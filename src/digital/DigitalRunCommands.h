#pragma once
// What the digital run commands of the circuit share with their dialogs.
#include <cstdint>
#include <string>

// "Set Step Interval": the step time in ns as the field shows it.
struct SetStepIntervalDlgData {
    std::string stepTime;
};

// The step interval's ticks as the dialog shows them ("%5.1f" ns, trimmed),
// and the ticks of an entered text (whole tenths of a ns, cut toward 0).
std::string StepIntervalText(int64_t ticks);
int64_t StepIntervalTicks(const std::string& text);
