// The command line of the five programs: --help and --version answered on
// standard output without a window (no display is set), an unknown option
// refused on standard error with exit code 2, and the arguments that are
// files or the saver's "/s" and "/c" left to the program.
#include "commandline.h"
#include "testenv.h"
#include "xvfbserver.h"

#include <QProcess>
#include <vector>

namespace {
// Each of the five names yields four rows in answersWithoutAWindow_data, so with its two extra
// rows that test runs 22 cases.
const QStringList Programs { "morvell", "kestrum", "plaviso", "dunmere", "snapgrab" };

// argv as main receives it, for AnswerCommandLine to change in place.
struct ArgumentVector {
    // Pointers are taken only after the second loop starts, once bytes has stopped growing, so no
    // later push_back can move an element they point into.
    explicit ArgumentVector(const QStringList& arguments)
    {
        for (const QString& argument : arguments)
            bytes.push_back(argument.toLocal8Bit());
        for (QByteArray& argument : bytes)
            pointers.push_back(argument.data());
        // Ends the array with a null entry, as main's argv[argc] is; argumentsLeftToTheProgram
        // checks the entry at the final argc is still null.
        pointers.push_back(nullptr);
        // Counts the strings only, not the closing null.
        argc = int(bytes.size());
    }
    // Reads just the first argc pointers, so it shows argv as AnswerCommandLine left it, with any
    // dropped argument gone.
    QStringList Left() const
    {
        QStringList left;
        for (int i = 0; i < argc; ++i)
            left.append(QString::fromLocal8Bit(pointers[i]));
        return left;
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> pointers;
    int argc = 0;
};
} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
    TestEnvironment m_env;

private slots:
    // What starts the program: nothing printed, and argv as the program
    // reads it afterwards.
    void argumentsLeftToTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("none") << QStringList { "morvell" } << QStringList { "morvell" };
        QTest::newRow("a picture") << QStringList { "morvell", "/p/a b.jpg" } << QStringList { "morvell", "/p/a b.jpg" };
        QTest::newRow("the saver's /s") << QStringList { "dunmere", "/s" } << QStringList { "dunmere", "/s" };
        QTest::newRow("the saver's /c") << QStringList { "dunmere", "/c" } << QStringList { "dunmere", "/c" };
        QTest::newRow("a lone dash is an argument") << QStringList { "kestrum", "-" } << QStringList { "kestrum", "-" };
        // "--" is removed and what follows is kept as a file name, so argc goes from 3 to 2.
        QTest::newRow("-- ends the options and goes")
            << QStringList { "kestrum", "--", "-show.ssh" } << QStringList { "kestrum", "-show.ssh" };
        QTest::newRow("--help after -- is a file")
            << QStringList { "morvell", "--", "--help" } << QStringList { "morvell", "--help" };
        // Only the first "--" is dropped: four arguments become three, and the second "--" stays
        // as a file name.
        QTest::newRow("only the first -- goes")
            << QStringList { "morvell", "a.jpg", "--", "--" } << QStringList { "morvell", "a.jpg", "--" };
    }
    void argumentsLeftToTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        ArgumentVector argv(arguments);
        const QByteArray program = arguments.first().toLatin1();
        // std::nullopt is the expected result for every row; argc is passed by reference and may
        // shrink.
        QCOMPARE(AnswerCommandLine(program.constData(), argv.argc, argv.pointers.data()), std::nullopt);
        QCOMPARE(argv.Left(), left);
        // After an argument is dropped, the null terminator must sit at the new argc, not at the
        // old one.
        QCOMPARE(argv.pointers[argv.argc], nullptr);
    }

    // The real programs, with no display: anything that tried to open a
    // window would fail.
    void answersWithoutAWindow_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        for (const QString& program : Programs) {
            const QByteArray name = program.toLatin1();
            QTest::newRow(name + " --help") << program << QStringList { "--help" } << 0 << "help";
            QTest::newRow(name + " -h") << program << QStringList { "-h" } << 0 << "help";
            QTest::newRow(name + " --version") << program << QStringList { "--version" } << 0 << "version";
            QTest::newRow(name + " unknown option") << program << QStringList { "--frobnicate" } << 2 << "refused";
        }
        // --help is still answered when it comes after a file argument.
        QTest::newRow("help after a picture") << "morvell" << QStringList { "a.jpg", "--help" } << 0 << "help";
        // After the saver's "/c", a dashed word is still read as an option, so "-x" is refused
        // with exit code 2.
        QTest::newRow("the saver's options word") << "dunmere" << QStringList { "/c", "-x" } << 2 << "refused";
    }
    void answersWithoutAWindow()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display or platform named, any attempt to open a window fails instead of showing
        // one.
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(ProgramBesideTest(qPrintable(program)), arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // On a mismatch the message shows the actual exit code and the program's standard error.
        QVERIFY2(process.exitCode() == exitCode, qPrintable(QString::number(process.exitCode()) + "\n" + err));
        if (output == "refused") {
            QCOMPARE(out, QString());
            // A refusal is a single line on standard error and prints nothing on standard output.
            QCOMPARE(err.count(u'\n'), 1);
            // For example "morvell: unknown option '--frobnicate'", with the option taken from the
            // last argument.
            QVERIFY2(err.startsWith(program + ": unknown option '" + arguments.last() + "'"), qPrintable(err));
            return;
        }
        QCOMPARE(err, QString());
        if (output == "version") {
            // The program's own version and file version, as its about box
            // shows them, beside the suite's.
            const QHash<QString, QStringList> versions { { "morvell", { " 2.3.1", "File version 2.3.1.1" } },
                { "kestrum", { " 2.0", "File version 2.0.0.10" } }, { "plaviso", { " 2.1", "File version 1.1.0.3" } },
                { "dunmere", { "" } }, { "snapgrab", { "" } } };
            const QStringList own = versions.value(program);
            QStringList expected { program + own.first() + " (Morvell " MORVELL_PROJECT_VERSION ")" };
            expected += own.mid(1);
            // The empty last entry comes from splitting output that ends with a newline.
            expected << "Copyright (C) Quorbin" << "";
            QCOMPARE(out.split(u'\n'), expected);
            return;
        }
        QVERIFY2(out.startsWith("Usage: " + program + " [OPTION]..."), qPrintable(out));
        QVERIFY(out.contains("--version"));
        const QHash<QString, QStringList> ownArguments { { "morvell", { "PICTURE" } }, { "kestrum", { "SHOW", ".ssh" } },
            { "dunmere", { "/s", "/c" } } };
        // plaviso and snapgrab have no entry, so value() returns an empty list and the loop checks
        // nothing; a word passes if it starts an indented line or stands right before ")".
        for (const QString& word : ownArguments.value(program))
            QVERIFY2(out.contains("\n  " + word) || out.contains(word + ")"), qPrintable(word));
        QVERIFY(out.contains("\nSettings: "));
        // The settings file named is the one this user's programs write.
        if (program != "snapgrab")
            QVERIFY2(out.contains(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Quorbin/HKEY_CURRENT_USER.reg"),
                qPrintable(out));
    }
};

MORVELL_TEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
