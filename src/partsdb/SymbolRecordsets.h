#pragma once
// The recordsets of a symbol's graphics: pins, text blocks, polygons with
// their vertices, groups and the other shapes, each table keyed by the
// symbol's name. Names always travel as bound values, so a name holding an
// apostrophe selects its own rows and nothing else.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Recordset.h"

class CPin;
class CSymbolTemplate;
class TGraphicObject;
class TPolygon;

// What every graphics table shares: rows selected by the symbol's name.
class CGraphicSet : public Recordset {
public:
    using Recordset::Recordset;

    // Removes every row of the symbol; a failure is shown and not passed on,
    // so the answer tells the caller whether the rows are gone.
    bool DeleteBySymbolName(const std::string& name);
    // Opens on no rows at all, ready for AddNew without reading the table.
    void OpenForAppend();
    // The id the database gave the row the last Update wrote.
    int32_t WrittenRowId() const;

protected:
    // Closes, selects the symbol's rows and opens.
    void OpenForSymbol(const std::string& name);
    // Calls `take` for each row of the symbol through the table's index on
    // the symbol name, stopping at the first row of another symbol.
    template <class Take>
    void ForEachSymbolRow(const std::string& name, const Take& take);
};

// The columns every shape row carries for conditional display.
struct GraphicConditionFields {
    int32_t m_condValue = 0;
    int32_t m_condition = 0;
    int32_t m_opValue = 0;
    int32_t m_operation = 0;
    std::string m_pinName;
    int32_t m_falseBorderColor = 0;
    int32_t m_falseFillColor = 0;
    int32_t m_trueBorderColor = 0;
    int32_t m_trueFillColor = 0;
    bool m_visibleFalse = false;
    bool m_visibleTrue = false;

    void ExchangeConditionFields(FieldExchange& fx);
    // The pin name and the conditional display onto a restored graphic.
    void ApplyConditionFields(TGraphicObject& graphic) const;
};

class CPinSet : public CGraphicSet {
public:
    using CGraphicSet::CGraphicSet;
    std::string GetDefaultSQL() const override { return "Sym_Pins"; }

    int16_t m_groupID = 0;
    int32_t m_ID = 0;
    int16_t m_Pointx = 0;
    int16_t m_Pointy = 0;
    std::string m_SymbolName;
    bool m_bFill = false;
    int32_t m_color = 0;
    int32_t m_fillColor = 0;
    int16_t m_thickness = 0;
    std::string m_PinName;
    int16_t m_drawOrder = 0;

    // Deletes the symbol's rows that no pin refers to, by database id or by
    // exactly the same name.
    void DeleteStalePins(const std::vector<CPin*>& pins, const std::string& name);
    // Gives each pin the id of the symbol's row of the same name (any case).
    void AssignPinIds(const std::vector<CPin*>& pins, const std::string& name);
    // Deletes the symbol's rows whose id no pin carries.
    void DeleteUnreferencedPins(const std::vector<CPin*>& pins, const std::string& name);
    void RenameSymbol(const std::string& oldName, const std::string& newName);
    // Stands on the symbol's row of the pin, by the row id it carries, else
    // by its name in any case; false (and open on no row) when it has none.
    bool FindPinRow(const std::string& name, int32_t id, const std::string& pinName);
    void RestorePins(CSymbolTemplate& symbol, const std::string& name);

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

class CTextSet : public CGraphicSet, public GraphicConditionFields {
public:
    using CGraphicSet::CGraphicSet;
    std::string GetDefaultSQL() const override { return "Text Blocks"; }
    void RestoreTexts(CSymbolTemplate& symbol, const std::string& name);

    std::string m_SymbolName;
    std::string m_theText;
    bool m_useFontInfo = false;
    int32_t m_rgbColors = 0;
    int16_t m_Point2y = 0;
    int16_t m_Point2x = 0;
    int16_t m_Point1y = 0;
    int16_t m_Point1x = 0;
    int32_t m_lfWidth = 0;
    int32_t m_lfWeight = 0;
    int16_t m_drawOrder = 0;
    int16_t m_groupID = 0;
    int32_t m_ID = 0;
    int16_t m_iPointSize = 0;
    uint8_t m_lfCharSet = 0;
    uint8_t m_lfClipPrecision = 0;
    int32_t m_lfEscapement = 0;
    std::string m_lfFaceName;
    int32_t m_lfHeight = 0;
    bool m_lfItalic = false;
    int32_t m_lfOrientation = 0;
    uint8_t m_lfOutPrecision = 0;
    uint8_t m_lfPitchAndFamily = 0;
    uint8_t m_lfQuality = 0;
    bool m_lfStrikeOut = false;
    bool m_lfUnderline = false;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

class CPolyPtSet : public CGraphicSet {
public:
    using CGraphicSet::CGraphicSet;
    std::string GetDefaultSQL() const override { return "PolyPoints"; }

    int32_t m_ID = 0;
    int32_t m_PolyID = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_nextPoint = 0;

    void DeleteByPolyId(int32_t polyId);
    // Appends the polygon's vertices in the order of the PolyID index.
    void RestorePts(TPolygon& polygon, int32_t polyId);

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

class CPolySet : public CGraphicSet, public GraphicConditionFields {
public:
    using CGraphicSet::CGraphicSet;
    std::string GetDefaultSQL() const override { return "Polygon"; }

    int32_t m_ID = 0;
    std::string m_SymbolName;
    int16_t m_groupID = 0;
    int16_t m_drawOrder = 0;
    int16_t m_thickness = 0;
    int32_t m_firstPointID = 0;
    bool m_bFill = false;
    int32_t m_color = 0;
    int32_t m_fillColor = 0;

    // Removes the symbol's polygons together with their vertices.
    void DeleteBySymbolName(const std::string& name, CPolyPtSet& points);
    void RestorePolygons(CSymbolTemplate& symbol, const std::string& name, CPolyPtSet& points);

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

class CGrpSet : public CGraphicSet {
public:
    using CGraphicSet::CGraphicSet;
    std::string GetDefaultSQL() const override { return "GraphicGroup"; }
    // Groups come back empty: their members are rows of the other tables.
    void RestoreGroups(CSymbolTemplate& symbol, const std::string& name);

    std::string m_SymbolName;
    int32_t m_ID = 0;
    int16_t m_groupID = 0;
    int16_t m_drawOrder = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};

class CGraphObjectSet : public CGraphicSet, public GraphicConditionFields {
public:
    using CGraphicSet::CGraphicSet;
    std::string GetDefaultSQL() const override { return "GraphicObjects"; }
    // Lines, rectangles, ellipses and arcs; rows of any other shape code
    // are skipped.
    void RestoreObjects(CSymbolTemplate& symbol, const std::string& name);

    int32_t m_ID = 0;
    std::string m_SymbolName;
    int16_t m_Point1x = 0;
    int16_t m_Point1y = 0;
    int16_t m_Point2x = 0;
    int16_t m_Point2y = 0;
    int16_t m_groupID = 0;
    int16_t m_drawOrder = 0;
    int16_t m_thickness = 0;
    int32_t m_color = 0;
    int32_t m_fillColor = 0;
    bool m_bFill = false;
    int16_t m_ShapeType = 0;
    int16_t m_Point3x = 0;
    int16_t m_Point3y = 0;
    int16_t m_Point4x = 0;
    int16_t m_Point4y = 0;

protected:
    void DoFieldExchange(FieldExchange& fx) override;
};
