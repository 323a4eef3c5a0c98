#include "dialogs.h"
#include "lasterror.h"
#include "programstart.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>

namespace {
void makeFile(const QString& path, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/true\n");
    file.close();
    QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        rights |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(rights));
}
} // namespace

class TestWidgetsProgramStart : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    QString m_tools;

private slots:
    void initTestCase()
    {
        m_tools = m_env.makeFolder("tools");
        makeFile(m_tools + "/Tool", true);
        makeFile(m_tools + "/both.exe", true);
        makeFile(m_tools + "/both", true);
        makeFile(m_tools + "/plain.txt", false);
    }

    void commandLineWords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("program alone") << "kestrum.exe" << QStringList { "kestrum.exe" };
        QTest::newRow("quoted show file")
            << "kestrum \"/home/u/my shows/a.ssh\"" << QStringList { "kestrum", "/home/u/my shows/a.ssh" };
        QTest::newRow("quoted program with blanks")
            << "\"c:\\program files\\x\\prog.exe\" a  b" << QStringList { "c:\\program files\\x\\prog.exe", "a", "b" };
        QTest::newRow("program word keeps a backslash before its quote")
            << "\"c:\\dir\\\" next" << QStringList { "c:\\dir\\", "next" };
        QTest::newRow("backslashes literal unless before a quote")
            << "p a\\\\b c\\d" << QStringList { "p", "a\\\\b", "c\\d" };
        QTest::newRow("escaped quote") << "p \"c\\\"d\" e\\\\\\\"f" << QStringList { "p", "c\"d", "e\\\"f" };
        QTest::newRow("even backslashes then quote") << "p \"x\\\\\" y" << QStringList { "p", "x\\", "y" };
        QTest::newRow("doubled quote inside quotes")
            << "p \"a \"\"quoted\"\" word\"" << QStringList { "p", "a \"quoted\" word" };
        QTest::newRow("empty argument") << "p \"\" x" << QStringList { "p", "", "x" };
        QTest::newRow("quote inside a word") << "p ab\"c d\"e" << QStringList { "p", "abc de" };
        QTest::newRow("blanks and tabs around") << "  p \t x  " << QStringList { "p", "x" };
        QTest::newRow("blank line") << "   " << QStringList {};
    }
    void commandLineWords()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(SplitCommandLine(line), words);
    }

    void programWithFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("error");
        QTest::newRow("case and .exe ignored") << "/tool.exe"
                                               << "/Tool" << 0;
        QTest::newRow("exact name wins") << "/both.exe"
                                         << "/both.exe" << 0;
        QTest::newRow("windows separators") << "\\both"
                                            << "/both" << 0;
        QTest::newRow("not executable") << "/plain.txt"
                                        << "" << EACCES;
        QTest::newRow("missing") << "/nothing.exe"
                                 << "" << ENOENT;
    }
    void programWithFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QFETCH(int, error);
        int code = 0;
        const QString path = FindProgram(m_tools + name, &code);
        QCOMPARE(path, found.isEmpty() ? QString() : m_tools + found);
        if (found.isEmpty())
            QCOMPARE(code, error);
    }

    void bareNameLooksInProgramFolderThenPath()
    {
        const QByteArray oldPath = qgetenv("PATH");
        const QString pathFolder = m_env.makeFolder("path");
        makeFile(pathFolder + "/test_widgets_programstart", true);
        makeFile(pathFolder + "/tool_in_path", true);
        qputenv("PATH", pathFolder.toLocal8Bit());
        const QString self = QCoreApplication::applicationFilePath();
        QCOMPARE(FindProgram("Test_Widgets_ProgramStart.exe"), self);
        QCOMPARE(FindProgram("tool_in_path.exe"), pathFolder + "/tool_in_path");
        int code = 0;
        QCOMPARE(FindProgram("plain_nowhere", &code), QString());
        QCOMPARE(code, ENOENT);
        qputenv("PATH", oldPath);
    }

    void failedStartSetsTheLastError()
    {
        ScopedDialogSeam seam;
        SetLastPlatformError(0);
        QVERIFY(!StartProgram("no_such_program_here /x", false));
        QCOMPARE(LastPlatformErrorCode(), ENOENT);
        QVERIFY(!StartProgram(QDir::toNativeSeparators(m_tools + "/plain.txt"), true));
        QCOMPARE(LastPlatformErrorCode(), EACCES);
        QVERIFY(!LastPlatformErrorText().isEmpty());
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // A program started without waiting gives its process id; the wait for
    // its window ends when it ends, or at the time bound.
    void detachedStartGivesProcessAndWaitsEnd()
    {
        qint64 processId = 0;
        QVERIFY(StartProgramDetached("sh -c \"sleep 0.3\"", &processId));
        QVERIFY(processId > 0);
        QVERIFY(ProgramRunning(processId));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(WaitForProgramWindow("No such window", processId, 20000), ProgramWindowWait::ProgramEnded);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!ProgramRunning(processId));

        clock.restart();
        QCOMPARE(WaitForProgramWindow("No such window", 0, 300), ProgramWindowWait::TimedOut);
        QVERIFY(clock.elapsed() >= 300);

        QVERIFY(!StartProgramDetached("no_such_program_here", &processId));
        QCOMPARE(processId, 0);
        QCOMPARE(LastPlatformErrorCode(), ENOENT);
    }
};

MORVELL_TEST_MAIN(TestWidgetsProgramStart)
#include "test_widgets_programstart.moc"
