#include "engine/EngineSessionHooks.h"

#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "platform/PostedCalls.h"

namespace {

EngineSessionHooks* g_hooks = nullptr;

EngineSessionHooks& StandIn() {
    static EngineSessionHooks hooks;
    return hooks;
}

}  // namespace

EngineSessionHooks& EngineSessionHooks::Get() { return g_hooks != nullptr ? *g_hooks : StandIn(); }

EngineSessionHooks* EngineSessionHooks::Install(EngineSessionHooks* hooks) {
    EngineSessionHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

void EngineSessionHooks::RunFinished(CSimIF& simIF, int16_t runNumber) {
    // The finished run's session window must be gone before the next run
    // opens its own.
    if (EngineRun.currentSession != nullptr) {
        CSimIF* target = &simIF;
        PostedCalls::Get().Post(
            [target, runNumber] { EngineSessionHooks::Get().RunFinished(*target, runNumber); });
        return;
    }
    if (runNumber < EngineRun.runTotal || EngineRun.network.seriesActive != 0)
        simIF.RunInteractive(runNumber);
}
