#pragma once
// The property dialogs of the dependent sources: the current-controlled
// pair H and F (579, 580), the voltage-controlled pair G and E (581, 582)
// and the non-linear (B) source (3148).
#include <string>
#include <vector>

class CASRCBehavior;
class CCktDoc;
class CCurrentControlledSource;
class CPartBase;
class CVoltageControlledSource;

struct CCurrentControlledDlg {
    static constexpr size_t kFieldLimit = 20;

    int templateId = 0;
    std::string caption;
    std::string note;  // which letter the title starts with
    std::string partTitle;
    // "Controlling Ammeter Name": typed or chosen.
    std::string controllingName;
    std::string gain;
    std::vector<std::string> choices;
};

struct CVoltageControlledDlg {
    static constexpr size_t kFieldLimit = 20;
    static constexpr size_t kDeviceLimit = 30;
    // Radio "Controlling Device Name" (0) or "Controlling Voltage" (1).
    enum ControlForm { kDeviceName = 0, kControllingVoltage = 1 };

    int templateId = 0;
    std::string caption;
    std::string note;
    std::string partTitle;
    std::string gain;
    int controlForm = kDeviceName;
    std::string controllingPart;
    std::string positiveNode;
    std::string referenceNode;
    std::vector<std::string> deviceChoices;
    std::vector<std::string> nodeChoices;

    bool DeviceComboEnabled() const { return controlForm == kDeviceName; }
    bool NodeCombosEnabled() const { return controlForm == kControllingVoltage; }
};

// "Non-linear Dependent Source Properties".
struct CASRCDlg {
    std::string partTitle;
    std::string equation;
    // Read only and left empty.
    std::string modelTitle;
};

void EditCurrentControlledProperties(CCurrentControlledSource& behavior, CCktDoc* doc,
                                     CPartBase* part);
void EditVoltageControlledProperties(CVoltageControlledSource& behavior, CCktDoc* doc,
                                     CPartBase* part);
void EditASRCProperties(CASRCBehavior& behavior, CCktDoc* doc, CPartBase* part);
