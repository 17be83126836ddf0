// The schematic printout's page math: page counts, raised margins, Print to
// Fit and the printer detection switch.
#include "editor/PrintLayout.h"

#include <gtest/gtest.h>

#include <map>

#include "app/PrinterInfo.h"
#include "app/Settings.h"
#include "editor/CktViewHost.h"
#include "editor/placement_support.h"
#include "model/Letter.h"
#include "model/Vertex.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

// Stands in for the application around the view: settings and printer measures are plain members
// that a test can change before it prints, and the counters show which calls reached the host.
struct PrintHost : CktViewHost {
    AppSettings* Settings() override { return &settings; }
    // The job is counted before the cancel check, so a cancelled one counts too. BeginPrinting
    // comes first because it yields the page count; pages are numbered from 1, and each gets a
    // fresh context of 5100 by 6600 pixels, 8.5 by 11 inches at 600 per inch.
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

// The member order matters: the view is built on doc, so doc is declared before it, and host
// outlives both. The destructor body puts the previous host back before any member is destroyed,
// so the installed pointer does not outlast the host.
struct Printing {
    Printing() : on(doc) { previous = CktViewHost::Install(&host); }
    ~Printing() { CktViewHost::Install(previous); }
    ScopedManualTimers timers;
    PrintHost host;
    CktViewHost* previous = nullptr;
    CCktDoc doc;
    ViewOn on;
};

// The page cell is 850 - 2 * 50 = 750 hundredths wide, which is 5760 logical units at 100 %. A
// right edge at 5000 fits in one cell, one at 6000 needs a second.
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
    // The raised margins are written back to the settings. Offsets count from the printable edge:
    // 25 - 25 leaves 0 across, while the untouched 50 down gives 25 hundredths, 150 pixels at 600
    // per inch.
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
    // The setting stops at the largest signed 16-bit value, while the setup and the view keep the
    // full width.
    EXPECT_EQ(p.host.settings.PrintablePageWidth, 32767);
}

// Both vertices have y = 960, so the extent is 8640 by 0 and a scale taken from the height would
// divide by zero.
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
    // Fitting moves the circuit itself so that its extent starts at the origin; FinishPrintToFit
    // has to follow to put every vertex back.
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
    // Saved after the first draw, so that sizes the texts take on while being drawn are not
    // mistaken for a change made by printing.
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

// Where each text of the page's records lands on the paper, by text.
std::map<std::string, CPoint> PrintedTexts(CCktView& view, int page, const PrinterMeasures& m) {
    RecordingDrawContext dc(CSize(5100, 6600), CSize(600, 600));
    dc.SetPrinting(true);
    view.PrintPage(dc, page, m, false);
    std::map<std::string, CPoint> out;
    for (const DrawRecord& r : dc.Records()) {
        if (r.op == DrawOp::TextOut && !r.points.empty())
            out[r.text] = dc.LPtoDP(r.points[0]);
        else if (r.op == DrawOp::DrawText)
            out[r.text] = dc.LPtoDP(r.rect.TopLeft());
    }
    return out;
}

TEST(PrintLayout, EachPageShowsTheCellThePageMathGivesIt) {
    Printing p;
    p.doc.AddLetter("NEAR", 480, 480, 900, 600);
    // The second page's cell starts 7.5 inches in: 720 screen pixels, 5760
    // logical units at 100 %.
    p.doc.AddLetter("FAR", 5760, 480, 6200, 600);
    ASSERT_EQ(p.on.view.BeginPrinting(p.host.printer, false), 2);
    const auto first = PrintedTexts(p.on.view, 1, p.host.printer);
    // Copied before page 2 is printed, then used for both pages, since each cell lands on the same
    // area of the paper.
    const CRect clip = p.on.view.m_printClip;
    const auto second = PrintedTexts(p.on.view, 2, p.host.printer);
    ASSERT_TRUE(first.count("NEAR") && first.count("FAR"));
    ASSERT_TRUE(second.count("NEAR") && second.count("FAR"));
    // The margin of half an inch less the quarter inch the printer cannot
    // print: 150 printer pixels; 768 logical units to the inch at 100 %.
    EXPECT_EQ(first.at("NEAR").x, 150 + 480 * 600 / 768);
    EXPECT_EQ(second.at("FAR").x, 150);
    EXPECT_TRUE(clip.PtInRect(first.at("NEAR")));
    // On page 1 FAR lands at 150 + 5760 * 600 / 768 = 4650, a full cell width right of the margin,
    // so it belongs to page 2.
    EXPECT_FALSE(clip.PtInRect(first.at("FAR")));
    EXPECT_TRUE(clip.PtInRect(second.at("FAR")));
    EXPECT_FALSE(clip.PtInRect(second.at("NEAR")));
}

TEST(PrintLayout, ASelectionPrintDrawsOnlyTheSelectionOnItsOwnPages) {
    Printing p;
    CLetter* near = p.doc.AddLetter("NEAR", 480, 480, 900, 600);
    p.doc.AddLetter("FAR", 5760, 480, 6200, 600);
    p.doc.SelectText(near);
    EXPECT_EQ(p.on.view.BeginPrinting(p.host.printer, false), 2);
    // The selection's extent gives the page grid.
    EXPECT_EQ(p.on.view.BeginPrinting(p.host.printer, true), 1);
    const auto printed = PrintedTexts(p.on.view, 1, p.host.printer);
    EXPECT_EQ(printed.count("NEAR"), 1u);
    // FAR must be missing from the records altogether, not just clipped away.
    EXPECT_EQ(printed.count("FAR"), 0u);
}

}  // namespace
