// The schematic printout's page math: page counts, raised margins, Print to
// Fit and the printer detection switch.
#include "editor/PrintLayout.h"

#include <gtest/gtest.h>

#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "editor/CktViewHost.h"
#include "editor/placement_support.h"
#include "model/Vertex.h"
#include "platform/ScriptedUi.h"

namespace {

struct PrintHost : CktViewHost {
    AppSettings* Settings() override { return &settings; }
    void RunPrintJob(CCktView& view, bool preview) override {
        ++jobs;
        if (cancel) return;
        const int pages = view.BeginPrinting(printer, false);
        for (int page = 1; page <= pages; ++page) {
            RecordingDrawContext dc(CSize(5100, 6600));
            view.PrintPage(dc, page, printer, preview);
        }
    }
    void GetPrinterInfo() override { ++infos; }
    AppSettings settings;
    PrinterMeasures printer;
    bool cancel = false;
    int jobs = 0, infos = 0;
};

struct Printing {
    Printing() : on(doc) { previous = CktViewHost::Install(&host); }
    ~Printing() { CktViewHost::Install(previous); }
    ScopedManualTimers timers;
    PrintHost host;
    CktViewHost* previous = nullptr;
    CCktDoc doc;
    ViewOn on;
};

TEST(PrintLayout, PagesAcrossFollowTheRightEdge) {
    struct Case {
        int32_t right;
        int across;
    };
    for (const Case& k : {Case{5000, 1}, Case{6000, 2}}) {
        Printing p;
        CVertex* v = nullptr;
        p.doc.AddVertexAt(k.right, 100, v, false, -1);
        EXPECT_EQ(p.on.view.BeginPrinting(p.host.printer, false), k.across);
        EXPECT_EQ(p.on.view.m_pagesAcross, k.across);
        EXPECT_EQ(p.on.view.m_pagesDown, 1);
        EXPECT_EQ(p.on.view.m_pageWidthHundredths, 750);
    }
}

TEST(PrintLayout, AMarginInsideTheUnprintableBorderIsRaised) {
    Printing p;
    p.host.settings.circuit.PrintLeftMargin = 10;
    p.host.settings.circuit.PrintRightMargin = 10;
    RecordingDrawContext dc(CSize(5100, 6600));
    const PrintPageSetup setup = p.on.view.PreparePrintDC(dc, 1, p.host.printer);
    EXPECT_EQ(p.host.settings.circuit.PrintLeftMargin, 25);
    EXPECT_EQ(p.host.settings.circuit.PrintRightMargin, 25);
    EXPECT_EQ(setup.offsetX, 0);
    EXPECT_EQ(setup.offsetY, 150);
}

TEST(PrintLayout, SmallPrintScalesKeepTheirPageCell) {
    Printing p;
    p.doc.m_printoutResolution = 5;
    RecordingDrawContext dc(CSize(5100, 6600));
    const PrintPageSetup setup = p.on.view.PreparePrintDC(dc, 1, p.host.printer);
    // (850 - 100) hundredths at 96 per inch over a scale of 0.00625.
    EXPECT_EQ(setup.printableWidth, 115200);
    EXPECT_EQ(p.on.view.m_printableWidth, 115200);
    EXPECT_EQ(p.host.settings.PrintablePageWidth, 32767);
}

TEST(PrintLayout, FittingALineWithoutHeightUsesTheWidth) {
    Printing p;
    CVertex* a = nullptr;
    CVertex* b = nullptr;
    p.doc.AddVertexAt(960, 960, a, false, -1);
    p.doc.AddVertexAt(9600, 960, b, false, -1);
    p.on.view.m_bFitToPage = 1;
    RecordingDrawContext dc(CSize(5100, 6600));
    const PrintPageSetup setup = p.on.view.PreparePrintDC(dc, 1, p.host.printer);
    EXPECT_GT(setup.scale, 0);
    EXPECT_EQ(a->GetPosition(), CPoint(0, 0));
    p.on.view.FinishPrintToFit();
    EXPECT_EQ(a->GetPosition(), CPoint(960, 960));
    EXPECT_EQ(b->GetPosition(), CPoint(9600, 960));
}

TEST(PrintLayout, PrintToFitLeavesTheSavedCircuitAsItWas) {
    Printing p;
    circuitfile::BuildSample(p.doc);
    p.doc.UpdateWires(false, true, false);
    // Shown once, as in a window: the text items have measured themselves.
    RecordingDrawContext screen(CSize(800, 600));
    p.on.view.OnPrepareDC(screen);
    p.on.view.OnDraw(screen);
    const auto before = circuitfile::Save(p.doc);
    const double zoom = p.doc.m_zoomFactor;
    const auto positions = circuitfile::Positions(p.doc);
    p.on.view.OnCommand(40380);
    EXPECT_EQ(p.doc.m_zoomFactor, zoom);
    EXPECT_EQ(circuitfile::Positions(p.doc), positions);
    EXPECT_EQ(p.host.jobs, 1);
    EXPECT_TRUE(circuitfile::Save(p.doc) == before);
    EXPECT_EQ(p.on.view.m_bFitToPage, 0);
}

TEST(PrintLayout, DetectionOffPrintsNothing) {
    Printing p;
    p.host.settings.m_bPrinterDetection = 0;
    ScriptedUi ui;
    p.on.view.OnCommand(57607);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kPrinterDetectionOff});
    EXPECT_EQ(p.host.jobs, 0);
    p.host.settings.m_bPrinterDetection = 1;
    p.on.view.OnCommand(57607);
    EXPECT_EQ(p.host.jobs, 1);
    // Read before each job: the name was never known.
    EXPECT_EQ(p.host.infos, 2);
}

}  // namespace
