/*
 * Holds one program-wide pointer to the current sink, with a shared base-class object standing in
 * when it is null.
 */
#include "app/WorkspaceTreeSink.h"

namespace {
WorkspaceTreeSink g_nothing;
WorkspaceTreeSink* g_installed = nullptr;
}  // namespace

WorkspaceTreeSink& WorkspaceTreeSink::Get() {
    return g_installed != nullptr ? *g_installed : g_nothing;
}

WorkspaceTreeSink* WorkspaceTreeSink::Install(WorkspaceTreeSink* sink) {
    WorkspaceTreeSink* previous = g_installed;
    // A sink must be replaced before it is destroyed, or Get returns a dangling reference.
    g_installed = sink;
    return previous;
}

bool WorkspaceTreeSink::IsInstalled() { return g_installed != nullptr; }
