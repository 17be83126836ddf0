#pragma once
// The mouse pointers of the graph tools, drawn here: the magnifier with a
// plus and with a minus, the small cross of the measuring crosshair and the
// two crosses of the zoom rectangle.
#include <QCursor>

#include "graphview/GraphWindow.h"

QCursor ToolCursor(GraphCursor cursor);
