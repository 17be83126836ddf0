#pragma once
// The forms of the four Monte Carlo set-up dialogs and of "Monte-Carlo
// Defaults".
#include "analysis/SetupDialogData.h"
#include "analysis/ui/SetupForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// What the four Monte Carlo forms share: the run count, the outputs, the
// histogram with its interval count (checked at OK) and the meta plots.
class MonteCarloForm : public SetupForm {
    Q_OBJECT
public:
    QLineEdit* IntervalsEdit() const { return m_intervals; }
    QPushButton* PrespecifyButton() const { return m_prespecify; }

protected:
    MonteCarloForm(const char* caption, MonteCarloDisplay& display, const char* intervalsMessage,
                   QWidget* parent);
    void AddRuns(QFormLayout* form, const char* label);
    void AddOutputs(QBoxLayout* layout, bool meta, const char* histogramLabel);
    // "Pre-specify Meta-Plots" for the result kind; disabled without an
    // interface or a meta-plot list form.
    void AddPrespecify(QBoxLayout* layout, int32_t kind);
    bool Validate() override;

private:
    MonteCarloDisplay& m_display;
    const char* m_intervalsMessage;
    QLineEdit* m_intervals = nullptr;
    QPushButton* m_prespecify = nullptr;
};

class MonteCarloOpDialog : public MonteCarloForm {
    Q_OBJECT
public:
    MonteCarloOpDialog(CMonteCarloOpDlgData& data, QWidget* parent = nullptr);
};

class MonteCarloDCDialog : public MonteCarloForm {
    Q_OBJECT
public:
    MonteCarloDCDialog(CMonteCarloDcDlgData& data, QWidget* parent = nullptr);
    QComboBox* SourceBox() const { return m_source; }
    QComboBox* PropertyBox() const { return m_property; }

private:
    void RefillProperties();

    CMonteCarloDcDlgData& m_data;
    QComboBox* m_source = nullptr;
    QComboBox* m_property = nullptr;
};

class MonteCarloACDialog : public MonteCarloForm {
    Q_OBJECT
public:
    MonteCarloACDialog(CMonteCarloAcDlgData& data, QWidget* parent = nullptr);
};

class MonteCarloTranDialog : public MonteCarloForm {
    Q_OBJECT
public:
    MonteCarloTranDialog(CMonteCarloTranDlgData& data, QWidget* parent = nullptr);
};

class MonteCarloDefaultsDialog : public SetupForm {
    Q_OBJECT
public:
    MonteCarloDefaultsDialog(CMonteCarloDefaultsDlgData& data, QWidget* parent = nullptr);
};
