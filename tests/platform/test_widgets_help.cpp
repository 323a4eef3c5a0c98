#include "application.h"
#include "dialogs.h"
#include "help.h"
#include "paths.h"
#include "programstart.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

namespace {
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}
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

    // Commands as the programs build them; each opens one page.
    void helpCommandOpensTheTopicPage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opened");
        QTest::newRow("folder named by the stem, topic in other case")
            << "hh.exe " + m_help + "/morvell.chm::/what_you_can_do.htm"
            << "/morvell/What_You_Can_Do.htm";
        QTest::newRow("folder named like the file, Windows separators")
            << "hh.exe " + m_help + "\\capture.chm::/orientation.htm"
            << "/capture.chm/orientation.htm";
        QTest::newRow("doubled separator and upper-case viewer")
            << "HH.EXE " + m_help + "/\\morvell.chm::/what_you_can_do.htm"
            << "/morvell/What_You_Can_Do.htm";
        QTest::newRow("compiled file itself") << "hh.exe " + m_help + "/thumb.chm::/image_scale.htm"
                                              << "/thumb.chm";
        QTest::newRow("no topic: the folder's index page") << "hh.exe " + m_help + "/tool.chm" << "/tool.chm/index.htm";
        QTest::newRow("quoted target") << "hh.exe \"" + m_help + "/capture.chm::/orientation.htm\""
                                       << "/capture.chm/orientation.htm";
    }
    void helpCommandOpensTheTopicPage()
    {
        QFETCH(QString, command);
        QFETCH(QString, opened);
        ScopedDialogSeam seam;
        QVERIFY(IsHelpCommand(command));
        QVERIFY(RunHelpCommand(command));
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(m_help + opened) });
        QVERIFY(DialogSeam::Boxes().isEmpty());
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
        QTest::newRow("missing file") << m_help + "/picsearch.chm"
                                      << "contents.htm"
                                      << "The help file \"picsearch.chm\" was not found in " + m_help + " or "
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
        QVERIFY(!OpenHelpTopic(helpFile, topic));
        QVERIFY(DialogSeam::OpenedUrls().isEmpty());
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Morvell!"));
        QCOMPARE(boxes[0].text, message);
    }

    void startingTheViewerOpensTheTopicInstead()
    {
        ScopedDialogSeam seam;
        QVERIFY(StartProgram("hh.exe " + m_help + "/morvell.chm::/what_you_can_do.htm", false));
        QCOMPARE(DialogSeam::OpenedUrls().size(), 1);
        QVERIFY(!IsHelpCommand("hhx.exe a.chm::/b.htm"));
        QVERIFY(IsHelpCommand("\"/usr/bin/hh\" a.chm::/b.htm"));
    }
};

MORVELL_TEST_MAIN(TestWidgetsHelp)
#include "test_widgets_help.moc"
