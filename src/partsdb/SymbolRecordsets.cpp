#include "partsdb/SymbolRecordsets.h"

#include <algorithm>

#include "model/TextUtil.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/SeekRoutines.h"
#include "symbols/Pin.h"

namespace {

void CloseWhenOpen(Recordset& rs) {
    if (rs.IsOpen()) rs.Close();
}

// Deletes every row the open recordset holds that `drop` selects.
template <class Drop>
void DeleteRows(Recordset& rs, const Drop& drop) {
    while (!rs.IsEOF()) {
        if (drop()) rs.Delete();
        rs.MoveNext();
    }
}

}  // namespace

bool CSymbSet::FindByName(const std::string& name) {
    return SeekByString(*this, "symbol name", name);
}

void CGraphicSet::OpenForSymbol(const std::string& name) {
    CloseWhenOpen(*this);
    SetFilter(Filter::Equals("Symbol Name", name));
    Open();
}

bool CGraphicSet::DeleteBySymbolName(const std::string& name) {
    try {
        OpenForSymbol(name);
        DeleteRows(*this, [] { return true; });
        CloseWhenOpen(*this);
        return true;
    } catch (const DatabaseError& e) {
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
    std::vector<bool> assigned(pins.size(), false);
    for (; !IsEOF(); MoveNext()) {
        for (size_t i = 0; i < pins.size(); ++i) {
            if (!assigned[i] && EqualsNoCase(pins[i]->GetName(), m_PinName)) {
                pins[i]->SetDatabaseId(m_ID);
                assigned[i] = true;
            }
        }
    }
    CloseWhenOpen(*this);
}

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
        Edit();
        m_SymbolName = newName;
        Update();
    }
    CloseWhenOpen(*this);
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

void CPolySet::DeleteBySymbolName(const std::string& name, CPolyPtSet& points) {
    OpenForSymbol(name);
    DeleteRows(*this, [&] {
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
