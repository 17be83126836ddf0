#pragma once
// The graph file's failures that are not damage: the user declined to read
// a file of an unlikely version. A circuit that embeds the record fails its
// load with it like with any archive error.
#include "platform/Archive.h"

class GraphFileDeclined : public ArchiveError {
public:
    GraphFileDeclined();
};
