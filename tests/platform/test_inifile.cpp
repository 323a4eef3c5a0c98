#include "atomicfile.h"
#include "filesizelimit.h"
#include "hostilefiles.h"
#include "inifile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <memory>
#include <unistd.h>

namespace {
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Lines written with LF in the test read easier; files hold CRLF.
QByteArray crlf(const char* text)
{
    return QByteArray(text).replace("\n", "\r\n");
}
} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_folder; // fresh for every test
    QString m_path;

    // A copy of a checked-in fixture that the test may change.
    QString copyFixture(const QString& name)
    {
        const QString path = m_folder->filePath(name);
        QFile::remove(path);
        if (!QFile::copy(TestEnvironment::dataFolder() + "/ini/" + name, path))
            return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    void writeIni(const QByteArray& bytes) { QVERIFY(WriteFileAtomically(m_path, bytes)); }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_path = m_folder->filePath("show.ssh");
    }

    void readsEveryLineEndAndEncoding_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("CRLF") << "crlf.ini";
        QTest::newRow("LF") << "lf.ini";
        QTest::newRow("CR, no final line end") << "cr.ini";
        QTest::newRow("Windows-1252") << "cp1252.ini";
    }
    void readsEveryLineEndAndEncoding()
    {
        QFETCH(QString, fixture);
        const TIniFile ini(TestEnvironment::dataFolder() + "/ini/" + fixture);
        QCOMPARE(ini.ReadSections(), (QStringList { "Beach.JPG", "sunset.jpg" }));
        QCOMPARE(ini.ReadSection("Beach.JPG"),
            (QStringList { "Caption", "SourcePic", "Transition", "Transition speed", "Description0" }));
        QCOMPARE(ini.ReadString("beach.jpg", "CAPTION", ""), QString::fromUtf8("Caf\xC3\xA9 at noon"));
        QCOMPARE(ini.ReadString("Beach.JPG", "SourcePic", ""), QString("C:\\Pics\\Beach.JPG"));
        QCOMPARE(ini.ReadInteger("Beach.JPG", "transition speed", 0), 20);
        QCOMPARE(ini.ReadString("sunset.jpg", "Caption", ""), QString("Sunset"));
        QVERIFY(ini.ErrorText().isEmpty());
    }

    void lookupRules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("expected"); // "<def>" when the key does not exist
        // clang-format off
        QTest::newRow("case ignored") << crlf("[Show]\nCaption=x\n") << "SHOW" << "caption" << "x";
        QTest::newRow("first section wins") << crlf("[a]\nk=1\n[b]\nk=2\n[A]\nk=3\n") << "a" << "k" << "1";
        QTest::newRow("later duplicate section unread") << crlf("[a]\nk=1\n[A]\nonly=4\n") << "a" << "only" << "<def>";
        QTest::newRow("first key wins") << crlf("[a]\nk=1\nK=2\n") << "a" << "k" << "1";
        QTest::newRow("names and value trimmed") << crlf("[ a ]\n  k  =  v w  \n") << " a" << "k " << "v w";
        QTest::newRow("line without = is a key") << crlf("[1]\nShow it\n") << "1" << "show it" << "";
        QTest::newRow("empty value is no default") << crlf("[a]\nk=\n") << "a" << "k" << "";
        QTest::newRow("comment is no key") << crlf("[a]\n;k=1\n") << "a" << ";k" << "<def>";
        QTest::newRow("text after ] ignored") << crlf("[a] old\nk=1\n") << "a" << "k" << "1";
        QTest::newRow("] inside section name") << crlf("[photo[1].jpg]\nk=1\n") << "photo[1].jpg" << "k" << "1";
        QTest::newRow("= inside value") << crlf("[a]\nurl=x=y\n") << "a" << "url" << "x=y";
        QTest::newRow("key before any section") << crlf("k=1\n[a]\n") << "a" << "k" << "<def>";
        QTest::newRow("unclosed [ is a line") << crlf("[a]\n[b\nk=1\n") << "a" << "k" << "1";
        QTest::newRow("blank key name is no key") << crlf("[a]\n=1\n") << "a" << "" << "<def>";
        QTest::newRow("double byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n") << "a" << "k" << "1";
        // clang-format on
    }
    void lookupRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, section);
        QFETCH(QString, ident);
        QFETCH(QString, expected);
        writeIni(text);
        const TIniFile ini(m_path);
        QCOMPARE(ini.ReadString(section, ident, "<def>"), expected);
        QCOMPARE(ini.ValueExists(section, ident), expected != "<def>");
    }

    void listsKeepFileOrder()
    {
        writeIni(crlf("[2]\nSecond hint\n[1]\nPictures can be dragged.\nHelp Ref=morvell.chm::/warp.htm\n; note\n"
                      "Use the album = the grid\npictures can be DRAGGED.\n[2]\nhidden\n"));
        const TIniFile ini(m_path);
        QCOMPARE(ini.ReadSections(), (QStringList { "2", "1" }));
        QCOMPARE(ini.ReadSection("1"), (QStringList { "Pictures can be dragged.", "Help Ref", "Use the album" }));
        QCOMPARE(ini.ReadSectionValues("1"),
            (QStringList { "Pictures can be dragged.=", "Help Ref=morvell.chm::/warp.htm", "Use the album=the grid" }));
        QCOMPARE(ini.ReadSection("2"), QStringList { "Second hint" });
        QVERIFY(ini.ReadSection("3").isEmpty());
    }

    void missingFileReadsEmpty()
    {
        const TIniFile ini(m_path);
        const TMemIniFile mem(m_path);
        for (const TCustomIniFile* file : std::initializer_list<const TCustomIniFile*> { &ini, &mem }) {
            QCOMPARE(file->ReadString("General", "Delay", "5"), QString("5"));
            QVERIFY(file->ReadSections().isEmpty());
            QVERIFY(!file->SectionExists("General"));
            QVERIFY(file->ErrorText().isEmpty());
        }
        QVERIFY(!QFile::exists(m_path));
    }

    void numbersIgnoreLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer"); // default 7
        QTest::addColumn<bool>("boolean"); // default true
        QTest::addColumn<double>("real"); // default 1.5
        QTest::newRow("integer") << "42" << 42 << true << 42.0;
        QTest::newRow("blanks and sign") << " -3 " << -3 << true << -3.0;
        QTest::newRow("zero") << "0" << 0 << false << 0.0;
        QTest::newRow("decimal comma") << "8,27" << 7 << true << 8.27;
        QTest::newRow("decimal point") << "8.27" << 7 << true << 8.27;
        QTest::newRow("word") << "yes" << 7 << true << 1.5;
        QTest::newRow("trailing letter") << "4x" << 7 << true << 1.5;
        QTest::newRow("empty") << "" << 7 << true << 1.5;
    }
    void numbersIgnoreLocale()
    {
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QFETCH(double, real);
        writeIni("[General]\r\nv=" + text.toUtf8() + "\r\n");
        QLocale::setDefault(QLocale(QLocale::German));
        const TIniFile ini(m_path);
        QCOMPARE(ini.ReadInteger("General", "v", 7), integer);
        QCOMPARE(ini.ReadBool("General", "v", true), boolean);
        QCOMPARE(ini.ReadFloat("General", "v", 1.5), real);
        QCOMPARE(ini.ReadInteger("General", "missing", 7), 7);
        QLocale::setDefault(QLocale::c());
    }

    void writesNumbersAsText()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        TIniFile ini(m_path);
        QVERIFY(ini.WriteInteger("a", "Bright", -12));
        QVERIFY(ini.WriteBool("a", "Horz", true));
        QVERIFY(ini.WriteBool("a", "Vert", false));
        QVERIFY(ini.WriteFloat("a", "Scale", 0.1));
        QLocale::setDefault(QLocale::c());
        QCOMPARE(readBytes(m_path), crlf("[a]\nBright=-12\nHorz=1\nVert=0\nScale=0.1\n"));
    }

    void writtenNamesReadBack_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        // clang-format off
        QTest::newRow("brackets in section") << "photo[1].jpg" << "Caption" << "x" << "x";
        QTest::newRow("= and ; in value") << "a" << "Url" << "a=b;c" << "a=b;c";
        QTest::newRow("non-Latin-1 text") << QString::fromUtf8("\xD0\x9C\xD0\xBE\xD1\x80\xD0\xB5.jpg") << "Caption"
            << QString::fromUtf8("\xE2\x82\xAC 5 \xE6\x97\xA5") << "";
        QTest::newRow("padded names and value") << " b " << " k " << "  v  " << "v";
        // clang-format on
    }
    void writtenNamesReadBack()
    {
        QFETCH(QString, section);
        QFETCH(QString, ident);
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        if (readBack.isEmpty())
            readBack = value;
        TIniFile writer(m_path);
        QVERIFY2(writer.WriteString(section, ident, value), qPrintable(writer.ErrorText()));
        const TIniFile reader(m_path);
        QCOMPARE(reader.ReadSections(), QStringList { section.trimmed() });
        QCOMPARE(reader.ReadString(section, ident, "<def>"), readBack);
    }

    void writeChangesOnlyItsLine()
    {
        // Starts from the 1252 fixture: the file comes back as UTF-8.
        m_path = copyFixture("cp1252.ini");
        TIniFile ini(m_path);
        QVERIFY(ini.WriteString("BEACH.jpg", "caption", "New"));
        QVERIFY(ini.WriteString("beach.jpg", "Rot", "90"));
        QVERIFY(ini.WriteString("Night.jpg", "Caption", "Stars"));
        QVERIFY(ini.WriteString("sunset.jpg", "Caption", "Sunset"));
        QCOMPARE(readBytes(m_path),
            crlf("; show written on Windows\n[Beach.JPG]\nCaption=New\nSourcePic=C:\\Pics\\Beach.JPG\nTransition=5\n"
                 "  Transition speed  =  20  \nDescription0=first line\nRot=90\n\n[sunset.jpg]\nCaption=Sunset\n"
                 "[Night.jpg]\nCaption=Stars\n"));
        QVERIFY(ini.WriteString("Beach.JPG", "Caption", QString::fromUtf8("Caf\xC3\xA9")));
        QVERIFY(readBytes(m_path).contains("Caption=Caf\xC3\xA9\r\n"));
    }

    void writeThroughSeesOtherWriters()
    {
        TIniFile first(m_path);
        TIniFile second(m_path);
        QVERIFY(first.WriteString("a", "k1", "1"));
        QCOMPARE(second.ReadString("a", "k1", ""), QString("1"));
        QVERIFY(second.WriteString("a", "k2", "2"));
        QVERIFY(first.WriteString("a", "k3", "3"));
        QCOMPARE(readBytes(m_path), crlf("[a]\nk1=1\nk2=2\nk3=3\n"));
        writeIni(crlf("[General]\nDelay=9\n")); // a plain rewrite, as the show folder writer does
        QCOMPARE(first.ReadSections(), QStringList { "General" });
        QCOMPARE(first.ReadInteger("General", "Delay", 5), 9);
    }

    void memIniFileWritesOnUpdate()
    {
        m_path = copyFixture("crlf.ini");
        const QByteArray original = readBytes(m_path);
        {
            TMemIniFile untouched(m_path);
            QVERIFY(untouched.UpdateFile());
            QCOMPARE(readBytes(m_path), original); // comments, blanks and padding survive
        }
        TMemIniFile mem(m_path);
        QVERIFY(mem.WriteString("sunset.jpg", "Rot", "180"));
        QCOMPARE(mem.ReadString("SUNSET.JPG", "rot", ""), QString("180"));
        QCOMPARE(readBytes(m_path), original);
        QVERIFY(mem.UpdateFile());
        QCOMPARE(readBytes(m_path), original + "Rot=180\r\n");
        QCOMPARE(mem.GetStrings().last(), QString("Rot=180"));

        mem.SetStrings({ "[HTML]", "Htmlname=/srv/site/holiday.html" });
        QCOMPARE(mem.ReadString("html", "HTMLNAME", ""), QString("/srv/site/holiday.html"));
        QVERIFY(mem.WriteString("ThumbNails", "Thumb0", "/srv/site/t0.jpg"));
        QCOMPARE(mem.GetStrings(),
            (QStringList { "[HTML]", "Htmlname=/srv/site/holiday.html", "[ThumbNails]", "Thumb0=/srv/site/t0.jpg" }));
        mem.Clear();
        QVERIFY(mem.ReadSections().isEmpty());
        QVERIFY(mem.UpdateFile());
        QCOMPARE(readBytes(m_path), QByteArray());
    }

    void eraseAndDelete()
    {
        writeIni(crlf("; top\n[a]\nk=1\nK=2\nj=3\n[b]\nx=1\n[A]\nk=9\n"));
        TIniFile ini(m_path);
        QVERIFY(ini.DeleteKey("A", "k"));
        QVERIFY(!ini.ValueExists("a", "k"));
        QCOMPARE(ini.ReadSection("a"), QStringList { "j" });
        QVERIFY(ini.EraseSection("a"));
        QVERIFY(!ini.SectionExists("a")); // the later duplicate went too
        QCOMPARE(readBytes(m_path), crlf("; top\n[b]\nx=1\n"));
        QVERIFY(ini.EraseSection("missing"));
        QVERIFY(ini.DeleteKey("b", "missing"));
        QCOMPARE(readBytes(m_path), crlf("; top\n[b]\nx=1\n"));
    }

    void failedWriteLeavesOldFile_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("write through") << false;
        QTest::newRow("update file") << true;
    }
    void failedWriteLeavesOldFile()
    {
        QFETCH(bool, inMemory);
        writeIni(crlf("[a]\nk=old\n"));
        const QString big(64 * 1024, u'x');
        TIniFile ini(m_path);
        TMemIniFile mem(m_path);
        bool written = true;
        {
            // A file-size limit makes the write fail halfway, even for root.
            FileSizeLimit limit(1024);
            written = inMemory ? mem.WriteString("a", "k", big) && mem.UpdateFile() : ini.WriteString("a", "k", big);
        }
        QVERIFY(!written);
        const TCustomIniFile& used = inMemory ? static_cast<const TCustomIniFile&>(mem) : ini;
        QVERIFY(used.ErrorText().contains(m_path));
        QCOMPARE(readBytes(m_path), crlf("[a]\nk=old\n"));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList { QFileInfo(m_path).fileName() });
        if (!inMemory) {
            // The failed value is not kept to turn up in a later write.
            QCOMPARE(ini.ReadString("a", "k", ""), QString("old"));
            QVERIFY(ini.WriteString("a", "j", "1"));
            QCOMPARE(readBytes(m_path), crlf("[a]\nk=old\nj=1\n"));
            QVERIFY(ini.ErrorText().isEmpty());
        }
    }

    void writeIntoMissingFolderFails()
    {
        TIniFile ini(m_folder->filePath("no such folder/show.ssh"));
        QVERIFY(!ini.WriteString("a", "k", "1"));
        QVERIFY(ini.ErrorText().contains("no such folder"));
    }

    void refusesTextThatWouldNotReadBack_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::newRow("line break in value") << "a" << "Caption" << "x\r\n[evil]\r\nk=2";
        QTest::newRow("line break in section") << "a\nb" << "k" << "1";
        QTest::newRow("= in key") << "a" << "k=j" << "1";
        QTest::newRow("; starts key") << "a" << ";k" << "1";
        QTest::newRow("[ starts key") << "a" << "[k]" << "1";
        QTest::newRow("empty key") << "a" << "  " << "1";
        // clang-format on
    }
    void refusesTextThatWouldNotReadBack()
    {
        QFETCH(QString, section);
        QFETCH(QString, ident);
        QFETCH(QString, value);
        writeIni(crlf("[a]\nk=1\n"));
        TIniFile ini(m_path);
        TMemIniFile mem(m_path);
        for (TCustomIniFile* file : std::initializer_list<TCustomIniFile*> { &ini, &mem }) {
            QVERIFY(!file->WriteString(section, ident, value));
            QVERIFY(!file->ErrorText().isEmpty());
        }
        QVERIFY(mem.UpdateFile());
        QCOMPARE(readBytes(m_path), crlf("[a]\nk=1\n"));
    }

    void unreadableFileIsNotWrittenOver()
    {
        // The file can be written but not read; root reads anything, so the
        // writer then runs as "nobody" in a second process.
        QTemporaryDir shared(QDir::tempPath() + "/ini-XXXXXX");
        QVERIFY(shared.isValid());
        QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777));
        const QString path = shared.filePath("rozar.opt");
        QVERIFY(WriteFileAtomically(path, crlf("[General]\nDelay=9\n")));
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));

        QProcess writer;
        writer.setProgram(QCoreApplication::applicationDirPath() + "/ini_write_helper");
        writer.setArguments({ path, "General", "Delay", "5" });
        if (geteuid() == 0) {
            writer.setChildProcessModifier([] {
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                    _exit(99);
            });
        }
        writer.start();
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0); // neither writer claimed success
        QVERIFY(writer.readAllStandardError().contains("not written over"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readBytes(path), crlf("[General]\nDelay=9\n"));
    }

    // A show, an options file or a project that is a pipe, a device or far
    // larger than any INI file reads at once as empty with the reason, and
    // is never written over.
    void hostileFileReadsAsUnreadable_data()
    {
        QTest::addColumn<int>("kind");
        AddHostileRows();
    }
    void hostileFileReadsAsUnreadable()
    {
        QFETCH(int, kind);
        QVERIFY(MakeHostileFile(m_path, HostileKind(kind), MaxIniFileBytes + 1));
        TMemIniFile mem(m_path);
        QVERIFY(mem.ReadSections().isEmpty());
        QVERIFY2(mem.ErrorText().startsWith(QStringLiteral("Cannot read ") + m_path + QStringLiteral(". It is ")),
            qPrintable(mem.ErrorText()));
        TIniFile ini(m_path);
        QVERIFY(ini.ReadSections().isEmpty());
        QVERIFY(!ini.WriteString("a", "b", "c"));
        QVERIFY(ini.ErrorText().contains("not written over"));
        const QFileInfo after(m_path);
        QVERIFY(HostileKind(kind) == HostileKind::Sparse ? after.size() == MaxIniFileBytes + 1 : !after.isFile()
                    || after.isSymLink());
    }

    void thousandSectionsRoundTrip()
    {
        const auto value = [](int s, int k) { return QString("value %1/%2").arg(s).arg(k); };
        TMemIniFile writer(m_path);
        for (int s = 0; s < 1000; ++s)
            for (int k = 0; k < 25; ++k)
                QVERIFY(writer.WriteString(QString("pic%1.jpg").arg(999 - s), QString("Key%1").arg(k), value(s, k)));
        QVERIFY(writer.UpdateFile());

        const TIniFile reader(m_path);
        const QStringList sections = reader.ReadSections();
        QCOMPARE(sections.size(), 1000);
        QCOMPARE(sections.first(), QString("pic999.jpg"));
        QCOMPARE(sections.last(), QString("pic0.jpg"));
        QCOMPARE(reader.ReadSection("pic500.jpg").size(), 25);
        QCOMPARE(reader.ReadSection("pic500.jpg").at(24), QString("Key24"));
        for (int s = 0; s < 1000; ++s)
            for (int k = 0; k < 25; ++k)
                if (reader.ReadString(QString("PIC%1.JPG").arg(999 - s), QString("key%1").arg(k), "") != value(s, k))
                    QFAIL(qPrintable(QString("section %1 key %2 differs").arg(s).arg(k)));
    }
};

MORVELL_TEST_MAIN(TestIniFile)
#include "test_inifile.moc"
