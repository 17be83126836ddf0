// Which analyses the next engine run performs, how many runs they need, and
// the set-ups that analysis titles name.
#include <cctype>

#include "analysis/ACAnalyses.h"
#include "analysis/AnalysisKind.h"
#include "analysis/DCAnalyses.h"
#include "analysis/ListingAnalyses.h"
#include "analysis/MonteCarlo.h"
#include "analysis/SteppedAnalyses.h"
#include "analysis/TransientAnalyses.h"
#include "engine/SimIF.h"
#include "model/TextUtil.h"

// A set-up that does not exist counts as not selected. Code that has found an analysis selected
// can therefore use its pointer without a null test.
bool CSimIF::Flag(const CSimulation* setup) { return setup != nullptr && setup->m_enabled != 0; }

namespace {

// Selecting a set-up that does not exist is silently ignored, so callers need not check for null
// first.
void SetFlag(CSimulation* setup, bool on) {
    if (setup != nullptr) setup->m_enabled = on ? 1 : 0;
}

}  // namespace

// Each use defines a getter and a setter over one member: Z9_SELECTION(Op, m_op) makes
// IsOpSelected and SetOpSelected. The flag is kept in the set-up itself and has no second copy
// here.
#define Z9_SELECTION(Name, member)                                   \
    bool CSimIF::Is##Name##Selected() const { return Flag(member); } \
    void CSimIF::Set##Name##Selected(bool on) { SetFlag(member, on); }

// Only analyses with a single set-up fit this list. Noise and distortion are written out below,
// because their setters switch several set-ups together.
Z9_SELECTION(Op, m_op)
Z9_SELECTION(DcSweep, m_dcSweep)
Z9_SELECTION(Tf, m_tf)
Z9_SELECTION(DcSens, m_dcSens)
Z9_SELECTION(AcSens, m_acSens)
Z9_SELECTION(Ac, m_ac)
Z9_SELECTION(Pz, m_pz)
Z9_SELECTION(Tran, m_tran)
Z9_SELECTION(ParamTran, m_paramTran)
Z9_SELECTION(ParamAc, m_paramAc)
Z9_SELECTION(Fourier, m_fourier)
Z9_SELECTION(Show, m_show)
Z9_SELECTION(ShowMod, m_showMod)
Z9_SELECTION(McOp, m_mcOp)
Z9_SELECTION(McDc, m_mcDc)
Z9_SELECTION(McAc, m_mcAc)
Z9_SELECTION(McTran, m_mcTran)
Z9_SELECTION(NetworkAnalysis, m_networkAnalysis)
#undef Z9_SELECTION

bool CSimIF::IsNoiseSelected() const { return Flag(m_noise); }

// The integrated noise follows the noise, and IsNoiseSelected looks at the noise alone. Setting
// just one of them would leave the pair out of step.
void CSimIF::SetNoiseSelected(bool on) {
    SetFlag(m_noise, on);
    SetFlag(m_intNoise, on);
}

bool CSimIF::IsDistoSelected() const { return Flag(m_disto[0]); }

// All distortion set-ups are switched as one, which is why the getter can answer from the first.
void CSimIF::SetDistoSelected(bool on) {
    for (CACdisto* disto : m_disto) SetFlag(disto, on);
}

// Goes through the kinds by number, and those without a set-up are skipped by SetFlag. The
// integrated noise is cleared by name as well, and the initial condition and nodeset switches go
// off with the analyses.
void CSimIF::DeselectAllAnalyses() {
    for (int kind = 0; kind < kAnalysisUnknown; ++kind)
        SetFlag(GetAnalysis(static_cast<int16_t>(kind)), false);
    SetFlag(m_intNoise, false);
    m_icEnabled = 0;
    m_nodesetEnabled = 0;
    m_reservedFlag = 0;
}

// Finds the set-up for a full title, ignoring case. Some set-ups answer to two titles. Null means
// an unknown title or a set-up that does not exist.
CSimulation* CSimIF::GetAnalysisByTitle(const std::string& title) {
    struct Entry {
        const char* title;
        CSimulation* setup;
    };
    // The table is built on every call because SetAnalysis can replace the set-ups, and a static
    // table would keep old pointers.
    const Entry entries[] = {
        {"D.C. Operating Point Analysis", m_op},
        {"A.C. Small Signal analysis", m_ac},
        {"D.C. Transfer Curve analysis", m_dcSweep},
        {"DC Transfer Curve Dual", m_dcSweep},
        {"Transient analysis", m_tran},
        {"Parameterized Transient analysis", m_paramTran},
        {"Stepped AC Analysis", m_paramAc},
        {"Small Signal Distortion Analysis", m_disto[0]},
        {"Noise analysis", m_noise},
        {"Fourier analysis", m_fourier},
        {"Pole-Zero analysis", m_pz},
        {"Transfer Function analysis", m_tf},
        {"Sensitivity analysis", m_dcSens},
        {"Device Parameter results", m_show},
        {"Model Parameter results", m_showMod},
        {"Model Parameters results", m_showMod},
        {"Linearized Transient", m_linearize},
        {"Monte Carlo Operating Point", m_mcOp},
        {"Monte Carlo D.C.", m_mcDc},
        {"Monte Carlo A.C.", m_mcAc},
        {"Monte Carlo Transient", m_mcTran},
        {"Network Analysis", m_networkAnalysis},
    };
    const std::string wanted = ToLower(title);
    for (const Entry& entry : entries)
        if (ToLower(entry.title) == wanted) return entry.setup;
    return nullptr;
}

// Counts the runs that AppendMissingAnalysisLines numbers from 0, so both must treat the same
// analyses as runs. With the operating point, the device listing and the transient selected, the
// result is 1 + 1 = 2.
int16_t CSimIF::CountRuns() {
    SetCircuit(m_circuitDoc);
    // The operating point and the two listings share one run, however many of them are selected.
    int16_t count = (IsOpSelected() || IsShowSelected() || IsShowModSelected()) ? 1 : 0;
    const bool ownRuns[] = {IsDcSweepSelected(), IsDcSensSelected(), IsTfSelected(),
                            IsAcSelected(),      IsPzSelected(),     IsDistoSelected(),
                            IsNoiseSelected(),   IsTranSelected(),   IsParamTranSelected(),
                            IsParamAcSelected(), IsMcOpSelected(),   IsMcAcSelected(),
                            IsMcDcSelected(),    IsMcTranSelected()};
    for (bool selected : ownRuns)
        if (selected) ++count;
    return count;
}

// Tells whether a line of the deck starts with the command, leading blanks aside. The comparison
// is case-sensitive.
bool CSimIF::DeckHasCommand(const std::string& command, const std::string& text) {
    std::string_view rest = text;
    for (;;) {
        if (rest.empty()) return false;
        // Line breaks are skipped together with blanks, so empty lines and indentation do not hide
        // a command.
        const size_t first = rest.find_first_not_of(" \t\r\n\f\v");
        if (first == std::string_view::npos) return false;
        rest.remove_prefix(first);
        if (rest.substr(0, command.size()) != command) {
            const size_t lf = rest.find('\n');
            if (lf == std::string_view::npos) return false;
            rest.remove_prefix(lf + 1);
            continue;
        }
        // A command written with its separating blank (".options ") is
        // whole once matched, whatever word follows.
        if (rest.size() == command.size() || command.back() == ' ') return true;
        // The cast keeps characters above 0x7F from reaching isalpha as negative numbers, for
        // which its behaviour is undefined.
        return !std::isalpha(static_cast<unsigned char>(rest[command.size()]));
    }
}

// Returns the deck with the lines its selected analyses still need. A negative run number asks for
// one deck holding them all; otherwise only the lines of that run are added, and no initial
// condition, nodeset or options line.
std::string CSimIF::AppendMissingAnalysisLines(const std::string& text, int16_t runNumber) {
    SetCircuit(m_circuitDoc);
    std::string result = text;
    // The test looks at the deck as it came in, not at the growing result. Two selected Monte
    // Carlo set-ups therefore both get their line, although they share the command .mc.
    const auto missing = [&](const char* command) { return !DeckHasCommand(command, text); };
    const auto append = [&](CSimulation* setup, const char* command) {
        if (missing(command)) result += setup->GetCardText();
    };
    if (runNumber < 0) {
        if (IsOpSelected() && missing(".op")) result += ".OP\r\n";
        if (IsDcSweepSelected()) append(m_dcSweep, ".dc");
        if (IsDcSensSelected()) append(m_dcSens, ".sens");
        if (IsTfSelected()) append(m_tf, ".tf");
        if (IsAcSelected()) append(m_ac, ".ac");
        if (IsPzSelected()) append(m_pz, ".pz");
        if (IsDistoSelected()) append(m_disto[0], ".disto");
        if (IsNoiseSelected()) append(m_noise, ".noise");
        // The Fourier line is considered only when the transient line is added here; a deck with
        // its own .tran line gets neither.
        if (IsTranSelected() && missing(".tran")) {
            result += m_tran->GetCardText();
            if (IsFourierSelected()) append(m_fourier, ".fourier");
        }
        if (IsShowSelected()) append(m_show, ".show");
        if (IsShowModSelected()) append(m_showMod, ".showmod");
        if (IsParamTranSelected()) append(m_paramTran, ".steptran");
        if (IsParamAcSelected()) append(m_paramAc, ".stepac");
        if (IsMcOpSelected()) append(m_mcOp, ".mc ");
        if (IsMcAcSelected()) append(m_mcAc, ".mc ");
        if (IsMcDcSelected()) append(m_mcDc, ".mc ");
        if (IsMcTranSelected()) append(m_mcTran, ".mc ");
        if (m_icEnabled != 0 && missing(".ic ")) result += m_icText;
        if (m_nodesetEnabled != 0 && missing(".nodeset ")) result += m_nodesetText;
        // The options line does not depend on any selection, only on the deck not having one.
        if (missing(".options ")) result += BuildOptionsLine();
        return result;
    }
    // Holds the number of the latest run met, and -1 means none yet. With the operating point, AC
    // and transient selected, these are runs 0, 1 and 2; without the operating point, AC is run 0
    // and the transient run 1.
    int c = -1;
    if (IsOpSelected() || IsShowSelected() || IsShowModSelected()) {
        c = 0;
        if (runNumber == 0) {
            if (IsShowSelected()) append(m_show, ".show");
            if (IsShowModSelected()) append(m_showMod, ".showmod");
            if (IsOpSelected() && missing(".op")) result += ".OP\r\n";
        }
    }
    struct Group {
        bool selected;
        CSimulation* setup;
        const char* command;
    };
    // The order of the rows decides the run numbers. A row added here as a run of its own must be
    // added to CountRuns too, or the last run is never asked for.
    const Group groups[] = {
        {IsDcSweepSelected(), m_dcSweep, ".dc"},
        {IsDcSensSelected(), m_dcSens, ".sens"},
        {IsTfSelected(), m_tf, ".tf"},
        {IsAcSelected(), m_ac, ".ac"},
        {IsAcSensSelected(), m_acSens, ".sens"},
        {IsPzSelected(), m_pz, ".pz"},
        {IsDistoSelected(), m_disto[0], ".disto"},
        {IsNoiseSelected(), m_noise, ".noise"},
        {IsTranSelected(), m_tran, ".tran"},
        {IsParamTranSelected(), m_paramTran, ".steptran"},
        {IsParamAcSelected(), m_paramAc, ".stepac"},
        {IsMcOpSelected(), m_mcOp, ".mc "},
        {IsMcAcSelected(), m_mcAc, ".mc "},
        {IsMcDcSelected(), m_mcDc, ".mc "},
        {IsMcTranSelected(), m_mcTran, ".mc "},
    };
    for (const Group& group : groups) {
        if (!group.selected) continue;
        // The AC sensitivity rides with every run and counts none.
        if (group.setup == m_acSens) {
            append(group.setup, group.command);
            continue;
        }
        // The loop goes on after the wanted run is found, so that an AC sensitivity further down
        // the table is still reached.
        if (++c != runNumber) continue;
        if (!missing(group.command)) continue;
        result += group.setup->GetCardText();
        if (group.setup == m_tran && IsFourierSelected()) append(m_fourier, ".four");
    }
    return result;
}
