/*
 * Runs the analysis set-up as an edit on copies that is committed in one go. EditAnalysisSetup
 * clones the interface's analyses, loads the check states and shows the dialog; on OK it writes
 * the clones and then the check states back, and on another result it leaves both as they were.
 * One list of kinds drives both the cloning and the writing back, so a kind has to be in it for
 * its edits to survive. The rows from Items lead the form to a check state and an editor through
 * member pointers. OnInitDialog has to run before an editor, which finds no copy until then.
 */
#include "analysis/AnalysisSetupDlg.h"

#include "analysis/ACAnalyses.h"
#include "analysis/SetupDialogData.h"
#include "analysis/SimOptionsDlg.h"
#include "analysis/TransientAnalyses.h"
#include "app/CircuitProject.h"
#include "document/CktDoc.h"
#include "engine/EngineRunState.h"
#include "engine/SimIF.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// The kinds with a working copy, in the order they are handed back.
constexpr int16_t kCopiedKinds[] = {
    kAnalysisDcSweep,   kAnalysisDcOp,    kAnalysisTransferFunction,
    kAnalysisDcSens,    kAnalysisAcSens,  kAnalysisAc,
    kAnalysisPoleZero,  kAnalysisDisto,   kAnalysisNoise,
    kAnalysisParamTran, kAnalysisParamAc, kAnalysisTran,
    kAnalysisLinearize, kAnalysisFourier, kAnalysisShow,
    kAnalysisShowMod,   kAnalysisMcTran,  kAnalysisMcAc,
    kAnalysisMcDc,      kAnalysisMcOp,    kAnalysisNetwork,
};

// Each data type gives its own plain function, whose address fits the formThere pointer of an
// Item. The registry is asked when that function is called, not when the table is built, so a form
// registered later is still found.
template <class Data>
bool FormThere() {
    return DialogRegistry::IsRegistered<Data>();
}

}  // namespace

// --- working copies ---------------------------------------------------------------

void AnalysisWorkingCopies::MakeFrom(CSimIF& simIF) {
    for (int16_t kind : kCopiedKinds) {
        // A kind the interface has no object for, or whose Clone gives null, keeps an empty slot.
        // Get then answers null, the editor of that kind answers false, and HandBack passes the
        // kind over.
        const CSimulation* original = simIF.GetAnalysis(kind);
        if (original == nullptr) continue;
        CSimulation* copy = original->Clone();
        if (copy == nullptr) continue;
        const bool sensitivity = kind == kAnalysisDcSens || kind == kAnalysisAcSens;
        // An original with count 1 gives a copy with count 1, or 2 for the DC and AC
        // sensitivities. The count does not decide the copy's lifetime here: the unique_ptr in
        // byKind deletes it.
        copy->SetRefCount(original->GetRefCount() + (sensitivity ? 1 : 0));
        byKind[static_cast<size_t>(kind)].reset(copy);
    }
}

// --- the dialog ---------------------------------------------------------------------

const std::vector<CAnalysisSetupDlg::Item>& CAnalysisSetupDlg::Items() {
    using D = CAnalysisSetupDlg;
    // Built once, on the first call, and shared by all dialogs, which works because the rows hold
    // pointers to members and not to one dialog's fields. In the first row, box 2038 stands for
    // m_opChecked and button 2287 for OnEditOp. A row without a button has null edit and
    // formThere, and the tolerances row has no box and a null checked, so test these pointers
    // before using them.
    static const std::vector<Item> items = {
        {2038, "", 2287, "    .OP (Operating Point)", 0, &D::m_opChecked, &D::OnEditOp,
         &FormThere<COpAnalDlgData>},
        {2045, "", 2299, "Single or Dual Parameter DC Sweep", 0, &D::m_dcSweepChecked,
         &D::OnEditDcSweep, &FormThere<CDCsweepDlgData>},
        {kNodesetCheckId, "   .NODESET (Initial node voltage for op. point and DC)", 0, "", 0,
         &D::m_nodesetChecked, nullptr, nullptr},
        {2194, "", 2296, "Transient and Fourier analyses", 0, &D::m_tranChecked,
         &D::OnEditTransient, &FormThere<CTranSweepDlgData>},
        {2137, "", 2352, "Parameter sweep of Transient", 0, &D::m_paramTranChecked,
         &D::OnEditParamTran, &FormThere<CParamTranSweepDlgData>},
        {2142, "", 2293, ".AC (AC Frequency Sweep)", 0, &D::m_acChecked, &D::OnEditAc,
         &FormThere<CACsweepDlgData>},
        {2149, "", 2355, "Parameter sweep of AC", 0, &D::m_paramAcChecked, &D::OnEditParamAc,
         &FormThere<CParamACSweepDlgData>},
        {2049, "", 2291, ".TF (small-sig. transfer func.)", 0, &D::m_tfChecked, &D::OnEditTf,
         &FormThere<CDCtfDlgData>},
        {2054, "", 2292, ".SENS (DC sensitivity)", 0, &D::m_dcSensChecked, &D::OnEditDcSens,
         &FormThere<CDCsensDlgData>},
        {2207, "", 2303, ".SENS (AC sensitivity)", 0, &D::m_acSensChecked, &D::OnEditAcSens,
         &FormThere<CACsensDlgData>},
        {2101, "Show Steady State Device Output Parameters", 0, "", 0, &D::m_showChecked, nullptr,
         nullptr},
        {2129, "Show Steady State Model Output Parameters", 0, "", 0, &D::m_showModChecked, nullptr,
         nullptr},
        {2201, "", 2294, ".DISTO (distortion analysis)", 1, &D::m_distoChecked, &D::OnEditDisto,
         &FormThere<CACdistoDlgData>},
        {2110, "", 2295, ".PZ (pole-zero analysis)", 1, &D::m_pzChecked, &D::OnEditPz,
         &FormThere<CACpzDlgData>},
        {2197, "", 2300, ".NOISE (noise analysis)", 1, &D::m_noiseChecked, &D::OnEditNoise,
         &FormThere<CACnoiseDlgData>},
        {0, "", 2373, "Set Monte Carlo Default Tolerances", 1, nullptr, &D::OnSetTolerances,
         &FormThere<CMonteCarloDefaultsDlgData>},
        {2154, "", 2361, "Monte Carlo of Operating Point", 1, &D::m_mcOpChecked, &D::OnEditMcOp,
         &FormThere<CMonteCarloOpDlgData>},
        {2162, "", 2366, "Monte Carlo of DC Sweep", 1, &D::m_mcDcChecked, &D::OnEditMcDc,
         &FormThere<CMonteCarloDcDlgData>},
        {2172, "", 2370, "Monte Carlo of Transient", 1, &D::m_mcTranChecked, &D::OnEditMcTran,
         &FormThere<CMonteCarloTranDlgData>},
        {2167, "", 2368, "Monte Carlo of AC Sweep", 1, &D::m_mcAcChecked, &D::OnEditMcAc,
         &FormThere<CMonteCarloAcDlgData>},
        {2177, "", 2376, "Network Analysis", 1, &D::m_networkChecked, &D::OnEditNetwork,
         &FormThere<CNetworkAnalysisDlgData>},
    };
    return items;
}

bool CAnalysisSetupDlg::OptionsFormThere() { return FormThere<CSimOptionsDlg>(); }

void CAnalysisSetupDlg::OnInitDialog() {
    m_runNow = 0;
    const bool circuit = m_circuit != nullptr;
    // A netlist has no default tolerances of its own; its options are set
    // here, a circuit's through its own commands.
    m_tolerancesShown = circuit;
    m_optionsShown = !circuit;
    // Without an interface there is nothing to clone or read: the check states keep their initial
    // 0 and the editors answer false for want of a copy.
    if (m_simIF == nullptr) return;
    m_copies.MakeFrom(*m_simIF);

    const CSimIF& s = *m_simIF;
    // From here each state is read from the interface into its member. StoreSelections is the
    // counterpart, so a new check state needs a line in both, or it is lost on OK or shown wrongly
    // on opening.
    m_opChecked = s.IsOpSelected();
    m_dcSweepChecked = s.IsDcSweepSelected();
    m_tfChecked = s.IsTfSelected();
    m_dcSensChecked = s.IsDcSensSelected();
    m_acSensChecked = s.IsAcSensSelected();
    m_acChecked = s.IsAcSelected();
    m_pzChecked = s.IsPzSelected();
    m_distoChecked = s.IsDistoSelected();
    m_noiseChecked = s.IsNoiseSelected();
    m_paramTranChecked = s.IsParamTranSelected();
    m_paramAcChecked = s.IsParamAcSelected();
    m_tranChecked = s.IsTranSelected();
    m_fourierChecked = s.IsFourierSelected();
    m_showChecked = s.IsShowSelected();
    m_showModChecked = s.IsShowModSelected();
    m_mcTranChecked = s.IsMcTranSelected();
    m_mcAcChecked = s.IsMcAcSelected();
    m_mcDcChecked = s.IsMcDcSelected();
    m_mcOpChecked = s.IsMcOpSelected();
    // A selection left on in the interface shows as off when there is no circuit, matching the
    // same condition when the states are stored.
    m_networkChecked = s.IsNetworkAnalysisSelected() && circuit;
    m_icChecked = s.m_icEnabled != 0;
    m_nodesetChecked = s.m_nodesetEnabled != 0;
    m_nodesetShown = circuit;
}

bool CAnalysisSetupDlg::EditPage(int kind) {
    // Only the copy is handed to the editor, so the interface's own analysis stays untouched until
    // HandBack. A missing copy gives the same false as an editor that was not accepted.
    CSimulation* copy = m_copies.Get(kind);
    return copy != nullptr && copy->EditSetupPage(Documents());
}

bool CAnalysisSetupDlg::OnEditOp() { return EditPage(kAnalysisDcOp); }
bool CAnalysisSetupDlg::OnEditDcSweep() { return EditPage(kAnalysisDcSweep); }
bool CAnalysisSetupDlg::OnEditParamTran() { return EditPage(kAnalysisParamTran); }
bool CAnalysisSetupDlg::OnEditAc() { return EditPage(kAnalysisAc); }
bool CAnalysisSetupDlg::OnEditParamAc() { return EditPage(kAnalysisParamAc); }
bool CAnalysisSetupDlg::OnEditTf() { return EditPage(kAnalysisTransferFunction); }
bool CAnalysisSetupDlg::OnEditDcSens() { return EditPage(kAnalysisDcSens); }
bool CAnalysisSetupDlg::OnEditAcSens() { return EditPage(kAnalysisAcSens); }
bool CAnalysisSetupDlg::OnEditDisto() { return EditPage(kAnalysisDisto); }
bool CAnalysisSetupDlg::OnEditPz() { return EditPage(kAnalysisPoleZero); }
bool CAnalysisSetupDlg::OnEditNoise() { return EditPage(kAnalysisNoise); }
bool CAnalysisSetupDlg::OnEditMcOp() { return EditPage(kAnalysisMcOp); }
bool CAnalysisSetupDlg::OnEditMcDc() { return EditPage(kAnalysisMcDc); }
bool CAnalysisSetupDlg::OnEditMcTran() { return EditPage(kAnalysisMcTran); }
bool CAnalysisSetupDlg::OnEditMcAc() { return EditPage(kAnalysisMcAc); }
bool CAnalysisSetupDlg::OnEditNetwork() { return EditPage(kAnalysisNetwork); }

bool CAnalysisSetupDlg::OnEditTransient() {
    // Transient does not go through EditPage because its page also covers Fourier: it gets the
    // Fourier copy and check state besides its own. The cast gives null both for a missing copy
    // and for one of another type, and no editor opens then.
    auto* transient = dynamic_cast<CTranSweep*>(m_copies.Get(kAnalysisTran));
    return transient != nullptr &&
           transient->EditSetupPage(Documents(), m_copies.Get(kAnalysisFourier), m_fourierChecked);
}

bool CAnalysisSetupDlg::OnSetTolerances() {
    return m_circuit != nullptr && EditMonteCarloDefaults(*m_circuit);
}

void CAnalysisSetupDlg::OnSetOptions() {
    if (m_simIF != nullptr) m_simIF->EditOptionsDialog();
}

// --- the opener -------------------------------------------------------------------------

namespace {

// Writes into the interface's existing objects and does not swap in the copies, so pointers held
// elsewhere to those analyses stay valid. The copies remain owned by the caller.
void HandBack(CSimIF& simIF, const AnalysisWorkingCopies& copies) {
    for (int16_t kind : kCopiedKinds) {
        const CSimulation* copy = copies.Get(kind);
        CSimulation* original = simIF.GetAnalysis(kind);
        if (copy == nullptr || original == nullptr) continue;
        if (kind == kAnalysisDisto) {
            // Distortion has its own copy operation, which needs both sides as CACdisto; if either
            // cast fails, that copy is skipped but the show flags below are still passed on.
            auto* disto = dynamic_cast<CACdisto*>(original);
            const auto* distoCopy = dynamic_cast<const CACdisto*>(copy);
            if (disto != nullptr && distoCopy != nullptr) disto->CopyFromDisto(*distoCopy);
            // The further distortion results show as the first one does.
            for (int16_t more = kAnalysisDisto2H; more <= kAnalysisDisto2F1MinusF2; ++more) {
                // These kinds have no working copy, being absent from kCopiedKinds, so their flags
                // can only come from the first result's copy. The loop includes both ends and
                // relies on the kinds between them being numbered without gaps.
                if (CSimulation* other = simIF.GetAnalysis(more)) {
                    other->m_showGraph = copy->m_showGraph;
                    other->m_showTable = copy->m_showTable;
                }
            }
            // Keeps distortion away from the general CopyFrom below.
            continue;
        }
        original->CopyFrom(*copy);
        if (kind == kAnalysisNoise) {
            // The noise text is a member of CACnoise, not reached through the CSimulation
            // interface used above, so it is assigned separately once both casts succeed.
            auto* noise = dynamic_cast<CACnoise*>(original);
            const auto* noiseCopy = dynamic_cast<const CACnoise*>(copy);
            if (noise != nullptr && noiseCopy != nullptr)
                noise->m_noiseText = noiseCopy->m_noiseText;
        }
    }
}

// Each state is reduced to on or off on the way: a box value of 2 would be stored as 1 or true.
void StoreSelections(CSimIF& s, const CAnalysisSetupDlg& d) {
    s.m_nodesetEnabled = d.m_nodesetChecked != 0 ? 1 : 0;
    s.m_icEnabled = d.m_icChecked != 0 ? 1 : 0;
    s.SetOpSelected(d.m_opChecked != 0);
    s.SetDcSweepSelected(d.m_dcSweepChecked != 0);
    s.SetTfSelected(d.m_tfChecked != 0);
    s.SetDcSensSelected(d.m_dcSensChecked != 0);
    s.SetAcSensSelected(d.m_acSensChecked != 0);
    s.SetAcSelected(d.m_acChecked != 0);
    s.SetPzSelected(d.m_pzChecked != 0);
    s.SetDistoSelected(d.m_distoChecked != 0);
    s.SetNoiseSelected(d.m_noiseChecked != 0);
    s.SetParamTranSelected(d.m_paramTranChecked != 0);
    s.SetParamAcSelected(d.m_paramAcChecked != 0);
    s.SetTranSelected(d.m_tranChecked != 0);
    s.SetFourierSelected(d.m_fourierChecked != 0);
    s.SetShowSelected(d.m_showChecked != 0);
    s.SetShowModSelected(d.m_showModChecked != 0);
    s.SetMcTranSelected(d.m_mcTranChecked != 0);
    s.SetMcAcSelected(d.m_mcAcChecked != 0);
    s.SetMcDcSelected(d.m_mcDcChecked != 0);
    s.SetMcOpSelected(d.m_mcOpChecked != 0);
    // A netlist runs no network analysis: it has no analyzer part.
    s.SetNetworkAnalysisSelected(d.m_networkChecked != 0 && d.m_circuit != nullptr);
}

}  // namespace

bool CSimIF::EditAnalysisSetup() {
    // While a network analysis series is active the set-up is refused before anything is touched.
    // The caller gets the same false as for a cancelled dialog.
    if (NetworkAnalysis.seriesActive != 0) {
        Ui::Get().MessageBox(
            "In NetworkAnalysis mode.  Please try again after simulation is complete.",
            MsgButtons::Ok);
        return false;
    }
    // Cleared before the dialog opens, so a cancelled set-up cannot leave an earlier request to
    // run standing.
    m_runAfterSetup = 0;
    if (m_circuitDoc != nullptr) SetCircuit(m_circuitDoc);

    // Declared before the dialog, which holds a reference to it: locals are destroyed in reverse
    // order, so the copies outlast the dialog. On Cancel they are deleted by leaving the function.
    AnalysisWorkingCopies copies;
    CAnalysisSetupDlg dialog(copies);
    // The documents and the interface have to be in place before OnInitDialog, which tests the
    // circuit to choose the controls and clones from the interface.
    dialog.m_circuit = m_circuitDoc;
    dialog.m_netlist = m_netlistDoc;
    dialog.m_simIF = this;
    dialog.OnInitDialog();
    if (RunDialog(dialog) != DialogResult::Ok) return false;

    // OnRunNow only sets a flag in the dialog. It is passed on here, after OK, for the interface's
    // owner to act on; no run starts in this function.
    m_runAfterSetup = dialog.m_runNow;
    if (m_circuitDoc != nullptr) m_circuitDoc->SetModifiedFlag(true);
    HandBack(*this, copies);
    StoreSelections(*this, dialog);
    // Comes last, after the analyses and selections have been written. A netlist, or a circuit
    // outside a project, has no items to refresh.
    if (m_circuitDoc != nullptr && m_circuitDoc->m_pProject != nullptr)
        m_circuitDoc->m_pProject->RefreshSimulationItems();
    return true;
}
