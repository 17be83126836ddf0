#pragma once
// The window of a result table: the table view's grid in a grid window
// filling the frame. A repaint rebuilds a table whose rebuild is pending.
#include <QWidget>
#include <memory>

#include "grid/TableView.h"

class QtGridWidget;

class TableWidget : public QWidget {
public:
    // The widget owns the view.
    explicit TableWidget(QWidget* parent = nullptr);
    ~TableWidget() override;

    CTableView& View() { return *m_view; }
    QtGridWidget& GridWindow() { return *m_grid; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CTableView> m_view;
    QtGridWidget* m_grid;
};
