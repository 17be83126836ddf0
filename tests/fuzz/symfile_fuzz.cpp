// Symbol files: the bytes of a ".sym" file opened in the symbol editor as
// its Open command reads them; a symbol that opens is written back as Save
// As writes it, and that file must open again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/ScriptedUi.h"
#include "symbols/SymedDoc.h"

Z9_FUZZ_ENTRY(symfile)(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = FuzzScratchFile("z9-symfile", "fuzz.sym");
    WriteFuzzInput(file, data, size);
    ScriptedUi ui;  // takes the message of a file that is not a symbol
    CSymedDoc doc;
    if (!doc.OnOpenDocument(file.string())) return 0;
    const std::vector<uint8_t> written = doc.SymbolFileBytes();
    CSymedDoc again;
    if (!again.ReadSymbolFileBytes(written)) std::abort();
    return 0;
}
