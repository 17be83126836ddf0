/*
 * Works out where the panes of the devices bar go, keeps the choices of its options pane, draws
 * the preview of a part and hands a chosen part to the schematic view. The layout functions only
 * compute rectangles and move nothing. The options are copied into the active document, from which
 * the "digital only" and "analog only" switches are derived and then read back for the trees.
 * Contact with the windows runs through callbacks that may be unset, so each is tested before it
 * is called.
 */
#include "partsdb/DevicesBar.h"

#include <algorithm>

#include "document/CktDoc.h"
#include "parts/Part.h"
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"
#include "platform/Database.h"
#include "platform/NameCompare.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"

namespace {

constexpr int kStatePlacePending = 9;

// The length is tested first, so a text shorter than the prefix does not match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameNameNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// ---- layout ------------------------------------------------------------------------

TabViewBarLayout LayoutTabViewBar(const CRect& client, DevicesBarPage active, bool sizeChanged) {
    TabViewBarLayout layout;
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    if (IsPartsTreePage(active)) {
        const int percent = sizeChanged ? 60 : 66;
        const int below = sizeChanged ? 69 : 79;
        const int h = b - t;
        // `y` is the lower edge of the tree; the options pane starts 16 above it and so overlaps
        // it. With a client 400 high and `sizeChanged` set, y is 240 plus 300 / 15, that is 260:
        // the tree takes 0 to 260, the options 244 to 329 and the preview 329 to 400.
        int y = t + h * percent / 100;
        if (h > 100) y += (h - 100) / 15;
        layout.move = true;
        layout.container = CRect(l, t, r, y);
        layout.options = CRect(l, y - 16, r, y + below);
        layout.preview = CRect(l, y + below, r, b);
    } else if (active == DevicesBarPage::Workspace) {
        layout.move = true;
        layout.container = client;
        // The workspace page fills the client, and the other two panes shrink to strips one unit
        // high at its bottom edge.
        layout.preview = CRect(l, b - 2, r, b - 1);
        layout.options = CRect(l, b - 1, r, b);
    }
    return layout;
}

PreviewBarLayout LayoutPreviewBar(const CRect& client, bool floating) {
    const int inset = floating ? 2 : 4;
    const CRect inner(client.left + inset, client.top + inset, client.right - inset,
                      client.bottom - inset);
    const int h = inner.Height();
    int top = inner.top + 5, bottom = inner.top + 65;
    // The edit box gets lower as the bar does: 60 high normally, 45 up to an inner height of 119,
    // 30 up to 79 and 15 up to 49.
    if (h <= 49) {
        top = inner.top + 1;
        bottom = inner.top + 16;
    } else if (h <= 79) {
        top = inner.top + 3;
        bottom = inner.top + 33;
    } else if (h <= 119) {
        bottom = inner.top + 50;
    }
    PreviewBarLayout layout;
    layout.edit = CRect(inner.left, top, inner.right - 5, bottom);
    const int pictureTop = bottom + 3;
    // The picture is a square as large as the space left allows, and never negative. A docked
    // client of 120 by 208 has an inner area of 112 by 200; below the edit box 129 remain, so the
    // side is 112. With an inner height of 16 the remainder is -6 and the side becomes 0.
    const int side = std::max(0, std::min(inner.bottom - 3 - pictureTop, inner.Width()));
    layout.picture = CRect(inner.left, pictureTop, inner.left + side, pictureTop + side);
    return layout;
}

CRect PreviewTarget(const CRect& frame, int inset) {
    return CRect(frame.left + inset, frame.top + inset, frame.right - inset, frame.bottom - inset);
}

BarContextMenu ContextMenuOfBar(DevicesBarPage active, bool clickOnItem) {
    switch (active) {
        case DevicesBarPage::PartName:
            return clickOnItem ? BarContextMenu::Nothing : BarContextMenu::DockingMenu;
        case DevicesBarPage::Workspace:
            return BarContextMenu::WorkspaceTree;
        default:
            return BarContextMenu::DockingMenu;
    }
}

// ---- options bar -------------------------------------------------------------------

const char* const CPartsTreeOptions::kOrderings[kOrderingCount] = {
    "Category", "Device Name (first letter)", "Manufacturer"};

void CPartsTreeOptions::OnInit() {
    // Index 0 also stands when no ordering starts with "category".
    m_ordering = 0;
    for (int i = 0; i < kOrderingCount; ++i) {
        if (StartsWithNoCase(kOrderings[i], "category")) {
            m_ordering = i;
            break;
        }
    }
}

std::string CPartsTreeOptions::ChosenOrdering() const {
    if (m_ordering < 0 || m_ordering >= kOrderingCount) return {};
    return kOrderings[m_ordering];
}

void CPartsTreeOptions::OnOrderingChosen(int index) {
    // An index out of range leaves the earlier choice in place and selects no tree.
    if (index < 0 || index >= kOrderingCount) return;
    m_ordering = index;
    if (selectPartsTree) selectPartsTree(kOrderings[index]);
}

void CPartsTreeOptions::OnOnlyWithPackages(bool checked, CCktDoc* active) {
    m_onlyWithPackages = checked;
    // Without a document the choice is kept in the bar alone, until ApplyTo copies it into one.
    if (active == nullptr) return;
    active->m_onlyWithPackages = active->m_onlyWithPackages != 0 ? 0 : 1;
    if (refreshTrees) refreshTrees();
}

void CPartsTreeOptions::OnOnlyWithModels(bool checked, CCktDoc* active) {
    m_onlyWithModels = checked;
    if (active == nullptr) return;
    active->m_onlyWithModels = active->m_onlyWithModels != 0 ? 0 : 1;
    // The mode switches depend on m_onlyWithModels, so they must be worked out anew before the
    // trees are refreshed.
    RecomputeModeSwitches(*active);
    if (refreshTrees) refreshTrees();
}

// Overwrites the document's own settings with those of the bar. The trees are not refreshed here;
// that is left to the caller.
void CPartsTreeOptions::ApplyTo(CCktDoc& doc) const {
    doc.m_onlyWithPackages = m_onlyWithPackages ? 1 : 0;
    doc.m_onlyWithModels = m_onlyWithModels ? 1 : 0;
    RecomputeModeSwitches(doc);
}

int BrowserCircuitMode(const CCktDoc& doc) {
    // The 2 for a document without a simulation interface matches neither mode tested in
    // RecomputeModeSwitches, so both switches end up off.
    return doc.GetSimIF() != nullptr ? doc.GetCircuitMode() : 2;
}

// At most one switch is set: with models only, mode 0 gives digital only and mode 1 analog only.
// It has to run again whenever the mode or m_onlyWithModels changes, as SwitchesOf reads the
// stored results.
void RecomputeModeSwitches(CCktDoc& doc) {
    const int mode = BrowserCircuitMode(doc);
    doc.m_digitalOnly = (mode == 0 && doc.m_onlyWithModels != 0) ? 1 : 0;
    doc.m_analogOnly = (mode == 1 && doc.m_onlyWithModels != 0) ? 1 : 0;
}

BrowserSwitches SwitchesOf(const CCktDoc& doc) {
    BrowserSwitches sw;
    sw.onlyWithModels = doc.m_onlyWithModels != 0;
    sw.digitalOnly = doc.m_digitalOnly != 0;
    sw.analogOnly = doc.m_analogOnly != 0;
    sw.onlyWithPackages = doc.m_onlyWithPackages != 0;
    return sw;
}

// ---- preview bar -------------------------------------------------------------------

CPartPreview::CPartPreview(PartsDatabase* parts) : m_parts(parts) {}

void CPartPreview::SetParts(PartsDatabase* parts) {
    m_parts = parts;
    // The part was made from the former database; the name is kept, so the next Prepare loads it
    // from the new one.
    m_part.reset();
}

CPartPreview::~CPartPreview() = default;

void CPartPreview::SetPart(const std::string& name) {
    m_name = name;
    if (invalidate) invalidate();
    if (m_part) m_description = m_part->m_description;
}

// Loads the part on demand and keeps it while its title matches the name, so repeated drawing does
// not read the database again. A failed load is not remembered and is tried anew at the next call.
bool CPartPreview::Prepare() {
    if (m_name.empty()) return false;
    if (m_part && !SameNameNoCase(m_part->GetPartTitle(), m_name)) m_part.reset();
    if (!m_part && m_parts != nullptr && m_parts->IsDatabaseOpen()) {
        CPartTemplate* made = new CPartTemplate(m_parts);
        // The reference is held until the part has been made from the template. The catch lies
        // inside, so Release is reached after a database failure as well.
        made->AddRef();
        try {
            if (made->RestoreFullByName(m_name) && made->GetSymbol() != nullptr)
                m_part = std::make_unique<CPart>(*made, nullptr);
        } catch (const DatabaseError& e) {
            // The preview stays empty; the bar and the program go on.
            ReportDaoException(e);
        }
        made->Release();
    }
    if (!m_part || m_part->GetSymbol() == nullptr) return false;
    m_description = m_part->m_description;
    return true;
}

void CPartPreview::Draw(DrawContext& dc, const CRect& frame) {
    if (!Prepare()) return;
    m_part->GetSymbol()->DrawPreview(dc, frame, m_part.get(), 1,
                                     SymbolDisplaySettings::Get().defaultPinFont, false);
}

// ---- the trees' host ---------------------------------------------------------------

bool DevicesBarHost::HasActiveSchematic() const {
    return activeDocument && activeDocument() != nullptr;
}

int DevicesBarHost::GetCircuitMode() const {
    CCktDoc* doc = activeDocument ? activeDocument() : nullptr;
    // No document gives the same 2 as a document without a simulation interface.
    return doc != nullptr ? BrowserCircuitMode(*doc) : 2;
}

BrowserSwitches DevicesBarHost::GetSwitches() const {
    CCktDoc* doc = activeDocument ? activeDocument() : nullptr;
    return doc != nullptr ? SwitchesOf(*doc) : BrowserSwitches{};
}

void DevicesBarHost::SetEditingState(int state) {
    if (CCktDoc* doc = activeDocument ? activeDocument() : nullptr) doc->SetEditingState(state);
}

void DevicesBarHost::HandOff(void* view, const std::string& name) {
    CCktDoc* doc = activeDocument ? activeDocument() : nullptr;
    if (view == nullptr || doc == nullptr) return;
    // The state, the name and the target view are all set before placePart is called, so the
    // callback finds them in place.
    doc->editorState = kStatePlacePending;
    m_pendingPartName = name;
    m_dropTargetView = view;
    if (placePart) placePart(view, name);
}

void DevicesBarHost::HandOffPart(const std::string& name) {
    // An unset callback passes a null view, on which HandOff does nothing.
    HandOff(activeSchematicView ? activeSchematicView() : nullptr, name);
}

void DevicesBarHost::HandOffPartToActiveView(const std::string& name) {
    // When the active view is no schematic, the name is dropped and the document's state stays as
    // it was.
    if (activeViewIsSchematic && activeViewIsSchematic()) HandOffPart(name);
}
