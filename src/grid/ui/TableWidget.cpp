#include "grid/ui/TableWidget.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/ui/MainFrame.h"
#include "grid/ui/QtGridWidget.h"
#include "platform/ui/QtDrawContext.h"

bool PrintTable(CTableView& view, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    QtDrawContext dc(painter);
    const int pages = view.OnBeginPrinting(dc);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) printer.newPage();
        view.OnPrint(dc, page);
    }
    view.OnEndPrinting();
    painter.end();
    return true;
}

TableWidget::TableWidget(QWidget* parent)
    : QWidget(parent), m_view(std::make_unique<CTableView>()) {
    m_grid = new QtGridWidget(m_view->Grid(), this);
    m_grid->setObjectName(QStringLiteral("tableGrid"));
    setFocusProxy(m_grid);
    m_view->SetWindow(this);
}

TableWidget::~TableWidget() {
    m_view->SetWindow(nullptr);
    // The grid window goes before the grid it shows.
    delete m_grid;
    m_grid = nullptr;
}

void TableWidget::RunPrintJob(bool preview) {
    QPrinter printer(QPrinter::HighResolution);
    if (preview) {
        QPrintPreviewDialog dialog(&printer, this);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [this](QPrinter* p) { PrintTable(*m_view, *p); });
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintTable(*m_view, printer);
}

FrameBars* TableWidget::GetFrameBars() {
    auto* frame = dynamic_cast<CMainFrame*>(window());
    return frame != nullptr ? &frame->Bars() : nullptr;
}

void TableWidget::resizeEvent(QResizeEvent*) { m_grid->setGeometry(rect()); }

void TableWidget::paintEvent(QPaintEvent*) {
    if (m_view->RebuildPending()) m_view->OnDraw();
}
