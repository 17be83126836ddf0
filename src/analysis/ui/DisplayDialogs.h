#pragma once
// The forms of the "DC Operating Point" and "Steady State Display"
// dialogs: output choices only.
#include "analysis/SetupDialogData.h"
#include "analysis/ui/SetupForm.h"

class OpPointDialog : public SetupForm {
    Q_OBJECT
public:
    OpPointDialog(COpAnalDlgData& data, QWidget* parent = nullptr);
};

class SteadyStateDisplayDialog : public SetupForm {
    Q_OBJECT
public:
    SteadyStateDisplayDialog(CSteadyStateDisplayDlgData& data, QWidget* parent = nullptr);
};
