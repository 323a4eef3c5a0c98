// Drives the capture tool on a real X screen: shows the test pattern at
// (300, 200), puts the tool and one of its tool tips over it, captures the
// screen with a click, drags from one point of the screen to another and
// saves the crop under the name given.
//   snapgrab_driver <name> <from x> <from y> <to x> <to y>
// Exit 0 when the tool saved and closed; boxes it showed go to stderr.
#include "dialogs.h"
#include "snapgrabwindow.h"
#include "stretchimage.h"
#include "testpattern.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 6)
        return 64;
    const QPoint from(arguments.at(2).toInt(), arguments.at(3).toInt());
    const QPoint to(arguments.at(4).toInt(), arguments.at(5).toInt());

    const QImage pattern = TestPattern(QSize(200, 150));
    QLabel shown;
    shown.setWindowFlag(Qt::FramelessWindowHint);
    shown.setPixmap(QPixmap::fromImage(pattern));
    shown.setGeometry(300, 200, 200, 150);
    shown.show();
    const bool onScreen = QTest::qWaitFor([&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 300, 200, 200, 150).toImage();
        return screen.convertToFormat(QImage::Format_RGB32) == pattern;
    });
    if (!onScreen) {
        std::fprintf(stderr, "the pattern did not reach the screen\n");
        return 3;
    }

    ScopedDialogSeam seam;
    TSnapgrabWindow form;
    form.move(320, 210);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 3;
    QToolTip::showText(QPoint(380, 300), QStringLiteral("Capture"), form.ToolCatch);
    const bool covered = QTest::qWaitFor([&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 300, 200, 200, 150).toImage();
        return QToolTip::isVisible() && screen.convertToFormat(QImage::Format_RGB32) != pattern;
    });
    if (!covered) {
        std::fprintf(stderr, "the tool did not cover the pattern\n");
        return 3;
    }
    QTest::mouseClick(form.ToolCatch, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !form.Grabbing() && form.isVisible(); }, 10000)) {
        std::fprintf(stderr, "the tool did not come back after the grab\n");
        return 3;
    }
    form.ToolCrop->click();
    // The grab stands at the top-left of Image1, so screen and image points agree.
    QTest::mousePress(form.Image1, Qt::LeftButton, {}, from);
    QTest::mouseMove(form.Image1, (from + to) / 2);
    QTest::mouseMove(form.Image1, to);
    QTest::mouseRelease(form.Image1, Qt::LeftButton, {}, to);
    DialogSeam::QueueFileName(arguments.at(1));
    form.ToolSave->click();
    for (const ShownBox& box : DialogSeam::Boxes())
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
    return form.isVisible() ? 1 : 0;
}
