// PLD data files: a format byte (0 custom table, 1 Espresso table, 2
// equations), a byte choosing how much of the text the file first holds,
// then the text. The file is read as "Set Data File" reads it, then given
// the whole text and read again as "Reload Contents" does; what compiled is
// evaluated, archived and read back.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "digitalmodels/PLDModel.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

void Exercise(TPLDmodel& model) {
    for (const auto& e : model.equations) e->Evaluate(model);
    for (TFFpla* ff : model.ffList)
        if (ff != nullptr) ff->Update();
    Archive out;
    out.WriteObject(&model);
    Archive in(out.Bytes());
    std::unique_ptr<TPLDmodel> copy(in.ReadObjectAs<TPLDmodel>());
    if (copy == nullptr) return;
    in.Adopt(copy.get());
    in.FinishLoad();
}

}  // namespace

Z9_FUZZ_ENTRY(plddata)(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const std::filesystem::path file = FuzzScratchFile("z9-plddata", "pld.txt");
    const uint8_t* text = data + 2;
    const size_t length = size - 2;
    const size_t first = length * data[1] / 255;
    ScriptedUi ui;
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    try {
        TPLDmodel model;
        model.formatCode = data[0] % 3;
        WriteFuzzInput(file, text, first);
        if (model.ReadDataFile(file.string())) Exercise(model);
        model.dataFileName = file.string();
        WriteFuzzInput(file, text, length);
        model.ReloadDataFile();
        Exercise(model);
    } catch (const ArchiveError&) {
    }
    return 0;
}
