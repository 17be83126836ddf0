/*
 * Builds the simulation toolbar: a button per table entry, a separator and two status fields. A
 * button is known by the number stored as its action's data, which is also the id its picture is
 * fetched by, so both change together.
 */
#include "app/ui/SimToolBar.h"

#include <QAction>
#include <QLineEdit>

#include "app/ui/ToolPictures.h"

namespace {

// Read-only and without focus, so it takes no keys; its text has to be set from code.
QLineEdit* StatusField(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFrame(true);
    field->setFixedWidth(112);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.5);
    field->setFont(font);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

}  // namespace

CSimToolBar::CSimToolBar(QWidget* parent) : QToolBar(QStringLiteral("Simulation"), parent) {
    setObjectName(QStringLiteral("SimToolBar"));
    setIconSize(QSize(16, 16));
    const std::pair<int, const char*> entries[] = {
        {40191, "Reset"}, {40247, "Stop"}, {40192, "Step"}, {40197, "Go Slowly"}, {40102, "Run"}};
    for (const auto& [id, tip] : entries) {
        QAction* action = addAction(ToolPicture(id), QString::fromLatin1(tip));
        action->setData(id);
        action->setToolTip(QString::fromLatin1(tip));
    }
    addSeparator();
    m_timeField = StatusField(QStringLiteral("SimTimeField"), this);
    m_stateField = StatusField(QStringLiteral("SimStateField"), this);
    addWidget(m_timeField);
    addWidget(m_stateField);
}
