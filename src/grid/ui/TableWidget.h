#pragma once
// The window of a result table: the table view's grid in a grid window
// filling the frame. A repaint rebuilds a table whose rebuild is pending.
// It prints the table through the print dialog or the preview window.
#include <QWidget>
#include <memory>

#include "grid/TableView.h"
#include "grid/TableWindow.h"

class QPrinter;
class QtGridWidget;

// Every page of the table on the printer; false when the printer cannot be
// painted on.
bool PrintTable(CTableView& view, QPrinter& printer);

class TableWidget : public QWidget, public TableWindow {
public:
    // The widget owns the view.
    explicit TableWidget(QWidget* parent = nullptr);
    ~TableWidget() override;

    CTableView& View() { return *m_view; }
    QtGridWidget& GridWindow() { return *m_grid; }

    void RunPrintJob(bool preview) override;
    FrameBars* GetFrameBars() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CTableView> m_view;
    QtGridWidget* m_grid;
};
