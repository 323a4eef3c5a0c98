// A second program on the message bus for the bus tests (see buspeer.h).
#include "buspeer.h"
#include "messagebus.h"
#include "windowbus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
// Each line is flushed at once, so a reader of this program's stdout gets it without waiting for a
// buffer to fill.
void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Reports where the window's frame went and when it closed.
class WindowReporter : public QObject {
public:
    // Parented to the window, so the reporter is deleted together with it.
    explicit WindowReporter(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        // Move and Resize both report the whole frame geometry as "geometry <title> x y width
        // height".
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            const QRect frame = m_window->frameGeometry();
            say(QStringLiteral("geometry %1 %2 %3 %4 %5")
                    .arg(m_window->windowTitle())
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(frame.width())
                    .arg(frame.height()));
        } else if (event->type() == QEvent::Close) {
            say(QStringLiteral("closed %1").arg(m_window->windowTitle()));
        }
        // Returns false, so the window still receives every event it watches.
        return false;
    }

private:
    QWidget* m_window;
};

// Every message is logged first. PeerAnswer returns WParam + LParam + 1 (2 and 3 give 6),
// PeerRename appends " renamed" to the title, and other messages get no answer.
std::optional<qint64> answer(QWidget* window, const WindowMessage& message)
{
    say(QStringLiteral("message %1 %2 %3 %4")
            .arg(window->windowTitle())
            .arg(message.Message)
            .arg(message.WParam)
            .arg(message.LParam));
    switch (message.Message) {
    case PeerAnswer:
        return message.WParam + message.LParam + 1;
    case PeerAskBack: {
        const WindowHandle test = FindWindow(QString::fromLatin1(PeerTestWindow));
        PostMessage(test, PeerPostedBack, 0, 0);
        // The posted message goes out before this synchronous send. The reply plus one is
        // returned, or -1 when the send gets no result.
        const std::optional<qint64> result = SendMessage(test, PeerCallsBack, message.WParam, 0);
        return result ? *result + 1 : -1;
    }
    case PeerRename:
        window->setWindowTitle(window->windowTitle() + QStringLiteral(" renamed"));
        return 1;
    default:
        return std::nullopt;
    }
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList captions = app.arguments().mid(1);
    // With no captions the program exits at once with 0 and makes no windows.
    if (captions.isEmpty())
        return 0;
    SetApplicationMessageHook([](const WindowMessage& message) {
        say(QStringLiteral("hook %1 %2 %3").arg(message.Message).arg(message.WParam).arg(message.LParam));
    });
    std::vector<std::unique_ptr<QWidget>> windows;
    for (const QString& caption : captions) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(caption);
        window->setGeometry(0, 0, 200, 150);
        new WindowReporter(window.get());
        QWidget* raw = window.get();
        // The handler captures the raw pointer; the vector keeps every window alive until exec
        // returns.
        WindowBus::Attach(raw)->SetMessageHandler([raw](const WindowMessage& message) { return answer(raw, message); });
        window->show();
        windows.push_back(std::move(window));
    }
    return app.exec();
}
