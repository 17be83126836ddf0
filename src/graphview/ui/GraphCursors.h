#pragma once
// The mouse pointers of the graph tools, drawn here: the magnifier with a
// plus and with a minus, the small cross of the measuring crosshair, the
// two crosses of the zoom rectangle and the arrow that moves a label; a
// label's corners take the platform's diagonal double arrows.
#include <QCursor>

#include "graphview/GraphWindow.h"

QCursor ToolCursor(GraphCursor cursor);
