// Printing the graph and copying it as a picture: the page and picture
// arithmetic, and the two drawings (mode 1 for paper, mode 2 for the
// picture) that the window's printer or the clipboard take.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "app/PrinterInfo.h"
#include "graphdoc/GraphDefaults.h"
#include "graphdoc/GraphDoc.h"
#include "graphview/GraphView.h"
#include "platform/SvgDrawContext.h"
#include "platform/Ui.h"

namespace {

const char kClipboardRefused[] = "ERROR: Cannot access the Clipboard!";
const char kPrintProblem[] = "Problem with print preview";

}  // namespace

void CGraphView::ToMetafileUnits(CSize& size) const {
    auto convert = [this](int32_t c) {
        const int32_t resolution = m_pictureResolution != 0 ? m_pictureResolution : 100;
        int64_t v = int64_t{c} * 1000 / resolution;
        v = v * m_picturePercent / 100;
        return static_cast<int32_t>(2 * v);
    };
    size.cx = convert(size.cx);
    size.cy = convert(size.cy);
}

GraphPrintScaling CGraphView::PreparePrintScaling(const CRect& page, CSize printerDpi,
                                                  CSize screenDpi, CSize client) {
    GraphPrintScaling s;
    const int pageWidth = page.right - page.left, pageHeight = page.bottom - page.top;
    if (pageWidth != 0) s.windowExt = {1020, 1025};
    const int sx = screenDpi.cx > 0 ? screenDpi.cx : 96, sy = screenDpi.cy > 0 ? screenDpi.cy : 96;
    s.viewportExt = {printerDpi.cx * 1000 / sx, printerDpi.cy * 1000 / sy};
    // A window with no area has nothing to fit: the page keeps the plain
    // scaling rather than dividing by zero.
    if (client.cx <= 0 || client.cy <= 0) return s;
    // A window larger than the page at the screen's size would lose what
    // lies past the page's edges: it is printed to fit instead.
    const bool pastPage =
        pageWidth != 0 &&
        (int64_t{client.cx} * s.viewportExt.cx > int64_t{std::abs(pageWidth)} * s.windowExt.cx ||
         int64_t{client.cy} * s.viewportExt.cy > int64_t{std::abs(pageHeight)} * s.windowExt.cy);
    if (m_printToFit != 0 || pastPage) {
        const double fit = std::min(std::abs(pageWidth) / static_cast<double>(client.cx),
                                    std::abs(pageHeight) / static_cast<double>(client.cy));
        m_printScale = fit;
        const int k = static_cast<int>(fit * 1000);
        s.viewportExt = {k, k};
        s.scale = fit;
        m_printScale = 1.0;
    }
    return s;
}

void CGraphView::OnPrint(DrawContext& dc, const CRect& page, CSize printerDpi, CSize screenDpi) {
    GetPlotAreaRect(kOutputPrinter);
    m_resultsArriving = 0;
    if (dc.IsPrinting()) dc.SetMapMode(MapMode::Anisotropic);
    m_printScale = 1.0;
    const CRect client = GetOutputClientRect(1.0, 0);
    const GraphPrintScaling s =
        PreparePrintScaling(page, printerDpi, screenDpi, {client.Width(), client.Height()});
    if (dc.GetMapMode() == MapMode::Anisotropic) {
        dc.SetWindowExt(s.windowExt);
        dc.SetViewportExt(s.viewportExt);
    }
    DrawPlots(dc, kOutputPrinter);
    m_printScale = 1.0;
}

void CGraphView::DrawPicture(DrawContext& dc) {
    m_resultsArriving = 0;
    const CRect client = GetOutputClientRect(1.0, 0);
    const CSize pixels(client.Width(), client.Height());
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(pixels);
    dc.SetViewportExt(pixels);
    dc.SetWindowOrg(client.TopLeft());
    DrawPlots(dc, kOutputPicture);
}

std::string CGraphView::PictureSvg(CSize& extent) {
    const CRect client = GetOutputClientRect(1.0, 0);
    const CSize pixels(client.Width(), client.Height());
    extent = pixels;
    ToMetafileUnits(extent);
    SvgDrawContext svg(pixels);
    DrawPicture(svg);
    // The picture's size on paper: its extents are hundredths of a
    // millimetre, as a metafile picture's are.
    std::string doc = svg.Document();
    const std::string from =
        "width=\"" + std::to_string(pixels.cx) + "\" height=\"" + std::to_string(pixels.cy) + "\"";
    const auto mm = [](int32_t v) {
        std::string t = std::to_string(v / 100) + "." + std::to_string(std::abs(v % 100) / 10) +
                        std::to_string(std::abs(v % 10));
        return t + "mm";
    };
    const size_t at = doc.find(from);
    if (at != std::string::npos)
        doc.replace(at, from.size(),
                    "width=\"" + mm(extent.cx) + "\" height=\"" + mm(extent.cy) + "\"");
    return doc;
}

void CGraphView::OnCopyPicture() {
    CSize extent;
    const std::string svg = PictureSvg(extent);
    const CRect client = GetOutputClientRect(1.0, 0);
    // The raster copy is drawn again on a surface that sets text in the
    // screen's fonts, so its labels fit as they do in the window.
    if (!Ui::Get().SetClipboardPaintedPicture(svg, {client.Width(), client.Height()},
                                              [this](DrawContext& dc) { DrawPicture(dc); })) {
        Ui::Get().Beep();
        ShowMessage(kClipboardRefused, MsgButtons::Ok, MsgIcon::Warning);
    }
}

bool CGraphView::PrinterDetectionOn() {
    if (GraphDefaultSettings().m_bPrinterDetection != 0) return true;
    ShowMessage(kPrinterDetectionOff, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

void CGraphView::RunPrint(bool preview) {
    try {
        if (m_window != nullptr) m_window->RunPrintJob(preview);
    } catch (const std::exception&) {
        ShowMessage(kPrintProblem);
    }
    m_printScale = 1.0;
}

void CGraphView::OnFilePrint() {
    m_printToFit = 0;
    if (!PrinterDetectionOn()) return;
    RunPrint(false);
}

void CGraphView::OnFilePrintPreview() {
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->GetPrinterInfo(false);
    m_printToFit = 0;
    if (!PrinterDetectionOn()) return;
    RunPrint(true);
}

void CGraphView::OnPrintToFit() {
    if (!PrinterDetectionOn()) return;
    m_printToFit = 1;
    RunPrint(false);
}

void CGraphView::AddPrintCommands() {
    AddCommand(ID_FILE_PRINT, [this](int) { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this](int) { OnFilePrintPreview(); });
    AddCommand(ID_EDIT_COPY, [this](int) { OnCopyPicture(); });
}
