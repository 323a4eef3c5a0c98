// Drives the launcher on a real X server without a window manager (started
// by test_launcher_screen) and checks what only a screen shows: which window
// is in front, which has the keyboard, and the titles X carries. The show
// designer is the stand-in program (designer_standin), which reports its X
// windows to the log file. One scenario per run:
//   activate   "Create or open show" brings the designer up with the keyboard
//   undocked   after another task button, the launcher moved keeps the front
//              and the keyboard while the designer follows
//   modal      a modal dialog of the designer stays above its window
//   follow     a docked designer that follows the launcher's move comes
//              to the front with the keyboard
//   help       (run with a window manager) Help names the tool window in
//              front after a real question box took the focus and gave it
//              back, and opens that window's page
//   titles     windows carry their captions alone, the launcher's also
//              while a tool window is maximized
//   webalbum   with several tool windows open, the thumbnail window stays
//              the active one in front through Create HTML page (its
//              options dialog, the pages written) and Preview (the
//              project picker, the browser window)
// Exit code 0 when the scenario holds; otherwise 1 and the reason on stderr.
#include "application.h"
#include "browserparts.h"
#include "dialogs.h"
#include "dockplacement.h"
#include "faketools.h"
#include "formbrowse.h"
#include "htmloptionsdialog.h"
#include "mdisupport.h"
#include "modaldriver.h"
#include "messagebus.h"
#include "paths.h"
#include "picturefiles.h"
#include "projectpicker.h"
#include "regstore.h"
#include "statusbar.h"
#include "testpictures.h"
#include "textviewer.h"
#include "thumbwindow.h"
#include "webenginebrowser.h"

#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "xstacking.h"

namespace {
QString nameOf(Window window)
{
    const Atom netName = XInternAtom(display(), "_NET_WM_NAME", 0);
    const Atom utf8 = XInternAtom(display(), "UTF8_STRING", 0);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(display(), window, netName, 0, 1024, 0, utf8, &type, &format, &items, &after, &data) == 0
        && data) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
        XFree(data);
    }
    return name;
}

int failures = 0;
void check(bool condition, const QString& what)
{
    if (!condition) {
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
        ++failures;
    }
}

// Waits (handling events) until `condition` holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

QStringList logLines()
{
    QFile file(qEnvironmentVariable("MORVELL_STANDIN_LOG"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The last "<word> ..." line's numbers.
QList<qint64> logged(const QString& word)
{
    const QStringList lines = logLines();
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QStringList words = lines[i].split(u' ');
        if (words.first() == word) {
            QList<qint64> numbers;
            for (qsizetype w = 1; w < words.size(); ++w)
                numbers.append(words[w].toLongLong());
            return numbers;
        }
    }
    return {};
}

QString describe(Window window)
{
    return QStringLiteral("0x%1 \"%2\"").arg(window, 0, 16).arg(nameOf(window));
}

// Starts the stand-in designer from the launcher's button, as a person does.
Window startDesigner(TLauncherWindow& launcher)
{
    QTest::mouseClick(launcher.SpeedCreateShow, Qt::LeftButton);
    Window designer = 0;
    waitFor([&] {
        const QList<qint64> ids = logged(QStringLiteral("window"));
        designer = ids.isEmpty() ? 0 : Window(ids.first());
        return designer != 0;
    });
    check(designer != 0, QStringLiteral("the designer reported no window"));
    const QRect place = DesignerPlacement(launcher.LauncherClient(), launcher.TaskPanelWidth());
    check(waitFor([&] {
        const QList<qint64> g = logged(QStringLiteral("geometry"));
        return g.size() == 4 && QRect(int(g[0]), int(g[1]), int(g[2]), int(g[3])) == place;
    }),
        QStringLiteral("the designer was not placed"));
    return designer;
}

// The launcher restored and moved: the designer follows it.
void moveLauncherAndWaitForTheDesigner(TLauncherWindow& launcher)
{
    launcher.showNormal();
    launcher.setGeometry(60, 70, 850, 600);
    const QRect place = DesignerPlacement(launcher.LauncherClient(), launcher.TaskPanelWidth());
    check(waitFor([&] {
        const QList<qint64> g = logged(QStringLiteral("geometry"));
        return g.size() == 4 && QRect(int(g[0]), int(g[1]), int(g[2]), int(g[3])) == place;
    }),
        QStringLiteral("the designer did not follow the launcher"));
}

// Clicks the tool-bar button of an action with the mouse.
void clickCommand(QWidget& window, QAction* action)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(action); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    check(false, QStringLiteral("no button for %1").arg(action->objectName()));
}

// The tool window in front and active is `tool`'s, and Help names it.
void checkInFront(TLauncherWindow& launcher, ToolKind tool, const QString& caption, const QString& when)
{
    QMdiSubWindow* window = launcher.SubWindowOf(tool);
    QTest::qWait(800); // whatever the window system does after a dialog has come
    const QList<QMdiSubWindow*> stacked = launcher.MdiClient->subWindowList(QMdiArea::StackingOrder);
    QString order;
    for (QMdiSubWindow* sub : stacked)
        order += sub->widget()->windowTitle() + u';';
    check(launcher.MdiClient->activeSubWindow() == window,
        QStringLiteral("%1, the active tool window is %2")
            .arg(when,
                launcher.MdiClient->activeSubWindow() ? launcher.MdiClient->activeSubWindow()->widget()->windowTitle()
                                                      : QStringLiteral("none")));
    check(!stacked.isEmpty() && stacked.last() == window, QStringLiteral("%1, the stacking is %2").arg(when, order));
    check(launcher.Substitute->text() == caption,
        QStringLiteral("%1, Help names %2").arg(when, launcher.Substitute->text()));
    // With MORVELL_SCREEN_SHOTS set to a folder, the screen is kept there.
    const QString shots = qEnvironmentVariable("MORVELL_SCREEN_SHOTS");
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + u'/' + QString(when).replace(u' ', u'-') + ".png");
}

void closeDesigner()
{
    const WindowHandle designer = FindWindow(QStringLiteral("Create slide show"));
    if (designer.IsValid())
        SendMessage(designer, WM_CLOSE, 0, 0);
    waitFor([] { return !FindWindow(QStringLiteral("Create slide show")).IsValid(); });
}
} // namespace

int main(int argc, char** argv)
{
    PrepareWebEngine(); // the web album's preview
    TApplication app(argc, argv);
    TApplication::SetTitle(QStringLiteral("Morvell!"));
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!display()) {
        std::fprintf(stderr, "FAIL: no X display\n");
        return 1;
    }
    TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell")).WriteBool(QString(), "Show hint", false);
    DialogSeam::Enable(); // no box stops the run

    // The help and web album scenarios need the real tool windows: they
    // name themselves in the Help menu, and the thumbnail window makes the
    // album.
    const bool realTools = scenario == QLatin1String("help") || scenario == QLatin1String("webalbum");
    if (realTools)
        TRegistry().DeleteKey(QStringLiteral("\\Software\\Quorbin\\Morvell\\capture"));
    TLauncherWindow launcher(realTools ? BuiltInTools() : FakeTools(), QStringList());
    launcher.TaskPrograms[0] = ProgramFolder() + QStringLiteral("designer_standin");
    launcher.WindowWaitMs = 20000;
    launcher.setGeometry(30, 40, 900, 650);
    launcher.show();
    waitFor([&] { return launcher.StartupDone(); });
    const Window launcherWindow = Window(launcher.winId());

    if (scenario == QLatin1String("activate")) {
        const Window designer = startDesigner(launcher);
        check(waitFor([&] { return focused() == designer; }, 5000),
            QStringLiteral("the keyboard is at %1, not the designer").arg(describe(focused())));
        check(above(designer, launcherWindow), QStringLiteral("the designer is not in front"));
    } else if (scenario == QLatin1String("undocked")) {
        const Window designer = startDesigner(launcher);
        QTest::qWait(1000); // the designer's requests have come
        QTest::mouseClick(launcher.SpeedWarp, Qt::LeftButton);
        check(!launcher.DesignerDocked, QStringLiteral("the warp button left the designer docked"));
        moveLauncherAndWaitForTheDesigner(launcher);
        QTest::qWait(800); // whatever else was coming has come
        check(above(launcherWindow, designer), QStringLiteral("the designer stands over the launcher"));
        check(focused() == launcherWindow,
            QStringLiteral("the keyboard is at %1, not the launcher").arg(describe(focused())));
        if (failures)
            std::fprintf(stderr, "docked %d, requests %d, designer log:\n%s\n", int(launcher.DesignerDocked),
                launcher.DockRequests, qPrintable(logLines().join(u'\n')));
    } else if (scenario == QLatin1String("follow")) {
        const Window designer = startDesigner(launcher);
        QTest::qWait(1000); // the designer's requests have come
        // The user turns to the launcher and moves it: the docked designer
        // follows and is the window the keyboard reaches.
        XSetInputFocus(display(), launcherWindow, RevertToParent, CurrentTime);
        XFlush(display());
        check(waitFor([&] { return focused() == launcherWindow; }, 5000),
            QStringLiteral("the launcher did not take the keyboard"));
        moveLauncherAndWaitForTheDesigner(launcher);
        check(waitFor([&] { return focused() == designer; }, 5000),
            QStringLiteral("the keyboard is at %1, not the designer").arg(describe(focused())));
        check(above(designer, launcherWindow), QStringLiteral("the designer is not in front"));
    } else if (scenario == QLatin1String("help")) {
        QTest::mouseClick(launcher.SpeedStitch, Qt::LeftButton); // its pictures: both dialogs cancelled
        check(waitFor([&] { return launcher.Substitute->text() == QLatin1String("Stitch"); }),
            QStringLiteral("Help names %1 with stitch in front").arg(launcher.Substitute->text()));
        {
            // Capture's first-run question, a real box answered No with the
            // mouse, puts capture aside.
            DialogSeam::Disable();
            ModalDriver driver([](QWidget& dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                    ModalDriver::Press(*box, QMessageBox::No);
                else if (auto* other = qobject_cast<QDialog*>(&dialog))
                    other->reject(); // the file types
            });
            QTest::mouseClick(launcher.SpeedCapture, Qt::LeftButton);
            check(waitFor([&] { return !driver.Seen.filter(QStringLiteral("This is the first time")).isEmpty(); }),
                QStringLiteral("capture asked no first-run question"));
            QMdiSubWindow* capture = launcher.SubWindowOf(ToolKind::Capture);
            check(capture && waitFor([&] { return capture->isMinimized(); }), QStringLiteral("capture was not put aside"));
            QTest::qWait(500);
            DialogSeam::Enable();
        }
        // Capture's button brings it back in front.
        QMdiSubWindow* capture = launcher.SubWindowOf(ToolKind::Capture);
        QTest::mouseClick(launcher.SpeedCapture, Qt::LeftButton);
        check(waitFor([&] { return launcher.MdiClient->currentSubWindow() == capture && !capture->isMinimized(); }),
            QStringLiteral("capture is not in front"));
        QTest::qWait(500);
        check(launcher.Substitute->text() == QLatin1String("Capture"),
            QStringLiteral("with capture in front Help names %1").arg(launcher.Substitute->text()));
        QTest::mouseClick(capture->widget(), Qt::LeftButton, {}, QPoint(capture->widget()->width() / 2, 60));
        QTest::qWait(300);
        check(launcher.Substitute->text() == QLatin1String("Capture"),
            QStringLiteral("after a click into capture Help names %1").arg(launcher.Substitute->text()));
        // Help > the tool's item, by the mouse, opens capture's page.
        QMenuBar* bar = launcher.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(launcher.Help1->menuAction()).center());
        check(waitFor([&] { return launcher.Help1->isVisible(); }), QStringLiteral("the Help menu did not open"));
        QTest::mouseClick(launcher.Help1, Qt::LeftButton, {}, launcher.Help1->actionGeometry(launcher.Substitute).center());
        check(waitFor([] { return !DialogSeam::OpenedUrls().isEmpty(); }), QStringLiteral("Help opened no page"));
        const QString page = DialogSeam::OpenedUrls().value(0).fileName();
        check(page == QLatin1String("capture.htm"), QStringLiteral("Help opened %1").arg(page));
    } else if (scenario == QLatin1String("modal")) {
        qputenv("MORVELL_STANDIN_MODAL", "1");
        const Window designer = startDesigner(launcher);
        const QList<qint64> ids = logged(QStringLiteral("dialog"));
        const Window dialog = ids.isEmpty() ? 0 : Window(ids.first());
        check(dialog != 0, QStringLiteral("the designer reported no dialog"));
        QTest::qWait(500);
        check(above(dialog, designer), QStringLiteral("the designer's window stands over its modal dialog"));
        check(waitFor([&] { return focused() == dialog; }, 5000),
            QStringLiteral("the keyboard is at %1, not the designer's dialog").arg(describe(focused())));
    } else if (scenario == QLatin1String("modeless")) {
        // The designer's wizard is no modal dialog: placing the designer
        // must not bury it all the same.
        qputenv("MORVELL_STANDIN_MODELESS", "1");
        const Window designer = startDesigner(launcher);
        const QList<qint64> ids = logged(QStringLiteral("dialog"));
        const Window dialog = ids.isEmpty() ? 0 : Window(ids.first());
        check(dialog != 0, QStringLiteral("the designer reported no dialog"));
        QTest::qWait(500);
        check(above(dialog, designer), QStringLiteral("the designer's window stands over its wizard"));
    } else if (scenario == QLatin1String("titles")) {
        TFormView readme(&launcher);
        readme.setWindowTitle(QStringLiteral("Readme"));
        readme.show();
        check(waitFor([&] { return nameOf(launcherWindow) == QLatin1String("Morvell! launcher"); }, 5000),
            QStringLiteral("the launcher's title is %1").arg(describe(launcherWindow)));
        const Window readmeWindow = Window(readme.winId());
        check(waitFor([&] { return nameOf(readmeWindow) == QLatin1String("Readme"); }, 5000),
            QStringLiteral("the readme's title is %1").arg(describe(readmeWindow)));
        readme.close();
        // A tool window maximized by a double-click on its title bar.
        QTest::mouseClick(launcher.SpeedWarp, Qt::LeftButton);
        QMdiSubWindow* warp = launcher.SubWindowOf(ToolKind::Warp);
        check(warp && waitFor([&] { return warp->isVisible(); }), QStringLiteral("the warp window did not open"));
        if (warp) {
            const int titleBar = warp->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, warp);
            // The title bar answers where the pointer was seen first.
            QTest::mouseMove(warp, QPoint(warp->width() / 3, titleBar / 2));
            QTest::mouseDClick(warp, Qt::LeftButton, {}, QPoint(warp->width() / 3, titleBar / 2));
            check(waitFor([&] { return warp->isMaximized(); }, 5000), QStringLiteral("the warp window is not maximized"));
            QTest::qWait(300);
            check(nameOf(launcherWindow) == QLatin1String("Morvell! launcher"),
                QStringLiteral("with a maximized tool window the launcher's title is %1").arg(describe(launcherWindow)));
        }
    } else if (scenario == QLatin1String("webalbum")) {
        // The user works in the launcher (without a window manager nobody
        // gives it the keyboard).
        launcher.activateWindow();
        check(waitFor([&] { return launcher.isActiveWindow(); }), QStringLiteral("the launcher is not active"));
        for (QToolButton* button : { launcher.SpeedStitch, launcher.SpeedWarp, launcher.SpeedCard })
            QTest::mouseClick(button, Qt::LeftButton);
        // Stitch asks for its two pictures at once: both cancelled.
        check(
            waitFor([] { return DialogSeam::Dialogs().size() >= 2; }), QStringLiteral("stitch asked for no pictures"));
        QTest::mouseClick(launcher.SpeedThumb, Qt::LeftButton);
        QMdiSubWindow* sub = launcher.SubWindowOf(ToolKind::Thumbs);
        auto* thumbs = sub ? qobject_cast<TThumbWindow*>(sub->widget()) : nullptr;
        check(thumbs && waitFor([&] { return launcher.MdiClient->activeSubWindow() == sub; }),
            QStringLiteral("the thumbnail window did not come up"));
        if (!thumbs)
            return 1;
        const QString pictures = QDir::home().filePath(QStringLiteral("holiday"));
        QDir().mkpath(pictures);
        QStringList files;
        for (const char* name : { "beach.jpg", "hills.jpg" }) {
            files << pictures + u'/' + QLatin1String(name);
            SavePictureFile(PatternPicture(120, 80), files.last(), 1);
        }
        thumbs->OpenAlbumPictures(files); // as the album hands its selection over
        // The user types the web folder: the keyboard is in the folder box.
        QTest::mouseClick(thumbs->EdDest, Qt::LeftButton);
        QTest::keyClick(thumbs->EdDest, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(thumbs->EdDest, QDir::home().filePath(QStringLiteral("site/web")));
        check(thumbs->EdDest->hasFocus(), QStringLiteral("the folder box does not have the keyboard"));

        DialogSeam::Disable();
        bool previewShown = false;
        ModalDriver driver([&previewShown](QWidget& dialog) {
            // A person answers a dialog that is up, in front with the
            // keyboard; the keyboard then goes back to the launcher.
            check(waitFor([&] { return QApplication::activeWindow() == &dialog; }, 5000),
                QStringLiteral("%1 did not take the keyboard").arg(dialog.windowTitle()));
            QTest::qWait(300);
            if (auto* options = qobject_cast<THtmlOptionsDialog*>(&dialog)) {
                QTest::mouseClick(options->EdHTML, Qt::LeftButton);
                QTest::keyClicks(options->EdHTML, QStringLiteral("holiday"));
                clickCommand(*options, options->ActOk);
            } else if (auto* picker = qobject_cast<TProjectPicker*>(&dialog)) {
                QTest::mouseClick(picker->ToolOk, Qt::LeftButton);
            } else if (auto* browser = qobject_cast<TFormBrowse*>(&dialog)) {
                check(
                    waitFor([&] { return browser->Parts->SB1->currentMessage() == QLatin1String("Complete"); }, 60000),
                    QStringLiteral("the preview never finished"));
                previewShown = true;
                clickCommand(*browser, browser->Parts->ActClose);
            } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                check(false, QStringLiteral("a box came: %1").arg(box->text()));
                box->accept();
            } else if (auto* other = qobject_cast<QDialog*>(&dialog)) {
                check(false, QStringLiteral("a dialog came: %1").arg(other->windowTitle()));
                other->reject();
            }
        });
        clickCommand(*thumbs, thumbs->ActHTML);
        check(waitFor([&] { return thumbs->SB1->SimpleText().startsWith(QLatin1String("Wrote")); }, 30000),
            QStringLiteral("the web album was not written: %1").arg(thumbs->SB1->SimpleText()));
        checkInFront(
            launcher, ToolKind::Thumbs, QStringLiteral("Thumbnails"), QStringLiteral("after Create HTML page"));

        // The picker and the browser run modally inside the click.
        clickCommand(*thumbs, thumbs->ActPreview);
        check(previewShown, QStringLiteral("Preview showed no page"));
        checkInFront(launcher, ToolKind::Thumbs, QStringLiteral("Thumbnails"), QStringLiteral("after Preview"));
        DialogSeam::Enable();
    } else {
        std::fprintf(stderr, "FAIL: unknown scenario \"%s\"\n", qPrintable(scenario));
        return 1;
    }
    closeDesigner();
    return failures == 0 ? 0 : 1;
}
