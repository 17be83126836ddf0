#pragma once
// The form of the "Analysis Set Up" dialog: two columns of check boxes and
// editor buttons over the dialog's members. Every editor button takes the
// boxes into the members, runs the editor and shows the members again, so a
// box an editor changes (the hidden Fourier box) follows at once.
#include "analysis/AnalysisSetupDlg.h"
#include "analysis/ui/SetupForm.h"

class AnalysisSetupDialog : public SetupForm {
    Q_OBJECT
public:
    AnalysisSetupDialog(CAnalysisSetupDlg& dialog, QWidget* parent = nullptr);

private:
    void RunEditor(bool (CAnalysisSetupDlg::*edit)());

    CAnalysisSetupDlg& m_dialog;
};
