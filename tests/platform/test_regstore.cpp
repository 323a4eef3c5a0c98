/*
 * Tests a registry-like settings store kept as one text file per root, used through TRegistry and
 * TRegIniFile and parsed on its own by ParseRegistryText. Keys and values match without regard to
 * case but keep their first spelling and their write order. Reads fall back to defaults when a
 * key, value or number is missing or bad, and failed writes leave the file unchanged. init wipes
 * the store folder before every test and data row. Other writers come from the helper
 * regstore_writer, which writes, holds the lock, dies holding it or is killed mid-save; the tests
 * check that no value is lost and no leftover lock or temporary blocks a later save.
 */
#include "filesizelimit.h"
#include "paths.h"
#include "regstore.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace {
// Key shared by the two concurrent writers and read back after they finish.
const QString StressKey = QStringLiteral("Software\\Quorbin\\Stress");

QString storePath(RegRoot root = RegRoot::CurrentUser)
{
    return RegistryFile(root).Path();
}

QByteArray storeBytes(RegRoot root = RegRoot::CurrentUser)
{
    // A missing or unreadable store reads as empty bytes, so checks on its content fail rather
    // than stop the test.
    QFile file(storePath(root));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putStore(const QByteArray& bytes)
{
    // Writes the store file directly, as a hand edit or another program would, first creating its
    // folder since init removed it.
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Points this test and the programs it starts at a config folder on a memory
// file system while it lives, when there is one: the writers' 4,000 disk
// syncs say nothing about locking and would only make the test slow.
class ConfigInMemory {
public:
    // Only /dev/shm is tried. When it is not writable or the temporary folder cannot be made,
    // XDG_CONFIG_HOME stays as it was and the test runs on the normal disk.
    ConfigInMemory()
        : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        if (QFileInfo("/dev/shm").isWritable()) {
            m_dir.emplace(QStringLiteral("/dev/shm/morvell-regstore-XXXXXX"));
            if (m_dir->isValid())
                qputenv("XDG_CONFIG_HOME", m_dir->path().toLocal8Bit());
        }
    }
    // The variable is restored before the member folder is removed; programs started in the
    // meantime have already inherited the memory folder.
    ~ConfigInMemory() { qputenv("XDG_CONFIG_HOME", m_old); }

private:
    QByteArray m_old;
    std::optional<QTemporaryDir> m_dir;
};

QProcess* startWriter(const QStringList& args)
{
    // The caller owns the returned process; the tests here hold it in a unique_ptr.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Not waited on: start() returns at once, so two writers can run at the same time.
    process->start(ProgramFolder() + QStringLiteral("regstore_writer"), args);
    return process;
}
} // namespace

class TestRegStore : public QObject {
    Q_OBJECT
private slots:
    // Removes the whole folder holding the store, so every test and every data row starts with no
    // store file.
    void init() { QDir(QFileInfo(storePath()).absolutePath()).removeRecursively(); }

    void namesIgnoreCaseAndKeepFirstSpelling_data()
    {
        QTest::addColumn<QString>("writeKey");
        QTest::addColumn<QString>("writeName");
        QTest::addColumn<QString>("readKey");
        QTest::addColumn<QString>("readName");
        QTest::newRow("value name") << "Software\\Quorbin\\Image options"
                                    << "Jpeg quality"
                                    << "Software\\Quorbin\\Image options"
                                    << "JPEG quality";
        QTest::newRow("key path") << "Software\\Quorbin\\slide show\\create show"
                                  << "Picture Directory"
                                  << "software\\QUORBIN\\Slide Show\\Create Show"
                                  << "picture directory";
        QTest::newRow("slashes") << "Software/Quorbin/qbssaver"
                                 << "Image directory"
                                 << "\\software\\quorbin\\qbssaver\\"
                                 << "Image Directory";
    }
    // A value is written under one spelling of key and name, then read and rewritten under
    // another; both spellings must reach the same value.
    void namesIgnoreCaseAndKeepFirstSpelling()
    {
        QFETCH(QString, writeKey);
        QFETCH(QString, writeName);
        QFETCH(QString, readKey);
        QFETCH(QString, readName);
        TRegistry writer;
        QVERIFY(writer.OpenKey(writeKey, true));
        QVERIFY(writer.WriteString(writeName, "first"));
        QVERIFY(writer.WriteString("after", "x"));

        TRegistry reader;
        QVERIFY(reader.OpenKey(readKey, false));
        QCOMPARE(reader.ReadString(readName, "def"), QString("first"));
        QVERIFY(reader.WriteString(readName, "second"));
        // One value, still in first place under its first spelling.
        QCOMPARE(writer.GetValueNames(), QStringList({ writeName, "after" }));
        QCOMPARE(writer.ReadString(writeName), QString("second"));
        // The key path is stored as first written, split at either kind of slash and rejoined with
        // backslashes. For the slashes row that gives Software\Quorbin\qbssaver, although it was
        // read back with extra leading and trailing separators.
        QVERIFY(storeBytes().contains(SplitKeyPath(writeKey)->join('\\').toUtf8()));
    }

    void writeOrderKeptAcrossRewrites()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorbin\\slide show\\plaviso", true));
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            // 7 and 40 share no factor, so (i * 7) % 40 names each of Value 0 to Value 39 exactly
            // once, in the order 0, 7, 14, 21 and so on; Value 14 comes from i = 2.
            const QString name = QStringLiteral("Value %1").arg((i * 7) % 40); // not in sorted order
            QVERIFY(reg.WriteInteger(name, i));
            expected.append(name);
        }
        for (int i = 0; i < 40; i += 3)
            QVERIFY(reg.WriteString(expected[i].toUpper(), "rewritten"));
        // Only a delete followed by a new write moves a value, here sending Value 7 to the end.
        QVERIFY(reg.DeleteValue("value 7"));
        QVERIFY(reg.WriteString("Value 7", "back"));
        expected.removeOne("Value 7");
        expected.append("Value 7");

        TRegIniFile fresh("Software\\Quorbin\\slide show\\plaviso", false);
        // A fresh object reads the file again; the empty section stands for the values of the key
        // itself.
        QCOMPARE(fresh.ReadSection(""), expected);
        QCOMPARE(fresh.ReadString("", "value 0", ""), QString("rewritten"));
        // Value 14 was written at i = 2, which is not a multiple of 3, so it still holds the
        // integer 2.
        QCOMPARE(fresh.ReadInteger("", "Value 14", -1), 2);
    }

    void numbersAndBooleansFallBackToDefault_data()
    {
        QTest::addColumn<QString>("stored"); // "<missing>" stores nothing
        QTest::addColumn<int>("asInt"); // read with default 77
        QTest::addColumn<int>("asBool"); // 1 true, 0 false, -1 the default
        QTest::newRow("missing") << "<missing>" << 77 << -1;
        QTest::newRow("decimal") << "42" << 42 << 1;
        QTest::newRow("blanks") << " -3 " << -3 << 1;
        QTest::newRow("zero") << "0" << 0 << 0;
        QTest::newRow("empty") << "" << 77 << -1;
        QTest::newRow("text") << "yes" << 77 << -1;
        QTest::newRow("trailing junk") << "12abc" << 77 << -1;
        QTest::newRow("decimal mark") << "1.5" << 77 << -1;
        QTest::newRow("too big for int") << "99999999999" << 77 << 1;
    }
    // ReadInteger takes a whole decimal number, with blanks around it allowed, and gives the
    // default for anything else, including a number too big for int. ReadBool falls back on the
    // same texts except the too-big number, which still reads as true.
    void numbersAndBooleansFallBackToDefault()
    {
        QFETCH(QString, stored);
        QFETCH(int, asInt);
        QFETCH(int, asBool);
        TRegIniFile ini("Software\\Quorbin\\Scan options");
        if (stored != "<missing>")
            QVERIFY(ini.WriteString("", "v", stored));
        QCOMPARE(ini.ReadInteger("", "V", 77), asInt);
        // Reading with both defaults tells a parsed value from a fallback: rows with -1 give true
        // then false, while parsed rows give the same answer twice.
        QCOMPARE(ini.ReadBool("", "v", true), asBool != 0);
        QCOMPARE(ini.ReadBool("", "v", false), asBool == 1);
        // Strings come back exactly as stored, blanks included.
        QCOMPARE(ini.ReadString("", "v", "def"), stored == "<missing>" ? QString("def") : stored);
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorbin\\Scan options", false));
        QCOMPARE(reg.ReadInteger("v", 77), asInt);
        QVERIFY(reg.WriteBool("b", true));
        QVERIFY(reg.WriteInteger("i", -12));
        // New values go to the end of the key's list.
        QCOMPARE(reg.GetValueNames().mid(reg.GetValueNames().size() - 2), QStringList({ "b", "i" }));
        // WriteBool true is stored as the text 1 and integers as decimal text, so both read back
        // as strings.
        QCOMPARE(ini.ReadString("", "b", ""), QString("1"));
        QCOMPARE(ini.ReadString("", "i", ""), QString("-12"));
    }

    void openWithoutCreatingCreatesNothing()
    {
        // With creation off and an empty store the key does not open; every read gives its default
        // and every write fails.
        TRegIniFile ini("Software\\Quorbin\\OCR options", false);
        QVERIFY(!ini.KeyOpened());
        QCOMPARE(ini.ReadString("", "OCR Prog", "none"), QString("none"));
        QCOMPARE(ini.ReadInteger("x", "y", 5), 5);
        QVERIFY(!ini.WriteString("", "OCR Prog", "a"));
        QVERIFY(!ini.WriteString("section", "b", "c"));
        // The failed writes leave no store file behind.
        QVERIFY(!QFile::exists(storePath()));

        // A failed open leaves the open key as it was.
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorbin\\Scan options", true));
        QVERIFY(reg.WriteString("Use options", "1"));
        // A name without a leading backslash is looked up below the open key, where no Scan
        // options subkey exists; the failure leaves the old key open.
        QVERIFY(!reg.OpenKey("Scan options", false));
        QCOMPARE(reg.CurrentPath(), QString("Software\\Quorbin\\Scan options"));
        QVERIFY(reg.ReadBool("Use options", false));
        QVERIFY(!reg.KeyExists("\\Software\\Quorbin\\Scan options\\Scan options"));
    }

    void relativeAndAbsoluteKeys()
    {
        TRegistry reg;
        // On an empty store even the top-level key does not exist until it is created.
        QVERIFY(!reg.OpenKey("Software", false));
        QVERIFY(reg.OpenKey("Software", true));
        QVERIFY(reg.OpenKey("Quorbin\\plaviso", true));
        QCOMPARE(reg.CurrentPath(), QString("Software\\Quorbin\\plaviso"));
        QVERIFY(reg.KeyExists("\\Software\\Quorbin"));
        // A name without a leading backslash is looked up below the current key.
        QVERIFY(!reg.KeyExists("Quorbin")); // relative to plaviso
        QVERIFY(reg.OpenKey("\\Control panel\\desktop", true));
        // CurrentPath is given without a leading backslash.
        QCOMPARE(reg.CurrentPath(), QString("Control panel\\desktop"));
        // A tab is refused in a key name, and the failure sets ErrorText.
        QVERIFY(!reg.OpenKey("bad\tname", true));
        QVERIFY(!reg.ErrorText().isEmpty());

        // A key opened read-only serves reads but refuses writes, and the refused value does not
        // appear.
        QVERIFY(reg.OpenKeyReadOnly("\\Software\\Quorbin"));
        QVERIFY(!reg.WriteString("x", "y"));
        QVERIFY(!reg.ValueExists("x"));

        // Each root is a store of its own, and switching roots closes the key.
        reg.RootKey = HKEY_CLASSES_ROOT;
        // Assigning RootKey closes the open key; the classes root has a file of its own, which
        // starts empty.
        QVERIFY(!reg.KeyOpened());
        QVERIFY(!reg.KeyExists("\\Software"));
        QVERIFY(reg.OpenKey(".jpg", true));
        // An empty name writes the key's unnamed value.
        QVERIFY(reg.WriteString("", "morvell"));
        QCOMPARE(reg.ReadString(""), QString("morvell"));
        QVERIFY(QFile::exists(storePath(HKEY_CLASSES_ROOT)));
        // The value went only to the classes root's file.
        QVERIFY(!storeBytes(HKEY_CURRENT_USER).contains(".jpg"));
    }

    void deleteKeyRemovesTheWholeTree()
    {
        TRegistry reg;
        for (const char* key :
            { "Software\\Quorbin\\plaviso\\a\\b", "Software\\Quorbin\\plaviso\\c", "Software\\Quorbin\\Plaviso2" }) {
            // Plaviso2 starts with the name plaviso but is a sibling key, and it must survive the
            // delete.
            QVERIFY(reg.OpenKey(QString("\\") + key, true));
            QVERIFY(reg.WriteString("v", key));
        }
        QVERIFY(reg.OpenKey("\\Software\\Quorbin\\plaviso", false));
        // The delete matches without regard to case and takes every subkey along, even though reg
        // has that key open.
        QVERIFY(reg.DeleteKey("\\SOFTWARE\\quorbin\\PLAVISO"));
        QVERIFY(!reg.KeyExists("\\Software\\Quorbin\\plaviso"));
        QVERIFY(!reg.KeyExists("\\Software\\Quorbin\\plaviso\\a\\b"));
        QVERIFY(reg.KeyExists("\\Software\\Quorbin\\Plaviso2"));
        // The deleted subtree's paths no longer appear in the file.
        QVERIFY(!storeBytes().contains("plaviso\\a"));
        // The open key went with it: reads give defaults, writes fail.
        QCOMPARE(reg.ReadString("v", "gone"), QString("gone"));
        QVERIFY(!reg.WriteString("v", "x"));
        // Deleting a key that is already gone fails, and the root cannot be deleted at all.
        QVERIFY(!reg.DeleteKey("\\Software\\Quorbin\\plaviso"));
        QVERIFY(!reg.DeleteKey("\\"));
        QVERIFY(reg.KeyExists("\\Software"));
    }

    void listsKeysAndValues()
    {
        TRegistry reg;
        // Created in the order zeta, Alpha, beta.
        for (const char* host : { "zeta.example", "Alpha.example", "beta.example" })
            QVERIFY(reg.OpenKey(QString("\\software\\Quorbin\\QBSFTP\\Sites\\") + host, true));
        QVERIFY(reg.OpenKey("\\Software\\Quorbin\\QBSFTP\\Sites", false));
        // Subkey names come back sorted, not in creation order.
        QCOMPARE(reg.GetKeyNames(), QStringList({ "Alpha.example", "beta.example", "zeta.example" }));
        QVERIFY(reg.OpenKey("\\", false));
        // The top key keeps the spelling it was first created with: software, in lower case.
        QCOMPARE(reg.GetKeyNames(), QStringList({ "software" }));
        reg.CloseKey();
        // With no key open, both lists are empty.
        QCOMPARE(reg.GetKeyNames(), QStringList());
        QCOMPARE(reg.GetValueNames(), QStringList());
    }

    void iniSections()
    {
        // A section is a subkey of the opened key, and the empty section is the key itself.
        TRegIniFile ini("Software\\Quorbin\\Morvell\\Album");
        QVERIFY(ini.KeyOpened());
        QVERIFY(ini.WriteInteger("", "Rows", 3));
        QVERIFY(ini.WriteString("History", "0", "c:\\pics"));
        QVERIFY(ini.WriteString("History", "1", ""));
        QVERIFY(ini.WriteString("History", "2", "d:\\a=b"));
        QVERIFY(ini.WriteString("Font", "Name", "Arial"));
        QCOMPARE(ini.ReadSections(), QStringList({ "Font", "History" }));
        QCOMPARE(ini.ReadSection("history"), QStringList({ "0", "1", "2" }));
        // Values come as name=value; the empty value 1 is left out, and an = inside a value is
        // kept as part of it.
        QCOMPARE(ini.ReadSectionValues("History"), QStringList({ "0=c:\\pics", "2=d:\\a=b" }));
        QCOMPARE(ini.ReadInteger("", "rows", 0), 3);
        // Here DeleteKey deletes one value of a section.
        QVERIFY(ini.DeleteKey("History", "0"));
        QCOMPARE(ini.ReadSection("History"), QStringList({ "1", "2" }));
        QVERIFY(ini.EraseSection("font"));
        QCOMPARE(ini.ReadSections(), QStringList({ "History" }));
        // Erasing the empty section clears the key's own values and its subkeys but keeps the key
        // itself.
        QVERIFY(ini.EraseSection(""));
        QVERIFY(ini.KeyExists("\\Software\\Quorbin\\Morvell\\Album"));
        QCOMPARE(ini.ReadSections(), QStringList());
        QCOMPARE(ini.ReadSection(""), QStringList());

        // Opened on "Software", then a subkey below it, as the saver does.
        TRegIniFile software("Software", false);
        // Opened relative to Software, because the name has no leading backslash.
        QVERIFY(software.OpenKey("Quorbin\\qbssaver", true));
        QVERIFY(software.WriteBool("", "Position", false));
        // Read back through another object with the opposite default, so only the stored false can
        // pass.
        QVERIFY(!TRegIniFile("Software\\Quorbin\\qbssaver", false).ReadBool("", "position", true));
    }

    void valueTextSurvivesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("windows path") << "Folder"
                                      << "c:\\program files\\quorbin\\morvell";
        QTest::newRow("quotes and equals") << "a=\"b\""
                                           << "P \"%1\"";
        QTest::newRow("line ends and tabs") << "multi\nline"
                                            << "one\r\ntwo\tthree";
        QTest::newRow("controls") << "c" << QString("x\x01y\x7Fz");
        QTest::newRow("unnamed value") << ""
                                       << "default";
        QTest::newRow("at sign") << "@"
                                 << "not the default";
        QTest::newRow("non-latin") << QString::fromUtf8("Bildgr\xC3\xB6\xC3\x9F"
                                                        "e")
                                   << QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x93\xB7");
        QTest::newRow("blanks kept") << " padded "
                                     << "  ";
    }
    void valueTextSurvivesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        TRegistry reg;
        // The key path holds brackets and a component with a trailing blank, which the file's
        // section header must also survive.
        QVERIFY(reg.OpenKey("Software\\Quorbin\\key ] with [ odd\\ names ", true));
        QVERIFY(reg.WriteString(name, text));
        // Parsed from the raw file rather than through TRegistry, so the check covers what reached
        // the disk.
        const RegistryTree reread = ParseRegistryText(storeBytes());
        const QStringList path = *SplitKeyPath(reg.CurrentPath());
        QCOMPARE(reread.Value(path, name).value_or("<missing>"), text);
        // init emptied the store, so the row's value is the only one in the key.
        QCOMPARE(reread.ValueNames(path), QStringList({ name }));
    }

    void handEditsAndGarbageAreSurvived_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("damaged");
        // Comment lines starting with ; or #, lines ended by a lone CR, an unquoted name and value
        // with blanks around =, and the byte FC read as Windows-1252 are all accepted, so this
        // file counts as undamaged.
        QTest::newRow("bare and 1252") << QByteArray("; note\r# other\r[Software\\Quorbin]\rColour = gr\xFCn\r")
                                       << false;
        // Lines that cannot be read: values outside any section or under broken headers, an
        // unterminated string, junk after a value, a short escape, a line with no = and one with
        // no name. Colour is given twice in the real section, once escaped and once as UTF-8, and
        // both read as ü.
        QTest::newRow("broken lines") << QByteArray("\"x\"=1\n[Software\\Quorbin\nColour=wrong\n[]\nColour=wrong\n"
                                                    "[Software\\Quorbin]\n\"a\"=\"unterminated\n"
                                                    "\"b\"=\"x\" junk\n\"c\"=\"\\u12\"\nnoequals\n=x\n"
                                                    "Colour=\"gr\\u00fcn\"\n\"Colour\"=\"gr\xC3\xBCn\"")
                                      << true;
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 131 + 7) % 256);
        // Not UTF-8 as a whole, so the file reads as Windows-1252.
        QTest::newRow("binary") << binary + "\n[Software\\Quorbin]\nColour=gr\xFCn\n" << true;
    }
    void handEditsAndGarbageAreSurvived()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, damaged);
        putStore(file);
        // The key opens without creation because the file already holds it.
        TRegIniFile ini("Software\\Quorbin", false);
        QVERIFY(ini.KeyOpened());
        // Whatever the file's encoding, the value reads as ü, and the name COLOUR finds Colour.
        QCOMPARE(ini.ReadString("", "COLOUR", ""), QString::fromUtf8("gr\xC3\xBCn"));
        // The first change drops what could not be read, and keeps the old
        // file beside the store.
        QVERIFY(ini.WriteString("", "Added", "1"));
        // After the first write, only the readable value and the new one remain.
        QCOMPARE(ini.ReadSection(""), QStringList({ "Colour", "Added" }));
        // The .bad copy exists only for damaged rows, and it keeps the original file at its full
        // size.
        QCOMPARE(QFile::exists(storePath() + ".bad"), damaged);
        if (damaged)
            QCOMPARE(QFile(storePath() + ".bad").size(), qint64(file.size()));
    }

    void readersSeeEveryoneElsesWrites()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorbin\\plaviso", true));
        QVERIFY(reg.WriteString("Delay", "5"));
        // Another program replaces the file with one of the same size.
        const QByteArray before = storeBytes();
        // The replacement has the same size, so a change cannot be told by file size alone.
        QByteArray after = before;
        after.replace("\"5\"", "\"7\"");
        QCOMPARE(after.size(), before.size());
        putStore(after);
        // The next read sees 7 without the key being opened again.
        QCOMPARE(reg.ReadInteger("Delay", 0), 7);
    }

    void storeIsPrivateAndFailedSavesKeepTheOldFile()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorbin\\QBSFTP\\Sites\\host", true));
        QVERIFY(reg.WriteString("Password", "secret"));
        // A value named Password is stored, and the file has no read bit for group or others.
        QCOMPARE(QFileInfo(storePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        const QByteArray good = storeBytes();
        {
            // Caps file size a little above the current store for this block's lifetime, so the
            // next save cannot be written in full.
            FileSizeLimit limit(good.size() + 10);
            // Small enough to sit in a write buffer until the commit.
            QVERIFY(!reg.WriteString("Big", QString(4096, 'x')));
        }
        // The failed save reports why, leaves the file as it was, and does not keep the value in
        // memory either.
        QVERIFY(!reg.ErrorText().isEmpty());
        QCOMPARE(storeBytes(), good);
        QCOMPARE(reg.ReadString("Big", "absent"), QString("absent"));

        // A folder where the store should be: reads give defaults, writes fail.
        QFile::remove(storePath());
        // With a folder at the store's path, the file can be neither read nor replaced.
        QVERIFY(QDir().mkpath(storePath()));
        QCOMPARE(reg.ReadString("Password", "none"), QString("none"));
        QVERIFY(!reg.OpenKey("\\Software", true));
        // The error names the path it failed on.
        QVERIFY(reg.ErrorText().contains(storePath()));
    }

    void twoProgramsWritingAtOnceLoseNothing()
    {
        // Lives to the end of the test, so both writers and the check below use the memory folder.
        const ConfigInMemory memory;
        const int count = 1000;
        // Both writers run at once on the same key, each writing count values.
        std::unique_ptr<QProcess> first(startWriter({ "write", StressKey, "a", QString::number(count) }));
        std::unique_ptr<QProcess> second(startWriter({ "write", StressKey, "b", QString::number(count) }));
        for (QProcess* p : { first.get(), second.get() }) {
            // Up to two minutes per writer, as each makes its own count of saves.
            QVERIFY2(p->waitForFinished(120000), qPrintable(p->errorString()));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        TRegistry reg;
        QVERIFY(reg.OpenKey(StressKey, false));
        const QStringList names = reg.GetValueNames();
        // All 2000 names are present, so no save of either program wiped out the other's values.
        QCOMPARE(names.size(), 2 * count);
        // Each program's values stand in the order it wrote them.
        QStringList fromFirst, fromSecond;
        for (const QString& name : names)
            (name.startsWith('a') ? fromFirst : fromSecond).append(name);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(fromFirst[i], "a" + QString::number(i));
            QCOMPARE(fromSecond[i], "b" + QString::number(i));
        }
        // Each value the second writer wrote holds its index, so b999 holds 999.
        QCOMPARE(reg.ReadInteger("b999", -1), 999);
    }

    // The lock is the kernel's: whatever a program that died while holding
    // it left on disk (an empty lock file, a file with its pid, a recent
    // one), the next write goes through at once; a living holder is waited for.
    void lockFileLeftOnDiskNeverBlocks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty, as a kill between create and write leaves it") << QByteArray();
        QTest::newRow("an old-style pid lock") << QByteArray("12345\nregstore_writer\nhost\n");
    }
    void lockFileLeftOnDiskNeverBlocks()
    {
        QFETCH(QByteArray, content);
        // The lock file is made, with the row's content, before this process touches the store.
        const QString lockPath = RegistryFile(HKEY_CURRENT_USER).LockPath();
        QDir().mkpath(QFileInfo(lockPath).absolutePath());
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(content);
        lock.close();
        QElapsedTimer clock;
        clock.start();
        TRegistry reg;
        QVERIFY2(reg.OpenKey("Software\\Quorbin\\plaviso", true), qPrintable(reg.ErrorText()));
        // Both the open and the write take the lock, and neither may wait on the leftover file.
        QVERIFY2(reg.WriteInteger("ButSize", 1), qPrintable(reg.ErrorText()));
        // Far below the busy store's wait of ten seconds.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void lockHeldByALivingProgramWaitsAndAKillReleasesIt()
    {
        // The helper takes the store's lock, keeps it, and prints locked once it holds it.
        std::unique_ptr<QProcess> holder(startWriter({ "hold-locked" }));
        QVERIFY(holder->waitForReadyRead(30000));
        QCOMPARE(holder->readLine(), QByteArray("locked\n"));
        // While it holds the lock, a write waits (without events); the holder
        // is killed meanwhile.
        const pid_t pid = pid_t(holder->processId());
        QElapsedTimer clock;
        clock.start();
        // The wait inside OpenKey does not run the event loop, so only another thread can kill the
        // holder while this one blocks.
        std::thread killer([pid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::kill(pid, SIGKILL);
        });
        TRegistry reg;
        // Creating the key needs a save, so this blocks on the lock until the kill frees it.
        const bool opened = reg.OpenKey("Software\\Quorbin", true);
        const qint64 waited = clock.elapsed();
        killer.join();
        QVERIFY2(opened, qPrintable(reg.ErrorText()));
        // 400 rather than 500 leaves room for timer slack; the open must not have finished before
        // the holder died.
        QVERIFY2(waited >= 400, qPrintable(QString::number(waited)));
        QVERIFY(holder->waitForFinished(10000));
        // The holder was killed; it did not end by itself.
        QCOMPARE(holder->exitStatus(), QProcess::CrashExit);
    }

    // A writer killed in the middle of its save (here by the file-size
    // limit's signal) leaves its temporary beside the store; the next
    // successful save removes it.
    void temporaryOfAKilledSaveGoesWithTheNextSave()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey("Software\\Quorbin", true));
        QVERIFY(reg.WriteString("before", "kill"));
        const QString folder = QFileInfo(storePath()).absolutePath();
        // Files in the store folder, hidden ones included, before the killed writer runs.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QProcess killed;
        killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Runs in the child before the program starts. It caps any file the child writes at 64 KB
        // and restores the default action of SIGXFSZ, which ends the process once a write passes
        // that cap.
        killed.setChildProcessModifier([] {
            rlimit limit { 64 * 1024, 64 * 1024 };
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
        });
        // Values of 1 KB each: the store passes the limit after some 60 writes.
        killed.start(
            ProgramFolder() + QStringLiteral("regstore_writer"), { "write-big", "Software\\Quorbin\\Big", "v", "200" });
        QVERIFY(killed.waitForFinished(60000));
        // The writer was ended by the signal, not by an error exit.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // The killed save left at least one extra file in the folder.
        QVERIFY2(left.size() > before.size(), qPrintable(left.join(", ")));

        QVERIFY2(reg.WriteString("after", "kill"), qPrintable(reg.ErrorText()));
        // The next save from this process removes the leftover, so the folder lists exactly what
        // it did before.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        // The value written before the kill is still there.
        QCOMPARE(reg.ReadString("before", QString()), QString("kill"));
    }

    void lockLeftByADeadProgramIsTakenOver()
    {
        // The helper takes the lock and exits normally while still holding it, so the lock file
        // stays on disk.
        std::unique_ptr<QProcess> dead(startWriter({ "die-locked" }));
        QVERIFY(dead->waitForFinished(30000));
        QCOMPARE(dead->exitCode(), 0);
        QVERIFY(QFile::exists(RegistryFile(HKEY_CURRENT_USER).LockPath()));
        TRegistry reg;
        // The lock file left behind does not stop this open.
        QVERIFY2(reg.OpenKey("Software\\Quorbin", true), qPrintable(reg.ErrorText()));
        QVERIFY(reg.WriteString("after", "crash"));
    }
};

MORVELL_TEST_MAIN(TestRegStore)
#include "test_regstore.moc"
