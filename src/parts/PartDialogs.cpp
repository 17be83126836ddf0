/*
 * Supplies the two drop-down lists of the pin dialog: a fixed list of pin types, and a group list
 * worked out from the section count.
 */
#include "parts/PartDialogs.h"

#include "parts/PinGroups.h"

// The list is built on the first call and then shared, so the returned reference stays valid.
const std::vector<std::string>& CAddPinDlgData::PinTypes() {
    static const std::vector<std::string> types{"Passive",
                                                "Power (+)",
                                                "Power (-)",
                                                "Input",
                                                "Output",
                                                "Input/Output",
                                                "Tri-State Output",
                                                "High Impedance Output",
                                                "Open Collector Output",
                                                "Vcc",
                                                "Vdd",
                                                "Ground"};
    return types;
}

// A groupCount of 2 gives COM and the letters for groups 0 and 1; zero gives COM alone.
std::vector<std::string> CAddPinDlgData::GroupChoices() const {
    std::vector<std::string> groups{"COM"};
    for (int g = 0; g < groupCount; ++g) groups.push_back(PinGroupLetters(g));
    return groups;
}
