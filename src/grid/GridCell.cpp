/*
 * Stores a cell as a mask of set properties plus their values, and lays one cell over another.
 * Setters store a value and raise its bit; getters go by the mask and answer a default when the
 * bit is down. Text and data type sit in the cell itself, the rest in a block that Ext() allocates
 * on first need. CopyFrom and AddFrom differ only in how they combine the masks. The region list
 * at the end collects ranges to test cells against and keeps their bounding box in step.
 */
#include "grid/GridCell.h"

#include <algorithm>
#include <new>

CGridCell::CGridCell(const CGridCell& other)
    : m_mask(other.m_mask), m_dataType(other.m_dataType), m_text(other.m_text) {
    // Strings and data bytes become independent, while pens, fonts, bitmaps, modifier and style
    // are plain pointers and stay shared by both cells.
    if (other.m_extra) m_extra = std::make_unique<Extra>(*other.m_extra);
}

CGridCell& CGridCell::operator=(const CGridCell& other) {
    if (this != &other) {
        // The copy is finished before this cell is touched: if an allocation throws, the old
        // contents are still whole, and the move that follows cannot throw.
        CGridCell copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CGridCell::ClearAll() {
    // Every integer property falls back to "unset" (-1 where it has such a
    // value) and the owned memory goes, so a cleared cell costs nothing.
    m_mask = 0;
    m_text.clear();
    m_dataType = GridData::Text;
    m_extra.reset();
}

CGridCell::Extra& CGridCell::Ext() {
    if (!m_extra) m_extra = std::make_unique<Extra>();
    return *m_extra;
}

void CGridCell::CopyFrom(const CGridCell& source) {
    if (this == &source) return;
    // Values the source lacks are hidden, not erased. A target with Text and Font (0x2001) copied
    // from a source with Text alone ends at mask 0x1: GetFont answers null although the old
    // pointer is still in the block.
    m_mask = source.m_mask;
    CopyProperties(source);
}

void CGridCell::AddFrom(const CGridCell& source) {
    if (this == &source) return;
    // Where both cells set a property the source wins, so layers must be added from the weakest to
    // the strongest.
    m_mask |= source.m_mask;
    CopyProperties(source);
}

void CGridCell::CopyProperties(const CGridCell& s) {
    const uint32_t m = s.m_mask;
    if (m & GridProp::Text) m_text = s.m_text;
    if (m & GridProp::DataType) m_dataType = s.m_dataType;
    if (!s.m_extra) return;
    const Extra& x = *s.m_extra;
    constexpr uint32_t inline_bits = GridProp::Text | GridProp::DataType;
    // A source may own a block while only its text and type are marked; leaving here spares the
    // target a needless allocation.
    if ((m & ~inline_bits) == 0) return;
    Extra& e = Ext();
    if (m & GridProp::EditMask) e.editMask = x.editMask;
    if (m & GridProp::Label) e.label = x.label;
    if (m & GridProp::Param) e.param = x.param;
    if (m & GridProp::CellType) e.cellType = x.cellType;
    if (m & GridProp::CellTypeEx) e.cellTypeEx = x.cellTypeEx;
    if (m & GridProp::TextColor) e.textColor = x.textColor;
    if (m & GridProp::BackColor) e.backColor = x.backColor;
    if (m & GridProp::HTextColor) e.hTextColor = x.hTextColor;
    if (m & GridProp::HBackColor) e.hBackColor = x.hBackColor;
    if (m & GridProp::BorderStyle) e.borderStyle = x.borderStyle;
    if (m & GridProp::BorderPen) e.borderPen = x.borderPen;
    if (m & GridProp::Font) e.font = x.font;
    if (m & GridProp::Bitmap) e.bitmap = x.bitmap;
    if (m & GridProp::Alignment) e.alignment = x.alignment;
    if (m & GridProp::Data) {
        // A block that cannot be allocated leaves the target without one
        // rather than failing the whole copy.
        try {
            e.data = x.data;
        } catch (const std::bad_alloc&) {
            e.data.clear();
        }
    }
    if (m & GridProp::Join) {
        e.joinOrigin = x.joinOrigin;
        e.joinColumn = x.joinColumn;
        e.joinRow = x.joinRow;
    }
    if (m & GridProp::Modifier) e.modifier = x.modifier;
    if (m & GridProp::Style) e.style = x.style;
    if (m & GridProp::ReadOnly) e.readOnly = x.readOnly;
    if (m & GridProp::Decimals) e.decimals = x.decimals;
}

void CGridCell::SetText(std::string_view text) {
    m_text.assign(text);
    // Text resets the data type as well, so a caller wanting another type has to call SetDataType
    // after SetText, not before.
    m_mask |= GridProp::Text | GridProp::DataType;
    m_dataType = GridData::Text;
}

void CGridCell::SetNumber(double value) {
    SetNumber(value, GridEnvironment::Current().numberFormat);
}

void CGridCell::SetNumber(double value, const GridNumberFormat& format) {
    // The decimals are used up here, in writing the text: SetDecimals has to come before
    // SetNumber, and changing it later leaves the stored text as it was.
    m_text = FormatGridNumber(value, GetDecimals(), format);
    m_mask |= GridProp::Text | GridProp::DataType;
    m_dataType = GridData::Number;
}

double CGridCell::GetNumber() const { return GetNumber(GridEnvironment::Current().numberFormat); }

double CGridCell::GetNumber(const GridNumberFormat& format) const {
    // No binary value is kept beside the text, so digits dropped in formatting are gone, and the
    // text must be read with the format it was written in.
    return Has(GridProp::Text) ? ParseGridNumber(m_text, format) : 0.0;
}

void CGridCell::SetDataType(int type) {
    m_dataType = type;
    m_mask |= GridProp::DataType;
}

// The getter tests the block as well as the bit because SetMask can raise a bit on a cell that has
// no block. The fallback is evaluated on each call, so an unset colour follows the environment
// current at that moment.
#define Z9_GRID_EXTRA_PROPERTY(Name, Type, field, bit, fallback) \
    void CGridCell::Set##Name(Type v) {                          \
        Ext().field = v;                                         \
        m_mask |= bit;                                           \
    }                                                            \
    Type CGridCell::Get##Name() const { return Has(bit) && m_extra ? m_extra->field : (fallback); }

// What an unset property reads as comes from this table, not from the block's initial values: an
// unset cell type reads 0 though the field starts at -1.
Z9_GRID_EXTRA_PROPERTY(Param, int, param, GridProp::Param, -1)
Z9_GRID_EXTRA_PROPERTY(CellType, int, cellType, GridProp::CellType, 0)
Z9_GRID_EXTRA_PROPERTY(ExtendedStyle, int, cellTypeEx, GridProp::CellTypeEx, 0)
Z9_GRID_EXTRA_PROPERTY(TextColor, COLORREF, textColor, GridProp::TextColor,
                       GridEnvironment::Current().colors.windowText)
Z9_GRID_EXTRA_PROPERTY(BackColor, COLORREF, backColor, GridProp::BackColor,
                       GridEnvironment::Current().colors.window)
Z9_GRID_EXTRA_PROPERTY(HTextColor, COLORREF, hTextColor, GridProp::HTextColor,
                       GridEnvironment::Current().colors.highlightText)
Z9_GRID_EXTRA_PROPERTY(HBackColor, COLORREF, hBackColor, GridProp::HBackColor,
                       GridEnvironment::Current().colors.highlight)
Z9_GRID_EXTRA_PROPERTY(BorderStyle, int, borderStyle, GridProp::BorderStyle, 0)
Z9_GRID_EXTRA_PROPERTY(BorderPen, const Pen*, borderPen, GridProp::BorderPen, nullptr)
Z9_GRID_EXTRA_PROPERTY(Font, const LogFont*, font, GridProp::Font, nullptr)
Z9_GRID_EXTRA_PROPERTY(Bitmap, const CGridBitmap*, bitmap, GridProp::Bitmap, nullptr)
Z9_GRID_EXTRA_PROPERTY(Alignment, int, alignment, GridProp::Alignment, 0)
Z9_GRID_EXTRA_PROPERTY(Modifier, CGridCellModifier*, modifier, GridProp::Modifier, nullptr)
Z9_GRID_EXTRA_PROPERTY(StyleCell, const CGridCell*, style, GridProp::Style, nullptr)
Z9_GRID_EXTRA_PROPERTY(ReadOnly, int, readOnly, GridProp::ReadOnly, 0)
Z9_GRID_EXTRA_PROPERTY(Decimals, int, decimals, GridProp::Decimals, -1)

#undef Z9_GRID_EXTRA_PROPERTY

void CGridCell::SetEditMask(std::string_view mask) {
    Ext().editMask.assign(mask);
    m_mask |= GridProp::EditMask;
}

const std::string* CGridCell::GetEditMask() const {
    return Has(GridProp::EditMask) && m_extra ? &m_extra->editMask : nullptr;
}

void CGridCell::SetLabel(std::string_view label) {
    Ext().label.assign(label);
    m_mask |= GridProp::Label;
}

const std::string* CGridCell::GetLabel() const {
    return Has(GridProp::Label) && m_extra ? &m_extra->label : nullptr;
}

void CGridCell::SetData(const void* bytes, size_t count) {
    if (count == 0 || bytes == nullptr) {
        if (m_extra) m_extra->data.clear();
        m_mask &= ~GridProp::Data;
        return;
    }
    const auto* b = static_cast<const uint8_t*>(bytes);
    Ext().data.assign(b, b + count);
    m_mask |= GridProp::Data;
}

const std::vector<uint8_t>* CGridCell::GetData() const {
    return Has(GridProp::Data) && m_extra ? &m_extra->data : nullptr;
}

void CGridCell::SetJoinInfo(int origin, int columnValue, int rowValue) {
    Extra& e = Ext();
    e.joinOrigin = origin;
    e.joinColumn = columnValue;
    e.joinRow = rowValue;
    m_mask |= GridProp::Join;
}

int CGridCell::GetJoinInfo(int& origin, int& columnValue, int& rowValue) const {
    // The three outputs are left untouched on this path; test the result before using them.
    if (!Has(GridProp::Join) || !m_extra) return 1;
    origin = m_extra->joinOrigin;
    columnValue = m_extra->joinColumn;
    rowValue = m_extra->joinRow;
    return 0;
}

// ---------------------------------------------------------------------------

void CGridRegionList::Clear() {
    m_ranges.clear();
    m_pairs.clear();
    m_bounds = {0, 0, -1, -1};
}

void CGridRegionList::AddRange(int firstCol, int firstRow, int lastCol, int lastRow) {
    // Corners may come in any order: (5, 2) and (3, 7) are stored as columns 3 to 5, rows 2 to 7.
    const Range r{std::min(firstCol, lastCol), std::min(firstRow, lastRow),
                  std::max(firstCol, lastCol), std::max(firstRow, lastRow)};
    // The first range replaces the box instead of growing it; merged with the placeholder {0, 0,
    // -1, -1}, a range from (4, 4) to (6, 6) would give a box starting at (0, 0).
    if (m_ranges.empty()) {
        m_bounds = r;
    } else {
        m_bounds = {std::min(m_bounds.firstCol, r.firstCol),
                    std::min(m_bounds.firstRow, r.firstRow), std::max(m_bounds.lastCol, r.lastCol),
                    std::max(m_bounds.lastRow, r.lastRow)};
    }
    m_ranges.push_back(r);
}

void CGridRegionList::ExtendFirst(const Range& range) {
    if (m_ranges.empty()) {
        AddRange(range.firstCol, range.firstRow, range.lastCol, range.lastRow);
        return;
    }
    Range& f = m_ranges.front();
    // The result is the smallest rectangle around both, cells between them included: {0, 0, 1, 1}
    // grown by {3, 3, 4, 4} becomes {0, 0, 4, 4}. Here the corners must already be in order.
    f = {std::min(f.firstCol, range.firstCol), std::min(f.firstRow, range.firstRow),
         std::max(f.lastCol, range.lastCol), std::max(f.lastRow, range.lastRow)};
    m_bounds = {std::min(m_bounds.firstCol, f.firstCol), std::min(m_bounds.firstRow, f.firstRow),
                std::max(m_bounds.lastCol, f.lastCol), std::max(m_bounds.lastRow, f.lastRow)};
}

bool CGridRegionList::Contains(int col, int row) const {
    if (m_ranges.empty()) return false;
    // The box rejects far cells cheaply, but it also spans gaps between ranges, so a cell inside
    // it still has to be found in one of them.
    if (col < m_bounds.firstCol || col > m_bounds.lastCol || row < m_bounds.firstRow ||
        row > m_bounds.lastRow) {
        return false;
    }
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const Range& r) {
        return col >= r.firstCol && col <= r.lastCol && row >= r.firstRow && row <= r.lastRow;
    });
}

void CGridRegionList::AddPair(int col, int row) { m_pairs.emplace_back(col, row); }

bool CGridRegionList::ContainsPair(int col, int row) const {
    return std::find(m_pairs.begin(), m_pairs.end(), std::make_pair(col, row)) != m_pairs.end();
}
