#pragma once
// The program's platform services as its start installs them, for the
// roads and the window benchmarks alike.
#include "platform/Idle.h"
#include "platform/PipeWatch.h"
#include "platform/PostedCalls.h"
#include "platform/Timers.h"
#include "platform/ui/QtIdle.h"
#include "platform/ui/QtPipeWatch.h"
#include "platform/ui/QtTimers.h"

namespace road {

struct QtServices {
    QtTimers timers;
    ScopedTimersInstall timersInstalled{timers};
    QtIdle idle;
    QtPipeWatch pipeWatch;
    ScopedPipeWatchInstall pipeWatchInstalled{pipeWatch};
    QtPostedCalls postedCalls;
    ScopedPostedCallsInstall postedCallsInstalled{postedCalls};
    QtMessagePump messagePump;
    ScopedMessagePumpInstall messagePumpInstalled{messagePump};
};

}  // namespace road
