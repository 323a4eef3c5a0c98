/*
 * Tests TApplication and icon setup in a run whose main makes the program's own TApplication. An
 * exception that escapes an event handler or a timer slot must be reported in one error box, read
 * back through DialogSeam::Boxes, while the event loop goes on. With no desktop theme, the
 * compiled-in :/icons set must supply pictures. The fallback theme must take over only where the
 * desktop names the base hicolor theme, and windows must carry the suite's picture. Icon settings
 * a test changes are put back before any check can end that test.
 */
#include "application.h"
#include "dialogs.h"
#include "icontheme.h"
#include "testenv.h"
#include "testpictures.h"

#include <QIcon>
#include <QImage>

#include <QTimer>
#include <stdexcept>

namespace {
// Throws from its event handler for posted events of one type.
class FailingReceiver : public QObject {
public:
    // This type is one above QEvent::User, so it is told apart from the plain User events counted
    // in handled.
    static inline const QEvent::Type Failing = QEvent::Type(QEvent::User + 1);
    int handled = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == Failing)
            throw std::runtime_error("Cannot open file \"a.ssh\". No such file or directory");
        if (event->type() == QEvent::User) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};
} // namespace

class TestWidgetsApp : public QObject {
    Q_OBJECT
private slots:
    // Every other case relies on qApp being a TApplication, so this fails the run early if it is
    // not.
    void initTestCase() { QVERIFY(qobject_cast<TApplication*>(qApp)); }

    void errorEscapingAHandlerIsShownAndTheProgramGoesOn()
    {
        ScopedDialogSeam seam;
        TApplication::SetTitle("Morvell! create show");
        FailingReceiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::Failing));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        // The failing event is posted first, so handled reaching 1 shows the loop went on to the
        // second event after the exception.
        TApplication::ProcessMessages();

        QCOMPARE(receiver.handled, 1);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        // There must be exactly one box, titled with the application title and showing the
        // exception's message, with an error icon and an OK button only.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Morvell! create show"));
        QCOMPARE(boxes[0].text, QString("Cannot open file \"a.ssh\". No such file or directory"));
        QCOMPARE(boxes[0].icon, BoxIcon::Error);
        QCOMPARE(boxes[0].buttons, QList<int> { IDOK });
    }

    void errorFromATimerSlotIsShownToo()
    {
        ScopedDialogSeam seam;
        int fired = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, [&fired] {
            // Only the first timeout throws, so reaching three shows the timer kept running after
            // the error was shown.
            if (++fired == 1)
                throw std::logic_error("List index out of bounds (3)");
        });
        timer.start();
        QTRY_VERIFY(fired >= 3);
        timer.stop();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes()[0].text, QString("List index out of bounds (3)"));
    }

    // A machine with no icon theme at all: only the compiled-in pictures are
    // there, and every common freedesktop name still gives a picture at the
    // tool bar sizes.
    void commonIconNamesHavePicturesOnABareMachine_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : { "document-new", "document-open", "document-save", "document-save-as",
                 "document-print", "document-properties", "edit-copy", "edit-cut", "edit-paste", "edit-delete",
                 "edit-undo", "edit-redo", "edit-find", "edit-select-all", "list-add", "list-remove", "go-next",
                 "go-previous", "go-first", "go-last", "go-up", "go-down", "go-home", "view-refresh",
                 "view-fullscreen", "media-playback-start", "media-playback-pause", "media-playback-stop",
                 "process-stop", "folder", "folder-open", "folder-new", "user-home", "user-desktop",
                 "network-server", "computer", "drive-harddisk", "drive-optical", "media-optical",
                 "camera-photo", "printer", "image-x-generic", "text-x-generic", "dialog-information",
                 "dialog-warning", "dialog-error", "help-browser", "preferences-system",
                 "preferences-desktop-wallpaper", "mail-message-new",
                 // names the Tango set lacks, drawn or aliased by the suite
                 "help-about", "help-contents", "application-exit", "window-close", "document-close",
                 "media-optical-burn", "zoom-in", "zoom-out", "zoom-original", "zoom-fit-best",
                 "object-rotate-left", "object-rotate-right", "object-flip-horizontal", "object-flip-vertical",
                 "morvell-rotate-180", "dialog-ok", "dialog-cancel", "scanner", "edit-select-invert",
                 "document-multiple", "document-send", "insert-link", "insert-text", "transform-crop",
                 "transform-rotate", "view-list-icons", "zoom-fit-height", "zoom-fit-width",
                 "preferences-desktop-color" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void commonIconNamesHavePicturesOnABareMachine()
    {
        QFETCH(QString, name);
        const QStringList systemPaths = QIcon::themeSearchPaths();
        const QString systemTheme = QIcon::themeName();
        // Only the compiled-in pictures are searched, under the hicolor name, as on a machine with
        // no theme.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("hicolor"));
        const QIcon icon = QIcon::fromTheme(name);
        // These are restored before the checks, since a failing QVERIFY returns at once and would
        // leave the test theme in place for later rows.
        QIcon::setThemeSearchPaths(systemPaths);
        QIcon::setThemeName(systemTheme);

        QVERIFY2(!icon.isNull(), qPrintable(name));
        for (const int size : { 16, 22, 32, 64 }) {
            const QImage picture = icon.pixmap(size, size).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            const int opaque = OpaquePixels(picture);
            // More than a twentieth of the pixels must be opaque, for example more than 12 of 256
            // at 16 pixels, so an empty or nearly blank picture fails.
            QVERIFY2(opaque > size * size / 20, qPrintable(QStringLiteral("%1 at %2").arg(name).arg(size)));
        }
    }

    // The base theme every theme inherits is no desktop theme: looking there
    // first cost a read of its large index before the first window.
    void fallbackBecomesTheThemeWhereTheDesktopNamesNone_data()
    {
        QTest::addColumn<QString>("desktopTheme");
        QTest::addColumn<QString>("theme");
        QTest::newRow("only the base theme") << QStringLiteral("hicolor") << FallbackIconThemeName();
        QTest::newRow("a theme of its own") << QStringLiteral("Adwaita") << QStringLiteral("Adwaita");
    }
    void fallbackBecomesTheThemeWhereTheDesktopNamesNone()
    {
        QFETCH(QString, desktopTheme);
        QFETCH(QString, theme);
        const QString systemTheme = QIcon::themeName();
        QIcon::setThemeName(desktopTheme);
        // When the desktop names hicolor, the fallback theme becomes the theme, while a real
        // desktop theme such as Adwaita is kept.
        InstallFallbackIconTheme();
        const QString chosen = QIcon::themeName();
        QIcon::setThemeName(systemTheme);
        QCOMPARE(chosen, theme);
    }

    void theProgramsRegisterTheFallbackThemeAtStart()
    {
        // The fallback name, the :/icons search path and a non-empty theme name are checked as the
        // running application left them, since no case sets them here.
        QCOMPARE(QIcon::fallbackThemeName(), FallbackIconThemeName());
        QVERIFY(QIcon::themeSearchPaths().contains(QStringLiteral(":/icons")));
        QVERIFY(!QIcon::themeName().isEmpty());
    }

    // Every program's windows carry the suite's picture (title bars, task
    // bars, window switchers), whatever theme the desktop has.
    void theProgramsCarryTheSuitesPicture()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        for (const int size : { 16, 32, 64, 128 }) {
            const QImage picture = icon.pixmap(size, size).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            // The centre pixel must be fully opaque at each size, so a picture blank in the middle
            // fails.
            QVERIFY(qAlpha(picture.pixel(size / 2, size / 2)) == 255);
        }
    }

    void exeNameIsThisProgram()
    {
        QCOMPARE(TApplication::ExeName(), QCoreApplication::applicationFilePath());
        // ExeName must be the full path of the running binary, which is this test program.
        QVERIFY(TApplication::ExeName().endsWith("/test_widgets_app"));
    }
};

// The application object under test must be the program's own, so this test
// makes it instead of the plain one of MORVELL_TEST_MAIN.
int main(int argc, char** argv)
{
    // Made first, so it is destroyed last, after the application and the test object.
    TestEnvironment environment;
    TApplication app(argc, argv);
    // A fixed 96 dpi keeps pixmap sizes and pixel checks the same on any screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWidgetsApp tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_widgets_app.moc"
