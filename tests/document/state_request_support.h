#pragma once
// The state display's six requests, handed to a document through an
// options record. The record lives in a file of its own: the analyses' and
// the behaviours' headers do not mix.
class CCktDoc;

struct DisplayRequest {
    int nodeVoltages = 0, voltageText = 0;
    int branchCurrents = 0, currentText = 0;
    int partPower = 0, powerText = 0;
};

void SetStateDisplayFor(CCktDoc& doc, const DisplayRequest& request, bool apply, bool force);
