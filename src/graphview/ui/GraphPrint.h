#pragma once
// Printing a graph view on a QPrinter (a printer or a PDF file): one page,
// drawn through the view's print drawing.
class CGraphView;
class PrintJob;
class QPrinter;
class QWidget;

// Prints the graph on the printer's page; false when the page cannot be
// opened. The screen's resolution is the one the layout was made at.
// Through `job` when given (begun here, ended by its owner).
bool PrintGraph(CGraphView& view, QPrinter& printer, int screenDpiX, int screenDpiY,
                PrintJob* job = nullptr);
// The print dialog, then the job with its box over `owner`, or the preview
// window.
void RunGraphPrintJob(CGraphView& view, int screenDpiX, int screenDpiY, bool preview,
                      QWidget* owner = nullptr);
