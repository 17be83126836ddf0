#include "grid/GridMemData.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "grid/GridCtrl.h"

CGridMemData::CGridMemData() = default;
CGridMemData::~CGridMemData() = default;

std::unique_ptr<CGridCell>* CGridMemData::Row::Slot(int col) {
    auto& line = col >= 0 ? body : heading;
    const size_t i = col >= 0 ? static_cast<size_t>(col) : static_cast<size_t>(~col);
    return i < line.size() ? &line[i] : nullptr;
}

const CGridCell* CGridMemData::Row::Cell(int col) const {
    const auto& line = col >= 0 ? body : heading;
    const size_t i = col >= 0 ? static_cast<size_t>(col) : static_cast<size_t>(~col);
    return i < line.size() ? line[i].get() : nullptr;
}

std::unique_ptr<CGridCell>& CGridMemData::Row::Make(int col) {
    auto& line = col >= 0 ? body : heading;
    const size_t i = col >= 0 ? static_cast<size_t>(col) : static_cast<size_t>(~col);
    if (i >= line.size()) line.resize(i + 1);
    return line[i];
}

CGridMemData::Row* CGridMemData::FindRow(int row) {
    auto& rows = row >= 0 ? m_body : m_heading;
    const size_t i = row >= 0 ? static_cast<size_t>(row) : static_cast<size_t>(~row);
    return i < rows.size() ? &rows[i] : nullptr;
}

const CGridMemData::Row* CGridMemData::FindRow(int row) const {
    return const_cast<CGridMemData*>(this)->FindRow(row);
}

CGridMemData::Row& CGridMemData::MakeRow(int row) {
    auto& rows = row >= 0 ? m_body : m_heading;
    const size_t i = row >= 0 ? static_cast<size_t>(row) : static_cast<size_t>(~row);
    if (i >= rows.size()) rows.resize(i + 1);
    return rows[i];
}

const CGridCell* CGridMemData::StoredCell(int col, int row) const {
    const Row* r = FindRow(row);
    return r ? r->Cell(col) : nullptr;
}

int CGridMemData::GetRowCount() { return m_body.empty() ? 0 : BodyRows() - 1; }

int CGridMemData::InsertRow(int row) {
    if (row < 0 || row >= BodyRows()) return 1;
    m_body.insert(m_body.begin() + row, Row{});
    return 0;
}

int CGridMemData::InsertCol(int col) {
    if (col < 0) return 1;
    for (Row& r : m_body) {
        if (static_cast<int>(r.body.size()) > col) r.body.insert(r.body.begin() + col, nullptr);
    }
    for (Row& r : m_heading) {
        if (static_cast<int>(r.body.size()) > col) r.body.insert(r.body.begin() + col, nullptr);
    }
    if (CGridCtrl* grid = GetGrid()) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const int data = grid->GetColumnTranslation(c);
            if (data >= col) grid->SetColumnTranslation(c, data + 1);
        }
    }
    return 0;
}

int CGridMemData::DeleteRow(int row) {
    if (row >= 0 && row < BodyRows()) m_body.erase(m_body.begin() + row);
    return 0;
}

int CGridMemData::DeleteCol(int col) {
    if (col < 0) return 1;
    auto drop = [col](Row& r) {
        if (static_cast<int>(r.body.size()) > col) r.body.erase(r.body.begin() + col);
    };
    std::for_each(m_body.begin(), m_body.end(), drop);
    std::for_each(m_heading.begin(), m_heading.end(), drop);
    // Columns showing later data follow it one place left; the column that
    // showed the deleted data keeps its number rather than turning into a
    // heading column.
    if (CGridCtrl* grid = GetGrid()) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const int data = grid->GetColumnTranslation(c);
            if (data > col) grid->SetColumnTranslation(c, data - 1);
        }
    }
    return 0;
}

int CGridMemData::DeleteCell(int col, int row) {
    Row* r = FindRow(row);
    std::unique_ptr<CGridCell>* slot = r ? r->Slot(col) : nullptr;
    if (!slot) return 1;
    slot->reset();
    return 0;
}

int CGridMemData::Empty() {
    m_body.clear();
    m_heading.clear();
    m_findCol = m_findRow = 0;
    return 0;
}

int CGridMemData::GetCell(int col, int row, CGridCell& cell) {
    const CGridCell* stored = StoredCell(col, row);
    if (!stored) return 1;
    cell.AddFrom(*stored);
    return 0;
}

int CGridMemData::SetCell(int col, int row, const CGridCell& cell) {
    std::unique_ptr<CGridCell>& slot = MakeRow(row).Make(col);
    if (!slot) slot = std::make_unique<CGridCell>();
    slot->CopyFrom(cell);
    return 0;
}

// ---------------------------------------------------------------------------
// Find

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool CGridMemData::Matches(std::string_view text, const CGridCell* cell, int flags) const {
    if (!cell || cell->GetTextLength() == 0) return false;
    const std::string_view have = cell->TextOrEmpty();
    if (!(flags & GridFind::PartOfText)) return EqualNoCase(have, text);
    if (flags & GridFind::UpperCase) return Upper(have).find(Upper(text)) != std::string::npos;
    return have.find(text) != std::string_view::npos;
}

int CGridMemData::FindFirst(std::string_view text, int& col, int& row, int flags) {
    if (flags & GridFind::AlongRows) {
        m_findCol = -1;
        m_findRow = 0;
    } else {
        m_findCol = col;
        m_findRow = -1;
    }
    return FindNext(text, col, row, flags);
}

int CGridMemData::FindNext(std::string_view text, int& col, int& row, int flags) {
    const int rows = BodyRows();
    if (rows == 0) return 1;
    const bool back = (flags & GridFind::Backwards) != 0;
    auto wrapRow = [rows](int r) { return r < 0 ? rows - 1 : (r >= rows ? 0 : r); };
    auto width = [this](int r) {
        return static_cast<int>(m_body[static_cast<size_t>(r)].body.size());
    };

    if (flags & GridFind::AlongRows) {
        // Rows are visited once more than there are, so the cells before
        // the start in its own row are tried last.
        int r = m_findRow >= 0 && m_findRow < rows ? m_findRow : (back ? rows - 1 : 0);
        int c = m_findCol + (back ? -1 : 1);
        for (int visited = 0; visited <= rows; ++visited) {
            const Row& line = m_body[static_cast<size_t>(r)];
            for (; c >= 0 && c < width(r); c += back ? -1 : 1) {
                if (Matches(text, line.Cell(c), flags)) {
                    col = m_findCol = c;
                    row = m_findRow = r;
                    return 0;
                }
            }
            r = wrapRow(r + (back ? -1 : 1));
            c = back ? width(r) - 1 : 0;
        }
        return 1;
    }
    int r = wrapRow(m_findRow + (back ? -1 : 1));
    for (int visited = 0; visited <= rows; ++visited) {
        if (Matches(text, m_body[static_cast<size_t>(r)].Cell(m_findCol), flags)) {
            col = m_findCol;
            row = m_findRow = r;
            return 0;
        }
        r = wrapRow(r + (back ? -1 : 1));
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Sort

int CGridMemData::CompareKeys(const Row& a, const Row& b, const std::vector<int>& cols,
                              int flags) const {
    static const CGridCell empty;
    CGridCtrl* grid = GetGrid();
    for (int col : cols) {
        const CGridCell* x = a.Cell(col);
        const CGridCell* y = b.Cell(col);
        const int result = grid ? grid->CompareCells(x ? x : &empty, y ? y : &empty, flags)
                                : CompareGridCells(x ? x : &empty, y ? y : &empty, flags);
        if (result != 0) return result;
    }
    return 0;
}

int CGridMemData::SortBy(const std::vector<int>& cols, int flags) {
    // Heading rows stay where they are: only the body is sorted.
    if (m_body.empty()) return 1;
    std::stable_sort(m_body.begin(), m_body.end(), [&](const Row& a, const Row& b) {
        return CompareKeys(a, b, cols, flags) < 0;
    });
    return 0;
}

int CGridMemData::FindTextToLeft(int& col, int row) {
    const Row* r = FindRow(row);
    if (!r) return 1;
    for (int c = std::min(col - 1, static_cast<int>(r->body.size()) - 1); c >= 0; --c) {
        const CGridCell* cell = r->Cell(c);
        if (cell && cell->GetTextLength() > 0) {
            col = c;
            return 0;
        }
    }
    return 1;
}
