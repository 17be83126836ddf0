/*
 * Keeps one process-wide pointer to the hooks in force, falling back to a static object while it
 * is null; a reference taken before Install still names the former object.
 */
#include "graphview/GraphViewHooks.h"

#include <cstdio>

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

void GraphViewHooks::LogDrawFailure(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}
