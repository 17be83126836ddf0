#pragma once
// Runs the idle passes (platform/Idle.h) when the Qt event loop runs dry:
// after any event, the loop's next wait is preceded by a pass with count 0,
// and further passes with rising counts follow while some work wants more.
// Waiting is not delayed once every work is satisfied, so an idle program
// sleeps.
#include <QObject>
#include <QTimer>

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
    void AboutToBlock();
    void Pass();

    QTimer m_pass;
    bool m_activity = true;
    bool m_more = false;
    long m_count = 0;
    long m_passes = 0;
};
