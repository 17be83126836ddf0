#pragma once
// The rules of the Devices tab's three parts trees (by category, by
// manufacturer, by first character of the device name). Each tree keeps its
// items here as plain records of text and image; the window that shows them
// mirrors those records and passes the user's actions (expanding, selecting,
// dragging, double-clicking) back in. Parts below an item are read from the
// database the first time it is expanded.
//
// Items carry no data of their own: every decision is taken from an item's
// text and image, as the windows show them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Filter.h"

class CCategoryNode;
class CCategoryTree;
class PartsDatabase;
class Recordset;
struct PartsRowFields;

// Pictures of the image strip, by position.
enum PartsTreeImage : int {
    kImagePart = 0,          // a part with a model; also a placeholder child
    kImageLeafCategory = 1,  // placeholder of a category with no sub-category
    kImageFolder = 2,        // a category, manufacturer or first-character group
    kImageOpenFolder = 3,
    kImageFamily = 4,  // parts sharing a family name
    kImageResistor = 5,
    kImageGate = 6,
    kImageAnalogDigital = 7,  // listed in the analog half of an analog/digital pair
    kImageNoModel = 8,        // a part without a simulation model
    kImageCount = 9
};

class PartsTreeItem {
public:
    PartsTreeItem(std::string text, int image, PartsTreeItem* parent)
        : m_text(std::move(text)), m_image(image), m_parent(parent) {}

    const std::string& GetText() const { return m_text; }
    int GetImage() const { return m_image; }
    PartsTreeItem* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<PartsTreeItem>>& GetChildren() const { return m_children; }
    PartsTreeItem* FirstChild() const { return m_children.empty() ? nullptr : m_children[0].get(); }
    // A child that was never filled: no text.
    bool IsPlaceholder() const { return m_text.empty(); }
    // The texts of the children, for tests and for the windows.
    std::vector<std::string> ChildTexts() const;
    // "text/image" of each child, e.g. "74LS00/0".
    std::vector<std::string> ChildEntries() const;
    PartsTreeItem* FindChild(std::string_view text) const;

private:
    friend class PartsTreeItems;
    std::string m_text;
    int m_image;
    PartsTreeItem* m_parent;
    std::vector<std::unique_ptr<PartsTreeItem>> m_children;
};

// The items of one tree control, under an invisible root.
class PartsTreeItems {
public:
    PartsTreeItems() : m_root("", -1, nullptr) {}
    PartsTreeItem& Root() { return m_root; }
    const PartsTreeItem& Root() const { return m_root; }
    // Sorted: after the last child whose text is not greater (without
    // regard to case); otherwise after the last child.
    PartsTreeItem* Insert(PartsTreeItem* parent, std::string text, int image, bool sorted);
    void Delete(PartsTreeItem* item);
    void DeleteChildren(PartsTreeItem* item);
    void Clear() { DeleteChildren(&m_root); }
    // Bumped on every change, so a window can tell whether to mirror again.
    uint64_t GetRevision() const { return m_revision; }

private:
    PartsTreeItem m_root;
    uint64_t m_revision = 0;
};

// The document's browser switches.
struct BrowserSwitches {
    bool onlyWithModels = false;
    bool digitalOnly = false;
    bool analogOnly = false;
    bool onlyWithPackages = false;
};

// What the trees need of the rest of the program: the active schematic (if
// any), its document's switches, the placement hand-off and the preview.
class PartsTreeHost {
public:
    virtual ~PartsTreeHost() = default;
    virtual bool HasActiveSchematic() const = 0;
    // The active schematic's circuit mode: 0 pure digital, 1 mixed, 2
    // schematic only.
    virtual int GetCircuitMode() const = 0;
    virtual BrowserSwitches GetSwitches() const = 0;
    // The "UseFamilyNames" profile setting.
    virtual bool UseFamilyNames() const = 0;
    // The active document's editing state, when there is a document.
    virtual void SetEditingState(int state) = 0;
    // Hands the device name to the active schematic view for placement
    // (state 9, pending part name, drop-target view); nothing when there is
    // none.
    virtual void HandOffPart(const std::string& name) = 0;
    // The same, only when the frame's active view is itself a schematic view.
    virtual void HandOffPartToActiveView(const std::string& name) = 0;
    virtual void PreviewPart(const std::string& name) = 0;
    // A wait cursor while the database is read.
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

// The mode of a tree operation: the circuit mode, or 2 without a schematic.
int PartsTreeMode(const PartsTreeHost& host);
// The digital and analog clauses on [Internal Type].
Filter DigitalModelClause();
Filter AnalogModelClause();
// The family condition of a family item: the family and no non-device rows.
Filter FamilyItemClause(const std::string& family);
// The parts of a first-character group: a "Like" on the label, or for
// "0-9" everything that does not start with a letter.
Filter GroupFilter(size_t group);

// The shared behaviour of the three trees.
class CPartsTreeView {
public:
    static constexpr const char* kDragMessage =
        "You can only drag parts into the schematic.  This might be a category.  Try expanding "
        "it, then drag the part on the lower branch.";

    CPartsTreeView(PartsDatabase& parts, PartsTreeHost& host);
    virtual ~CPartsTreeView();
    CPartsTreeView(const CPartsTreeView&) = delete;
    CPartsTreeView& operator=(const CPartsTreeView&) = delete;

    PartsTreeItems& Items() { return m_items; }
    const PartsTreeItems& Items() const { return m_items; }
    bool IsBusy() const { return m_busy; }

    // Rebuilds the top level.
    virtual void Refresh() = 0;
    // The item is about to expand or collapse; true allows it.
    bool OnItemExpanding(PartsTreeItem* item);
    // The notification result of a begin-drag: always 0.
    int OnBeginDrag(PartsTreeItem* item);
    // True when the double-click was handled (no default processing).
    virtual bool OnDoubleClick(PartsTreeItem* selected) = 0;
    void OnSelChanged(PartsTreeItem* selected);

    // Lists the parts below `item`: for a family item only its members.
    void InsertPartItems(const BrowserSwitches& sw, const Filter& filter, PartsTreeItem* item);
    void InsertModelPartItems(const BrowserSwitches& sw, const Filter& full, const Filter& base,
                              PartsTreeItem* item);

protected:
    // The tree's own expansion; may throw database failures.
    virtual void Expand(PartsTreeItem* item) = 0;
    // True when the item is a top-level grouping of this tree, which neither
    // drags nor places.
    virtual bool IsGroupItem(const PartsTreeItem* item) const = 0;
    virtual bool ShouldPreview(const PartsTreeItem* item) const = 0;
    // Forgets that the item was filled after a failed fill.
    virtual void MarkUnloaded(PartsTreeItem* item) = 0;
    // The parts of category -1 and the "Root" category (`ofRoot`), or of
    // manufacturer -1 (otherwise), with the mode's clause; into a family
    // item only that family's.
    void InsertLooseParts(PartsTreeItem* under, int mode, bool ofRoot);
    void DeletePlaceholder(PartsTreeItem* item);
    // The image an item lists its parts by: the invisible root's is a
    // category item's.
    int ListingImage(const PartsTreeItem* item) const;

    PartsDatabase& m_parts;
    PartsTreeHost& m_host;
    PartsTreeItems m_items;
    bool m_busy = false;

private:
    struct FillState;
    void ListRows(Recordset& rs, PartsRowFields& row, const int32_t* isNotDevice, Recordset* analog,
                  PartsRowFields* analogRow, bool modelList, FillState& state, PartsTreeItem* item);
    void ListExtraRows(Recordset& rs, PartsRowFields& row, FillState& state, PartsTreeItem* item);
    bool FoundIn(Recordset& rs, const std::string& device);
};

// Parts by category.
class CTreeViewCategory : public CPartsTreeView {
public:
    CTreeViewCategory(PartsDatabase& parts, PartsTreeHost& host);
    ~CTreeViewCategory() override;
    void Refresh() override;
    bool OnDoubleClick(PartsTreeItem* selected) override;
    // A top-level folder, or an item whose parent's category has a direct
    // child category of the item's text.
    bool IsCategoryItem(const PartsTreeItem* item) const;
    CCategoryTree* GetCategoryTree() const { return m_tree.get(); }
    void InsertRootCategoryParts(PartsTreeItem* item, int mode) {
        InsertLooseParts(item, mode, true);
    }

protected:
    void Expand(PartsTreeItem* item) override;
    bool IsGroupItem(const PartsTreeItem* item) const override { return IsCategoryItem(item); }
    bool ShouldPreview(const PartsTreeItem* item) const override { return !IsCategoryItem(item); }
    void MarkUnloaded(PartsTreeItem* item) override;

private:
    void InsertCategoryItems(CCategoryNode* node, PartsTreeItem* parent);
    void FillCategory(PartsTreeItem* item, const CCategoryNode& node);
    std::unique_ptr<CCategoryTree> m_tree;
};

// Per-item flags of the manufacturer and first-character trees.
struct GroupFlags {
    int16_t loaded = 0;
    int16_t expanded = 0;
};

// Parts by manufacturer.
class CTreeViewManufacturer : public CPartsTreeView {
public:
    using CPartsTreeView::CPartsTreeView;
    void Refresh() override;
    bool OnDoubleClick(PartsTreeItem* selected) override;
    void InsertNoManufacturerParts(int mode) { InsertLooseParts(&m_items.Root(), mode, false); }
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<GroupFlags>& GetFlags() const { return m_flags; }

protected:
    void Expand(PartsTreeItem* item) override;
    bool IsGroupItem(const PartsTreeItem* item) const override;
    bool ShouldPreview(const PartsTreeItem* item) const override;
    void MarkUnloaded(PartsTreeItem* item) override;

private:
    int IndexOf(std::string_view name) const;
    std::vector<std::string> m_names;
    std::vector<GroupFlags> m_flags;
};

// Parts by the first character of the device name.
class CTreeViewPartName : public CPartsTreeView {
public:
    static constexpr size_t kGroupCount = 27;
    static const char* const kGroups[kGroupCount];

    using CPartsTreeView::CPartsTreeView;
    void Refresh() override;
    bool OnDoubleClick(PartsTreeItem* selected) override;
    const std::vector<GroupFlags>& GetFlags() const { return m_flags; }

protected:
    void Expand(PartsTreeItem* item) override;
    bool IsGroupItem(const PartsTreeItem* item) const override;
    bool ShouldPreview(const PartsTreeItem* item) const override;
    void MarkUnloaded(PartsTreeItem* item) override;

private:
    static int IndexOf(std::string_view label);
    std::vector<GroupFlags> m_flags;
};
