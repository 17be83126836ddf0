#pragma once
// The printer measures a schematic printout is laid out with: resolution,
// printable size and paper size of the printer, and its unprintable border.
#include <cstdint>

struct PrinterMeasures {
    int32_t pixPerInchX = 600, pixPerInchY = 600;
    // The printable area in printer pixels.
    int32_t horzRes = 4800, vertRes = 6300;
    double pageWidthIn = 8.5, pageHeightIn = 11.0;
    // The unprintable border in thousandths of an inch.
    int32_t noPrintLeft = 250, noPrintTop = 250, noPrintRight = 250, noPrintBottom = 250;
};

// Margins in hundredths of an inch.
struct PrintMargins {
    int32_t left = 50, top = 50, right = 50, bottom = 50;
};

// What one page's set-up works out.
struct PrintPageSetup {
    // Where the page's drawing starts on the paper, printer pixels.
    int32_t offsetX = 0, offsetY = 0;
    // The margin box in screen pixels, then the page cell in logical units;
    // held in 32 bits so small print scales do not wrap.
    int32_t printableWidth = 0, printableHeight = 0;
    double scale = 0.125;
};

// A 32-bit size as the 16-bit profile key holds it.
int16_t ClampToProfileShort(int32_t value);
