// The event dictionary and the event data of mixed-mode analyses.
#include "engine/IPCSrvDoc.h"

void CIPCSrvDoc::OnEventListRow(EngineListMode, std::string_view, bool) {}
