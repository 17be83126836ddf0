#include "editor/CktView.h"

void CCktView::RegisterRunCommands() {}
