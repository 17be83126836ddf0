/*
 * Builds the analysis setup window from the item table of CAnalysisSetupDlg and passes its clicks
 * back to that object, which holds the settings. Each item gives a check box, an edit button or
 * both, placed in one of two columns. The boxes and the dialog object's members are kept in step
 * by TakeMembers and PushMembers, which enclose each run of an editor. Hidden boxes take part as
 * well, so flags without a visible control are still carried.
 */
#include "analysis/ui/AnalysisSetupDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The template's buttons that lead nowhere.
void AddDeadButton(QWidget* parent, QGridLayout* grid, const char* text, int id) {
    // The button can neither be seen nor clicked, but it keeps its id as object name and can be
    // found by it. rowCount puts it on a new row below what the grid already holds.
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::number(id));
    button->setEnabled(false);
    button->hide();
    grid->addWidget(button, grid->rowCount(), 1);
}

}  // namespace

AnalysisSetupDialog::AnalysisSetupDialog(CAnalysisSetupDlg& dialog, QWidget* parent)
    : SetupForm("Analysis Set Up", parent), m_dialog(dialog) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    QGridLayout* grids[2] = {new QGridLayout, new QGridLayout};
    for (QGridLayout* grid : grids) {
        grid->addWidget(new QLabel(QStringLiteral("Enabled"), this), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("Click to Edit..."), this), 0, 1);
        grid->setColumnStretch(1, 1);
        columns->addLayout(grid);
    }
    for (const CAnalysisSetupDlg::Item& item : CAnalysisSetupDlg::Items()) {
        QGridLayout* grid = grids[item.column];
        // Read once, before anything is added, so that the box and the button of an item land on
        // the same row.
        const int row = grid->rowCount();
        QCheckBox* box = nullptr;
        if (item.checkId != 0) {
            auto* cell = new QHBoxLayout;
            box = AddCheck(cell, item.checkLabel, item.checkId, dialog.*item.checked);
            // A box with its own text spans the row: it has no button.
            grid->addLayout(cell, row, 0, 1, item.buttonId != 0 ? 1 : 2);
        }
        if (item.buttonId != 0) {
            auto* cell = new QHBoxLayout;
            QPushButton* button =
                AddButton(cell, item.buttonLabel, std::to_string(item.buttonId).c_str(),
                          [this, edit = item.edit] { RunEditor(edit); });
            button->setEnabled(item.formThere());
            grid->addLayout(cell, row, 1);
            // This button is shown only when tolerances are. The enabled state is set again with
            // both conditions, since the line above looked only at whether the form exists.
            if (item.buttonId == 2373) {
                button->setVisible(dialog.m_tolerancesShown);
                button->setEnabled(dialog.m_tolerancesShown && item.formThere());
            }
        }
        // The box is created even when it is not to be shown, so its flag still has a control; it
        // is then hidden and disabled together.
        if (item.checkId == kNodesetCheckId && box != nullptr) {
            box->setVisible(dialog.m_nodesetShown);
            box->setEnabled(dialog.m_nodesetShown);
        }
    }
    AddDeadButton(this, grids[0], ".FOUR (fourier calculations)", 2297);
    AddDeadButton(this, grids[0], ".SHOW (device param's)", 2347);
    AddDeadButton(this, grids[0], ".SHOWMOD (model param's)", 2349);
    // Both columns start at the top, however long the other one is.
    for (QGridLayout* grid : grids) grid->setRowStretch(grid->rowCount(), 1);

    // Hidden, yet holding the interface's .IC flag and the Fourier selection.
    auto* hidden = new QHBoxLayout;
    for (QCheckBox* box : {AddCheck(hidden, "   .IC (Use Transient Initial conditions)", kIcCheckId,
                                    dialog.m_icChecked),
                           AddCheck(hidden, "", kFourierCheckId, dialog.m_fourierChecked)}) {
        box->setEnabled(false);
        box->hide();
    }
    m_main->addLayout(hidden);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* runNow =
        buttons->addButton(QStringLiteral("Run Now..."), QDialogButtonBox::ActionRole);
    runNow->setObjectName(QString::number(kRunNowId));
    QPushButton* options =
        buttons->addButton(QStringLiteral("Set options..."), QDialogButtonBox::ActionRole);
    options->setObjectName(QString::number(kSetOptionsId));
    options->setVisible(dialog.m_optionsShown);
    // Needs both conditions: the button must be on show and its form must exist.
    options->setEnabled(dialog.m_optionsShown && CAnalysisSetupDlg::OptionsFormThere());
    m_main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The request is noted in the dialog object first, and the window then closes the same way as
    // with OK.
    connect(runNow, &QPushButton::clicked, this, [this] {
        m_dialog.OnRunNow();
        accept();
    });
    connect(options, &QPushButton::clicked, this, [this] { m_dialog.OnSetOptions(); });
    // Comes last, when all the boxes it may have to fill have been created.
    PushMembers();
}

// Runs one of the dialog object's editors between two transfers. Taking the boxes first lets the
// editor see ticks made since the window opened; pushing afterwards shows what it changed. The
// editor's answer is not used, so the boxes are refreshed after a cancelled edit too.
void AnalysisSetupDialog::RunEditor(bool (CAnalysisSetupDlg::*edit)()) {
    TakeMembers();
    (m_dialog.*edit)();
    PushMembers();
}
