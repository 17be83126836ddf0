#pragma once
// The data of the small part dialogs: what each shows and what the user
// typed, for the Qt forms and for scripted answers in tests.
#include <string>
#include <vector>

// "Part Name" (dialog 600): one name, shown and typed.
struct CPartNameDlgData {
    std::string name;
    // The window's title; "Find Part" shares the layout.
    std::string caption = "Part Name";
};

// "Find Part" (dialog 3177): the same layout, control and member.
struct CFindPartDlgData : CPartNameDlgData {
    CFindPartDlgData() { caption = "Find Part"; }
};

// "Add Pin" (dialog 638): a pin that neither the symbol nor the model has,
// a power pin say.
struct CAddPinDlgData {
    std::string packagePin;
    std::string pinType;
    std::string pinName;
    std::string group;
    // How many sections the device has; the group list offers them.
    int groupCount = 0;

    // The pin types the drop-down list offers.
    static const std::vector<std::string>& PinTypes();
    // "COM", then the name of each section.
    std::vector<std::string> GroupChoices() const;
};
