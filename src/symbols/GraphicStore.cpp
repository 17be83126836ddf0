// Each graphic's rows in the symbol tables of the parts database. A writer
// that fails shows which class failed and passes the failure on, so the
// symbol's store can undo everything it wrote.
#include <limits>
#include <string>

#include "partsdb/PartsDatabase.h"
#include "partsdb/SymbolRecordsets.h"
#include "platform/Ui.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/TextField.h"

namespace {

// Stands in the pin name column of a line or text field that does not turn with its symbol, so
// that column holds either a pin name or this marker.
constexpr const char* kFixedRotation = "FIXED_ROT";
constexpr const char* kNoNameMessage =
    "Error saving graphic object... name not given, or device name not given.";

// Both limits are included: 32767 and -32768 fit, 32768 does not.
bool Fits16(int32_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool Fits16(CPoint p) { return Fits16(p.x) && Fits16(p.y); }

// Only called after FitsRowColumns said yes.
int16_t Short(int32_t v) { return static_cast<int16_t>(v); }

// Runs a row writer; a database failure gets the writer's own message and
// goes on to the caller.
template <class Write>
void Writing(const char* what, const Write& write) {
    // Writers nest, so one failure can show several messages, innermost first: a failing vertex
    // insert reports TPoint::Store and then TPolygon::Store. The rethrow keeps the original
    // DatabaseError. Other exception types pass through without a message.
    try {
        write();
    } catch (const DatabaseError&) {
        ShowMessage(std::string("exception in ") + what);
        throw;
    }
}

// The pin name comes in as an argument instead of being read from the graphic, because lines and
// text fields may put kFixedRotation in that column.
void PutConditionFields(GraphicConditionFields& row, const TGraphicObject& g,
                        const std::string& pinName) {
    row.m_condValue = g.GetConditionValue();
    row.m_condition = g.GetCondition();
    row.m_opValue = g.GetOperationValue();
    row.m_operation = g.GetOperation();
    row.m_pinName = pinName;
    row.m_falseBorderColor = static_cast<int32_t>(g.GetFalseBorderColor());
    row.m_falseFillColor = static_cast<int32_t>(g.GetFalseFillColor());
    row.m_trueBorderColor = static_cast<int32_t>(g.GetTrueBorderColor());
    row.m_trueFillColor = static_cast<int32_t>(g.GetTrueFillColor());
    row.m_visibleFalse = g.IsVisibleWhenFalse();
    row.m_visibleTrue = g.IsVisibleWhenTrue();
}

// The columns every line, rectangle, ellipse and arc row shares.
void PutShapeFields(CGraphObjectSet& row, const TGraphicObject& g, const std::string& symbolName,
                    const std::string& pinName) {
    row.m_SymbolName = symbolName;
    row.m_groupID = g.GetGroup();
    row.m_drawOrder = g.GetId();
    row.m_thickness = g.GetThickness();
    row.m_color = static_cast<int32_t>(g.GetColor());
    // Lines, rectangles, ellipses and arcs share one table, and this column records which of them
    // the row holds.
    row.m_ShapeType = g.GetShapeType();
    PutConditionFields(row, g, pinName);
}

// Short drops the high bits without any error: 40000 would be stored as -25536. The points must
// therefore have passed the class's FitsRowColumns before a writer gets here.
void PutPoints(CGraphObjectSet& row, CPoint p1, CPoint p2) {
    row.m_Point1x = Short(p1.x);
    row.m_Point1y = Short(p1.y);
    row.m_Point2x = Short(p2.x);
    row.m_Point2y = Short(p2.y);
}

}  // namespace

// ---- base -------------------------------------------------------------------------

Recordset& TGraphicObject::GetRecordset(PartsDatabase& parts) const {
    return GetObjectsRecordset(parts);
}

// The shapes table, which is also what GetRecordset returns for a class that does not override it.
// Pins, text fields, polygons and groups each name their own recordset.
Recordset& TGraphicObject::GetObjectsRecordset(PartsDatabase& parts) const {
    return *parts.m_pGraphObjectSet;
}

// Runs the common insert sequence. Store fills the fields of the row AddNew began and commits it
// with Update, so it must run between AddNew and the close. An empty symbol name is refused before
// the recordset is opened.
bool TGraphicObject::StoreNew(PartsDatabase& parts, const std::string& symbolName) {
    if (symbolName.empty()) {
        ShowMessage(kNoNameMessage);
        return false;
    }
    // The cast is unchecked, so whatever a class returns from GetRecordset must really be a
    // CGraphicSet.
    auto& rs = static_cast<CGraphicSet&>(GetRecordset(parts));
    rs.OpenForAppend();
    rs.AddNew();
    const bool stored = Store(parts, symbolName, false);
    CloseWhenOpen(rs);
    return stored;
}

bool TGraphicObject::StoreForUpdate(PartsDatabase& parts, const std::string& symbolName) {
    // The symbol deleted its rows first, so every row is added afresh.
    return StoreNew(parts, symbolName);
}

bool TGraphicObject::StoreChecked(PartsDatabase& parts, const std::string& symbolName) {
    // A group's members live in the tables of their own classes, so each is
    // written by its own class's writer rather than into the shapes table.
    return StoreNew(parts, symbolName);
}

// A class without a writer of its own ends up here: no Update is made, and StoreNew returns false.
bool TGraphicObject::Store(PartsDatabase&, const std::string&, bool) { return false; }

bool TGraphicObject::FitsRowColumns() const { return Fits16(m_point1) && Fits16(m_point2); }

// ---- shapes -----------------------------------------------------------------------

bool TLine::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    Writing("TLine::Store", [&] {
        CGraphObjectSet& row = *parts.m_pGraphObjectSet;
        // When the line is fixed, the marker takes the place of its pin name, which is then not
        // written at all.
        PutShapeFields(row, *this, symbolName, RotatesWithSymbol() ? GetPinName() : kFixedRotation);
        PutPoints(row, m_point1, m_point2);
        row.Update();
    });
    return true;
}

bool TLine::FitsRowColumns() const { return TGraphicObject::FitsRowColumns(); }

// Serves ellipses too; IsEllipse picks the name shown on failure. Saving changes the object: the
// rectangle is normalized and its corners are copied to the two points. A rectangle with left 50,
// top 40, right 10, bottom 20 is stored as (10, 20) and (50, 40).
bool TRectangle::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    Writing(IsEllipse() ? "TEllipse::Store" : "TRectangle::Store", [&] {
        m_rect.NormalizeRect();
        m_point1 = m_rect.TopLeft();
        m_point2 = m_rect.BottomRight();
        CGraphObjectSet& row = *parts.m_pGraphObjectSet;
        PutShapeFields(row, *this, symbolName, GetPinName());
        PutPoints(row, m_point1, m_point2);
        row.m_fillColor = static_cast<int32_t>(GetFillColor());
        row.m_bFill = IsFilled();
        row.Update();
    });
    return true;
}

// Tests m_rect and not the two points, because Store overwrites the points from m_rect.
// Normalizing merely swaps coordinates, so a check made before it still holds afterwards.
bool TRectangle::FitsRowColumns() const {
    return Fits16(m_rect.TopLeft()) && Fits16(m_rect.BottomRight());
}

bool TArc::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    Writing("TArc::Store", [&] {
        CGraphObjectSet& row = *parts.m_pGraphObjectSet;
        PutShapeFields(row, *this, symbolName, GetPinName());
        // Points 1 and 2 hold the box around the arc's ellipse, points 3 and 4 its start and end.
        // FitsRowColumns has to cover all four.
        PutPoints(row, m_boxTopLeft, m_boxBottomRight);
        row.m_Point3x = Short(m_start.x);
        row.m_Point3y = Short(m_start.y);
        row.m_Point4x = Short(m_end.x);
        row.m_Point4y = Short(m_end.y);
        row.m_fillColor = static_cast<int32_t>(GetFillColor());
        row.m_bFill = IsFilled();
        row.Update();
    });
    return true;
}

bool TArc::FitsRowColumns() const {
    return Fits16(m_boxTopLeft) && Fits16(m_boxBottomRight) && Fits16(m_start) && Fits16(m_end);
}

// ---- pins -------------------------------------------------------------------------

Recordset& CPin::GetRecordset(PartsDatabase& parts) const { return *parts.m_pPinSet; }

// Unlike the base version, which adds every row afresh, this one looks for the pin's existing row
// and edits it, so the row keeps its id. A pin whose row is not found is appended.
bool CPin::StoreForUpdate(PartsDatabase& parts, const std::string& symbolName) {
    if (symbolName.empty()) {
        ShowMessage(kNoNameMessage);
        return false;
    }
    CPinSet& rs = *parts.m_pPinSet;
    bool stored = false;
    // The lookup and opening are wrapped as well, so a database failure before Store is reached is
    // also reported.
    Writing("CPin::Store", [&] {
        if (rs.FindPinRow(symbolName, m_databaseId, m_name)) {
            rs.Edit();
        } else {
            rs.OpenForAppend();
            rs.AddNew();
        }
        // Either branch leaves a row open for writing, and the Update inside Store completes the
        // edit or the insert alike.
        stored = Store(parts, symbolName, true);
    });
    CloseWhenOpen(rs);
    return stored;
}

bool CPin::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    Writing("CPin::Store", [&] {
        CPinSet& row = *parts.m_pPinSet;
        row.m_groupID = GetGroup();
        row.m_Pointx = Short(m_connection.x);
        row.m_Pointy = Short(m_connection.y);
        row.m_SymbolName = symbolName;
        row.m_bFill = IsFilled();
        row.m_color = static_cast<int32_t>(GetColor());
        row.m_fillColor = 0;
        row.m_thickness = GetThickness();
        row.m_PinName = m_name;
        row.m_drawOrder = GetId();
        row.Update();
        // Kept so that a later StoreForUpdate can find this row by symbol name, id and pin name.
        // It can be read only after Update has written the row.
        m_databaseId = row.WrittenRowId();
    });
    return true;
}

bool CPin::FitsRowColumns() const { return Fits16(m_connection); }

// ---- text fields ------------------------------------------------------------------

Recordset& TTextField::GetRecordset(PartsDatabase& parts) const { return *parts.m_pTextSet; }

bool TTextField::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    Writing("TTextField::Store", [&] {
        CTextSet& row = *parts.m_pTextSet;
        row.m_SymbolName = symbolName;
        row.m_theText = m_text;
        row.m_useFontInfo = m_customFont;
        row.m_Point1x = Short(m_point1.x);
        row.m_Point1y = Short(m_point1.y);
        row.m_Point2x = Short(m_point2.x);
        row.m_Point2y = Short(m_point2.y);
        row.m_drawOrder = GetId();
        row.m_groupID = GetGroup();
        // The font columns are filled only for a field with its own font. The test also guards the
        // dereference of logFont below.
        if (HasOwnFont()) {
            const LogFont& f = *m_font.logFont;
            row.m_iPointSize = static_cast<int16_t>(m_font.pointSize);
            row.m_rgbColors = static_cast<int32_t>(m_font.color);
            row.m_lfHeight = f.height;
            row.m_lfWidth = f.width;
            row.m_lfEscapement = f.escapement;
            row.m_lfOrientation = f.orientation;
            row.m_lfWeight = f.weight;
            row.m_lfItalic = f.italic != 0;
            row.m_lfUnderline = f.underline != 0;
            row.m_lfStrikeOut = f.strikeOut != 0;
            row.m_lfCharSet = f.charSet;
            row.m_lfOutPrecision = f.outPrecision;
            row.m_lfClipPrecision = f.clipPrecision;
            row.m_lfQuality = f.quality;
            row.m_lfPitchAndFamily = f.pitchAndFamily;
            // The length is bounded by the size of the array, so a face name that fills it without
            // a closing zero is not read past its end.
            row.m_lfFaceName.assign(f.faceName, strnlen(f.faceName, sizeof f.faceName));
        }
        PutConditionFields(row, *this, RotatesWithSymbol() ? GetPinName() : kFixedRotation);
        row.Update();
    });
    return true;
}

bool TTextField::FitsRowColumns() const { return TGraphicObject::FitsRowColumns(); }

// ---- polygons ---------------------------------------------------------------------

Recordset& TPolygon::GetRecordset(PartsDatabase& parts) const { return *parts.m_pPolySet; }

bool TPolygon::StoreNew(PartsDatabase& parts, const std::string& symbolName) {
    if (symbolName.empty()) {
        ShowMessage("Error saving pin... name not given, or device name not given.");
        return false;
    }
    CPolySet& rs = *parts.m_pPolySet;
    rs.OpenForAppend();
    rs.AddNew();
    const bool stored = Store(parts, symbolName, false);
    CloseWhenOpen(rs);
    return stored;
}

// Writes the polygon's row first and its vertices second, because each vertex row carries the id
// that the first insert produced.
bool TPolygon::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    Writing("TPolygon::Store", [&] {
        CPolySet& row = *parts.m_pPolySet;
        row.m_SymbolName = symbolName;
        row.m_groupID = GetGroup();
        row.m_drawOrder = GetId();
        row.m_thickness = GetThickness();
        row.m_bFill = IsFilled();
        row.m_color = static_cast<int32_t>(GetColor());
        row.m_fillColor = static_cast<int32_t>(GetFillColor());
        PutConditionFields(row, *this, GetPinName());
        row.Update();
        // The vertices refer to the id the insert gave, at its full width:
        // looking the row up again by name and draw order would find the
        // wrong one when two polygons share a draw order.
        const int32_t polyId = row.WrittenRowId();
        CPolyPtSet& points = *parts.m_pPolyPtSet;
        points.OpenForAppend();
        Writing("TPoint::Store", [&] {
            // Rows are added in outline order. No column filled here numbers them, so the order of
            // the inserts must be kept.
            for (const auto& vertex : m_vertices) {
                points.AddNew();
                points.m_PolyID = polyId;
                points.m_x = vertex->x;
                points.m_y = vertex->y;
                points.Update();
            }
        });
        // Closed here because StoreNew closes just the polygon recordset.
        CloseWhenOpen(points);
    });
    return true;
}

// ---- groups -----------------------------------------------------------------------

Recordset& TGroupObject::GetRecordset(PartsDatabase& parts) const { return *parts.m_pGrpSet; }

// A member that returns false makes the whole result false, but the members after it are still
// written. A member that throws ends the loop.
bool TGroupObject::Store(PartsDatabase& parts, const std::string& symbolName, bool) {
    bool stored = true;
    Writing("TGroupObject::Store", [&] {
        CGrpSet& row = *parts.m_pGrpSet;
        row.m_SymbolName = symbolName;
        row.m_drawOrder = GetId();
        row.m_groupID = GetGroup();
        row.Update();
        // The id has to be read before the recordset is closed and reused for a nested group.
        const int32_t groupId = row.WrittenRowId();
        // A member group writes through this same recordset and opens it again in its own
        // StoreNew, so it must be closed before the members are stored. The close in this group's
        // StoreNew comes after that.
        CloseWhenOpen(row);
        // The members' group column is 16 bits wide.
        if (!Fits16(groupId)) {
            // Thrown inside Writing, so it is reported like any database failure. By now the
            // group's row is already written, and undoing it is left to the caller. An id of 32767
            // passes, 32768 ends here.
            throw DatabaseError("group row id " + std::to_string(groupId) +
                                " does not fit the members' group column");
        }
        for (const auto& member : m_members) {
            member->SetOwner(GetOwner());
            // Must come before StoreChecked, since the member's writer copies its group number
            // into the row. If an outer group gets row id 7 and a group inside it gets 8, the
            // inner group's row carries 7 and the inner members carry 8.
            member->SetGroup(static_cast<int16_t>(groupId));
            if (!member->StoreChecked(parts, symbolName)) stored = false;
        }
    });
    return stored;
}

// Descends into member groups through their own override. An empty group fits. The group's row id
// cannot be tested here, because it is known only after the insert.
bool TGroupObject::FitsRowColumns() const {
    for (const auto& member : m_members) {
        if (!member->FitsRowColumns()) return false;
    }
    return true;
}
