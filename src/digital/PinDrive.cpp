/*
 * Shows the bad wire value message, keeping Ui.h out of PinDrive.h.
 */
#include "digital/PinDrive.h"

#include "platform/Ui.h"

void ReportBadWireValue() { ShowMessage(" Error In wire value"); }
