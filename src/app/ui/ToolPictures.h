#pragma once
// The pictures of the toolbars and of the workspace tree, drawn here so the
// program carries no bitmaps.
#include <QIcon>

// The button picture of a toolbar command.
QIcon ToolPicture(int commandId);

// Picture `index` (0 to 21) of the workspace tree; the index is the kind of
// the item.
QIcon TreePicture(int index);
