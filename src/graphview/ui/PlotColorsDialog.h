#pragma once
// "Default Plot Colors": sixteen buttons, each with a swatch of its colour;
// a press picks another colour through the colour chooser.
#include <QDialog>

#include "graphview/PlotColors.h"

class QPushButton;

// What every colour button of the chart settings and plot colour dialogs
// says when the colour chooser cannot be shown.
inline constexpr const char* kColorDialogFailed = "Error opening background color dialog";

class PlotColorsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlotColorsDialog(CPlotColorsDlg& data, QWidget* parent = nullptr);

private:
    void Pick(int n);

    CPlotColorsDlg& m_data;
    // The colours as picked, stored on OK.
    std::array<COLORREF, 16> m_colors;
    std::array<QPushButton*, 16> m_swatches{};
};

void RegisterPlotColorsDialog();
