#pragma once
// The base of every graphic of a part symbol: the shared fields, their
// archive record, the editing hooks, the schematic colour rules and the
// conditional display driven by the owning part's pin states.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

class CSymbol;
class PartsDatabase;
class Recordset;
class SymbolEditView;
class SymbolPart;
struct ChooseFontRecord;
struct GraphicUndoAction;

enum ShapeType : int16_t {
    kShapeBase = 0,
    kShapeLine = 1,
    kShapeRectangle = 2,
    kShapeEllipse = 3,
    kShapePin = 4,
    kShapeTextField = 5,
    kShapeGroup = 6,
    kShapePolygon = 8,
    kShapeArc = 9,
};

enum GraphicCondition : int32_t {
    kConditionNone = 0,
    kConditionEqual = 1,
    kConditionGreater = 2,
    kConditionLess = 3,
    kConditionHigh = 4,
    kConditionLow = 5,
};

enum GraphicOperation : int32_t {
    kOperationNone = 0,
    kOperationToggle = 1,
    kOperationIncrement = 2,
    kOperationDecrement = 3,
    kOperationSetHigh = 4,
    kOperationSetLow = 5,
    kOperationSetUnknown = 6,
    kOperationSetValue = 7,
};

// Mouse cursors the graphics ask for over their handles and bodies.
enum GraphicCursor : int {
    kCursorLineEnd = 102,
    kCursorSizeWE = 107,
    kCursorSizeNWSE = 116,
    kCursorSizeNESW = 117,
    kCursorSizeNS = 118,
    kCursorMove = 134,
};

class TGraphicObject : public Persistent {
    Z9_DECLARE_SERIAL(TGraphicObject)
public:
    TGraphicObject();
    TGraphicObject(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    TGraphicObject(const TGraphicObject& other);
    TGraphicObject& operator=(const TGraphicObject&) = delete;
    ~TGraphicObject() override;

    void Serialize(Archive& ar) override;
    // The symbol or group that lists a graphic adopts it.
    bool HoldForLoad() override { return true; }

    virtual bool IsTemporary() const { return false; }
    virtual bool IsDrawable() const { return true; }
    virtual void Scale(double factor);
    virtual void SetDrawOrder(int32_t position) { m_drawOrder = position; }
    virtual int32_t GetDrawOrder() const { return m_drawOrder; }
    virtual void SetId(int16_t id, bool undo);
    virtual int16_t GetId() const { return m_id; }
    virtual void SetScale(double factor) { m_scale = factor; }
    virtual double GetScale() const { return m_scale; }
    virtual bool IsText() const { return false; }
    virtual bool IsLine() const { return false; }
    virtual bool IsRectKind() const { return false; }
    virtual bool IsPolygon() const { return false; }
    virtual bool IsArc() const { return false; }
    virtual bool IsEllipse() const { return false; }
    virtual bool IsPin() const { return false; }
    virtual bool IsGroup() const { return false; }
    virtual void SetChooseFont(const ChooseFontRecord& record) {}
    virtual const ChooseFontRecord* GetChooseFont() const { return nullptr; }
    virtual void SetThickness(int16_t thickness) { m_thickness = thickness; }
    virtual int16_t GetThickness() const { return m_thickness; }
    virtual CPoint GetTopLeft() const;
    virtual CPoint GetBottomRight() const;
    // Shapes put their bounds into `rect`; the base leaves it as given.
    virtual void GetBoundingRect(CRect& rect) const {}
    // The bounds grown by 2 plus the scaled pen width.
    virtual void GetInvalidRect(CRect& rect) const;
    virtual bool IsShapeType(int16_t code) const { return code == GetShapeType(); }
    virtual bool CanFill() const { return false; }
    virtual void SetColor(COLORREF color) { m_color = color; }
    virtual void SetFill(COLORREF fillColor, bool filled) {}
    virtual COLORREF GetColor() const { return m_color; }
    virtual std::unique_ptr<TGraphicObject> Clone() const;
    virtual CPoint GetPoint1() const { return m_point1; }
    virtual CPoint GetPoint2() const { return m_point2; }
    virtual void SetPoint1(int32_t x, int32_t y) { m_point1 = {x, y}; }
    virtual void SetPoint2(int32_t x, int32_t y) { m_point2 = {x, y}; }
    virtual int16_t GetShapeType() const { return kShapeBase; }
    // On the schematic, scaled by `factor` about the origin (ox, oy).
    virtual void Draw(int mode, int kind, DrawContext& dc, double factor, int32_t ox, int32_t oy) {}
    // In the symbol editor, in symbol units.
    virtual void DrawInEditor(int flag, DrawContext& dc) {}
    virtual void ImportTransform(int32_t dx, int32_t dy);
    virtual bool IntersectsRect(const CRect& rect) const { return false; }
    virtual bool HitTest(int32_t x, int32_t y, int32_t tolerance) { return false; }
    virtual int HitHandle(int32_t x, int32_t y) const { return 0; }
    virtual void MoveBy(int32_t dx, int32_t dy, bool undo);
    virtual void MoveHandle(int32_t dx, int32_t dy, int handle, bool undo);
    virtual void Transpose(int32_t x, int32_t y, bool undo);
    virtual void FlipVertical(int32_t x, int32_t y, bool undo) {}
    virtual void FlipHorizontal(int32_t x, int32_t y, bool undo) {}
    virtual void Rotate90(int32_t x, int32_t y, bool undo);
    virtual void SetSelected(bool selected) { m_selected = selected; }
    virtual bool IsSelected() const { return m_selected; }
    virtual void DrawSelectedOutline(DrawContext& dc, double factor, int32_t ox, int32_t oy) {}
    virtual void DrawHandles(DrawContext& dc) {}
    // Repaints the graphic's area in the editor view.
    virtual void Invalidate(SymbolEditView& view, DrawContext& dc, bool erase) {}
    // The graphic's own dialog in the editor; nothing for plain shapes.
    virtual void EditProperties(SymbolEditView& view, DrawContext& dc) {}
    // True when the graphic claims the point; `cursor` receives the cursor.
    virtual bool UpdateCursor(int32_t x, int32_t y, int& cursor) const { return false; }
    virtual void LoadExtra(Archive& ar);
    virtual void StoreExtra(Archive& ar);

    // ---- rows of the parts database ----
    // The recordset on the table that holds the graphic's row.
    virtual Recordset& GetRecordset(PartsDatabase& parts) const;
    Recordset& GetObjectsRecordset(PartsDatabase& parts) const;
    // Add the graphic's rows for the named symbol. False after the message
    // for an empty name; a database failure is shown and passed on.
    virtual bool StoreNew(PartsDatabase& parts, const std::string& symbolName);
    virtual bool StoreForUpdate(PartsDatabase& parts, const std::string& symbolName);
    bool StoreChecked(PartsDatabase& parts, const std::string& symbolName);
    // Fills the row begun on GetRecordset and writes it.
    virtual bool Store(PartsDatabase& parts, const std::string& symbolName, bool update);
    // Every coordinate the row keeps in a 16-bit column fits there.
    virtual bool FitsRowColumns() const;

    // Owner: the symbol, or a part for graphics attached to a part directly.
    void SetOwner(Persistent* owner) { m_owner = owner; }
    Persistent* GetOwner() const { return m_owner; }
    CSymbol* GetSymbol() const;
    SymbolPart* GetPart() const;

    // Computes the colours and visibility of the conditional display from the
    // owning part's pin state. False when the evaluation gave no colours (the
    // outputs are then left as they were).
    bool EvaluateCondition(COLORREF& fill, COLORREF& border, bool& visible) const;
    // The signed value the condition compares; false when it gave none.
    bool FindConditionValue(int64_t& value) const;
    // True when `pin` names bit `bit` of the bus `bus`: the bus name, "_"
    // and the bit number.
    static bool IsBusBit(std::string_view pin, std::string_view bus, long& bit);

    // A point scaled about the origin, as every schematic drawing does.
    static CPoint ScalePoint(CPoint p, double factor, int32_t ox, int32_t oy);
    static CRect ScaleRect(const CRect& r, double factor, int32_t ox, int32_t oy);
    // Design-file units to symbol units; the import sets the origin first.
    static CPoint ImportPoint(CPoint p, int32_t dx, int32_t dy);
    static void SetImportOrigin(CPoint origin) { s_importOrigin = origin; }
    static CPoint GetImportOrigin() { return s_importOrigin; }

    // Plain field access for the editor dialogs, the symbol and the import.
    int32_t GetRotation() const { return m_rotation; }
    void SetRotation(int32_t angle) { m_rotation = angle; }
    bool RotatesWithSymbol() const { return m_rotatesWithSymbol; }
    void SetRotatesWithSymbol(bool rotates) { m_rotatesWithSymbol = rotates; }
    int16_t GetGroup() const { return m_group; }
    void SetGroup(int16_t group) { m_group = group; }
    const std::string& GetPinName() const { return m_pinName; }
    void SetPinName(std::string name) { m_pinName = std::move(name); }
    int32_t GetOperation() const { return m_operation; }
    void SetOperation(int32_t op) { m_operation = op; }
    int32_t GetCondition() const { return m_condition; }
    void SetCondition(int32_t condition) { m_condition = condition; }
    int32_t GetOperationValue() const { return m_operationValue; }
    void SetOperationValue(int32_t v) { m_operationValue = v; }
    int32_t GetConditionValue() const { return m_conditionValue; }
    void SetConditionValue(int32_t v) { m_conditionValue = v; }
    void SetConditionColors(COLORREF trueFill, COLORREF falseFill, COLORREF trueBorder,
                            COLORREF falseBorder);
    COLORREF GetTrueFillColor() const { return m_trueFillColor; }
    COLORREF GetFalseFillColor() const { return m_falseFillColor; }
    COLORREF GetTrueBorderColor() const { return m_trueBorderColor; }
    COLORREF GetFalseBorderColor() const { return m_falseBorderColor; }
    bool IsVisibleWhenTrue() const { return m_visibleWhenTrue; }
    bool IsVisibleWhenFalse() const { return m_visibleWhenFalse; }
    void SetVisibility(bool whenTrue, bool whenFalse) {
        m_visibleWhenTrue = whenTrue;
        m_visibleWhenFalse = whenFalse;
    }
    COLORREF GetFillColor() const { return m_fillColor; }
    bool IsFilled() const { return m_filled; }

protected:
    // Design-file units (1/25400 inch) to 1/96 inch.
    static constexpr double kImportUnits = 0.003779527559055118;

    static void WritePoint(Archive& ar, CPoint p);
    // Coordinates beyond kMaxSymbolCoordinate are load errors.
    static CPoint ReadPoint(Archive& ar);
    static void WriteRect(Archive& ar, const CRect& r);
    static CRect ReadRect(Archive& ar);
    // A logical rectangle converted to device units and repainted.
    static void InvalidateLogical(SymbolEditView& view, DrawContext& dc, const CRect& r,
                                  bool erase);
    // Corners of the bounding rectangle, for shapes whose corners are not
    // their two points.
    CPoint BoundsTopLeft() const;
    CPoint BoundsBottomRight() const;
    // Hands an undo action to the editing document of the owning symbol.
    void RecordUndo(const GraphicUndoAction& action) const;
    void RecordUndo(int kind, int32_t a, int32_t b, int32_t c = 0) const;
    // Schematic pen width: thickness x line-width scale, truncated.
    int ScaledPenWidth() const;
    // The colours of schematic drawing after the selected-outline rule:
    // `rule` names the rule that chose them (2 part colour, 3 missing
    // model, 4 filled, 5 conditional, 6 plain).
    struct SchematicColors {
        bool visible = true;
        bool conditional = false;
        bool wantsFill = false;
        int rule = 6;
        COLORREF pen = 0;
        COLORREF brush = 0;
        int width = 0;
    };
    SchematicColors ComputeSchematicColors(int kind, bool canFill) const;
    // What every shape's schematic drawing starts with: a condition without
    // pin name is dropped, a selected graphic in mode 4 draws its selected
    // outline alone, and the colour rules pick pen and brush. False when
    // nothing more is to be drawn.
    bool BeginSchematicDraw(int mode, int kind, DrawContext& dc, double factor, int32_t ox,
                            int32_t oy, bool canFill, SchematicColors& colors);
    static void SelectSchematicColors(DrawContext& dc, const SchematicColors& colors);
    // Dash-dot black pen of width 1, the fill brush when filled.
    void SelectOutlinePenAndBrush(DrawContext& dc, bool canFill) const;
    // The black stock pen and no brush, for handle squares.
    static void SelectHandlePen(DrawContext& dc);
    // A condition without pin name is dropped before drawing.
    void ResetConditionWithoutPin();
    // Common editor pen and brush: dotted when selected, else solid.
    void SelectEditorPenAndBrush(DrawContext& dc, bool canFill) const;
    static void DrawHandleSquare(DrawContext& dc, CPoint p);
    static bool InHandleSquare(CPoint handle, int32_t x, int32_t y);

    bool m_selected = false;
    CPoint m_point1;
    CPoint m_point2;
    int16_t m_group = -1;
    int16_t m_id = -1;
    COLORREF m_color = 0;
    int16_t m_thickness = 1;
    double m_scale = 1.0;
    Persistent* m_owner = nullptr;
    int32_t m_rotation = 0;
    bool m_rotatesWithSymbol = true;
    std::string m_pinName;
    int32_t m_operation = 0;
    int32_t m_condition = 0;
    int32_t m_operationValue = 0;
    int32_t m_conditionValue = 0;
    COLORREF m_trueFillColor = 0;
    COLORREF m_falseFillColor = 0;
    COLORREF m_trueBorderColor = 0;
    COLORREF m_falseBorderColor = 0;
    bool m_visibleWhenTrue = true;
    bool m_visibleWhenFalse = true;
    COLORREF m_fillColor = 0;
    bool m_filled = false;
    int32_t m_drawOrder = 0;

private:
    static inline CPoint s_importOrigin{0, 0};
};

// Reads an object array whose entries must be new objects of `expected`
// (no null entries, no references to objects read before). Each new
// object goes to `take` as soon as it is read, so nothing leaks when a
// later entry fails; a bad entry is an ArchiveError.
void ReadOwnedObjects(Archive& ar, const ClassRecord* expected, const char* what,
                      const std::function<void(std::unique_ptr<Persistent>)>& take);
// True when the next object reference in the archive creates a new object.
bool NextObjectIsNew(const Archive& ar);

// What a symbol file may hold: coordinates and sizes far beyond any drawing
// yet small enough that placing, moving, turning, scaling and zooming a
// symbol stay inside 32 bits; a font height no text comes near.
constexpr int32_t kMaxSymbolCoordinate = 1 << 22;
constexpr int32_t kMaxSymbolFontHeight = 1 << 14;
constexpr double kMaxSymbolScale = 256.0;
// One coordinate from a symbol file; one outside the bound is a load error.
int32_t ReadSymbolCoordinate(Archive& ar, const char* what);
// A font height or width from a symbol file, bounded the same way.
int32_t ReadSymbolFontSize(Archive& ar, const char* what);
