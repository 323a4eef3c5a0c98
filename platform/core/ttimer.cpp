/*
 * Wraps a QTimer so that it runs only while enabled with a positive interval. Each setter that
 * really changes something stops and restarts the count through restart().
 */
#include "ttimer.h"

#include <QPointer>

TTimer::TTimer(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &TTimer::tick);
    restart();
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    restart();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

void TTimer::SetOnTimer(std::function<void()> handler)
{
    m_onTimer = std::move(handler);
    restart();
}

void TTimer::restart()
{
    m_timer.stop();
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
}

void TTimer::tick()
{
    // The handler may switch the timer off or delete it.
    QPointer<TTimer> self(this);
    emit Timer();
    if (self && m_onTimer) {
        // The copy keeps the handler alive even if it calls SetOnTimer or deletes this timer while
        // running.
        const std::function<void()> handler = m_onTimer;
        handler();
    }
}
