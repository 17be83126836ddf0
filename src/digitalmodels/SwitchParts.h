#pragma once
// The switch parts a user clicks during a run (the hexadecimal keypad, the
// keypad with a hold pulse, the toggle switch and the eight-lever DIP
// switch) and the seven-segment display parts. The value lives in the
// part's model; a click changes the pins' drive levels and the model's
// next evaluation lets exactly the changed pins take effect.
#include "digital/PortParts.h"

enum SwitchTypeCode : int16_t {
    kTypeSevenSeg = 115,
    kTypeKeypad = 126,
    kTypeToggle = 127,
    kTypeDIP8 = 128,
    kTypeKeypadHold = 164,
};

// What the switch clicks share: the common frame around each kind's own
// change of the value.
class TSwitchPort : public TPort {
public:
    using TPort::TPort;
    int IsInput() const override { return 1; }
    void OnSimulationClick(DrawContext* dc, CPoint point, int& passOn, int& changed,
                           int requireHit, CCktView* view) override;
    // The click area relative to the part's position.
    virtual CRect ControlArea() const = 0;

protected:
    // The kind's own change of value for a press inside the control area.
    virtual void Press(CPoint point, int& changed) = 0;
    // Runs after every press, whatever it did.
    virtual void AfterClick() {}
    // Scheduled levels take the drive levels: what the model's next
    // evaluation compares against.
    void ScheduleDriveLevels();
    // The value of the pins' scheduled levels.
    int64_t ScheduledValue() const;
};

class TKeypadPort : public TSwitchPort {
    Z9_DECLARE_SERIAL(TKeypadPort)
public:
    TKeypadPort();
    TKeypadPort(CPartTemplate& partTemplate, CCktDoc* doc);
    TKeypadPort(const TKeypadPort& other);
    CElementInList* Clone() const override { return new TKeypadPort(*this); }
    void ResetTypeCode() override { m_modelClass = kTypeKeypad; }
    void ResetPortFields() override {}
    void DrawDefault(DrawContext*, CCktDoc*) override {}
    // Its pins come from its template, never from its symbol.
    void CreatePins() override {}
    CRect ControlArea() const override;
    // Always the built-in picture.
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;

protected:
    void Press(CPoint point, int& changed) override;
    int KeyAt(CPoint point) const;
};

class TKeypadPortNew : public TKeypadPort {
    Z9_DECLARE_SERIAL(TKeypadPortNew)
public:
    TKeypadPortNew();
    TKeypadPortNew(CPartTemplate& partTemplate, CCktDoc* doc);
    TKeypadPortNew(const TKeypadPortNew& other) = default;
    CElementInList* Clone() const override { return new TKeypadPortNew(*this); }
    // The port's form, then the hold time.
    void Serialize(Archive& ar) override;

protected:
    void Press(CPoint point, int& changed) override;
};

class TToggle : public TSwitchPort {
    Z9_DECLARE_SERIAL(TToggle)
public:
    TToggle();
    TToggle(CPartTemplate& partTemplate, CCktDoc* doc);
    TToggle(const TToggle& other) = default;
    CElementInList* Clone() const override { return new TToggle(*this); }
    void ResetTypeCode() override { m_modelClass = kTypeToggle; }
    CRect ControlArea() const override;
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;

protected:
    void Press(CPoint point, int& changed) override;
};

class TDIP8 : public TSwitchPort {
    Z9_DECLARE_SERIAL(TDIP8)
public:
    TDIP8();
    TDIP8(CPartTemplate& partTemplate, CCktDoc* doc);
    TDIP8(const TDIP8& other) = default;
    CElementInList* Clone() const override { return new TDIP8(*this); }
    void ResetTypeCode() override { m_modelClass = kTypeDIP8; }
    CRect ControlArea() const override;
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    // The lever a press at that point moves, 0..7.
    int LeverAt(CPoint point) const;

protected:
    void Press(CPoint point, int& changed) override;
    void AfterClick() override { SetPinsForDirection(); }
};

// The seven-segment display: drawn from its symbol, or (a part from a file
// of the fixed-layout era) with the built-in segments over it.
class TSevenSeg : public CPart {
    Z9_DECLARE_SERIAL(TSevenSeg)
public:
    TSevenSeg();
    TSevenSeg(CPartTemplate& partTemplate, CCktDoc* doc);
    TSevenSeg(const TSevenSeg& other);
    CElementInList* Clone() const override { return new TSevenSeg(*this); }
    void Draw(DrawContext* dc, CCktDoc* doc, int type, int kind) override;
    // One segment in the colour of its pin's input.
    void DrawSegment(DrawContext* dc, int pin) const;
    // The colour a segment pin shows: black for 1, the background for 0,
    // grey for anything not driven resistively or strongly.
    static COLORREF SegmentColor(int level, int strength, bool inverted, COLORREF background);

    uint8_t symbolLayout = 0;
};

class TSevenSegNew : public TPort {
    Z9_DECLARE_SERIAL(TSevenSegNew)
public:
    TSevenSegNew() = default;
    TSevenSegNew(const TSevenSegNew& other) = default;
    CElementInList* Clone() const override { return new TSevenSegNew(*this); }
    int IsOutputPort() const override { return 1; }
};

// The part made for a switch or display template type; null for others.
CPart* CreateSwitchPart(int templateType, CPartTemplate& partTemplate, CCktDoc* doc);
