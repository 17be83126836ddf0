#pragma once
// Runs the idle passes (platform/Idle.h) when the Qt event loop runs dry
// after real activity: the loop's next wait is preceded by a pass with
// count 0, and further passes with rising counts follow while some work
// wants more. Then the program sleeps until the next activity.
//
// Activity is what comes from outside the idle work: the user's input (a
// mouse move only when the pointer really moved), window activation, the
// program's own timers, queued calls and pipe or socket notices. What the
// passes themselves cause (toolbar states, repaints, layouts, widgets' own
// cursor and animation timers) is not activity, or every pass would ask for
// the next one and the program would never rest.
#include <QObject>
#include <QPointF>
#include <QTimer>

class QEvent;

class QtIdle : public QObject {
    Q_OBJECT
public:
    QtIdle();
    ~QtIdle() override;

    // Passes run so far, for tests.
    long Passes() const { return m_passes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsActivity(QObject* watched, QEvent* event);
    void AboutToBlock();
    void Pass();

    QTimer m_pass;
    bool m_activity = true;
    bool m_more = false;
    bool m_inPass = false;
    long m_count = 0;
    long m_passes = 0;
    QPointF m_lastPointer{-1e9, -1e9};
};
