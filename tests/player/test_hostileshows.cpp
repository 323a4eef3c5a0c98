// The player, as its program runs, over show folders made to hurt it: each
// must leave it running within 500 MB with its event loop never standing
// still for long, and ending cleanly when the viewer closes it.
#include "showfolderfixture.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
constexpr qint64 PeakLimitKb = 500 * 1024;
// Far above a start, a step or a page of a real show on a busy machine (the
// first start also fills the font caches), far below the freezes these
// folders caused (44 s, or reading without end).
constexpr qint64 StallLimitMs = 10000;

// Writes `size` bytes made of `unit` repeated after `head`, a megabyte at a time.
bool WriteLarge(const QString& path, const QByteArray& head, const QByteArray& unit, qint64 size,
    const QByteArray& tail = QByteArray())
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    const QByteArray chunk = unit.repeated(qMax<qsizetype>(1, (1 << 20) / unit.size()));
    for (qint64 written = 0; written < size; written += chunk.size())
        if (file.write(chunk) != chunk.size())
            return false;
    return file.write(tail) == tail.size();
}

QByteArray NestedTables(int depth)
{
    return "<html><body>" + QByteArray("<table><tr><td>").repeated(depth) + "x"
        + QByteArray("</td></tr></table>").repeated(depth) + "</body></html>";
}
} // namespace

class TestHostileShows : public QObject {
    Q_OBJECT
private slots:
    void playerSurvivesTheShow_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("splash page of 3000 nested tables") << "nested splash";
        QTest::newRow("splash pictures from a device") << "device splash";
        QTest::newRow("splash picture that is a pipe") << "pipe splash";
        QTest::newRow("order line of 200 million characters") << "long order line";
        QTest::newRow("show options of 48 MB") << "large options";
        QTest::newRow("companions linked to a device") << "device companions";
    }
    void playerSurvivesTheShow()
    {
        QFETCH(QString, fixture);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.path();
        ShowFolderFixture show(folder + "/Pictures");
        QVERIFY(show.WritePicture("a.bmp", 160, 120, qRgb(200, 0, 0), 0));
        QVERIFY(show.WritePicture("b.bmp", 160, 120, qRgb(0, 200, 0), 0));
        QVERIFY(show.WriteCrlf("rozar.ord", "a.bmp\nb.bmp\n"));
        QVERIFY(show.WriteCrlf("rozar.opt", "[General]\nDelay=1\nSounds=0\nShowVid=0\n"));
        const QString splash = folder + "/morvell_splash.htm";
        if (fixture == "nested splash") {
            QVERIFY(WriteFileAtomically(splash, NestedTables(3000)));
        } else if (fixture == "device splash") {
            QVERIFY(QFile::link("/dev/zero", show.Path("zero.png")));
            QVERIFY(WriteFileAtomically(splash,
                "<html><body><p>Welcome</p><img src=\"/dev/zero\"><img src=\"Pictures/zero.png\"></body></html>"));
        } else if (fixture == "pipe splash") {
            // Refused by the view, a pipe must not be opened by name instead.
            QCOMPARE(::mkfifo(QFile::encodeName(show.Path("pipe.png")).constData(), 0600), 0);
            QVERIFY(WriteFileAtomically(splash, "<html><body><p>Welcome</p><img src=\"Pictures/pipe.png\"></body></html>"));
        } else if (fixture == "long order line") {
            QVERIFY(WriteLarge(show.Path("rozar.ord"), "a.bmp\r\n", "x", 200'000'000, "\r\nb.bmp\r\n"));
        } else if (fixture == "large options") {
            QVERIFY(WriteLarge(show.Path("rozar.opt"), "[General]\r\nDelay=1\r\nSounds=0\r\nShowVid=0\r\n",
                "Key=value of a setting\r\n[a.bmp]\r\nTransition=3\r\n", 48'000'000));
        } else if (fixture == "device companions") {
            for (const char* companion : { "a.hd", "a.ft", "b.ft", "a.wav", "b.mpg" })
                QVERIFY(QFile::link("/dev/zero", show.Path(companion)));
        }

        QProcess player;
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A cap far above the limit checked below, so a runaway fails here
        // instead of taking the machine's memory.
#if !defined(__SANITIZE_ADDRESS__) // AddressSanitizer reserves far more address space
        player.setChildProcessModifier([] {
            const rlim_t cap = rlim_t(8) << 30;
            rlimit limit { cap, cap };
            setrlimit(RLIMIT_AS, &limit);
        });
#endif
        player.start(QCoreApplication::applicationDirPath() + "/hostileshow_probe", { folder });
        QVERIFY2(player.waitForFinished(180000), "the player did not end");
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);
        const QString report = QString::fromUtf8(player.readAllStandardOutput());
        qint64 stall = -1, peak = -1;
        for (const QString& line : report.split('\n')) {
            if (line.startsWith("stall "))
                stall = line.mid(6).toLongLong();
            else if (line.startsWith("peak "))
                peak = line.mid(5).toLongLong();
        }
        QVERIFY2(stall >= 0 && stall < StallLimitMs, qPrintable(report));
        QVERIFY2(peak > 0 && peak < PeakLimitKb, qPrintable(report));
        // The show stepped on to its pictures.
        QVERIFY2(report.contains("entry a.bmp") || report.contains("entry b.bmp"), qPrintable(report));
    }
};

MORVELL_TEST_MAIN(TestHostileShows)
#include "test_hostileshows.moc"
