/*
 * Builds two forms of check boxes, each box tied to a field of the data object that the caller
 * passes in. Both constructors add their controls first, then the OK and Cancel row, and call
 * PushMembers last, so that the finished boxes show what the data already holds.
 */
#include "analysis/ui/DisplayDialogs.h"

#include <QVBoxLayout>

OpPointDialog::OpPointDialog(COpAnalDlgData& data, QWidget* parent)
    : SetupForm("DC Operating Point", parent) {
    AddCheck(m_main, "Display Table", 2754, data.m_showTable);
    auto* state = new QVBoxLayout;
    AddCheck(state, "Show Node Voltages", 2377, data.m_showNodeVoltages);
    AddCheck(state, "Show Voltage Text", 2387, data.m_showVoltageText);
    AddCheck(state, "Show Branch Currents", 2384, data.m_showBranchCurrents);
    AddCheck(state, "Show Current Text", 2389, data.m_showCurrentText);
    AddCheck(state, "Show Part Power", 2392, data.m_showPartPower);
    AddCheck(state, "Show Power Text", 2395, data.m_showPowerText);
    // Goes into the same column as the boxes, so the group made from that column encloses it too.
    AddStateDisplayButton(state, data.m_scratchAnalysis, false);
    AddGroup(m_main, "Schematic State Display", state);
    AddOkCancel();
    PushMembers();
}

SteadyStateDisplayDialog::SteadyStateDisplayDialog(CSteadyStateDisplayDlgData& data,
                                                   QWidget* parent)
    : SetupForm("Steady State Display", parent) {
    // The same six fields and control ids as in the operating point form, but set straight into
    // the main column, without a group, a table box or a state button.
    AddCheck(m_main, "Show Node Voltages", 2377, data.m_showNodeVoltages);
    AddCheck(m_main, "Show Voltage Text", 2387, data.m_showVoltageText);
    AddCheck(m_main, "Show Branch Currents", 2384, data.m_showBranchCurrents);
    AddCheck(m_main, "Show Current Text", 2389, data.m_showCurrentText);
    AddCheck(m_main, "Show Part Power", 2392, data.m_showPartPower);
    AddCheck(m_main, "Show Power Text", 2395, data.m_showPowerText);
    AddOkCancel();
    PushMembers();
}
