#pragma once
// The "Polar Graph Settings" and "Smith Graph Settings" dialogs over their
// data: the Smith one adds the impedance/admittance readouts and the grid
// switches and colours.
#include <QDialog>

#include "graphview/ChartSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class ChartSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ChartSettingsDialog(CPolarSettingsDlg& data, QWidget* parent = nullptr);
    ChartSettingsDialog(CSmithSettingsDlg& data, QWidget* parent = nullptr);

private:
    ChartSettingsDialog(CPolarSettingsDlg& data, CSmithSettingsDlg* smith, QWidget* parent);
    void WriteBack();
    // A button showing a colour; a press picks another.
    QPushButton* ColorButton(const QString& text, COLORREF& color);
    // The four font buttons, each with its "abc" sample.
    QWidget* FontButtons();
    void PickFont(int role);
    void ShowSample(int role);

    CPolarSettingsDlg& m_data;
    CSmithSettingsDlg* m_smith;
    QLineEdit* m_title;
    QSpinBox* m_thickness;
    QSpinBox* m_digits;
    QCheckBox* m_legend;
    QCheckBox* m_marks;
    QCheckBox* m_lines;
    QRadioButton* m_scientific;
    QRadioButton* m_engineering;
    QRadioButton* m_formats[4] = {};
    QComboBox* m_selected;
    QCheckBox* m_impedanceGrid = nullptr;
    QCheckBox* m_admittanceGrid = nullptr;
    // The colours as picked, stored on OK.
    COLORREF m_back = 0, m_impedanceColor = 0, m_admittanceColor = 0;
    // The fonts as picked, stored on OK.
    std::array<LogFont, 4> m_fonts{};
    std::array<COLORREF, 4> m_fontColors{};
    std::array<int, 4> m_pointSizes{};
    std::array<QLabel*, 4> m_samples{};
};

void RegisterChartDialogs();
