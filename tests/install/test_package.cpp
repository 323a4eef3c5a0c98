// make package's Debian package, built by cpack from this build into a
// temporary folder: its Depends names only packages of libraries that the
// programs and the suite's own libraries link (and the three libraries they
// open at run time), not what the libraries carried for show folders
// ("forsshow") link in turn; it has no maintainer scripts (nothing to run
// for libraries in a private folder, so apt remove leaves nothing behind);
// and it still carries "forsshow" whole.
#include "runtool.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {
const QString BuildFolder = QStringLiteral(MORVELL_BUILD_DIR);
const QStringList Programs { "morvell", "kestrum", "plaviso", "dunmere", "snapgrab" };

// The libraries a binary names itself (its NEEDED entries).
QStringList Needed(const QString& binary)
{
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    QStringList names;
    for (const QRegularExpressionMatch& match : needed.globalMatch(RunTool("readelf", { "-d", "-W", binary }).output))
        names.append(match.captured(1));
    return names;
}

// The packages that hold files of these names anywhere (dpkg -S).
QSet<QString> PackagesHolding(const QStringList& names)
{
    QStringList patterns;
    for (const QString& name : names)
        patterns.append("*/" + name);
    QProcess search;
    search.start("dpkg", QStringList { "-S" } + patterns);
    search.waitForFinished(60000);
    QSet<QString> packages;
    for (const QString& line : QString::fromLocal8Bit(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        for (const QString& package : line.section(QStringLiteral(": "), 0, 0).split(QStringLiteral(", ")))
            packages.insert(package.section(u':', 0, 0).trimmed());
    return packages;
}

// What the linked packages' own symbols and shlibs files make a program
// depend on besides themselves (the web engine's helper program, say).
QSet<QString> PackagesRequiredBy(const QSet<QString>& linked)
{
    QSet<QString> required;
    for (const QString& package : linked)
        for (const QString& control : { QStringLiteral("symbols"), QStringLiteral("shlibs") }) {
            QProcess show;
            show.start("dpkg-query", { "--control-show", package, control });
            show.waitForFinished(60000);
            for (QString line : QString::fromLocal8Bit(show.readAllStandardOutput()).split(u'\n')) {
                if (line.startsWith(u'|'))
                    line = line.mid(1);
                else if (line.isEmpty() || line.startsWith(u' ') || line.startsWith(u'*'))
                    continue;
                else
                    line = line.section(u' ', control == u"shlibs" ? 2 : 1);
                for (const QString& entry : line.split(u','))
                    required.insert(entry.trimmed().section(u' ', 0, 0));
            }
        }
    return required;
}
} // namespace

class TestPackage : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    QTemporaryDir m_dir;
    QString m_package;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString out = m_dir.filePath("out");
        const Run pack = RunTool("cpack",
            { "-G", "DEB", "--config", BuildFolder + "/CPackConfig.cmake", "-B", m_dir.filePath("work"), "-D",
                "CPACK_OUTPUT_FILE_PREFIX=" + out },
            540000);
        QVERIFY2(pack.exitCode == 0, qPrintable(pack.output));
        const QStringList packages = QDir(out).entryList({ "*.deb" }, QDir::Files);
        QCOMPARE(packages.size(), 1);
        m_package = out + "/" + packages.first();
    }

    void dependsNamesWhatTheProgramsLink()
    {
        const Run field = RunTool("dpkg-deb", { "-f", m_package, "Depends" });
        QCOMPARE(field.exitCode, 0);
        QStringList binaries;
        for (const QString& program : Programs)
            binaries.append(BuildFolder + "/bin/" + program);
        for (const QFileInfo& library : QDir(BuildFolder + "/bin").entryInfoList({ "lib*.so*" }, QDir::Files))
            if (!library.isSymLink())
                binaries.append(library.filePath());
        QStringList needed;
        for (const QString& binary : binaries)
            needed += Needed(binary);
        needed.removeDuplicates();
        QSet<QString> linked = PackagesHolding(needed);
        QVERIFY2(linked.contains("libqt6widgets6"), qPrintable(QStringList(linked.values()).join(' ')));
        // Opened at run time, not linked.
        linked += QSet<QString> { "libcurl4", "libsane1", "libsecret-1-0" };
        linked += PackagesRequiredBy(linked);

        const QStringList entries = field.output.trimmed().split(QStringLiteral(", "));
        QVERIFY2(entries.contains("libcurl4") && entries.contains("libsane1"), qPrintable(field.output));
        for (const QString& entry : entries) {
            bool justified = false;
            for (const QString& alternative : entry.split(u'|'))
                justified = justified || linked.contains(alternative.trimmed().section(u' ', 0, 0).section(u':', 0, 0));
            QVERIFY2(justified, qPrintable(entry + " is linked by no program or library of the suite"));
        }
        for (const QString name : { "libqt6widgets6", "libqt6multimedia6", "libc6" })
            QVERIFY2(entries.contains(name) || field.output.contains(name + " ("), qPrintable(name));
    }

    // Files in a private folder need no ldconfig, and nothing else is run.
    void hasNoMaintainerScripts()
    {
        QProcess control;
        control.setStandardOutputFile(m_dir.filePath("control.tar"));
        control.start("dpkg-deb", { "--ctrl-tarfile", m_package });
        QVERIFY(control.waitForFinished(60000));
        QCOMPARE(control.exitCode(), 0);
        const Run list = RunTool("tar", { "-tf", m_dir.filePath("control.tar") });
        QCOMPARE(list.exitCode, 0);
        QStringList members;
        for (const QString& member : list.output.split(u'\n', Qt::SkipEmptyParts))
            if (member != "./")
                members.append(member.mid(member.startsWith("./") ? 2 : 0));
        members.sort();
        QCOMPARE(members, QStringList({ "control", "md5sums" }));
    }

    void carriesTheShowFolderWhole()
    {
        const Run contents = RunTool("dpkg-deb", { "--contents", m_package });
        QCOMPARE(contents.exitCode, 0);
        QDirIterator it(BuildFolder + "/bin/forsshow", QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString file = QDir(BuildFolder + "/bin").relativeFilePath(it.next());
            QVERIFY2(contents.output.contains(" ./usr/lib/morvell/" + file), qPrintable(file));
            ++files;
        }
        QVERIFY(files > 10);
    }
};

MORVELL_TEST_MAIN(TestPackage)
#include "test_package.moc"
