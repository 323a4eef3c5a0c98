// Stands in for the desktop's screen saver: shows a white window at
// (100, 100), 400 x 300, prints its window id, then watches the screen until
// the saver has filled the window black with the red test picture near its
// top-left corner (exit 0), or gives up after 15 seconds (exit 1).
#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace {
bool Near(QRgb pixel, QRgb wanted)
{
    return qAbs(qRed(pixel) - qRed(wanted)) < 16 && qAbs(qGreen(pixel) - qGreen(wanted)) < 16
        && qAbs(qBlue(pixel) - qBlue(wanted)) < 16;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget host;
    host.setWindowFlag(Qt::FramelessWindowHint);
    QPalette white = host.palette();
    white.setColor(QPalette::Window, Qt::white);
    host.setPalette(white);
    host.setAutoFillBackground(true);
    host.setGeometry(100, 100, 400, 300);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return 3;
    std::printf("%llu\n", static_cast<unsigned long long>(host.winId()));
    std::fflush(stdout);

    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QTest::qWait(100);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // The picture (50 x 60) stands at the left edge, below its name.
        if (Near(screen.pixel(125, 150), qRgb(255, 0, 0)) && Near(screen.pixel(490, 390), qRgb(0, 0, 0)))
            return 0;
    }
    return 1;
}
