#pragma once
// The graphics the symbol editor copied, shared by every editor window of
// the application so a copy in one can be pasted in another.
#include <memory>
#include <vector>

#include "symbols/GraphicObject.h"

class SymedClipboard {
public:
    static std::vector<std::unique_ptr<TGraphicObject>>& Get() {
        static std::vector<std::unique_ptr<TGraphicObject>> graphics;
        return graphics;
    }
};
