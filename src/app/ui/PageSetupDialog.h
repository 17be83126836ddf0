#pragma once
// The page set-up: Print Setup's dialog, which works whether or not the
// print system knows a printer (with none, printouts are PDF pages), and the
// application's page set-up put on the printer of every print job and
// preview.
#include <QDialog>
#include <array>

#include "app/PrinterInfo.h"
#include "platform/DialogRegistry.h"

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;
struct AppSettings;

// The data given to a printer and read back from it.
void ApplyPageSetup(const CPageSetupData& data, QPrinter& printer);
void ReadPageSetup(const QPrinter& printer, CPageSetupData& data);

// Readies the printer of a print job or preview with the application's
// printer, paper, orientation and margins; nothing without settings. A
// printout that lays out the margins itself (the schematic's) gets all of
// the page the printer can print.
enum class JobMargins { OnPrinter, LaidOutByPrintout };
void PrepareJobPrinter(QPrinter& printer, const AppSettings* settings,
                       JobMargins margins = JobMargins::OnPrinter);
// The same with the running application's settings.
void PrepareJobPrinter(QPrinter& printer);

// Printer (when the print system knows any), paper size, orientation and
// margins in inches, on a printer that keeps them until OK.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    // The widgets' object names, for whoever drives the dialog.
    static constexpr const char* kPrinterName = "printer";
    static constexpr const char* kPaperName = "paperSize";
    static constexpr const char* kPortraitName = "portrait";
    static constexpr const char* kLandscapeName = "landscape";
    static constexpr std::array<const char*, 4> kMarginNames{"marginLeft", "marginTop",
                                                             "marginRight", "marginBottom"};

protected:
    void accept() override;

private:
    // The paper sizes the printer takes, the printer's own selected.
    void FillPapers();

    QPrinter& m_printer;
    QComboBox* m_printerBox = nullptr;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    std::array<QDoubleSpinBox*, 4> m_margins{};
};

// Print Setup's form: the dialog over a printer made from the data.
DialogResult ShowPageSetup(CPageSetupData& data);
