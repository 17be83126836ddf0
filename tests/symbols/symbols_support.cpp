/*
 * Supplies the byte-level and drawing helpers that symbol tests share. Expected records are put
 * together by hand in a byte builder, while real objects are serialized in either direction under
 * a chosen file version, so a test can set one against the other. A fake part answers pin lookups
 * from plain maps, and a symbol read from bytes can be attached to it and drawn into an SVG
 * document held as a string.
 */
#include "symbols_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/FileVersion.h"
#include "platform/SvgDrawContext.h"
#include "symbols/GraphicObject.h"
#include "symbols/Symbol.h"
#include "symbols/TextField.h"

Bytes& Bytes::U8(uint8_t v) {
    m_bytes.push_back(v);
    return *this;
}
// Low byte first: 0x1234 is pushed as 34 12. The wider writers all come down to this one, so
// 32-bit values and doubles are little-endian too.
Bytes& Bytes::U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
Bytes& Bytes::I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
Bytes& Bytes::U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
Bytes& Bytes::I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
Bytes& Bytes::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
}
// The length takes one byte, so s must be shorter than 256 bytes for the count to match the
// characters that follow.
Bytes& Bytes::Str(const std::string& s) {
    U8(static_cast<uint8_t>(s.size()));
    for (char c : s) U8(static_cast<uint8_t>(c));
    return *this;
}
// Unlike Str, the name's length takes two bytes: schema 1 and a four-letter name give FF FF 01 00
// 04 00, then the letters.
Bytes& Bytes::NewClass(uint16_t schema, const std::string& name) {
    U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(name.size()));
    for (char c : name) U8(static_cast<uint8_t>(c));
    return *this;
}
Bytes& Bytes::Append(const std::vector<uint8_t>& more) {
    m_bytes.insert(m_bytes.end(), more.begin(), more.end());
    return *this;
}

// The fields go out in stream order, and later versions only append: 13 stops at drawOrder, 14
// adds fillColor, 98 adds rotates, and 99 adds the pin condition block.
void BaseRecord::Write(Bytes& b, int version) const {
    b.U8(selected ? 1 : 0).Pt(x1, y1).Pt(x2, y2).I16(thickness).I16(id).I16(group);
    b.U32(color).U32(filled).I32(drawOrder);
    if (version > 13) b.U32(fillColor);
    if (version > 97) b.U8(rotates);
    if (version >= 99) {
        b.Str(pinName).I32(operation).I32(condition).I32(operationValue).I32(conditionValue);
        b.U32(trueFill).U32(falseFill).U32(trueBorder).U32(falseBorder);
        b.I32(visibleTrue).I32(visibleFalse);
    }
}

// The record's filled and fillColor are not passed on; the object keeps its own.
void ApplyBaseRecord(TGraphicObject& g, const BaseRecord& r) {
    g.SetSelected(r.selected);
    g.SetPoint1(r.x1, r.y1);
    g.SetPoint2(r.x2, r.y2);
    g.SetThickness(r.thickness);
    g.SetId(r.id, false);
    g.SetGroup(r.group);
    g.SetColor(r.color);
    g.SetDrawOrder(r.drawOrder);
    g.SetRotatesWithSymbol(r.rotates != 0);
    g.SetPinName(r.pinName);
    g.SetOperation(r.operation);
    g.SetCondition(r.condition);
    g.SetOperationValue(r.operationValue);
    g.SetConditionValue(r.conditionValue);
    g.SetConditionColors(r.trueFill, r.falseFill, r.trueBorder, r.falseBorder);
    g.SetVisibility(r.visibleTrue != 0, r.visibleFalse != 0);
}

std::vector<uint8_t> RecordBytes(Persistent& obj, int version) {
    FileVersionScope scope(static_cast<uint16_t>(version), static_cast<uint16_t>(version));
    Archive ar;
    obj.Serialize(ar);
    return ar.Bytes();
}

void ReadRecord(Persistent& obj, const std::vector<uint8_t>& bytes, int version) {
    FileVersionScope scope(static_cast<uint16_t>(version), static_cast<uint16_t>(version));
    Archive ar(bytes);
    obj.Serialize(ar);
    // Bytes left over mean the reader and the record disagree on the layout, even if every field
    // read looked plausible.
    if (!ar.AtEnd()) throw ArchiveError("record not read to its end");
}

// An unknown name gives nullopt, which keeps it apart from a pin whose level is 0.
std::optional<int32_t> FakePart::FindModelPinLevel(std::string_view name) const {
    auto it = modelPins.find(std::string(name));
    if (it == modelPins.end()) return std::nullopt;
    return it->second;
}

// On an unknown name modelIndex is left untouched.
bool FakePart::FindPartPinModelIndex(std::string_view name, int& modelIndex) const {
    auto it = partPinModelIndex.find(std::string(name));
    if (it == partPinModelIndex.end()) return false;
    modelIndex = it->second;
    return true;
}

int FakePart::FindPartPinSchematicIndex(std::string_view name) const {
    auto it = partPinSchematicIndex.find(std::string(name));
    return it == partPinSchematicIndex.end() ? -1 : it->second;
}

// Every name is accepted and maps to itself.
bool FakePart::FindPinTextRecord(std::string_view pinName, std::string& mappedName,
                                 std::string& symbolPinName) const {
    mappedName = symbolPinName = std::string(pinName);
    return true;
}

LogFont FakePart::GetTextFont(TextFieldKind) const {
    LogFont f;
    f.height = -3;
    std::strcpy(f.faceName, "Arial");
    return f;
}

LogFont FakePart::GetPinFont() const {
    LogFont f;
    f.height = 2;
    std::strcpy(f.faceName, "Arial");
    return f;
}

// ---- the sample gate's picture ----

std::unique_ptr<CSymbol> ReadSymbolFile(const std::vector<uint8_t>& bytes) {
    Archive ar(bytes);
    // The version leads the stream and must be read before the scope is set, because the object
    // after it is read under that version.
    const int version = ar.ReadShort();
    FileVersionScope scope(version, version);
    std::unique_ptr<CSymbol> symbol(ar.ReadObjectAs<CSymbol>());
    symbol->LoadObjectExtras(ar);
    EXPECT_TRUE(ar.AtEnd());
    return symbol;
}

// Binary mode keeps line ends as stored; a file that can't be opened yields an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

FakePart PicturePart() {
    FakePart part;
    part.modelPins["Y"] = 1;
    return part;
}

// Only display texts change, so the placeholders still match on a second call.
void FillTextFields(CSymbol& symbol) {
    for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i) {
        TGraphicObject* g = symbol.GetDrawingEntry(i);
        if (g == nullptr || !g->IsText()) continue;
        auto* field = static_cast<TTextField*>(g);
        if (field->GetText() == "[refname]") field->SetDisplayText("U1");
        if (field->GetText() == "[devname]") field->SetDisplayText("74HC00");
    }
}

std::string DrawPicture(CSymbol& symbol) {
    FakePart part = PicturePart();
    FillTextFields(symbol);
    symbol.SetPart(&part);
    SvgDrawContext dc(CSize(720, 480));
    dc.FillSolidRect(CRect(0, 0, 720, 480), RGB(255, 255, 255));
    symbol.DrawWithPinStates(dc, 144, 96, 0, false, false, 96, 0, 0, true, false);
    // The part is a local, so the symbol must let go of it before this function returns.
    symbol.DetachPart();
    return dc.Document();
}
