#include "atomicfile.h"
#include "filesizelimit.h"
#include "paths.h"
#include "testenv.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/wait.h>
#include <unistd.h>

class TestCoreText : public QObject {
    Q_OBJECT
private slots:
    void fileNameParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("unix") << "/a/b/c.JPG"
                              << ".JPG"
                              << "c.JPG"
                              << "/a/b/";
        QTest::newRow("windows") << "C:\\Pics\\x.tga"
                                 << ".tga"
                                 << "x.tga"
                                 << "C:/Pics/";
        QTest::newRow("dot in folder") << "/a.b/c"
                                       << ""
                                       << "c"
                                       << "/a.b/";
        QTest::newRow("bare") << "pic.bmp"
                              << ".bmp"
                              << "pic.bmp"
                              << "";
        QTest::newRow("drive only") << "c:x.png"
                                    << ".png"
                                    << "x.png"
                                    << "c:/";
    }
    void fileNameParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(ExtractFileExt(path), ext);
        QCOMPARE(ExtractFileName(path), name);
        QCOMPARE(ExtractFilePath(path), folder);
    }

    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf8") << QByteArray("caf\xC3\xA9") << QString::fromUtf8("caf\xC3\xA9");
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBFok") << QString("ok");
        QTest::newRow("cp1252 e acute") << QByteArray("caf\xE9") << QString::fromUtf8("caf\xC3\xA9");
        QTest::newRow("cp1252 euro") << QByteArray("\x80 5") << QString::fromUtf8("\xE2\x82\xAC 5");
    }
    void decodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeText(bytes), text);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList { "a", "b" };
        QTest::newRow("lf") << "a\nb" << QStringList { "a", "b" };
        QTest::newRow("cr") << "a\rb\r" << QStringList { "a", "b" };
        QTest::newRow("blank line kept") << "a\r\n\r\nb" << QStringList { "a", "", "b" };
        QTest::newRow("empty") << "" << QStringList {};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitLines(text), lines);
    }

    void numbersIgnoreLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(ParseDoubleOr("8.27", 0), 8.27);
        QCOMPARE(ParseDoubleOr("8,27", 0), 8.27);
        QCOMPARE(ParseDoubleOr("x", 1.5), 1.5);
        QCOMPARE(ParseIntOr(" 42 ", 0), 42);
        QCOMPARE(ParseIntOr("4x", 7), 7);
        QLocale::setDefault(QLocale::c());
    }

    void resolveIgnoresCase()
    {
        TestEnvironment env;
        const QString root = env.makeFolder("show");
        QDir(root).mkdir("Pictures");
        QFile f(root + "/Pictures/Beach.JPG");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(ResolvePath(root, "pictures/beach.jpg"), root + "/Pictures/Beach.JPG");
        QCOMPARE(ResolveInFolder(root, "PICTURES"), root + "/Pictures");
        QVERIFY(ResolveInFolder(root, "missing").isEmpty());
        // A path another window lower-cased finds the real file from the root
        // down; an existing path and one that matches nothing stay as given.
        QCOMPARE(ResolveExistingPath((root + "/Pictures/Beach.JPG").toLower()), root + "/Pictures/Beach.JPG");
        QCOMPARE(ResolveExistingPath(root + "/Pictures"), root + "/Pictures");
        QCOMPARE(ResolveExistingPath(root + "/pictures/none.jpg"), root + "/pictures/none.jpg");
        QCOMPARE(ResolveExistingPath(QString()), QString());
    }

    void atomicWriteKeepsOldFileOnFailure()
    {
        TestEnvironment env;
        const QString path = env.makeFolder("shows") + "/show.ssh";
        QVERIFY(WriteFileAtomically(path, "old"));
        QString error;
        {
            // A file-size limit makes the write fail halfway, even for root.
            FileSizeLimit limit(1024);
            QVERIFY(!WriteFileAtomically(path, QByteArray(64 * 1024, 'x'), &error));
            // Small enough to sit in a write buffer until the final flush.
            QVERIFY(!WriteFileAtomically(path, QByteArray(4 * 1024, 'y')));
        }
        QVERIFY(!error.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList { "show.ssh" });
    }

    // Temporaries of our own naming that a killed program left are removed by
    // the next successful write of their file; those of programs still
    // running (a write under way) and files of other names stay.
    void staleTemporariesGoWithTheNextWrite()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder("stale");
        const QString target = folder + "/show.ssh";
        const pid_t dead = ::fork();
        if (dead == 0)
            ::_exit(0);
        QVERIFY(dead > 0);
        QCOMPARE(::waitpid(dead, nullptr, 0), dead);
        const QString prefix = TemporaryPrefixFor(target);
        QCOMPARE(prefix, QString(".show.ssh.~"));
        const QString ofDeadProgram = QString("%1%2-0badf00d.tmp").arg(prefix).arg(dead);
        const QString ofLivingProgram = QString("%1%2-12345678.tmp").arg(prefix).arg(::getppid());
        const QString ofThisProgram = QString("%1%2-abcdef01.tmp").arg(prefix).arg(::getpid());
        const QStringList others { "show.ssh.bak", ".show.ssh.~x-0badf00d.tmp", ".other.ssh.~1-0badf00d.tmp",
            prefix + QString::number(dead) + "-0badf00d.tmp.keep" };
        for (const QString& name : QStringList { ofDeadProgram, ofLivingProgram, ofThisProgram } + others)
            QVERIFY(WriteFileAtomically(folder + "/" + name, "left"));
        // A failed write removes nothing.
        {
            FileSizeLimit limit(1024);
            QVERIFY(!WriteFileAtomically(target, QByteArray(64 * 1024, 'x')));
        }
        QVERIFY(QFile::exists(folder + "/" + ofDeadProgram));
        QVERIFY(WriteFileAtomically(target, "show"));
        QStringList expected = QStringList { "show.ssh", ofLivingProgram, ofThisProgram } + others;
        expected.sort();
        QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        present.sort();
        QCOMPARE(present, expected);
        // A temporary is known by its form, whatever file it was for.
        for (const QString& name : { ofDeadProgram, ofLivingProgram, QString(".other.ssh.~1-0badf00d.tmp") })
            QVERIFY2(IsTemporaryFileName(name), qPrintable(name));
        for (const QString& name :
            others.mid(0, 2) + QStringList { others.last(), ".~1-0badf00d.tmp", "a.~1-0badf00d.tmp" })
            QVERIFY2(!IsTemporaryFileName(name), qPrintable(name));
    }

    // Long names still get a temporary (the name part is shortened), and a
    // link is written through: it stays a link to the new content.
    void temporaryNamesFitAndLinksStay()
    {
        TestEnvironment env;
        const QString folder = env.makeFolder("names");
        const QString longName = folder + "/" + QString(250, u'\u00e9').left(120) + ".jpg"; // 244 bytes in UTF-8
        QVERIFY(WriteFileAtomically(longName, "first"));
        QVERIFY(WriteFileAtomically(longName, "second"));
        QVERIFY(TemporaryPrefixFor(longName).toUtf8().size() <= 255 - 23);
        const QString real = folder + "/real.txt";
        QVERIFY(WriteFileAtomically(real, "old"));
        QVERIFY(QFile::link(real, folder + "/link.txt"));
        QVERIFY(WriteFileAtomically(folder + "/link.txt", "new"));
        QVERIFY(QFileInfo(folder + "/link.txt").isSymLink());
        QFile file(real);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
    }

    void privateTempFolderIsOwnerOnly()
    {
        const QString dir = PrivateTempFolder("qbstemp");
        QVERIFY(QDir(dir).exists());
        const auto perms = QFile::permissions(dir);
        QVERIFY(!(perms & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther)));
    }
};

MORVELL_TEST_MAIN(TestCoreText)
#include "test_core_text.moc"
