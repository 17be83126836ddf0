// Digital subcircuit texts and records: a mode byte (0: the text is read,
// written, read again and linked; 1: a subcircuit model record read at the
// version in the next word), then the bytes.
#include <cstdint>
#include <span>
#include <string>

#include "digital/DigitalTypes.h"
#include "digitalmodels/SubcktModel.h"
#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// Puts a subcircuit model through parsing, writing and wire linking, whether it came from plain
// text or from an archived record. Exercise does the shared work, and the entry function only
// builds the model and sets the file version around it. A text model is a local, while a record
// model is held by pointer and released on leaving.
void Exercise(TSubcktModel& model) {
    model.ParseSubcktText(true);
    // Taken before the wires are rebuilt and linked, so the second model parses the text as it
    // stood right after the first parse.
    const std::string written = model.WriteSubcktText();
    model.RebuildInnerWires();
    model.LinkInterfaceNets();
    (void)model.Describe(0);
    TSubcktModel again;
    again.SetText(written);
    again.ParseSubcktText(false);
    model.ResolveInnerWires();
}

}  // namespace

Z9_FUZZ_ENTRY(subckt)(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // The static initializer runs the registration once per process, ahead of the first model.
    static const bool registered = (RegisterDigitalTypes(), true);
    (void)registered;
    ScriptedUi ui;
    try {
        if (data[0] % 2 == 0) {
            FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
            TSubcktModel model;
            model.SetText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
            Exercise(model);
        } else {
            const uint16_t version = static_cast<uint16_t>(data[1] | data[2] << 8);
            FileVersionScope versions(version, version);
            Archive in(std::span<const uint8_t>(data + 3, size - 3));
            auto* model =
                dynamic_cast<TSubcktModel*>(in.ReadObject(TSubcktModel::StaticClassRecord()));
            if (model == nullptr) return 0;
            in.Adopt(model);
            // Releases the model even when FinishLoad or Exercise throws; declared after the
            // archive, it does so while the archive still exists.
            struct Hold {
                TSubcktModel* model;
                ~Hold() { model->Release(); }
            } hold{model};
            in.FinishLoad();
            Exercise(*model);
        }
    } catch (const ArchiveError&) {
    }
    return 0;
}
