/*
 * Reads, edits and deletes the database rows that make up a symbol's drawing, and builds graphic
 * objects from them. Each recordset maps its columns to members in DoFieldExchange, so the members
 * hold the current row while a loop runs. A symbol's rows are reached by opening on a filter for
 * its name, walking to the end and closing. The restore methods turn a row into a graphic and hand
 * it to CSymbolTemplate::InsertPin, which takes ownership and files it under the stored draw
 * order. Database errors reach the caller unless a method catches them itself.
 */
#include "partsdb/SymbolRecordsets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/SeekRoutines.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/Ui.h"
#include "symbols/Arc.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Pin.h"
#include "symbols/Polygon.h"
#include "symbols/Rectangle.h"
#include "symbols/TextField.h"

namespace {

// Deletes every row the open recordset holds that `drop` selects.
template <class Drop>
void DeleteRows(Recordset& rs, const Drop& drop) {
    while (!rs.IsEOF()) {
        // `drop` runs while the row's fields are still loaded, so it may use them to delete
        // dependent rows first. Delete does not advance the cursor, so MoveNext follows whether or
        // not the row went.
        if (drop()) rs.Delete();
        rs.MoveNext();
    }
}

}  // namespace

bool CSymbSet::FindByName(const std::string& name) {
    return SeekByString(*this, "symbol name", name);
}

// Filter and sort take effect at Open, so a recordset still open from earlier work is closed
// first. It stays open afterwards, and the calling method closes it.
void CGraphicSet::OpenForSymbol(const std::string& name) {
    CloseWhenOpen(*this);
    SetFilter(Filter::Equals("Symbol Name", name));
    // Rows of one symbol in the order they were written, whatever order
    // the name index keeps equal keys in.
    SetSort(Sort().By("ID"));
    Open();
}

void CGraphicSet::OpenForAppend() {
    CloseWhenOpen(*this);
    // The database numbers the rows, so none has a null ID and the filter matches nothing. It also
    // replaces the symbol filter and sort an earlier OpenForSymbol left behind.
    SetFilter(Filter::IsNull("ID"));
    SetSort(Sort());
    Open();
}

// Takes the id from the last-modified bookmark, not from m_ID, so call it before another Update on
// this recordset moves that bookmark.
int32_t CGraphicSet::WrittenRowId() const {
    return static_cast<int32_t>(GetLastModifiedBookmark());
}

// `take` gets no arguments and reads the current row from the members, so it must not move or
// reopen this recordset. If it throws, the closing line is skipped and the recordset stays open
// until the next opening method closes it. The template body lives here, so it can be instantiated
// only from this source file.
template <class Take>
void CGraphicSet::ForEachSymbolRow(const std::string& name, const Take& take) {
    OpenForSymbol(name);
    for (; !IsEOF(); MoveNext()) take();
    CloseWhenOpen(*this);
}

// No transaction is opened here: after a failure halfway, the answer is false but the rows deleted
// so far are gone unless the caller's own transaction restores them.
bool CGraphicSet::DeleteBySymbolName(const std::string& name) {
    try {
        OpenForSymbol(name);
        DeleteRows(*this, [] { return true; });
        CloseWhenOpen(*this);
        return true;
    } catch (const DatabaseError& e) {
        // Closed before the message is shown, so the recordset is not held open while the user
        // reads it.
        CloseWhenOpen(*this);
        ReportDaoException(e);
        return false;
    }
}

void GraphicConditionFields::ExchangeConditionFields(FieldExchange& fx) {
    fx.Long("cond value", m_condValue);
    fx.Long("condition", m_condition);
    fx.Long("op value", m_opValue);
    fx.Long("operation", m_operation);
    fx.Text("pin name", m_pinName);
    fx.Long("false border color", m_falseBorderColor);
    fx.Long("false fill color", m_falseFillColor);
    fx.Long("true border color", m_trueBorderColor);
    fx.Long("true fill color", m_trueFillColor);
    fx.Bool("visible false", m_visibleFalse);
    fx.Bool("visible true", m_visibleTrue);
}

void GraphicConditionFields::ApplyConditionFields(TGraphicObject& graphic) const {
    graphic.SetOperation(m_operation);
    graphic.SetCondition(m_condition);
    graphic.SetOperationValue(m_opValue);
    graphic.SetConditionValue(m_condValue);
    graphic.SetPinName(m_pinName);
    // The order is true fill, false fill, true border, false border. The four values share one
    // type, so a swapped pair would compile and show the wrong colors.
    graphic.SetConditionColors(
        static_cast<COLORREF>(m_trueFillColor), static_cast<COLORREF>(m_falseFillColor),
        static_cast<COLORREF>(m_trueBorderColor), static_cast<COLORREF>(m_falseBorderColor));
    graphic.SetVisibility(m_visibleTrue, m_visibleFalse);
}

// ---- pins ---------------------------------------------------------------------

void CPinSet::DoFieldExchange(FieldExchange& fx) {
    fx.Short("groupID", m_groupID);
    fx.Long("ID", m_ID);
    fx.Short("Pointx", m_Pointx);
    fx.Short("Pointy", m_Pointy);
    fx.Text("Symbol Name", m_SymbolName);
    fx.Bool("bFill", m_bFill);
    fx.Long("color", m_color);
    fx.Long("fillColor", m_fillColor);
    fx.Short("thickness", m_thickness);
    fx.Text("PinName", m_PinName);
    fx.Short("drawOrder", m_drawOrder);
}

// Run before ids are handed out, this keeps a row when either test matches. With rows 5 "A", 6 "B"
// and 7 "C", and pins {id 5, "X"} and {id -1, "B"}, row 5 stays by id, row 6 by name, and row 7 is
// deleted. An empty pin list deletes all the symbol's rows.
void CPinSet::DeleteStalePins(const std::vector<CPin*>& pins, const std::string& name) {
    OpenForSymbol(name);
    DeleteRows(*this, [&] {
        return std::none_of(pins.begin(), pins.end(), [&](const CPin* pin) {
            return pin->GetDatabaseId() == m_ID || pin->GetName() == m_PinName;
        });
    });
    CloseWhenOpen(*this);
}

void CPinSet::AssignPinIds(const std::vector<CPin*>& pins, const std::string& name) {
    // The filter, not a seek, so rows come back in id order and the first
    // of two rows with one name cannot be overwritten by a later one.
    OpenForSymbol(name);
    // One flag per pin makes the lowest id win: with rows 3 "IN" and 9 "in", a pin named "In"
    // takes 3 and ignores 9.
    std::vector<bool> assigned(pins.size(), false);
    for (; !IsEOF(); MoveNext()) {
        for (size_t i = 0; i < pins.size(); ++i) {
            // The inner loop does not stop at a match, so two pins of the same name both receive
            // the row's id. A pin that matches no row keeps the id it had.
            if (!assigned[i] && EqualsNoCase(pins[i]->GetName(), m_PinName)) {
                pins[i]->SetDatabaseId(m_ID);
                assigned[i] = true;
            }
        }
    }
    CloseWhenOpen(*this);
}

// Names do not count here, so the pins must already carry their row ids. A pin without one does
// not protect its row, even when the names agree.
void CPinSet::DeleteUnreferencedPins(const std::vector<CPin*>& pins, const std::string& name) {
    OpenForSymbol(name);
    DeleteRows(*this, [&] {
        return std::none_of(pins.begin(), pins.end(),
                            [&](const CPin* pin) { return pin->GetDatabaseId() == m_ID; });
    });
    CloseWhenOpen(*this);
}

void CPinSet::RenameSymbol(const std::string& oldName, const std::string& newName) {
    OpenForSymbol(oldName);
    for (; !IsEOF(); MoveNext()) {
        // Edit must come before the member is changed and Update after it; the assignment alone
        // alters just the copy in memory.
        Edit();
        m_SymbolName = newName;
        Update();
    }
    CloseWhenOpen(*this);
}

// Leaves the recordset open, so that the caller can edit the row found; closing it is the caller's
// task.
bool CPinSet::FindPinRow(const std::string& name, int32_t id, const std::string& pinName) {
    OpenForSymbol(name);
    // A negative id means the pin has no row yet, so the search goes straight to the name.
    if (id >= 0) {
        // Only a row of this symbol: a pin copied from another symbol must
        // not take that symbol's row over.
        for (; !IsEOF(); MoveNext()) {
            if (m_ID == id) return true;
        }
        // The id search ended past the last row, so the name search has to start again from the
        // first.
        MoveFirst();
    }
    for (; !IsEOF(); MoveNext()) {
        if (EqualsNoCase(m_PinName, pinName)) return true;
    }
    return false;
}

// ---- text blocks ----------------------------------------------------------------

void CTextSet::DoFieldExchange(FieldExchange& fx) {
    fx.Text("Symbol Name", m_SymbolName);
    fx.Text("theText", m_theText);
    fx.Bool("useFontInfo", m_useFontInfo);
    fx.Long("rgbColors", m_rgbColors);
    fx.Short("Point2y", m_Point2y);
    fx.Short("Point2x", m_Point2x);
    fx.Short("Point1y", m_Point1y);
    fx.Short("Point1x", m_Point1x);
    fx.Long("lfWidth", m_lfWidth);
    fx.Long("lfWeight", m_lfWeight);
    fx.Short("drawOrder", m_drawOrder);
    fx.Short("groupID", m_groupID);
    fx.Long("ID", m_ID);
    fx.Short("iPointSize", m_iPointSize);
    fx.Byte("lfCharSet", m_lfCharSet);
    fx.Byte("lfClipPrecision", m_lfClipPrecision);
    fx.Long("lfEscapement", m_lfEscapement);
    fx.Text("lfFaceName", m_lfFaceName);
    fx.Long("lfHeight", m_lfHeight);
    fx.Bool("lfItalic", m_lfItalic);
    fx.Long("lfOrientation", m_lfOrientation);
    fx.Byte("lfOutPrecision", m_lfOutPrecision);
    fx.Byte("lfPitchAndFamily", m_lfPitchAndFamily);
    fx.Byte("lfQuality", m_lfQuality);
    fx.Bool("lfStrikeOut", m_lfStrikeOut);
    fx.Bool("lfUnderline", m_lfUnderline);
    ExchangeConditionFields(fx);
}

// ---- polygons -------------------------------------------------------------------

void CPolySet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("ID", m_ID);
    fx.Text("Symbol Name", m_SymbolName);
    fx.Short("groupID", m_groupID);
    fx.Short("drawOrder", m_drawOrder);
    fx.Short("thickness", m_thickness);
    fx.Long("firstPointID", m_firstPointID);
    fx.Bool("bFill", m_bFill);
    fx.Long("color", m_color);
    fx.Long("fillColor", m_fillColor);
    ExchangeConditionFields(fx);
}

// Declaring this overload hides the one-argument DeleteBySymbolName of CGraphicSet for CPolySet
// callers, which keeps polygons from being deleted without their vertices by accident. Unlike that
// one, it lets database errors through.
void CPolySet::DeleteBySymbolName(const std::string& name, CPolyPtSet& points) {
    OpenForSymbol(name);
    DeleteRows(*this, [&] {
        // The vertices go first, while m_ID still holds this polygon's id. `points` is a separate
        // recordset, so reopening it does not disturb the walk over the polygons.
        points.DeleteByPolyId(m_ID);
        return true;
    });
    CloseWhenOpen(*this);
}

void CPolyPtSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("ID", m_ID);
    fx.Long("PolyID", m_PolyID);
    fx.Long("x", m_x);
    fx.Long("y", m_y);
    fx.Long("nextPoint", m_nextPoint);
}

// Vertex rows carry no symbol name, so they are selected by the polygon's id instead of through
// OpenForSymbol.
void CPolyPtSet::DeleteByPolyId(int32_t polyId) {
    CloseWhenOpen(*this);
    SetFilter(Filter::Equals("PolyID", FieldValue(polyId)));
    Open();
    DeleteRows(*this, [] { return true; });
    CloseWhenOpen(*this);
}

// ---- groups and shapes ------------------------------------------------------------

void CGrpSet::DoFieldExchange(FieldExchange& fx) {
    fx.Text("Symbol Name", m_SymbolName);
    fx.Long("ID", m_ID);
    fx.Short("groupID", m_groupID);
    fx.Short("drawOrder", m_drawOrder);
}

void CGraphObjectSet::DoFieldExchange(FieldExchange& fx) {
    fx.Long("ID", m_ID);
    fx.Text("Symbol Name", m_SymbolName);
    fx.Short("Point1x", m_Point1x);
    fx.Short("Point1y", m_Point1y);
    fx.Short("Point2x", m_Point2x);
    fx.Short("Point2y", m_Point2y);
    fx.Short("groupID", m_groupID);
    fx.Short("drawOrder", m_drawOrder);
    fx.Short("thickness", m_thickness);
    fx.Long("color", m_color);
    fx.Long("fillColor", m_fillColor);
    fx.Bool("bFill", m_bFill);
    fx.Short("ShapeType", m_ShapeType);
    fx.Short("Point3x", m_Point3x);
    fx.Short("Point3y", m_Point3y);
    fx.Short("Point4x", m_Point4x);
    fx.Short("Point4y", m_Point4y);
    ExchangeConditionFields(fx);
}

// ---- restores -----------------------------------------------------------------------

namespace {

// Lines and text blocks may hold this marker in the pin name column in place of a pin's name; it
// means the graphic does not turn with its symbol. The comparison is case-sensitive.
constexpr const char* kFixedRotation = "FIXED_ROT";

// Cuts blanks at the end only: "  A \r\n" becomes "  A", and a text of nothing but blanks becomes
// empty. The cast to unsigned char is needed because isspace is undefined for negative char
// values.
std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace

void CPinSet::RestorePins(CSymbolTemplate& symbol, const std::string& name) {
    ForEachSymbolRow(name, [&] {
        auto pin = std::make_unique<CPin>();
        pin->SetConnectionPoint(m_Pointx, m_Pointy);
        pin->SetName(m_PinName);
        pin->SetDatabaseId(m_ID);
        pin->SetColor(static_cast<COLORREF>(m_color));
        pin->SetGroup(m_groupID);
        // The draw order is passed as the slot in the template's id table; a negative one appends
        // the pin instead.
        symbol.InsertPin(m_drawOrder, std::move(pin));
    });
}

void CGraphObjectSet::RestoreObjects(CSymbolTemplate& symbol, const std::string& name) {
    ForEachSymbolRow(name, [&] {
        std::unique_ptr<TGraphicObject> shape;
        switch (m_ShapeType) {
            case kShapeLine: {
                auto line = std::make_unique<TLine>();
                line->SetPoint1(m_Point1x, m_Point1y);
                line->SetPoint2(m_Point2x, m_Point2y);
                line->SetRotatesWithSymbol(m_pinName != kFixedRotation);
                shape = std::move(line);
                break;
            }
            case kShapeRectangle:
            case kShapeEllipse: {
                // An ellipse is built as a kind of rectangle, so the two share one path and differ
                // just in the class created.
                std::unique_ptr<TRectangle> box;
                if (m_ShapeType == kShapeRectangle) {
                    box = std::make_unique<TRectangle>(m_Point1x, m_Point1y, m_Point2x, m_Point2y);
                } else {
                    box = std::make_unique<TEllipse>(m_Point1x, m_Point1y, m_Point2x, m_Point2y);
                }
                box->SetPoint1(m_Point1x, m_Point1y);
                box->SetPoint2(m_Point2x, m_Point2y);
                shape = std::move(box);
                break;
            }
            case kShapeArc:
                shape = std::make_unique<TArc>(m_Point1x, m_Point1y, m_Point2x, m_Point2y,
                                               m_Point3x, m_Point3y, m_Point4x, m_Point4y);
                break;
            default:
                // Leaves the lambda for this row alone; the walk continues with the next row.
                return;
        }
        shape->SetGroup(m_groupID);
        shape->SetThickness(m_thickness);
        shape->SetColor(static_cast<COLORREF>(m_color));
        shape->SetFill(static_cast<COLORREF>(m_fillColor), m_bFill);
        ApplyConditionFields(*shape);
        symbol.InsertPin(m_drawOrder, std::move(shape));
    });
}

void CPolySet::RestorePolygons(CSymbolTemplate& symbol, const std::string& name,
                               CPolyPtSet& points) {
    ForEachSymbolRow(name, [&] {
        auto polygon = std::make_unique<TPolygon>();
        // The unique_ptr is empty once InsertPin has taken it, so the vertices are added through
        // this reference. It stays valid because the template now owns the polygon.
        TPolygon& kept = *polygon;
        polygon->SetGroup(m_groupID);
        polygon->SetThickness(m_thickness);
        polygon->SetColor(static_cast<COLORREF>(m_color));
        polygon->SetFill(static_cast<COLORREF>(m_fillColor), m_bFill);
        ApplyConditionFields(*polygon);
        symbol.InsertPin(m_drawOrder, std::move(polygon));
        try {
            points.RestorePts(kept, m_ID);
        } catch (const DatabaseError&) {
            ShowMessage("exception in PolyPoints::RestorePts");
        }
    });
}

void CPolyPtSet::RestorePts(TPolygon& polygon, int32_t polyId) {
    try {
        CloseWhenOpen(*this);
        SetFilter(Filter::Equals("PolyID", FieldValue(polyId)));
        // Vertices are joined in id order, the order they were written. The nextPoint column plays
        // no part in rebuilding the outline.
        SetSort(Sort().By("ID"));
        Open();
        for (; !IsEOF(); MoveNext()) polygon.AddPoint(m_x, m_y);
        CloseWhenOpen(*this);
    } catch (const DatabaseError&) {
        CloseWhenOpen(*this);
        ShowMessage("exception in CPolyPtSet::RestorePts");
        // Passed on after the message, so the caller learns that the polygon may lack some of its
        // points.
        throw;
    }
}

void CGrpSet::RestoreGroups(CSymbolTemplate& symbol, const std::string& name) {
    ForEachSymbolRow(name, [&] {
        auto group = std::make_unique<TGroupObject>();
        group->SetGroup(m_groupID);
        symbol.InsertPin(m_drawOrder, std::move(group));
    });
}

void CTextSet::RestoreTexts(CSymbolTemplate& symbol, const std::string& name) {
    ForEachSymbolRow(name, [&] {
        auto text = std::make_unique<TTextField>();
        text->SetPoint1(m_Point1x, m_Point1y);
        text->SetPoint2(m_Point2x, m_Point2y);
        const CRect box(m_Point1x, m_Point1y, m_Point2x, m_Point2y);
        text->SetRect(box);
        text->SetDisplayRect(box);
        text->SetText(WithoutTrailingBlanks(m_theText));
        text->SetGroup(m_groupID);
        text->SetCustomFont(m_useFontInfo);
        // Without the flag the font columns are ignored and no font record is set.
        if (m_useFontInfo) {
            ChooseFontRecord record;
            record.pointSize = m_iPointSize;
            record.color = static_cast<COLORREF>(m_rgbColors);
            auto font = std::make_unique<LogFont>();
            font->height = m_lfHeight;
            font->width = m_lfWidth;
            font->escapement = m_lfEscapement;
            font->orientation = m_lfOrientation;
            font->weight = m_lfWeight;
            font->italic = m_lfItalic;
            font->underline = m_lfUnderline;
            font->strikeOut = m_lfStrikeOut;
            font->charSet = m_lfCharSet;
            font->outPrecision = m_lfOutPrecision;
            font->clipPrecision = m_lfClipPrecision;
            font->quality = m_lfQuality;
            font->pitchAndFamily = m_lfPitchAndFamily;
            const std::string face = m_lfFaceName.empty() ? "Arial" : m_lfFaceName;
            // Copies at most one character less than the array holds, so a long face name is cut
            // and the last element is left for the terminator.
            face.copy(font->faceName, sizeof font->faceName - 1);
            // Widened to 64 bits before abs, because the lowest 32-bit height has no positive
            // counterpart.
            const int64_t limit = 3 * std::abs(static_cast<int64_t>(font->height));
            // A width beyond three times the height is taken as unusable and replaced by two
            // thirds of the height. Height -12 gives a limit of 36, so a width of 40 becomes -8
            // while 30 is kept. With height 0 the width ends up 0.
            if (font->width < -limit || font->width > limit) font->width = font->height * 2 / 3;
            record.logFont = std::move(font);
            text->SetChooseFont(record);
        }
        ApplyConditionFields(*text);
        text->SetRotatesWithSymbol(m_pinName != kFixedRotation);
        symbol.InsertPin(m_drawOrder, std::move(text));
    });
}
