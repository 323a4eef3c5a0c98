#pragma once
// A top-level QWidget on the message bus: registered under its window title
// (and again whenever the title changes, gone when the widget goes), so other
// windows and programs find it with FindWindow and reach it with
// PostMessage, SendMessage and SetWindowPos (messagebus.h).
#include "messagebus.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class WindowBus : public QObject, private BusWindow {
    Q_OBJECT
public:
    // The window's own handler: a result when it handled the message, nothing
    // to leave it to the default handling (WM_CLOSE closes the window as its
    // close box would, WM_BRING_TO_FRONT restores, raises and activates it;
    // other messages answer 0).
    using MessageHandler = std::function<std::optional<qint64>(const WindowMessage&)>;

    // Registers `window` (once; a second call returns the same object, which
    // lives as the window's child).
    static WindowBus* Attach(QWidget* window);
    // Registers `window` under a caption of its own that never follows the
    // title (a title that others decorate, such as an MDI parent's).
    static WindowBus* Attach(QWidget* window, const QString& caption);
    // The registration of `window`, or nullptr.
    static WindowBus* Of(const QWidget* window);
    ~WindowBus() override;

    WindowHandle Handle() const { return m_handle; }
    void SetMessageHandler(MessageHandler handler) { m_handler = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowBus(QWidget* window, const std::optional<QString>& caption);
    qint64 HandleMessage(const WindowMessage& message) override;
    void PlaceWindow(const QRect& frame, quint32 flags) override;

    QPointer<QWidget> m_window;
    WindowHandle m_handle;
    MessageHandler m_handler;
    bool m_followsTitle = true;
};
