#pragma once
// The forms of "Circuit State Display Options" and its AC twin "Circuit
// State Display Options for AC analysis" (no power group).
#include "analysis/ui/SetupForm.h"
#include "document/StateDisplayDlgData.h"

class ACStateDisplayDialog : public SetupForm {
    Q_OBJECT
public:
    ACStateDisplayDialog(CACStateDisplayDlgData& data, QWidget* parent = nullptr);

protected:
    ACStateDisplayDialog(const char* caption, CACStateDisplayDlgData& data, bool power,
                         int& logPartColor, QWidget* parent);
};

class StateDisplayDialog : public ACStateDisplayDialog {
    Q_OBJECT
public:
    StateDisplayDialog(CStateDisplayDlgData& data, QWidget* parent = nullptr);
};
