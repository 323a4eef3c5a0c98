#include "application.h"
#include "dialogs.h"
#include "formbrowse.h"
#include "help.h"
#include "paths.h"
#include "programstart.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>

namespace {
void writeFile(const QString& path, const QByteArray& text = "<html></html>", QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const QString& value)
    {
        m_saved.append({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char* name)
    {
        m_saved.append({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};
} // namespace

class TestWidgetsHelp : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    QString m_help;

private slots:
    void initTestCase()
    {
        TApplication::SetTitle("Morvell!");
        m_help = m_env.makeFolder("my help");
        writeFile(m_help + "/morvell/What_You_Can_Do.htm");
        writeFile(m_help + "/capture.chm/orientation.htm");
        writeFile(m_help + "/thumb.chm");
        writeFile(m_env.root() + "/secret.htm");
        writeFile(m_help + "/morvell/run.sh");
        writeFile(m_help + "/tool.chm/index.htm");
        writeFile(m_help + "/script.hlp");
    }

    // Topics as the programs ask for them; each opens one page.
    void helpTopicOpensItsPage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opened");
        QTest::newRow("folder named by the stem, page in other case")
            << m_help + "/morvell.chm" << "what_you_can_do.htm" << "/morvell/What_You_Can_Do.htm";
        QTest::newRow("folder named like the file, Windows separators")
            << m_help + "\\capture.chm" << "orientation.htm" << "/capture.chm/orientation.htm";
        QTest::newRow("doubled separator") << m_help + "/\\morvell.chm" << "what_you_can_do.htm"
                                           << "/morvell/What_You_Can_Do.htm";
        QTest::newRow("compiled file itself") << m_help + "/thumb.chm" << "image_scale.htm" << "/thumb.chm";
        QTest::newRow("no page: the folder's index page") << m_help + "/tool.chm" << "" << "/tool.chm/index.htm";
        QTest::newRow("separators before the page") << m_help + "/capture.chm" << "/\\orientation.htm"
                                                    << "/capture.chm/orientation.htm";
    }
    void helpTopicOpensItsPage()
    {
        QFETCH(QString, file);
        QFETCH(QString, page);
        QFETCH(QString, opened);
        ScopedDialogSeam seam;
        QVERIFY(ShowHelp({ file, page }));
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(m_help + opened) });
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // The form the tips file stores its help references in.
    void storedReferenceGivesTheTopic_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        QTest::newRow("file and page") << "morvell.chm::/warp.htm" << "morvell.chm" << "warp.htm";
        QTest::newRow("no slash before the page") << "morvell.chm::warp.htm" << "morvell.chm" << "warp.htm";
        QTest::newRow("page in a subfolder, anchor, blanks around")
            << "  morvell.chm::/tut/album.htm#print " << "morvell.chm" << "tut/album.htm#print";
        QTest::newRow("blank in the file name") << "my help.chm::\\a.htm" << "my help.chm" << "a.htm";
        QTest::newRow("file alone") << "morvell.chm" << "morvell.chm" << "";
    }
    void storedReferenceGivesTheTopic()
    {
        QFETCH(QString, reference);
        QFETCH(QString, file);
        QFETCH(QString, page);
        const THelpTopic topic = HelpTopicFromReference(reference);
        QCOMPARE(topic.file, file);
        QCOMPARE(topic.page, page);
    }

    void fragmentIsKept()
    {
        const QUrl url = FindHelpTopic(m_help + "/morvell.chm", "what_you_can_do.htm#print");
        QCOMPARE(url.toLocalFile(), m_help + "/morvell/What_You_Can_Do.htm");
        QCOMPARE(url.fragment(), QString("print"));
    }

    void missingHelpIsToldPlainly_data()
    {
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << m_help + "/nosuch.chm"
                                      << "contents.htm"
                                      << "The help file \"nosuch.chm\" was not found in " + m_help + " or "
                + QDir::cleanPath(ProgramFolder()) + ".";
        QTest::newRow("bare name looked up beside the program")
            << "nohelp.chm"
            << "x.htm"
            << "The help file \"nohelp.chm\" was not found in " + QDir::cleanPath(ProgramFolder()) + ".";
        QTest::newRow("Windows folder: beside the program only")
            << "c:\\program files\\quorbin\\morvell\\nohelp.chm"
            << "x.htm"
            << "The help file \"nohelp.chm\" was not found in " + QDir::cleanPath(ProgramFolder()) + ".";
        QTest::newRow("missing page") << m_help + "/morvell.chm"
                                      << "tutwarp.htm"
                                      << "The help topic \"tutwarp.htm\" was not found in the help \"morvell.chm\".";
        QTest::newRow("page outside the help folder")
            << m_help + "/morvell.chm"
            << "../../secret.htm"
            << "The help topic \"../../secret.htm\" was not found in the help \"morvell.chm\".";
        // Only help is opened: no other file of the help folder, no file
        // that is not a compiled help file, no folder.
        QTest::newRow("page that is no help page")
            << m_help + "/morvell.chm"
            << "run.sh"
            << "The help topic \"run.sh\" is not a help page.";
        QTest::newRow("file that is no help file") << m_help + "/script.hlp"
                                                   << "x.htm"
                                                   << "\"script.hlp\" is not a help file.";
        QTest::newRow("folder without index page") << m_help + "/morvell.chm"
                                                   << ""
                                                   << "The help \"morvell.chm\" has no index page.";
    }
    void missingHelpIsToldPlainly()
    {
        QFETCH(QString, helpFile);
        QFETCH(QString, topic);
        QFETCH(QString, message);
        ScopedDialogSeam seam;
        QVERIFY(!ShowHelp({ helpFile, topic }));
        QVERIFY(DialogSeam::OpenedUrls().isEmpty());
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Morvell!"));
        QCOMPARE(boxes[0].text, message);
    }

    // xdg-open reports success even where it finds no browser, so a desktop
    // without one must show the page in the program's own browser window.
    void withoutDesktopBrowserTheBrowserWindowShowsTheTopic_data()
    {
        QTest::addColumn<bool>("desktopBrowser");
        QTest::newRow("desktop browser") << true;
        QTest::newRow("no desktop browser") << false;
    }
    void withoutDesktopBrowserTheBrowserWindowShowsTheTopic()
    {
        QFETCH(bool, desktopBrowser);
        ScopedDialogSeam seam;
        DialogSeam::SetDesktopHasBrowser(desktopBrowser);
        const QUrl page = QUrl::fromLocalFile(m_help + "/morvell/What_You_Can_Do.htm");
        QString shownAddress;
        QString shownTitle;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            shownTitle = dialog.windowTitle();
            shownAddress = dialog.findChild<QLineEdit*>("EdUrl")->text();
        });
        QVERIFY(ShowHelp({ m_help + "/morvell.chm", "what_you_can_do.htm" }));
        QVERIFY(DialogSeam::Boxes().isEmpty());
        if (desktopBrowser) {
            QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { page });
            QVERIFY(DialogSeam::Dialogs().isEmpty());
            return;
        }
        QVERIFY(DialogSeam::OpenedUrls().isEmpty());
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].objectName, QString("FormBrowse"));
        QCOMPARE(shownAddress, page.toString());
        QCOMPARE(shownTitle, HelpBrowser().caption);
    }

    void helpBrowserAlwaysUsesTheLightPageView()
    {
        // A program's copy with a control that cannot be made (no web
        // engine) still shows help.
        SetHelpBrowser({ "Program browser", 700, THelpTopic(), [](QWidget*) -> TCppWebBrowser* { return nullptr; } });
        ScopedDialogSeam seam;
        DialogSeam::SetDesktopHasBrowser(false);
        QVERIFY(ShowHelp({ m_help + "/morvell.chm", "what_you_can_do.htm" }));
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs()[0].title, QString("Program browser"));
    }

    // What xdg-open would hand a page to, on a desktop whose configuration
    // the test writes (xdg-mime reads the XDG folders).
    void desktopBrowserIsFoundAsXdgOpenFindsIt_data()
    {
        QTest::addColumn<QString>("defaultEntry"); // text/html in mimeapps.list
        QTest::addColumn<bool>("entryExists");
        QTest::addColumn<QString>("browserVariable");
        QTest::addColumn<QString>("programOnPath");
        QTest::addColumn<bool>("found");
        QTest::newRow("nothing") << "" << false << "" << "" << false;
        QTest::newRow("default application") << "webby.desktop" << true << "" << "" << true;
        QTest::newRow("default whose entry is gone") << "gone.desktop" << false << "" << "" << false;
        QTest::newRow("$BROWSER names a program") << "" << false << "mybrowser --new-window" << "mybrowser" << true;
        QTest::newRow("$BROWSER names no program") << "" << false << "nosuchbrowser" << "" << false;
        QTest::newRow("a browser xdg-open tries by name") << "" << false << "" << "firefox" << true;
        QTest::newRow("a program of another name") << "" << false << "" << "notabrowser" << false;
    }
    void desktopBrowserIsFoundAsXdgOpenFindsIt()
    {
        QFETCH(QString, defaultEntry);
        QFETCH(bool, entryExists);
        QFETCH(QString, browserVariable);
        QFETCH(QString, programOnPath);
        QFETCH(bool, found);
        if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
            QSKIP("xdg-mime is not installed");
        for (const char* name : { "x-www-browser", "firefox", "chromium", "epiphany", "konqueror", "google-chrome" }) {
            if (!QStandardPaths::findExecutable(name).isEmpty())
                QSKIP("this machine has a web browser on its PATH");
        }
        const TestEnvironment desktop;
        const QString config = desktop.makeFolder("config");
        const QString data = desktop.makeFolder("data");
        const QString bin = desktop.makeFolder("bin");
        ScopedEnvironment environment;
        environment.set("XDG_CONFIG_HOME", config);
        environment.set("XDG_CONFIG_DIRS", desktop.makeFolder("config-dirs"));
        environment.set("XDG_DATA_HOME", data);
        environment.set("XDG_DATA_DIRS", desktop.makeFolder("data-dirs"));
        for (const char* name :
            { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER" })
            environment.unset(name);
        environment.set("PATH", bin + u':' + qEnvironmentVariable("PATH"));
        if (!defaultEntry.isEmpty())
            writeFile(config + "/mimeapps.list", "[Default Applications]\ntext/html=" + defaultEntry.toUtf8() + "\n");
        if (entryExists)
            writeFile(data + "/applications/" + defaultEntry,
                "[Desktop Entry]\nType=Application\nName=Webby\nExec=webby %u\nMimeType=text/html;\n");
        if (!browserVariable.isEmpty())
            environment.set("BROWSER", browserVariable);
        if (!programOnPath.isEmpty())
            writeFile(bin + u'/' + programOnPath, "#!/bin/sh\nexit 0\n",
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(DesktopHasWebBrowser(), found);
    }

    // Help is asked for by topic only: a command line naming a help viewer
    // is a program like any other, and opens no page.
    void aViewerCommandLineOpensNoHelp()
    {
        ScopedDialogSeam seam;
        StartProgram("hh.exe " + m_help + "/morvell.chm::/what_you_can_do.htm", false);
        QVERIFY(DialogSeam::OpenedUrls().isEmpty());
    }
};

MORVELL_TEST_MAIN(TestWidgetsHelp)
#include "test_widgets_help.moc"
