// The schematic view's picture: context mapping, the fixed drawing order and
// the drawing helpers (fonts, grid, page cells, title blocks, border, drag
// feedback, wire segments and the state display passes).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Settings.h"
#include "document/CktDoc.h"
#include "document/TitleBlock.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/CktViewWindow.h"
#include "editor/PrintLayout.h"
#include "editor/WiringIndex.h"
#include "model/DrawRoutines.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/TitleBox.h"

namespace {

// The cast drops the fraction toward zero, so 7.9 gives 7 and -7.9 gives -7; negative coordinates
// therefore move toward the origin rather than down.
int TruncCktViewDraw(double v) { return static_cast<int>(v); }

constexpr COLORREF kGridColor = RGB(128, 128, 128);

// A negative height asks for that character height, while a positive one would mean the cell
// height with its leading. The callers below pass negative heights.
LogFont GridFont(int height, int width) {
    LogFont f;
    f.height = height;
    f.width = width;
    f.weight = 400;
    f.charSet = 255;
    f.quality = 1;
    std::snprintf(f.faceName, sizeof(f.faceName), "Arial");
    return f;
}

// Strict comparisons: rectangles that merely share an edge do not intersect. Both must be
// normalized first, since a rectangle with left greater than right gives wrong answers.
bool Intersects(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Parts as placed parts; other elements of the list are skipped.
template <class F>
void ForEachPart(CCktDoc& doc, F&& f) {
    CMyObArray& parts = doc.GetParts();
    for (int i = 0; i < parts.GetSize(); ++i)
        if (auto* part = dynamic_cast<CPart*>(parts.GetAt(i))) f(*part);
}

}  // namespace

// Sets the mapping from logical units to the device. When printing, only the map mode is set here,
// and the origins and extents stay as they are.
void CCktView::OnPrepareDC(DrawContext& dc) const {
    if (dc.IsPrinting()) {
        dc.SetMapMode(MapMode::Anisotropic);
        return;
    }
    const CCktDoc* doc = GetDocument();
    const double scale = GetScale();
    dc.SetMapMode(MapMode::Anisotropic);
    // With the border shown, logical 0 lands one band width in from the corner, which leaves room
    // for the labels. The width is the one last computed, so DrawCircuit sets this origin again
    // once it has the new one.
    dc.SetWindowOrg(doc != nullptr && doc->m_showBorder != 0
                        ? CPoint(-m_borderWidth, -m_borderWidth)
                        : CPoint(0, 0));
    CPoint origin(-m_scrollPos.x, -m_scrollPos.y);
    // The viewport origin is in device units, so the scroll position is first turned into logical
    // units by kScrollFactor and then scaled. It is negated because scrolling forward moves the
    // picture up and left.
    dc.SetViewportOrg(CPoint(TruncCktViewDraw(origin.x * kScrollFactor * scale),
                             TruncCktViewDraw(origin.y * kScrollFactor * scale)));
    // The rounded extent is always the one of 1000 or more, so rounding hardly disturbs the ratio.
    // Scale 2 maps 1000 logical units to 2000 device units; scale 0.03 maps 33333 to 1000, where
    // shrinking the viewport instead would leave just 30 steps.
    if (scale >= 1) {
        dc.SetWindowExt(CSize(1000, 1000));
        const int v = static_cast<int>(std::lround(1000 * scale));
        dc.SetViewportExt(CSize(v, v));
    } else {
        dc.SetViewportExt(CSize(1000, 1000));
        const int w = static_cast<int>(std::lround(1000 / scale));
        dc.SetWindowExt(CSize(w, w));
    }
}

void CCktView::OnDraw(DrawContext& dc) {
    Editor().screenLogPixelsX = dc.GetDeviceCaps(DeviceCap::LogPixelsX);
    Editor().screenLogPixelsY = dc.GetDeviceCaps(DeviceCap::LogPixelsY);
    DrawCircuit(dc);
}

// Paints in a fixed order, later items over earlier ones: grid, parts, title blocks and page
// lines, vertices, letters, wires, result values, drag feedback and last the border.
void CCktView::DrawCircuit(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    SchematicViewState& state = SchematicView();
    state.zoom = GetScale();
    // The scroll lies in the context's mapping: a letter moved by it as well
    // would stand away from its own rectangle, where it is hit and fitted.
    state.scrollOffset = CPoint(0, 0);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetROP2(RasterOp::CopyPen);
    // The document's own grid spacing replaces the editor's while the elements are drawn and is
    // put back further down. A return added in between would leave the wrong step behind.
    const int16_t savedGrid = Editor().gridStep;
    Editor().gridStep = static_cast<int16_t>(doc->m_gridSpacing);
    const double scale = GetScale();
    // Dividing by the scale keeps the band equally wide on screen at any zoom: at scale 0.5 it
    // takes twice the logical units it takes at scale 1.
    m_borderWidth = TruncCktViewDraw(kGridUnit / (5 * scale));
    // Must come before the client rectangle is asked for, because that rectangle is expressed in
    // the mapping set here.
    if (doc->m_showBorder != 0) dc.SetWindowOrg(CPoint(-m_borderWidth, -m_borderWidth));
    const CRect client = ClientLogicalRect(dc);
    dc.IntersectClipRect(client);
    DrawGrid(dc, client, false);
    m_drawMode = state.dragInProgress ? 6 : 0;

    // Read after the clip was cut to the client area, so it covers just what this repaint can
    // show.
    const CRect visible = dc.GetClipBox();
    CRect seen = visible;
    seen.NormalizeRect();
    // The page layout needs every part's rectangle and the cull needs it
    // too: one walk over the parts serves both.
    const CRect extent = CircuitExtent([&](CPart& part) {
        const CRect full = part.GetFullRect();
        if (!Intersects(full, seen)) return full;
        part.Draw(&dc, doc, doc->editorState, m_drawMode);
        return part.GetFullRect();
    });

    // Sets the page cells that the title blocks and page boundaries below read, so it has to run
    // before both.
    ComputePageLayout(dc, extent);
    const PageCells cells{m_firstPageCol,
                          m_firstPageRow,
                          m_lastPageCol,
                          m_lastPageRow,
                          m_pageExtentX,
                          m_pageExtentY,
                          doc->m_showPageBoundaries != 0 || doc->m_showTitleBox != 0};
    // Printing neither compares nor records cells, so a print run cannot raise the flag. Once
    // raised, it stays up until TakePageLayoutMoved collects it.
    if (!dc.IsPrinting() && !(m_shownPageCells && cells == *m_shownPageCells)) {
        // Cells that are not drawn can move unseen; a first drawing has
        // nothing before it to differ from.
        if (m_shownPageCells && (m_shownPageCells->drawn || cells.drawn)) m_pageLayoutMoved = true;
        m_shownPageCells = cells;
    }
    if (GetTitleBox(*doc) != nullptr) DrawTitleBlocks(dc);
    DrawPageBoundaries(dc);

    // Wiring off the screen is skipped; the margin is wider than any
    // junction dot, highlight or bus pen at this zoom.
    CRect nearby = seen;
    // The second term grows as the zoom shrinks: the margin is 144 at scale 1 and 288 at scale
    // 0.1. A vertex is tested by its position alone, so without the margin a dot centred just
    // outside the clip would lose its visible half.
    const int margin = 128 + TruncCktViewDraw(16 / scale);
    nearby.InflateRect(margin, margin);
    for (CElementInList* v : doc->GetVertices())
        if (v != nullptr && nearby.PtInRect(static_cast<CVertex*>(v)->GetPosition()))
            v->Draw(&dc, doc, doc->editorState, m_drawMode);
    for (CElementInList* t : doc->GetLetters())
        if (t != nullptr) t->Draw(&dc, doc, doc->editorState, m_drawMode);
    DrawWireSegments(dc, &nearby);

    // Result values come after the wires so that they lie on top. Each pass also checks the
    // circuit mode itself and draws nothing unless it is 1.
    if (doc->editorState == 4 || doc->editorState == 6) {
        if (doc->m_voltageTextShown) DrawOperatingPointValues(&dc, 0, 13);
        if (doc->m_currentsShown) DrawCurrents(&dc, 0, 13);
        if (doc->m_powerShown) DrawResultValues(&dc, 0, 13);
    }
    dc.SetROP2(RasterOp::CopyPen);
    Editor().gridStep = savedGrid;

    // The feedback is drawn with NotXorPen, where a second identical drawing removes the first. A
    // repaint wipes it, so it is put back while the flag says it is shown; otherwise a later
    // drawing meant to erase it would make it appear.
    if (m_bRubberShown != 0) {
        const CPoint start = doc->GetSecondPoint();
        const CPoint last = doc->GetLastPoint();
        if (doc->editorState == 6) DrawDashedRect(dc, last.x - start.x, last.y - start.y);
        if (doc->editorState == 2) {
            CPoint p = doc->GetAnchorPoint();
            if (doc->m_snapToGrid != 0) p = SnapToGrid(p.x, p.y);
            DrawRubberWire(dc, p.x, p.y);
        }
    }
    // The band belongs to the window corner, not to the circuit, so the border offset is taken out
    // first. The client rectangle was measured with the old origin, but mode 0 does not use it.
    dc.SetWindowOrg(CPoint(0, 0));
    if (doc->m_showBorder != 0) DrawBorder(dc, client, 0);
}

// Sizes are fixed from the grid step at the first call: a step of 96 gives the standard font
// height 96 and width 60, the small one 64 and 40. Later calls do nothing until ReleaseDrawFonts,
// so a changed step has no effect before that. The four fixed fonts ignore the step.
void CCktView::CreateDrawFonts(DrawContext& dc) {
    if (m_fontsMade) return;
    const int g = Editor().gridStep;
    m_fonts.standard = GridFont(-g, 5 * g / 8);
    m_fonts.large = GridFont(-6 * g / 5, 3 * g / 4);
    m_fonts.small = GridFont(-2 * g / 3, 5 * g / 12);
    m_fonts.selection = GridFont(-12 * g / 16, 7 * g / 16);
    m_fonts.medium = GridFont(-16 * g / 20, g / 2);
    m_fonts.wide = GridFont(-6 * g / 4, g);
    m_fonts.fixed1 = GridFont(-9, 6);
    m_fonts.fixed2 = GridFont(-12, 8);
    m_fonts.fixed3 = GridFont(-14, 9);
    m_fonts.fixed4 = GridFont(-7, 5);
    m_previousFont = dc.SelectFont(m_fonts.standard);
    m_fontsMade = true;
}

// Expects the context that CreateDrawFonts was given, because the font put back is the one that
// was selected there. Without a preceding creation it does nothing.
void CCktView::ReleaseDrawFonts(DrawContext& dc) {
    if (!m_fontsMade) return;
    dc.SelectFont(m_previousFont);
    m_fontsMade = false;
}

void CCktView::DrawGrid(DrawContext& dc, const CRect& rect, bool force) {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_showGrid == 0) return;
    // Far zoomed out, the dots would run together and their number would grow steeply, so the grid
    // is left out unless the caller forces it.
    if (!force && GetScale() < 0.05) return;
    // The step is a divisor below, so zero or a negative value falls back to 96.
    const int step = Editor().gridStep > 0 ? Editor().gridStep : 96;
    CRect r = rect;
    r.NormalizeRect();
    CRect clip = dc.GetClipBox();
    clip.NormalizeRect();
    // Only the dots inside the clip can show; the loop bounds are the
    // rectangle's as given.
    const int x0 =
        std::max(TruncCktViewDraw(static_cast<double>(r.left) / step), clip.left / step - 1);
    const int x1 =
        std::min(TruncCktViewDraw(static_cast<double>(r.right) / step) + 1, clip.right / step + 1);
    const int y0 =
        std::max(TruncCktViewDraw(static_cast<double>(r.top) / step), clip.top / step - 1);
    const int y1 = std::min(TruncCktViewDraw(static_cast<double>(r.bottom) / step) + 1,
                            clip.bottom / step + 1);
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1; ++j) dc.SetPixel(CPoint(i * step, j * step), kGridColor);
}

// For callers without an extent at hand; DrawCircuit passes the one it gathered while drawing the
// parts.
void CCktView::ComputePageLayout(DrawContext& dc) { ComputePageLayout(dc, SelectionExtent(true)); }

void CCktView::ComputePageLayout(DrawContext& dc, const CRect& extent) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // When printing, the resolution of the last screen context is kept, so the circuit is divided
    // into pages as it was on screen.
    if (!dc.IsPrinting()) {
        m_logPixelsX = dc.GetDeviceCaps(DeviceCap::LogPixelsX);
        m_logPixelsY = dc.GetDeviceCaps(DeviceCap::LogPixelsY);
    }
    // The paper Print Setup chose, as the page lies; a letter page without
    // one.
    double paperWidth = 8.5, paperHeight = 11.0;
    if (AppSettings* settings = CktViewHost::Get().Settings()) {
        // A width of 0 means no paper has been stored yet. The defaults are written into the
        // settings themselves, so later readers of the settings see the same page.
        if (settings->m_printerPageWidthIn == 0) {
            settings->m_printerPageWidthIn = 8.5;
            settings->m_printerPageHeightIn = 11.0;
            settings->m_printerPixPerInchX = settings->m_printerPixPerInchY = 600;
        }
        paperWidth = settings->m_printerPageWidthIn;
        paperHeight = settings->m_printerPageHeightIn;
    }
    // Also corrects the document's own value, and keeps the divisions below away from zero.
    if (doc->m_printoutResolution < 1) doc->m_printoutResolution = 100;
    const int resolution = doc->m_printoutResolution;
    const PrintMargins margins = ApplicationMargins();
    // Paper and margins are in hundredths of an inch. For 8.5 inches with margins of 50 on both
    // sides, at 96 pixels per inch and resolution 100, this gives 750 * 96 / 100 = 720; resolution
    // 200 would halve it, so the circuit would spread over more pages.
    m_pageExtentX = TruncCktViewDraw((paperWidth * 100 - margins.left - margins.right) *
                                     m_logPixelsX / resolution);
    m_pageExtentY = TruncCktViewDraw((paperHeight * 100 - margins.top - margins.bottom) *
                                     m_logPixelsY / resolution);
    // Margins wider than the paper would give zero or less, and both extents are divisors below.
    if (m_pageExtentX <= 0) m_pageExtentX = 1;
    if (m_pageExtentY <= 0) m_pageExtentY = 1;
    const int left = TruncCktViewDraw(extent.left / kScrollFactor),
              top = TruncCktViewDraw(extent.top / kScrollFactor);
    const int right = TruncCktViewDraw(extent.right / kScrollFactor);
    const int bottom = TruncCktViewDraw(extent.bottom / kScrollFactor);
    // The last column and row are exclusive. With a page 720 wide, a circuit reaching to 800 gives
    // 800 / 720 + 1 = 2, meaning columns 0 and 1.
    m_lastPageCol = right / m_pageExtentX + 1;
    m_lastPageRow = bottom / m_pageExtentY + 1;
    // Capped at 0, so page 0 is counted even if the circuit starts farther right: a left edge of
    // 1500 would otherwise give 2.
    m_firstPageCol = std::min(0, left / m_pageExtentX);
    m_firstPageRow = std::min(0, top / m_pageExtentY);
}

// Reading clears the flag, so a move is reported once, to whichever caller asks first.
bool CCktView::TakePageLayoutMoved() {
    const bool moved = m_pageLayoutMoved;
    m_pageLayoutMoved = false;
    return moved;
}

void CCktView::DrawPageBoundaries(DrawContext& dc) {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_showPageBoundaries == 0 || dc.IsPrinting()) return;
    const Pen old = dc.SelectPen({PenStyle::Dash, 0, kGridColor});
    const int ex = m_pageExtentX * 8, ey = m_pageExtentY * 8;
    // Each cell draws just its right and bottom edge, so an edge shared by two cells is drawn
    // once. The outer left and top edges get no line.
    for (int i = m_firstPageCol; i < m_lastPageCol; ++i) {
        for (int j = m_firstPageRow; j < m_lastPageRow; ++j) {
            dc.MoveTo(CPoint(ex * (i + 1), ey * j));
            dc.LineTo(CPoint(ex * (i + 1), ey * (j + 1)));
            dc.MoveTo(CPoint(ex * i, ey * (j + 1)));
            dc.LineTo(CPoint(ex * (i + 1), ey * (j + 1)));
        }
    }
    dc.SelectPen(old);
}

void CCktView::DrawTitleBlocks(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_showTitleBox == 0) return;
    CTitleBox* block = GetTitleBox(*doc);
    if (block == nullptr) return;
    int colFrom = m_firstPageCol, colTo = m_lastPageCol;
    int rowFrom = m_firstPageRow, rowTo = m_lastPageRow;
    // Position 1 places the block on page (0, 0) alone and 2 on the last page alone; other values
    // put it on each page of the layout.
    if (doc->m_titleBoxPosition == 1) {
        colFrom = rowFrom = 0;
        colTo = rowTo = 1;
    } else if (doc->m_titleBoxPosition == 2) {
        colFrom = m_lastPageCol - 1;
        rowFrom = m_lastPageRow - 1;
        colTo = m_lastPageCol;
        rowTo = m_lastPageRow;
    }
    if (dc.IsPrinting()) {
        // The block's text measured as the page draws it, before the block
        // is placed by its size: a printer's fonts measure otherwise than
        // the screen's, more so at a large print scale.
        const int saved = dc.SaveDC();
        // The empty clip lets Draw run, and so measure its text, without marking the paper. The
        // saved state must be restored before the real drawing, or that would be clipped away too.
        dc.IntersectClipRect(CRect());
        block->Draw(&dc, doc, 4, 0);
        dc.RestoreDC(saved);
    }
    const CRect full = block->GetFullRect();
    const int w = (full.right - full.left) / 8, h = (full.bottom - full.top) / 8;
    const int g = Editor().gridStep;
    for (int j = rowFrom; j < rowTo; ++j) {
        for (int i = colFrom; i < colTo; ++i) {
            // Puts the block against the right and bottom edges of its page. With a page 720 wide
            // and a block 200 wide, column 1 gives 720 - 200 + 720 = 1240, the half being cut off.
            const int x =
                TruncCktViewDraw(m_pageExtentX - w + 0.5 + static_cast<double>(m_pageExtentX) * i);
            const int y =
                TruncCktViewDraw(m_pageExtentY - h + 0.5 + static_cast<double>(m_pageExtentY) * j);
            const CPoint corner(TruncCktViewDraw(x * kScrollFactor) - g / 2,
                                TruncCktViewDraw(y * kScrollFactor) - g / 2);
            // One block object serves all the pages, so it is moved to each cell, drawn and moved
            // back. After cell (0, 0) it stays, and the cells that follow then return it there. If
            // that cell is not among those drawn, it ends where it began.
            const CPoint previous = block->GetPosition();
            block->SetPosition(corner.x, corner.y);
            if (dc.IsPrinting()) {
                // On paper, what does not fit the page stays off the pages
                // beside it.
                const int saved = dc.SaveDC();
                dc.IntersectClipRect(
                    CRect(TruncCktViewDraw(m_pageExtentX * kScrollFactor * i),
                          TruncCktViewDraw(m_pageExtentY * kScrollFactor * j),
                          TruncCktViewDraw(m_pageExtentX * kScrollFactor * (i + 1)),
                          TruncCktViewDraw(m_pageExtentY * kScrollFactor * (j + 1))));
                block->Draw(&dc, doc, 4, 0);
                dc.RestoreDC(saved);
            } else {
                block->Draw(&dc, doc, 4, 0);
            }
            if (i == 0 && j == 0) continue;  // cell (0, 0) keeps the block there
            block->SetPosition(previous.x, previous.y);
        }
    }
}

// Index 0 gives " A", 25 " Z", 26 "AA" and 52 "BA". The index must not be negative, and two
// letters last up to 701, which is "ZZ".
std::string CCktView::BorderColumnLabel(int i) {
    std::string label;
    label += i < 26 ? ' ' : static_cast<char>('A' + i / 26 - 1);
    label += static_cast<char>('A' + i % 26);
    return label;
}

void CCktView::DrawBorder(DrawContext& dc, const CRect& page, int mode) {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr || doc->m_showBorder == 0) return;
    dc.SetROP2(RasterOp::CopyPen);
    dc.SetTextColor(RGB(0, 0, 0));
    LogFont font;
    // Ten points in logical units, divided by the scale so that the labels keep their size on
    // screen: at 96 pixels per inch and scale 0.5 the height is 26. The resolution comes from
    // ComputePageLayout, which therefore has to run first.
    font.height = -TruncCktViewDraw(10 * m_logPixelsY / 72.0 / GetScale());
    std::snprintf(font.faceName, sizeof(font.faceName), "Courier New");
    const LogFont oldFont = dc.SelectFont(font);
    m_borderWidth = TruncCktViewDraw(kGridUnit / (GetScale() * 5));
    // The white fill hides any part of the circuit that reaches under the band.
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Solid, RGB(255, 255, 255)});
    const Pen oldPen = dc.SelectPen({PenStyle::Solid, 0, RGB(0, 0, 0)});
    if (mode == 0)
        DrawScreenBorder(dc);
    else
        DrawPrintedBorder(dc, page);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    dc.SelectFont(oldFont);
}

void CCktView::DrawBorderColumn(DrawContext& dc, int i, const CRect& cell) {
    dc.Rectangle(cell);
    CRect text = cell;
    // Moves the label down by 13 percent of the cell's height, 13 units for a height of 100.
    text.top += (cell.bottom - cell.top) * 13 / 100;
    dc.DrawText(BorderColumnLabel(i), text, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
}

void CCktView::DrawBorderRow(DrawContext& dc, int j, const CRect& cell) {
    dc.Rectangle(cell);
    // The number starts half a label step down, near the middle of the cell. It is counted from 1,
    // while the index is counted from 0.
    CRect text(cell.left + 1, cell.top + m_borderLabelStep / 2, cell.right, cell.bottom - 1);
    dc.DrawText(std::to_string(j + 1), text, DT_CENTER | DT_NOCLIP);
}

void CCktView::DrawScreenBorder(DrawContext& dc) {
    // A repaint of a few wires off the band leaves its labels alone.
    CRect seen = dc.GetClipBox();
    seen.NormalizeRect();
    dc.SelectClipRect(CRect());
    const int B = m_borderWidth, S = m_borderLabelStep;
    // The band sits at the window's top-left corner, in the drawing's
    // logical units, whatever the scroll position.
    CRect r = ClientLogicalRect(dc);
    // A label wider than its cell spills out of it by less than the
    // band's width.
    const auto bandSeen = [&](const CRect& band) {
        CRect grown = band;
        grown.NormalizeRect();
        grown.InflateRect(B, B);
        return Intersects(grown, seen);
    };
    const bool columnsSeen = bandSeen(CRect(r.left, r.top, r.right, r.top + B));
    const bool rowsSeen = bandSeen(CRect(r.left, r.top, r.left + B, r.bottom));
    // The circuit was drawn shifted by B, so adding B lines up cell i with circuit coordinates i *
    // S to (i + 1) * S. With S 100 and B 20, cell 0 spans 19 to 120 and cell 1 119 to 220; the
    // overlap of one unit makes neighbours share a line.
    for (int i = std::max(0, r.left / S); columnsSeen && i <= r.right / S; ++i)
        DrawBorderColumn(dc, i, CRect(i * S + B - 1, r.top, B + S * (i + 1), B + r.top));
    for (int j = std::max(0, r.top / S); rowsSeen && j <= r.bottom / S; ++j)
        DrawBorderRow(dc, j, CRect(r.left, S * j + B - 1, B + r.left, B + S * j + S));
    // Drawn last, because in a scrolled view the first column and row cells can reach into the
    // corner.
    if (columnsSeen || rowsSeen) dc.Rectangle(CRect(r.left, r.top, r.left + B, r.top + B));
}

void CCktView::DrawPrintedBorder(DrawContext& dc, const CRect& pageClip) {
    // The band lies in the margin just above and left of the page's cell of
    // the circuit: the clip grows by a little more than the band's width.
    const auto logical = [&](CRect device) {
        CRect r = dc.DPtoLP(device);
        r.NormalizeRect();
        return r;
    };
    CRect grown = pageClip;
    // The band is scaled from screen to printer pixels: at 600 printer and 96 screen pixels per
    // inch the clip grows by 121 device units.
    grown.left -= TruncCktViewDraw(m_printerPixPerInch.cx * 19.5 / std::max(1, m_logPixelsX));
    grown.top -= TruncCktViewDraw(m_printerPixPerInch.cy * 19.5 / std::max(1, m_logPixelsY));
    dc.SelectClipRect(logical(grown));
    const int B = m_borderWidth, S = std::max(1, m_borderLabelStep);
    const int across = std::max(1, m_pagesAcross);
    // Pages count from 1 and run across before down: with 3 across, page 5 has index 4, which is
    // column 1, row 1.
    const int page = std::max(0, m_curPage - 1);
    const int col = page % across, row = page / across;
    // Kept in 64 bits so that the products with the column and row numbers cannot overflow before
    // they are divided.
    const int64_t W = m_printableWidth, H = m_printableHeight;
    const int top = static_cast<int>(row * H);
    const int left = static_cast<int>(col * W);
    // Labels carry on from page to page. With W 1000 and S 300, column 1 draws cells 3 to 6; cell
    // 3 starts at 900 and straddles the page edge, so it is drawn on both pages and the clip trims
    // it.
    for (int64_t i = col * W / S; i <= (col + 1) * W / S; ++i) {
        const int x = static_cast<int>(i * S);
        DrawBorderColumn(dc, static_cast<int>(i), CRect(x, top - B, x + S + 1, top));
    }
    for (int64_t i = row * H / S; i <= (row + 1) * H / S; ++i) {
        const int y = static_cast<int>(i * S);
        DrawBorderRow(dc, static_cast<int>(i), CRect(left - B, y, left, y + S + 1));
    }
    // Takes the margin out of the clip again, so that later drawing stays within the page's cell.
    dc.SelectClipRect(logical(pageClip));
}

void CCktView::DrawRubberWire(DrawContext& dc, int32_t x, int32_t y) {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    COLORREF color = GetSchematicGlobals().wireColor;
    // Under NotXorPen a white pen leaves a white background unchanged, so a nearly white wire
    // colour would be invisible. Red shows as red on white.
    if (GetRValue(color) > 200 && GetGValue(color) > 200 && GetBValue(color) > 200)
        color = RGB(255, 0, 0);
    y = std::clamp(y, 0, kPageExtent);
    const CPoint start = doc->GetSecondPoint();
    if (start == CPoint(x, y)) return;
    const Pen old = dc.SelectPen({PenStyle::Solid, 1, color});
    const RasterOp oldRop = dc.SetROP2(RasterOp::NotXorPen);
    dc.MoveTo(start);
    dc.LineTo(CPoint(x, y));
    dc.SetROP2(oldRop);
    dc.SelectPen(old);
}

// The fixed corner is the document's second point; the width and height are signed, so a drag up
// or left gives negative values.
void CCktView::DrawDashedRect(DrawContext& dc, int32_t width, int32_t height) {
    const CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const Pen oldPen = dc.SelectPen({PenStyle::Dot, 0, RGB(1, 0, 0)});
    // Without the null brush the interior would be combined with the fill as well, not just the
    // outline.
    const Brush oldBrush = dc.SelectBrush({BrushStyle::Null, 0});
    const RasterOp oldRop = dc.SetROP2(RasterOp::NotXorPen);
    const CPoint s = doc->GetSecondPoint();
    dc.Rectangle(CRect(s.x, s.y, s.x + width, s.y + height));
    dc.SetROP2(oldRop);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CCktView::DrawSelectionMarks(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const Pen oldPen = dc.SelectPen({PenStyle::Solid, 1, GetSchematicGlobals().wireColor});
    // Both the draw mode and the raster operation stay changed on return; DrawCircuit chooses its
    // own again at its start.
    m_drawMode = 3;
    dc.SetROP2(RasterOp::NotXorPen);
    const CMyObArray& vertices = doc->GetSelectedVertices();
    for (CElementInList* e : vertices) {
        auto* v = static_cast<CVertex*>(e);
        if (v == nullptr) continue;
        v->Draw(&dc, doc, 3, 3);
        for (CSegment* segment : v->GetSegments()) {
            CVertex* far = segment->GetEnd(0) == v ? segment->GetEnd(1) : segment->GetEnd(0);
            if (far == nullptr) continue;
            const bool farLater = far->GetIndex() > v->GetIndex();
            // A line drawn twice under NotXorPen vanishes, so an unselected wire between two
            // selected vertices is drawn from the lower index alone: with 3 and 7, while v is 3. A
            // selected wire with both ends selected is left to the loop over selected segments.
            if ((!segment->IsSelected() && (!far->IsSelected() || farLater)) ||
                (segment->IsSelected() && !far->IsSelected())) {
                // Set again before each line, so that it holds whatever the vertex's Draw left
                // selected.
                dc.SetROP2(RasterOp::NotXorPen);
                dc.MoveTo(v->GetPosition());
                dc.LineTo(far->GetPosition());
            }
        }
    }
    for (CElementInList* s : doc->GetSelectedSegments())
        if (s != nullptr) s->Draw(&dc, doc, 3, 3);
    for (CElementInList* p : doc->GetSelectedParts())
        if (p != nullptr) p->Draw(&dc, doc, 3, 3);
    for (CElementInList* t : doc->GetSelectedTexts())
        if (t != nullptr) t->Draw(&dc, doc, 3, 3);
    dc.SelectPen(oldPen);
}

// A null rectangle draws the wires without culling; otherwise a wire is drawn if its box touches
// the rectangle, so one crossing the view with both ends outside still shows.
void CCktView::DrawWireSegments(DrawContext& dc, const CRect* within) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    doc->m_pureDigital = doc->IsPureDigital();
    for (CElementInList* e : doc->GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        // A wire lacking an end is passed over before its box is computed.
        if (s == nullptr || s->GetEnd(0) == nullptr || s->GetEnd(1) == nullptr) continue;
        if (within != nullptr && !Touches(SegmentBox(s, 0), *within)) continue;
        s->Draw(&dc, doc, doc->editorState, m_drawMode);
    }
}

// ---- the state display passes ---------------------------------------------------------

void CCktView::DrawOperatingPointValues(DrawContext* dc, int, int option) {
    CCktDoc* doc = GetDocument();
    if (dc == nullptr || doc == nullptr || doc->GetCircuitMode() != 1) return;
    const BkMode old = dc->SetBkMode(BkMode::Opaque);
    ForEachPart(*doc, [&](CPart& part) {
        if (!part.IsSelected())
            part.DrawOperatingPointValues(dc, nullptr, static_cast<RasterOp>(option));
    });
    dc->SetBkMode(old);
}

void CCktView::DrawCurrents(DrawContext* dc, int, int option) {
    CCktDoc* doc = GetDocument();
    if (dc == nullptr || doc == nullptr || doc->GetCircuitMode() != 1) return;
    // Two pixels wide at any zoom: scale 0.5 gives 4 logical units. Above scale 2 the width
    // truncates to 0, which is drawn as a single pixel.
    const Pen oldPen =
        dc->SelectPen({PenStyle::Solid, TruncCktViewDraw(2 / GetScale()), RGB(255, 0, 0)});
    const Brush oldBrush = dc->SelectBrush({BrushStyle::Solid, RGB(255, 0, 0)});
    ForEachPart(*doc, [&](CPart& part) {
        if (!part.IsSelected()) part.DrawCurrents(dc, nullptr, static_cast<RasterOp>(option));
    });
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

// The last of the three passes, so its text covers current marks drawn at the same place.
void CCktView::DrawResultValues(DrawContext* dc, int, int option) {
    CCktDoc* doc = GetDocument();
    if (dc == nullptr || doc == nullptr || doc->GetCircuitMode() != 1) return;
    const BkMode old = dc->SetBkMode(BkMode::Opaque);
    ForEachPart(*doc, [&](CPart& part) {
        if (!part.IsSelected()) part.DrawResultValues(dc, nullptr, static_cast<RasterOp>(option));
    });
    dc->SetBkMode(old);
}
