#pragma once
// Printing the symbol editor's symbol on a QPrinter (a printer or a PDF
// file): always one page, drawn as on screen at the printer's resolution.
class CSymedView;
class PrintJob;
class QPrinter;
class QWidget;

// Prints the page; false when the printer cannot be opened. The screen's
// resolution is what the symbol's sizes on screen were made for.
// Through `job` when given (begun here, ended by its owner).
bool PrintSymbol(CSymedView& view, QPrinter& printer, int screenDpiX, int screenDpiY,
                 PrintJob* job = nullptr);
// The print dialog (a single page offered), then the job with its box over
// `owner`; or the preview.
void RunSymbolPrintJob(CSymedView& view, int screenDpiX, int screenDpiY, bool preview,
                       QWidget* owner = nullptr);
