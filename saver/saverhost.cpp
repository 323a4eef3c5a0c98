/*
 * Reads the host window id that xscreensaver puts in the environment and, on the X11 (xcb)
 * platform only, makes the saver's native window a child of that host at the host's size.
 */
#include "saverhost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

quint64 ScreenSaverHostId()
{
    const QString text = qEnvironmentVariable("XSCREENSAVER_WINDOW").trimmed();
    bool ok = false;
    // A "0x" prefix, in either case, means hex: "0x2A" gives 42, and anything else is parsed as
    // decimal. A failed parse makes ok false, and the function returns 0.
    const quint64 id = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toULongLong(&ok, 16)
                                                                                 : text.toULongLong(&ok, 10);
    return ok ? id : 0;
}

bool EmbedInScreenSaverHost(QWidget* window)
{
    const quint64 id = ScreenSaverHostId();
    if (id == 0 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QWindow* host = QWindow::fromWinId(WId(id));
    if (!host)
        return false;
    window->winId(); // the native window must exist before it can move
    window->windowHandle()->setParent(host);
    QSize size = host->geometry().size();
    // A foreign window can report an empty geometry; in that case the screen's size is used so the
    // saver still covers it.
    if (size.isEmpty() && window->screen())
        size = window->screen()->size();
    window->setGeometry(QRect(QPoint(0, 0), size));
    window->show();
    return true;
}
