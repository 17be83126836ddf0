#pragma once
// Roads that open View > Table View on the active graph.
#include "RoadSupport.h"
#include "grid/ui/TableWidget.h"

namespace road {

class TableViewRoad : public WorkbenchRoad {
protected:
    // View > Table View of the active graph: the new table window, once it
    // has opened.
    TableWidget* OpenTableView() {
        const NewWindows<TableWidget> tables(*frame);
        frame->RefreshCommandUI();
        QAction* tableView = CommandAction(*frame, ID_TABLE_VIEW);
        if (tableView == nullptr || !tableView->isEnabled()) return nullptr;
        tableView->trigger();
        PumpUntil([&] { return tables.Count() >= 1; });
        PumpUntil([] { return false; }, 200);
        return tables.Count() == 1 ? tables.Found()[0] : nullptr;
    }
};

}  // namespace road
