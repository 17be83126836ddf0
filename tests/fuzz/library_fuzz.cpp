// Library files: the bytes are the text of a model library, scanned into
// its subcircuit models, each model's text then read for its pins.
#include <cstdint>
#include <string>

#include "behaviors/Library.h"
#include "fuzz/fuzz_entry.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(library)(const uint8_t* data, size_t size) {
    ScriptedUi ui;
    CLibrary library;
    library.ScanText(std::string(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < library.GetModelCount(); ++i) (void)library.GetModel(i);
    return 0;
}
