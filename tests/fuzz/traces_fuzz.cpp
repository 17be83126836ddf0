// Digital trace records: a kind byte (0 a trace, 1 the results document
// record, 2 the trace settings record, 3 a settings object with its source
// names), a version word, then the archive.
#include <cstdint>
#include <memory>
#include <span>

#include "digital/DigitalSimResDoc.h"
#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

Z9_FUZZ_ENTRY(traces)(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint16_t version = static_cast<uint16_t>(data[1] | data[2] << 8);
    FileVersionScope versions(version, version);
    ScriptedUi ui;
    try {
        Archive in(std::span<const uint8_t>(data + 3, size - 3));
        switch (data[0] % 4) {
            case 0: {
                auto trace = std::make_unique<TDigitalSignal>();
                in.ReadWhole([&] { trace->Serialize(in); });
                break;
            }
            case 1: {
                CDigitalSimResDoc results;
                in.ReadWhole([&] { results.Serialize(in); });
                break;
            }
            case 2: {
                CDigSimResTemplate settings;
                in.ReadWhole([&] { settings.Serialize(in); });
                break;
            }
            default: {
                std::unique_ptr<CDigSimResTemplate> settings;
                in.ReadWhole([&] {
                    if (NextObjectIsBackReference(in)) in.Fail("settings met twice");
                    settings.reset(in.ReadObjectAs<CDigSimResTemplate>());
                    if (settings) settings->ReadSourceNames(in);
                });
                break;
            }
        }
    } catch (const std::exception&) {
        // A damaged record is refused; what it read is let go.
    }
    return 0;
}
