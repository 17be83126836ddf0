#pragma once
// The simulation toolbar: Reset, Stop, Step, Go Slowly and Run, then two
// read-only fields with the digital time and the run state.
#include <QToolBar>

class QLineEdit;

class CSimToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CSimToolBar(QWidget* parent = nullptr);

    QLineEdit* m_timeField;
    QLineEdit* m_stateField;
};
