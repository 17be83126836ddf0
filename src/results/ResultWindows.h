#pragma once
// The window of a result, brought forward from the workspace tree.
#include <string>

class CCircuitProject;

// A graph item's graph, or the first graph of a results document that has
// a window: the frame of its plot view, else of its table view, is shown
// (restored when minimized) and activated. False when there is no such
// window.
bool BringResultWindowForward(CCircuitProject& project, bool graphItem, const std::string& title);
