// A program standing in for the show designer (or, with another caption,
// for the screen-capture tool) in the tests of the launcher's docking and of
// the album's hand-over. Its window asks "Morvell! launcher" to place it
// whenever it is activated or resized, as the designer does, and it reports,
// one line per event, to the file named by MORVELL_STANDIN_LOG (the programs
// start it detached):
//   "arg <text>"              each command-line argument, as it arrived
//   "request"                 it posted WM_DOCK_REQUEST
//   "message <msg>"           a message reached its window
//   "geometry <x> <y> <w> <h>" its frame moved or changed size
//   "closed"                  its window closed
//   "window <id>", "dialog <id>" its X window (on an X server), and that of
//                             its dialog
//   "kept"                    it refused a WM_CLOSE
// Its caption is "Create slide show", or MORVELL_STANDIN_CAPTION when set.
// The message StandInResize (WM_USER + 76) makes it change its own size, as
// a user dragging its frame would. With MORVELL_STANDIN_MODAL set it shows a
// modal dialog over its window at start; with MORVELL_STANDIN_MODELESS a
// dialog that is not modal, as the designer's wizard is.
// With MORVELL_STANDIN_CLOSE=ask-no it answers the first WM_CLOSE as a
// designer whose user, asked about an unsaved show, says No after a while.
// With MORVELL_STANDIN_HIDDEN set it opens no window and ends after four
// seconds (past the album's wait, and soon enough not to hold the test's
// output open). It ends when its window closes, and in any case after three
// minutes, so a failed test leaves none behind.
#include "messagebus.h"
#include "windowbus.h"
#include "windowmessages.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {
constexpr quint32 StandInResize = WM_USER + 76;

void say(const QString& line)
{
    QFile log(qEnvironmentVariable("MORVELL_STANDIN_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::Append))
        return;
    log.write((line + u'\n').toUtf8());
}

class StandIn : public QWidget {
public:
    explicit StandIn(const QString& caption)
    {
        setWindowTitle(caption);
        resize(300, 200);
        WindowBus::Attach(this)->SetMessageHandler([this](const WindowMessage& message) -> std::optional<qint64> {
            say(QStringLiteral("message %1").arg(message.Message));
            if (message.Message == StandInResize)
                resize(width() - 40, height() - 30);
            if (message.Message == WM_CLOSE && !m_refused
                && qEnvironmentVariable("MORVELL_STANDIN_CLOSE") == QStringLiteral("ask-no")) {
                m_refused = true;
                QEventLoop question;
                QTimer::singleShot(1500, &question, &QEventLoop::quit);
                question.exec();
                say(QStringLiteral("kept"));
                return CloseRefused;
            }
            return std::nullopt; // WM_CLOSE closes the window
        });
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            request();
            break;
        case QEvent::Resize:
            request();
            [[fallthrough]];
        case QEvent::Move: {
            const QRect frame = frameGeometry();
            say(QStringLiteral("geometry %1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
            break;
        }
        case QEvent::Close:
            say(QStringLiteral("closed"));
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    bool m_refused = false;
    void request()
    {
        const WindowHandle launcher = FindWindow(QStringLiteral("Morvell! launcher"));
        if (launcher.IsValid() && PostMessage(launcher, WM_DOCK_REQUEST, 0, 0))
            say(QStringLiteral("request"));
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const QString& argument : app.arguments().mid(1))
        say(QStringLiteral("arg ") + argument);
    if (qEnvironmentVariableIsSet("MORVELL_STANDIN_HIDDEN")) {
        QTimer::singleShot(4000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    QTimer::singleShot(180000, &app, &QCoreApplication::quit);
    const QString caption = qEnvironmentVariableIsSet("MORVELL_STANDIN_CAPTION")
        ? qEnvironmentVariable("MORVELL_STANDIN_CAPTION")
        : QStringLiteral("Create slide show");
    StandIn window(caption);
    window.show();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        say(QStringLiteral("window %1").arg(window.winId()));
    std::unique_ptr<QDialog> dialog;
    if (qEnvironmentVariableIsSet("MORVELL_STANDIN_MODAL") || qEnvironmentVariableIsSet("MORVELL_STANDIN_MODELESS")) {
        dialog = std::make_unique<QDialog>(&window);
        dialog->setWindowTitle(QStringLiteral("Show wizard"));
        dialog->resize(200, 120);
        dialog->setModal(qEnvironmentVariableIsSet("MORVELL_STANDIN_MODAL"));
        dialog->show();
        say(QStringLiteral("dialog %1").arg(dialog->winId()));
    }
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
