#include "grid/TableView.h"

#include <algorithm>
#include <cstring>

#include "document/CktDoc.h"
#include "engine/IPCSrvDoc.h"
#include "graphdoc/GraphDoc.h"
#include "graphdoc/ShowData.h"
#include "grid/GridPrint.h"
#include "platform/Ui.h"
#include "results/Signal.h"
#include "results/SimulationResult.h"

namespace {

bool IsUnused(const std::string& name) {
    if (name.size() != 6) return false;
    for (size_t i = 0; i < 6; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != "unused"[i]) return false;
    }
    return true;
}

bool HasIndex(const TSignal& s) { return s.GetIndexSignal() != nullptr; }

double XAt(const TSignal& s, int i) { return s.GetIndexSignal()->GetReal(i); }

}  // namespace

void CResultGrid::InitGrid() {
    CColumnMenuGrid::InitGrid();
    m_font = LogFont{};
    m_font.height = 14;
    m_font.weight = 500;
    std::strncpy(m_font.faceName, "Arial", sizeof m_font.faceName - 1);
    SetDefaultFont(&m_font);
    SetSideHeadingWidth(80);
    PrintSetOption(CGridPrint::kTopHeading, 1);
    PrintSetOption(CGridPrint::kSideHeading, 0);
}

// ---------------------------------------------------------------------------

CTableView::CTableView() {
    m_grid.CreateGrid();
    m_grid.SetMultiSelectMode(1);
    AddCommand(kTransposeTable, [this](int) { OnTranspose(); });
    AddCommand(kCopy, [this](int) { OnCopy(); });
    AddCommand(kChooseFont, [this](int) { OnChooseFont(); });
}

CTableView::~CTableView() { SetGraphDoc(nullptr); }

void CTableView::SetGraphDoc(CGraphDoc* doc) {
    if (m_doc && m_doc->m_tableView == this) m_doc->m_tableView = nullptr;
    m_doc = doc;
    if (m_doc) {
        m_doc->m_graphKind = kGraphTable;
        m_doc->m_tableView = this;
    }
    m_rebuildPending = true;
}

bool CTableView::Transposed() const { return m_doc && m_doc->m_transposedTable != 0; }

int CTableView::PointLines() const {
    return Transposed() ? m_grid.GetNumberCols() : m_grid.GetNumberRows();
}

int CTableView::SignalLines() const {
    return Transposed() ? m_grid.GetNumberRows() : m_grid.GetNumberCols();
}

void CTableView::SetPointLines(int count) {
    if (Transposed()) {
        m_grid.SetNumberCols(count, 0);
    } else {
        m_grid.SetNumberRows(count, 0);
    }
}

void CTableView::AddSignalLine() {
    if (Transposed()) {
        m_grid.SetNumberRows(m_grid.GetNumberRows() + 1, 0);
    } else {
        m_grid.SetNumberCols(m_grid.GetNumberCols() + 1, 0);
    }
}

void CTableView::Put(int signalLine, int pointLine, const std::string& text, bool redraw) {
    const int col = Transposed() ? pointLine : signalLine;
    const int row = Transposed() ? signalLine : pointLine;
    m_cell.ClearAll();
    m_cell.SetText(text);
    m_grid.CColumnMenuGrid::SetCell(col, row, m_cell);
    if (redraw) m_grid.CColumnMenuGrid::RedrawCell(col, row);
}

void CTableView::PutHeading(int signalLine, const std::string& text) {
    m_cell.ClearAll();
    m_cell.SetText(text);
    if (Transposed()) {
        m_grid.CGridCtrl::SetCell(-1, signalLine, m_cell);
    } else {
        m_grid.CGridCtrl::SetCell(signalLine, -1, m_cell);
    }
}

void CTableView::NumberPointLines(int from, int to) {
    for (int i = from; i < to; ++i) {
        m_cell.ClearAll();
        m_cell.SetText(std::to_string(i + 1));
        if (Transposed()) {
            m_grid.CGridCtrl::SetCell(i, -1, m_cell);
        } else {
            m_grid.CGridCtrl::SetCell(-1, i, m_cell);
        }
    }
}

std::string CTableView::Format(double value) const {
    return m_doc->FormatNumberE(value, static_cast<unsigned>(std::max<int>(m_doc->m_digits, 0)),
                                false);
}

bool CTableView::ShowsIndex() const {
    TSignal* index = m_doc->GetIndexSignal();
    return index && index->IsShown() && index->GetCount() > 0;
}

int CTableView::LineOf(const TSignal& signal) const {
    auto it = m_work.find(&signal);
    return it == m_work.end() ? -1 : it->second.line;
}

void CTableView::RebuildTable() {
    m_grid.SetNumberRows(0, 0);
    m_grid.SetNumberCols(0, 0);
    m_lastX = -1.0;
    m_work.clear();
    if (!m_doc) {
        m_rebuildPending = false;
        return;
    }
    if (IsShowResult()) {
        BuildShowTable();
        return;
    }
    // Analyses of single values have no x to show.
    const int kind = m_doc->m_analysisKind;
    if (kind == 13 || kind == 14 || kind == 15 || kind == 11 || kind == 27) {
        for (TSignal* s : m_doc->GetSignals()) {
            if (s && s->IsIndex() && IsUnused(s->GetName())) s->SetShown(0);
        }
    }
    TSignal* index = m_doc->GetIndexSignal();

    int estimate = m_doc->GetSignalCount() > 0 ? m_doc->GetPointCount() : 0;
    if (index && IsUnused(index->GetName())) estimate = 2;
    int lines = 0;
    if (estimate == 0) {
        estimate = 1;
        lines = 1;
    }
    m_estimate = estimate;
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown()) continue;
        ++lines;
        if (!s->GetExpressionText().empty() && !(s->GetData() && s->GetExpression())) {
            s->Evaluate();
        }
        if (s->GetCount() > 0 && (s->GetData() || s->GetExpression())) {
            s->SetComplex(s->GetImagCount() > 0 ? 1 : 0);
        }
        if (s->IsComplex()) ++lines;
    }

    const bool transposed = Transposed();
    m_grid.SetNumberRows(transposed ? lines : estimate, 0);
    m_grid.SetNumberCols(transposed ? estimate : lines, 0);
    m_grid.PrintSetOption(CGridPrint::kTopHeading, transposed ? 0 : 1);
    m_grid.PrintSetOption(CGridPrint::kSideHeading, 1);
    NumberPointLines(0, estimate);
    if (lines == 0 || estimate == 0) {
        m_rebuildPending = false;
        return;
    }

    // Headings of the signal lines.
    int j = 0;
    auto next = [&]() {
        if (j >= SignalLines()) AddSignalLine();
        return j++;
    };
    if (index && index->IsShown()) {
        const int line = next();
        PutHeading(line, index->GetName());
        Work(index).line = line;
    }
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown() || s == index) continue;
        Working& w = Work(s);
        w.cursor = 0;
        w.line = next();
        if ((s->GetData() || s->GetExpression()) && s->IsComplex()) {
            PutHeading(w.line, "Re(" + s->GetName() + ")");
            PutHeading(next(), "Imag(" + s->GetName() + ")");
        } else {
            PutHeading(w.line, s->GetName());
        }
    }

    // Merge the x values into point lines.
    Pass pass;
    double lowest = 0.0;
    bool found = false;
    double lastRead = -1.0;
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown() || s == index || !HasIndex(*s) || IsUnused(s->GetIndexName()))
            continue;
        const double first = s->GetIndexSignal()->GetCount() > 0 ? XAt(*s, 0) : lastRead;
        lastRead = first;
        if (!found || first < lowest) lowest = first;
        found = true;
    }
    if (found && lowest < 0.0) pass.x = lowest;
    int row = 0;
    bool first = true;
    do {
        pass.hasNext = pass.more = false;
        if (row >= PointLines()) SetPointLines(PointLines() + std::max(estimate / 4, 1));
        FillLine(row, pass, false, false, false);
        if (!(first && !pass.placed)) ++row;
        first = false;
        if (pass.hasNext) pass.x = pass.next;
    } while (pass.more);

    SetPointLines(row);
    NumberPointLines(0, row);
    m_grid.RedrawAll();
    m_lastLine = row - 1;
    m_lastX = pass.x;
    m_rebuildPending = false;
}

bool CTableView::IsShowResult() const {
    return m_doc && (m_doc->m_analysisKind == 17 || m_doc->m_analysisKind == 18);
}

void CTableView::BuildShowTable() {
    m_grid.SetNumberRows(0, 0);
    m_grid.SetNumberCols(0, 0);
    CSimulationResult* result = m_doc ? m_doc->GetSimulationResult() : nullptr;
    const CShowData* data = result ? result->GetShowData() : nullptr;
    int line = -1;
    auto addLine = [&]() {
        ++line;
        SetPointLines(line + 1);
    };
    auto ensurePositions = [&](int count) {
        while (SignalLines() < count) AddSignalLine();
    };
    ensurePositions(1);
    if (data) {
        bool first = true;
        for (const CDeviceTypeData* type : data->m_records.Items()) {
            if (!first) addLine();
            first = false;
            addLine();
            Put(0, line, type->m_name);
            if (type->m_devices.size() == 0) continue;
            const CDeviceData* firstDevice = type->m_devices[0];
            const int n = static_cast<int>(firstDevice->m_properties.size());
            ensurePositions(n + 2);
            addLine();
            Put(0, line, "Name");
            for (int p = 0; p < n; ++p) Put(p + 1, line, firstDevice->m_properties[p]->m_name);
            for (const CDeviceData* device : type->m_devices.Items()) {
                addLine();
                Put(0, line, device->m_name);
                const auto& properties = device->m_properties.Items();
                ensurePositions(static_cast<int>(properties.size()) + 1);
                for (size_t p = 0; p < properties.size(); ++p) {
                    const CShowProperty& property = *properties[p];
                    Put(static_cast<int>(p) + 1, line,
                        property.m_text.empty() ? Format(property.m_value) : property.m_text);
                }
            }
        }
    }
    NumberPointLines(0, PointLines());
    for (int i = 0; i < SignalLines(); ++i) PutHeading(i, std::to_string(i + 1));
    m_grid.RedrawAll();
    m_rebuildPending = false;
}

void CTableView::FillLine(int row, Pass& pass, bool appending, bool firstAppendPass, bool redraw) {
    const double x = pass.x;
    TSignal* index = m_doc->GetIndexSignal();
    if (ShowsIndex()) {
        if (SignalLines() == 0) AddSignalLine();
        Put(0, row, Format(x), redraw);
    }
    for (TSignal* s : m_doc->GetSignals()) {
        if (!s || !s->IsShown() || s == index) continue;
        Working& w = Work(s);
        const int n = s->GetCount();
        if (!HasIndex(*s)) {
            if (appending && w.line < 0) {
                w.line = SignalLines();
                AddSignalLine();
                Put(w.line, 0, s->GetName(), redraw);
                w.cursor = 0;
            }
            if (w.cursor >= n || w.line < 0) continue;
            Put(w.line, row, Format(s->GetReal(w.cursor)), redraw);
            if (s->IsComplex()) Put(w.line + 1, row, Format(s->GetImag(w.cursor)), redraw);
            pass.placed = true;
            continue;
        }
        if (w.line < 0) continue;
        int& c = w.cursor;
        // Filling the last line again: the values already placed on it are
        // read once more.
        if (firstAppendPass) {
            while (c > 0 && XAt(*s, c - 1) >= x) --c;
        }
        if (c >= n) continue;
        double xi = XAt(*s, c);
        while (xi < x && c < n) {
            ++c;
            if (c < n) xi = XAt(*s, c);
        }
        if (c < n && xi == x) {
            Put(w.line, row, Format(s->GetReal(c)), redraw);
            if (s->IsComplex()) Put(w.line + 1, row, Format(s->GetImag(c)), redraw);
            ++c;
            if (c < n) xi = XAt(*s, c);
            pass.placed = !(x > 0.0);
        } else {
            Put(w.line, row, "", redraw);
        }
        if (c < n && xi > x) {
            if (!pass.hasNext || xi < pass.next) {
                pass.next = xi;
                pass.hasNext = true;
            }
            pass.more = true;
        }
    }
}

bool CTableView::AppendPoint(bool redrawAtOnce) {
    if (!m_doc) return false;
    if (m_lastLine < 1) {
        RebuildTable();
        return false;
    }
    Pass pass;
    pass.x = m_lastX;
    int row = m_lastLine;
    bool placedAny = false;
    bool firstPass = true;
    do {
        pass.hasNext = pass.more = false;
        pass.placed = false;
        if (row >= PointLines()) {
            const int old = PointLines();
            SetPointLines(row + 1);
            NumberPointLines(old, row + 1);
        }
        FillLine(row, pass, true, firstPass, redrawAtOnce);
        placedAny = placedAny || pass.placed;
        if (ShowsIndex()) {
            if (Transposed()) {
                m_grid.CGridCtrl::RedrawCell(row, 0);
            } else {
                m_grid.CColumnMenuGrid::RedrawCell(0, row);
            }
        }
        firstPass = false;
        if (pass.more) ++row;
        if (pass.hasNext) pass.x = m_lastX = pass.next;
    } while (pass.more);
    m_lastX = pass.x;
    m_lastLine = PointLines() - 1;
    return placedAny;
}

void CTableView::RemoveSignalLine(TSignal& signal) {
    const int line = LineOf(signal);
    if (line >= 0) RemoveSignalLine(line);
}

void CTableView::RemoveSignalLine(int line) {
    if (line < 0 || line >= SignalLines()) return;
    if (Transposed()) {
        m_grid.DeleteRow(line);
    } else {
        m_grid.CColumnMenuGrid::DeleteCol(line);
    }
}

void CTableView::LeavingDocument(CGraphDoc& doc) {
    if (&doc != m_doc) return;
    if (m_doc->m_tableView == this) m_doc->m_tableView = nullptr;
    m_doc = nullptr;
    m_work.clear();
}

void CTableView::OnInitialUpdate() {
    SetGraphDoc(dynamic_cast<CGraphDoc*>(GetDocument()));
    if (m_doc) m_doc->m_tableTitle = m_doc->GetTitle();
    UpdateTitle();
    RebuildTable();
}

void CTableView::OnUpdate(CView*, long hint) {
    if (hint == 1) AppendPoint(false);
}

void CTableView::OnDraw() {
    if (m_rebuildPending) RebuildTable();
}

void CTableView::UpdateTitle() {
    if (!m_doc) return;
    CSimulationResult* result = m_doc->GetSimulationResult();
    CCktDoc* circuit = result ? result->GetCircuitDoc() : nullptr;
    std::string title;
    if (circuit) {
        std::string base = circuit->GetTitle();
        base = base.substr(0, base.find('.'));
        title = BuildResultTitle(base, result->GetRunNumber(),
                                 static_cast<int16_t>(result->GetKind())) +
                "-Table";
        m_doc->SetTitle(title);
        m_doc->m_tableTitle = title;
    } else {
        title = m_doc->GetTitle();
    }
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowTitle(title);
}

void CTableView::OnTranspose() {
    if (!m_doc) return;
    m_doc->m_transposedTable = m_doc->m_transposedTable ? 0 : 1;
    RebuildTable();  // the parameter table for those analyses
}

void CTableView::OnChooseFont() {
    if (!m_doc) return;
    const std::optional<FontChoice> chosen =
        Ui::Get().ChooseFont({m_doc->m_tableFont, m_doc->m_tableTextColor});
    if (!chosen) return;
    m_doc->m_tableFont = chosen->font;
    m_doc->m_tableTextColor = chosen->color;
    m_doc->SetModifiedFlag(true);
    m_docFont = chosen->font;
    m_grid.SetDefaultFont(&m_docFont);
    m_grid.RedrawAll();
}

std::string CTableView::OnCopy() {
    std::string text;
    m_grid.CopySelected(text);
    m_grid.CopyToClipboard(text);
    m_grid.RedrawAll();
    return text;
}

int CTableView::OnBeginPrinting(DrawContext& dc) {
    const int pages = m_grid.PrintInit(dc, 0, 0, std::max(m_grid.GetNumberCols() - 1, 0),
                                       std::max(m_grid.GetNumberRows() - 1, 0));
    m_printing = true;
    return pages;
}

void CTableView::OnPrint(DrawContext& dc, int page) {
    m_printPage = page;
    if (m_rebuildPending) RebuildTable();
    m_grid.PrintPage(dc, page);
}
