#pragma once
// The timer the program code expects. Like its Windows namesake it starts
// enabled with an interval of 1000 ms, runs only while Enabled and Interval
// > 0, and restarts its count only when something about it really changes:
// switching it on while it runs, or setting the interval it already has,
// keeps the running count; a new interval or a new OnTimer starts over.
#include <QObject>
#include <QTimer>
#include <functional>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Called on every tick, after the Timer signal.
    void SetOnTimer(std::function<void()> handler);

signals:
    void Timer();

private:
    void restart();
    void tick();

    int m_interval = 1000;
    bool m_enabled = true;
    std::function<void()> m_onTimer;
    QTimer m_timer;
};
