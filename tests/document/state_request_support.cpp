/*
 * Copies the six requests field by field into an options record and hands it to the document, so
 * callers can work with a forward-declared CCktDoc and plain integers.
 */
#include "state_request_support.h"

#include "analysis/DCAnalyses.h"
#include "document/CktDoc.h"

void SetStateDisplayFor(CCktDoc& doc, const DisplayRequest& request, bool apply, bool force) {
    COpAnal record;
    record.m_showNodeVoltages = request.nodeVoltages;
    record.m_showVoltageText = request.voltageText;
    record.m_showBranchCurrents = request.branchCurrents;
    record.m_showCurrentText = request.currentText;
    record.m_showPartPower = request.partPower;
    record.m_showPowerText = request.powerText;
    doc.SetStateDisplay(record, apply, force);
}
