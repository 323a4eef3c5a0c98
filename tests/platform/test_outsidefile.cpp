// Files from outside are read only when they are regular files of bounded
// size inside their folder; a pipe, a device or a huge file is refused at
// once with a sentence that says what it is.
#include "hostilefiles.h"
#include "outsidefile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

class TestOutsideFile : public QObject {
    Q_OBJECT
private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void refusesWhatIsNoSmallRegularFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("missing");
        QTest::newRow("FIFO") << int(HostileKind::Fifo) << "It is a pipe, not a file." << false;
        QTest::newRow("link to /dev/zero") << int(HostileKind::ZeroLink) << "It is a device, not a file." << false;
        QTest::newRow("sparse 1 GB") << int(HostileKind::Sparse) << "It is too large (1024 MB; at most 64 KB)." << false;
        QTest::newRow("folder") << int(HostileKind::Folder) << "It is a folder, not a file." << false;
        QTest::newRow("socket") << int(HostileKind::Socket) << "It is a socket, not a file." << false;
        QTest::newRow("dangling link") << int(HostileKind::DanglingLink)
                                       << "It is a link to a file that does not exist." << true;
    }
    void refusesWhatIsNoSmallRegularFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, problem);
        QFETCH(bool, missing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile"));
        QVERIFY(MakeHostileFile(path, HostileKind(kind)));
        for (const TOversize oversize : { TOversize::Refuse, TOversize::ReadHead }) {
            const TOutsideFile read = ReadOutsideFile(path, 64 * 1024, oversize);
            if (HostileKind(kind) == HostileKind::Sparse && oversize == TOversize::ReadHead) {
                // The head of a large file is read and marked cut.
                QVERIFY(read.Ok);
                QVERIFY(read.Cut);
                QCOMPARE(read.Bytes.size(), 64 * 1024);
                continue;
            }
            QVERIFY(!read.Ok);
            QVERIFY(read.Bytes.isEmpty());
            QCOMPARE(read.Problem, problem);
            QCOMPARE(read.Missing, missing);
        }
        QCOMPARE(OutsideFileProblem(path, 64 * 1024), problem);
    }

    // What a name is, is looked at before it is opened: a pipe or a device
    // is never opened (an open alone can wake a writer, rewind a tape or
    // ring a modem line), here seen as no open event on the pipe.
    void neverOpensWhatIsNoRegularFile()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(MakeHostileFile(pipe, HostileKind::Fifo));
        QVERIFY(QFile::link(pipe, link));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(pipe).constData(), IN_OPEN) >= 0);
        for (const QString& name : { pipe, link }) {
            QCOMPARE(ReadOutsideFile(name, 100).Problem, QStringLiteral("It is a pipe, not a file."));
            QCOMPARE(OutsideFileProblem(name, 100), QStringLiteral("It is a pipe, not a file."));
        }
        char events[4096];
        const ssize_t got = ::read(watch, events, sizeof events);
        const int error = errno;
        ::close(watch);
        QCOMPARE(got, ssize_t(-1));
        QCOMPARE(error, EAGAIN);
    }

    void readsRegularFilesAndLinksToThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        write(path, "hello\r\n");
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(path, link));
        for (const QString& name : { path, link }) {
            const TOutsideFile read = ReadOutsideFile(name, 7);
            QVERIFY2(read.Ok, qPrintable(read.Problem));
            QCOMPARE(read.Bytes, QByteArray("hello\r\n"));
            QVERIFY(!read.Cut);
            QVERIFY(OutsideFileProblem(name, 7).isEmpty());
        }
        // One byte over the bound is refused, or read up to it and marked cut.
        QCOMPARE(ReadOutsideFile(path, 6).Problem, QStringLiteral("It is too large (7 bytes; at most 6 bytes)."));
        const TOutsideFile head = ReadOutsideFile(path, 6, TOversize::ReadHead);
        QVERIFY(head.Ok && head.Cut);
        QCOMPARE(head.Bytes, QByteArray("hello\r"));
        // An empty file reads as empty, and a missing one says so.
        write(dir.filePath(QStringLiteral("empty")), {});
        QVERIFY(ReadOutsideFile(dir.filePath(QStringLiteral("empty")), 10).Ok);
        const TOutsideFile missing = ReadOutsideFile(dir.filePath(QStringLiteral("none")), 10);
        QVERIFY(missing.Missing && !missing.Ok);
        QCOMPARE(missing.Problem, QStringLiteral("There is no such file."));
    }

    // Confined to a folder, a file is read only when its real path lies
    // inside: a link out of the folder, or "..", is refused.
    void confinedToItsFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("show/Pictures")));
        const QString show = dir.filePath(QStringLiteral("show"));
        write(dir.filePath(QStringLiteral("secret.txt")), "secret");
        write(dir.filePath(QStringLiteral("show/Pictures/own.txt")), "own");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("secret.txt")), dir.filePath(QStringLiteral("show/out.txt"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("show/Pictures/own.txt")), dir.filePath(QStringLiteral("show/in.txt"))));
        // A sibling folder whose name starts like the show's is still outside.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("show2")));
        write(dir.filePath(QStringLiteral("show2/x.txt")), "x");

        QVERIFY(ReadOutsideFile(show + QStringLiteral("/Pictures/own.txt"), 100, TOversize::Refuse, show).Ok);
        QVERIFY(ReadOutsideFile(show + QStringLiteral("/in.txt"), 100, TOversize::Refuse, show).Ok);
        for (const QString& outside : { show + QStringLiteral("/out.txt"), show + QStringLiteral("/../secret.txt"),
                 dir.filePath(QStringLiteral("show2/x.txt")) }) {
            const TOutsideFile read = ReadOutsideFile(outside, 100, TOversize::Refuse, show);
            QVERIFY2(!read.Ok, qPrintable(outside));
            QCOMPARE(read.Problem, QStringLiteral("It lies outside its folder."));
            QCOMPARE(OutsideFileProblem(outside, 100, show), read.Problem);
        }
    }
};

MORVELL_TEST_MAIN(TestOutsideFile)
#include "test_outsidefile.moc"
