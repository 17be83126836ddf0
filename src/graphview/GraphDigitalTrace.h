#pragma once
// What the rectangular graph reads of a digital trace it shows under its
// plots: name, colour, display kind, width, inversion and the recorded
// values, and the small drawing state it keeps in the trace between the
// events of one drawing. A digital trace in the graph document's trace
// list offers this beside its own interface; the graph finds it there.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class CPortChangeList;

class GraphDigitalTrace {
public:
    virtual ~GraphDigitalTrace() = default;

    virtual std::string GetTraceName() const = 0;
    virtual bool IsTraceShown() const = 0;
    virtual COLORREF GetTraceColor() const = 0;
    virtual void SetTraceColor(COLORREF color) = 0;
    // 0 a bit trace, 1 and 2 bus traces.
    virtual int GetDisplayKind() const = 0;
    virtual int GetBitCount() const = 0;
    // Negative logic: 0 and 1 swap places, bus values are complemented.
    virtual bool IsInverted() const = 0;
    // The recorded values in time order; null or empty when none.
    virtual const CPortChangeList* GetHistory() const = 0;

    bool IsBus() const { return GetDisplayKind() != 0; }

    // The row the graph gives the trace, from 1; -1 for none.
    int m_row = -1;
    // The state before the next event of a drawing: value (negative:
    // unknown), strength, kind and time in ticks of 0.1 ns.
    int64_t m_lastValue = -1;
    int m_lastStrength = -1;
    int m_lastKind = 3;
    int64_t m_lastTime = 0;
};
