#pragma once
// Roads that open View > Table View on the active graph.
#include "RoadSupport.h"
#include "grid/ui/TableWidget.h"

namespace road {

// View > Table View of the frame's active graph: the new table window, once
// it has opened.
inline TableWidget* OpenTableView(CMainFrame& frame) {
    const NewWindows<TableWidget> tables(frame);
    frame.RefreshCommandUI();
    QAction* tableView = CommandAction(frame, ID_TABLE_VIEW);
    if (tableView == nullptr || !tableView->isEnabled()) return nullptr;
    tableView->trigger();
    PumpUntil([&] { return tables.Count() >= 1; });
    PumpUntil([] { return false; }, 200);
    return tables.Count() == 1 ? tables.Found()[0] : nullptr;
}

class TableViewRoad : public WorkbenchRoad {
protected:
    TableWidget* OpenTableView() { return road::OpenTableView(*frame); }
};

}  // namespace road
