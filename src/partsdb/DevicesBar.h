#pragma once
// The Devices tab's bars around the parts trees: where the tab container,
// the options bar and the preview bar go, what the options bar's switches
// do to the active circuit, the preview bar's part, and the trees' view of
// the rest of the program (the active schematic, the placement hand-off).
// The windows only show these and pass the user's actions in.
#include <functional>
#include <memory>
#include <string>

#include "partsdb/PartsTrees.h"
#include "platform/Geometry.h"

class CCktDoc;
class CPart;
class DrawContext;
class PartsDatabase;

// The pages the bar may show.
enum class DevicesBarPage { Category, Manufacturer, PartName, Workspace, Other };

inline bool IsPartsTreePage(DevicesBarPage page) {
    return page == DevicesBarPage::Category || page == DevicesBarPage::Manufacturer ||
           page == DevicesBarPage::PartName;
}

// Where the bar's three windows go; nothing moves when `move` is false.
struct TabViewBarLayout {
    bool move = false;
    CRect container;
    CRect options;
    CRect preview;
};

// With a parts tree active the tree takes the top two thirds or so and the
// two dialog bars share the rest; with the workspace active the bars shrink
// to one-pixel strips at the bottom. `sizeChanged` is the layout made when
// the bar itself was resized, which splits a little higher.
TabViewBarLayout LayoutTabViewBar(const CRect& client, DevicesBarPage active, bool sizeChanged);

// The description edit and the symbol picture of the preview bar.
struct PreviewBarLayout {
    CRect edit;
    CRect picture;
};
PreviewBarLayout LayoutPreviewBar(const CRect& client, bool floating);

// The rectangle a preview draws its symbol into: the frame shrunk on each
// side (10 pixels in Select Device, 5 in Select Symbol).
CRect PreviewTarget(const CRect& frame, int inset);

// Who answers a right-click on the bar.
enum class BarContextMenu {
    Nothing,        // a page claimed it and shows nothing
    WorkspaceTree,  // the workspace tree's own menu
    DockingMenu     // the bar's menu of docking commands
};
BarContextMenu ContextMenuOfBar(DevicesBarPage active, bool clickOnItem);

// The options bar: the ordering of the Devices page and the two switches.
class CPartsTreeOptions {
public:
    static constexpr int kOrderingCount = 3;
    static const char* const kOrderings[kOrderingCount];

    // Selects the first ordering, then the one beginning with "category".
    void OnInit();
    // The text of the chosen ordering, empty when none is chosen.
    std::string ChosenOrdering() const;
    // The drop-down closed with the ordering at `index` selected.
    void OnOrderingChosen(int index);
    // The check boxes were clicked; they now show `checked`. The active
    // circuit's switch is inverted, not set from the box, and the trees are
    // filled again.
    void OnOnlyWithPackages(bool checked, CCktDoc* active);
    void OnOnlyWithModels(bool checked, CCktDoc* active);
    // A schematic becoming active takes the boxes' states into its switches.
    void ApplyTo(CCktDoc& doc) const;

    int m_ordering = -1;
    bool m_onlyWithPackages = false;
    bool m_onlyWithModels = true;

    // The bar's SelectPartsTree and the refresh of the three trees.
    std::function<void(const std::string&)> selectPartsTree;
    std::function<void()> refreshTrees;
};

// The circuit mode the parts browsers go by: that of the circuit, or 2
// (schematic only) for a circuit without an engine interface.
int BrowserCircuitMode(const CCktDoc& doc);
// digital-only and analog-only follow only-with-models by the mode.
void RecomputeModeSwitches(CCktDoc& doc);
BrowserSwitches SwitchesOf(const CCktDoc& doc);

// The preview bar's part: made from the database when the name changes,
// kept while the same device is shown.
class CPartPreview {
public:
    explicit CPartPreview(PartsDatabase* parts = nullptr);
    ~CPartPreview();
    CPartPreview(const CPartPreview&) = delete;
    CPartPreview& operator=(const CPartPreview&) = delete;

    // Stores the name; the description of the part shown so far stays
    // until the next paint reads the new one.
    void SetPart(const std::string& name);
    // The painting step: the cached part of the stored name, restored from
    // the database unless the cached one is that device. True when it has
    // a symbol to draw.
    bool Prepare();
    // Prepares and draws the symbol into the picture frame.
    void Draw(DrawContext& dc, const CRect& frame);

    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    CPart* GetCachedPart() const { return m_part.get(); }
    // Another database: the cached part described the old one.
    void SetParts(PartsDatabase* parts);

    // The picture needs painting again.
    std::function<void()> invalidate;

private:
    PartsDatabase* m_parts;
    std::string m_name;
    std::string m_description;
    std::unique_ptr<CPart> m_part;
};

// The trees' view of the program: the active schematic and its document,
// the placement hand-off and the preview. Each link is set by the program;
// without one the trees act as with no schematic open.
class DevicesBarHost : public PartsTreeHost {
public:
    bool HasActiveSchematic() const override;
    int GetCircuitMode() const override;
    BrowserSwitches GetSwitches() const override;
    bool UseFamilyNames() const override { return !useFamilyNames || useFamilyNames(); }
    void SetEditingState(int state) override;
    void HandOffPart(const std::string& name) override;
    void HandOffPartToActiveView(const std::string& name) override;
    void PreviewPart(const std::string& name) override {
        if (preview) preview(name);
    }
    void BeginWait() override {
        if (beginWait) beginWait();
    }
    void EndWait() override {
        if (endWait) endWait();
    }

    // The frame's active schematic view and its document.
    std::function<void*()> activeSchematicView;
    std::function<CCktDoc*()> activeDocument;
    // Whether the frame's active view is a schematic view.
    std::function<bool()> activeViewIsSchematic;
    std::function<bool()> useFamilyNames;
    std::function<void(const std::string&)> preview;
    std::function<void()> beginWait, endWait;
    // The schematic view takes the part: it places it when the mouse moves
    // over it. Without it the name waits here.
    std::function<void(void* view, const std::string& name)> placePart;

    // What the last hand-off left: the view that places and the part name.
    void* m_dropTargetView = nullptr;
    std::string m_pendingPartName;

private:
    void HandOff(void* view, const std::string& name);
};
