#include "grid/ui/TableWidget.h"

#include "grid/ui/QtGridWidget.h"

TableWidget::TableWidget(QWidget* parent)
    : QWidget(parent), m_view(std::make_unique<CTableView>()) {
    m_grid = new QtGridWidget(m_view->Grid(), this);
    m_grid->setObjectName(QStringLiteral("tableGrid"));
    setFocusProxy(m_grid);
}

TableWidget::~TableWidget() {
    // The grid window goes before the grid it shows.
    delete m_grid;
    m_grid = nullptr;
}

void TableWidget::resizeEvent(QResizeEvent*) { m_grid->setGeometry(rect()); }

void TableWidget::paintEvent(QPaintEvent*) {
    if (m_view->RebuildPending()) m_view->OnDraw();
}
