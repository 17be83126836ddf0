#include "graphview/GraphViewHooks.h"

namespace {

GraphViewHooks& StandIn() {
    static GraphViewHooks hooks;
    return hooks;
}

GraphViewHooks* g_installed = nullptr;

}  // namespace

GraphViewHooks& GraphViewHooks::Get() { return g_installed != nullptr ? *g_installed : StandIn(); }

GraphViewHooks* GraphViewHooks::Install(GraphViewHooks* hooks) {
    GraphViewHooks* previous = g_installed;
    g_installed = hooks;
    return previous;
}
