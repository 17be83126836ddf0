/*
 * Converts the trace interval between typed text and the double the data holds, in whole ns.
 */
#include "digital/TraceIntervalCheck.h"

#include <cmath>

#include "digital/DigitalSimResDoc.h"
#include "platform/IntegerField.h"

bool TakeTraceInterval(const std::string& text, TraceIntervalDlgData& data) {
    int64_t ns = 0;
    if (!TakeIntegerField(text, 0, kMaxTraceIntervalNs, ns)) return false;
    data.intervalNs = static_cast<double>(ns);
    return true;
}

std::string TraceIntervalText(const TraceIntervalDlgData& data) {
    // The fraction is cut off, not rounded: 12.9 gives "12".
    return std::to_string(static_cast<int64_t>(std::trunc(data.intervalNs)));
}
