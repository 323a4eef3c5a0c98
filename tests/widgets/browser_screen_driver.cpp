// Drives an about box and the browser window its link opens on a real X
// server, with or without a window manager (test_browser_screen starts
// them), with real modal loops: the click on the web address, the page
// that stands in while the web engine starts in front of the about box,
// the browser in front with the keyboard, typing into its address box, its
// Exit button, then the about box's own OK or Escape. One program's about
// box per run:
//   launcher   the launcher's about box, left with Escape
//   designer   the designer's about box, left with its OK button
// With MORVELL_SCREEN_SHOTS set to a folder, the screen is saved there while
// the engine starts ("starting.png") and with the browser up ("browser.png").
// Exit code 0 when it all answers; otherwise 1 and the reason on stderr (a
// window that takes no input leaves the run to the watchdog).
#include "aboutbox.h"
#include "browserparts.h"
#include "dialogs.h"
#include "formbrowse.h"
#include "kestrumdialogs.h"
#include "linklabel.h"
#include "morvelldialogs.h"
#include "testenv.h"
#include "webenginebrowser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <unistd.h>

// Last: the X headers define names that Qt's headers use.
#include "xstacking.h"

namespace {
[[noreturn]] void fail(const QString& reason)
{
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(reason));
    std::fflush(stderr);
    ::_exit(1);
}

void check(bool condition, const QString& reason)
{
    if (!condition)
        fail(reason);
}

bool waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The window that stands among the root's children for a widget's window:
// its frame under a window manager, else itself.
Window frameOf(const QWidget* widget)
{
    return topLevelOf(Window(widget->window()->winId()));
}

void saveScreen(const char* name)
{
    const QString folder = qEnvironmentVariable("MORVELL_SCREEN_SHOTS");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + QLatin1String(name));
}

QWidget* shownStartPage()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("BrowserStartPage") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// While the engine starts (the event loop held), the page standing in for
// the browser is on screen in front of the about box.
void checkStartPage(const TAboutBox& box)
{
    QWidget* start = shownStartPage();
    check(start != nullptr, "no page stands in while the web engine starts");
    const bool inFront = waitFor([&] { return above(frameOf(start), frameOf(&box)); }, 5000);
    saveScreen("starting.png");
    check(inFront, "the page standing in for the browser is behind the about box");
}

// A click as the X server delivers it: through the window, so that Qt's
// modal blocking applies as it does to a person's click.
void clickOn(QWidget* widget)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
        widget->mapTo(widget->window(), widget->rect().center()));
}

void keyOn(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

TFormBrowse* shownBrowser()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* browser = qobject_cast<TFormBrowse*>(widget); browser && browser->isVisible())
            return browser;
    }
    return nullptr;
}

// Inside the browser's modal loop: it must be in front of the about box
// with the keyboard, take typing, show the failed page and close by Exit.
void useBrowser(TAboutBox& box)
{
    TFormBrowse* browser = nullptr;
    check(waitFor([&] { return (browser = shownBrowser()) != nullptr; }), "no browser window came up");
    check(waitFor([&] { return QApplication::activeWindow() == browser; }),
        "the browser never became the active window");
    const Window browserWindow = frameOf(browser);
    check(waitFor([&] { return focused() == browserWindow; }, 5000), "the browser does not have the keyboard");
    check(above(browserWindow, frameOf(&box)), "the browser is behind the about box");

    // The address cannot be reached here: the page says so and the
    // download ends.
    check(waitFor([&] { return browser->Parts->SB1->currentMessage() == QLatin1String("Complete"); }),
        "the page never finished: " + browser->Parts->SB1->currentMessage());
    saveScreen("browser.png");

    clickOn(browser->EdUrl);
    browser->EdUrl->selectAll();
    for (Qt::Key key : { Qt::Key_X, Qt::Key_Y })
        keyOn(browser, key);
    check(browser->EdUrl->text() == QLatin1String("xy"), "typing did not reach the address box: " + browser->EdUrl->text());

    auto* toolBar = browser->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* exit = qobject_cast<QToolButton*>(toolBar->widgetForAction(browser->Parts->ActClose));
    check(exit != nullptr, "no Exit button");
    clickOn(exit);
    check(waitFor([&] { return !browser->isVisible(); }, 5000), "Exit did not close the browser");
}
} // namespace

int main(int argc, char** argv)
{
    TestEnvironment environment;
    PrepareWebEngine();
    QApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    check(display() != nullptr, "no X display");
    check(WebEngineAvailable(), "the web engine is not installed");

    // The first browser starts the engine: the copy's maker runs while the
    // page that stands in for it is up.
    TAboutBox* shownBox = nullptr;
    const auto watched = [&shownBox](BrowserCopy copy) {
        copy.makeControl = [make = copy.makeControl, &shownBox](QWidget* parent) {
            checkStartPage(*shownBox);
            return make(parent);
        };
        return copy;
    };
    std::unique_ptr<TAboutBox> box = program == QLatin1String("designer")
        ? CreateDesignerAboutBox(nullptr, watched(DesignerBrowserCopy()))
        : CreateLauncherAboutBox(watched(LauncherBrowserCopy()));
    shownBox = box.get();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { fail("the windows stopped answering"); });
    watchdog.start(90000);

    QTimer::singleShot(0, [&] {
        check(waitFor([&] { return QApplication::activeWindow() == box.get(); }), "the about box is not active");
        // The click runs the browser modally and returns when it closed;
        // the browser is used from its own loop once it is up.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (shownBrowser()) {
                poll.stop();
                useBrowser(*box);
            }
        });
        poll.start(50);
        clickOn(box->LabWeb);
        check(!poll.isActive(), "the link opened no browser");
        check(waitFor([&] { return QApplication::activeWindow() == box.get(); }, 5000),
            "the about box did not come back after the browser");
        if (program == QLatin1String("designer"))
            clickOn(box->OKButton);
        else
            keyOn(box.get(), Qt::Key_Escape);
        QTimer::singleShot(5000, [] { fail("the about box did not close"); });
    });
    ExecModal(*box);
    return 0;
}
