/*
 * Runs the properties dialog of a subcircuit and applies its result to the model and its part.
 * TSubcktModel::EditProperties copies the model's state into CSubcktPropertiesDlgData, runs the
 * dialog on it and, after OK, writes names, file and text back, parsing the text again only if it
 * changed. The two expand buttons just set flags in that data; EditProperties acts on them last,
 * once the dialog has closed and the new text is in place.
 */
#include "digitalmodels/SubcktPropertiesDialog.h"

#include <string_view>

#include "digitalmodels/ModelPassword.h"
#include "digitalmodels/SubcktModel.h"
#include "digitalmodels/SubcktPart.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "engine/IPCSrvDoc.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

namespace {

SubcktOpenHooks g_standIn;
// Not owned: whoever installs an object must keep it alive until another replaces it. While this
// is null, g_standIn answers, so Get() has an object to return in either case.
SubcktOpenHooks* g_hooks = nullptr;

bool IsProbed(const TSubCkt& part) {
    return part.probing != 0 || CktDocHooks::Get().IsOpenForProbing(part);
}

// Equal without regard to case.
bool SameText(const std::string& a, const std::string& b) { return EqualsNoCase(a, b); }

}  // namespace

SubcktOpenHooks& SubcktOpenHooks::Get() { return g_hooks != nullptr ? *g_hooks : g_standIn; }

SubcktOpenHooks* SubcktOpenHooks::Install(SubcktOpenHooks* hooks) {
    SubcktOpenHooks* before = g_hooks;
    g_hooks = hooks;
    return before;
}

// Looks just past the first '(' and the blanks after it, or at the very start when there is no
// '('. "( subckt X" and "circuit X" pass; "(SUBCKT X" fails, because the four spellings are
// matched by case, and so does an empty text.
bool IsReadableSubcktText(const std::string& text) {
    std::string_view rest(text);
    const size_t open = rest.find('(');
    if (open != std::string_view::npos) rest.remove_prefix(open + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r' ||
                             rest.front() == '\n'))
        rest.remove_prefix(1);
    for (const char* header : {"circuit", "Circuit", "subckt", "Subckt"}) {
        if (rest.starts_with(header)) return true;
    }
    return false;
}

bool CSubcktPropertiesDlgData::CanExpand() const {
    if (part == nullptr) {
        ShowMessage("Load a circuit into the subcircuit before editing it.");
        return false;
    }
    if (fileName.empty()) {
        ShowMessage("There is no file associated with this subcircuit.  It can't be opened.");
        return false;
    }
    return true;
}

bool CSubcktPropertiesDlgData::ExpandToEdit() {
    if (!CanExpand()) return false;
    if (ShowMessage("This operation will first close this dialog.\nDo you still wish to proceed?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        // Cleared so that a later plain OK does not open the circuit.
        expandToEdit = 0;
        return false;
    }
    expandToEdit = 1;
    return true;
}

bool CSubcktPropertiesDlgData::ExpandForProbing() {
    if (!CanExpand()) return false;
    // An edited text is refused until it has been taken over with OK. A text that differs only in
    // its line ends passes, and the converted form then becomes the new textAtOpening.
    if (!SameText(subcktText, textAtOpening)) {
        const std::string converted = ConvertToCrLf(textAtOpening);
        if (!SameText(subcktText, converted)) {
            ShowMessage(
                "The subcircuit text has changed.  Please OK the changes, then reenter this dialog "
                "box and try again.");
            return false;
        }
        textAtOpening = converted;
    }
    if (ShowMessage("This operation will first close this dialog.\nDo you still wish to proceed?",
                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        expandForProbing = 0;
        return false;
    }
    expandForProbing = 1;
    return true;
}

void TSubcktModel::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior**) {
    if (isProtected && !UnlockProtectedContents(doc)) return;
    auto* part = dynamic_cast<TSubCkt*>(partBase);
    if (part != nullptr && IsProbed(*part)) {
        ShowMessage("Can't edit subcircuit part while it's being probed");
        return;
    }

    CSubcktPropertiesDlgData data;
    data.title = GetRefName();
    data.fileName = filePath;
    data.part = part;
    data.inSubcktDocument = doc != nullptr && doc->IsSubcircuitDocument() ? 1 : 0;
    // Gives the dialog a text to show; textAtOpening receives the same one, so this does not count
    // as an edit.
    if (data.inSubcktDocument != 0 && subcktText.empty()) subcktText = WriteSubcktText();
    data.subcktText = subcktText;
    data.textAtOpening = subcktText;
    if (part != nullptr) data.partClass = part->m_deviceName;
    if (RunDialog(data) != DialogResult::Ok) return;

    changed = true;
    filePath = data.fileName;
    if (part != nullptr) part->filePath = data.fileName;
    // Letter case and line ends do not count as a change; such a text is stored without being
    // parsed again.
    const bool textChanged = !SameText(data.subcktText, data.textAtOpening) &&
                             !SameText(data.subcktText, ConvertToCrLf(data.textAtOpening));
    // A text the reader cannot take leaves the old text and structure in
    // place after the reader's own message.
    const bool readable = !textChanged || IsReadableSubcktText(data.subcktText);
    if (!readable) ShowMessage("Circuit name must come first.");
    if (readable) subcktText = data.subcktText;
    if (part != nullptr) {
        part->AssignInstanceName(data.title, true);
        SetInstanceName(part->GetInstanceName());
    } else {
        SetInstanceName(data.title);
    }
    if (doc != nullptr) doc->SetModifiedFlag(true);

    if (textChanged && readable) {
        // Read before the old structure is released and given back after the parse, so the name
        // set from the dialog survives it. Document and owner part are set again too, once the
        // text has been parsed.
        const std::string instanceName = GetRefName();
        ReleaseStructure();
        parsed = false;
        ParseSubcktText(false);
        if (doc != nullptr) doc->wiringOutOfDate = true;
        SetDocument(doc);
        SetOwnerPart(part);
        SetInstanceName(instanceName);
        if (part != nullptr) part->AssignInstanceName(instanceName, true);
    }

    if (part == nullptr) return;
    if (data.expandToEdit != 0) {
        part->OpenForEditing();
    } else if (data.expandForProbing != 0) {
        if (textChanged) {
            ShowMessage(
                "The subcircuit text has changed.  Please reenter this dialog box and then try "
                "again.");
        } else {
            part->OpenForProbing();
        }
    }
}
