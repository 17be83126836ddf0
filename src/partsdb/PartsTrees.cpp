/*
 * Fills three browser trees of parts, arranged by category, by manufacturer and by first
 * character. Refresh makes the upper items, and OnItemExpanding calls the tree's own Expand, which
 * reads an item's parts from the database when it is first opened. Expand turns the item and the
 * host's switches into filters, and InsertPartItems or InsertModelPartItems runs them and passes
 * the rows to ListRows, with one FillState carried through the fill. An empty placeholder child
 * makes an unfilled item expandable. Items are tied to categories, manufacturers and groups by
 * their text, so changing how a text is shown also changes how it is found.
 */
#include "partsdb/PartsTrees.h"

#include <algorithm>
#include <map>
#include <set>

#include "partsdb/CategoryTree.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/TableRoutines.h"
#include "platform/Database.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"

namespace {

// Passed to the host's SetEditingState, so the number has to agree with the host's own numbering
// of states.
constexpr int kStateSelect = 4;

// Folds only A to Z, so the order does not depend on the locale. Digits compare as characters:
// LM10 comes before LM9, because 1 is less than 9.
int CompareNoCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        // The casts make bytes above 127 sort after ASCII. Where char is signed they would
        // otherwise count as negative and come first.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // The common part is equal here, so the shorter text goes first: LM35 before LM358.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Lets sets and maps treat lm324 and LM324 as one key. The spelling inserted first is the one
// kept.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return CompareNoCase(a, b) < 0;
    }
};

// The packages condition of a document listing only parts with packages.
Filter WithPackages(const Filter& filter, const BrowserSwitches& sw) {
    return sw.onlyWithPackages ? (filter && !Filter::Equals("Package", std::string())) : filter;
}

}  // namespace

// ---- items -------------------------------------------------------------------------

std::vector<std::string> PartsTreeItem::ChildTexts() const {
    std::vector<std::string> texts;
    for (const auto& child : m_children) texts.push_back(child->m_text);
    return texts;
}

std::vector<std::string> PartsTreeItem::ChildEntries() const {
    // The image number follows the last slash, since the text may contain slashes itself: BC547
    // with image 2 gives BC547/2. A placeholder appears as a slash and its number.
    std::vector<std::string> entries;
    for (const auto& child : m_children)
        entries.push_back(child->m_text + "/" + std::to_string(child->m_image));
    return entries;
}

// Looks at direct children only and matches case exactly, unlike the sort order. The first of
// several equal texts wins. The pointer returned is not owned by the caller and ends with the
// item.
PartsTreeItem* PartsTreeItem::FindChild(std::string_view text) const {
    for (const auto& child : m_children)
        if (child->m_text == text) return child.get();
    return nullptr;
}

// The parent owns the new item, and the pointer returned stays valid while siblings are added,
// because the vector moves only the owning pointers. A sorted insert expects the children to be in
// CompareNoCase order already.
PartsTreeItem* PartsTreeItems::Insert(PartsTreeItem* parent, std::string text, int image,
                                      bool sorted) {
    auto& children = parent->m_children;
    auto at = children.end();
    // Rows mostly come in name order: after the last child is then the place.
    if (sorted && !children.empty() && CompareNoCase(text, children.back()->m_text) < 0) {
        // Finds the first child greater than the text, so equal texts keep their order of arrival.
        // With children A, C and E, inserting B searches and lands before C, while F is not less
        // than E and goes to the end without a search.
        at = std::upper_bound(children.begin(), children.end(), text,
                              [](const std::string& t, const std::unique_ptr<PartsTreeItem>& c) {
                                  return CompareNoCase(t, c->m_text) < 0;
                              });
    }
    // The text is moved away here, so the search above has to come first. The raw pointer is
    // likewise taken before ownership passes to the vector.
    auto item = std::make_unique<PartsTreeItem>(std::move(text), image, parent);
    PartsTreeItem* raw = item.get();
    children.insert(at, std::move(item));
    ++m_revision;
    return raw;
}

void PartsTreeItems::Delete(PartsTreeItem* item) {
    // The root has no parent and cannot be deleted this way; null is ignored too. Neither case
    // changes the revision.
    if (item == nullptr || item->m_parent == nullptr) return;
    auto& siblings = item->m_parent->m_children;
    // Matches by address, so a sibling with the same text stays. The whole subtree goes with the
    // item, and pointers into it must not be used afterwards.
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [item](const auto& c) { return c.get() == item; }),
                   siblings.end());
    ++m_revision;
}

void PartsTreeItems::DeleteChildren(PartsTreeItem* item) {
    item->m_children.clear();
    ++m_revision;
}

// ---- clauses -----------------------------------------------------------------------

int PartsTreeMode(const PartsTreeHost& host) {
    // In the loose-part listing 0 adds the digital clause, 1 adds the analog clause, and 2 adds
    // neither. Without an active schematic the mode is 2, so nothing is narrowed by circuit type.
    return host.HasActiveSchematic() ? host.GetCircuitMode() : 2;
}

Filter DigitalModelClause() {
    return Filter::In("Internal Type", {FieldValue(int32_t{1}), FieldValue(int32_t{43}),
                                        FieldValue(int32_t{54}), FieldValue(int32_t{55})});
}

// Not the opposite of DigitalModelClause: it excludes 54 alone. A model of type 43 passes both
// clauses, one of type 54 only the digital one, and one of type 2 only this one.
Filter AnalogModelClause() { return !Filter::Equals("Internal Type", int32_t{54}); }

// Used when a family item is filled. The device condition keeps out rows that may have counted
// towards the size of the family but are not devices.
Filter FamilyItemClause(const std::string& family) {
    return Filter::Equals("Family Name", family) && Filter::Equals("IsNotDevice", int32_t{0});
}

// The position of a label is its group number, shared by GroupFilter, IndexOf and m_flags. The
// first label is only a caption, because group 0 has a filter of its own.
const char* const CTreeViewPartName::kGroups[kGroupCount] = {
    "0-9", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N",   "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Group 1 gives the pattern A*. The number is used as an index unchecked, so the caller must pass
// one below kGroupCount.
Filter GroupFilter(size_t group) {
    if (group > 0)
        return Filter::Like("Device Name", std::string(CTreeViewPartName::kGroups[group]) + "*");
    // Group 0 takes whatever lies outside both letter ranges, not digits alone: 2N2222 sorts
    // before A and is listed. Two ranges are needed in case the database compares case, as one
    // range would then let the other case through.
    const Filter upper = Filter::GreaterOrEqual("Device Name", std::string("A")) &&
                         Filter::Less("Device Name", std::string("ZZZZ"));
    const Filter lower = Filter::GreaterOrEqual("Device Name", std::string("a")) &&
                         Filter::Less("Device Name", std::string("zzzz"));
    return !upper && !lower;
}

// ---- shared behaviour --------------------------------------------------------------

CPartsTreeView::CPartsTreeView(PartsDatabase& parts, PartsTreeHost& host)
    : m_parts(parts), m_host(host) {}

CPartsTreeView::~CPartsTreeView() = default;

bool CPartsTreeView::OnItemExpanding(PartsTreeItem* item) {
    // Returns before BeginWait, so the wait state is not entered when there is nothing to do.
    if (item == nullptr || !m_parts.IsDatabaseOpen()) return true;
    m_host.BeginWait();
    try {
        Expand(item);
    } catch (const DatabaseError& e) {
        // A half-read list would look complete: the item goes back to its
        // unfilled state, so the next expansion reads it again.
        ReportDaoException(e);
        m_items.DeleteChildren(item);
        m_items.Insert(item, "", kImagePart, false);
        // Folder items have a loaded mark kept outside the item, and leaving it set would make the
        // next expansion return early. A family item needs no such step, because the placeholder
        // just inserted is its mark.
        MarkUnloaded(item);
    }
    // Two of the Expand methods set this flag and may return from several places. Clearing it here
    // covers all those returns and the database error as well.
    m_busy = false;
    m_host.EndWait();
    return true;
}

int CPartsTreeView::OnBeginDrag(PartsTreeItem* item) {
    if (item == nullptr || IsGroupItem(item)) return 0;
    const int image = item->GetImage();
    // A range test, so it depends on the order of the image constants. A new image placed between
    // these two would get the message instead of being dragged as a part.
    if (image >= kImageLeafCategory && image <= kImageFamily) {
        ShowMessage(kDragMessage);
    } else if (m_host.HasActiveSchematic()) {
        m_host.HandOffPart(item->GetText());
    }
    return 0;
}

void CPartsTreeView::OnSelChanged(PartsTreeItem* selected) {
    // Selection changes raised while an item is being filled are ignored, so they neither alter
    // the editing state nor start a preview.
    if (m_busy) return;
    m_host.SetEditingState(kStateSelect);
    if (selected != nullptr && ShouldPreview(selected)) m_host.PreviewPart(selected->GetText());
}

int CPartsTreeView::ListingImage(const PartsTreeItem* item) const {
    // The top level lists parts as a category item does.
    return item == &m_items.Root() ? kImageFolder : item->GetImage();
}

// Only the first child is examined, which leaves a filled item untouched. It has to run before
// parts go in: a leftover empty text would stay first and make a filled family look unfilled.
void CPartsTreeView::DeletePlaceholder(PartsTreeItem* item) {
    PartsTreeItem* first = item->FirstChild();
    if (first != nullptr && first->IsPlaceholder()) m_items.Delete(first);
}

bool CPartsTreeView::FoundIn(Recordset& rs, const std::string& device) {
    // The same set is used for one device after another, and it must be closed before the filter
    // changes. Afterwards the set is closed but still carries this device's filter, so a caller
    // that reuses it must set its own.
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::Equals("Device Name", device));
    rs.Open();
    const bool found = !rs.IsEOF();
    rs.Close();
    return found;
}

// What one fill has seen: family sizes, family items made, devices listed.
struct CPartsTreeView::FillState {
    // Counted from all rows of a listing before any item is made. The sizes carry over from
    // ListRows to ListExtraRows, so one row in each adds up to two.
    std::map<std::string, int, NoCaseLess> familyCount;
    // The result of insert tells whether the family is new, which gives it one item however many
    // of its rows follow.
    std::set<std::string, NoCaseLess> familyItems;
    // Lets ListExtraRows leave out a device that the main listing has already shown.
    std::set<std::string, NoCaseLess> listed;
};

namespace {

// What a fill needs of a row, read in one pass so the family sizes are
// known before the first item goes in.
struct ListedRow {
    std::string device;
    std::string family;
    int32_t modelID = 0;
    int32_t isNotDevice = 0;
};

// The row must be the field part of the same object as rs, and isNotDevice must point into that
// object; otherwise the values would not change as the set moves on. A null isNotDevice makes
// every row count as a device.
std::vector<ListedRow> ReadRows(Recordset& rs, const PartsRowFields& row,
                                const int32_t* isNotDevice) {
    std::vector<ListedRow> rows;
    for (rs.Open(); !rs.IsEOF(); rs.MoveNext())
        rows.push_back({row.m_DeviceName, row.m_FamilyName, row.m_modelID,
                        isNotDevice != nullptr ? *isNotDevice : 0});
    // Closed before any item is made, so the lookups that follow do not run while this set is
    // still open.
    rs.Close();
    return rows;
}

}  // namespace

// Under a folder, a family of several rows becomes one unfilled family item and other rows go in
// as parts. Under a family item the rows go in as its members. For example, three rows of one
// family and one row without a family give two items. With families listed, an item of another
// image receives nothing.
void CPartsTreeView::ListRows(Recordset& rs, PartsRowFields& row, const int32_t* isNotDevice,
                              Recordset* analog, PartsRowFields* /*analogRow*/, bool modelList,
                              FillState& state, PartsTreeItem* item) {
    const bool families = m_host.UseFamilyNames();
    const int parentImage = ListingImage(item);
    const std::vector<ListedRow> rows = ReadRows(rs, row, isNotDevice);
    for (const ListedRow& r : rows)
        if (!r.family.empty()) ++state.familyCount[r.family];
    for (const ListedRow& r : rows) {
        int image = r.modelID < 0 ? kImageNoModel : kImagePart;
        const std::string& device = r.device;
        // Without families the rows keep the order in which they were read, and the not-a-device
        // mark is not looked at.
        if (!families) {
            m_items.Insert(item, device, image, false);
            state.listed.insert(device);
            continue;
        }
        if (parentImage == kImageFolder) {
            // The test for an empty name keeps the lookup from adding an empty key to the map.
            const auto count = r.family.empty() ? 0 : state.familyCount[r.family];
            if (count > 1) {
                if (state.familyItems.insert(r.family).second) {
                    PartsTreeItem* family = m_items.Insert(item, r.family, kImageFamily, true);
                    // Makes the new family item expandable and marks it as unfilled until its own
                    // expansion reads the members.
                    m_items.Insert(family, "", kImagePart, false);
                }
                continue;
            }
            // A plain listing hides rows that are not devices; a model listing shows them.
            if (!modelList && r.isNotDevice != 0) continue;
            m_items.Insert(item, device, image, true);
            state.listed.insert(device);
        } else if (parentImage == kImageFamily) {
            // Runs one query per row, and only inside a family item. A hit replaces the image
            // chosen above, including the no-model one. The set is null when the database lacks
            // the stored query, and the image then stays.
            if (analog != nullptr && FoundIn(*analog, device))
                image = modelList ? kImageAnalogDigital : kImagePart;
            m_items.Insert(item, device, image, true);
            state.listed.insert(device);
        }
    }
}

void CPartsTreeView::ListExtraRows(Recordset& rs, PartsRowFields& row, FillState& state,
                                   PartsTreeItem* item) {
    const bool families = m_host.UseFamilyNames();
    // The AD Parts queries have no not-a-device column, hence the null pointer.
    const std::vector<ListedRow> rows = ReadRows(rs, row, nullptr);
    if (!families) {
        for (const ListedRow& r : rows) m_items.Insert(item, r.device, kImagePart, false);
        return;
    }
    for (const ListedRow& r : rows)
        if (!r.family.empty()) ++state.familyCount[r.family];
    const int parentImage = ListingImage(item);
    for (const ListedRow& r : rows) {
        const std::string& device = r.device;
        // The size includes the rows counted by ListRows, and familyItems prevents a second item
        // for a family that already has one there.
        if (parentImage == kImageFolder && !r.family.empty() && state.familyCount[r.family] > 1) {
            if (state.familyItems.insert(r.family).second) {
                PartsTreeItem* family = m_items.Insert(item, r.family, kImageFamily, true);
                m_items.Insert(family, "", kImagePart, false);
            }
            continue;
        }
        if (parentImage != kImageFolder && parentImage != kImageFamily) continue;
        // Skips devices shown by the main listing and repeats within these rows alike.
        if (!state.listed.insert(device).second) continue;
        m_items.Insert(item, device, kImagePart, true);
    }
}

void CPartsTreeView::InsertPartItems(const BrowserSwitches& sw, const Filter& filter,
                                     PartsTreeItem* item) {
    Database* db = m_parts.GetDatabase();
    std::unique_ptr<CADpartsAnalog> analog;
    // The stored query may be absent from a database. The pointer then stays null and ListRows
    // leaves out the counterpart lookup.
    if (IsExistentQuery(*db, "AD Parts Analog"))
        analog = std::make_unique<CADpartsAnalog>(db, false);
    Filter working = filter;
    if (item->GetImage() == kImageFamily) working = working && FamilyItemClause(item->GetText());
    working = WithPackages(working, sw);
    CParts rs(db);
    rs.SetFilter(working);
    // Items go in by name when families are listed; rows in that order
    // go in at the end.
    if (m_host.UseFamilyNames()) rs.SetSort(Sort().By("Device Name"));
    FillState state;
    // The set is passed twice on purpose, once to move through the rows and once as the fields
    // those moves fill.
    ListRows(rs, rs, &rs.m_IsNotDevice, analog.get(), analog.get(), false, state, item);
}

// The caller passes the same condition with the model clause, as full, and without it, as base.
// The main listing uses full; the counterparts need base, since their models are of the kind the
// clause rejects.
void CPartsTreeView::InsertModelPartItems(const BrowserSwitches& sw, const Filter& full,
                                          const Filter& base, PartsTreeItem* item) {
    Database* db = m_parts.GetDatabase();
    std::unique_ptr<CADpartsAnalog> analog;
    std::unique_ptr<CADpartsPureDigital> digital;
    if (IsExistentQuery(*db, "AD Parts Analog"))
        analog = std::make_unique<CADpartsAnalog>(db, false);
    if (IsExistentQuery(*db, "AD Parts pure Digital"))
        digital = std::make_unique<CADpartsPureDigital>(db, false);
    const bool familyItem = item->GetImage() == kImageFamily;
    Filter working = full;
    if (familyItem) working = working && FamilyItemClause(item->GetText());
    working = WithPackages(working, sw);

    CPartsWithModelClass rs(db);
    rs.SetFilter(working);
    if (m_host.UseFamilyNames()) rs.SetSort(Sort().By("Device Name"));
    FillState state;
    ListRows(rs, rs, &rs.m_IsNotDevice, analog.get(), analog.get(), true, state, item);

    // The other half of each analog/digital pair the clause left out.
    Filter extra = base;
    // Only the family name is tested, not FamilyItemClause, because these queries bind no
    // IsNotDevice column.
    if (familyItem) extra = extra && Filter::Equals("Family Name", item->GetText());
    extra = WithPackages(extra, sw);
    if (sw.digitalOnly && analog) {
        // Has to come after ListRows, whose lookups through FoundIn put filters of their own on
        // this same set.
        analog->SetFilter(extra);
        ListExtraRows(*analog, *analog, state, item);
    } else if (sw.analogOnly && digital) {
        digital->SetFilter(extra);
        ListExtraRows(*digital, *digital, state, item);
    }
}

void CPartsTreeView::InsertLooseParts(PartsTreeItem* under, int mode, bool ofRoot) {
    Filter filter;
    if (ofRoot) {
        int32_t rootId = -1;
        // As long as the lookup leaves rootId at -1, both halves of the condition test for the
        // same value and the filter still holds.
        m_parts.CategoryNameToID("Root", rootId);
        filter = Filter::Equals("CategoryID", int32_t{-1}) || Filter::Equals("CategoryID", rootId);
    } else {
        filter = Filter::Equals("ManufacturerID", int32_t{-1});
    }
    if (mode == 0) filter = filter && DigitalModelClause();
    if (mode == 1) filter = filter && AnalogModelClause();
    // Into a family item go its own members.
    const bool intoFamily = under != &m_items.Root() && under->GetImage() == kImageFamily;
    if (intoFamily) filter = filter && FamilyItemClause(under->GetText());
    CPartsWithModelClass rs(m_parts.GetDatabase());
    rs.SetFilter(filter);
    rs.SetSort(Sort().By("Device Name"));
    const bool families = m_host.UseFamilyNames();
    // A family the item lists already keeps its one item.
    std::set<std::string, NoCaseLess> seen;
    // Families already present are collected first, so this listing should run after the item's
    // regular parts have gone in.
    for (const auto& child : under->GetChildren())
        if (child->GetImage() == kImageFamily) seen.insert(child->GetText());
    for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) {
        if (!families) {
            m_items.Insert(under, rs.m_DeviceName, kImagePart, false);
        } else if (!rs.m_FamilyName.empty() && !intoFamily) {
            // Sizes are not counted here: a family with a single loose part still gets a family
            // item, unlike in ListRows.
            if (!seen.insert(rs.m_FamilyName).second) continue;
            PartsTreeItem* family = m_items.Insert(under, rs.m_FamilyName, kImageFamily, true);
            m_items.Insert(family, "", kImagePart, false);
        } else {
            m_items.Insert(under, rs.m_DeviceName, kImagePart, true);
        }
    }
    rs.Close();
}

// ---- by category -------------------------------------------------------------------

CTreeViewCategory::CTreeViewCategory(PartsDatabase& parts, PartsTreeHost& host)
    : CPartsTreeView(parts, host) {}

// Defined here, where CCategoryTree is a complete type, as destroying the tree through its owning
// pointer requires.
CTreeViewCategory::~CTreeViewCategory() = default;

void CTreeViewCategory::Refresh() {
    // The items and the category tree belong together, since items find their nodes by name, so
    // both are dropped before the database is checked. A closed database leaves an empty tree.
    m_items.Clear();
    m_tree.reset();
    if (!m_parts.IsDatabaseOpen()) return;
    try {
        m_tree = std::make_unique<CCategoryTree>(*m_parts.m_pCategoryNameSet,
                                                 *m_parts.m_pCategoryRelationSet);
        const bool digital = m_host.HasActiveSchematic() && m_host.GetCircuitMode() == 0;
        m_tree->Build(digital ? "digital" : "root");
        CCategoryNode* root = m_tree->GetRoot();
        InsertCategoryItems(root, &m_items.Root());
        // A digital circuit's tree is the Digital category itself: its own
        // parts (a part stored from a digital circuit goes there) and the
        // parts of no category stand beside its sub-categories, as the
        // parts of Analog stand in Analog's item.
        if (digital) {
            root->SetLoaded(true);
            // A root without a real id is skipped. Filtering on -1 would select the parts of no
            // category, which the next call lists.
            if (root->GetId() != -1) FillCategory(&m_items.Root(), *root);
            InsertRootCategoryParts(&m_items.Root(), 0);
        }
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
        m_items.Clear();
        m_tree.reset();
    }
}

void CTreeViewCategory::InsertCategoryItems(CCategoryNode* node, PartsTreeItem* parent) {
    node->SetOpen(false);
    for (CCategoryNode* child : node->GetChildren()) {
        // A grouping node is passed over together with everything below it.
        if (!child->IsCategory()) continue;
        PartsTreeItem* item = m_items.Insert(parent, child->GetName(), kImageFolder, true);
        InsertCategoryItems(child, item);
        // Added after the recursion, when it is known whether the category has sub-categories. One
        // that has them is expandable already and gets no placeholder, which is why its loaded
        // state is kept in the node.
        if (item->GetChildren().empty()) m_items.Insert(item, "", kImageLeafCategory, false);
    }
}

bool CTreeViewCategory::IsCategoryItem(const PartsTreeItem* item) const {
    if (item == nullptr) return false;
    const PartsTreeItem* parent = item->GetParent();
    if (parent == nullptr) return true;
    // Parts may stand at the top level too (those of the Digital category
    // in a digital circuit); only categories go in as folders.
    if (parent == &m_items.Root()) return item->GetImage() == kImageFolder;
    if (!m_tree) return false;
    const CCategoryNode* node = m_tree->FindByName(parent->GetText());
    if (node == nullptr) return false;
    const CCategoryNode* child = node->FindChild(item->GetText());
    return child != nullptr && child->IsCategory();
}

void CTreeViewCategory::Expand(PartsTreeItem* item) {
    if (m_host.HasActiveSchematic()) m_host.SetEditingState(kStateSelect);
    const int image = item->GetImage();
    if (!m_tree || (image != kImageFolder && image != kImageFamily)) return;
    // A family item has no node of its own and uses the category above it.
    const PartsTreeItem* categoryItem = image == kImageFolder ? item : item->GetParent();
    if (categoryItem == nullptr) return;
    // A family at the top level is one of the tree's own category.
    CCategoryNode* node = categoryItem == &m_items.Root()
                              ? m_tree->GetRoot()
                              : m_tree->FindByName(categoryItem->GetText());
    if (node == nullptr) return;  // a category gone from the database lists nothing
    node->SetOpen(!node->IsOpen());
    const PartsTreeItem* first = item->FirstChild();
    // A category may hold sub-category items before any part is read, so its children prove
    // nothing and the node's mark is used. A family is loaded once its first child is something
    // other than the placeholder.
    const bool loaded =
        image == kImageFolder ? node->IsLoaded() : (first != nullptr && !first->IsPlaceholder());
    if (loaded) return;
    // Set before the reading starts; if the database fails, OnItemExpanding takes it back through
    // MarkUnloaded.
    node->SetLoaded(true);
    const bool active = m_host.HasActiveSchematic();
    if (active) FillCategory(item, *node);
    // Loose parts go below the tree's top category only. A family at the
    // top of a digital circuit's tree may have loose members too.
    if (image != kImageFolder) {
        if (active && categoryItem == &m_items.Root() && PartsTreeMode(m_host) == 0)
            InsertRootCategoryParts(item, 0);
        return;
    }
    const int mode = PartsTreeMode(m_host);
    if (node->GetName() == "root") InsertRootCategoryParts(item, 2);
    if (active && mode == 0 && SameNameNoCase(node->GetName(), "digital"))
        InsertRootCategoryParts(item, 0);
    if (active && mode == 1 && SameNameNoCase(node->GetName(), "analog"))
        InsertRootCategoryParts(item, 1);
}

void CTreeViewCategory::FillCategory(PartsTreeItem* item, const CCategoryNode& node) {
    const BrowserSwitches sw = m_host.GetSwitches();
    DeletePlaceholder(item);
    // The family name goes into base as well, because the counterpart listing starts from base and
    // not from full.
    Filter base = Filter::Equals("CategoryID", node.GetId());
    if (item->GetImage() == kImageFamily)
        base = base && Filter::Equals("Family Name", item->GetText());
    Filter full = base;
    if (sw.digitalOnly)
        full = base && DigitalModelClause();
    else if (sw.analogOnly)
        full = base && AnalogModelClause();
    // The model clauses test [Internal Type], which CPartsWithModelClass binds and CParts does
    // not. A listing narrowed by them therefore has to go through the stored query.
    if (sw.digitalOnly || sw.analogOnly)
        InsertModelPartItems(sw, full, base, item);
    else
        InsertPartItems(sw, base, item);
}

void CTreeViewCategory::MarkUnloaded(PartsTreeItem* item) {
    if (!m_tree || item->GetImage() != kImageFolder) return;
    if (CCategoryNode* node = m_tree->FindByName(item->GetText())) node->SetLoaded(false);
}

bool CTreeViewCategory::OnDoubleClick(PartsTreeItem* selected) {
    if (selected != nullptr && !IsCategoryItem(selected)) m_host.HandOffPart(selected->GetText());
    return true;
}

// ---- by manufacturer ---------------------------------------------------------------

void CTreeViewManufacturer::Refresh() {
    // A closed database leaves the existing items in place here, whereas the category tree empties
    // itself first.
    if (!m_parts.IsDatabaseOpen()) return;
    m_names.clear();
    m_flags.clear();
    m_items.Clear();
    if (m_host.HasActiveSchematic()) m_host.SetEditingState(kStateSelect);
    try {
        CManufacturerSet rs(m_parts.GetDatabase());
        for (rs.Open(); !rs.IsEOF(); rs.MoveNext()) {
            // Names and flags are parallel lists, and IndexOf gives the position for both, so they
            // must grow and be cleared together.
            m_names.push_back(rs.m_Manufacturer);
            m_flags.push_back({});
        }
        rs.Close();
        for (const std::string& name : m_names) {
            // A blank name gets no item but stays in m_names, which keeps the positions in step
            // with m_flags.
            if (name.empty()) continue;
            PartsTreeItem* item = m_items.Insert(&m_items.Root(), name, kImageFolder, true);
            m_items.Insert(item, "", kImagePart, false);
        }
        InsertNoManufacturerParts(PartsTreeMode(m_host));
    } catch (const DatabaseError& e) {
        ReportDaoException(e);
        m_names.clear();
        m_flags.clear();
        m_items.Clear();
    }
}

// Ignores case and returns the first match, or -1. The result indexes m_flags too, so test it
// before use.
int CTreeViewManufacturer::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (SameNameNoCase(m_names[i], name)) return static_cast<int>(i);
    return -1;
}

void CTreeViewManufacturer::Expand(PartsTreeItem* item) {
    // Cleared by OnItemExpanding, which is therefore the way in; calling this directly would leave
    // selection changes ignored.
    m_busy = true;
    if (m_host.HasActiveSchematic()) m_host.SetEditingState(kStateSelect);
    const int image = item->GetImage();
    if (image != kImageFolder && image != kImageFamily) return;
    const PartsTreeItem* makerItem = image == kImageFolder ? item : item->GetParent();
    const int index = IndexOf(makerItem->GetText());
    if (index < 0) return;
    bool loaded, expanded;
    if (image == kImageFolder) {
        loaded = m_flags[index].loaded != 0;
        expanded = m_flags[index].expanded != 0;
    } else {
        const PartsTreeItem* first = item->FirstChild();
        loaded = expanded = first != nullptr && !first->IsPlaceholder();
    }
    int32_t id = -1;
    m_parts.ManufacturerNameToID(makerItem->GetText(), id);
    // An unknown manufacturer leaves before any flag or child is changed, so a later expansion
    // tries again.
    if (id == -1) return;
    m_flags[index].expanded = !m_flags[index].expanded;
    if (loaded || expanded) return;
    if (image == kImageFolder) m_flags[index].loaded = 1;
    DeletePlaceholder(item);
    if (!m_host.HasActiveSchematic()) return;
    const BrowserSwitches sw = m_host.GetSwitches();
    const Filter base = Filter::Equals("ManufacturerID", id);
    Filter full = base;
    if (sw.digitalOnly)
        full = base && DigitalModelClause();
    else if (sw.analogOnly)
        full = base && AnalogModelClause();
    if (sw.digitalOnly || sw.analogOnly)
        InsertModelPartItems(sw, full, base, item);
    else
        InsertPartItems(sw, base, item);
}

void CTreeViewManufacturer::MarkUnloaded(PartsTreeItem* item) {
    if (item->GetImage() != kImageFolder) return;
    const int index = IndexOf(item->GetText());
    // Both flags are reset, since Expand also returns early when only the expanded one is set.
    if (index >= 0) m_flags[index] = {};
}

bool CTreeViewManufacturer::IsGroupItem(const PartsTreeItem* item) const {
    return IndexOf(item->GetText()) >= 0;
}

bool CTreeViewManufacturer::ShouldPreview(const PartsTreeItem* item) const {
    // Only the ordinary part image is previewed here; the by-name tree accepts the images above
    // kImageFamily as well.
    return item->GetImage() == kImagePart && !m_names.empty();
}

bool CTreeViewManufacturer::OnDoubleClick(PartsTreeItem* selected) {
    if (selected != nullptr && !IsGroupItem(selected))
        m_host.HandOffPartToActiveView(selected->GetText());
    return false;
}

// ---- by first character ------------------------------------------------------------

void CTreeViewPartName::Refresh() {
    m_flags.assign(kGroupCount, {});
    m_items.Clear();
    for (const char* label : kGroups) {
        // Inserted unsorted, so the items stand in the order of kGroups. No database is needed
        // until a group is expanded.
        PartsTreeItem* item = m_items.Insert(&m_items.Root(), label, kImageFolder, false);
        m_items.Insert(item, "", kImagePart, false);
    }
}

int CTreeViewPartName::IndexOf(std::string_view label) {
    for (size_t i = 0; i < kGroupCount; ++i)
        if (SameNameNoCase(kGroups[i], label)) return static_cast<int>(i);
    return -1;
}

void CTreeViewPartName::Expand(PartsTreeItem* item) {
    m_busy = true;
    const int image = item->GetImage();
    if (image != kImageFolder && image != kImageFamily) return;
    const PartsTreeItem* groupItem = image == kImageFolder ? item : item->GetParent();
    const int index = IndexOf(groupItem->GetText());
    // The size test covers an expansion before Refresh has set up the flags.
    if (index < 0 || m_flags.size() != kGroupCount) return;
    bool loaded, expanded;
    if (image == kImageFolder) {
        loaded = m_flags[index].loaded != 0;
        expanded = m_flags[index].expanded != 0;
    } else {
        const PartsTreeItem* first = item->FirstChild();
        loaded = expanded = first != nullptr && !first->IsPlaceholder();
    }
    m_flags[index].expanded = !m_flags[index].expanded;
    if (loaded || expanded) return;
    if (image == kImageFolder) m_flags[index].loaded = 1;
    DeletePlaceholder(item);
    if (!m_host.HasActiveSchematic()) return;
    const BrowserSwitches sw = m_host.GetSwitches();
    // The group condition also holds inside a family item, so a family opened under L lists only
    // members whose names match L*.
    const Filter base = GroupFilter(static_cast<size_t>(index));
    Filter full = base;
    if (sw.digitalOnly)
        full = base && DigitalModelClause();
    else if (sw.analogOnly)
        full = base && AnalogModelClause();
    // With onlyWithModels alone full equals base, and what limits the listing is the stored query
    // that supplies the rows.
    if (sw.digitalOnly || sw.analogOnly || sw.onlyWithModels)
        InsertModelPartItems(sw, full, base, item);
    else
        InsertPartItems(sw, full, item);
}

void CTreeViewPartName::MarkUnloaded(PartsTreeItem* item) {
    if (item->GetImage() != kImageFolder) return;
    const int index = IndexOf(item->GetText());
    if (index >= 0 && m_flags.size() == kGroupCount) m_flags[index] = {};
}

bool CTreeViewPartName::IsGroupItem(const PartsTreeItem* item) const {
    return IndexOf(item->GetText()) >= 0;
}

bool CTreeViewPartName::ShouldPreview(const PartsTreeItem* item) const {
    // Relies on the order of the image constants: those above kImageFamily are taken to be kinds
    // of parts.
    return item->GetImage() == kImagePart || item->GetImage() > kImageFamily;
}

bool CTreeViewPartName::OnDoubleClick(PartsTreeItem* selected) {
    if (selected != nullptr && !IsGroupItem(selected)) m_host.HandOffPart(selected->GetText());
    return true;
}
