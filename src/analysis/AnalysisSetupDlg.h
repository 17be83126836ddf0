#pragma once
// The "Analysis Set Up" dialog: which analyses the next engine run performs,
// and the editor of each. It works on working copies of the interface's
// analyses, which its opener owns: OK hands them back, Cancel drops them,
// so an accepted editor changes nothing until the set-up itself is
// accepted. The form shows the check states below, calls the editor
// operations (after taking the boxes into the members, and showing the
// members again afterwards) and closes with OK, Cancel or "Run Now...".
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/AnalysisKind.h"
#include "analysis/SetupDocuments.h"

class CCktDoc;
class CNetlistDoc;
class CSimIF;
class CSimulation;

// One working copy per analysis kind the dialog edits or hands back, made
// from the interface's object and deleted directly by its owner: a copy
// carries the reference count of its original only so that nothing it is
// lent to frees it, never as its owner.
struct AnalysisWorkingCopies {
    std::array<std::unique_ptr<CSimulation>, kAnalysisUnknown> byKind;

    CSimulation* Get(int kind) const {
        return kind >= 0 && kind < kAnalysisUnknown ? byKind[static_cast<size_t>(kind)].get()
                                                    : nullptr;
    }
    // The copies of every kind the dialog works on (the interface's object
    // of each, where it has one); the two sensitivities get one reference
    // more.
    void MakeFrom(CSimIF& simIF);
};

class CAnalysisSetupDlg {
public:
    explicit CAnalysisSetupDlg(AnalysisWorkingCopies& copies) : m_copies(copies) {}
    CAnalysisSetupDlg(const CAnalysisSetupDlg&) = delete;
    CAnalysisSetupDlg& operator=(const CAnalysisSetupDlg&) = delete;

    // Makes the working copies, loads the check states and decides which
    // controls show. The opener sets the documents and the interface first.
    void OnInitDialog();

    // The editor buttons; each edits its working copy and answers whether
    // the editor was accepted.
    bool OnEditOp();
    bool OnEditDcSweep();
    bool OnEditTransient();
    bool OnEditParamTran();
    bool OnEditAc();
    bool OnEditParamAc();
    bool OnEditTf();
    bool OnEditDcSens();
    bool OnEditAcSens();
    bool OnEditDisto();
    bool OnEditPz();
    bool OnEditNoise();
    bool OnEditMcOp();
    bool OnEditMcDc();
    bool OnEditMcTran();
    bool OnEditMcAc();
    bool OnEditNetwork();
    // "Set Monte Carlo Default Tolerances" and "Set options...": these
    // change the circuit and the option values at once; Cancel keeps them.
    bool OnSetTolerances();
    void OnSetOptions();
    // "Run Now...": the form then closes exactly as for OK.
    void OnRunNow() { m_runNow = 1; }

    // The documents whose names the editors offer.
    SetupDocuments Documents() const { return {m_circuit, m_netlist}; }

    uint8_t m_runNow = 0;
    CCktDoc* m_circuit = nullptr;
    CNetlistDoc* m_netlist = nullptr;
    CSimIF* m_simIF = nullptr;
    AnalysisWorkingCopies& m_copies;

    // Check states, one per selectable item, and the two hidden boxes.
    int m_opChecked = 0;
    int m_dcSweepChecked = 0;
    int m_nodesetChecked = 0;
    int m_tranChecked = 0;
    int m_paramTranChecked = 0;
    int m_acChecked = 0;
    int m_paramAcChecked = 0;
    int m_tfChecked = 0;
    int m_dcSensChecked = 0;
    int m_acSensChecked = 0;
    int m_showChecked = 0;
    int m_showModChecked = 0;
    int m_distoChecked = 0;
    int m_pzChecked = 0;
    int m_noiseChecked = 0;
    int m_mcOpChecked = 0;
    int m_mcDcChecked = 0;
    int m_mcTranChecked = 0;
    int m_mcAcChecked = 0;
    int m_networkChecked = 0;
    int m_icChecked = 0;
    int m_fourierChecked = 0;

    // Which of the controls that depend on the document show (and are
    // enabled).
    bool m_nodesetShown = true;
    bool m_optionsShown = false;
    bool m_tolerancesShown = true;

    // One row of the dialog: its check box (0: none), its editor button
    // (0: none) and what they stand for. Column 0 is the left one.
    struct Item {
        int checkId;
        const char* checkLabel;
        int buttonId;
        const char* buttonLabel;
        int column;
        int CAnalysisSetupDlg::*checked;
        bool (CAnalysisSetupDlg::*edit)();
        // Whether the editor's form is there to be opened.
        bool (*formThere)();
    };
    static const std::vector<Item>& Items();
    // Whether the options form is there for "Set options...".
    static bool OptionsFormThere();

private:
    bool EditPage(int kind);
};

// Ids and texts of the controls outside the item rows.
inline constexpr int kRunNowId = 2800;
inline constexpr int kSetOptionsId = 2801;
inline constexpr int kIcCheckId = 2229;
inline constexpr int kFourierCheckId = 2223;
inline constexpr int kNodesetCheckId = 2089;
