/*
 * Builds the dialog around a ParamListPanel that works on data.list, and passes its two actions on
 * to that same list. Both SetTolerance and OK first have the panel read its controls, then call
 * the list, so the order is the same on either path. Cancel goes straight to reject and calls
 * neither.
 */
#include "modeldialogs/ui/TechModelEditDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "modeldialogs/ui/ParamListPanel.h"

TechModelEditDialog::TechModelEditDialog(CTechModelEditDlg& data, QWidget* parent)
    : QDialog(parent),
      m_data(data),
      m_panel(new ParamListPanel(data.list, false, false, this)),
      m_shared(new QLabel(QStringLiteral("*SHARED MODEL*"), this)) {
    setWindowTitle(QStringLiteral("Edit Process Model"));
    auto* name = new QLabel(QString::fromLatin1(data.modelName.c_str()), this);
    name->setObjectName(QStringLiteral("2092"));
    m_shared->setObjectName(QStringLiteral("2589"));
    m_shared->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    // Visibility is taken from sharedShown once, here; a later change of the flag does not reach
    // the label by itself.
    m_shared->setVisible(data.list.sharedShown);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Model Name:"), this));
    nameRow->addWidget(name, 1);
    nameRow->addWidget(m_shared);

    auto* tolerance = new QPushButton(QStringLiteral("SetTolerance..."), this);
    tolerance->setObjectName(QStringLiteral("501"));
    // A push button in a QDialog is auto-default unless told otherwise and could then take the
    // Enter key.
    tolerance->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // buttons() yields QAbstractButton, which has no setAutoDefault, hence the cast.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(tolerance);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(m_panel, 1);
    layout->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &TechModelEditDialog::CloseWithOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tolerance, &QPushButton::clicked, this, [this] {
        m_panel->ReadControls();
        m_data.list.SetTolerance();
    });
}

void TechModelEditDialog::CloseWithOk() {
    m_panel->ReadControls();
    m_data.list.OnOk();
    accept();
}
