/*
 * Implements a bus part: external pin 0 is the main side, the others are taps, and each bit of
 * each of them is an internal pin. Construction sorts the symbol's pins by name into that order
 * and then binds external pins to symbol pins by index. In plain mode the pin widths are the
 * input, and RebuildIntPins lays out the internal pins from them. In mapped mode each tap has a
 * list of bit ranges parsed from text, and RebuildPinsFromTokens derives the widths from those
 * lists. The dialog changes only the mode and the lists; the rebuild methods are separate calls.
 */
#include "parts/Bus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "document/CktDoc.h"
#include "model/ExtPin.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/DrawContext.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"

Z9_IMPLEMENT_SERIAL(TBus, CPart, 0x80000000u)

std::string BusNamingMessage(const std::string& instanceName) {
    return "This bus " + instanceName +
           " will not function.\nThere must be either one pin named IN and others named OUT1, "
           "OUT2, ... OUTn,\nor one pin named OUT, and others named IN1, IN2, ... INn.";
}

std::vector<TToken> TokenizeConnectionText(const std::string& text) {
    std::vector<TToken> tokens;
    size_t i = 0;
    while (i < text.size()) {
        // isdigit is undefined for negative values, which a plain char above 127 can have, hence
        // the cast.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (std::isdigit(c)) {
            // Digits past what a bus can carry only need to stay past it.
            int64_t value = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                // Capping at each step keeps the product within int64_t however many digits
                // follow. "99999999999" ends as 2147483647, which ParseConnectionText rejects.
                value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
                ++i;
            }
            tokens.push_back(TToken::Number(static_cast<int32_t>(value)));
        } else if (c == ':' || c == ',') {
            tokens.push_back(TToken::Separator(static_cast<char>(c)));
            ++i;
        } else {
            // Any other character ends the scan and the tokens so far are returned: "3:5x7" gives
            // 3, ':' and 5.
            break;
        }
    }
    return tokens;
}

TBus::TBus() { ResetBusMembers(); }

TBus::TBus(std::unique_ptr<CSymbol> symbol, CBehavior* model, CCktDoc* doc)
    : CPart(std::move(symbol), model, doc) {
    // The order of these calls matters: CreatePins sorts the pins, and CheckPinOrder then pairs
    // them by index.
    ResetBusMembers();
    SetTemplate(nullptr);
    CreatePins();
    CheckPinOrder(0);
    m_hideConnectionLabels = 1;
}

TBus::TBus(CPartTemplate& partTemplate, CCktDoc* doc) : CPart(partTemplate, doc) {
    ResetBusMembers();
    SetTemplate(nullptr);
    CreatePins();
    CheckPinOrder(0);
    m_hideConnectionLabels = 1;
}

TBus::TBus(const TBus& other)
    : CPart(other),
      m_hideConnectionLabels(other.m_hideConnectionLabels),
      m_connectionMap(other.m_connectionMap),
      m_boundPinCount(other.m_boundPinCount),
      m_sideFlag(other.m_sideFlag),
      m_plainMode(other.m_plainMode),
      m_bitConnections(other.m_bitConnections),
      m_tapBitCount(other.m_tapBitCount),
      m_mainBitCount(other.m_mainBitCount) {
    // The ranges are held by unique_ptr and cannot be copied with the list, so each one is made
    // anew and the two buses share none.
    for (size_t t = 0; t < m_tapConnections.size(); ++t) {
        for (const auto& c : other.m_tapConnections[t])
            m_tapConnections[t].push_back(std::make_unique<TConnect>(c->start, c->count));
    }
}

void TBus::ResetBusMembers() {
    m_hideConnectionLabels = 1;
    m_connectionMap.clear();
    m_boundPinCount = 0;
    m_sideFlag = 1;
    m_plainMode = 1;
    for (auto& list : m_tapConnections) list.clear();
    m_bitConnections.clear();
    m_tapBitCount = 0;
    m_mainBitCount = 0;
}

// Unlike ResetBusMembers, this keeps the tap lists, both connection maps and the label flag. Since
// plain mode is on again, GetConnectionText does not use the kept lists until mapped mode returns.
void TBus::ResetState() {
    CPart::ResetState();
    m_mainBitCount = 0;
    m_tapBitCount = 0;
    m_sideFlag = 1;
    m_plainMode = 1;
}

// ---- pin order -----------------------------------------------------------------------

void TBus::ShowNamingMessage() const {
    ShowMessage(BusNamingMessage(m_instanceName), MsgButtons::Ok, MsgIcon::Warning);
}

// Turns the pin names into lower-case sort keys, counts the IN and OUT pins to find the main side,
// and has SortPins move the main pin to index 0. For OUT10, IN, OUT2 the keys are "out 10", "in"
// and "out  2", which sort to IN, OUT2, OUT10.
void TBus::CreatePins() {
    CSymbol* symbol = GetSymbol();
    if (symbol == nullptr || GetExtPins() == nullptr) return;
    const int count = symbol->GetPinCount();
    // The tap lists hold 32 taps; a wider symbol cannot be wired.
    if (count - 1 > kMaxTaps) {
        ShowNamingMessage();
        return;
    }
    std::vector<std::string> names;
    int ins = 0;
    int outs = 0;
    bool understood = true;
    for (int i = 0; i < count; ++i) {
        CPin* pin = symbol->GetPin(i);
        std::string lower = pin->GetName();
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        char padded[32];
        if (lower == "in") {
            ++ins;
        } else if (lower.rfind("in", 0) == 0) {
            // Padding the number to three places makes text order equal number order, as a space
            // sorts before a digit. A suffix without leading digits counts as 0, so "input"
            // becomes "in  0".
            std::snprintf(padded, sizeof padded, "in%3d", std::atoi(lower.c_str() + 2));
            lower = padded;
            ++ins;
        } else if (lower == "out") {
            ++outs;
        } else if (lower.rfind("out", 0) == 0) {
            std::snprintf(padded, sizeof padded, "out%3d", std::atoi(lower.c_str() + 3));
            lower = padded;
            ++outs;
        } else {
            understood = false;
        }
        // Pushed even for a name not understood, because SortPins needs names[i] to belong to
        // symbol pin i.
        names.push_back(lower);
    }
    if (!understood) ShowNamingMessage();
    // With one IN and one OUT both tests would hold; this one wins, so IN is the main pin and
    // m_sideFlag is 1.
    if (ins == 1 && outs >= 1) {
        m_sideFlag = 1;
        SortPins(names, false);
    } else if (outs == 1 && ins >= 1) {
        m_sideFlag = 0;
        SortPins(names, true);
    } else if (understood) {
        // Reached only if the message above was not shown, so the user sees it at most once.
        ShowNamingMessage();
    }
}

// An exchange sort that moves four things in step: symbol pins, external pins, sort keys and the
// original names. If one were left out, an index would no longer mean the same pin in all of them.
void TBus::SortPins(std::vector<std::string>& names, bool outFirst) {
    CSymbol* symbol = GetSymbol();
    CExtPinArray& exts = GetExtPins()->Group(0);
    const int count = static_cast<int>(names.size());
    std::vector<std::string> saved;
    for (int i = 0; i < count; ++i) saved.push_back(symbol->GetPin(i)->GetName());
    auto goesFirst = [&](int j, int i) {
        // "in" keys sort before "out" in plain text order, which would leave a main OUT last;
        // these two tests put it first.
        if (outFirst && names[j] == "out") return names[i] != "out";
        if (outFirst && names[i] == "out") return false;
        return names[j] < names[i];
    };
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (!goesFirst(j, i)) continue;
            symbol->SwapPins(i, j);
            // The group may hold fewer external pins than the symbol has pins, so both slots must
            // exist. Each element also stores its own index, which has to follow the swap.
            if (i < exts.GetSize() && j < exts.GetSize()) {
                CElementInList* a = exts.GetAt(i);
                CElementInList* b = exts.GetAt(j);
                exts.SetAt(i, b);
                exts.SetAt(j, a);
                if (a != nullptr) a->SetIndex(j);
                if (b != nullptr) b->SetIndex(i);
            }
            std::swap(names[i], names[j]);
            std::swap(saved[i], saved[j]);
        }
    }
    // Gives each slot the original spelling that was sorted into it, so the final names do not
    // depend on what SwapPins does with them.
    for (int i = 0; i < count; ++i) symbol->GetPin(i)->SetName(saved[i]);
}

// Binds external pin i to symbol pin i, copies the name and counts the pairs, skipping a pair with
// a missing half. It returns true in every case.
bool TBus::CheckPinOrder(int /*value*/) {
    CSymbol* symbol = GetSymbol();
    m_boundPinCount = 0;
    if (symbol == nullptr || GetExtPins() == nullptr) return true;
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
        CExtPin* ext = GetExtPin(i);
        CPin* pin = symbol->GetPin(i);
        if (ext == nullptr || pin == nullptr) continue;
        ext->SetSymbolPin(pin);
        ext->ownName = pin->GetName();
        ++m_boundPinCount;
    }
    return true;
}

// ---- connection texts ---------------------------------------------------------------------

std::string TBus::GetConnectionText(int row) const {
    if (m_plainMode != 0) {
        const CExtPin* main = GetExtPin(0);
        const CExtPin* tap = GetExtPin(row + 1);
        if (main == nullptr || tap == nullptr) return {};
        // firstIntPin also counts the main side's pins, which come first, so they are subtracted.
        // With main width 8 and a tap of width 4 starting at 12, the text is "4:7".
        const int first = tap->firstIntPin - main->width;
        if (tap->width == 1) return std::to_string(first);
        if (tap->width > 1)
            return std::to_string(first) + ":" + std::to_string(first + tap->width - 1);
        return {};
    }
    if (row < 0 || row >= kMaxTaps) return {};
    std::string text;
    // The ranges (0, count 4) and (6, count 1) give "0:3, 6", which ParseConnectionText reads back
    // to the same list.
    for (const auto& c : m_tapConnections[static_cast<size_t>(row)]) {
        if (!text.empty()) text += ", ";
        text += std::to_string(c->start);
        if (c->count != 1) text += ":" + std::to_string(c->start + c->count - 1);
    }
    return text;
}

bool TBus::ParseConnectionText(int row, const std::string& text) {
    if (row < 0 || row >= kMaxTaps) return false;
    TapList& list = m_tapConnections[static_cast<size_t>(row)];
    // The old list goes before parsing starts, and a failure keeps what was read up to then: "2,
    // 5:3" returns false with bit 2 in the list. An empty text succeeds with an empty list.
    list.clear();
    const std::vector<TToken> tokens = TokenizeConnectionText(text);
    auto isSep = [&tokens](size_t i, char c) {
        return i < tokens.size() && tokens[i].isNumber == 0 && tokens[i].separator == c;
    };
    auto isNumber = [&tokens](size_t i) { return i < tokens.size() && tokens[i].isNumber != 0; };
    // A bit is a number below the widest bus; a range runs upward.
    auto inBus = [](int32_t bit) { return bit >= 0 && bit < kMaxBits; };
    size_t i = 0;
    while (i < tokens.size()) {
        // Commas are skipped wherever an entry may start, so they are optional: "1 2" and "1,,2"
        // both give bits 1 and 2.
        if (isSep(i, ',')) {
            ++i;
            continue;
        }
        if (!isNumber(i)) return false;
        const int32_t a = tokens[i].value;
        if (isSep(i + 1, ':')) {
            // The helpers return false past the end of the tokens, so "3:" fails here without
            // reading beyond the vector.
            if (!isNumber(i + 2)) return false;
            const int32_t b = tokens[i + 2].value;
            if (!inBus(a) || !inBus(b) || b < a) return false;
            list.push_back(std::make_unique<TConnect>(a, b - a + 1));
            i += 3;
        } else {
            if (!inBus(a)) return false;
            list.push_back(std::make_unique<TConnect>(a, 1));
            i += 1;
        }
    }
    return true;
}

// ---- mapped mode ----------------------------------------------------------------------------

int TBus::GetMainWidth() const {
    // The width is one past the highest bit used by a present tap. Ranges 0:3 and 6 give 7, so the
    // unused bits 4 and 5 count too.
    int width = 0;
    const int taps = GetExtPins() != nullptr ? GetExtPins()->Group(0).GetSize() - 1 : 0;
    for (int t = 0; t < taps && t < kMaxTaps; ++t) {
        for (const auto& c : m_tapConnections[static_cast<size_t>(t)])
            width = std::max(width, c->start + c->count);
    }
    return width;
}

// Sums over all lists, including those past the present taps, and counts a bit once for each tap
// range that uses it.
int TBus::GetTapWidth() const {
    int width = 0;
    for (const auto& list : m_tapConnections) {
        for (const auto& c : list) width += c->count;
    }
    return width;
}

// Numbers the tap bits j in tap order and records both directions: m_connectionMap from tap bit to
// main bit, m_bitConnections from main bit to its tap bits. With taps "0:1" and "1" the map is {0,
// 1, 1}, and main bit 1 lists tap bits 1 and 2.
void TBus::RebuildConnectionLists() {
    m_bitConnections.assign(static_cast<size_t>(GetMainWidth()), {});
    // 0xFFFF marks an entry not yet set. It stays in place for bits counted by GetTapWidth whose
    // tap is not present.
    m_connectionMap.assign(static_cast<size_t>(GetTapWidth()), 0xFFFF);
    const int taps = GetExtPins() != nullptr ? GetExtPins()->Group(0).GetSize() - 1 : 0;
    size_t j = 0;
    for (int t = 0; t < taps && t < kMaxTaps; ++t) {
        for (const auto& c : m_tapConnections[static_cast<size_t>(t)]) {
            for (int m = c->start; m < c->start + c->count; ++m) {
                m_bitConnections[static_cast<size_t>(m)].push_back(static_cast<uint16_t>(j));
                if (j < m_connectionMap.size() && m_connectionMap[j] == 0xFFFF)
                    m_connectionMap[j] = static_cast<uint16_t>(m);
                ++j;
            }
        }
    }
}

CIntPin* TBus::NewBusPin(int extPinIndex) {
    auto* pin = new CIntPin;
    pin->extPinIndex = static_cast<int16_t>(extPinIndex);
    pin->SetPart(this);
    pin->SetDocument(GetDocument());
    pin->AddRef();
    // Add returns the position, which becomes the pin's own index. Pins are thus numbered in the
    // order of creation, and the rebuild methods rely on that for firstIntPin.
    pin->SetIndex(GetIntPins()->Group(0).Add(pin));
    return pin;
}

// Lays out the main side's pins first and then each tap's, in list order. Both pin groups must
// exist, as they are used without a null check.
void TBus::RebuildPinsFromTokens() {
    CIntPinArray& ints = GetIntPins()->Group(0);
    ints.ReleaseAll();
    ints.ResetCounters();
    CExtPinArray& exts = GetExtPins()->Group(0);
    for (CElementInList* e : exts) {
        if (auto* ext = static_cast<CExtPin*>(e)) {
            // The widths must start at 0 because the loop below adds each range's count to them.
            ext->width = 0;
            ext->firstIntPin = 0;
        }
    }
    m_tapBitCount = 0;
    CExtPin* main = GetExtPin(0);
    if (main == nullptr) return;
    const int width = GetMainWidth();
    main->width = static_cast<int16_t>(width);
    for (int i = 0; i < width; ++i) NewBusPin(0);
    m_mainBitCount = width;
    for (int t = 1; t < exts.GetSize() && t <= kMaxTaps; ++t) {
        CExtPin* tap = GetExtPin(t);
        if (tap == nullptr) continue;
        // The current array size is where this tap's pins will begin. With main width 7 and a
        // first tap of 5 bits, the taps start at 7 and 12; a tap with an empty list gets width 0.
        tap->firstIntPin = static_cast<int16_t>(ints.GetSize());
        for (const auto& c : m_tapConnections[static_cast<size_t>(t - 1)]) {
            tap->width = static_cast<int16_t>(tap->width + c->count);
            m_tapBitCount += c->count;
            for (int k = 0; k < c->count; ++k) NewBusPin(t);
        }
    }
}

// On the side that differs from m_sideFlag the index is already the bit; on the other it is made
// relative to the external pin. With firstIntPin 12 and width 4, index 14 gives 2 and 16 gives -1.
// An index below firstIntPin gives a negative number that need not be -1.
int TBus::GetBitOfPin(bool side, int index, int extPinIndex) const {
    if (side != (m_sideFlag != 0)) return index;
    const CExtPin* ext = GetExtPin(extPinIndex);
    if (ext == nullptr) return -1;
    const int bit = index - ext->firstIntPin;
    return bit < ext->width ? bit : -1;
}

// Here the widths are kept and the rest follows from them: widths 8, 4, 4 give first pins 0, 8,
// 12. The second loop must create pins in the same order, or firstIntPin would point at another
// pin's bits.
void TBus::RebuildIntPins() {
    CExtPinArray& exts = GetExtPins()->Group(0);
    int first = 0;
    for (CElementInList* e : exts) {
        if (auto* ext = static_cast<CExtPin*>(e)) {
            ext->firstIntPin = static_cast<int16_t>(first);
            first += ext->width;
        }
    }
    CIntPinArray& ints = GetIntPins()->Group(0);
    ints.ReleaseAll();
    ints.ResetCounters();
    for (int j = 0; j < exts.GetSize(); ++j) {
        auto* ext = static_cast<CExtPin*>(exts.GetAt(j));
        if (ext == nullptr) continue;
        for (int k = 0; k < ext->width; ++k) NewBusPin(j);
    }
}

// ---- the "Bus Connections" dialog
// ----------------------------------------------------------------

BusConnectionsData TBus::MakeDialogData() const {
    BusConnectionsData data;
    const int taps = GetExtPins() != nullptr ? GetExtPins()->Group(0).GetSize() - 1 : 0;
    // An empty pin group makes taps -1, which the clamp turns into 0; the upper limit keeps the
    // row index inside data.rows.
    data.tapCount = std::clamp(taps, 0, BusConnectionsData::kRows);
    for (int r = 0; r < data.tapCount; ++r)
        data.rows[static_cast<size_t>(r)] = GetConnectionText(r);
    data.autoDistribute = m_plainMode != 0;
    return data;
}

void TBus::ApplyDialogData(const BusConnectionsData& data) {
    m_edited = 1;
    if (CCktDoc* doc = GetDocument()) doc->changedSinceReset = true;
    m_plainMode = data.autoDistribute ? 1 : 0;
    // Plain mode leaves the tap lists untouched, so earlier ranges are still there if mapped mode
    // is set again.
    if (m_plainMode != 0) return;
    for (int r = 0; r < data.tapCount; ++r)
        ParseConnectionText(r, data.rows[static_cast<size_t>(r)]);
}

void TBus::EditModel(DrawContext* /*dc*/, uint8_t /*keepRunMode*/) {
    BusConnectionsData data = MakeDialogData();
    // The dialog edits a copy, so any result other than Ok drops the changes.
    if (RunDialog(data) != DialogResult::Ok) return;
    ApplyDialogData(data);
}

// ---- drawing ------------------------------------------------------------------------------------

void TBus::DrawPortState(DrawContext* dc, int type, int kind) {
    // The order changes here: kind is passed as the mode and type as the kind.
    DrawConnectionTexts(dc, kind, type);
}

void TBus::DrawConnectionTexts(DrawContext* dc, int mode, int kind) {
    if (dc == nullptr || m_hideConnectionLabels != 0) return;
    const bool selected = IsSelected();
    RasterOp op = RasterOp::CopyPen;
    if (mode == 6) {
        op = !selected ? RasterOp::CopyPen : RasterOp::Nop;
    } else if (mode == 1) {
        op = RasterOp::CopyPen;
    } else if (mode == 3 || (selected && (kind == 3 || kind == 5))) {
        op = RasterOp::NotXorPen;
    } else if (mode == 5) {
        op = RasterOp::NotCopyPen;
    }
    // These cases draw no text, whichever operation was picked above.
    if (mode == 3 || (selected && (kind == 3 || kind == 5))) return;
    dc->SetROP2(op);
    LogFont font = GetDocument() != nullptr ? GetDocument()->textFont : LogFont{};
    // Multiplying first loses less to integer division: height 10 gives 7, while 10 / 4 * 3 would
    // give 6.
    font.height = font.height * 3 / 4;
    const LogFont previous = dc->SelectFont(font);
    for (int g = 0; g < 2; ++g) {
        const CExtPinArray& exts = GetExtPins()->Group(g);
        // Starts at 1 because element 0 is the main pin; tap j belongs to text row j - 1.
        for (int j = 1; j < exts.GetSize(); ++j) {
            const CExtPin* tap = exts.GetElementAs(j);
            if (tap == nullptr) continue;
            dc->TextOut({tap->x + m_x, tap->y + m_y - 1}, GetConnectionText(j - 1));
        }
    }
    dc->SelectFont(previous);
}
