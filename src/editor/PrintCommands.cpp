// Printing the schematic: the page count, each page's mapping and clip,
// and Print to Fit, which moves the circuit to the corner for the job and
// back afterwards.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "app/CommandIds.h"
#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "document/CktDoc.h"
#include "document/TitleBlock.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/PrintLayout.h"
#include "model/DrawRoutines.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"
#include "parts/Part.h"
#include "parts/TitleBox.h"
#include "platform/Ui.h"

// Lays the circuit out on printer pages and draws them. BeginPrinting comes first and works out
// the page grid; for a page, PrintPage has PreparePrintDC set the mapping, clips to the margin box
// and lets DrawPrintedPage draw the lists. PreparePrintDC writes raised margins back and PrintPage
// reads them again for its clip, so that order matters. For Print to Fit, PreparePrintDC also
// moves the circuit itself, and FinishPrintToFit must follow the job to move it back.
int16_t ClampToProfileShort(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, SHRT_MIN, SHRT_MAX));
}

namespace {

// Cuts toward zero, so -0.4 becomes 0 and the sign tests on the offsets below react only to a
// shortfall of a whole pixel.
int TruncPrintCommands(double v) { return static_cast<int>(v); }

}  // namespace

// The settings win over the document; with neither, the struct's own 50 hundredths a side stand.
PrintMargins CCktView::ApplicationMargins() const {
    PrintMargins m;
    if (AppSettings* settings = CktViewHost::Get().Settings()) {
        m.left = settings->circuit.PrintLeftMargin;
        m.top = settings->circuit.PrintTopMargin;
        m.right = settings->circuit.PrintRightMargin;
        m.bottom = settings->circuit.PrintBottomMargin;
    } else if (const CCktDoc* doc = GetDocument()) {
        m = {doc->m_printLeftMargin, doc->m_printTopMargin, doc->m_printRightMargin,
             doc->m_printBottomMargin};
    }
    return m;
}

// Picks its target by the same test as ApplicationMargins, so the next read returns what is stored
// here.
void CCktView::StoreApplicationMargins(const PrintMargins& m) {
    if (AppSettings* settings = CktViewHost::Get().Settings()) {
        settings->circuit.PrintLeftMargin = m.left;
        settings->circuit.PrintTopMargin = m.top;
        settings->circuit.PrintRightMargin = m.right;
        settings->circuit.PrintBottomMargin = m.bottom;
    } else if (CCktDoc* doc = GetDocument()) {
        doc->m_printLeftMargin = m.left;
        doc->m_printTopMargin = m.top;
        doc->m_printRightMargin = m.right;
        doc->m_printBottomMargin = m.bottom;
    }
}

int CCktView::BeginPrinting(const PrinterMeasures& p, bool selectionOnly) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return 0;
    const PrintMargins app = ApplicationMargins();
    const double ux0 = p.pixPerInchX * p.pageWidthIn - p.horzRes;
    const double uy0 = p.pixPerInchY * p.pageHeightIn - p.vertRes;
    // Margins cost room only where they exceed the border the printer leaves blank anyway. With
    // the default measures that border is 5100 - 4800 = 300 pixels, 0.5 inch over both sides;
    // margins of 50 + 50 make 1 inch, so 0.5 inch comes off and w is 4500.
    const double ex = std::max(0.0, (app.left + app.right) * 0.01 - ux0 / p.pixPerInchX);
    const double ey = std::max(
        0.0, (doc->m_printTopMargin + doc->m_printBottomMargin) * 0.01 - uy0 / p.pixPerInchY);
    const int w = TruncPrintCommands(p.horzRes - p.pixPerInchX * ex);
    const int h = TruncPrintCommands(p.vertRes - p.pixPerInchY * ey);
    // Here the two fields hold the usable size, 750 hundredths across in that example;
    // PreparePrintDC overwrites them with the full paper size.
    m_pageHeightHundredths = TruncPrintCommands(h * 100.0 / p.pixPerInchY);
    m_pageWidthHundredths = TruncPrintCommands(w * 100.0 / p.pixPerInchX);
    m_printSelection = selectionOnly;
    const CRect extent = SelectionExtent(!selectionOnly);
    const int r = std::max(1, doc->m_printoutResolution);
    // A page's width in screen pixels at the print resolution: 96 pixels an inch, 750 hundredths
    // and resolution 100 give 720. The outer max keeps the divisor above zero.
    const int divX = std::max(1, m_logPixelsX * m_pageWidthHundredths / r);
    const int divY = std::max(1, m_logPixelsY * m_pageHeightHundredths / r);
    // Extents run 8 units to a pixel and count from the origin, so blank space left of the circuit
    // uses pages too. A right edge of 8000 is 1000 pixels, and 1000 / 720 + 1 is cut to 2 pages.
    m_pagesAcross = TruncPrintCommands(extent.right / 8.0 / divX + 1);
    m_pagesDown = TruncPrintCommands(extent.bottom / 8.0 / divY + 1);
    return m_bFitToPage != 0 ? 1 : m_pagesAcross * m_pagesDown;
}

PrintPageSetup CCktView::PreparePrintDC(DrawContext& dc, int page, const PrinterMeasures& p) {
    CCktDoc* doc = GetDocument();
    PrintPageSetup setup;
    if (doc == nullptr) return setup;
    m_pageHeightHundredths = TruncPrintCommands(p.pageHeightIn * 100);
    m_pageWidthHundredths = TruncPrintCommands(p.pageWidthIn * 100);
    const double left = p.pixPerInchX * p.noPrintLeft * 0.001;
    const double top = p.pixPerInchY * p.noPrintTop * 0.001;
    const double right = p.pixPerInchX * p.noPrintRight * 0.001;
    const double bottom = p.pixPerInchY * p.noPrintBottom * 0.001;
    PrintMargins m = ApplicationMargins();
    // A margin inside the printer's unprintable border is raised to it.
    setup.offsetX = TruncPrintCommands(m.left * 0.01 * p.pixPerInchX - left);
    // Device pixels count from the printable area, not from the paper's edge, so the border comes
    // off the margin: 300 - 150 = 150 by default. A margin of 10 gives 60 - 150, so the offset
    // becomes 0 and the margin 25.
    if (setup.offsetX < 0) {
        setup.offsetX = 0;
        m.left = TruncPrintCommands(left * 100 / p.pixPerInchX);
    }
    setup.offsetY = TruncPrintCommands(m.top * 0.01 * p.pixPerInchY - top);
    if (setup.offsetY < 0) {
        setup.offsetY = 0;
        m.top = TruncPrintCommands(top * 100 / p.pixPerInchY);
    }
    if (m.right * 0.01 * p.pixPerInchX < right)
        m.right = TruncPrintCommands(right * 100 / p.pixPerInchX);
    if (m.bottom * 0.01 * p.pixPerInchY < bottom)
        m.bottom = TruncPrintCommands(bottom * 100 / p.pixPerInchY);
    StoreApplicationMargins(m);
    setup.printableWidth =
        TruncPrintCommands((m_pageWidthHundredths - m.right - m.left) * 0.01 * m_logPixelsX);
    setup.printableHeight =
        TruncPrintCommands((m_pageHeightHundredths - m.top - m.bottom) * 0.01 * m_logPixelsY);
    double s = std::max(1, doc->m_printoutResolution) * 0.00125;
    // Must come while the box is still in screen pixels, which FitCircuitToPage compares with the
    // circuit's size; the division by s follows.
    if (m_bFitToPage != 0) s = FitCircuitToPage(setup);
    setup.scale = s;
    setup.printableWidth = TruncPrintCommands(setup.printableWidth / s);
    setup.printableHeight = TruncPrintCommands(setup.printableHeight / s);
    m_printableWidth = setup.printableWidth;
    m_printableHeight = setup.printableHeight;
    if (AppSettings* settings = CktViewHost::Get().Settings()) {
        // Small scales make large cells: 720 pixels at scale 0.0125 are 57600 units, kept here as
        // 32767. The page itself uses the unclamped size.
        settings->PrintablePageWidth = ClampToProfileShort(setup.printableWidth);
        settings->PrintablePageHeight = ClampToProfileShort(setup.printableHeight);
    }
    dc.SetMapMode(MapMode::Anisotropic);
    // Window and viewport extents both stand for one inch: 96 screen pixels at scale 0.125 make
    // 768 logical units, mapped to the printer's pixels per inch.
    dc.SetWindowExt(CSize(TruncPrintCommands(Editor().screenLogPixelsX / s),
                          TruncPrintCommands(Editor().screenLogPixelsY / s)));
    dc.SetViewportExt(CSize(p.pixPerInchX, p.pixPerInchY));
    const int across = std::max(1, m_pagesAcross);
    // Pages count from 1 and run row by row. With 2 across, page 4 has column 3 % 2 = 1 and row 3
    // / 2 = 1, one cell right and one down.
    dc.SetWindowOrg(CPoint(((page - 1) % across) * setup.printableWidth,
                           ((page - 1) / across) * setup.printableHeight));
    dc.SetViewportOrg(CPoint(setup.offsetX, setup.offsetY));
    return setup;
}

// Moves the circuit's top left corner to the origin and sets the print resolution to match the
// box. The elements really move in the document; m_fitOffset and m_bFitMoved carry what
// FinishPrintToFit needs to reverse it.
double CCktView::FitCircuitToPage(const PrintPageSetup& setup) {
    CCktDoc* doc = GetDocument();
    CRect extent = SelectionExtent(true);
    // Taken before the inflation, so the corner itself lands on 0, 0; the 48 units, 6 pixels a
    // side, only add room to the size being fitted.
    m_fitOffset = CPoint(-extent.left, -extent.top);
    extent.InflateRect(48, 48);
    SelectEverything();
    MoveSelectionBy(m_fitOffset.x, m_fitOffset.y, false);
    ClearSelection();
    m_bFitMoved = true;
    m_borderWidth = kGridUnit / 5;
    const double height = extent.bottom - extent.top;
    const double width = extent.right - extent.left;
    const double fy = height == 0 ? 1.0 : (setup.printableHeight - 19) / (height / 8.0);
    const double fx = width == 0 ? 1.0 : (setup.printableWidth - 19) / (width / 8.0);
    // The tighter direction decides, and cutting rounds the scale down. A width of 11520 units is
    // 1440 pixels; in a box of 720, 701 / 1440 gives resolution 48 and scale 0.06. Nothing holds
    // it at 100, so a small circuit is enlarged.
    doc->m_printoutResolution = TruncPrintCommands(100 * std::min(fx, fy));
    const double s = doc->m_printoutResolution * 0.00125;
    SetScale(s);
    return s;
}

// The filter passes only text that belongs to no part.
void CCktView::SelectEverything() {
    SelectElements([](const CLetter& text) { return text.GetPart() == nullptr; });
}

// Borrows the editor state, print resolution, letter rectangles and view scale for one page and
// gives them back at the end. A return added in the middle would leave the printer's values in the
// document.
void CCktView::PrintPage(DrawContext& dc, int page, const PrinterMeasures& p, bool preview) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    const int32_t resolution = doc->m_printoutResolution;
    const double scale = GetScale();
    SetScale(resolution * 0.00125);
    PreparePrintDC(dc, page, p);
    // Set again because fitting may have changed the resolution inside PreparePrintDC.
    SetScale(doc->m_printoutResolution * 0.00125);
    m_curPage = page;
    m_printerPixPerInch = CSize(p.pixPerInchX, p.pixPerInchY);
    m_drawMode = 2;
    m_bPreviewing = preview;
    PrintMargins m = ApplicationMargins();
    const double unLeft = p.pixPerInchX * p.noPrintLeft * 0.001;
    const double unTop = p.pixPerInchY * p.noPrintTop * 0.001;
    // The margin box, counted from the first printable pixel. By default left is 300 - 150 = 150
    // and right 4800 - 150 = 4650, the same 4500 pixels that BeginPrinting reckons with.
    m_printClip =
        CRect(std::max(0, TruncPrintCommands(p.pixPerInchX * m.left * 0.01 - unLeft)),
              std::max(0, TruncPrintCommands(p.pixPerInchY * m.top * 0.01 - unTop)),
              TruncPrintCommands(
                  TruncPrintCommands(p.pixPerInchX * (p.pageWidthIn - m.right * 0.01)) - unLeft),
              TruncPrintCommands(
                  TruncPrintCommands(p.pixPerInchY * (p.pageHeightIn - m.bottom * 0.01)) - unTop));
    // The clip is given in device units; the context takes logical ones.
    CRect clip = dc.DPtoLP(m_printClip);
    clip.NormalizeRect();
    dc.IntersectClipRect(clip);
    const int32_t state = doc->editorState;
    doc->editorState = 4;
    // Text measured against the printer's fonts must not change the
    // circuit: the rectangles the screen measured are kept.
    std::vector<std::pair<CLetter*, CRect>> rects;
    for (CElementInList* e : doc->GetLetters())
        if (auto* letter = dynamic_cast<CLetter*>(e)) rects.emplace_back(letter, letter->rect);
    DrawPrintedPage(dc);
    for (auto& [letter, rect] : rects) letter->rect = rect;
    doc->editorState = state;
    doc->m_printoutResolution = resolution;
    m_drawMode = 0;
    SetScale(scale);
}

void CCktView::DrawPrintedPage(DrawContext& dc) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    SchematicViewState& state = SchematicView();
    state.zoom = GetScale();
    state.scrollOffset = CPoint(0, 0);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetROP2(RasterOp::CopyPen);
    const int16_t savedGrid = Editor().gridStep;
    // The grid step is shared by the editor, so the document's spacing replaces it only while the
    // page is drawn.
    Editor().gridStep = static_cast<int16_t>(doc->m_gridSpacing);
    ComputePageLayout(dc);
    if (doc->m_showBorder != 0) DrawBorder(dc, m_printClip, 1);
    if (CTitleBox* block = GetTitleBox(*doc)) {
        // The block keeps the place the screen's pages give it: a page laid
        // out for the printer (fitted, say) must not change the saved circuit.
        const CPoint kept = block->GetPosition();
        DrawTitleBlocks(dc);
        block->SetPosition(kept.x, kept.y);
    }
    DrawPageBoundaries(dc);
    const int32_t drag = doc->editorState;
    auto drawAll = [&](CMyObArray& list) {
        for (CElementInList* e : list) {
            if (e == nullptr || (m_printSelection && !e->IsSelected())) continue;
            e->Draw(&dc, doc, drag, m_drawMode);
        }
    };
    drawAll(doc->GetLetters());
    drawAll(doc->GetParts());
    for (CElementInList* e : doc->GetSegments()) {
        auto* s = static_cast<CSegment*>(e);
        if (s == nullptr || s->GetEnd(0) == nullptr || s->GetEnd(1) == nullptr) continue;
        if (m_printSelection && !s->IsSelected()) continue;
        s->Draw(&dc, doc, drag, m_drawMode);
    }
    // Vertices follow the wires, so their dots lie on top.
    drawAll(doc->GetVertices());
    if (!m_printSelection) {
        if (doc->m_voltageTextShown) DrawOperatingPointValues(&dc, 0, 13);
        if (doc->m_currentsShown) DrawCurrents(&dc, 0, 13);
        if (doc->m_powerShown) DrawResultValues(&dc, 0, 13);
    }
    dc.SetROP2(RasterOp::CopyPen);
    Editor().gridStep = savedGrid;
}

void CCktView::FinishPrintToFit() {
    // A job that ended before any page was prepared has shifted nothing, and then there is nothing
    // to move back.
    if (m_bFitMoved) {
        SelectEverything();
        MoveSelectionBy(-m_fitOffset.x, -m_fitOffset.y, false);
        ClearSelection();
        m_bFitMoved = false;
    }
    m_bFitToPage = 0;
    m_borderWidth = static_cast<int>(1.5 * kGridUnit);
    InvalidateAll();
}

void CCktView::OnFilePrint(bool preview) {
    CktViewHost& host = CktViewHost::Get();
    AppSettings* settings = host.Settings();
    // Kept from before the first query, so a name changed by that query or during the job makes
    // the printer's details be read again at the end.
    const std::string kept = settings != nullptr ? settings->m_strPrinterName : std::string();
    if (settings != nullptr && (!settings->m_bPrinterWarned || settings->m_strPrinterName.empty()))
        host.GetPrinterInfo();
    if (settings != nullptr && settings->m_bPrinterDetection == 0) {
        ShowMessage(kPrinterDetectionOff);
        return;
    }
    m_bFitToPage = 0;
    if (settings != nullptr) settings->m_bPrinterSpecsStale = true;
    host.RunPrintJob(*this, preview);
    if (!preview) InvalidateAll();
    if (settings != nullptr && settings->m_strPrinterName != kept) host.GetPrinterInfo();
}

void CCktView::OnPrintToFit() {
    CktViewHost& host = CktViewHost::Get();
    if (AppSettings* settings = host.Settings()) settings->m_bPrinterSpecsStale = true;
    // Must be set before the job, since BeginPrinting and PreparePrintDC read it. The call after
    // the job relies on printing being over when RunPrintJob returns.
    m_bFitToPage = 1;
    host.RunPrintJob(*this, false);
    FinishPrintToFit();
}

void CCktView::RegisterPrintCommands() {
    AddCommand(ID_FILE_PRINT, [this](int) { OnFilePrint(false); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this](int) { OnFilePrint(true); });
    AddCommand(40380, [this](int) { OnPrintToFit(); });
}
