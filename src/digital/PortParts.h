#pragma once
// The port parts through which a user or a stimulus drives and watches a
// running digital circuit: the general port and its input, output, probe
// and bidirectional kinds. A port keeps no value itself; its port model
// does. The part carries the presentation settings, the direction and the
// link to its trace.
#include <cstdint>
#include <string>

#include "digital/DigitalSimResDoc.h"
#include "model/Value.h"
#include "parts/Part.h"
#include "platform/DrawContext.h"

class TPortModel;
class CCktView;
struct OldDeviceRecord;
class DrawContext;

// Digital type codes of the port kinds.
enum PortTypeCode : int16_t {
    kTypeClock = 7,
    kTypeInputPort = 15,
    kTypeOutputPort = 16,
    kTypeSignalProbe = 97,
    kTypeBiDirectPort = 105,
    kTypeNetConnector = 108,
    kTypeGeneralPort = 165,
};

class TPort : public CPart, public TraceLinkedPart {
    Z9_DECLARE_SERIAL(TPort)
public:
    TPort();
    TPort(CPartTemplate& partTemplate, CCktDoc* doc);
    TPort(const TPort& other);
    TPort& operator=(const TPort&) = delete;

    CElementInList* Clone() const override { return new TPort(*this); }
    // The part's own form, then the port's fields gated on the version.
    void Serialize(Archive& ar) override;

    int IsPort() const override { return 1; }
    // Whether the port drives the circuit.
    virtual int IsInput() const { return isInput; }
    virtual void ResetTypeCode() { m_modelClass = kTypeGeneralPort; }
    // Empties the boxes and puts the presentation settings back.
    void ResetFields();

    // The port model behind the part; null when the model is of another kind.
    TPortModel* GetPortModel() const;
    // The number of bits: the part's internal pins, else its model's pins.
    int BitCount() const;

    // ---- clicks during a run (PortClicks.cpp) ----
    // A press on a part of the fixed layout: `passOn` lets the view go on
    // selecting and dragging; `changed` asks it to record and spread the
    // port's new value. With `requireHit` a press beside the click areas
    // opens the properties instead.
    virtual void OnSimulationClick(DrawContext* dc, CPoint point, int& passOn, int& changed,
                                   int requireHit, CCktView* view);
    // The number shown for a value, and the value for a number shown: the
    // complement within the bits when asserted low, unless level letters
    // are on.
    static int64_t DisplayedNumber(int64_t value, int bits, bool levelLetters, int32_t assertLow);
    // The circuit's "H"/"L" display of single bits.
    bool LevelLettersOn() const;
    // The part's boxes at its position.
    CRect AtPosition(const CRect& box) const;
    // Every model pin drives as an input (kind 3, strong, its wires queued)
    // or watches as an output (kind 0, undriven).
    void SetPinsForDirection();
    // Drives the circuit or lets go of it, as the direction box swaps it; a
    // port already in that state has its pins set for it again.
    void SetDrivingState(bool driving);
    // Properties while propertiesEnabled is set; none for a legacy symbol.
    void EditSymbol(CCktDoc* doc) override;
    // What the port takes of an older logic-simulator record once the
    // part's own conversion has placed and wired it; the general port
    // takes nothing more.
    using CPart::ConvertOldLogicPart;
    virtual void ConvertOldLogicPart(const OldDeviceRecord& record);
    virtual void ResetPortFields() { ResetFields(); }
    // With the fixed layout each external pin sits a grid unit lower for
    // every index.
    virtual void LayoutLegacyPins();

    // ---- the built-in pictures (PortPictures.cpp) ----
    // Through the symbol; a part of the fixed layout adds its bus width.
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    // Whether the part draws its own picture rather than its symbol.
    bool DrawsBuiltInPicture() const { return symbolLayout == 0 || useFullPicture == 0; }
    // The value text into the value box: the output kinds read their pins
    // first; the others draw nothing here.
    virtual void DrawValue(DrawContext* dc) {}
    // The width of the first pin's group above the pin, when wider than
    // one bit.
    virtual void DrawBusWidth(DrawContext* dc, int type, int kind);
    // The bidirectional port's drive for its direction; nothing when set.
    virtual void ResetDriveForDirection(int keep) {}
    // With the fixed layout both give the body at the part's position.
    CRect GetFullRect() const override;
    CRect GetSymbolRect() const override;
    // The text of a number with the port's bits, level letters and assert
    // low; "Z" for a read strength of 1 and "?" for 0 when `strength` is
    // given.
    std::string ValueText(int64_t value, int strength = -1) const;
    // The document's part font scaled by 8 times the factor; the default
    // text font without a document.
    static LogFont ScaledPartFont(const CCktDoc* doc, double factor);
    // The value font's factor for that many bits.
    static double CountFontFactor(int bits);
    // The raster operation of a built-in picture for the highlight type and
    // drawing mode, and whether the details (value, arrows, name) show.
    static RasterOp PictureRop(bool selected, int type, int kind, bool& details);
    // The schematic grid step in logical units.
    static int32_t PictureGridStep();

    // ---- property dialogs (PortDialogs.cpp) ----
    // Each kind opens its own dialog; the general port edits its model.
    void EditModel(DrawContext* dc, uint8_t keepRunMode) override;
    void EditProperties(DrawContext* dc, CCktDoc* doc) override;
    void EditInputPortProperties();
    // As an input while it drives, else as an output.
    void EditBiDirectProperties();
    void EditOutputPortProperties();
    void EditOutputSideProperties();
    void EditToggleProperties();
    void EditDIPProperties();
    void EditKeypadProperties();
    void EditKeypadHoldProperties();
    // The pins made afresh for that many bits: one internal pin, one model
    // pin of that kind (strong, named `baseName`) and one model-pin record
    // per bit; the first external pin spans them.
    using CPart::RebuildPins;
    void RebuildPins(int bits, const std::string& baseName, int32_t kind);

    // ---- what its symbol asks of a port ----
    int64_t ReadPortPinsValue() const override;
    bool IsDigitalPortPart() const override { return true; }
    bool IsPortInverted() const override { return assertLow != 0; }
    int32_t GetPortState() const override { return IsInput(); }
    bool IsPortStyle() const override { return true; }
    // Graphics shown or hidden by the port's state: the view repaints it
    // after each change.
    bool HasConditionalGraphics() const override;

    // ---- the trace link ----
    TDigitalSignal* GetTraceLink() const override { return trace; }
    void SetTraceLink(TDigitalSignal* link) override { trace = link; }
    int32_t GetInvertedSetting() const override { return assertLow; }

    // ---- fields, in their file order where stored ----
    uint8_t symbolLayout = 0;
    CRect valueBox, upBox, downBox, nameBox, directionBox;
    int32_t bitCount = 0;
    int32_t useFullPicture = 1;
    CValue holdTime;
    int32_t assertLow = 0;
    int32_t isInput = 0;
    int32_t numberFormat = 1;
    int32_t showDetails = 1;
    TDigitalSignal* trace = nullptr;
    int32_t propertiesEnabled = 1;

protected:
    // The direction box: input becomes output and back.
    void SwapDirection(TPortModel& model);
    // The pen of a picture: red for a selected part outside the plain modes.
    Pen PicturePen(int kind) const;
    // The hollow up and down arrows in their boxes.
    void DrawUpDownArrows(DrawContext* dc) const;
    // The input and bidirectional ports' picture; `withDirection` lays out
    // and draws the direction box.
    void DrawDrivingPicture(DrawContext* dc, CCktDoc* doc, int type, int kind, bool withDirection);
    // The output port's and probe's picture.
    void DrawWatchingPicture(DrawContext* dc, CCktDoc* doc, int type, int kind);
    // Reads the pins into the model; a change is recorded into the trace.
    void ReadPinsAndRecord();
    // The name beside a short lead, for a picture without its details.
    void DrawCompactPicture(DrawContext* dc, bool leadOnRight);

private:
    void EditInputSide(bool biDirect);
    void EditOutputSide(bool biDirect);
    void EditSwitch(int kind);
    // The model drives an edited value, its trace records it and the
    // circuit takes the change.
    void DriveEditedValue(int64_t value, TDigitalSignal* own);
    // The port's trace: its link, else the trace that records it.
    TDigitalSignal* EditedTrace() const;
    // The typed name (made unique) for the part and its own trace, which is
    // returned.
    TDigitalSignal* RenameWithTrace(const std::string& typed);
    // After a rename: a trace the port does not own renamed by name, and
    // the results marked changed.
    void RenameEditedTrace(const std::string& oldName, TDigitalSignal* own, bool refreshGraphs);
    void SetFirstPinActiveLow();
};

class TInPort : public TPort {
    Z9_DECLARE_SERIAL(TInPort)
public:
    TInPort();
    TInPort(CPartTemplate& partTemplate, CCktDoc* doc);
    TInPort(const TInPort& other) = default;
    CElementInList* Clone() const override { return new TInPort(*this); }
    void ResetTypeCode() override { m_modelClass = kTypeInputPort; }
    void ResetPortFields() override {}
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    void DrawDefault(DrawContext*, CCktDoc*) override {}
    // Its pins come from its template or its bit count, never from its
    // symbol: a rebuild from the symbol would lose the bus.
    void CreatePins() override {}
    // One bit per model pin of the record, each on the record's wire.
    void ConvertOldLogicPart(const OldDeviceRecord& record) override;
};

class TOutPort : public TPort {
    Z9_DECLARE_SERIAL(TOutPort)
public:
    TOutPort();
    TOutPort(CPartTemplate& partTemplate, CCktDoc* doc);
    TOutPort(const TOutPort& other) = default;
    CElementInList* Clone() const override { return new TOutPort(*this); }
    int IsInput() const override { return 0; }
    int IsOutputPort() const override { return 1; }
    void ResetTypeCode() override { m_modelClass = kTypeOutputPort; }
    void ResetPortFields() override {}
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    void DrawValue(DrawContext* dc) override;
};

class TProbe : public TOutPort {
    Z9_DECLARE_SERIAL(TProbe)
public:
    TProbe();
    TProbe(CPartTemplate& partTemplate, CCktDoc* doc);
    TProbe(const TProbe& other) = default;
    CElementInList* Clone() const override { return new TProbe(*this); }
};

class TBiDirect : public TOutPort {
    Z9_DECLARE_SERIAL(TBiDirect)
public:
    TBiDirect();
    TBiDirect(CPartTemplate& partTemplate, CCktDoc* doc);
    TBiDirect(const TBiDirect& other) = default;
    CElementInList* Clone() const override { return new TBiDirect(*this); }
    int IsInput() const override { return isInput; }
    int IsOutputPort() const override { return isInput == 0 ? 1 : 0; }
    void ResetTypeCode() override { m_modelClass = kTypeBiDirectPort; }
    // The general reset, then named "Bi", asserted high and driving.
    void ResetPortFields() override;
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    void DrawDefault(DrawContext*, CCktDoc*) override {}
    void DrawValue(DrawContext* dc) override;
    void DrawBusWidth(DrawContext*, int, int) override {}
    void ResetDriveForDirection(int keep) override;
    // Drives when the record's bidirectional flag is set, with one bit per
    // model pin of the record as the input port; else it watches.
    void ConvertOldLogicPart(const OldDeviceRecord& record) override;
};

// The port part of a placed part, or null.
TPort* PortPartOf(CPartBase* part);

// The part made for a port template type (15, 16, 97, 105, 165); null for
// any other type.
CPart* CreatePortPart(int templateType, CPartTemplate& partTemplate, CCktDoc* doc);
