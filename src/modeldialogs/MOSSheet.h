#pragma once
// "MOSFET properties": two parameter-list pages over a working copy of a MOS
// behavior. "Instance properties" (3138, the first tab) edits the copy's
// own instance values and the part title; "Shared Properties" (3137) edits
// the process model the copy shares with the behavior, with the model
// commands.
#include <memory>
#include <string>

#include "modeldialogs/ParamListDlg.h"

class CCktDoc;
class CMOSBehavior;
class CPartBase;
class CPrimitiveBehavior;

class CMOSSheet {
public:
    // The working copy is a clone of `behavior` holding one reference more.
    CMOSSheet(CCktDoc* doc, CMOSBehavior& behavior, const std::string& partTitle);
    ~CMOSSheet();
    CMOSSheet(const CMOSSheet&) = delete;
    CMOSSheet& operator=(const CMOSSheet&) = delete;

    CPrimitiveBehavior* WorkingCopy() const { return m_copy; }

    std::string caption = "MOSFET properties";
    ParamListDlg instancePage;
    ParamListDlg sharedPage;

private:
    CPrimitiveBehavior* m_copy;
};

// The edit operation of a MOS transistor: the sheet, then on OK the
// instance values, title, package name and model commands; on Cancel the
// process model as it was.
void EditMOSProperties(CMOSBehavior& behavior, CCktDoc* doc, CPartBase* part);
