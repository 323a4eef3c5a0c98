/*
 * Tests the imaging helpers: starting programs with QBSSpawn (driven through the spawn_probe
 * program), WindowsError boxes, FileCopy, the document help lookup and the database-name check.
 * Message boxes shown while a ScopedDialogSeam lives are read back from DialogSeam::Boxes and
 * compared field by field. TestEnvironment supplies the folders. m_reports is made once and holds
 * the report files that spawn_probe writes, with a different base name for each test.
 */
#include "dialogs.h"
#include "filesizelimit.h"
#include "lasterror.h"
#include "qbshelpers.h"
#include "regstore.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {
QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty, so comparisons against it fail plainly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper, not from the calling test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString systemText(int code)
{
    // This is the platform's message for an errno code, which the tests expect in the boxes' text.
    return QString::fromLocal8Bit(std::strerror(code));
}

// Processes whose parent is this test, zombies included.
QStringList childrenOfThisProcess()
{
    QStringList children;
    const QByteArray self = QByteArray::number(getpid());
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QByteArray stat = readAll("/proc/" + entry + "/stat");
        // The command name in /proc/PID/stat is parenthesised and may hold spaces, so fields are
        // split after the last ')'. In "1234 (spawn probe) Z 999 ...", fields[0] is the state "Z"
        // and fields[1] is the parent id 999. Zombies are therefore listed too.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            children << entry + " " + fields[0];
    }
    return children;
}
} // namespace

class TestImagingHelpers : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    QString m_reports;

private slots:
    void initTestCase() { m_reports = m_env.makeFolder("spawn reports"); }

    void missingProgramIsToldAndReturnsAtOnce_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("waiting") << true;
        QTest::newRow("not waiting") << false;
    }
    void missingProgramIsToldAndReturnsAtOnce()
    {
        QFETCH(bool, wait);
        ScopedDialogSeam seam;
        // With or without waiting, a program that cannot start must yield exactly one box.
        QBSSpawn("no_such_program_xyz.exe /a", wait);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        // The expected caption ends with a space.
        QCOMPARE(boxes[0].caption, QString("Execute no_such_program_xyz.exe /a failed "));
        QCOMPARE(boxes[0].text, systemText(ENOENT));
        QCOMPARE(boxes[0].icon, BoxIcon::Warning);
        QCOMPARE(boxes[0].buttons, QList<int> { IDOK });
    }

    void waitingKeepsTheEventLoopAlive()
    {
        ScopedDialogSeam seam;
        const QString report = m_reports + "/sleeper";
        int ticks = 0;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        // The folder name "spawn reports" contains a space, so the report path has to be quoted on
        // the line.
        QBSSpawn("spawn_probe \"" + report + "\" sleep 1000", true);
        timer.stop();
        QVERIFY2(QFile::exists(report + ".done"), "returned before the program ended");
        // A 50 ms timer over a 1000 ms sleep ticks about 20 times. Asking for 5 proves events kept
        // running while QBSSpawn waited.
        QVERIFY2(ticks >= 5, qPrintable(QString("timer fired %1 times").arg(ticks)));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void argumentsArriveAsTheLineGroupsThem()
    {
        ScopedDialogSeam seam;
        const QString report = m_reports + "/args";
        // Quoted groups stay one argument and \" becomes a literal quote, so the probe receives
        // exactly three arguments.
        QBSSpawn("spawn_probe.exe \"" + report + "\" \"two words\" plain \"say \\\"hi\\\"\"", true);
        QCOMPARE(readAll(report + ".args"), QByteArray("two words\nplain\nsay \"hi\"\n"));
    }

    void notWaitingReturnsWhileTheProgramRunsAndLeavesNoZombie()
    {
        ScopedDialogSeam seam;
        const QString report = m_reports + "/holder";
        const QString release = m_reports + "/release";
        // The probe is named here in mixed case with ".exe", so the start must still find it.
        QBSSpawn("Spawn_Probe.exe \"" + report + "\" hold \"" + release + "\"", false);
        // QTRY_VERIFY polls while processing events, which gives the probe time to write its
        // arguments.
        QTRY_VERIFY(QFile::exists(report + ".args"));
        QVERIFY(!QFile::exists(report + ".done"));
        // Creating the release file ends the probe's hold loop.
        writeAll(release, "go");
        QTRY_VERIFY(QFile::exists(report + ".done"));
        // Once the probe has ended, it must also be reaped, leaving no child of this process, not
        // even a zombie.
        QTRY_COMPARE(childrenOfThisProcess(), QStringList());
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    void windowsErrorShowsTheLastError()
    {
        ScopedDialogSeam seam;
        SetLastPlatformError(EACCES);
        WindowsError("Failed to attach to registry");
        const ShownBox box = DialogSeam::Boxes().value(0);
        QCOMPARE(box.caption, QString("Failed to attach to registry"));
        QCOMPARE(box.text, systemText(EACCES));
        QCOMPARE(box.icon, BoxIcon::Warning);
        QCOMPARE(box.buttons, QList<int> { IDOK });
    }

    void fileCopy_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("failIfExists");
        QTest::addColumn<bool>("copied");
        QTest::newRow("new target") << false << true << true;
        QTest::newRow("existing target kept") << true << true << false;
        QTest::newRow("existing target replaced") << true << false << true;
    }
    void fileCopy()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, failIfExists);
        QFETCH(bool, copied);
        const QString src = m_env.makeFolder(QString("copy/%1/src").arg(QTest::currentDataTag()));
        const QString dst = m_env.makeFolder(QString("copy/%1/dst").arg(QTest::currentDataTag()));
        const QByteArray picture(200'000, 'p');
        writeAll(src + "/a.jpg", picture);
        if (targetExists)
            writeAll(dst + "/b.jpg", "old");
        // A target that exists stays untouched when failIfExists is set, and the copy reports
        // false.
        QCOMPARE(FileCopy(src, "a.jpg", dst, "b.jpg", failIfExists), copied);
        QCOMPARE(readAll(dst + "/b.jpg"), copied ? picture : QByteArray("old"));
        if (!copied)
            QCOMPARE(LastPlatformErrorCode(), EEXIST);
    }

    void failedCopyLeavesTheTargetWhole()
    {
        const QString folder = m_env.makeFolder("copybreak");
        writeAll(folder + "/big.bmp", QByteArray(300'000, 'b'));
        writeAll(folder + "/keep.bmp", "good old picture");
        // A missing source fails and still leaves an error text.
        QVERIFY(!FileCopy(folder, "missing.bmp", folder, "keep.bmp", false));
        QCOMPARE(LastPlatformErrorText().isEmpty(), false);
        {
            // The limit caps written files at 100,000 bytes, below the 300,000-byte source, for as
            // long as it is in scope.
            FileSizeLimit limit(100'000);
            QVERIFY(!FileCopy(folder, "big.bmp", folder, "keep.bmp", false));
        }
        QCOMPARE(readAll(folder + "/keep.bmp"), QByteArray("good old picture"));
        // Neither failed copy may leave a partial or temporary file behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList { "big.bmp", "keep.bmp" }));
    }

    void documentHelpNamesItsHelpFile_data()
    {
        QTest::addColumn<bool>("classic");
        QTest::addColumn<QString>("helpFile");
        QTest::newRow("classic help") << true << "dossimo.hlp";
        QTest::newRow("HTML help") << false << "dossimo.chm";
    }
    void documentHelpNamesItsHelpFile()
    {
        QFETCH(bool, classic);
        QFETCH(QString, helpFile);
        ScopedDialogSeam seam;
        // No help file is installed, so the box names the file picked by the classic flag.
        OpenDocHelp("IDH_SCAN", classic);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY2(DialogSeam::Boxes()[0].text.startsWith("The help file \"" + helpFile + "\" was not found"),
            qPrintable(DialogSeam::Boxes()[0].text));
    }

    void documentHelpTakesClassicHelpUnlessTurnedOff()
    {
        ScopedDialogSeam seam;
        // With no Winhelp setting, classic help (.hlp) is taken; a Winhelp value of "0" switches
        // to .chm.
        DocHelp("IDH_SCAN");
        QVERIFY(TRegIniFile("Software\\Quorbin\\Dossimo").WriteString("", "Winhelp", "0"));
        DocHelp("IDH_SCAN");
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].text.contains("\"dossimo.hlp\""), qPrintable(boxes[0].text));
        QVERIFY2(boxes[1].text.contains("\"dossimo.chm\""), qPrintable(boxes[1].text));
        // The key is removed so that later tests start without the setting.
        TRegistry().DeleteKey("\\Software\\Quorbin\\Dossimo");
    }

    void databaseNameCheckReadsTheCommonFilesFolder()
    {
        const QString common = m_env.makeFolder("registered common");
        writeAll(common + "/reserved_words.txt", "select\r\n");
        // Until Common Files is registered, no word list is read, so a reserved word passes with
        // 0.
        QCOMPARE(int(CheckDBName("SELECT")), 0);
        QVERIFY(TRegIniFile("Software\\Quorbin").WriteString("", "Common Files", common));
        // 255 marks a reserved word. Any other nonzero result is the code of the offending
        // character, as 45 is '-'.
        QCOMPARE(int(CheckDBName("SELECT")), 255);
        QCOMPARE(int(CheckDBName("a-b")), 45);
    }

    void databaseNameCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withWordList");
        QTest::addColumn<int>("code");
        QTest::newRow("reserved word in other case") << "Select" << true << 255;
        QTest::newRow("hyphen and digits") << "fotos-2004" << true << 45;
        // Characters are checked in the order of the forbidden list, not of the name. '/' (47) is
        // reported although '+' comes earlier in the name, and '"' (34) wins over '|'.
        QTest::newRow("slash comes first in the list") << "a+b/c" << true << 47;
        QTest::newRow("letters and digits") << "holiday2004" << true << 0;
        QTest::newRow("pound sign") << QString::fromUtf8("cost\u00A3") << true << 163;
        QTest::newRow("quote and bar: quote first") << "a|b\"" << true << 34;
        QTest::newRow("no word list: characters only") << "select" << false << 0;
        QTest::newRow("no word list, backslash") << "a\\b" << false << 92;
        // Reserved words must match the whole name, ignoring case only, so a trailing blank is no
        // match.
        QTest::newRow("reserved word with a blank is no match") << "select " << true << 0;
    }
    void databaseNameCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, withWordList);
        QFETCH(int, code);
        const QString common = m_env.makeFolder("common");
        writeAll(common + "/reserved_words.txt", "TABLE\r\nselect\r\nfrom\r\n");
        QCOMPARE(int(CheckDBNameIn(name, withWordList ? common : QString())), code);
    }

    void databaseNameCheckWithoutWordListFile()
    {
        const QString empty = m_env.makeFolder("common without list");
        // A folder given without reserved_words.txt throws, whereas an empty folder string skips
        // the word list.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CheckDBNameIn("x", empty));
    }
};

MORVELL_TEST_MAIN(TestImagingHelpers)
#include "test_imaging_helpers.moc"
