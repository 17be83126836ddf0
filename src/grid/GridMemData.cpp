/*
 * Keeps the grid's cells in memory as rows of slots, with body and heading parts held apart on
 * both axes. An index of 0 or more goes straight into the body vectors, and a negative one is
 * turned by ~ into a heading index, so -1 becomes 0 and -2 becomes 1. Reads go through FindRow and
 * Row::Cell and get null for what was not stored, while SetCell goes through MakeRow and
 * Row::Make, which grow the vectors. FindFirst places m_findCol and m_findRow just before the
 * first candidate, and FindNext carries on from them. Row pointers and slot references last until
 * the vectors next change.
 */
#include "grid/GridMemData.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "grid/GridCtrl.h"

CGridMemData::CGridMemData() = default;
CGridMemData::~CGridMemData() = default;

// Returns the slot whether or not it was ever stored. Cell() also looks at `stored`, so readers
// don't take a filler slot for a cell.
CGridMemData::Slot* CGridMemData::Row::Find(int col) {
    auto& line = col >= 0 ? body : heading;
    const size_t i = col >= 0 ? static_cast<size_t>(col) : static_cast<size_t>(~col);
    return i < line.size() ? &line[i] : nullptr;
}

const CGridCell* CGridMemData::Row::Cell(int col) const {
    const auto& line = col >= 0 ? body : heading;
    const size_t i = col >= 0 ? static_cast<size_t>(col) : static_cast<size_t>(~col);
    return i < line.size() && line[i].stored ? &line[i].cell : nullptr;
}

CGridMemData::Slot& CGridMemData::Row::Make(int col, size_t width) {
    auto& line = col >= 0 ? body : heading;
    const size_t i = col >= 0 ? static_cast<size_t>(col) : static_cast<size_t>(~col);
    if (i >= line.size()) {
        // A row filled column by column gets its room at once.
        if (line.empty() && col >= 0) line.reserve(std::max(i + 1, width));
        // Storing column 4 in an empty row makes slots 0 to 4; the four before it keep `stored`
        // false and read as missing.
        line.resize(i + 1);
    }
    return line[i];
}

CGridMemData::Row* CGridMemData::FindRow(int row) {
    auto& rows = row >= 0 ? m_body : m_heading;
    const size_t i = row >= 0 ? static_cast<size_t>(row) : static_cast<size_t>(~row);
    return i < rows.size() ? &rows[i] : nullptr;
}

const CGridMemData::Row* CGridMemData::FindRow(int row) const {
    // The cast is sound because the other overload just looks the row up and changes nothing.
    return const_cast<CGridMemData*>(this)->FindRow(row);
}

CGridMemData::Row& CGridMemData::MakeRow(int row) {
    auto& rows = row >= 0 ? m_body : m_heading;
    const size_t i = row >= 0 ? static_cast<size_t>(row) : static_cast<size_t>(~row);
    // Rows skipped over come into being empty: storing row 5 first gives BodyRows() == 6.
    if (i >= rows.size()) rows.resize(i + 1);
    return rows[i];
}

const CGridCell* CGridMemData::StoredCell(int col, int row) const {
    const Row* r = FindRow(row);
    return r ? r->Cell(col) : nullptr;
}

// One stored row also gives 0, so the result alone does not tell an empty body from a single row.
int CGridMemData::GetRowCount() { return m_body.empty() ? 0 : BodyRows() - 1; }

int CGridMemData::InsertRow(int row) {
    // A row goes in before an existing one; row == BodyRows() is refused too, since SetCell makes
    // rows at the end by itself.
    if (row < 0 || row >= BodyRows()) return 1;
    m_body.insert(m_body.begin() + row, Row{});
    return 0;
}

int CGridMemData::InsertCol(int col) {
    if (col < 0) return 1;
    for (Row& r : m_body) {
        // A row that ends before `col` has nothing to shift and stays short: with 3 slots,
        // inserting at 3 leaves it as it is.
        if (static_cast<int>(r.body.size()) > col) r.body.insert(r.body.begin() + col, Slot{});
    }
    // Heading rows hold body columns as well, and these must shift along or the titles would part
    // from their data.
    for (Row& r : m_heading) {
        if (static_cast<int>(r.body.size()) > col) r.body.insert(r.body.begin() + col, Slot{});
    }
    if (CGridCtrl* grid = GetGrid()) {
        for (int c = 0; c < grid->GetNumberCols(); ++c) {
            const int data = grid->GetColumnTranslation(c);
            // Keeps each shown column on the data it had: inserting at 2 turns translation 2 into
            // 3 and leaves 1 alone.
            if (data >= col) grid->SetColumnTranslation(c, data + 1);
        }
    }
    return 0;
}

int CGridMemData::DeleteRow(int row) {
    // A row outside the body is ignored, and the result is 0 all the same.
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
    Slot* slot = r ? r->Find(col) : nullptr;
    if (!slot) return 1;
    // The slot is emptied in place, not erased, so the cells to its right keep their column
    // numbers. A slot that was never stored also gives 0; 1 means there is no slot.
    slot->cell.ClearAll();
    slot->stored = false;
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
    // On 1 the caller's cell has not been touched.
    if (!stored) return 1;
    cell.AddFrom(*stored);
    return 0;
}

int CGridMemData::SetCell(int col, int row, const CGridCell& cell) {
    // Just a hint for how much room a new row reserves; 0 without a grid leaves the reserve at col
    // + 1.
    const size_t width = GetGrid() ? static_cast<size_t>(GetGrid()->GetNumberCols()) : 0;
    Slot& slot = MakeRow(row).Make(col, width);
    slot.cell.CopyFrom(cell);
    slot.stored = true;
    return 0;
}

// ---------------------------------------------------------------------------
// Find

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

// A cell without text does not match, not even an empty search text. Whole-text matching ignores
// case whatever the flags say; UpperCase matters just with PartOfText, where "ab" is found in
// "CABLE" with the flag and missed without it.
bool CGridMemData::Matches(std::string_view text, const CGridCell* cell, int flags) const {
    if (!cell || cell->GetTextLength() == 0) return false;
    const std::string_view have = cell->TextOrEmpty();
    if (!(flags & GridFind::PartOfText)) return EqualNoCase(have, text);
    if (flags & GridFind::UpperCase) return Upper(have).find(Upper(text)) != std::string::npos;
    return have.find(text) != std::string_view::npos;
}

int CGridMemData::FindFirst(std::string_view text, int& col, int& row, int flags) {
    // Along rows the caller's col and row are not used as a start: forward begins at column 0 of
    // row 0, and backwards steps from there to the end of the last row. Otherwise the caller's col
    // is the one column searched, from the first or last row.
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
        // Starts one cell past the last hit, so repeated calls move on. col, row and the stored
        // position change on a hit alone.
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
            // Must follow the step to the new row, because its width sets the start. An empty row
            // gives -1 going back and is passed over.
            c = back ? width(r) - 1 : 0;
        }
        return 1;
    }
    int r = wrapRow(m_findRow + (back ? -1 : 1));
    // The row of the last hit gets its turn after the others: with 3 rows and a hit in row 1, rows
    // 2, 0 and 1 are tried, so a sole match is found again.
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

int CGridMemData::SortBy(const std::vector<int>& cols, int flags) {
    // Heading rows stay where they are: only the body is sorted.
    if (m_body.empty() || cols.empty()) return m_body.empty() ? 1 : 0;
    CGridCtrl* grid = GetGrid();
    auto compare = [grid, flags](const CGridCell& x, const CGridCell& y) {
        return grid ? grid->CompareCells(&x, &y, flags) : CompareGridCells(&x, &y, flags);
    };
    const size_t rows = m_body.size(), more = cols.size() - 1;
    // Copies of the key cells (a missing one stays empty): the first travels
    // with its row's number through the sort, so comparisons read what the
    // sort has just moved instead of cells spread over the whole store.
    struct Entry {
        CGridCell key;
        uint32_t row;
    };
    std::vector<Entry> entries(rows);
    // One flat table, `more` cells per row: with three sort columns, row 4 has its further keys at
    // 8 and 9.
    std::vector<CGridCell> further(rows * more);
    for (size_t r = 0; r < rows; ++r) {
        entries[r].row = static_cast<uint32_t>(r);
        if (const CGridCell* cell = m_body[r].Cell(cols[0])) entries[r].key.CopyFrom(*cell);
        for (size_t k = 0; k < more; ++k) {
            if (const CGridCell* cell = m_body[r].Cell(cols[k + 1])) {
                further[r * more + k].CopyFrom(*cell);
            }
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (const int result = compare(a.key, b.key)) return result < 0;
        for (size_t k = 0; k < more; ++k) {
            // Indexed by the original row number, since the entries move during the sort and this
            // table does not.
            const int result = compare(further[a.row * more + k], further[b.row * more + k]);
            if (result != 0) return result < 0;
        }
        // Equal rows must compare as not less, both for a valid ordering and for the stable sort
        // to keep their order.
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows);
    // Each row number occurs once in entries, so each row is moved out exactly once, heading cells
    // included.
    for (const Entry& e : entries) sorted.push_back(std::move(m_body[e.row]));
    m_body = std::move(sorted);
    return 0;
}

int CGridMemData::FindTextToLeft(int& col, int row) {
    const Row* r = FindRow(row);
    if (!r) return 1;
    // Starts at the last slot if col lies beyond it: col 10 in a row of 4 slots starts at 3.
    // Heading columns are not searched, and col is left alone when nothing is found.
    for (int c = std::min(col - 1, static_cast<int>(r->body.size()) - 1); c >= 0; --c) {
        const CGridCell* cell = r->Cell(c);
        if (cell && cell->GetTextLength() > 0) {
            col = c;
            return 0;
        }
    }
    return 1;
}
