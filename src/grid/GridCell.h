#pragma once
// The record through which a cell's contents and looks travel between a
// data source, the grid and the cell types: a bag of optional properties,
// each with its own bit in the mask. Copies carry only the set properties,
// which is how defaults, column defaults, stored data and styles are laid
// over one another.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/GridEnvironment.h"
#include "platform/DrawContext.h"

// Property bits of a cell's mask.
namespace GridProp {
inline constexpr uint32_t Text = 0x1;
inline constexpr uint32_t EditMask = 0x2;
inline constexpr uint32_t Label = 0x4;
inline constexpr uint32_t DataType = 0x8;
inline constexpr uint32_t Param = 0x10;
inline constexpr uint32_t CellType = 0x20;
inline constexpr uint32_t CellTypeEx = 0x40;
inline constexpr uint32_t TextColor = 0x80;
inline constexpr uint32_t BackColor = 0x100;
inline constexpr uint32_t HTextColor = 0x200;
inline constexpr uint32_t HBackColor = 0x400;
inline constexpr uint32_t BorderStyle = 0x800;
inline constexpr uint32_t BorderPen = 0x1000;
inline constexpr uint32_t Font = 0x2000;
inline constexpr uint32_t Bitmap = 0x4000;
inline constexpr uint32_t Alignment = 0x8000;
inline constexpr uint32_t Data = 0x10000;
inline constexpr uint32_t Join = 0x20000;
inline constexpr uint32_t Modifier = 0x200000;
inline constexpr uint32_t Style = 0x800000;
inline constexpr uint32_t ReadOnly = 0x1000000;
inline constexpr uint32_t Decimals = 0x2000000;
}  // namespace GridProp

namespace GridAlign {
inline constexpr int Left = 0x1;
inline constexpr int Right = 0x2;
inline constexpr int Center = 0x4;
inline constexpr int Top = 0x8;
inline constexpr int Bottom = 0x10;
inline constexpr int VCenter = 0x20;
}  // namespace GridAlign

namespace GridBorder {
inline constexpr int ThinLeft = 0x1;
inline constexpr int ThinTop = 0x2;
inline constexpr int ThinRight = 0x4;
inline constexpr int ThinBottom = 0x8;
inline constexpr int MediumLeft = 0x10;  // two pixels; up to 0x80 as above
inline constexpr int ThickLeft = 0x100;  // three pixels; up to 0x800 as above
inline constexpr int Recessed3D = 0x1000;
inline constexpr int Raised3D = 0x2000;
}  // namespace GridBorder

// Data types; 3 and 5 also sort as numbers.
namespace GridData {
inline constexpr int Text = 1;
inline constexpr int Number = 2;
}  // namespace GridData

// Extended style bits of the normal cell type.
namespace GridTextStyle {
inline constexpr int SingleLine = 0x1;
inline constexpr int WordWrap = 0x2;
inline constexpr int Ellipsis = 0x4;
inline constexpr int ShowLabel = 0x8;
}  // namespace GridTextStyle

// A picture a cell may show; drawn by the UI, measured here.
class CGridBitmap {
public:
    virtual ~CGridBitmap() = default;
    virtual CSize GetSize() const = 0;
};

class CGridCell;

// An object a cell names to have the grid adjust the cell after reading it.
class CGridCellModifier {
public:
    virtual ~CGridCellModifier() = default;
    virtual void ModifyCell(CGridCell& cell) = 0;
};

class CGridCell {
public:
    CGridCell() = default;
    ~CGridCell() = default;
    // A full copy: mask and every property.
    CGridCell(const CGridCell& other);
    CGridCell& operator=(const CGridCell& other);
    CGridCell(CGridCell&&) noexcept = default;
    CGridCell& operator=(CGridCell&&) noexcept = default;

    void ClearAll();

    // The target's mask becomes the source's and the source's set
    // properties are copied.
    void CopyFrom(const CGridCell& source);
    void CopyTo(CGridCell& target) const { target.CopyFrom(*this); }
    // The target's mask gains the source's bits; only the source's set
    // properties are copied.
    void AddFrom(const CGridCell& source);
    void AddTo(CGridCell& target) const { target.AddFrom(*this); }

    uint32_t GetMask() const { return m_mask; }
    void SetMask(uint32_t mask) { m_mask = mask; }
    bool TestMask(uint32_t bits) const { return (m_mask & bits) != 0; }

    void SetText(std::string_view text);
    // Null when the cell has no text.
    const std::string* GetText() const { return Has(GridProp::Text) ? &m_text : nullptr; }
    int GetTextLength() const { return Has(GridProp::Text) ? static_cast<int>(m_text.size()) : 0; }
    // The text, or "" when there is none.
    std::string_view TextOrEmpty() const {
        return Has(GridProp::Text) ? std::string_view(m_text) : std::string_view();
    }

    // Written in the environment's number format, with the cell's number of
    // decimals when set, else with the fewest digits that give the value back.
    void SetNumber(double value);
    void SetNumber(double value, const GridNumberFormat& format);
    // The text read back through the same number format; 0 without text.
    double GetNumber() const;
    double GetNumber(const GridNumberFormat& format) const;

    void SetDataType(int type);
    int GetDataType() const { return Has(GridProp::DataType) ? m_dataType : GridData::Text; }

    void SetEditMask(std::string_view mask);
    const std::string* GetEditMask() const;
    void SetLabel(std::string_view label);
    const std::string* GetLabel() const;
    void SetParam(int value);
    int GetParam() const;
    void SetCellType(int index);
    int GetCellType() const;
    void SetExtendedStyle(int style);
    int GetExtendedStyle() const;

    void SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    void SetBackColor(COLORREF c);
    COLORREF GetBackColor() const;
    void SetHTextColor(COLORREF c);
    COLORREF GetHTextColor() const;
    void SetHBackColor(COLORREF c);
    COLORREF GetHBackColor() const;

    void SetBorderStyle(int style);
    int GetBorderStyle() const;
    // Referenced, not owned; null when unset (the sheet's grid-line pen).
    void SetBorderPen(const Pen* pen);
    const Pen* GetBorderPen() const;
    // Referenced, not owned; null when unset (the sheet's default font).
    void SetFont(const LogFont* font);
    const LogFont* GetFont() const;
    void SetBitmap(const CGridBitmap* bitmap);
    const CGridBitmap* GetBitmap() const;
    void SetAlignment(int alignment);
    int GetAlignment() const;

    // The block is copied; an empty one clears the property.
    void SetData(const void* bytes, size_t count);
    const std::vector<uint8_t>* GetData() const;

    void SetJoinInfo(int origin, int columnValue, int rowValue);
    // 1 when the cell carries no join information, else 0 and the values.
    int GetJoinInfo(int& origin, int& columnValue, int& rowValue) const;

    void SetModifier(CGridCellModifier* modifier);
    CGridCellModifier* GetModifier() const;
    void SetStyleCell(const CGridCell* style);
    const CGridCell* GetStyleCell() const;
    void SetReadOnly(int flag);
    int GetReadOnly() const;
    void SetDecimals(int count);
    int GetDecimals() const;  // -1 when unset

private:
    // The properties few cells set, kept apart so a cell holding only a
    // short text stays small.
    struct Extra {
        std::string editMask, label;
        int param = -1, cellType = -1, cellTypeEx = -1;
        COLORREF textColor = 0, backColor = 0, hTextColor = 0, hBackColor = 0;
        int borderStyle = 0, alignment = 0, readOnly = 0, decimals = 0;
        const Pen* borderPen = nullptr;
        const LogFont* font = nullptr;
        const CGridBitmap* bitmap = nullptr;
        std::vector<uint8_t> data;
        int joinOrigin = -1, joinColumn = -1, joinRow = -1;
        CGridCellModifier* modifier = nullptr;
        const CGridCell* style = nullptr;
    };

    bool Has(uint32_t bit) const { return (m_mask & bit) != 0; }
    Extra& Ext();
    void CopyProperties(const CGridCell& source);

    uint32_t m_mask = 0;
    int m_dataType = GridData::Text;
    std::string m_text;
    std::unique_ptr<Extra> m_extra;
};

// Cell ranges still to be repainted, with their common bounding box, and a
// separate list of single cells (the joined-block origins already painted).
class CGridRegionList {
public:
    struct Range {
        int firstCol, firstRow, lastCol, lastRow;
        friend bool operator==(const Range&, const Range&) = default;
    };

    void Clear();
    void AddCell(int col, int row) { AddRange(col, row, col, row); }
    void AddRange(int firstCol, int firstRow, int lastCol, int lastRow);
    // Grows the first range to hold this one, or adds it to an empty list.
    void ExtendFirst(const Range& range);
    bool Contains(int col, int row) const;
    void AddPair(int col, int row);
    bool ContainsPair(int col, int row) const;

    const std::vector<Range>& Ranges() const { return m_ranges; }
    bool IsEmpty() const { return m_ranges.empty(); }
    // Meaningful only when the list is not empty.
    const Range& Bounds() const { return m_bounds; }

private:
    std::vector<Range> m_ranges;
    Range m_bounds{0, 0, -1, -1};
    std::vector<std::pair<int, int>> m_pairs;
};
