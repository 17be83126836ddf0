/*
 * Carries page settings between a CPageSetupData, which counts in thousandths of an inch, and a
 * QPrinter, and lets the user edit them. ShowPageSetup() applies the data to a temporary printer,
 * runs the dialog on that printer and, after OK, reads it back into the data; on Cancel the
 * printer is dropped and the data stays untouched. Print jobs take the same ApplyPageSetup() path
 * through PrepareJobPrinter(), without the dialog. Wherever margins are set, printer, paper and
 * orientation come first, because the least margins depend on them.
 */
#include "app/ui/PageSetupDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/FrontEndApp.h"
#include "platform/DialogRegistry.h"
#include "platform/ui/QtText.h"

namespace {

// Rounds to the nearest unit instead of cutting off: 8.2677 inches gives 8268, where a plain cast
// would give 8267.
int32_t Thousandths(qreal inches) { return static_cast<int32_t>(std::lround(inches * 1000)); }

// The printer's own page layout in inches.
QPageLayout LayoutInInches(const QPrinter& printer) {
    // pageLayout() returns a copy, so changing its units leaves the printer's own layout alone.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Inch);
    return layout;
}

// Margins no smaller than the printer can print.
QMarginsF WithinPrinter(const QPrinter& printer, const QMarginsF& wanted) {
    // Compares side by side, in inches: a wanted left margin of 0.1 with a least of 0.25 gives
    // 0.25, while 0.5 stays 0.5. The least margins are those of the printer's present paper and
    // orientation, so set both before calling.
    const QMarginsF least = LayoutInInches(printer).minimumMargins();
    return {std::max(wanted.left(), least.left()), std::max(wanted.top(), least.top()),
            std::max(wanted.right(), least.right()), std::max(wanted.bottom(), least.bottom())};
}

bool IsInstalled(const QString& name) {
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

}  // namespace

// ---- the page set-up on a printer ----

void ApplyPageSetup(const CPageSetupData& data, QPrinter& printer) {
    // A printer the print system no longer knows leaves the one it gave.
    const QString name = Latin1(data.names.device);
    // Setting a valid printer name also switches QPrinter to native output, so the format is
    // checked first and a printer that writes PDF goes on doing so.
    if (IsInstalled(name) && printer.outputFormat() == QPrinter::NativeFormat &&
        printer.printerName() != name)
        printer.setPrinterName(name);
    // An orientation other than 2 counts as portrait; with no mode at all the printer keeps its
    // own.
    if (data.mode)
        printer.setPageOrientation(data.mode->orientation == 2 ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait);
    if (data.paperWidth > 0 && data.paperHeight > 0) {
        // The page size is kept as the page lies; the print system wants
        // the sheet upright and the orientation beside it.
        QSizeF paper(data.paperWidth / 1000.0, data.paperHeight / 1000.0);
        // Landscape Letter arrives as 11000 by 8500, becomes 11 by 8.5 inches and is turned to 8.5
        // by 11. The size no longer tells how the page lies after that, so landscape has to come
        // from the mode above.
        if (paper.width() > paper.height()) paper.transpose();
        printer.setPageSize(QPageSize(paper, QPageSize::Inch));
    }
    printer.setPageMargins(
        WithinPrinter(printer, QMarginsF(data.marginLeft / 1000.0, data.marginTop / 1000.0,
                                         data.marginRight / 1000.0, data.marginBottom / 1000.0)),
        QPageLayout::Inch);
}

void ReadPageSetup(const QPrinter& printer, CPageSetupData& data) {
    const QPageLayout layout = LayoutInInches(printer);
    const QMarginsF margins = layout.margins();
    data.marginLeft = Thousandths(margins.left());
    data.marginTop = Thousandths(margins.top());
    data.marginRight = Thousandths(margins.right());
    data.marginBottom = Thousandths(margins.bottom());
    const QMarginsF least = layout.minimumMargins();
    data.minMarginLeft = Thousandths(least.left());
    data.minMarginTop = Thousandths(least.top());
    data.minMarginRight = Thousandths(least.right());
    data.minMarginBottom = Thousandths(least.bottom());
    // fullRect() follows the orientation, so a landscape Letter page is stored as 11000 by 8500,
    // the form ApplyPageSetup() takes.
    const QSizeF paper = layout.fullRect(QPageLayout::Inch).size();
    data.paperWidth = Thousandths(paper.width());
    data.paperHeight = Thousandths(paper.height());
    data.names.device = Text(printer.printerName());
    data.names.driver = Text(QPrinterInfo::printerInfo(printer.printerName()).makeAndModel());
    data.names.port.clear();
    // Starts from the mode already in the data so that the fields not set below survive; a default
    // one is used when there was none.
    DeviceMode mode = data.mode.value_or(DeviceMode{});
    mode.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    mode.printQuality = printer.resolution();
    mode.yResolution = printer.resolution();
    mode.formName = Text(layout.pageSize().name());
    data.mode = mode;
}

void PrepareJobPrinter(QPrinter& printer, const AppSettings* settings, JobMargins margins) {
    if (settings == nullptr) return;
    // A local copy, so zeroing the margins below doesn't reach the settings.
    CPageSetupData data = ApplicationPageSetup(*settings);
    // Margins below the printer's least are raised to it.
    if (margins == JobMargins::LaidOutByPrintout)
        data.marginLeft = data.marginTop = data.marginRight = data.marginBottom = 0;
    ApplyPageSetup(data, printer);
}

void PrepareJobPrinter(QPrinter& printer) { PrepareJobPrinter(printer, Z9FrontEndApp::Get()); }

// ---- the dialog ----

PageSetupDialog::PageSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);

    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (!printers.isEmpty()) {
        m_printerBox = new QComboBox(this);
        m_printerBox->setObjectName(QLatin1String(kPrinterName));
        m_printerBox->addItems(printers);
        // Set before the signal is connected: the handler calls FillPapers(), which needs the
        // paper box, and that box is made further down.
        m_printerBox->setCurrentText(printer.printerName());
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("&Printer:"), m_printerBox);
        layout->addLayout(form);
        connect(m_printerBox, &QComboBox::currentTextChanged, this, [this](const QString& name) {
            // Acts at once and not at OK, since the paper list has to come from the new printer.
            // The margin fields keep what they show; accept() fits them to the new printer.
            m_printer.setPrinterName(name);
            FillPapers();
        });
    }

    auto* paperBox = new QGroupBox(QStringLiteral("Paper"), this);
    auto* paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QLatin1String(kPaperName));
    paperForm->addRow(QStringLiteral("Si&ze:"), m_paper);
    layout->addWidget(paperBox);
    FillPapers();

    auto* turnBox = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* turn = new QHBoxLayout(turnBox);
    m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), turnBox);
    m_portrait->setObjectName(QLatin1String(kPortraitName));
    m_landscape = new QRadioButton(QStringLiteral("L&andscape"), turnBox);
    m_landscape->setObjectName(QLatin1String(kLandscapeName));
    turn->addWidget(m_portrait);
    turn->addWidget(m_landscape);
    const QPageLayout page = LayoutInInches(printer);
    (page.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    layout->addWidget(turnBox);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    auto* marginGrid = new QFormLayout(marginBox);
    const QMarginsF margins = page.margins();
    const qreal values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    const char* labels[4] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    // The index order is left, top, right, bottom; values, labels, kMarginNames and the reads in
    // accept() all rely on it.
    for (size_t i = 0; i < m_margins.size(); ++i) {
        auto* spin = new QDoubleSpinBox(marginBox);
        spin->setObjectName(QLatin1String(kMarginNames[i]));
        // Has to come before setValue(), which rounds to the decimals in force: with the default
        // of two, 0.236 would become 0.24. Three decimals match the data's thousandths.
        spin->setDecimals(3);
        // A margin over 10 inches is shown as 10, and OK then stores it so.
        spin->setRange(0.0, 10.0);
        spin->setSingleStep(0.05);
        spin->setValue(values[i]);
        marginGrid->addRow(QString::fromLatin1(labels[i]), spin);
        m_margins[i] = spin;
    }
    layout->addWidget(marginBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PageSetupDialog::FillPapers() {
    const QPageSize current = m_printer.pageLayout().pageSize();
    QList<QPageSize> sizes;
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer.printerName());
    if (!info.isNull() && m_printer.outputFormat() == QPrinter::NativeFormat)
        sizes = info.supportedPageSizes();
    if (sizes.isEmpty()) {
        // A PDF page takes any size: the common sheets.
        for (QPageSize::PageSizeId id :
             {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid,
              QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B4, QPageSize::B5})
            sizes.append(QPageSize(id));
    }
    // Looks for the present size by its measurements, whatever its name. One that isn't offered,
    // such as a custom size, goes to the front so that OK doesn't swap the paper for another.
    const bool listed = std::any_of(sizes.begin(), sizes.end(), [&](const QPageSize& size) {
        return size.isEquivalentTo(current);
    });
    if (!listed && current.isValid()) sizes.prepend(current);
    // Clearing and refilling would otherwise send change signals for passing states of the list.
    const QSignalBlocker quiet(m_paper);
    m_paper->clear();
    for (const QPageSize& size : sizes) {
        m_paper->addItem(size.name(), QVariant::fromValue(size));
        // The box picks the first item added by itself, and a match moves the choice. If two sizes
        // are equivalent to the present one, the later wins.
        if (size.isEquivalentTo(current)) m_paper->setCurrentIndex(m_paper->count() - 1);
    }
}

void PageSetupDialog::accept() {
    const QVariant paper = m_paper->currentData();
    if (paper.canConvert<QPageSize>()) m_printer.setPageSize(paper.value<QPageSize>());
    // The two radio buttons share a parent and exclude each other, so testing one is enough.
    m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
    // Entries below the printer's least margins are raised without a message, so what
    // ReadPageSetup() stores can differ from what was typed.
    m_printer.setPageMargins(
        WithinPrinter(m_printer, QMarginsF(m_margins[0]->value(), m_margins[1]->value(),
                                           m_margins[2]->value(), m_margins[3]->value())),
        QPageLayout::Inch);
    QDialog::accept();
}

DialogResult ShowPageSetup(CPageSetupData& data) {
    QPrinter printer(QPrinter::HighResolution);
    // Comes before the dialog is built, because its constructor fills the controls from the
    // printer.
    ApplyPageSetup(data, printer);
    PageSetupDialog dialog(printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return DialogResult::Cancel;
    ReadPageSetup(printer, data);
    return DialogResult::Ok;
}
