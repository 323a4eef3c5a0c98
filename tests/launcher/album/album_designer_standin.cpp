// A program standing in for the show designer in the album's hand-over tests.
// It writes, one line per event, to the file named by MORVELL_STANDIN_LOG:
//   "arg <text>"               each command-line argument, as it arrived
//   "message <msg>"            a message reached its window
//   "geometry <x> <y> <w> <h>" its frame was placed
// With ALBUM_STANDIN_HIDDEN set it opens no window and ends after four
// seconds (past the test's wait, and soon enough not to hold the test's
// output open); otherwise it ends on WM_CLOSE or after a minute.
#include "messagebus.h"
#include "windowbus.h"
#include "windowmessages.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace {
void say(const QString& line)
{
    QFile log(qEnvironmentVariable("MORVELL_STANDIN_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::Append))
        return;
    log.write((line + u'\n').toUtf8());
}

class StandIn : public QWidget {
public:
    StandIn()
    {
        setWindowTitle(QStringLiteral("Create slide show"));
        resize(300, 200);
        WindowBus::Attach(this)->SetMessageHandler([this](const WindowMessage& message) -> std::optional<qint64> {
            say(QStringLiteral("message %1").arg(message.Message));
            if (message.Message == WM_CLOSE)
                QTimer::singleShot(0, this, &QWidget::close);
            return std::nullopt;
        });
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            const QRect frame = frameGeometry();
            say(QStringLiteral("geometry %1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
        }
        return QWidget::event(event);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const QString& argument : app.arguments().mid(1))
        say(QStringLiteral("arg ") + argument);
    if (qEnvironmentVariableIsSet("ALBUM_STANDIN_HIDDEN")) {
        QTimer::singleShot(4000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    StandIn window;
    window.show();
    return app.exec();
}
