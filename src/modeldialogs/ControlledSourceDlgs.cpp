/*
 * Runs the property dialogs of the dependent sources and writes their answers back. A function
 * fills a plain dialog struct from the behavior, hands it to RunDialog, and stores the fields once
 * the result is Ok; any other result returns before the store. For the sources with a gain, value
 * 0 of the behavior holds the gain and value 1 the controlling name, and both are kept in step
 * with the behavior's own members. After OK the title is applied, the behavior is flagged as
 * edited and a given document as modified.
 */
#include "modeldialogs/ControlledSourceDlgs.h"

#include "behaviors/ControlledSources.h"
#include "document/CktDoc.h"
#include "model/Value.h"
#include "modeldialogs/ElementChoices.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "platform/DialogRegistry.h"

namespace {

std::string PartTitleOf(const CPrimitiveBehavior& behavior, const CPart* part) {
    return part != nullptr ? part->GetInstanceName() : behavior.m_partName;
}

// A missing value reads as empty text, the same as a value with no name in it, so callers need no
// separate null test.
std::string TextAt(const CBehavior& behavior, int index) {
    const CValue* value = behavior.GetParam(index);
    return value != nullptr ? value->GetRawText() : std::string();
}

// Value 1 carries the controlling name as its text.
void SetTextAt(CBehavior& behavior, int index, const std::string& text) {
    CValue* value = behavior.GetParam(index);
    if (value == nullptr) return;
    value->SetText(text);
    // Emptying the name in the dialog leaves value 1 unspecified rather than specified with empty
    // text.
    value->SetSpecified(!text.empty());
}

// The gain read by its type from the typed text, into the behavior's gain
// and value 0.
void StoreGain(CPrimitiveBehavior& behavior, CValue& gain, const std::string& typed) {
    // The type has to be in place before Parse, which reads the text by it. Without a value 0 the
    // gain keeps the type it had.
    if (const CValue* first = behavior.GetParam(0)) gain.SetType(first->GetType());
    gain.Parse(typed.c_str());
    if (CValue* first = behavior.GetParam(0)) first->CopyValueKeepType(gain);
}

// Refreshes the gain member from value 0 before the dialog shows it. This happens ahead of
// RunDialog, so the refreshed member stays even after Cancel; without a value 0 the member is left
// alone.
void LoadGain(const CPrimitiveBehavior& behavior, CValue& gain) {
    if (const CValue* first = behavior.GetParam(0)) {
        gain.SetType(first->GetType());
        gain.Parse(first->GetRawText().c_str());
    }
}

}  // namespace

void EditCurrentControlledProperties(CCurrentControlledSource& behavior, CCktDoc* doc,
                                     CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    // The concrete class picks the variant: a CCCVSBehavior gets template 579 and the letter H,
    // any other current-controlled source gets 580 and F.
    const bool voltage = dynamic_cast<CCCVSBehavior*>(&behavior) != nullptr;
    CCurrentControlledDlg dlg;
    dlg.templateId = voltage ? 579 : 580;
    dlg.caption = voltage ? "Current Controlled Voltage Source Properties"
                          : "Current Controlled Current Source Properties";
    dlg.note = voltage ? "Title must start with H " : "Title must start with F ";
    LoadGain(behavior, behavior.m_gain);
    dlg.gain = behavior.m_gain.GetRawText();
    // The name shown comes from value 1, not from m_controllingName; after OK both receive the
    // typed name, so they agree again.
    dlg.controllingName = TextAt(behavior, 1);
    dlg.partTitle = PartTitleOf(behavior, part);
    dlg.choices = AmmeterThenSourceDeviceNames(doc);
    if (RunDialog(dlg) != DialogResult::Ok) return;
    StoreGain(behavior, behavior.m_gain, dlg.gain);
    behavior.m_controllingName = dlg.controllingName;
    SetTextAt(behavior, 1, dlg.controllingName);
    ApplyPartTitle(behavior, part, dlg.partTitle);
    behavior.m_edited = 1;
    // The edit must not be lost to a close without a save prompt.
    if (doc != nullptr) doc->SetModifiedFlag(true);
}

void EditVoltageControlledProperties(CVoltageControlledSource& behavior, CCktDoc* doc,
                                     CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    const bool voltage = dynamic_cast<CVCVSBehavior*>(&behavior) != nullptr;
    CVoltageControlledDlg dlg;
    // The numbers run the other way round than for the current-controlled pair: here the voltage
    // source has the higher one, 582.
    dlg.templateId = voltage ? 582 : 581;
    dlg.caption = voltage ? "Voltage Controlled Voltage Source Properties"
                          : "Voltage Controlled Current Source Properties";
    dlg.note = voltage ? "Title must start with E" : "Title must start with G";
    LoadGain(behavior, behavior.m_gain);
    dlg.gain = behavior.m_gain.GetRawText();
    dlg.partTitle = PartTitleOf(behavior, part);
    dlg.controllingPart = TextAt(behavior, 1);
    dlg.positiveNode = behavior.m_positiveNode;
    dlg.referenceNode = behavior.m_referenceNode;
    // The stored device name decides which radio button opens selected: with "R3" in value 1 the
    // dialog starts on the device name, with empty text it starts on the two nodes.
    dlg.controlForm = dlg.controllingPart.empty() ? CVoltageControlledDlg::kControllingVoltage
                                                  : CVoltageControlledDlg::kDeviceName;
    // The part's own title is passed along so that the source is not offered as its own
    // controlling device.
    dlg.deviceChoices = ControllingDeviceNames(doc, dlg.partTitle);
    dlg.nodeChoices = PlainNetNames(doc);
    if (RunDialog(dlg) != DialogResult::Ok) return;
    if (doc != nullptr) doc->SetModifiedFlag(true);
    StoreGain(behavior, behavior.m_gain, dlg.gain);
    // Only one way of control survives an OK. Picking the nodes clears the device name, and
    // picking the device clears both nodes, so stale text from the other form cannot remain in the
    // members.
    if (dlg.controlForm == CVoltageControlledDlg::kControllingVoltage) {
        behavior.m_controllingPart.clear();
        behavior.m_positiveNode = dlg.positiveNode;
        behavior.m_referenceNode = dlg.referenceNode;
    } else {
        behavior.m_controllingPart = dlg.controllingPart;
        behavior.m_positiveNode.clear();
        behavior.m_referenceNode.clear();
    }
    // Must follow the branch above, which settles m_controllingPart. In the node form it is empty
    // by now, so value 1 becomes unspecified and the next opening selects the node form again.
    SetTextAt(behavior, 1, behavior.m_controllingPart);
    ApplyPartTitle(behavior, part, dlg.partTitle);
    behavior.m_edited = 1;
}

void EditASRCProperties(CASRCBehavior& behavior, CCktDoc* doc, CPartBase* partBase) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CASRCDlg dlg;
    // The equation the deck writes, also for a source from the parts
    // database whose equation is still its stored value.
    dlg.equation = behavior.SimulatedEquation();
    dlg.partTitle = PartTitleOf(behavior, part);
    if (RunDialog(dlg) != DialogResult::Ok) return;
    behavior.SetEquation(dlg.equation);
    ApplyPartTitle(behavior, part, dlg.partTitle);
    behavior.m_edited = 1;
    // The edit must not be lost to a close without a save prompt.
    if (doc != nullptr) doc->SetModifiedFlag(true);
    // The check reads the equation as stored, after the edit is complete, so its outcome does not
    // hold the edit back.
    WarnOfMeterVoltages(behavior.m_equation, behavior);
}
