#pragma once
// Printing a schematic view on a QPrinter (a printer or a PDF file): the
// printer's measures are read into the application's printer settings and
// each page is drawn through its own context.
class CCktView;
class PrintJob;
class QPrinter;
struct AppSettings;
struct PrinterMeasures;

// The measures of the printer as the page math wants them; stored into
// `settings` too when given.
PrinterMeasures ReadPrinterMeasures(QPrinter& printer, AppSettings* settings);
// Prints every page, through `job` when given (it is begun here and ended
// by its owner); the number of pages printed.
int PrintSchematic(CCktView& view, QPrinter& printer, AppSettings* settings, bool preview = false,
                   PrintJob* job = nullptr);
// The print dialog, then the job, or the preview window.
void RunSchematicPrintJob(CCktView& view, AppSettings* settings, bool preview);
