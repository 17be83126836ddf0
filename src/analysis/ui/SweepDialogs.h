#pragma once
// The forms of the "AC Sweep", "Dual Stepped DC Sweep" and "Distortion
// Analysis" dialogs.
#include <array>

#include "analysis/SetupDialogData.h"
#include "analysis/ui/SetupForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

class ACSweepDialog : public SetupForm {
    Q_OBJECT
public:
    ACSweepDialog(CACsweepDlgData& data, QWidget* parent = nullptr);

private:
    CACsweepDlgData& m_data;
};

class DualDCSweepDialog : public SetupForm {
    Q_OBJECT
public:
    DualDCSweepDialog(CDCsweepDlgData& data, QWidget* parent = nullptr);

    QComboBox* SourceBox(int parameter) const { return m_sources[parameter]; }
    QComboBox* PropertyBox(int parameter) const { return m_properties[parameter]; }

private:
    // The property list of the source now shown; the typed property stays.
    void RefillProperties(int parameter);

    CDCsweepDlgData& m_data;
    std::array<QComboBox*, 2> m_sources{};
    std::array<QComboBox*, 2> m_properties{};
};

class DistortionDialog : public SetupForm {
    Q_OBJECT
public:
    DistortionDialog(CACdistoDlgData& data, QWidget* parent = nullptr);

    QLabel* PointsLabel(CACdistoDlgData::PointsLabel which) const { return m_labels[which]; }

private:
    void ApplyF2OverF1Rule();
    void ApplyLabelRule();

    CACdistoDlgData& m_data;
    QLineEdit* m_ratio = nullptr;
    std::array<QLabel*, 3> m_labels{};
};
