#include "editor/CktView.h"

void CCktView::RegisterPrintCommands() {}
