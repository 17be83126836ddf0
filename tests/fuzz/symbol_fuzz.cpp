// A symbol record: a version word, a symbol object and its graphics' extra
// fields; a symbol that loads is drawn for a placed part and moved.
#include <cstdint>
#include <memory>
#include <span>

#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"
#include "platform/SvgDrawContext.h"
#include "symbols/Symbol.h"
#include "symbols/symbols_support.h"

Z9_FUZZ_ENTRY(symbol)(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t version = static_cast<uint16_t>(data[0] | data[1] << 8);
    FileVersionScope versions(version, version);
    std::unique_ptr<CSymbol> symbol;
    ScriptedUi ui;  // takes the messages a damaged record shows
    try {
        Archive in(std::span<const uint8_t>(data + 2, size - 2));
        symbol.reset(in.ReadObjectAs<CSymbol>());
        in.Adopt(symbol.get());
        if (symbol == nullptr) return 0;
        symbol->LoadObjectExtras(in);
        in.FinishLoad();
    } catch (const ArchiveError&) {
        return 0;
    }
    if (symbol == nullptr) return 0;
    FakePart part;
    symbol->SetPart(&part);
    SvgDrawContext dc(CSize(720, 480));
    symbol->DrawWithPinStates(dc, 144, 96, 1, true, false, 96, 0, 0, true, true);
    symbol->Draw(dc, -144, 96, 2, false, true, 48, 0, 3);
    symbol->MoveBy(96, -96);
    symbol->GetBoundsWithText();
    symbol->DetachPart();
    return 0;
}
