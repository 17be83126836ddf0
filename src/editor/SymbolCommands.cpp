// The selected part's symbol, model and display: which symbol each command
// picks, what it records for undo and how the part is rewired afterwards.
#include "editor/SymbolCommands.h"

#include <algorithm>
#include <cctype>

#include "app/ChoosePartLinks.h"
#include "app/Settings.h"
#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "document/ChoosePart.h"
#include "document/CktDoc.h"
#include "document/TitleBlock.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/CktViewWindow.h"
#include "editor/UndoGroup.h"
#include "parts/Part.h"
#include "parts/PartDialogs.h"
#include "parts/PartPackage.h"
#include "parts/PartPin.h"
#include "parts/TitleBox.h"
#include "partsdb/ModelChoosers.h"
#include "partsdb/SymbolTemplate.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/TextField.h"

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // plain char above 127 may have. Upper does the same.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Found at 1 or later: a tag at the very start does not count.
bool FoundAfterFirst(const std::string& text, const std::string& tag, size_t* at = nullptr) {
    const size_t i = text.find(tag);
    // Only the first match is looked at, so a name that starts with the tag fails even if the tag
    // comes again later. On failure the caller's position is left untouched.
    if (i == std::string::npos || i < 1) return false;
    if (at != nullptr) *at = i;
    return true;
}

// 1 IEEE, 2 DIN, 0 plain.
int SymbolKind(const std::string& upperName) {
    // IEEE is tested first, so a name with both tags counts as IEEE. The search is case-sensitive,
    // hence callers pass an upper-case name.
    if (FoundAfterFirst(upperName, "IEEE")) return 1;
    if (FoundAfterFirst(upperName, "DIN")) return 2;
    return 0;
}

// Gives null when there is no parts database, the name is empty or no symbol has that name. The
// commands take null as "try the next name".
std::unique_ptr<CSymbol> LoadFromDatabase(const std::string& name) {
    PartsDatabase* parts = ChoosePartHooks::Get().GetParts();
    if (parts == nullptr || name.empty()) return nullptr;
    CSymbolTemplate symbolTemplate(parts);
    if (!symbolTemplate.RestoreByName(name, false)) return nullptr;
    return CSymbol::CSymbolFromTemplate(symbolTemplate.View());
}

}  // namespace

// Returns the loader by reference, so assigning to the result replaces it for the IEEE and De
// Morgan commands. Until then it is LoadFromDatabase.
std::function<std::unique_ptr<CSymbol>(const std::string&)>& CCktView::SymbolLoaderHook() {
    static SymbolLoader loader = LoadFromDatabase;
    return loader;
}

// Lists the names to try for the counterpart of a symbol, in upper case and in order of
// preference. "7400 IEEE DM" splits into base "7400" and suffix " DM" and gives "7400 DM", then
// "7400". For the plain name "7400" the IEEE names come before the DIN ones, so an IEEE symbol
// wins where both exist.
std::vector<std::string> IeeeToggleCandidates(const std::string& name) {
    const std::string n = Upper(name);
    std::string base = n, suffix;
    size_t i = 0;
    if (FoundAfterFirst(n, " IEEE", &i)) {
        base = n.substr(0, i);
        // 5 is the length of " IEEE" with its space, and 4 below that of " DIN"; what follows the
        // tag is kept as the suffix.
        suffix = n.substr(i + 5);
    } else if (FoundAfterFirst(n, " DIN", &i)) {
        base = n.substr(0, i);
        suffix = n.substr(i + 4);
    }
    if (SymbolKind(n) != 0) {
        std::vector<std::string> out{base + suffix};
        if (!suffix.empty()) out.push_back(base);
        return out;
    }
    return {base + " IEEE" + suffix, base + " IEEE", base + " DIN" + suffix, base + " DIN"};
}

// ---- the common tail ----------------------------------------------------------------

namespace {

// New pin vertices stand alone where the wires end: the end of the edit joins
// them with the wire ends and wires that meet them, in this same step, as
// any other edit that recreates a part's pins does.
void JoinPinsWithTheirWires(CCktView& view, CCktDoc& doc, CPart& part) {
    // A symbol without pins has nothing to join (and no extent to look in).
    if (part.GetExtPins() == nullptr || part.GetExtPins()->Group(0).GetSize() == 0) return;
    // EndEditUpdate ends the selection, so the selected parts are noted beforehand and selected
    // again at the end.
    std::vector<CPart*> selected;
    for (CElementInList* e : doc.GetSelectedParts())
        if (auto* p = dynamic_cast<CPart*>(e)) selected.push_back(p);
    // With this flag EndEditUpdate connects the selection instead of just clearing it. The part
    // has to be selected too, as the selection is what gets connected.
    doc.connectPending = true;
    part.SelectInDocument();
    view.EndEditUpdate(false);
    // The parts stay selected for the next symbol command, as before it.
    part.SelectInDocument();
    for (CPart* p : selected) p->SelectInDocument();
}

}  // namespace

// Swaps the part's symbol as an undoable step and hangs the part back on its wires. The order
// matters: the old pins are detached and the old symbol copied while the part still has them, then
// the symbol, pin map, pins and pin vertices are renewed in turn, and finally the new pins are
// joined. A null part or symbol changes nothing.
void CCktView::ReplacePartSymbol(CPart* part, std::unique_ptr<CSymbol> symbol) {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr || part == nullptr || symbol == nullptr) return;
    // The new symbol comes unturned from its template: it takes the part's
    // turn and mirror before the undo keeps its copy and the pins are
    // rebuilt from it, so that the drawing and the part's stored orientation
    // agree and the pins land where the turned part's wires end.
    part->OrientAsPlaced(*symbol);
    CUndoGroup* group = doc->BeginUndoGroup("Select Alternate Symbol");
    // Done before the pins are detached, while the part is still linked to the wires to be
    // redrawn.
    MarkPartWiresForRedraw(part);
    if (DrawContext* dc = GetDrawContext()) DetachPartPins(*dc, part);

    auto action = std::make_unique<CChangeSymbolAction>(doc);
    action->name = part->GetInstanceName();
    action->partIndex = part->GetIndex();
    // The undo action gets clones of both symbols, because the part takes ownership of the new one
    // and replaces its old one. A part without a symbol records null.
    action->oldSymbol =
        part->GetSymbol() != nullptr ? static_cast<CSymbol*>(part->GetSymbol()->Clone()) : nullptr;
    action->newSymbol = static_cast<CSymbol*>(symbol->Clone());
    group->Append(std::move(action));
    // Read now because the next line moves the symbol away; the name is stored in the part further
    // down.
    const std::string name = symbol->GetName();
    part->SetSymbol(std::move(symbol));

    // Invalidated before the vertices leave the selection, since the area is worked out from them.
    if (DrawContext* dc = GetDrawContext()) InvalidateSelectionBounds(*dc);
    doc->ReleaseSelectionList(doc->GetSelectedVertices());
    part->ClearPinNets();
    doc->SetModifiedFlag(true);
    part->m_symbolName = name;

    // Map entries naming a pin the new symbol lacks take the symbol pin of
    // their model pin instead.
    for (CElementInList* e : part->MiniPins()) {
        auto* entry = static_cast<CMiniPartPin*>(e);
        if (entry == nullptr || part->FindSymbolPin(entry->symbolPinName) != nullptr) continue;
        // Cleared first, so an entry for which neither name below leads to a symbol pin ends up
        // without one instead of naming a pin that does not exist.
        entry->symbolPinName.clear();
        // The entry's model pin name is tried before its pin name. Suppose an entry names symbol
        // pin "IN1", which the new symbol lacks, and model pin "A": if the model has "A" and the
        // symbol has a pin "A" too, the entry now names "A".
        for (const std::string& modelName : {entry->modelPinName, entry->pinName}) {
            CBehPin* modelPin = part->FindModelPin(modelName);
            CPin* symbolPin = modelPin != nullptr ? part->FindSymbolPin(modelPin->m_name) : nullptr;
            if (symbolPin != nullptr) {
                entry->symbolPinName = symbolPin->GetName();
                break;
            }
        }
    }
    // The pin map is settled before this point; the pins must exist before they can be given
    // vertices.
    part->RebuildPins();
    part->CreatePinVertices(doc);
    // Set before the pins are joined, because EndEditUpdate, called from there, reads
    // wiringChanged to decide whether the displayed simulation values need a refresh.
    doc->wiringChanged = true;
    doc->wiringOutOfDate = true;
    JoinPinsWithTheirWires(*this, *doc, *part);
    InvalidateAll();
}

// ---- the commands -----------------------------------------------------------------------

void CCktView::OnToggleIeeeSymbol() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    // The parts are copied out first, because ReplacePartSymbol empties and refills the selection
    // lists this loop would otherwise be walking. OnNextDeMorganSymbol does the same.
    std::vector<CPart*> parts;
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* p = dynamic_cast<CPart*>(e)) parts.push_back(p);
    for (CPart* part : parts) {
        if (part->GetSymbol() == nullptr) {
            ShowMessage("No symbol for this part.  Can't select alternate.");
            return;
        }
        std::unique_ptr<CSymbol> found;
        // Takes the first candidate that loads. If none does, the command stops at this part, and
        // parts handled before it keep their new symbols.
        for (const std::string& name : IeeeToggleCandidates(part->GetSymbol()->GetName()))
            if ((found = SymbolLoaderHook()(name)) != nullptr) break;
        if (found == nullptr) {
            // The message depends on the kind the part has now: an IEEE symbol without a
            // counterpart is reported as the only one there is.
            const int kind = SymbolKind(Upper(part->GetSymbol()->GetName()));
            ShowMessage(kind == 1 ? kOnlyIeeeSymbol : kind == 2 ? kOnlyDinSymbol : kOnlyUsSymbol);
            return;
        }
        ReplacePartSymbol(part, std::move(found));
    }
}

// Switches each selected part to its De Morgan equivalent. The alternate names stored in the
// symbols are followed first; if they lead nowhere, the name is built by adding or removing a DM
// tag. A part with neither ends the command with a message.
void CCktView::OnNextDeMorganSymbol() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    std::vector<CPart*> parts;
    for (CElementInList* e : doc->GetSelectedParts())
        if (auto* p = dynamic_cast<CPart*>(e)) parts.push_back(p);
    for (CPart* part : parts) {
        if (part->GetSymbol() == nullptr) {
            ShowMessage("Select a symbol before editing it.");
            return;
        }
        const std::string stored = part->GetSymbol()->GetName();
        // Upper case serves for comparing; the stored spelling is kept for building names. Upper
        // changes characters one for one, so a position found in one string is right for the
        // other.
        const std::string d = Upper(stored);
        std::string base = stored, suffix;
        bool tagged = false;
        size_t at = 0;
        if (FoundAfterFirst(d, " DM", &at) || FoundAfterFirst(stored, "_DM", &at)) {
            tagged = true;
            // "7400 DM" is cut at position 4, leaving "7400" as the base.
            base = stored.substr(0, at);
            suffix = stored.substr(at + 3);
        }
        const int kind = SymbolKind(d);
        std::unique_ptr<CSymbol> answer;
        // The equivalents' chain, of the same IEEE or DIN kind; a chain that
        // comes back to this symbol or runs on ends.
        std::string e = Upper(part->GetSymbol()->GetAlternateSymbol());
        // For a plain "7400" whose alternate is "7400 IEEE", the kinds differ, so that symbol's
        // own alternate is taken next. If it is "7400 DM", the kind matches and it becomes the
        // answer. A name of the right kind that does not load ends the search here. The limit of
        // 100 steps stops a circle that does not pass through the starting symbol.
        for (int steps = 0; !e.empty() && e != d && steps < 100 && answer == nullptr; ++steps) {
            std::unique_ptr<CSymbol> loaded = SymbolLoaderHook()(e);
            if (SymbolKind(e) == kind) {
                if (loaded != nullptr)
                    answer = std::move(loaded);
                else
                    e.clear();
            } else {
                e = loaded != nullptr ? Upper(loaded->GetAlternateSymbol()) : std::string();
            }
        }
        if (answer == nullptr) {
            // A tagged name leads back to its base; an untagged "7400" tries "7400 DM" and then
            // "7400_DM".
            const std::vector<std::string> tries =
                tagged ? std::vector<std::string>{base}
                       : std::vector<std::string>{base + " DM", base + "_DM"};
            for (const std::string& name : tries)
                if ((answer = SymbolLoaderHook()(name)) != nullptr) break;
        }
        if (answer == nullptr) {
            ShowMessage("Can't find Demorgan equivalent");
            return;
        }
        ReplacePartSymbol(part, std::move(answer));
    }
}

// Lets the user pick a symbol for the first selected part. The pins come off the wires before the
// chooser opens, so both ways out have to put them back: ReplacePartSymbol does it after a choice,
// and the lines at the end do it after a cancel.
void CCktView::OnSelectAlternateSymbol() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    if (part->GetSymbol() == nullptr) {
        ShowMessage("Select a symbol before editing it.");
        return;
    }
    MarkPartWiresForRedraw(part);
    if (DrawContext* dc = GetDrawContext()) DetachPartPins(*dc, part);
    if (DrawContext* dc = GetDrawContext()) InvalidateSelectionBounds(*dc);
    doc->ReleaseSelectionList(doc->GetSelectedVertices());
    std::unique_ptr<CSymbol> chosen = CktViewHost::Get().SelectAlternateSymbol(*part->GetSymbol());
    if (chosen != nullptr) {
        part->ClearPinNets();
        // The replacement recreates the pins' vertices and joins them.
        ReplacePartSymbol(part, std::move(chosen));
        return;
    }
    // Cancelled: the symbol stays, but the pins have lost their vertices and are given new ones,
    // which are then joined with the wires.
    part->CreatePinVertices(doc);
    doc->wiringChanged = true;
    doc->wiringOutOfDate = true;
    JoinPinsWithTheirWires(*this, *doc, *part);
}

void CCktView::OnEditSimulationModel() {
    CPart* part = FirstSelectedPartObject();
    if (part == nullptr) return;
    part->EditModel(GetDrawContext(), 0);
    // Asked again: the window may have let go of the context it lent while
    // the dialog ran (a window opened from it resizes this one).
    part->PrepareDisplay(GetDrawContext(), true);
    part->InvalidateInView(1);
    InvalidateAll();
}

// ---- Part Display Options -------------------------------------------------------------

namespace {

// Unlike FoundAfterFirst, this accepts a match at the very start, where field tags such as
// "[refname]" usually stand.
bool Has(const std::string& lower, const char* tag) { return lower.find(tag) != std::string::npos; }

// Collects the text fields of the part's symbol. The pointers belong to the symbol and are good
// until it is replaced; changing a field through them changes the part's own drawing. A part
// without a symbol gives an empty list.
std::vector<TTextField*> TextFieldsOf(const CPart& part) {
    std::vector<TTextField*> fields;
    const CSymbol* symbol = part.GetSymbol();
    if (symbol == nullptr) return fields;
    for (size_t i = 0; i < symbol->GetDrawingListSize(); ++i) {
        TGraphicObject* g = symbol->GetDrawingEntry(i);
        if (g != nullptr && g->GetShapeType() == kShapeTextField)
            fields.push_back(static_cast<TTextField*>(g));
    }
    return fields;
}

// Keeps the fields whose text contains one of the tags, in drawing order. The text is lowered
// before the search, so the tags must be given in lower case.
std::vector<TTextField*> FieldsTagged(const std::vector<TTextField*>& fields,
                                      std::initializer_list<const char*> tags) {
    std::vector<TTextField*> out;
    for (TTextField* f : fields) {
        const std::string lower = Lower(f->GetText());
        for (const char* tag : tags)
            if (Has(lower, tag)) {
                out.push_back(f);
                // Stops at the first tag that matches, so a field with two of them is listed once.
                break;
            }
    }
    return out;
}

// The application's default font of a row, with its colour and size.
struct DefaultFont {
    LogFont font;
    COLORREF color = 0;
    int16_t pointSize = 0;
};

DefaultFont ApplicationFont(CPartDisplayOptionsDlg::Font row) {
    // This table and the next are indexed by the dialog's font row, so their entries must stay in
    // the order of CPartDisplayOptionsDlg::Font.
    static constexpr FontGroup kGroups[CPartDisplayOptionsDlg::kFonts] = {
        kRefNameFont, kValueFont, kPartStaticFont, kDevTitleFont};
    static constexpr TextFieldKind kKinds[CPartDisplayOptionsDlg::kFonts] = {
        TextFieldKind::RefName, TextFieldKind::Value, TextFieldKind::StaticText,
        TextFieldKind::DeviceTitle};
    DefaultFont out;
    if (const AppSettings* settings = CktViewHost::Get().Settings()) {
        const FontSetting& setting = settings->fonts[kGroups[row]];
        out.font = setting.logFont;
        out.color = setting.color;
        out.pointSize = static_cast<int16_t>(setting.pointSize);
    } else {
        // Without application settings just the font itself is known; colour and point size stay
        // 0.
        out.font = SymbolDisplaySettings::Get().DefaultTextFont(kKinds[row]);
    }
    return out;
}

}  // namespace

// Decides which text fields a font row of the dialog stands for. OnEditPartDisplay uses it both to
// read the row's font and to write it back, so the two agree on the fields.
std::vector<TTextField*> PartFieldsOfFont(const CPart& part, CPartDisplayOptionsDlg::Font font) {
    const std::vector<TTextField*> fields = TextFieldsOf(part);
    switch (font) {
        case CPartDisplayOptionsDlg::kRefNameFont: {
            // A title stands for the reference name on symbols without one.
            std::vector<TTextField*> named = FieldsTagged(fields, {"[refname]"});
            return named.empty() ? FieldsTagged(fields, {"[title]"}) : named;
        }
        case CPartDisplayOptionsDlg::kDeviceNameFont: {
            std::vector<TTextField*> named = FieldsTagged(fields, {"[devname]", "[devtitle]"});
            if (named.empty() && FieldsTagged(fields, {"[refname]"}).empty())
                return FieldsTagged(fields, {"[title]"});
            return named;
        }
        case CPartDisplayOptionsDlg::kValuesFont: {
            std::vector<TTextField*> out;
            // Parameter fields are recognised by the field itself, not by a tag in the text.
            for (TTextField* f : fields)
                if (f->IsParameterField()) out.push_back(f);
            return out;
        }
        case CPartDisplayOptionsDlg::kStaticTextFont: {
            std::vector<TTextField*> out;
            // Static text is what remains: fields with none of the four tags that are not
            // parameter fields either.
            for (TTextField* f : fields) {
                const std::string lower = Lower(f->GetText());
                if (!Has(lower, "[refname]") && !Has(lower, "[title]") &&
                    !Has(lower, "[devname]") && !Has(lower, "[devtitle]") && !f->IsParameterField())
                    out.push_back(f);
            }
            return out;
        }
        // kFonts is the number of rows, not a row, and falls through to the empty list.
        case CPartDisplayOptionsDlg::kFonts:
            break;
    }
    return {};
}

void CPartDisplayOptionsDlg::EnableFontRows() {
    // Without a part the rows all stay enabled.
    for (bool& on : fontEnabled) on = true;
    if (part == nullptr) return;
    const std::vector<TTextField*> fields = TextFieldsOf(*part);
    const bool refName = !FieldsTagged(fields, {"[refname]"}).empty();
    const bool title = !FieldsTagged(fields, {"[title]"}).empty();
    const bool devName = !FieldsTagged(fields, {"[devname]"}).empty();
    fontEnabled[kRefNameFont] = refName || title;
    fontEnabled[kDeviceNameFont] = devName || (refName && title);
    // This row and the next are enabled when at least one field would take the font.
    fontEnabled[kStaticTextFont] = !PartFieldsOfFont(*part, kStaticTextFont).empty();
    fontEnabled[kValuesFont] = !PartFieldsOfFont(*part, kValuesFont).empty();
}

// Loads the first selected part's fonts and display switches into the dialog's data and writes
// them back on OK. The part is not touched before that, so a cancel needs no undoing.
void CCktView::OnEditPartDisplay() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    CPartDisplayOptionsDlg data(part);
    for (int i = 0; i < CPartDisplayOptionsDlg::kFonts; ++i) {
        const auto row = static_cast<CPartDisplayOptionsDlg::Font>(i);
        const std::vector<TTextField*> fields = PartFieldsOfFont(*part, row);
        // The first field speaks for the whole row when the dialog is filled; on OK the font goes
        // to the row's fields alike.
        const TTextField* own = fields.empty() ? nullptr : fields.front();
        const ChooseFontRecord* record = own != nullptr ? own->GetChooseFont() : nullptr;
        // The row shows the field's own font only if the field is flagged as custom and really has
        // a stored font. Otherwise it shows the application's default with the override box off.
        if (own != nullptr && own->HasCustomFont() && record != nullptr && record->logFont) {
            data.fonts[i] = *record->logFont;
            data.colors[i] = record->color;
            data.pointSizes[i] = static_cast<int16_t>(record->pointSize);
            data.overrideFont[i] = 1;
        } else {
            const DefaultFont fallback = ApplicationFont(row);
            data.fonts[i] = fallback.font;
            data.colors[i] = fallback.color;
            data.pointSizes[i] = fallback.pointSize;
            data.overrideFont[i] = 0;
        }
    }
    for (int i = 0; i < CPartDisplayOptionsDlg::kSwitches; ++i) {
        const auto which = CPartDisplayOptionsDlg::kSwitchOrder[i];
        // A switch has three values: 0 off and 1 on for the part's own setting, 2 for no setting
        // of its own. Writing back 2 removes the override instead of storing a value.
        data.switches[i] =
            part->IsDisplayOverridden(which) ? (part->GetDisplaySwitch(which) ? 1 : 0) : 2;
    }
    if (RunDialog(data) != DialogResult::Ok) return;
    for (int i = 0; i < CPartDisplayOptionsDlg::kSwitches; ++i) {
        const auto which = CPartDisplayOptionsDlg::kSwitchOrder[i];
        if (data.switches[i] == 2)
            part->ClearDisplayOverride(which);
        else
            part->SetDisplaySwitch(which, data.switches[i] != 0);
    }
    for (int i = 0; i < CPartDisplayOptionsDlg::kFonts; ++i) {
        const bool own = data.overrideFont[i] != 0;
        for (TTextField* field :
             PartFieldsOfFont(*part, static_cast<CPartDisplayOptionsDlg::Font>(i))) {
            if (own) {
                field->SetFont(data.fonts[i], data.colors[i]);
                ChooseFontRecord record;
                // SetFont takes no point size, so the field's record is copied after that call,
                // given the size and set again.
                CopyChooseFont(record, *field->GetChooseFont());
                record.pointSize = data.pointSizes[i];
                field->SetChooseFont(record);
            }
            // With the override off, the custom flag is cleared but the font stored in the field
            // is left as it is.
            field->SetCustomFont(own);
        }
    }
    doc->SetModifiedFlag(true);
    part->PrepareDisplay(GetDrawContext(), true);
    InvalidateAll();
}

void CCktView::OnSetInstanceTitle() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    CPartNameDlgData data{part->GetInstanceName()};
    // A cancel and an unchanged name both leave before the document is marked as modified.
    if (RunDialog(data) != DialogResult::Ok || data.name == part->GetInstanceName()) return;
    // The rename is its own undo step, so it is opened only for a change.
    doc->BeginUndoGroup("Set Part Title");
    part->AssignInstanceName(data.name, true);
    doc->SetModifiedFlag(true);
    part->PrepareDisplay(GetDrawContext(), true);
    InvalidateAll();
}

// Opens the title block's symbol for editing. The undo action is appended first, with a clone of
// the present symbol, because the editing that follows can change it. Without a title box, or one
// without a symbol, no old symbol is recorded, and in the first case the host does the editing.
void CCktView::OnEditTitleBlockSymbol() {
    CCktDoc* doc = GetDocument();
    if (doc == nullptr) return;
    CTitleBox* block = GetTitleBox(*doc);
    CUndoGroup* group = doc->BeginUndoGroup("Modify Title Box Symbol");
    auto action = std::make_unique<CChangeSymbolAction>(doc);
    action->name = "Title Box";
    action->partIndex = -1;
    if (block != nullptr && block->GetSymbol() != nullptr)
        action->oldSymbol = static_cast<CSymbol*>(block->GetSymbol()->Clone());
    group->Append(std::move(action));
    if (block != nullptr)
        block->EditSymbol(doc);
    else
        CktViewHost::Get().EditTitleBlockSymbol(*doc);
}

// Cancelling and choosing nothing both give null, which OnSelectAlternateSymbol takes as keeping
// the present symbol.
std::unique_ptr<CSymbol> CktViewHost::SelectAlternateSymbol(const CSymbol& current) {
    std::string name = current.GetName();
    std::unique_ptr<CSymbolTemplate> chosen;
    if (!ChooseSymbolTemplate(name, chosen, 0, nullptr) || chosen == nullptr) return nullptr;
    return CSymbol::CSymbolFromTemplate(chosen->View());
}

CBehavior* CktViewHost::ChooseAlternateModel(CPart& part) {
    std::string name = part.GetBehavior() != nullptr ? part.GetBehavior()->GetModelName() : "";
    CBehavior* chosen = nullptr;
    if (!ChooseSimulationModel(name, std::string(), chosen, 0)) return nullptr;
    // The name is passed to the chooser and afterwards given to the chosen model; an empty one
    // leaves the model's name alone.
    if (chosen != nullptr && !name.empty()) chosen->SetModelName(name);
    return chosen;
}

// Puts the model into the part, passes on the names and rebuilds the pins. It relies on the caller
// for a document and a non-null model, and for detaching the old pins before and creating pin
// vertices after.
void CCktView::TakeAlternateModel(CPart& part, CBehavior* model) {
    CCktDoc* doc = GetDocument();
    part.ClearPinNets();
    doc->SetModifiedFlag(true);
    doc->wiringOutOfDate = true;
    // Noted before the model and the names change, so that a name clash below can put it back.
    const std::string oldDevice =
        part.GetPartPackage() != nullptr ? part.GetPartPackage()->GetName() : std::string();
    part.SetBehavior(model);
    model->SetDocument(doc);
    // The new model learns the part's name.
    if (part.IsMarker())
        part.SetMarkerName(part.GetInstanceName());
    else
        part.SetInstanceName(part.GetInstanceName(), false);
    CPartPackage* package = part.GetPartPackage();
    // The package takes the part's name only when it holds no other part; a shared package keeps
    // its own.
    if (package != nullptr && package->m_parts.size() <= 1) {
        // The package itself is passed along with the name to be checked. On a clash the user is
        // told and the earlier device name is set again.
        if (doc->IsPackageNameUnique(part.GetInstanceName(), package)) {
            package->SetName(part.GetInstanceName());
        } else {
            ShowMessage(
                "Device instance name (not to be confused with the part instance name) is "
                "already in use.  It will not be changed from its previous value.");
            package->SetName(oldDevice);
        }
    }
    doc->AddPartModels(&part);
    // The pins follow the new model's pins.
    part.RebuildPins();
    // The caller flags the part as selected again once its pins have their vertices.
    part.SetSelected(false);
}

void CCktView::OnSelectAlternateModel() {
    CCktDoc* doc = GetDocument();
    CPart* part = FirstSelectedPartObject();
    if (doc == nullptr || part == nullptr) return;
    // The cursor shape set here has to be put back on the way out: once before the refusal below
    // and once after the chooser returns.
    if (m_window != nullptr) m_window->SetCursorShape(2);
    if (part->IsGround() || part->IsMarker() || part->IsDigitalSource() || part->IsDigitalProbe()) {
        if (m_window != nullptr) m_window->SetCursorShape(0);
        ShowMessage("Markers or Ground cannot be changed");
        return;
    }
    // The chooser runs while the pins are still attached, unlike in OnSelectAlternateSymbol.
    CBehavior* chosen = CktViewHost::Get().ChooseAlternateModel(*part);
    if (m_window != nullptr) m_window->SetCursorShape(0);
    // The old pins have to come off before TakeAlternateModel rebuilds them. This happens after a
    // cancel too, so the vertices are created again below in both cases.
    if (DrawContext* dc = GetDrawContext()) DetachPartPins(*dc, part);
    if (chosen != nullptr) TakeAlternateModel(*part, chosen);
    part->CreatePinVertices(doc);
    doc->wiringChanged = true;
    doc->wiringOutOfDate = true;
    part->SetSelected(true);
    InvalidateAll();
}

void CCktView::RegisterSymbolCommands() {
    // The shared enabling rule: a part must be selected, and the document must not be a
    // subcircuit.
    auto partAndNotSubckt = [this](CCmdUI& ui) {
        const CCktDoc* doc = GetDocument();
        ui.Enable(doc != nullptr && doc->FirstSelectedPart() != nullptr &&
                  !doc->IsSubcircuitDocument());
    };
    AddCommand(
        527, [this](int) { OnEditSimulationModel(); }, partAndNotSubckt);
    // Registered without an enabling rule; the handler itself returns when no part is selected.
    AddCommand(40107, [this](int) { OnSetInstanceTitle(); });
    AddCommand(
        40414, [this](int) { OnSelectAlternateSymbol(); }, partAndNotSubckt);
    AddCommand(
        40422, [this](int) { OnToggleIeeeSymbol(); }, partAndNotSubckt);
    AddCommand(
        40423, [this](int) { OnNextDeMorganSymbol(); }, partAndNotSubckt);
    AddCommand(
        40509, [this](int) { OnEditPartDisplay(); },
        [this](CCmdUI& ui) {
            const CCktDoc* doc = GetDocument();
            // Display options need a selected part but, unlike the commands above, are also
            // offered in subcircuit documents.
            ui.Enable(doc != nullptr && doc->FirstSelectedPart() != nullptr);
        });
    AddCommand(40511, [this](int) { OnEditTitleBlockSymbol(); });
    AddCommand(
        40542, [this](int) { OnSelectAlternateModel(); },
        [this](CCmdUI& ui) {
            CCktDoc* doc = GetDocument();
            // Looks at the first slot of the list alone. A null there stays null through the cast,
            // so the command is disabled.
            const CElementInList* first = doc != nullptr && doc->GetSelectedParts().GetSize() > 0
                                              ? doc->GetSelectedParts().GetAt(0)
                                              : nullptr;
            ui.Enable(dynamic_cast<const CPart*>(first) != nullptr);
        });
}
