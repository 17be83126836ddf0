#pragma once
// The Workspace/Devices docking bar: a tab container with the workspace
// tree and, under "Devices", one of the three parts trees; below a parts
// tree the options bar and the preview bar of the selected part.
#include <QDockWidget>
#include <memory>
#include <string>

#include "app/WorkspaceTree.h"
#include "partsdb/DevicesBar.h"

class QTabWidget;
class QTreeWidget;
class CTreeViewWorkspace;
class CPartsTreeOptionsBar;
class CPartPreviewBar;
class CPartsTreeView;
class PartsDatabase;
class PartsTreeBinder;

class CTabViewBar : public QDockWidget {
    Q_OBJECT
public:
    CTabViewBar(WorkspaceTree& tree, QWidget* parent = nullptr);
    ~CTabViewBar() override;

    // Gives the parts trees and the preview their database and the trees
    // their view of the program; until then they stay empty.
    void AttachParts(PartsDatabase& parts, PartsTreeHost& host);
    // Empties the trees and the preview before the database goes.
    void DetachParts();

    void AddPage(QWidget* page, const QString& title);
    // Takes the page out; its window is destroyed only when asked.
    void RemovePage(int index, bool destroy);
    QWidget* GetPage(int index) const;
    QWidget* GetActivePage() const;
    // False when the window is not a page.
    bool SetActivePage(QWidget* page);
    void ActivatePage(int index);
    int GetPageCount() const;
    // Lays the pages and the two dialog bars out; `sizeChanged` when the
    // bar itself was resized.
    void RecalcLayout(bool sizeChanged = false);
    // Puts the parts tree of that ordering ("category", "Device Name (first
    // letter)", "Manufacturer", any case) on the Devices page.
    void SelectPartsTree(const QString& ordering);
    // Shows the part of that name in the preview bar.
    void SetPreviewPart(const std::string& name);
    // Fills the manufacturer, first-character and category trees again.
    void RefreshPartsTrees();

    CTreeViewWorkspace* WorkspaceTreeView() const { return m_workspaceTree; }
    QTreeWidget* CategoryTree() const { return m_categoryTree; }
    QTreeWidget* ManufacturerTree() const { return m_manufacturerTree; }
    QTreeWidget* PartNameTree() const { return m_partNameTree; }
    QTreeWidget* CurrentPartsTree() const { return m_currentPartsTree; }
    CPartsTreeOptions& Options() { return m_options; }
    CPartsTreeOptionsBar* OptionsBar() const { return m_optionsBar; }
    CPartPreviewBar* PreviewBar() const { return m_previewBar; }
    // The core trees, once attached.
    CPartsTreeView* CoreTree(QTreeWidget* widget) const;
    CPartPreview* Preview() const { return m_preview.get(); }
    // What the active page is, for the layout.
    DevicesBarPage ActivePageKind() const;
    // The client area the layout divides.
    QWidget* Client() const { return m_client; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int DevicesPageIndex() const;

    QWidget* m_client;
    QTabWidget* m_tabs;
    CTreeViewWorkspace* m_workspaceTree;
    QTreeWidget* m_categoryTree;
    QTreeWidget* m_manufacturerTree;
    QTreeWidget* m_partNameTree;
    QTreeWidget* m_currentPartsTree;
    CPartsTreeOptions m_options;
    CPartsTreeOptionsBar* m_optionsBar;
    CPartPreviewBar* m_previewBar = nullptr;
    std::unique_ptr<CPartPreview> m_preview;
    std::unique_ptr<CTreeViewCategory> m_category;
    std::unique_ptr<CTreeViewManufacturer> m_manufacturer;
    std::unique_ptr<CTreeViewPartName> m_partName;
    PartsTreeBinder* m_categoryBinder = nullptr;
    PartsTreeBinder* m_manufacturerBinder = nullptr;
    PartsTreeBinder* m_partNameBinder = nullptr;
    bool m_inSelectPartsTree = false;
};
