#pragma once
// The starter database's digital parts: the categories a digital circuit's
// Devices tab lists them under, and those parts whose symbols have four
// pins or more, each of which names its pins inside its outline.
#include <set>
#include <string>
#include <vector>

#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolTemplate.h"
#include "symbols/GraphicObject.h"
#include "symbols/Rectangle.h"

// A restored template, released when it goes.
struct HeldTemplate {
    explicit HeldTemplate(CPartTemplate* t) : t(t) {}
    ~HeldTemplate() {
        if (t != nullptr) t->Release();
    }
    HeldTemplate(const HeldTemplate&) = delete;
    HeldTemplate& operator=(const HeldTemplate&) = delete;
    CPartTemplate* t;
};

inline const std::set<std::string>& DigitalCategories() {
    static const std::set<std::string> kinds = {"Gates",
                                                "Flip-Flops and Latches",
                                                "Counters",
                                                "Shift Registers",
                                                "Decoders and Drivers",
                                                "Multiplexers",
                                                "Arithmetic",
                                                "Memories",
                                                "Displays and Keypads",
                                                "Programmable",
                                                "Buffers",
                                                "Pull Resistors",
                                                "Sources and Ports"};
    return kinds;
}

// The devices of a digital category whose symbols have four pins or more;
// the bus splitters and combiners, wiring without a model of their own and
// without a body, are no devices.
inline std::vector<std::string> DigitalPartsWithFourPinsOrMore(
    PartsDatabase& parts, const std::vector<std::string>& devices) {
    std::vector<std::string> found;
    for (const std::string& device : devices) {
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        if (t.t == nullptr || t.t->GetSymbol() == nullptr || t.t->GetBehavior() == nullptr ||
            DigitalCategories().count(t.t->m_category) == 0)
            continue;
        int pins = 0;
        for (const auto& g : t.t->GetSymbol()->GetGraphics()) pins += g->IsPin() ? 1 : 0;
        if (pins >= 4) found.push_back(device);
    }
    return found;
}

// The symbol's body: its largest rectangle that is not a text.
template <class Graphics>
CRect BodyOutline(const Graphics& graphics) {
    CRect body(0, 0, 0, 0);
    for (const auto& g : graphics) {
        if (g == nullptr || g->GetShapeType() != kShapeRectangle) continue;
        const CRect& r = static_cast<const TRectangle&>(*g).GetRect();
        if (static_cast<int64_t>(r.Width()) * r.Height() >
            static_cast<int64_t>(body.Width()) * body.Height())
            body = r;
    }
    return body;
}

// The devices the starter database once stocked without a name per pin.
inline const std::vector<std::string>& DevicesOnceWithoutPinNames() {
    static const std::vector<std::string> devices = {
        "74X161",     "74X74",     "4013",      "74X138",  "74X157",   "74X164",    "KEYPAD",
        "KEYPADHOLD", "DIPSWITCH", "74LS74N_D", "74LS76N", "74LS283N", "74LS381AN", "74LS85N_D",
        "RAM4K",      "ROM4K",     "7483N",     "7485N",   "74LS181N"};
    return devices;
}
