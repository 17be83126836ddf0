#pragma once
// The window of a result table: the table view's grid in a grid window
// filling the frame. A repaint is the view's draw: a pending rebuild is made
// and the frame's place is kept.
// It prints the table through the print dialog or the preview window.
#include <QWidget>
#include <memory>

#include "grid/TableView.h"
#include "grid/TableWindow.h"

class PrintJob;
class QPrinter;
class QtGridWidget;

// Every page of the table on the printer, through `job` when given (begun
// here, ended by its owner); false when the printer cannot be painted on.
bool PrintTable(CTableView& view, QPrinter& printer, PrintJob* job = nullptr);

class TableWidget : public QWidget, public TableWindow {
public:
    // The widget owns the view.
    explicit TableWidget(QWidget* parent = nullptr);
    ~TableWidget() override;

    CTableView& View() { return *m_view; }
    QtGridWidget& GridWindow() { return *m_grid; }

    // A new table window opens big enough to show a few lines of numbers.
    QSize sizeHint() const override { return {480, 320}; }

    void RunPrintJob(bool preview) override;
    FrameBars* GetFrameBars() override;
    void Invalidate() override;
    bool GetNormalPlacement(CRect& rect) const override;
    void RepairActivation() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CTableView> m_view;
    QtGridWidget* m_grid;
};
