// Design files: the bytes are the text of a ".zdf" design, built into a new
// circuit without a parts database and then updated from the same text.
#include <cstdint>
#include <string>

#include "document/CktDoc.h"
#include "fuzz/fuzz_entry.h"
#include "interchange/DesignImport.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(zdf)(const uint8_t* data, size_t size) {
    ScriptedUi ui;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCktDoc doc;
    LoadFromDesignFile(doc, text);
    UpdateFromDesignFile(doc, text);
    return 0;
}
