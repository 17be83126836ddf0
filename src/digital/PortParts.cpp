/*
 * Builds the port parts of a digital schematic, gives each kind its model class and picture boxes,
 * and saves and loads them. Construction runs from base to derived: TPort sets neutral defaults,
 * then each kind overwrites the model class and the boxes, so a kind's settings must come after
 * its base's. Serialize reads fields in the order it writes them and uses the global file version
 * to convert older files. Parts reach the program through CreatePortPart, whose makers are
 * registered by template type, and for some kinds by class name, while static objects are
 * initialized.
 */
#include "digital/PortParts.h"

#include <algorithm>
#include <limits>

#include "digitalmodels/PortModels.h"
#include "editor/DigitalPartMakers.h"
#include "model/PinList.h"
#include "partsdb/PartTemplate.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "symbols/Symbol.h"

Z9_IMPLEMENT_SERIAL(TPort, CPart, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TInPort, TPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TOutPort, TPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TProbe, TOutPort, 0x80000000u)
Z9_IMPLEMENT_SERIAL(TBiDirect, TOutPort, 0x80000000u)

namespace {

// The grid unit in logical units.
constexpr int32_t kUPortParts = 96;

// Units(1, 0, 3, 2) gives left 96, top 0, right 288, bottom 192.
CRect Units(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {l * kUPortParts, t * kUPortParts, r * kUPortParts, b * kUPortParts};
}

// Ports made while a file of the fixed-layout era is read keep that layout.
uint8_t LayoutForNewPort() { return FileVersionRead >= 10 && FileVersionRead <= 99 ? 0 : 1; }

// The order left, top, right, bottom is part of the file format; ReadRect must keep the same one.
void WriteRect(Archive& ar, const CRect& r) {
    ar.WriteLong(r.left);
    ar.WriteLong(r.top);
    ar.WriteLong(r.right);
    ar.WriteLong(r.bottom);
}

CRect ReadRect(Archive& ar) {
    CRect r;
    r.left = ar.ReadLong();
    r.top = ar.ReadLong();
    r.right = ar.ReadLong();
    r.bottom = ar.ReadLong();
    return r;
}

// A coordinate of a fixed-layout file in logical units; a damaged file's
// value is held where the product still fits.
int32_t ScaledCoordinate(int32_t v) {
    // 2147483647 / 96 rounds down to 22369621, and 22369621 * 96 = 2147483616 still fits, so the
    // multiplication cannot overflow in either direction.
    constexpr int32_t kLimit = std::numeric_limits<int32_t>::max() / kUPortParts;
    return std::clamp(v, -kLimit, kLimit) * kUPortParts;
}

CRect ScaledPortParts(const CRect& r) {
    return {ScaledCoordinate(r.left), ScaledCoordinate(r.top), ScaledCoordinate(r.right),
            ScaledCoordinate(r.bottom)};
}

// The input and bidirectional ports' picture; wide ports move right by a
// unit to make room for the value.
void LayOutDrivingPort(TPort& port, int32_t extentRight, bool withDirection) {
    // The width comes from the pins present while the constructor runs. With 16 bits the shift is
    // 96, so the value box moves from 96..288 to 192..384; 8 bits stay unshifted.
    const int32_t shift = port.BitCount() > 8 ? kUPortParts : 0;
    port.m_rect = Units(0, 0, extentRight, 2);
    port.m_oldRect = Units(0, 0, extentRight - 1, 2);
    port.m_rect.right += shift;
    port.m_oldRect.right += shift;
    port.valueBox = Units(1, 0, 3, 2);
    port.upBox = Units(3, 0, 5, 1);
    port.downBox = Units(3, 1, 5, 2);
    for (CRect* box : {&port.valueBox, &port.upBox, &port.downBox}) {
        box->left += shift;
        box->right += shift;
    }
    port.nameBox = Units(0, 0, 1, 2);
    // Without a direction box the rectangle is inverted, left 96 and right 0, so no point lies
    // between its edges.
    port.directionBox = withDirection ? Units(5, 0, 6, 1) : CRect{kUPortParts, kUPortParts, 0, 0};
    port.isInput = 1;
    port.symbolLayout = LayoutForNewPort();
}

void LayOutOutputPort(TPort& port) {
    port.m_rect = {0, 0, 5, 2};
    port.m_oldRect = {1, 0, 5, 2};
    port.valueBox = {1, 0, 3, 2};
    port.nameBox = {3, 0, 5, 2};
    port.isInput = 0;
    port.symbolLayout = LayoutForNewPort();
}

}  // namespace

// ---- TPort ------------------------------------------------------------------------------

TPort::TPort() : holdTime("", kValueReal, -1) {
    m_modelClass = kTypeGeneralPort;
    ResetFields();
}

TPort::TPort(CPartTemplate& partTemplate, CCktDoc* doc)
    : CPart(partTemplate, doc), holdTime("", kValueReal, -1) {
    m_modelClass = kTypeGeneralPort;
    ResetFields();
}

// The trace link is not taken over, so a copy does not claim the original's trace.
TPort::TPort(const TPort& other)
    : CPart(other),
      symbolLayout(other.symbolLayout),
      valueBox(other.valueBox),
      upBox(other.upBox),
      downBox(other.downBox),
      nameBox(other.nameBox),
      directionBox(other.directionBox),
      bitCount(other.bitCount),
      useFullPicture(other.useFullPicture),
      holdTime("", kValueReal, -1),
      assertLow(other.assertLow),
      isInput(other.isInput),
      numberFormat(other.numberFormat),
      propertiesEnabled(other.propertiesEnabled) {}

// Besides the TPort constructors, the probe's constructors call this to undo the output port's
// boxes. It leaves the model class and the outer rectangles alone.
void TPort::ResetFields() {
    valueBox = upBox = downBox = nameBox = directionBox = CRect{};
    useFullPicture = 1;
    numberFormat = 1;
    showDetails = 1;
    propertiesEnabled = 1;
    symbolLayout = 0;
    assertLow = 0;
    isInput = 0;
    trace = nullptr;
}

// Null when the part's behavior is not a port model; the property dialogs then return without
// opening.
TPortModel* TPort::GetPortModel() const { return dynamic_cast<TPortModel*>(GetBehavior()); }

bool TPort::HasConditionalGraphics() const {
    return GetSymbol() != nullptr && GetSymbol()->HasConditionalVisibility();
}

// The count comes from the part's internal pins, and from the model only when there are none. The
// bitCount field is not consulted, so it has no say in how many bits are driven.
int TPort::BitCount() const {
    if (CIntPins* pins = GetIntPins(); pins != nullptr && pins->Group(0).GetSize() > 0)
        return pins->Group(0).GetSize();
    const CDigitalModel* model = GetDigitalModel();
    return model != nullptr ? model->GetModelPinCount() : 0;
}

void TPort::Serialize(Archive& ar) {
    // The base part goes first in both directions, and the fields below must be read in exactly
    // the order they are written.
    CPart::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteLong(showDetails);
        ar.WriteLong(useFullPicture);
        ar.WriteLong(assertLow);
        WriteRect(ar, directionBox);
        WriteRect(ar, downBox);
        ar.WriteLong(isInput);
        WriteRect(ar, nameBox);
        ar.WriteLong(bitCount);
        WriteRect(ar, upBox);
        WriteRect(ar, valueBox);
        // The condition matches the reading side's "101 or later"; for an older file numberFormat
        // keeps the constructor's 1, decimal.
        if (FileVersionWritten > 100) ar.WriteLong(numberFormat);
        return;
    }
    showDetails = ar.ReadLong();
    useFullPicture = ar.ReadLong();
    assertLow = ar.ReadLong();
    directionBox = ReadRect(ar);
    downBox = ReadRect(ar);
    isInput = ar.ReadLong();
    nameBox = ReadRect(ar);
    bitCount = ar.ReadLong();
    // Files before version 70 hold one more number here; it is read and dropped so that the boxes
    // after it line up.
    if (FileVersionRead < 70) ar.ReadLong();
    upBox = ReadRect(ar);
    valueBox = ReadRect(ar);
    if (FileVersionRead >= 101) numberFormat = ar.ReadLong();
    // These files store coordinates in grid units, so a right edge of 5 becomes 480. The outer
    // rectangles are scaled along with the boxes to keep the picture in one scale.
    if (FileVersionRead <= 100) {
        symbolLayout = 0;
        m_rect = ScaledPortParts(m_rect);
        m_oldRect = ScaledPortParts(m_oldRect);
        for (CRect* box : {&valueBox, &upBox, &downBox, &nameBox, &directionBox})
            *box = ScaledPortParts(*box);
    } else if (GetClassRecord() == TPort::StaticClassRecord() || IsClock()) {
        // The layout is not in the file; the general port is made only
        // from its template, which gives it the symbol layout, and a clock
        // draws and is edited through its symbol. The other kinds keep what
        // their constructors decided.
        symbolLayout = 1;
    }
}

// ---- the kinds ----------------------------------------------------------------------------

TInPort::TInPort() {
    // The TPort constructor has already set the general type and cleared the boxes, so both lines
    // replace defaults.
    m_modelClass = kTypeInputPort;
    LayOutDrivingPort(*this, 6, false);
}
TInPort::TInPort(CPartTemplate& partTemplate, CCktDoc* doc) : TPort(partTemplate, doc) {
    m_modelClass = kTypeInputPort;
    LayOutDrivingPort(*this, 6, false);
}

TOutPort::TOutPort() {
    m_modelClass = kTypeOutputPort;
    LayOutOutputPort(*this);
}
TOutPort::TOutPort(CPartTemplate& partTemplate, CCktDoc* doc) : TPort(partTemplate, doc) {
    m_modelClass = kTypeOutputPort;
    LayOutOutputPort(*this);
}

// A probe always has the fixed layout with the output port's small picture.
TProbe::TProbe() { ResetFields(); }
TProbe::TProbe(CPartTemplate& partTemplate, CCktDoc* doc) : TOutPort(partTemplate, doc) {
    // Running after the output port's constructor, this empties the value and name boxes and sets
    // symbolLayout back to 0, while the model class and outer rectangles stay those of an output
    // port.
    ResetFields();
}

TBiDirect::TBiDirect() {
    m_modelClass = kTypeBiDirectPort;
    LayOutDrivingPort(*this, 7, true);
}
TBiDirect::TBiDirect(CPartTemplate& partTemplate, CCktDoc* doc) : TOutPort(partTemplate, doc) {
    // The TOutPort constructor has laid the part out as an output by now; this replaces that
    // picture and leaves the port starting as an input.
    m_modelClass = kTypeBiDirectPort;
    LayOutDrivingPort(*this, 7, true);
}

// A null part, or one that is no port, gives null.
TPort* PortPartOf(CPartBase* part) { return dynamic_cast<TPort*>(part); }

// The caller receives a newly allocated part, or null for a template type that is not a port's.
CPart* CreatePortPart(int templateType, CPartTemplate& partTemplate, CCktDoc* doc) {
    switch (templateType) {
        case kTypeInputPort:
            return new TInPort(partTemplate, doc);
        case kTypeOutputPort:
            return new TOutPort(partTemplate, doc);
        case kTypeSignalProbe:
            return new TProbe(partTemplate, doc);
        case kTypeBiDirectPort:
            return new TBiDirect(partTemplate, doc);
        case kTypeGeneralPort: {
            auto* port = new TPort(partTemplate, doc);
            // ResetFields left this at 0, so it has to be set after construction.
            port->symbolLayout = 1;
            return port;
        }
        default:
            return nullptr;
    }
}

namespace {

constexpr int kDigitalModelGroup = 4;

// Fixes the type at compile time, so that each kind has a plain function of the two arguments the
// registries take.
template <int Type>
CPart* MakePort(CPartTemplate& partTemplate, CCktDoc* doc) {
    return CreatePortPart(Type, partTemplate, doc);
}

// Templates of the port types make port parts, and the placement commands
// of the ports find them by class name.
const bool kPortsRegistered = [] {
    // This runs during static initialization, before main, so both registries must already be
    // usable then.
    RegisterPartClass(kDigitalModelGroup, kTypeInputPort, &MakePort<kTypeInputPort>);
    RegisterPartClass(kDigitalModelGroup, kTypeOutputPort, &MakePort<kTypeOutputPort>);
    RegisterPartClass(kDigitalModelGroup, kTypeSignalProbe, &MakePort<kTypeSignalProbe>);
    RegisterPartClass(kDigitalModelGroup, kTypeBiDirectPort, &MakePort<kTypeBiDirectPort>);
    RegisterPartClass(kDigitalModelGroup, kTypeGeneralPort, &MakePort<kTypeGeneralPort>);
    // Only these three kinds can be made by class name; the probe and the general port are
    // registered by template type alone.
    RegisterDigitalPartMaker("TInPort", &MakePort<kTypeInputPort>);
    RegisterDigitalPartMaker("TOutPort", &MakePort<kTypeOutputPort>);
    RegisterDigitalPartMaker("TBiDirect", &MakePort<kTypeBiDirectPort>);
    return true;
}();

}  // namespace
