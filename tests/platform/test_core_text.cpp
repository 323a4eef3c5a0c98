#include "atomicfile.h"
#include "filesizelimit.h"
#include "paths.h"
#include "testenv.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
