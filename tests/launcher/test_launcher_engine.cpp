// The launcher's window-free rules: where the designer is placed, how the
// hint of the day steps through the tips file and what it stores, which help
// references a tips file may carry, the toolkit version rule, and the text
// viewer's file reading.
#include "dockplacement.h"
#include "hintnavigation.h"
#include "hostilefiles.h"
#include "regstore.h"
#include "testenv.h"
#include "versionrule.h"
#include "viewerfile.h"

#include <QDir>
#include <QFile>
#include <climits>

namespace {
IniDocument Tips(int count, const QString& extra = QString())
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("[%1]\r\nHint %1 first line\r\nHint %1 second line\r\n").arg(i);
    return IniDocument::FromBytes((text + extra).toUtf8());
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestLauncherEngine : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    void init() { TRegistry().DeleteKey(QStringLiteral("\\Software\\Quorbin\\Morvell")); }

    void designerPlacement_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("maximized launcher") << QRect(0, 22, 1024, 746) << 65 << QRect(65, 22, 959, 746);
        QTest::newRow("moved launcher") << QRect(130, 250, 800, 500) << 65 << QRect(195, 250, 735, 500);
        QTest::newRow("negative screen coordinates") << QRect(-900, -40, 800, 500) << 65 << QRect(-835, -40, 735, 500);
        QTest::newRow("no panel") << QRect(10, 20, 300, 200) << 0 << QRect(10, 20, 300, 200);
        QTest::newRow("panel wider than the client") << QRect(10, 20, 50, 200) << 65 << QRect(60, 20, 0, 200);
    }
    void designerPlacement()
    {
        QFETCH(QRect, client);
        QFETCH(int, panel);
        QFETCH(QRect, placed);
        QCOMPARE(DesignerPlacement(client, panel), placed);
    }

    void versionRule_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("atLeast");
        QTest::newRow("two digits are not older") << "10.0" << "5" << true;
        QTest::newRow("older major") << "4.72" << "5" << false;
        QTest::newRow("missing parts count 0") << "5" << "5.0" << true;
        QTest::newRow("minor compared as a number") << "6.10" << "6.4" << true;
        QTest::newRow("patch above") << "6.4.2" << "6.4" << true;
        QTest::newRow("older minor") << "6.3.9" << "6.4" << false;
        QTest::newRow("empty text") << "" << "6.4" << false;
        QTest::newRow("suffix after digits") << "6.4rc1" << "6.4" << true;
    }
    void versionRule()
    {
        QFETCH(QString, version);
        QFETCH(QString, minimum);
        QFETCH(bool, atLeast);
        QCOMPARE(VersionAtLeast(version, minimum), atLeast);
    }

    void toolkitNoticeOnlyForOldToolkit()
    {
        QVERIFY(ToolkitVersionNotice(QStringLiteral("6.4.2")).isEmpty());
        QVERIFY(ToolkitVersionNotice(QStringLiteral("10.0")).isEmpty());
        QVERIFY(ToolkitVersionNotice(QStringLiteral("5.15")).contains(QStringLiteral("version number of 5.15\r\n")));
        QVERIFY(ToolkitVersionNotice(QString()).contains(QStringLiteral("version number of 1.0")));
    }

    // Each row: the hint the window starts from, the buttons pressed
    // (n next, p previous), the hint shown last and LastHint.
    void hintNavigation_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<int>("shown");
        QTest::newRow("first start") << 1 << "" << 1;
        QTest::newRow("stored number past the last") << 21 << "" << 1;
        QTest::newRow("three times next from 4") << 4 << "nnn" << 7;
        QTest::newRow("previous on 1 wraps to the last") << 1 << "p" << 20;
        QTest::newRow("next on 20 wraps to 1") << 20 << "n" << 1;
        QTest::newRow("back and forth") << 5 << "pnnp" << 5;
        QTest::newRow("stored number 0") << 0 << "" << 1;
        QTest::newRow("largest stored number") << INT_MAX << "n" << 2;
        QTest::newRow("smallest stored number") << INT_MIN << "p" << 20;
    }
    void hintNavigation()
    {
        QFETCH(int, stored);
        QFETCH(QString, presses);
        QFETCH(int, shown);
        THintNavigator hints(Tips(20));
        const std::optional<int> first = hints.StartingHint(stored);
        QVERIFY(first);
        hints.HintNo = HintBefore(*first);
        hints.Next(); // the window's first showing
        for (QChar press : presses) {
            if (press == u'n')
                hints.Next();
            else
                hints.Previous();
        }
        QCOMPARE(hints.HintNo, shown);
        QCOMPARE(hints.LastHint, 20);
        QCOMPARE(hints.Lines,
            QStringList({ QStringLiteral("Hint %1 first line").arg(shown), QStringLiteral("Hint %1 second line").arg(shown) }));
    }

    void hintSectionsThatAreNoNumbersAreIgnored()
    {
        // The last section is not a number: no conversion error, the last
        // numbered section is where Previous wraps to.
        THintNavigator hints(Tips(3, QStringLiteral("[Notes]\r\nnot a hint\r\n[99999999999]\r\nx\r\n")));
        QCOMPARE(hints.LastSectionNumber(), 3);
        hints.HintNo = 0;
        hints.Next();
        hints.Previous();
        QCOMPARE(hints.HintNo, 3);
        QVERIFY(THintNavigator(IniDocument()).LastSectionNumber() == 0);
        QVERIFY(!THintNavigator(IniDocument()).StartingHint(1));
        // No hint 1 and no stored hint: nothing to show.
        QVERIFY(!THintNavigator(IniDocument::FromBytes("[2]\r\nonly two\r\n")).StartingHint(5));
    }

    void helpRefLinesAreNeverShownAndDecideTellMeMore()
    {
        THintNavigator hints(IniDocument::FromBytes("[1]\r\nFirst line\r\nHelp Ref=morvell.chm::/warp.htm\r\n"
                                                    "Last line\r\n[2]\r\nNo reference here\r\n"
                                                    "[3]\r\nUnsafe\r\nhelp ref=/etc/passwd::/x.htm\r\n"));
        hints.HintNo = 0;
        hints.Next();
        QCOMPARE(hints.Lines, QStringList({ "First line", "Last line" }));
        QCOMPARE(hints.HelpRef, QStringLiteral("morvell.chm::/warp.htm"));
        hints.Next();
        QCOMPARE(hints.HelpRef, QString());
        hints.Next();
        QCOMPARE(hints.Lines, QStringList({ "Unsafe" }));
        QCOMPARE(hints.HelpRef, QString());
    }

    void safeHelpRefs_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("safe");
        QTest::newRow("bare chm and topic") << "morvell.chm::/warp.htm" << true;
        QTest::newRow("without slash, with fragment") << "Morvell.CHM::tutalbum.htm#grid" << true;
        QTest::newRow("topic in a subfolder") << "morvell.chm::/tut/album.htm" << true;
        QTest::newRow("folder before the file") << "../morvell.chm::/warp.htm" << false;
        QTest::newRow("absolute file") << "/usr/share/x.chm::/a.htm" << false;
        QTest::newRow("Windows path") << "c:\\help\\morvell.chm::/a.htm" << false;
        QTest::newRow("not a chm") << "script.sh::/a.htm" << false;
        QTest::newRow("no topic") << "morvell.chm" << false;
        QTest::newRow("topic leaves the help") << "morvell.chm::/../../secret.htm" << false;
        QTest::newRow("topic with a scheme") << "morvell.chm::http://x.example/a.htm" << false;
        QTest::newRow("quotes") << "morvell.chm::/a.htm\" /x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void safeHelpRefs()
    {
        QFETCH(QString, ref);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeHelpRef(ref), safe);
    }

    void hintSettingsReadAndStored()
    {
        // Nothing stored: hints on, hint 1.
        QCOMPARE(StoredHintToShow(false), std::optional<int>(1));
        QVERIFY(StoreHintSettings(20, false));
        QCOMPARE(StoredHintToShow(false), std::nullopt);
        QCOMPARE(StoredHintToShow(true), std::optional<int>(21));
        // The number after the largest stays inside int.
        QVERIFY(StoreHintSettings(INT_MAX, true));
        QCOMPARE(StoredHintToShow(false), std::optional<int>(1));
        const TRegIniFile key(QLatin1String(LauncherSettingsKey), false);
        QCOMPARE(key.ReadString(QString(), QStringLiteral("Show hint"), QString()), QStringLiteral("1"));
    }

    void tipsFileFoundWithoutCase()
    {
        const QString folder = m_env.makeFolder("tips");
        WriteBytes(folder + "/MorvellTips.TXT", "[1]\r\nHello\r\n");
        QCOMPARE(FindTipsFile(folder), folder + "/MorvellTips.TXT");
        QCOMPARE(THintNavigator::FromFile(FindTipsFile(folder)).HintLines(1), QStringList { "Hello" });
        QCOMPARE(FindTipsFile(m_env.makeFolder("empty")), QString());
    }

    // A tips file that is a pipe, a link to a device or far too large gives
    // no hints and says why, at once.
    void hostileTipsFileGivesNoHints_data()
    {
        QTest::addColumn<int>("kind");
        AddHostileRows();
    }
    void hostileTipsFileGivesNoHints()
    {
        QFETCH(int, kind);
        const QString folder = m_env.makeFolder(QStringLiteral("tips") + QString::number(kind));
        const QString tips = folder + "/morvelltips.txt";
        QVERIFY(MakeHostileFile(tips, HostileKind(kind), qint64(120) << 20));
        QString error;
        const THintNavigator hints = THintNavigator::FromFile(FindTipsFile(folder), &error);
        QVERIFY(!hints.StartingHint(1));
        QVERIFY2(error.startsWith(QStringLiteral("The hints in \"%1\" cannot be shown. It is ").arg(tips)),
            qPrintable(error));
    }

    // Lines too long for the editor to lay out at once are broken, at a
    // space near the end where there is one; nothing is lost or split apart.
    void longLinesAreBroken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short lines stay") << "abc\r\nef" << "abc\r\nef";
        QTest::newRow("no space: at the bound") << "abcdefghij" << "abcd\nefgh\nij";
        QTest::newRow("after the last space") << "ab cdef gh" << "ab \ncdef \ngh";
        QTest::newRow("every line on its own") << "abcdef\nabcdef" << "abcd\nef\nabcd\nef";
        QTest::newRow("a character outside the BMP stays whole")
            << QStringLiteral("abc\U0001F600d") << QStringLiteral("abc\U0001F600\nd");
    }
    void longLinesAreBroken()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(BreakLongLines(text, 4), shown);
    }

    void viewerFileReading()
    {
        const QString folder = m_env.makeFolder("viewer");
        WriteBytes(folder + "/Readme.TXT", "Caf\xe9 cr\xe8me\r\nline 2\r\n"); // Windows-1252
        WriteBytes(folder + "/news.rtf", "  {\\rtf1 hello}");
        WriteBytes(folder + "/big.txt", QByteArray(2000, 'x'));

        const ViewerFile plain = ReadViewerFile(folder, "readme.txt");
        QVERIFY(plain.Loaded);
        QVERIFY(!plain.Rich);
        QCOMPARE(plain.Plain, QStringLiteral("Caf\u00e9 cr\u00e8me\r\nline 2\r\n"));

        const ViewerFile rich = ReadViewerFile(folder, "news.rtf");
        QVERIFY(rich.Loaded && rich.Rich);

        const ViewerFile missing = ReadViewerFile(folder, "w_stoppress.rtf");
        QVERIFY(!missing.Loaded);
        QCOMPARE(missing.ErrorText, QStringLiteral("The file \"%1/w_stoppress.rtf\" was not found.").arg(folder));

        const ViewerFile big = ReadViewerFile(folder, "big.txt", 1000);
        QVERIFY(!big.Loaded);
        QVERIFY2(big.ErrorText.contains("too large"), qPrintable(big.ErrorText));
        QVERIFY(big.Bytes.isEmpty());
    }
};

MORVELL_TEST_MAIN(TestLauncherEngine)
#include "test_launcher_engine.moc"
