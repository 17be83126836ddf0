/*
 * Holds one symbol's graphics in memory, loads them from the parts database or an archive, and
 * draws them as a preview. Two lists work together: m_graphics owns the objects in order of
 * arrival, and m_pinTable points into it, indexed by the stored draw order. A restore finds the
 * symbol's row, clears the old content, copies the row's fields and then lets each recordset add
 * its graphics through InsertPin. Guarded wraps that work, so a database error that reaches it
 * leaves the symbol empty and marked as failed.
 */
#include "partsdb/SymbolTemplate.h"

#include <algorithm>
#include <functional>

#include "partsdb/PartsDatabase.h"
#include "partsdb/SeekRoutines.h"
#include "platform/DrawContext.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "symbols/GroupObject.h"
#include "symbols/Pin.h"
#include "symbols/SymbolDisplaySettings.h"

Z9_IMPLEMENT_SERIAL(CSymbolTemplate, CElementInList, 0x80000000u)

namespace {

// Trailing blanks stay: "  R1 " becomes "R1 ". A text of blanks alone gives an empty string.
std::string WithoutLeadingBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Sets the template-archive flag for one record and clears it after, also
// when the record fails.
struct TemplateArchiveScopeSymbolTemplate {
    // The old value is not saved, so these scopes must not be nested: the inner one would clear
    // the flag while the outer record is still being handled.
    TemplateArchiveScopeSymbolTemplate() { TemplateArchiveFlag = true; }
    ~TemplateArchiveScopeSymbolTemplate() { TemplateArchiveFlag = false; }
    // A copy's destructor would clear the flag too early, so copying is forbidden.
    TemplateArchiveScopeSymbolTemplate(const TemplateArchiveScopeSymbolTemplate&) = delete;
    TemplateArchiveScopeSymbolTemplate& operator=(const TemplateArchiveScopeSymbolTemplate&) =
        delete;
};

}  // namespace

// Makes a deep copy of the graphics, while m_parts still refers to the same parts database as the
// source.
CSymbolTemplate::CSymbolTemplate(const CSymbolTemplate& other)
    : CElementInList(other),
      m_restored(other.m_restored),
      m_pinCount(other.m_pinCount),
      m_parts(other.m_parts),
      m_category(other.m_category),
      m_databaseId(other.m_databaseId),
      m_storedName(other.m_storedName),
      m_alternateSymbol(other.m_alternateSymbol),
      m_ieee(other.m_ieee),
      m_ownerTemplate(other.m_ownerTemplate) {
    m_graphics.reserve(other.m_graphics.size());
    for (size_t i = 0; i < other.m_graphics.size(); ++i) {
        const TGraphicObject* source = other.m_graphics[i].get();
        std::unique_ptr<TGraphicObject> clone = source ? source->Clone() : nullptr;
        if (clone) {
            clone->SetDrawOrder(static_cast<int32_t>(i));
            // The clone must name the copy as its owner, not the template it was cloned from.
            clone->SetOwner(this);
        }
        // A null is stored as well, so that indexes in both lists agree; the mapping of the id
        // table below depends on it.
        m_graphics.push_back(std::move(clone));
    }
    m_pinTable.reserve(other.m_pinTable.size());
    for (const TGraphicObject* entry : other.m_pinTable) {
        // Translates each pointer by position: an entry that is graphic 4 of the source becomes
        // graphic 4 of the copy. An empty slot stays null, so the ids keep their places.
        TGraphicObject* mapped = nullptr;
        for (size_t i = 0; entry != nullptr && i < other.m_graphics.size(); ++i) {
            if (other.m_graphics[i].get() == entry) {
                mapped = m_graphics[i].get();
                break;
            }
        }
        m_pinTable.push_back(mapped);
    }
}

CSymbolTemplate::~CSymbolTemplate() { Clear(); }

void CSymbolTemplate::SettleGraphics() {
    for (size_t i = 0; i < m_graphics.size(); ++i) {
        if (!m_graphics[i]) continue;
        m_graphics[i]->SetDrawOrder(static_cast<int32_t>(i));
        m_graphics[i]->SetOwner(this);
    }
}

void CSymbolTemplate::ReadGraphics(Archive& ar) {
    Clear();
    auto checkedCount = [&ar](const char* what) {
        const uint32_t count = ar.ReadCount();
        // Each object is counted as at least two bytes, so an absurd count fails before memory is
        // reserved for it: 100 objects with 150 bytes left would need 200. The 64-bit product
        // keeps a huge count from wrapping to a small number.
        if (static_cast<uint64_t>(count) * 2 > ar.Bytes().size() - ar.Position())
            ar.Fail(std::string("count of ") + what + " larger than the data left");
        return count;
    };
    const uint32_t drawn = checkedCount("symbol template graphics");
    m_graphics.reserve(drawn);
    for (uint32_t i = 0; i < drawn; ++i) {
        auto* graphic = ar.ReadObjectAs<TGraphicObject>();
        ar.Adopt(graphic);
        m_graphics.emplace_back(graphic);
    }
    // The id table only points into the graphics: anything else would be
    // owned by no one.
    const uint32_t ids = checkedCount("symbol template ids");
    m_pinTable.reserve(ids);
    for (uint32_t i = 0; i < ids; ++i) {
        // The graphics have to be read before this table, since each entry is compared by address
        // with the ones already owned. Entries stay plain pointers, and null marks an unused id.
        auto* graphic = ar.ReadObjectAs<TGraphicObject>();
        if (graphic != nullptr &&
            std::none_of(m_graphics.begin(), m_graphics.end(),
                         [graphic](const auto& g) { return g.get() == graphic; })) {
            ar.Fail("symbol template id names a graphic outside its graphics");
        }
        m_pinTable.push_back(graphic);
    }
}

// Both branches must handle the fields in the same order, because the archive holds them one after
// another without names.
void CSymbolTemplate::Serialize(Archive& ar) {
    TemplateArchiveScopeSymbolTemplate flag;
    if (ar.IsStoring()) {
        ar << FileVersionWritten;
        CElementInList::Serialize(ar);
        ar.WriteCount(static_cast<uint32_t>(m_graphics.size()));
        for (const auto& g : m_graphics) ar.WriteObject(g.get());
        ar.WriteCount(static_cast<uint32_t>(m_pinTable.size()));
        for (const TGraphicObject* g : m_pinTable) ar.WriteObject(g);
        ar << m_pinCount;
        ar.WriteString(m_description);
        ar.WriteString(m_name);
        ar.WriteRaw(m_rects, sizeof m_rects);
        ar << m_ieee;
        ar.WriteString(m_alternateSymbol);
    } else {
        FileVersionRead = ar.ReadWord();
        CElementInList::Serialize(ar);
        ReadGraphics(ar);
        ar >> m_pinCount;
        m_description = ar.ReadString();
        m_name = ar.ReadString();
        // Older records lack the later fields. Version 20, for example, has the rectangles but not
        // the IEEE flag or the alternate symbol, and those two members then keep their present
        // values.
        if (FileVersionRead > 4) ar.ReadRaw(m_rects, sizeof m_rects);
        if (FileVersionRead > 27) {
            ar >> m_ieee;
            m_alternateSymbol = ar.ReadString();
        }
    }
    SettleGraphics();
}

void CSymbolTemplate::DrawPreview(DrawContext& dc, const CRect& target, int labelMode) {
    dc.SetMapMode(MapMode::Anisotropic);
    const CRect start = GetBoundingRect();
    // Shifts the real graphics so that their top left corner becomes the origin, which is why
    // const callers go through DrawPreviewOfCopy.
    MoveBy(-start.left, -start.top);
    const CRect r = GetBoundingRect();
    // A zero extent cannot be scaled to the target, so a symbol without width or height is not
    // drawn.
    if (r.Width() == 0 || r.Height() == 0) return;
    dc.SetWindowOrg(r.TopLeft());
    dc.SetWindowExt({r.Width(), r.Height()});
    dc.SetViewportOrg(target.TopLeft());
    dc.SetViewportExt({target.Width(), std::abs(target.Height())});
    dc.SetROP2(RasterOp::CopyPen);
    for (const auto& g : m_graphics) {
        // Graphics with id -1 are painted here, before the id table; the rest follow in table
        // order, so later slots cover earlier ones.
        if (g && g->GetId() == -1) g->DrawInEditor(0, dc);
    }
    for (TGraphicObject* g : m_pinTable) {
        if (g != nullptr) g->DrawInEditor(0, dc);
    }
    std::vector<CPin*> pins;
    // Labels come last, on top of the shapes, and include pins inside groups.
    CollectPins(pins);
    const LogFont font = SymbolDisplaySettings::Get().defaultPinFont;
    for (CPin* pin : pins) pin->DrawLabel(labelMode, dc, font);
}

void CSymbolTemplate::DrawPreviewOfCopy(DrawContext& dc, const CRect& target, int labelMode) const {
    CSymbolTemplate copy(*this);
    copy.DrawPreview(dc, target, labelMode);
}

// Files the graphic under `index` in the id table and returns its position in m_graphics, which is
// a different number. From an empty table, index 3 makes four slots and fills the last; index 1
// then fills its waiting slot; a second index 1 is inserted there and pushes the later entries up
// by one. The graphic must not be null.
int CSymbolTemplate::InsertPin(int index, std::unique_ptr<TGraphicObject> graphic) {
    TGraphicObject* kept = graphic.get();
    int id = index;
    if (index < 0) {
        id = static_cast<int>(m_pinTable.size());
        m_pinTable.push_back(kept);
    } else if (static_cast<size_t>(index) >= m_pinTable.size()) {
        // Rows arrive table by table, so a later id may come first: its slot
        // waits for it rather than shifting the ids of those already in.
        m_pinTable.resize(static_cast<size_t>(index) + 1, nullptr);
        m_pinTable[static_cast<size_t>(index)] = kept;
    } else if (m_pinTable[static_cast<size_t>(index)] == nullptr) {
        m_pinTable[static_cast<size_t>(index)] = kept;
    } else {
        m_pinTable.insert(m_pinTable.begin() + index, kept);
    }
    kept->SetId(static_cast<int16_t>(id), false);
    m_graphics.push_back(std::move(graphic));
    const int position = static_cast<int>(m_graphics.size()) - 1;
    kept->SetDrawOrder(position);
    // Counts graphics of any kind, not pins alone; CountPins gives the number of pins.
    ++m_pinCount;
    return position;
}

// Pins inside groups are not counted, which matches GetPin: numbers from 0 to one below this count
// find a pin there.
int CSymbolTemplate::CountPins() const {
    return static_cast<int>(std::count_if(m_graphics.begin(), m_graphics.end(), [](const auto& g) {
        return g && g->GetShapeType() == kShapePin;
    }));
}

TGraphicObject* CSymbolTemplate::GetPin(int n) const {
    if (n < 0) return nullptr;
    for (const auto& g : m_graphics) {
        // The test order matters: n goes down only when a pin is met. For a line, pin A and pin B,
        // n = 1 passes A, drops to 0 and returns B.
        if (g && g->GetShapeType() == kShapePin && n-- == 0) return g.get();
    }
    return nullptr;
}

// Appends to `pins` without emptying it and follows groups, so it can find more than CountPins.
// The pointers remain owned by the template or its groups.
void CSymbolTemplate::CollectPins(std::vector<CPin*>& pins) const {
    for (const auto& g : m_graphics) {
        if (!g) continue;
        if (g->IsPin()) {
            pins.push_back(static_cast<CPin*>(g.get()));
        } else if (auto* group = dynamic_cast<TGroupObject*>(g.get())) {
            group->CollectPins(pins);
        }
    }
}

CRect CSymbolTemplate::GetBoundingRect() const {
    // Starts inside out, so the first graphic replaces the left and top as long as it lies below
    // 10000. A symbol without graphics returns this starting rectangle unchanged.
    CRect bounds(10000, 10000, 0, 0);
    for (const auto& g : m_graphics) {
        if (!g) continue;
        CRect r;
        g->GetBoundingRect(r);
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

void CSymbolTemplate::MoveBy(int32_t dx, int32_t dy) {
    for (const auto& g : m_graphics) {
        if (g) g->MoveBy(dx, dy, false);
    }
}

// The view borrows its graphics: the pointers are valid until Clear runs or the template is
// destroyed. Null entries are kept, so positions match m_graphics.
SymbolTemplateView CSymbolTemplate::View() const {
    SymbolTemplateView view;
    for (const auto& g : m_graphics) view.drawingList.push_back(g.get());
    view.idTable = m_pinTable;
    view.graphicCount = m_pinCount;
    view.name = m_name;
    view.ieee = m_ieee;
    view.alternateSymbol = m_alternateSymbol;
    view.categoryName = m_category;
    view.databaseId = m_databaseId;
    return view;
}

void CSymbolTemplate::Clear() {
    // The id table goes first, so that it never points at graphics already destroyed.
    m_pinTable.clear();
    m_graphics.clear();
    m_pinCount = 0;
}

void CSymbolTemplate::TakeSymbolRow() {
    CSymbSet& row = *m_parts->m_pSymbSet;
    m_databaseId = row.m_id;
    m_alternateSymbol = row.m_alternateSymbol;
    m_ieee = row.m_IsIEEE;
    // Emptied first, so the category of a symbol loaded earlier cannot remain if the lookup writes
    // nothing.
    m_category.clear();
    m_parts->CategoryIDtoName(row.m_CategoryID, m_category);
}

void CSymbolTemplate::RestoreGraphics(const std::string& name) {
    // The order of these calls sets the order in m_graphics, pins first and texts last. The id
    // table follows the stored draw orders instead.
    m_parts->m_pPinSet->RestorePins(*this, name);
    m_parts->m_pGraphObjectSet->RestoreObjects(*this, name);
    m_parts->m_pPolySet->RestorePolygons(*this, name, *m_parts->m_pPolyPtSet);
    m_parts->m_pGrpSet->RestoreGroups(*this, name);
    m_parts->m_pTextSet->RestoreTexts(*this, name);
}

// Runs `body` and answers what it answers, or false after a database error. m_readFailed lets the
// caller tell a failed read from a symbol that was not found.
bool CSymbolTemplate::Guarded(bool useCurrentRow, const char* failure,
                              const std::function<bool(CSymbSet&)>& body) {
    CSymbSet& row = *m_parts->m_pSymbSet;
    bool done = false;
    m_readFailed = false;
    try {
        done = body(row);
    } catch (const DatabaseError&) {
        // A symbol missing some of its graphics would be placed as if whole.
        Clear();
        m_readFailed = true;
        ShowMessage(failure);
    }
    // The symbol row is closed just when the restore positioned it itself; a current row belongs
    // to the caller, who may still be walking the recordset.
    if (!useCurrentRow && row.IsOpen()) row.Close();
    return done;
}

bool CSymbolTemplate::Restore(int32_t id, bool useCurrentRow) {
    if (id < 0) {
        ShowMessage("Bad symbol ID: -1");
        return false;
    }
    if (!m_parts || !m_parts->m_pSymbSet) return false;
    // With no such row the answer is false before anything is cleared, so the present content
    // survives. With useCurrentRow the id is not compared with the row; the caller must already
    // stand on it.
    if (!useCurrentRow && !SeekByID(*m_parts->m_pSymbSet, id)) return false;
    return Guarded(useCurrentRow, "exception in CSymbolTemplate::Restore(long", [&](CSymbSet& row) {
        Clear();
        TakeSymbolRow();
        m_storedName = row.m_symbolName;
        m_name = row.m_symbolName;
        m_description = row.m_description;
        RestoreGraphics(m_storedName);
        m_restored = 1;
        return true;
    });
}

bool CSymbolTemplate::RestoreByName(const std::string& name, bool useCurrentRow) {
    if (!m_parts || !m_parts->m_pSymbSet) return false;
    return Guarded(useCurrentRow, "exception in CSymbolTemplate::Restore(CString",
                   [&](CSymbSet& row) {
                       if (!useCurrentRow) {
                           if (row.IsOpen()) row.Close();
                           row.SetFilter(Filter::Equals("symbol name", name));
                           row.Open();
                       }
                       // Tested before Clear, so an unknown name leaves the loaded symbol as it
                       // was.
                       if (row.IsEOF()) return false;
                       Clear();
                       const std::string trimmed = WithoutLeadingBlanks(name);
                       TakeSymbolRow();
                       RestoreGraphics(trimmed);
                       m_name = trimmed;
                       m_restored = 1;
                       return true;
                   });
}
