// The placed part's commands that run the part and device dialogs: Edit
// Part, Edit Device, Set Part's Group, the model-pin matching and the device
// pin set-up.
#include <memory>

#include "document/CktDoc.h"
#include "editor/UndoAction.h"
#include "editor/UndoGroup.h"
#include "model/TextUtil.h"
#include "parts/DeviceSectionDlg.h"
#include "parts/EditDeviceDlg.h"
#include "parts/EditPartDlg.h"
#include "parts/MatchModelPinsDlg.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "parts/PinGroups.h"
#include "parts/SetupDevicePinsDlg.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

// Sets the modified flag and the redraw request together. Wiring is not covered: commands here
// that replace the part's pins set wiringOutOfDate themselves.
void MarkDocumentEdited(CCktDoc& doc) {
    doc.SetModifiedFlag(true);
    doc.redrawNeeded = true;
}

}  // namespace

// ---- Edit Part ----------------------------------------------------------------------------

void CPart::EditProperties(DrawContext* dc, CCktDoc* doc) {
    if (doc == nullptr) doc = m_pDoc;
    if (doc == nullptr) {
        ShowMessage("Missing circuit document pointer for the part.  can't edit part.");
        return;
    }
    // Read before the dialog runs, so that the package can be given its former name again when the
    // new one is refused below.
    const std::string oldDeviceInstance =
        m_pPartPackage != nullptr ? m_pPartPackage->GetName() : std::string();
    const bool pinLabels = GetDisplaySwitch(kShowPinNames) || GetDisplaySwitch(kShowPadNames);
    // The old extent has to be measured before CopyFrom replaces the symbol and texts, otherwise
    // the area the part used to cover could not be invalidated at the end. Visible pin labels need
    // the context and the font, because they widen the area by their text.
    const CRect oldRect = pinLabels ? GetTextRect(dc, doc->textFont) : GetFullRect();

    CEditPartDlg dlg(*this, doc);
    if (RunDialog(dlg) != DialogResult::Ok) return;

    ClearPinNets();
    MarkDocumentEdited(*doc);
    doc->wiringOutOfDate = true;
    // The reference count, the package link and the name belong to this placed part and not to the
    // working copy. They are saved here and put back by hand after ReleaseContents and CopyFrom
    // have replaced the rest.
    const int refs = GetRefCount();
    CPartPackage* package = m_pPartPackage;
    const std::string oldName = m_instanceName;
    ReleaseContents();
    CopyFrom(*dlg.GetWorkingCopy());
    m_edited = 1;
    m_pPartPackage = package;
    // The link must be back in place and the new contents copied before the package works out its
    // pin map again.
    if (package != nullptr) package->RefreshPinMap();
    SetRefCount(refs);
    // Needed a second time, since CopyFrom has brought in the working copy's state after the first
    // call.
    ClearPinNets();

    // The rename is one step of its own, from the name the part had.
    m_instanceName = oldName;
    if (IsMarker()) {
        SetMarkerName(dlg.instanceName);
    } else {
        SetInstanceName(dlg.instanceName, false);
    }

    // Only a package with no more than one part follows the part's name. Renaming a lone R1 to R5
    // renames its package to R5 if that is free, while a package shared by several parts keeps its
    // name.
    if (m_pPartPackage != nullptr && m_pPartPackage->m_parts.size() <= 1) {
        if (doc->IsPackageNameUnique(m_instanceName, m_pPartPackage)) {
            m_pPartPackage->SetName(m_instanceName);
        } else {
            ShowMessage(
                "Device instance name (not to be confused with the part instance name) is "
                "already in use.  It will not be changed from its previous value.");
            m_pPartPackage->SetName(oldDeviceInstance);
        }
    }

    if (dlg.IsEditSymbolChosen()) {
        doc->GetSelectedParts().RemoveAll();
        EditSymbol(doc);
    }
    // Comes after the copy, so the document takes up the models of the edited part and not those
    // it had before.
    if (m_useExternalModel == 0) doc->AddPartModels(this);

    SetSelected(false);
    // Both the old and the new area are invalidated, because the edit may have moved or resized
    // what is drawn.
    if (dc != nullptr) {
        PrepareDisplay(dc, true);
        doc->InvalidateInView(oldRect, true);
        PrepareDisplay(dc, true);
        InvalidateInView(0);
    }
}

// ---- Edit Device --------------------------------------------------------------------------

void CPart::SetDeviceName(DrawContext* dc, CCktDoc* doc) {
    if (doc == nullptr) doc = m_pDoc;
    const std::string oldDevice =
        m_pPartPackage != nullptr ? m_pPartPackage->GetName() : std::string();
    // A part without a package gets one of its own here, with the part at section 0 and one part
    // per package. With a document, the package is also listed there and given a reference.
    if (m_pPartPackage == nullptr) {
        auto* made = new CPartPackage(*this, doc);
        made->AddPartAtSection(this, 0, false);
        m_partsPerPackage = 1;
        if (doc != nullptr) {
            made->AddToList(doc->GetPartPackages());
            made->SetDocument(doc);
            made->AddRef();
        }
    }

    CEditDeviceDlg dlg(0, this);
    if (RunDialog(dlg) != DialogResult::Ok) return;

    ClearPinNets();
    if (doc != nullptr) MarkDocumentEdited(*doc);
    m_edited = 1;
    const int refs = GetRefCount();

    CPartPackage* section = m_pPartPackage;
    // Without a working instance the package and the part names stay as they are, and the name
    // comparison below finds no difference.
    if (const CPartPackage* working = dlg.GetWorkingInstance(); working != nullptr) {
        section->CopyFrom(*working);
        section->SetName(dlg.instanceName);
        if (doc != nullptr && !doc->IsPackageNameUnique(dlg.instanceName, section)) {
            ShowMessage(
                "Device instance name is already in use.  It will be reset to its previous "
                "value.");
            section->SetName(oldDevice);
        }
        // Stops at the shorter of the two lists. Unchanged names are not assigned again, but each
        // part visited is redrawn.
        for (size_t k = 0; k < section->m_parts.size() && k < dlg.subPartNames.size(); ++k) {
            CPart* p = section->m_parts[k];
            if (p->m_instanceName != dlg.subPartNames[k])
                p->AssignInstanceName(dlg.subPartNames[k], true);
            p->InvalidateInView(0);
        }
    }

    const std::string newDevice = section->GetName();
    // Compares the name the package ended up with. If U1 was changed to U3 and U3 was refused, the
    // name is U1 again and no question is asked.
    if (newDevice != oldDevice) {
        // A lone part is offered the bare device name, while parts that share a package each add
        // their own suffix: for device U3, a part with suffix B becomes U3B.
        if (section->m_parts.size() < 2 && m_instanceName != newDevice) {
            if (ShowMessage("Device name changed to " + newDevice + ".  Change part name to " +
                                newDevice + "?",
                            MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
                SetInstanceName(newDevice, false);
                InvalidateInView(0);
            }
        } else if (section->m_parts.size() >= 2 && m_instanceName != newDevice + m_sectionSuffix) {
            if (ShowMessage("Device name changed to " + newDevice +
                                ".  Change its child part names to " + newDevice + m_sectionSuffix +
                                ", etc?",
                            MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
                for (CPart* p : section->m_parts) {
                    p->AssignInstanceName(newDevice + p->m_sectionSuffix, true);
                    p->InvalidateInView(0);
                }
            }
        }
    }
    SetRefCount(refs);
    ClearPinNets();
    SetSelected(false);
    (void)dc;
}

// ---- Set Part's Group ---------------------------------------------------------------------

void CPart::SetPartGroup() {
    CCktDoc* doc = m_pDoc;
    CDeviceSectionDlg dlg;
    dlg.part = this;
    dlg.editing = true;
    if (doc != nullptr)
        doc->CollectPackagesWithFreeSection(m_deviceName, std::string(), dlg.candidates,
                                            m_pPartPackage);
    // When no package of this device has a free section, a new one is made from the part. Its
    // copied name is emptied first and then replaced by one that is unique in the document.
    if (dlg.candidates.empty()) {
        auto* made = new CPartPackage(*this, nullptr);
        made->SetName(std::string());
        made->MakeNameUnique(doc);
        made->m_deviceName = m_deviceName;
        dlg.AdoptMadeInstance(made);
    }
    dlg.current = dlg.candidates.front();
    dlg.index = 0;
    // The part has not been moved yet, so a cancelled dialog, no chosen package or a negative slot
    // leaves it in its present group.
    if (RunDialog(dlg) != DialogResult::Ok || dlg.current == nullptr || dlg.slot < 0) return;

    CPartPackage* chosen = dlg.current;
    CPartPackage* old = m_pPartPackage;
    // Opened before the first change, so that the action for a newly listed package can be
    // appended to this group.
    if (doc != nullptr) doc->BeginUndoGroup("Set Part's Group");

    const bool listed = doc != nullptr && doc->GetPartPackages().FindElement(chosen) >= 0;
    // Only the package made above is handled here. It joins the list before the undo action is
    // filled in, because the action records its index.
    if (chosen == dlg.GetMadeInstance() && chosen != old && doc != nullptr && !listed) {
        chosen->SetDocument(doc);
        chosen->AddToList(doc->GetPartPackages());
        chosen->AddRef();
        if (doc->GetUndoGroup() != nullptr) {
            auto action = std::make_unique<CPartPackageAction>(doc);
            action->packageName = chosen->GetName();
            action->packageIndex = chosen->GetIndex();
            doc->GetUndoGroup()->Append(std::move(action));
        }
    }
    // The part leaves its old place before it takes the new one, which also allows a move to
    // another slot of the same package. In that case the package may be empty for a moment and
    // must not be removed, hence the test against chosen.
    if (old != nullptr) {
        old->RemovePart(this, true);
        // Taking the part out gave up the link's hold on the instance.
        if (old != chosen && old->m_parts.empty() && doc != nullptr)
            doc->RemovePartPackage(old, true);
    }
    chosen->AddPartAtSection(this, dlg.slot, true);
    // Catches a chosen package that the block above passed over, such as the part's own package
    // when it is not in the document's list.
    if (doc != nullptr && doc->GetPartPackages().FindElement(chosen) < 0) {
        chosen->AddToList(doc->GetPartPackages());
        chosen->AddRef();
    }
    if (!dlg.instanceText.empty()) chosen->SetName(dlg.instanceText);
    m_pPartPackage = chosen;
    m_section = dlg.slot;
    // The suffix is derived from the same slot as m_section, and the two must change together.
    m_sectionSuffix = PinGroupLetters(dlg.slot);
    if (doc != nullptr) MarkDocumentEdited(*doc);
}

// ---- model pins and device pins -----------------------------------------------------------

bool CPart::MatchModelPins() {
    CMatchModelPinsDlg dlg(*this);
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    // The order matters: the new records go in first, the pins are rebuilt next, and the package's
    // pin map is refreshed last. Nets are cleared on both sides of this, for the old pins and for
    // the rebuilt ones.
    ClearPinNets();
    SetMiniPartPins(dlg.GetRecords());
    RebuildPins();
    RefreshPackagePinMap();
    ClearPinNets();
    SetSelected(true);
    if (m_pDoc != nullptr) {
        MarkDocumentEdited(*m_pDoc);
        m_pDoc->wiringOutOfDate = true;
    }
    m_edited = 1;
    return true;
}

// Needs both a package and a behavior. The dialog edits a working copy, and after OK just the pin
// map is copied back, so other changes in the copy have no effect on the package.
bool CPart::SetUpPackagePins() {
    if (m_pPartPackage == nullptr) {
        ShowMessage("Choose a package first.");
        return false;
    }
    if (m_pBehavior == nullptr) {
        ShowMessage("Select a package and simulation model before setting package pins.");
        return false;
    }
    CSetupDevicePinsDlg dlg;
    dlg.SetDevice(MakeDeviceWorkingCopy(*m_pPartPackage));
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    m_pPartPackage->CopyPinMap(*dlg.GetDevice());
    if (m_pDoc != nullptr) MarkDocumentEdited(*m_pDoc);
    return true;
}
