#pragma once
// The device dialogs of diodes, transistors and the uniform RC line: the
// shared parameter list of the process model, and the fields of the part's
// own instance parameters. The opener loads the fields before the run,
// saves the model for Cancel and stores everything back after OK.
#include <cstdint>
#include <string>
#include <vector>

#include "modeldialogs/ParamListDlg.h"

class CCktDoc;
class CPartBase;
class CPrimitiveBehavior;

enum class DeviceDialogKind { Diode, BJT, JFET, MESFET, URC };

// One instance field: a text, or a check box when `isCheck`; the lumps
// field of the line also has a "Given" box of its own.
struct InstanceField {
    int control = 0;
    std::string label;
    int32_t paramId = 0;
    bool isCheck = false;
    std::string text;
    bool checked = false;
    bool hasGiven = false;
    bool givenChecked = false;
};

struct CDeviceModelDlg {
    explicit CDeviceModelDlg(std::unique_ptr<ParamSource> source) : list(std::move(source)) {}

    DeviceDialogKind kind = DeviceDialogKind::Diode;
    int templateId = 0;
    std::string caption;
    std::string selectButton;
    ParamListDlg list;
    std::vector<InstanceField> fields;

    InstanceField* Field(int32_t paramId);
};

// The edit operation of the five device behaviors.
void EditDeviceProperties(CPrimitiveBehavior& behavior, DeviceDialogKind kind, CCktDoc* doc,
                          CPartBase* part);
