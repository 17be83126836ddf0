#pragma once
// "Set Trace Interval": the field's whole number of ns, 0 to 1000000.
#include <string>

struct TraceIntervalDlgData;

inline constexpr int kMaxTraceIntervalNs = 1000000;

// Takes the typed interval when it is a whole number in range; otherwise
// the message, the data unchanged and false (the form stays open).
bool TakeTraceInterval(const std::string& text, TraceIntervalDlgData& data);
// The field's text for the data's interval: whole ns.
std::string TraceIntervalText(const TraceIntervalDlgData& data);
