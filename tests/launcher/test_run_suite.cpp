// scripts/run-suite, as `make run` calls it: the build folder is the
// script's argument and never reaches the program, which starts clean
// (a launcher given an argument would open the capture window on it).
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// Writes an executable shell stub by putting a shebang before the body and a newline after it,
// then adding owner-execute to the file's current permissions. QVERIFY here returns only from this
// helper, not from the calling test.
void WriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

// Returns the file's text, or the marker "<not started>" if it can't be opened, so a stub that
// never ran shows up in the QCOMPARE message as that marker.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<not started>");
}
} // namespace

class TestRunSuite : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    // BUILD and DESIGNER stand for real folders and are replaced later. Each row gives the
    // expected stub name and the arguments it should get, each in brackets. The second row expects
    // "[/pictures/a b.jpg]", so the space must survive inside one argument. The third row's folder
    // holds only the second stub.
    void programGetsOnlyItsOwnArguments_data()
    {
        QTest::addColumn<QStringList>("scriptArguments");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("programArguments");
        QTest::newRow("make run") << QStringList { "BUILD" } << "morvell" << "";
        QTest::newRow("arguments after the build folder")
            << QStringList { "BUILD", "/pictures/a b.jpg" } << "morvell" << "[/pictures/a b.jpg]";
        QTest::newRow("only the designer built") << QStringList { "DESIGNER" } << "kestrum" << "";
    }
    void programGetsOnlyItsOwnArguments()
    {
        QFETCH(QStringList, scriptArguments);
        QFETCH(QString, started);
        QFETCH(QString, programArguments);
        // The record is removed first so that a file left by an earlier row can't satisfy this
        // one.
        const QString record = m_env.root() + "/started.txt";
        QFile::remove(record);
        const QString build = m_env.makeFolder("build");
        const QString designerOnly = m_env.makeFolder("designer-only");
        QDir().mkpath(build + "/bin");
        QDir().mkpath(designerOnly + "/bin");
        // The stub writes its own file name, taken from $0, and then appends each argument as
        // [arg]. Called with no arguments it records just its name; called with "x y" it records
        // name[x y].
        const QByteArray body = "printf '%s' \"$(basename \"$0\")\" > '" + record.toUtf8()
            + "'\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> '" + record.toUtf8() + "'; done";
        WriteScript(build + "/bin/morvell", body);
        WriteScript(build + "/bin/kestrum", body);
        WriteScript(designerOnly + "/bin/kestrum", body);

        QStringList arguments = scriptArguments;
        arguments.replaceInStrings("BUILD", build);
        arguments.replaceInStrings("DESIGNER", designerOnly);
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A DISPLAY is set so the script's display check passes on a machine without one.
        environment.insert("DISPLAY", ":99");
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(MORVELL_SOURCE_DIR "/scripts/run-suite"), arguments);
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);
        QCOMPARE(ReadAll(record), started + programArguments);
    }

    // Both DISPLAY and WAYLAND_DISPLAY are removed, so the script must exit with code 1 and report
    // "no display found" on stderr.
    void noDisplayIsToldAndNothingStarts()
    {
        const QString build = m_env.makeFolder("nodisplay");
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral(MORVELL_SOURCE_DIR "/scripts/run-suite"), { build });
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 1);
        QVERIFY(script.readAllStandardError().contains("no display found"));
    }
};

MORVELL_TEST_MAIN(TestRunSuite)
#include "test_run_suite.moc"
