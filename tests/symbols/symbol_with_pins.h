#pragma once
// A plain test symbol: a box with one pin a grid step apart for each name,
// for tests that place parts without caring how they look.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "symbols/Pin.h"
#include "symbols/Rectangle.h"
#include "symbols/Symbol.h"

inline std::unique_ptr<CSymbol> SymbolWithPins(const std::vector<std::string>& names) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->SetName("TEST");
    symbol->AddObject(-1, std::make_unique<TRectangle>(32, 0, 96, 96), false);
    for (size_t k = 0; k < names.size(); ++k) {
        auto pin = CPin::CPinAt(0, static_cast<int32_t>(32 * k));
        pin->SetName(names[k]);
        symbol->AddObject(-1, std::move(pin), false);
    }
    symbol->RebuildPinList();
    return symbol;
}
