/*
 * Turns a user's choice of device into a part ready for placement. The commands settle the browse
 * flag and call ChoosePart, which gets a template from the device browser or the dialog, orders
 * and checks its pins, and hands the resulting part to the installed hooks. The chosen template is
 * held by one reference until ChoosePart returns. The part and package being placed are kept
 * separately, through counted holds on the document.
 */
#include "document/ChoosePart.h"

#include "app/ChoosePartDlg.h"
#include "app/Settings.h"
#include "behaviors/Behavior.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

ChoosePartHooks g_standIn;
ChoosePartHooks* g_installed = nullptr;

constexpr const char* kNotOpenMessage =
    "The database is not open yet.  To select a part, firstOpen the database using 'Open "
    "Database...' in the File menu.";

// Lets go of one reference when the chooser ends, whichever way.
struct TemplateHold {
    CPartTemplate* t = nullptr;
    ~TemplateHold() {
        if (t != nullptr) t->Release();
    }
};

}  // namespace

ChoosePartHooks& ChoosePartHooks::Get() { return g_installed ? *g_installed : g_standIn; }

ChoosePartHooks* ChoosePartHooks::Install(ChoosePartHooks* hooks) {
    ChoosePartHooks* old = g_installed;
    g_installed = hooks;
    return old;
}

// The new reference is taken before the old one goes, so resetting to the element already held
// takes a count of 1 to 2 and back, never through 0.
void HeldElement::Reset(CElementInList* element) {
    if (element != nullptr) element->AddRef();
    CElementInList* old = m_element;
    m_element = element;
    if (old != nullptr) old->Release();
}

CPart* CCktDoc::GetPlacementPart() const { return static_cast<CPart*>(m_pPlacementPart.Get()); }

CPartPackage* CCktDoc::GetPlacementPackage() const {
    return static_cast<CPartPackage*>(m_pPlacementPackage.Get());
}

void CCktDoc::OnChoosePart() {
    CktDocHooks::Get().EndEditUpdate(*this);
    if (ChoosePartHooks::Get().IsSubcircuitDocument(*this)) {
        ShowMessage("can't add parts to subcircuit");
        return;
    }
    // The flag is zero during the call, so this command takes the dialog path; afterwards any
    // nonzero value comes back as 1.
    const int32_t browse = m_browseForPart;
    m_browseForPart = 0;
    ChoosePart();
    m_browseForPart = browse != 0 ? 1 : 0;
}

void CCktDoc::OnChoosePartByName() {
    m_browseForPart = 0;
    ChoosePart();
}

void CCktDoc::ChoosePart(const std::string& /*unused*/) {
    ChoosePartHooks& hooks = ChoosePartHooks::Get();
    PartsDatabase* parts = hooks.GetParts();
    AppSettings* settings = hooks.GetSettings();
    if (parts == nullptr || settings == nullptr || !parts->IsDatabaseOpen()) {
        ShowMessage(kNotOpenMessage);
        return;
    }
    TemplateHold chosen;
    if (m_browseForPart != 0) {
        chosen.t = hooks.SelectDevice(*this);
    } else {
        CChoosePartDlg dlg(this, *parts, *settings);
        dlg.m_displayAll = m_showAllPartsInBrowser;
        if (RunDialog(dlg) == DialogResult::Ok) {
            // Kept only on OK; a cancelled dialog leaves the document's setting as it was.
            m_showAllPartsInBrowser = dlg.m_displayAll;
            chosen.t = dlg.TakeChosenTemplate();
        }
    }
    if (chosen.t == nullptr) return;

    CPartTemplate* found = nullptr;
    if (parts->UsesTemplateCache() &&
        !FindPartTemplate(parts->GetTemplateCache(), chosen.t->GetDeviceName(), found))
        parts->AddToTemplateCache(chosen.t);
    for (CBehavior* model : {chosen.t->GetBehavior(), chosen.t->GetAltBehavior()})
        if (model != nullptr) model->OrderPinsByTerminals();
    // By name the check follows each behaviour, so a template without one
    // goes unchecked; a browsed one is always checked.
    const bool check = m_browseForPart != 0 || chosen.t->GetBehavior() != nullptr ||
                       chosen.t->GetAltBehavior() != nullptr;
    // Leaving here still releases the template, through the hold's destructor.
    if (check && !chosen.t->CheckPinConsistency()) return;

    std::unique_ptr<CPart> part(hooks.CreatePartFromTemplate(*this, *chosen.t));
    if (part)
        hooks.BeginPlacement(*this, *part.release());
    else
        hooks.BeginMove(*this);
}

void CCktDoc::SetPlacementPart(CPart* part, CPartPackage* package, int32_t source) {
    m_placementSource = source;
    m_pPlacementPackage.Reset();
    if (part == nullptr) {
        m_pPlacementPart.Reset();
    } else {
        auto* copy = static_cast<CPart*>(part->Clone());
        // The clone starts at zero so that the hold's AddRef makes its count exactly 1, with the
        // hold as sole owner.
        copy->SetRefCount(0);
        m_pPlacementPart.Reset(copy);
    }
    m_pPlacementPackage.Reset(package);
}
