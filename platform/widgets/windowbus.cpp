#include "windowbus.h"

#include <QApplication>
#include <QEvent>

WindowBus* WindowBus::Attach(QWidget* window)
{
    if (WindowBus* existing = Of(window))
        return existing;
    return new WindowBus(window, std::nullopt);
}

WindowBus* WindowBus::Attach(QWidget* window, const QString& caption)
{
    if (WindowBus* existing = Of(window))
        return existing;
    return new WindowBus(window, caption);
}

WindowBus* WindowBus::Of(const QWidget* window)
{
    return window ? window->findChild<WindowBus*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

WindowBus::WindowBus(QWidget* window, const std::optional<QString>& caption)
    : QObject(window)
    , m_window(window)
    , m_followsTitle(!caption)
{
    m_handle = MessageBus::Instance().Register(caption.value_or(window->windowTitle()), this);
    window->installEventFilter(this);
}

WindowBus::~WindowBus()
{
    if (MessageBus* bus = MessageBus::Existing())
        bus->Unregister(m_handle);
}

bool WindowBus::eventFilter(QObject* watched, QEvent* event)
{
    MessageBus* bus = MessageBus::Existing();
    if (bus && m_followsTitle && watched == m_window && event->type() == QEvent::WindowTitleChange)
        bus->SetCaption(m_handle, m_window->windowTitle());
    return QObject::eventFilter(watched, event);
}

qint64 WindowBus::HandleMessage(const WindowMessage& message)
{
    if (m_handler) {
        const MessageHandler handler = m_handler; // it may replace itself
        if (const std::optional<qint64> result = handler(message))
            return *result;
    }
    if (message.Message == WM_CLOSE && m_window)
        m_window->close();
    if (message.Message == WM_BRING_TO_FRONT && m_window) {
        if (m_window->isMinimized())
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    return 0;
}

void WindowBus::PlaceWindow(const QRect& frame, quint32 flags)
{
    if (!m_window)
        return;
    // The rectangle is the outer frame; the widget's geometry is inside it,
    // and the frame is known only once the window is on screen.
    m_window->show();
    const QRect inner = m_window->geometry();
    const QRect outer = m_window->frameGeometry();
    const QMargins border(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
    m_window->setGeometry(frame.marginsRemoved(border));
    if (flags & PlaceKeepOrder)
        return;
    m_window->raise();
    // The window's own dialogs (the designer's start-up wizard) and a modal
    // dialog stay above it, the modal one on top, as a window manager keeps
    // them; without one nothing else would.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == m_window)
        modal = nullptr;
    for (QWidget* dialog : QApplication::topLevelWidgets())
        if (dialog != modal && dialog->isVisible() && dialog->parentWidget()
            && dialog->parentWidget()->window() == m_window)
            dialog->raise();
    if (modal)
        modal->raise();
    if (flags & PlaceActivate)
        (modal ? modal : m_window.data())->activateWindow();
}
