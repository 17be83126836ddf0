/*
 * Lets the user edit sixteen plot colours on a working copy and hands them back on OK. The
 * constructor copies the caller's colours and builds the button grid, Pick changes one entry of
 * the copy together with its swatch, and the accepted handler stores the copy. The caller's data
 * is held by reference, so it must outlive the dialog.
 */
#include "graphview/ui/PlotColorsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ChooserFailure.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "platform/ui/ShowModal.h"

namespace {

void Fill(QPushButton* swatch, COLORREF c) {
    swatch->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
            .arg(GetRValue(c))
            .arg(GetGValue(c))
            .arg(GetBValue(c)));
}

}  // namespace

PlotColorsDialog::PlotColorsDialog(CPlotColorsDlg& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_colors(data.m_colors) {
    setWindowTitle(QStringLiteral("Default Plot Colors"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int n = 0; n < 16; ++n) {
        auto* button = new QPushButton(QStringLiteral("Plot Color %1").arg(n + 1), this);
        auto* swatch = new QPushButton(this);
        swatch->setFlat(true);
        swatch->setFixedSize(40, 20);
        swatch->setFocusPolicy(Qt::NoFocus);
        Fill(swatch, m_colors[n]);
        m_swatches[n] = swatch;
        // Eight rows in two column pairs: n = 10 gives row 2 and column 2, with its swatch in
        // column 3.
        const int row = n % 8, column = (n / 8) * 2;
        grid->addWidget(button, row, column);
        grid->addWidget(swatch, row, column + 1);
        connect(button, &QPushButton::clicked, this, [this, n] { Pick(n); });
        connect(swatch, &QPushButton::clicked, this, [this, n] { Pick(n); });
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before accept() closes the dialog; Cancel skips this, leaving the caller's
        // colours as they were.
        m_data.m_colors = m_colors;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PlotColorsDialog::Pick(int n) {
    const std::optional<COLORREF> chosen = Ui::Get().ChooseColor(m_colors[n]);
    // No colour means cancelled or failed; the message is shown for a failure, and both leave the
    // entry unchanged.
    if (!chosen) {
        if (ChooserFailure::Take()) ShowMessage(kColorDialogFailed);
        return;
    }
    m_colors[n] = *chosen;
    Fill(m_swatches[n], *chosen);
}

void RegisterPlotColorsDialog() {
    DialogRegistry::Register<CPlotColorsDlg>(&ShowModal<PlotColorsDialog, CPlotColorsDlg>);
}
