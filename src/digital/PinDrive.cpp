#include "digital/PinDrive.h"

#include "platform/Ui.h"

bool CheckWireValue(int level, int strength) {
    if (level < -2 || level > 1 || strength < 0 || strength > 4) {
        ShowMessage(" Error In wire value");
        return false;
    }
    return true;
}
