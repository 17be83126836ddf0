// PLD descriptions and records: a mode byte (0 to 2: the text in that form
// is compiled and the result archived and read back; 3: a PLD model record
// read at the version in the next word), then the bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "digitalmodels/PLDModel.h"
#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

void ReadModel(std::span<const uint8_t> bytes) {
    Archive in(bytes);
    std::unique_ptr<TPLDmodel> model(in.ReadObjectAs<TPLDmodel>());
    if (model == nullptr) return;
    in.Adopt(model.get());
    in.FinishLoad();
    // What was read must also evaluate and copy without reading outside it.
    for (const auto& e : model->equations) e->Evaluate(*model);
    for (TFFpla* ff : model->ffList)
        if (ff != nullptr) ff->Update();
    std::unique_ptr<TPLDmodel> copy(static_cast<TPLDmodel*>(model->Clone()));
}

}  // namespace

Z9_FUZZ_ENTRY(pld)(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    ScriptedUi ui;
    const int mode = data[0] % 4;
    try {
        if (mode < 3) {
            FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
            TPLDmodel model;
            model.formatCode = mode;
            model.text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
            model.CompileText();
            for (const auto& e : model.equations) e->Evaluate(model);
            for (TFFpla* ff : model.ffList) ff->Update();
            Archive out;
            out.WriteObject(&model);
            ReadModel(out.Bytes());
        } else {
            const uint16_t version = static_cast<uint16_t>(data[1] | data[2] << 8);
            FileVersionScope versions(version, version);
            ReadModel(std::span<const uint8_t>(data + 3, size - 3));
        }
    } catch (const ArchiveError&) {
    }
    return 0;
}
