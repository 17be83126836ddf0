/*
 * Keeps a symbol as graphics owned by a drawing list, with an id table of plain pointers onto the
 * same objects. Copying, loading and building from a template fill the drawing list first and then
 * aim the ids at it, because an id entry owns nothing. Pins are collected anew from the graphics
 * for each query, while separate pin copies serve as the baseline for noticing changes. Drawing
 * shifts the stored graphics to the target position and shifts them back afterwards, so the
 * symbol's coordinates are altered while a draw call runs.
 */
#include "symbols/Symbol.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <map>

#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "symbols/GroupObject.h"
#include "symbols/Pin.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/SymbolPart.h"
#include "symbols/TextField.h"

Z9_IMPLEMENT_SERIAL(CSymbol, CElementInList, 0x80000003u)

namespace {

// Start value for minimum searches, which the first real coordinate replaces. If it is still there
// at the end, nothing was found, and callers have to allow for that.
constexpr int32_t kEmpty = 0x7fffffff;

bool ContainsSymbol(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// The whole text must match, in any case: "[RefName]" does, "U [refname]" does not.
bool IsDisplayOnlyName(const std::string& text) {
    const std::string lower = ToLower(text);
    return lower == "[refname]" || lower == "[title]" || lower == "[devname]";
}

// Without a part the field judges itself. With one, the text must contain a model field name in
// brackets, in exact case: for a field named W, "W=[W]" matches and "[w]" does not. A part without
// a model has no parameter fields.
bool IsParameterFieldFor(const TTextField& field, const SymbolPart* part) {
    if (part == nullptr) return field.IsParameterField();
    if (!part->HasModel()) return false;
    for (const std::string& name : part->GetModelFieldNames()) {
        if (ContainsSymbol(field.GetText(), "[" + name + "]")) return true;
    }
    return false;
}

// Whether a preview draws an id-table text: parameter fields and the names
// the schematic shows on its own are left out.
bool IsPreviewedText(const TTextField& field, const SymbolPart* part) {
    return !IsParameterFieldFor(field, part) && !IsDisplayOnlyName(field.GetText());
}

void GrowBy(CRect& total, const CRect& r) {
    total.left = std::min(total.left, r.left);
    total.top = std::min(total.top, r.top);
    total.right = std::max(total.right, r.right);
    total.bottom = std::max(total.bottom, r.bottom);
}

}  // namespace

CSymbol::CSymbol() = default;

// Sets back pointers only; the unique_ptr in the drawing list keeps the ownership.
void CSymbol::Adopt(TGraphicObject& g) {
    g.SetOwner(this);
    // A group's members were copied with the owner of their source: they
    // must not keep pointing at a symbol that may be gone.
    if (g.IsGroup()) static_cast<TGroupObject&>(g).SetMembersOwner(this);
}

CSymbol::CSymbol(const CSymbol& other)
    : CElementInList(other),
      m_scaleFactor(other.m_scaleFactor),
      m_databaseId(other.m_databaseId),
      m_categoryName(other.m_categoryName),
      m_storeFlag(other.m_storeFlag),
      m_name(other.m_name),
      m_templateText(other.m_templateText),
      m_ieee(other.m_ieee),
      m_formerName(other.m_formerName),
      m_alternateSymbol(other.m_alternateSymbol),
      m_graphicCount(other.m_graphicCount),
      m_part(other.m_part),
      m_rotation(other.m_rotation),
      m_editingDocument(other.m_editingDocument) {
    // Maps each source graphic to its slot so that the id table can be rebuilt on the clones. If
    // id 3 of the source names the graphic in slot 5, id 3 here names the clone in slot 5. Copying
    // the pointer itself would tie this symbol to the other one's graphics.
    std::map<const TGraphicObject*, size_t> positions;
    m_drawingList.resize(other.m_drawingList.size());
    for (size_t i = 0; i < other.m_drawingList.size(); ++i) {
        const TGraphicObject* source = other.m_drawingList[i].get();
        if (source == nullptr) continue;
        positions[source] = i;
        m_drawingList[i] = source->Clone();
        Adopt(*m_drawingList[i]);
        m_drawingList[i]->SetDrawOrder(static_cast<int32_t>(i));
    }
    m_idTable.resize(other.m_idTable.size(), nullptr);
    for (size_t id = 0; id < other.m_idTable.size(); ++id) {
        // Null is never put into the map, so a free id finds nothing and stays null.
        auto found = positions.find(other.m_idTable[id]);
        if (found != positions.end()) m_idTable[id] = m_drawingList[found->second].get();
    }
    for (const auto& pin : other.m_pinCopies) {
        m_pinCopies.push_back(std::make_unique<CPin>(*pin));
        m_pinCopies.back()->SetOwner(this);  // not the source, which may go first
    }
}

CSymbol::~CSymbol() {
    // The id table goes first because its pointers would dangle once the graphics are destroyed,
    // which happens from the last slot to the first.
    m_idTable.clear();
    while (!m_drawingList.empty()) m_drawingList.pop_back();
}

std::unique_ptr<CSymbol> CSymbol::CSymbolFromTemplate(const SymbolTemplateView& source) {
    auto symbol = std::make_unique<CSymbol>();
    symbol->CopyObjectsFromTemplate(source);
    symbol->m_name = source.name;
    symbol->m_formerName = source.name;
    symbol->m_templateText = source.templateText;
    symbol->m_ieee = source.ieee;
    symbol->m_alternateSymbol = source.alternateSymbol;
    symbol->m_categoryName = source.categoryName;
    symbol->m_databaseId = source.databaseId;
    // Has to follow the copying, which also shifts the graphics, so that the pin copies match the
    // final positions.
    symbol->RebuildPinList();
    return symbol;
}

// ---- archive ------------------------------------------------------------------

void CSymbol::Serialize(Archive& ar) {
    CElementInList::Serialize(ar);
    if (ar.IsStoring()) {
        // A temporary graphic goes out as an empty slot: its temporary mark
        // travels only with the extra fields, which are written after this
        // pass has dropped it, so a reader could not drop it in turn and
        // would read the extras of every later graphic out of step.
        auto kept = [](const TGraphicObject* g) {
            return g != nullptr && !g->IsTemporary() ? g : nullptr;
        };
        // Empty slots are counted and written too, so every remaining graphic keeps its slot
        // number across saving and loading.
        ar.WriteCount(static_cast<uint32_t>(m_drawingList.size()));
        for (const auto& g : m_drawingList) ar.WriteObject(kept(g.get()));
        ar.WriteCount(static_cast<uint32_t>(m_idTable.size()));
        for (const TGraphicObject* g : m_idTable) ar.WriteObject(kept(g));
        ar << m_graphicCount;
    } else {
        ReadGraphicLists(ar);
        ar >> m_graphicCount;
    }
    // Runs when storing as well, so a save also removes the temporary graphics from the symbol in
    // memory. The extras written later then cover the same graphics a reader will have.
    SettleAfterArchivePass();

    if (ar.IsStoring()) {
        // Gated as the reader is, so that files of the oldest versions can
        // be made; saves are past every gate up to 51.
        const uint16_t version = FileVersionWritten;
        // Each field has the version from which it is present, and the reader must use the same
        // gates in the same order. A file of version 20, for example, carries the rotation and the
        // name but none of the fields after them.
        if (version > 8) ar << m_rotation;
        if (version > 14) ar.WriteString(m_name);
        if (version > 27) {
            ar << m_ieee;
            ar.WriteString(m_alternateSymbol);
        }
        if (version > 51) ar.WriteString(m_categoryName);
        if (version > 100) ar << m_scaleFactor;
        return;
    }
    const uint16_t version = FileVersionRead;
    // A field whose gate is not passed keeps the value the symbol already had.
    if (version > 8) ar >> m_rotation;
    if (version > 14) m_name = ar.ReadString();
    m_formerName = m_name;
    if (version > 27) {
        ar >> m_ieee;
        m_alternateSymbol = ar.ReadString();
    }
    if (version > 51) m_categoryName = ar.ReadString();
    if (version > 100) {
        ar >> m_scaleFactor;
        // Scaled coordinates must stay inside 32 bits.
        if (!std::isfinite(m_scaleFactor) || std::fabs(m_scaleFactor) > kMaxSymbolScale)
            ar.Fail("symbol scale factor " + std::to_string(m_scaleFactor) + " out of range");
    }
    // The pin copies are not stored. They are made from the graphics just read, after the
    // temporary ones have been dropped.
    RebuildPinList();
}

void CSymbol::ReadGraphicLists(Archive& ar) {
    // Cleared before the drawing list, whose graphics it points at.
    m_idTable.clear();
    m_drawingList.clear();
    auto checkedCount = [&ar](const char* what) {
        const uint32_t count = ar.ReadCount();
        // Allows at least two bytes per entry, so an absurd count is refused before reserve asks
        // for memory. With 100 bytes left, 50 passes and 51 fails. The product is taken in 64 bits
        // so that a large count cannot wrap round and slip through.
        if (static_cast<uint64_t>(count) * 2 > ar.Bytes().size() - ar.Position()) {
            ar.Fail(std::string("count of ") + what + " larger than the data left");
        }
        return count;
    };
    const uint32_t drawn = checkedCount("symbol graphics");
    m_drawingList.reserve(drawn);
    for (uint32_t i = 0; i < drawn; ++i) {
        auto* graphic = ar.ReadObjectAs<TGraphicObject>();
        // A graphic listed twice, or one a group owns, would be freed twice.
        ar.Adopt(graphic);
        m_drawingList.emplace_back(graphic);
    }
    // Each id names a graphic of the drawing list; anything else would be
    // owned by no one.
    const uint32_t ids = checkedCount("symbol ids");
    m_idTable.reserve(ids);
    for (uint32_t i = 0; i < ids; ++i) {
        auto* graphic = ar.ReadObjectAs<TGraphicObject>();
        if (graphic != nullptr &&
            std::none_of(m_drawingList.begin(), m_drawingList.end(),
                         [graphic](const auto& g) { return g.get() == graphic; })) {
            ar.Fail("symbol id names a graphic outside the drawing list");
        }
        // Null is kept as well, since leaving it out would move every later id down by one.
        m_idTable.push_back(graphic);
    }
}

// Makes each graphic's draw order equal to its slot and renews the owner pointers. Slots emptied
// here are not closed up, so the other graphics stay where they are.
void CSymbol::SettleAfterArchivePass() {
    for (size_t i = 0; i < m_drawingList.size(); ++i) {
        TGraphicObject* g = m_drawingList[i].get();
        if (g == nullptr) continue;
        if (g->IsTemporary()) {
            const int id = g->GetId();
            if (id >= 0 && static_cast<size_t>(id) < m_idTable.size() && m_idTable[id] == g) {
                m_idTable[id] = nullptr;
            }
            // An id table entry elsewhere must not keep pointing at it either.
            std::replace(m_idTable.begin(), m_idTable.end(), g,
                         static_cast<TGraphicObject*>(nullptr));
            // Destroys the graphic, which is allowed only now that the id table no longer mentions
            // it.
            m_drawingList[i].reset();
            continue;
        }
        g->SetDrawOrder(static_cast<int32_t>(i));
        Adopt(*g);
    }
}

void CSymbol::StoreObjectExtras(Archive& ar) {
    // No slot number is written here, so LoadObjectExtras has to meet the same graphics in the
    // same order. That holds because both run over the list as the archive pass left it.
    ForEachGraphic([&ar](TGraphicObject& g) { g.StoreExtra(ar); });
}

void CSymbol::LoadObjectExtras(Archive& ar) {
    ForEachGraphic([&ar](TGraphicObject& g) { g.LoadExtra(ar); });
}

// ---- graphics and pins ----------------------------------------------------------

int CSymbol::AddObject(int16_t id, std::unique_ptr<TGraphicObject> graphic, bool recordUndo) {
    // Remains usable after the unique_ptr has been moved into the list. The graphic must not be
    // null, as it is dereferenced at once.
    TGraphicObject* g = graphic.get();
    Adopt(*g);
    // An id of -1 appends, an occupied id is inserted and pushes the later entries up by one, and
    // a free id is simply taken. With entries A and B, id 1 gives A, g, B, while id 5 grows the
    // table to six entries with nulls at 2 to 4. Other negative ids get no table entry, but the
    // graphic still joins the drawing list.
    if (id == -1) {
        m_idTable.push_back(g);
        g->SetId(static_cast<int16_t>(m_idTable.size() - 1), recordUndo);
    } else if (id >= 0 && static_cast<size_t>(id) < m_idTable.size() && m_idTable[id] != nullptr) {
        m_idTable.insert(m_idTable.begin() + id, g);
        g->SetId(id, recordUndo);
    } else if (id >= 0) {
        if (static_cast<size_t>(id) >= m_idTable.size()) m_idTable.resize(id + 1, nullptr);
        m_idTable[id] = g;
        g->SetId(id, recordUndo);
    }
    // A count below the list size means that some slots are empty. The search runs from the end,
    // so the last free slot is taken first.
    if (m_graphicCount < static_cast<int>(m_drawingList.size())) {
        // Free slots exist; slot 0 is never reused.
        for (size_t pos = m_drawingList.size() - 1; pos >= 1; --pos) {
            if (m_drawingList[pos] != nullptr) continue;
            m_drawingList[pos] = std::move(graphic);
            ++m_graphicCount;
            g->SetDrawOrder(static_cast<int32_t>(pos));
            return static_cast<int>(pos);
        }
    }
    // Also reached when slot 0 is the only free one.
    m_drawingList.push_back(std::move(graphic));
    g->SetDrawOrder(static_cast<int32_t>(m_drawingList.size() - 1));
    ++m_graphicCount;
    return g->GetDrawOrder();
}

TGraphicObject* CSymbol::GetObjectById(int id) const {
    // An id out of range and a free id both give null, so callers cannot tell them apart.
    if (id < 0 || static_cast<size_t>(id) >= m_idTable.size()) return nullptr;
    return m_idTable[id];
}

void CSymbol::CopyObjectsFromTemplate(const SymbolTemplateView& source) {
    m_idTable.clear();
    m_drawingList.clear();
    m_drawingList.resize(source.drawingList.size());
    for (size_t i = 0; i < source.drawingList.size(); ++i) {
        TGraphicObject* t = source.drawingList[i];
        if (t == nullptr) continue;
        // Writes the slot number into the template's own graphic, because the id loop below goes
        // from id to template graphic to draw order to clone. The template is therefore modified
        // by being copied.
        t->SetDrawOrder(static_cast<int32_t>(i));
        if (t->IsTemporary()) continue;
        m_drawingList[i] = t->Clone();
        Adopt(*m_drawingList[i]);
        m_drawingList[i]->SetDrawOrder(static_cast<int32_t>(i));
    }
    m_idTable.resize(source.idTable.size(), nullptr);
    for (size_t id = 0; id < source.idTable.size(); ++id) {
        const TGraphicObject* t = source.idTable[id];
        // A temporary graphic has no clone, so its id stays null.
        if (t == nullptr || t->IsTemporary()) continue;
        const int32_t pos = t->GetDrawOrder();
        if (pos >= 0 && static_cast<size_t>(pos) < m_drawingList.size()) {
            m_idTable[id] = m_drawingList[pos].get();
        }
    }
    m_graphicCount = source.graphicCount;
    // Brings the first pin onto the 32-unit grid: with its left edge at 70 the offset is 6, and
    // the move puts it at 64. Without a pin the offset would be the kEmpty marker and throw the
    // graphics far away, hence the check.
    if (GetPinCount() > 0) {
        const CPoint offset = GetPinGridOffset();
        MoveBy(-offset.x, -offset.y);
    }
    // Pulls the symbol towards the origin by whole cells, which keeps the pin on the grid. A top
    // left of (70, 40) gives cells (2, 1) and ends at (6, 8). Negative coordinates clamp to cell 0
    // and are not moved.
    const CPoint tl = GetTopLeft();
    const CPoint g = ToGridClamped(tl.x, tl.y);
    MoveBy(-32 * g.x, -32 * g.y);
}

void CSymbol::RemoveTextFields() {
    // Runs backwards because erase shifts the later slots down, which would make a forward loop
    // skip entries. The lowest slot visited is 1, so slot 0 is left alone even if it holds a text.
    for (size_t pos = m_drawingList.size(); pos-- > 1;) {
        TGraphicObject* g = m_drawingList[pos].get();
        if (g == nullptr || !g->IsText()) continue;
        // The ids must let go of the text before erase destroys it.
        std::replace(m_idTable.begin(), m_idTable.end(), g, static_cast<TGraphicObject*>(nullptr));
        m_drawingList.erase(m_drawingList.begin() + static_cast<std::ptrdiff_t>(pos));
        if (m_graphicCount > 0) --m_graphicCount;
    }
}

// The order found here defines the pin numbers used by GetPin, GetPinIndexByName and SwapPins. The
// cast relies on the shape type alone.
void CSymbol::CollectPins(std::vector<CPin*>& pins) const {
    ForEachGraphic([&pins](TGraphicObject& g) {
        if (g.GetShapeType() == kShapePin) pins.push_back(static_cast<CPin*>(&g));
    });
}

int CSymbol::GetPinCount() const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    return static_cast<int>(pins.size());
}

CPin* CSymbol::GetPin(int n) const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    return n >= 0 && static_cast<size_t>(n) < pins.size() ? pins[n] : nullptr;
}

CPin* CSymbol::FindPinByName(std::string_view name) const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    for (CPin* pin : pins) {
        // Case is ignored and the first match wins.
        if (EqualsNoCase(pin->GetName(), name)) return pin;
    }
    return nullptr;
}

int CSymbol::GetPinIndexByName(std::string_view name) const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    for (size_t i = 0; i < pins.size(); ++i) {
        // Compares in exact case, unlike FindPinByName: looking for "a1" finds a pin "A1" there
        // but gives -1 here.
        if (pins[i]->GetName() == name) return static_cast<int>(i);
    }
    return -1;
}

// Tests one direction only. The other symbol may have further pins, and a symbol without pins is
// found in any other.
bool CSymbol::PinsFoundIn(const CSymbol& other) const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    return std::all_of(pins.begin(), pins.end(),
                       [&other](CPin* p) { return other.FindPinByName(p->GetName()) != nullptr; });
}

bool CSymbol::HasDuplicatePins() const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    // Compares every pair once, ignoring case, so "A1" and "a1" count as duplicates.
    for (size_t i = 0; i < pins.size(); ++i) {
        for (size_t j = i + 1; j < pins.size(); ++j) {
            if (EqualsNoCase(pins[i]->GetName(), pins[j]->GetName())) return true;
        }
    }
    return false;
}

// Compares the live pins with the copies made by the last RebuildPinList, by number and by name
// without case. Moving or reordering pins does not count as a difference.
bool CSymbol::PinsDifferFromPinList() const {
    std::vector<CPin*> pins;
    CollectPins(pins);
    if (pins.size() != m_pinCopies.size()) return true;
    for (CPin* pin : pins) {
        const bool found = std::any_of(
            m_pinCopies.begin(), m_pinCopies.end(),
            [pin](const auto& c) { return EqualsNoCase(c->GetName(), pin->GetName()); });
        if (!found) return true;
    }
    return false;
}

bool CSymbol::HasTextField(std::string_view text) const {
    bool found = false;
    ForEachGraphic([&](TGraphicObject& g) {
        if (g.IsText() && EqualsNoCase(static_cast<TTextField&>(g).GetText(), text)) found = true;
    });
    return found;
}

// Exchanges the owning slots and thereby the pin numbers. The id table needs no change, as it
// points at the pins themselves. Only pins held directly in the drawing list can be swapped.
bool CSymbol::SwapPins(int n, int m) {
    CPin* first = GetPin(n);
    CPin* second = GetPin(m);
    if (first == nullptr || second == nullptr) return false;
    auto slotOf = [this](const CPin* pin) {
        return std::find_if(m_drawingList.begin(), m_drawingList.end(),
                            [pin](const auto& g) { return g.get() == pin; });
    };
    auto a = slotOf(first);
    auto b = slotOf(second);
    if (a == m_drawingList.end() || b == m_drawingList.end()) return false;
    std::iter_swap(a, b);
    return true;
}

// Sets a new baseline: right after this call PinsDifferFromPinList reports no difference, and the
// former name equals the current one.
void CSymbol::RebuildPinList() {
    m_pinCopies.clear();
    std::vector<CPin*> pins;
    CollectPins(pins);
    for (CPin* pin : pins) m_pinCopies.push_back(std::make_unique<CPin>(*pin));
    m_formerName = m_name;
}

void CSymbol::FixOldTextRotation() {
    // Depends on the global version of the file read, so it has to be called while that still
    // belongs to this symbol's file.
    if (FileVersionRead > 128) return;
    ForEachGraphic([this](TGraphicObject& g) {
        if (g.IsText() && g.RotatesWithSymbol()) g.SetRotation(m_rotation);
    });
}

void CSymbol::SetSelected(bool selected) {
    CElementInList::SetSelected(selected);
    // Graphics without an id are reached through the drawing list and the others through the id
    // table. DrawGraphics divides them in the same way.
    ForEachGraphic([selected](TGraphicObject& g) {
        if (g.GetId() == -1) g.SetSelected(selected);
    });
    for (TGraphicObject* g : m_idTable) {
        if (g != nullptr) g->SetSelected(selected);
    }
}

bool CSymbol::HasConditionalVisibility() const {
    bool found = false;
    ForEachGraphic([&found](TGraphicObject& g) {
        // A condition matters only if the graphic is hidden in at least one of its two states. One
        // that is visible in both does not count.
        if (g.GetCondition() != kConditionNone &&
            (!g.IsVisibleWhenTrue() || !g.IsVisibleWhenFalse())) {
            found = true;
        }
    });
    return found;
}

bool CSymbol::PartNeedsOtherModel() const { return m_part == nullptr || m_part->NeedsOtherModel(); }

// ---- geometry --------------------------------------------------------------------

CRect CSymbol::UnionBounds(bool withText) const {
    // Left and top start high so that the first graphic sets them. Right and bottom start at 0 and
    // so never come out negative. With nothing drawable this start value is returned as it is.
    CRect total(kEmpty, kEmpty, 0, 0);
    ForEachGraphic([&](TGraphicObject& g) {
        if (!g.IsDrawable() || (!withText && g.IsText())) return;
        // A graphic without bounds of its own hands back what it was given.
        CRect r = total;
        g.GetBoundingRect(r);
        GrowBy(total, r);
    });
    return total;
}

CRect CSymbol::GetBounds() const { return UnionBounds(false); }

CRect CSymbol::GetBoundsWithText() const { return UnionBounds(true); }

CRect CSymbol::GetDisplayBounds(DrawContext& dc, const SymbolPart* part, bool allTexts) const {
    CRect total(kEmpty, kEmpty, 0, 0);
    ForEachGraphic([&](TGraphicObject& g) {
        if (!g.IsDrawable()) return;
        // Texts that the schematic fills in or shows by other means would stretch the bounds with
        // their placeholder text, so they are left out unless all texts are asked for.
        if (g.IsText() && !allTexts) {
            const auto& field = static_cast<const TTextField&>(g);
            if (IsParameterFieldFor(field, part) || IsDisplayOnlyName(field.GetText())) return;
        }
        CRect r = total;
        g.GetBoundingRect(r);
        GrowBy(total, r);
    });
    // A pin's label can reach beyond the pin itself, and its size depends on the font, which is
    // why a draw context is needed here.
    for (TGraphicObject* g : m_idTable) {
        if (g == nullptr || !g->IsDrawable() || !g->IsPin()) continue;
        GrowBy(total, static_cast<CPin*>(g)->CalcLabelRect(
                          dc, SymbolDisplaySettings::Get().defaultPinFont));
    }
    return total;
}

namespace {
// An empty symbol's bounds (the kEmpty corner) scaled up leave the int
// range. Such a value converts to the lowest int, as the processor's own
// conversion always gave, without the undefined conversion.
int32_t ScaledCoord(double v) {
    // The test is written as a negation so that a NaN, which fails every comparison, also ends
    // here. kEmpty scaled by 2 is about 4.29e9 and becomes INT32_MIN.
    if (!(v > INT32_MIN - 1.0 && v < INT32_MAX + 1.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

CRect ScaleBounds(const CRect& r, double f) {
    // Each edge is pushed outwards by half a unit before the fraction is cut off. At f = 0.5, a
    // left of 5 gives 2 and a right of 5 gives 3.
    return {ScaledCoord(r.left * f - 0.5), ScaledCoord(r.top * f - 0.5),
            ScaledCoord(r.right * f + 0.5), ScaledCoord(r.bottom * f + 0.5)};
}
}  // namespace

CRect CSymbol::GetScaledBounds(double f) const { return ScaleBounds(GetBounds(), f); }

CRect CSymbol::GetScaledDisplayBounds(DrawContext& dc, const SymbolPart* part, bool allTexts,
                                      double f) const {
    return ScaleBounds(GetDisplayBounds(dc, part, allTexts), f);
}

CRect CSymbol::GetScaledBoundsWithText(double f) const {
    const CRect r = GetBoundsWithText();
    // Here left and top are only cut off, while right and bottom gain a whole unit, so the result
    // can differ from ScaleBounds.
    return {ScaledCoord(r.left * f), ScaledCoord(r.top * f), ScaledCoord(r.right * f + 1),
            ScaledCoord(r.bottom * f + 1)};
}

CPoint CSymbol::GetCenter() const {
    const CRect r = GetBounds();
    // The sum of two large coordinates can exceed 32 bits, so it is formed in 64.
    return {static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2),
            static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2)};
}

// Unlike GetBounds, this includes texts and graphics that are not drawable. Each graphic is handed
// the minimum so far, so one that leaves the rectangle alone changes nothing. A symbol without
// graphics gives the origin, not kEmpty.
CPoint CSymbol::GetTopLeft() const {
    bool any = false;
    CPoint tl(kEmpty, kEmpty);
    ForEachGraphic([&](TGraphicObject& g) {
        CRect r(tl.x, tl.y, tl.x, tl.y);
        g.GetBoundingRect(r);
        tl.x = std::min(tl.x, r.left);
        tl.y = std::min(tl.y, r.top);
        any = true;
    });
    return any ? tl : CPoint(0, 0);
}

CPoint CSymbol::GetPinGridOffset() const {
    const CPin* pin = GetPin(0);
    if (pin == nullptr) return {kEmpty, kEmpty};
    CRect r;
    pin->GetBoundingRect(r);
    // The remainder keeps the sign of the coordinate: -70 gives -6, and moving by +6 then lands on
    // -64, which is on the grid again.
    return {r.left % 32, r.top % 32};
}

CPoint CSymbol::GetPinMinCorner() const {
    // Stays at kEmpty when there are no pins; GetPinMinCornerOrOrigin is the variant for callers
    // that calculate with the result.
    CPoint corner(kEmpty, kEmpty);
    std::vector<CPin*> pins;
    CollectPins(pins);
    for (const CPin* pin : pins) {
        corner.x = std::min(corner.x, pin->GetConnectionPoint().x);
        corner.y = std::min(corner.y, pin->GetConnectionPoint().y);
    }
    return corner;
}

CPoint CSymbol::GetPinMinCornerOrOrigin() const {
    return GetPinCount() == 0 ? CPoint(0, 0) : GetPinMinCorner();
}

CPoint CSymbol::ToGridClamped(int32_t x, int32_t y) {
    auto grid = [](int32_t v) {
        // Rounds to the nearest cell and limits it to 0 to 10000: 47 gives 1, 48 gives 2, and
        // negative values give 0.
        return std::clamp(static_cast<int32_t>(v / 32.0 + 0.5), 0, 10000);
    };
    return {grid(x), grid(y)};
}

CPoint CSymbol::ToGridFloor(int32_t x, int32_t y) {
    auto grid = [](int32_t v) {
        const double g = v / 32.0;
        // The cast cuts towards zero, so negative values are first lowered by 0.99. -32 gives -1
        // and -33 gives -2. As g moves in steps of 1/32, its smallest fraction is larger than the
        // 0.01 left out.
        return static_cast<int32_t>(g >= 0 ? g : g - 0.99);
    };
    return {grid(x), grid(y)};
}

void CSymbol::MoveBy(int32_t dx, int32_t dy) {
    ForEachGraphic([dx, dy](TGraphicObject& g) { g.MoveBy(dx, dy, false); });
}

// ---- transforms -----------------------------------------------------------------

void CSymbol::RotateQuarterTurns(int32_t x, int32_t y, int n) {
    // Turns -3 to -1 into the matching positive turns. Orient reduces its argument before it calls
    // this.
    if (n < 0) n += 4;
    // A quarter turn counts as 900, so 2700 with two more turns becomes (3 + 2) % 4 = 1, which is
    // 900.
    m_rotation = ((m_rotation / 900 + n) % 4) * 900;
    if (n == 0) return;
    std::vector<TTextField*> upright;
    ForEachGraphic([&](TGraphicObject& g) {
        if (g.IsText() && !g.RotatesWithSymbol()) {
            auto& field = static_cast<TTextField&>(g);
            // m_rotation already holds the new angle. The rectangle is saved here so that the text
            // can return to it when the symbol reaches 0 or 1800.
            if (m_rotation == 900) field.SetUprightRect(field.GetRect());
            upright.push_back(&field);
            return;
        }
        for (int i = 0; i < n; ++i) g.Rotate90(x, y, false);
    });
    // Sorts the texts from top to bottom, so that the stack built below keeps their visible order.
    for (size_t i = 0; i < upright.size(); ++i) {
        for (size_t j = i + 1; j < upright.size(); ++j) {
            if (upright[j]->GetDisplayRect().top < upright[i]->GetDisplayRect().top) {
                std::swap(upright[i], upright[j]);
            }
        }
    }
    // Taken after the other graphics have turned, and without texts, so the stack stands beside
    // the shape as it now looks.
    const CRect b = GetBounds();
    int32_t top = b.top;
    for (TTextField* field : upright) {
        // On its side, the symbol has its upright texts stacked to the right, 16 units from the
        // bounds and 16 apart. With right 100, top 0 and heights of 20, they start at x 116 and at
        // y 0 and 36. At 0 and 1800 they return to their saved rectangles.
        if (m_rotation == 900 || m_rotation == 2700) {
            const CRect& r = field->GetRect();
            field->MoveBy(b.right + 16 - r.left, top - r.top, false);
            top += field->GetUprightRect().Height() + 16;
        } else {
            const CRect& u = field->GetUprightRect();
            field->SetRect(u);
            field->SetPoint1(u.left, u.top);
            field->SetPoint2(u.right, u.bottom);
        }
    }
}

void CSymbol::Orient(int quarterTurns, bool flipHorizontal, bool flipVertical) {
    // The pins' minimum corner is the anchor: it is noted here and restored after the turn and
    // flips, so the symbol does not wander.
    const CPoint p0 = GetPinMinCornerOrOrigin();
    const CRect r = GetBoundsWithText();
    // The pivot is half the size rounded to a multiple of 32, so that points on the grid turn onto
    // the grid: a width of 100 gives 64. It need not be the true centre, since the shift to the
    // anchor follows.
    const int32_t cx =
        static_cast<int32_t>(((static_cast<int64_t>(r.right) - r.left) / 2 + 16) / 32 * 32);
    const int32_t cy =
        static_cast<int32_t>(((static_cast<int64_t>(r.bottom) - r.top) / 2 + 16) / 32 * 32);
    int n = quarterTurns % 4;
    if (n < 0) n += 4;
    // The turn has to come before the flips; for an odd number of turns the opposite order gives a
    // different picture.
    if (n != 0) RotateQuarterTurns(cx, cy, n);
    if (flipHorizontal) FlipHorizontal(cx, cy);
    if (flipVertical) FlipVertical(cx, cy);
    const CPoint p1 = GetPinMinCornerOrOrigin();
    const int32_t dx = p0.x - p1.x, dy = p0.y - p1.y;
    MoveBy(dx, dy);
    // Upright texts were put back in their saved places or passed over by the flips, so the anchor
    // shift is undone for them. After a plain turn to 900 or 2700 they stand beside the bounds and
    // must move along.
    if (m_rotation == 0 || m_rotation == 1800 || flipHorizontal || flipVertical) {
        ForEachGraphic([dx, dy](TGraphicObject& g) {
            if (g.IsText() && !g.RotatesWithSymbol()) g.MoveBy(-dx, -dy, false);
        });
    }
}

void CSymbol::FlipHorizontal(int32_t x, int32_t y) {
    ForEachGraphic([x, y](TGraphicObject& g) {
        if (g.IsText() && !g.RotatesWithSymbol()) return;
        g.FlipHorizontal(x, y, false);
    });
}

void CSymbol::FlipVertical(int32_t x, int32_t y) {
    ForEachGraphic([x, y](TGraphicObject& g) {
        if (g.IsText() && !g.RotatesWithSymbol()) return;
        g.FlipVertical(x, y, false);
    });
}

void CSymbol::Scale(double f) {
    ForEachGraphic([f](TGraphicObject& g) {
        // Each graphic is scaled with its top left at the origin and then placed at the scaled
        // position. That position is cut to whole units: 5 at f = 0.5 gives 2, and doubling it
        // again gives 4, not 5.
        const CPoint t = g.GetTopLeft();
        g.MoveBy(-t.x, -t.y, false);
        g.Scale(f);
        g.MoveBy(static_cast<int32_t>(f * t.x), static_cast<int32_t>(f * t.y), false);
    });
    // The factors accumulate, so scaling by 2 and then by 0.5 records 1 again.
    m_scaleFactor *= f;
}

void CSymbol::SetTextRotationFlags(bool flag) {
    ForEachGraphic([&](TGraphicObject& g) {
        if (!g.IsText()) return;
        auto& field = static_cast<TTextField&>(g);
        const std::string& text = field.GetText();
        // A turned or flipped part settles the matter before the text is looked at, and the flag
        // argument is then ignored. In tool state 5 the field is left wholly unchanged.
        if (m_part != nullptr && m_part->IsTurnedOrFlipped()) {
            if (m_part->GetToolState() != 5) {
                field.SetUprightRect(field.GetRect());
                field.SetRotatesWithSymbol(true);
            }
            return;
        }
        field.SetUprightRect(field.GetRect());
        if (ContainsSymbol(text, "value") && m_part != nullptr &&
            (m_part->IsMeter() || m_part->IsPortStyle())) {
            field.SetRotatesWithSymbol(true);
            return;
        }
        // Only an unrotated text with both brackets takes the flag; others keep the setting they
        // have.
        const size_t open = text.find('['), close = text.find(']');
        if (open == std::string::npos || close == std::string::npos || field.GetRotation() != 0) {
            return;
        }
        field.SetRotatesWithSymbol(flag);
        // A number accepted between the brackets overrides a false flag. In "x[12]" the brackets
        // are at 1 and 4, so "12" is tested. The check on the order keeps a text such as "]a["
        // from producing a negative length.
        if (close > open &&
            IsRezerNumber(std::string_view(text).substr(open + 1, close - open - 1))) {
            field.SetRotatesWithSymbol(true);
        }
    });
}

// ---- drawing ----------------------------------------------------------------------

void CSymbol::DrawGraphics(DrawContext& dc, int32_t x, int32_t y, int zoom, int kind, int mode,
                           bool valueTextOnly) {
    dc.SetMapMode(MapMode::Anisotropic);
    const double s = zoom / 32.0;
    // The graphics are left shifted on return, so that callers can add to the drawing in the same
    // position. Each caller must move them back by (-x, -y).
    MoveBy(x, y);
    const bool selected = IsSelected();
    // In mode 10 every graphic keeps its own selection mark instead of taking the symbol's.
    if (mode != 10) {
        ForEachGraphic([selected](TGraphicObject& g) { g.SetSelected(selected); });
    }
    const bool outline = m_part != nullptr && m_part->IsDragOutlineShown();
    // The order of the tests matters. Kinds 6, 1 and 3 come before the selection, and kind 5 comes
    // after it, so a selected symbol in mode 3 with kind 5 gets NotXorPen and not NotCopyPen. For
    // kind 6 a selected symbol leaves the pixels untouched unless the drag outline is shown.
    RasterOp op = RasterOp::CopyPen;
    if (kind == 6) {
        op = outline ? (selected ? RasterOp::NotXorPen : RasterOp::CopyPen)
                     : (selected ? RasterOp::Nop : RasterOp::CopyPen);
    } else if (kind == 1) {
        op = RasterOp::CopyPen;
    } else if (kind == 3) {
        op = RasterOp::NotXorPen;
    } else if ((mode == 3 || mode == 5) && selected) {
        op = RasterOp::NotXorPen;
    } else if (kind == 5) {
        op = RasterOp::NotCopyPen;
    }
    dc.SetROP2(op);
    if (valueTextOnly) {
        for (TGraphicObject* g : m_idTable) {
            if (g != nullptr && g->IsText() &&
                EqualsNoCase(static_cast<TTextField*>(g)->GetText(), "[value]")) {
                g->Draw(mode, kind, dc, s, x, y);
            }
        }
        return;
    }
    // Graphics without an id are drawn first, so those with ids lie above them, in the order of
    // the ids.
    ForEachGraphic([&](TGraphicObject& g) {
        if (g.GetId() == -1) g.Draw(mode, kind, dc, s, x, y);
    });
    for (TGraphicObject* g : m_idTable) {
        if (g != nullptr) g->Draw(mode, kind, dc, s, x, y);
    }
}

void CSymbol::Draw(DrawContext& dc, int32_t x, int32_t y, int quarterTurns, bool flipH, bool flipV,
                   int zoom, int kind, int mode) {
    // FindFieldTextAt finds nothing until this has been set.
    m_drawn = true;
    DrawGraphics(dc, x, y, zoom, kind, mode);
    MoveBy(-x, -y);
}

void CSymbol::DrawWithPinStates(DrawContext& dc, int32_t x, int32_t y, int quarterTurns, bool flipH,
                                bool flipV, int zoom, int kind, int mode, bool showPinNames,
                                bool showPadNames) {
    m_drawn = true;
    DrawGraphics(dc, x, y, zoom, kind, mode);
    const double s = zoom / 32.0;
    // The labels are drawn while the graphics are still shifted, so this loop has to stay ahead of
    // the final MoveBy.
    for (TGraphicObject* g : m_idTable) {
        if (g == nullptr || !g->IsPin()) continue;
        auto* pin = static_cast<CPin*>(g);
        if (m_part == nullptr) {
            pin->DrawNameOnSchematic(mode, dc, s, x, y);
            continue;
        }
        std::string mapped, symbolPin;
        // A pin without a text record on the part gets no label at all.
        if (!m_part->FindPinTextRecord(pin->GetName(), mapped, symbolPin)) continue;
        const bool entry = m_part->HasPackage() && m_part->HasPinMapEntry(symbolPin);
        std::string label;
        // With both kinds of name shown, a mapped name "PA0" and a pad "3" give "PA0;3"; with pad
        // names alone the label is "3". Without a map entry the symbol's own pin name stands in
        // for the mapped one.
        if (showPinNames) label = entry ? mapped : symbolPin;
        if (showPadNames) {
            if (showPinNames) label += ";";
            if (m_part->PackageHasPcbLanguage() && entry) label += m_part->GetPadName(symbolPin);
        }
        pin->DrawLabelText(mode, dc, s, x, y, label);
    }
    MoveBy(-x, -y);
}

void CSymbol::DrawValueText(DrawContext& dc, int32_t x, int32_t y, int quarterTurns, bool flipH,
                            bool flipV, int zoom, int kind, int mode) {
    DrawGraphics(dc, x, y, zoom, kind, mode, true);
    MoveBy(-x, -y);
}

CRect CSymbol::PreviewTextBounds(DrawContext& dc, const SymbolPart* part,
                                 const LogFont& labelFont) const {
    // Starts fully inverted, so texts lying wholly at negative coordinates are measured correctly
    // too. If there is nothing to measure, growing another rectangle by this one leaves it
    // unchanged.
    CRect total(kEmpty, kEmpty, -kEmpty, -kEmpty);
    ForEachGraphic([&](TGraphicObject& g) {
        if (g.GetId() == -1 && g.IsText())
            GrowBy(total, static_cast<const TTextField&>(g).EditorTextRect(dc));
    });
    for (TGraphicObject* g : m_idTable) {
        if (g == nullptr) continue;
        if (g->IsText()) {
            const auto& field = static_cast<const TTextField&>(*g);
            // Must use the same choice of texts as the drawing loop in DrawPreview, or the window
            // would be fitted to texts that are not drawn.
            if (IsPreviewedText(field, part)) GrowBy(total, field.EditorTextRect(dc));
        } else if (g->IsPin()) {
            GrowBy(total, static_cast<const CPin*>(g)->CalcLabelRect(dc, labelFont));
        }
    }
    return total;
}

void CSymbol::DrawPreview(DrawContext& dc, const CRect& target, const SymbolPart* part,
                          int labelMode, const LogFont& labelFont, bool allTexts) {
    m_drawn = true;
    dc.SetMapMode(MapMode::Anisotropic);
    CRect r = GetDisplayBounds(dc, part, allTexts);
    dc.SetViewportOrg(target.TopLeft());
    dc.SetWindowOrg(SymbolDisplaySettings::Get().windowOrigin);
    // A symbol without extent (a single straight line, or nothing drawable
    // at all, which leaves the empty start value) draws nothing.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const CSize viewport{target.Width(), std::abs(target.Height())};
    // The 16 units make a margin of 8 on each side, which the shift further down relies on.
    CSize window{r.Width() + 16, r.Height() + 16};
    dc.SetWindowExt(window);
    dc.SetViewportExt(viewport);
    // The texts are set in fonts whose heights are logical units while the
    // preview stretches each axis on its own, so a text may come out wider
    // than its rectangle. Widening the window in both directions alike keeps
    // the stretch and with it every text's logical size: what they cover,
    // measured as they are drawn, then fits after a pass or two (rounding
    // of the font sizes may ask a little more).
    for (int pass = 0; pass < 4 && viewport.cx > 0 && viewport.cy > 0; ++pass) {
        // r only ever grows, so what an earlier pass found necessary is kept.
        GrowBy(r, PreviewTextBounds(dc, part, labelFont));
        // The larger of the two ratios is applied to both axes. If a window of 100 by 60 needs a
        // width of 150, k is 1.5 and the window becomes 150 by 90.
        const double k = std::max((r.Width() + 16.0) / window.cx, (r.Height() + 16.0) / window.cy);
        if (k <= 1) break;
        auto grown = [k](int32_t v) {
            // Rounding up keeps the new window from falling just short, and the cap keeps the
            // value within 32 bits.
            return static_cast<int32_t>(std::min(std::ceil(v * k), 1e9));
        };
        window = {grown(window.cx), grown(window.cy)};
        // Set at once because the next pass measures the texts through this context.
        dc.SetWindowExt(window);
        dc.SetViewportExt(viewport);
    }
    // Room left over in one direction is shared on both sides.
    const int32_t dx = 8 - r.left + (window.cx - r.Width() - 16) / 2;
    const int32_t dy = 8 - r.top + (window.cy - r.Height() - 16) / 2;
    // With r.left at 40, a width of 84 and a window of 116, dx is 8 - 40 + 8 = -24. The symbol
    // then covers 16 to 100 and has 16 units free on both sides.
    MoveBy(dx, dy);
    dc.SetROP2(RasterOp::CopyPen);
    ForEachGraphic([&dc](TGraphicObject& g) {
        if (g.GetId() == -1) g.DrawInEditor(0, dc);
    });
    for (TGraphicObject* g : m_idTable) {
        if (g == nullptr) continue;
        if (g->IsText() && !IsPreviewedText(static_cast<const TTextField&>(*g), part)) continue;
        g->DrawInEditor(0, dc);
    }
    // Labels get a pass of their own so that no other graphic is drawn over them.
    for (TGraphicObject* g : m_idTable) {
        if (g != nullptr && g->IsPin()) static_cast<CPin*>(g)->DrawLabel(labelMode, dc, labelFont);
    }
    MoveBy(-dx, -dy);
}

void CSymbol::FormatTextFields(DrawContext& dc) {
    if (m_part == nullptr) return;
    const int grid = m_part->GetViewGridSize();
    // Guards the division below; a grid of 16 gives a factor of 2.
    if (grid <= 0) return;
    ForEachGraphic([&](TGraphicObject& g) {
        if (g.IsText()) static_cast<TTextField&>(g).CalcTextRect(dc, 32.0 / grid);
    });
}

// ---- hit tests and texts ------------------------------------------------------------

TGraphicObject* CSymbol::FindFieldTextAt(CPoint point) const {
    if (!m_drawn) return nullptr;
    for (const auto& g : m_drawingList) {
        if (!g || !g->IsText()) continue;
        const auto& field = static_cast<const TTextField&>(*g);
        const std::string& text = field.GetText();
        const size_t open = text.find('[');
        if (open == std::string::npos) continue;
        const size_t close = text.find(']', open + 1);
        // Requires at least one character between the brackets: in "[]" the closing one is at 1,
        // below 0 + 2, so the text is passed over.
        if (close == std::string::npos || close < open + 2) continue;
        const std::string inner = text.substr(open + 1, close - open - 1);
        const bool digitsOnly = std::all_of(inner.begin(), inner.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        // A bracketed plain number such as "[12]" is not a field to click on, while "[1a]" is.
        if (digitsOnly) continue;
        if (field.GetDisplayRect().PtInRect(point)) return g.get();
    }
    return nullptr;
}

TGraphicObject* CSymbol::FindClickableObjectAt(int32_t px, int32_t py, int32_t partX, int32_t partY,
                                               int zoom) const {
    if (zoom == 0) return nullptr;
    // Reverses the drawing scale of zoom / 32: at zoom 16, a point 10 from the part lies at 20 in
    // the symbol. The product is formed in 64 bits to avoid overflow.
    const int32_t x = static_cast<int32_t>(static_cast<int64_t>(px - partX) * 32 / zoom);
    const int32_t y = static_cast<int32_t>(static_cast<int64_t>(py - partY) * 32 / zoom);
    for (const auto& g : m_drawingList) {
        if (g && g->GetOperation() != kOperationNone && !g->GetPinName().empty() &&
            g->HitTest(x, y, 6)) {
            return g.get();
        }
    }
    return nullptr;
}

std::string CSymbol::GetPinListText() const {
    std::string text = "name\tx\ty\r\n";
    std::vector<CPin*> pins;
    CollectPins(pins);
    for (const CPin* pin : pins) {
        const CPoint c = pin->GetConnectionPoint();
        // Positions are given in cells of 32 units with the fraction cut off, so an x of 95
        // appears as 2.
        text += pin->GetName() + "\t" + std::to_string(c.x / 32) + "\t" + std::to_string(c.y / 32) +
                "\r\n";
    }
    return text;
}

// Appends the names without clearing the vector: first the pins outside the rightmost column, then
// those in it, each group from top to bottom. A at cell (0, 3), B at (4, 1) and C at (0, 1) give
// C, A, B.
void CSymbol::GetPinNamesByPosition(std::vector<std::string>& names) const {
    struct Entry {
        std::string name;
        uint16_t gx, gy;
    };
    std::vector<Entry> entries;
    std::vector<CPin*> pins;
    CollectPins(pins);
    uint16_t m = 0;
    for (const CPin* pin : pins) {
        const CPoint c = pin->GetConnectionPoint();
        Entry e{pin->GetName(), static_cast<uint16_t>(c.x / 32), static_cast<uint16_t>(c.y / 32)};
        m = std::max(m, e.gx);
        entries.push_back(std::move(e));
    }
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Moves the pins of the rightmost column m behind the others, so that the next loops
            // can sort each group within its own places.
            if (entries[j].gx < m && entries[i].gx >= m) std::swap(entries[i], entries[j]);
        }
    }
    for (bool rightColumn : {true, false}) {
        for (size_t i = 0; i < n; ++i) {
            if ((entries[i].gx == m) != rightColumn) continue;
            for (size_t j = i + 1; j < n; ++j) {
                if ((entries[j].gx == m) != rightColumn) continue;
                if (entries[j].gy < entries[i].gy) std::swap(entries[i], entries[j]);
            }
        }
    }
    for (const Entry& e : entries) names.push_back(e.name);
}

int CSymbol::CountFieldTexts() const {
    int count = 0;
    // Goes through the id table, so texts without an id are not counted.
    for (const TGraphicObject* g : m_idTable) {
        if (g == nullptr || !g->IsText()) continue;
        const std::string& text = static_cast<const TTextField*>(g)->GetText();
        const size_t close = text.find(']');
        // A closing bracket at index 1, as in "[]", leaves no room for a name and is not counted.
        if (text.find('[') != std::string::npos && close != std::string::npos && close >= 2)
            ++count;
    }
    return count;
}
