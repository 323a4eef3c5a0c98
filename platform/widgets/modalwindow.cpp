#include "modalwindow.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {
class TModalWindowKeeper : public QObject {
public:
    explicit TModalWindowKeeper(QWidget& window)
        : QObject(&window)
        , m_window(&window)
        , m_shownState(window.windowState() & ~Qt::WindowMinimized)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange) {
            if (!(m_window->windowState() & Qt::WindowMinimized))
                m_shownState = m_window->windowState();
            else if (m_window->isVisible())
                QTimer::singleShot(0, this, [this] { comeBack(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void comeBack()
    {
        if (!m_window || !m_window->isVisible() || !(m_window->windowState() & Qt::WindowMinimized))
            return;
        m_window->setWindowState(m_shownState);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }

    QPointer<QWidget> m_window;
    Qt::WindowStates m_shownState;
};
} // namespace

void KeepModalWindowInView(QWidget& window)
{
    new TModalWindowKeeper(window);
}
