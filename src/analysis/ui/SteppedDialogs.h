#pragma once
// The forms of the "Parameterized AC Sweep", "Parameterized Transient
// Sweep", "Network Analysis" and "Network Analyzer" dialogs. The stepped
// forms offer the circuit's or netlist's devices, and refill the property
// list for the device named whenever the source box is left.
#include "analysis/SetupDialogData.h"
#include "analysis/ui/SetupForm.h"

class QComboBox;
class QBoxLayout;

// The stepping part shared by both stepped forms.
class SteppedForm : public SetupForm {
    Q_OBJECT
public:
    SteppedForm(const char* caption, QWidget* parent) : SetupForm(caption, parent) {}

    QComboBox* SourceBox() const { return m_source; }
    QComboBox* PropertyBox() const { return m_property; }

protected:
    void AddSteppedItem(QBoxLayout* layout, const SetupDocuments& documents,
                        SteppedItemFields& item);
    // The properties of the source now typed; the typed property stays.
    void RefillProperties();

private:
    const SetupDocuments* m_documents = nullptr;
    SteppedItemFields* m_item = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_property = nullptr;
};

class ParamACSweepDialog : public SteppedForm {
    Q_OBJECT
public:
    ParamACSweepDialog(CParamACSweepDlgData& data, QWidget* parent = nullptr);
};

class ParamTranSweepDialog : public SteppedForm {
    Q_OBJECT
public:
    ParamTranSweepDialog(CParamTranSweepDlgData& data, QWidget* parent = nullptr);
};

class NetworkAnalysisDialog : public SetupForm {
    Q_OBJECT
public:
    NetworkAnalysisDialog(CNetworkAnalysisDlgData& data, QWidget* parent = nullptr);
};

class NetworkAnalyzerDialog : public SetupForm {
    Q_OBJECT
public:
    NetworkAnalyzerDialog(CNetworkAnalyzerDlgData& data, QWidget* parent = nullptr);
};
