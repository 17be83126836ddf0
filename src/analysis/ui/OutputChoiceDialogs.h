#pragma once
// The forms of the "Transient Sweep", "Noise Analysis", "Transfer
// Function", "DC Sensitivity", "AC Sensitivity" and "Pole Zero Analysis"
// dialogs: the names of the circuit or netlist in their boxes, and the
// probe-or-node-pair choice enabling its boxes.
#include "analysis/SetupDialogData.h"
#include "analysis/SourceLists.h"
#include "analysis/ui/SetupForm.h"

class QBoxLayout;
class QFormLayout;

// The output choice of the transfer function and the sensitivities: the
// radio pair, the probe box and the two node boxes.
class OutputChoiceForm : public SetupForm {
    Q_OBJECT
public:
    OutputChoiceForm(const char* caption, QWidget* parent) : SetupForm(caption, parent) {}

protected:
    // The pair, the probe box and the node boxes, with the given node
    // labels; `withHandlers` makes choosing a button enable its boxes.
    void AddOutputChoice(QBoxLayout* layout, OutputChoice& data, const OutputNameLists& lists,
                         const char* probeLabel, const char* posLabel, const char* refLabel,
                         bool withHandlers);
    // Enables the boxes of the chosen output mode.
    void ApplyOutputMode(int mode);
};

class TransientSweepDialog : public OutputChoiceForm {
    Q_OBJECT
public:
    TransientSweepDialog(CTranSweepDlgData& data, QWidget* parent = nullptr);

private:
    // "Enable Fourier": the Fourier group's controls follow the box.
    void ApplyFourierSwitch();

    CTranSweepDlgData& m_data;
};

class NoiseAnalysisDialog : public OutputChoiceForm {
    Q_OBJECT
public:
    NoiseAnalysisDialog(CACnoiseDlgData& data, QWidget* parent = nullptr);
};

class TransferFunctionDialog : public OutputChoiceForm {
    Q_OBJECT
public:
    TransferFunctionDialog(CDCtfDlgData& data, QWidget* parent = nullptr);
};

class DCSensitivityDialog : public OutputChoiceForm {
    Q_OBJECT
public:
    DCSensitivityDialog(CDCsensDlgData& data, QWidget* parent = nullptr);
};

class ACSensitivityDialog : public OutputChoiceForm {
    Q_OBJECT
public:
    ACSensitivityDialog(CACsensDlgData& data, QWidget* parent = nullptr);
};

class PoleZeroDialog : public SetupForm {
    Q_OBJECT
public:
    PoleZeroDialog(CACpzDlgData& data, QWidget* parent = nullptr);
};
