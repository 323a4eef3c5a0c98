// The designer's Create CD: a built show folder burnt through the real main
// window into "stdio:" pseudo-drives (image files, or /dev/full for a write
// that fails), and the images read back with xorriso.
#include "browserform.h"
#include "createcdsteps.h"
#include "designerwindow.h"
#include "dialogs.h"
#include "gauge.h"
#include "isoimagelisting.h"
#include "mcdburner.h"
#include "playerruntime.h"
#include "preferencesform.h"
#include "runtimefixture.h"
#include "testenv.h"
#include "ttimer.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <sys/stat.h>

namespace {
// Upper bound for each wait on WriteDone, so a burn that never ends fails its test after a minute
// rather than blocking the whole run.
constexpr int BurnWaitMs = 60000;

// A show folder as a build leaves it: the player and a "Pictures" folder with
// a picture, the show order and, to make the image larger, a video copy.
QString MakeShowFolder(const ScratchFolder& scratch, const QString& name, qint64 videoBytes = 0)
{
    // The folder's last name is what the burn tests expect in the volume label, e.g. "Holiday"
    // gives "Morvell - Holiday".
    const QString folder = scratch.folder(name);
    // The player is written as a script so the image listing can require it to keep its execute
    // bits, while rozar.ord must have none.
    WriteScript(folder + "/plaviso", "#!/bin/true\n");
    WriteText(folder + "/Pictures/rozar.ord", "beach.bmp\r\n");
    MakePicture(folder + "/Pictures/beach.bmp", 64, 48);
    // With the default of zero no video is made, so the image holds only the player, the order
    // file and the picture.
    if (videoBytes > 0)
        MakeFile(folder + "/Pictures/beach.mpg", videoBytes);
    return folder;
}

// Gathers the text of each box the dialog seam recorded; tests pass it as a failure message so
// that a refused burn shows why.
QStringList BoxTexts()
{
    QStringList texts;
    for (const ShownBox& box : DialogSeam::Boxes())
        texts.append(box.text);
    return texts;
}

// Every status text the window showed, in order.
class StatusLog {
public:
    // Status bars emit an empty message when a message is cleared; those are skipped so that the
    // log holds only shown texts.
    explicit StatusLog(QStatusBar* bar)
    {
        // m_context is the connection's context object, so the connection ends when the log is
        // destroyed and the lambda never runs on a dead `this`.
        QObject::connect(bar, &QStatusBar::messageChanged, &m_context, [this](const QString& text) {
            if (!text.isEmpty())
                texts.append(text);
        });
    }
    // Texts in the order they were emitted; tests compare the whole list or filter it.
    QStringList texts;

private:
    // Used only as the context object of the connection above.
    QObject m_context;
};
} // namespace

// Tests of the Create CD command; each test function runs between BeginWindowTest and
// EndWindowTest and burns into pseudo-drives added to Burner1.
class TestDesignerCreateCd : public QObject {
    Q_OBJECT
private:
    // A designer whose last build wrote `showFolder`.
    static std::unique_ptr<TDesignerWindow> BuiltDesigner(const QString& showFolder)
    {
        // The built folder is set directly instead of running an export; burnsWhatTheBuildWrote is
        // the test that goes through a real build.
        auto form = StartDesigner();
        form->SetBuiltShowFolder(showFolder);
        return form;
    }

private slots:
    void initTestCase()
    {
        // scripts/install-deps installs it: a missing one is a failure.
        QVERIFY2(HaveXorriso(), "xorriso is needed to read the images back");
    }
    void init() { BeginWindowTest(); }
    void cleanup() { EndWindowTest(); }

    // Rows cover both separator styles; a trailing separator is ignored ("trip/" gives "trip"),
    // and a drive root has no folder name, leaving the prefix alone.
    void volumeLabelIsLastFolderName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("label");
        QTest::newRow("windows path") << "C:\\Shows\\Holiday"
                                      << "Morvell - Holiday";
        QTest::newRow("local path") << "/home/ann/shows/Beach 2026"
                                    << "Morvell - Beach 2026";
        QTest::newRow("trailing separator") << "/home/ann/shows/trip/"
                                            << "Morvell - trip";
        QTest::newRow("drive root") << "D:\\"
                                    << "Morvell - ";
    }
    void volumeLabelIsLastFolderName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, label);
        QCOMPARE(CdVolumeLabel(folder), label);
    }

    // At written == image the text switches to the lead in/lead out message; the last row's counts
    // exceed int, so the text must use 64-bit numbers.
    void progressTextAndGauge_data()
    {
        QTest::addColumn<qint64>("written");
        QTest::addColumn<qint64>("image");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << qint64(4096) << "Burning CD - written 0 of 4096";
        QTest::newRow("one byte short") << qint64(4095) << qint64(4096) << "Burning CD - written 4095 of 4096";
        QTest::newRow("all written") << qint64(4096) << qint64(4096) << "Writing lead in/lead out";
        QTest::newRow("beyond 32 bits") << qint64(5000000000) << qint64(6000000000)
                                        << "Burning CD - written 5000000000 of 6000000000";
    }
    void progressTextAndGauge()
    {
        QFETCH(qint64, written);
        QFETCH(qint64, image);
        QFETCH(QString, text);
        QCOMPARE(BurnProgressText(written, image), text);
        // The gauge stays in int range and in proportion.
        const TBurnGaugeScale scale(image);
        QVERIFY(scale.Maximum() > 0);
        QVERIFY(scale.Position(written) <= scale.Maximum());
        QCOMPARE(qRound(100.0 * scale.Position(written) / scale.Maximum()), qRound(100.0 * written / image));
    }

    // The action is disabled, but calling its slot directly must still refuse with one error box
    // and start no burn.
    void refusedBeforeBuild()
    {
        auto form = StartDesigner();
        QVERIFY(!form->ActCDExecute->isEnabled());
        form->ActCDExecuteExecute();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QString("You must export your show first!"));
        QCOMPARE(DialogSeam::Boxes().first().caption, QString("Error"));
        QVERIFY(!form->BurningCd());
    }

    void burnsBuiltShowFolder_data()
    {
        QTest::addColumn<QString>("folderName");
        // The prefix "Morvell - " is 10 characters, so the 31-character name gives 41; the first
        // 32 end in "the " and xorriso drops that blank.
        QTest::addColumn<QString>("volumeId");
        QTest::newRow("short name") << "Holiday"
                                    << "Morvell - Holiday";
        // 32 characters fit; xorriso trims the cut label's trailing blank.
        QTest::newRow("cut to 32") << "Summer holiday in the mountains"
                                   << "Morvell - Summer holiday in the";
    }
    void burnsBuiltShowFolder()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, volumeId);
        ScratchFolder scratch;
        // A 3 MiB video enlarges the image, and the checks right after trigger expect the burn
        // still busy.
        const QString folder = MakeShowFolder(scratch, folderName, 3 * 1024 * 1024);
        auto form = BuiltDesigner(folder);
        QVERIFY(form->ActCDExecute->isEnabled());
        const QString image = scratch.file("disc.iso");
        // The pseudo-drive writes its image to disc.iso, which is read back with xorriso at the
        // end.
        form->Burner1->AddPseudoDrive(image);
        // Made before the trigger so that the preparation messages are logged too.
        StatusLog status(form->SB1);
        // Made before the trigger so that a fast WriteDone is not missed.
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);

        form->ActCDExecute->trigger();
        QVERIFY2(form->Burner1->Busy(), qPrintable(BoxTexts().join(" | ")));
        QVERIFY(form->Timer1->Enabled());
        QCOMPARE(form->Timer1->Interval(), 500);
        QVERIFY(form->CG1->isVisible());
        const qint64 imageBytes = form->Burner1->ImageBytes();
        // The gauge maximum is compared to the byte count itself, which the test expects for an
        // image of a few MiB.
        QCOMPARE(form->CG1->MaxValue(), int(imageBytes));
        // Exactly these three texts, in this order, are shown before the first progress tick.
        QCOMPARE(status.texts, QStringList({ "Adding files fo CD burn", "Preparing CD", "Burning CD" }));
        QCOMPARE(form->Burner1->IdVolume, "Morvell - " + folderName);
        QVERIFY(form->Burner1->UnderrunProtection);

        // A tick while the burn runs.
        form->Timer1Timer();
        const QRegularExpression progress("^Burning CD - written (\\d+) of " + QString::number(imageBytes) + "$");
        const QString tick = form->SB1->currentMessage();
        const QRegularExpressionMatch match = progress.match(tick);
        QVERIFY2(match.hasMatch() || tick == "Writing lead in/lead out", qPrintable(tick));
        // When a progress text was shown, the gauge position equals the written byte count in it.
        if (match.hasMatch())
            QCOMPARE(form->CG1->Progress(), match.captured(1).toInt());

        QVERIFY(done.wait(BurnWaitMs));
        QCOMPARE(form->SB1->currentMessage(), QString("Burn completed"));
        QVERIFY(!form->Timer1->Enabled());
        QVERIFY(!form->CG1->isVisible());
        QVERIFY(!form->BurningCd());
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(BoxTexts().join(" | ")));

        // Maps each path in the image to its mode string; QMap keys are sorted, so the expected
        // list is alphabetical.
        const QMap<QString, QString> modes = ListIsoImage(image);
        QCOMPARE(modes.keys(),
            QStringList(
                { "/", "/Pictures", "/Pictures/beach.bmp", "/Pictures/beach.mpg", "/Pictures/rozar.ord", "/plaviso" }));
        QVERIFY2(modes["/plaviso"].startsWith("-rwx"), qPrintable(modes["/plaviso"]));
        QVERIFY2(!modes["/Pictures/rozar.ord"].contains('x'), qPrintable(modes["/Pictures/rozar.ord"]));
        QCOMPARE(IsoVolumeId(image), volumeId);
    }

    void timerShowsProgressWhileDriveWrites()
    {
        // A drive that takes its data slowly: a named pipe drained by a
        // reader in small sips, so the 500 ms timer ticks during the burn.
        ScratchFolder scratch;
        auto form = BuiltDesigner(MakeShowFolder(scratch, "Slow", 1024 * 1024));
        const QString pipe = scratch.file("drive.pipe");
        // A FIFO with owner-only access; mkfifo returns 0 on success.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Set once the burn has ended so that the reader stops even while the pipe still delivers
        // data.
        std::atomic<bool> stop = false;
        std::unique_ptr<QThread> reader(QThread::create([&] {
            QFile in(pipe);
            // Opening a FIFO for reading blocks until the burner opens it for writing.
            if (!in.open(QIODevice::ReadOnly))
                return;
            // 16 KiB every 40 ms is about 400 KiB/s, so an image over 1 MiB takes more than two
            // seconds, enough for several 500 ms ticks.
            while (!stop && !in.read(16 * 1024).isEmpty())
                QThread::msleep(40);
        }));
        reader->start();
        form->Burner1->AddPseudoDrive(pipe);
        StatusLog status(form->SB1);
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);
        form->ActCDExecute->trigger();
        QVERIFY2(form->Burner1->Busy(), qPrintable(BoxTexts().join(" | ")));
        // Checked only after the reader is joined, because the thread captures stop and pipe by
        // reference and must end before they leave scope.
        const bool ended = done.wait(BurnWaitMs);
        stop = true;
        reader->wait();
        QVERIFY(ended);
        // The first WriteDone argument is the success flag.
        QVERIFY(done.first().at(0).toBool());

        const QString total = QString::number(form->Burner1->ImageBytes());
        const QStringList ticks
            = status.texts.filter(QRegularExpression("^Burning CD - written \\d+ of " + total + "$"));
        QVERIFY2(ticks.size() >= 2, qPrintable(status.texts.join(" | ")));
        QList<qint64> written;
        for (const QString& tick : ticks)
            written.append(tick.section(' ', 4, 4).toLongLong());
        // Written counts may repeat between ticks but must never go down.
        QVERIFY(std::is_sorted(written.begin(), written.end()));
        // The gauge is left at the byte count of the last tick.
        QCOMPARE(form->CG1->Progress(), int(written.last()));
        QCOMPARE(status.texts.last(), QString("Burn completed"));
    }

    // Goes through a real New, Add all pictures and Export, then burns the folder that export
    // wrote.
    void burnsWhatTheBuildWrote()
    {
        ScratchFolder scratch;
        StoreReturningUser(MakePictureFolder(scratch));
        auto form = StartDesigner();
        const QString program = scratch.folder("program");
        // A program folder holding the player under forsshow and the runtime marker; the image
        // check later expects plaviso at the disc root with execute bits.
        WriteScript(program + "/forsshow/plaviso", "#!/bin/true\n");
        WriteText(program + "/" + PlayerRuntimeMarker(), "library");
        form->SetProgramFolderPath(program);
        form->ActNew->trigger();
        QVERIFY(form->Browser());
        form->Browser()->Addallpictures1->trigger();
        // Answers the export's folder prompt with Party, which gives the label "Morvell - Party".
        DialogSeam::QueueFileName(scratch.folder("Party"));
        form->ActExport->trigger();
        QVERIFY2(form->Built(), qPrintable(BoxTexts().join(" | ")));

        // Preferences that point the output folder elsewhere after the build
        // do not change which folder the disc gets.
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto& preferences = static_cast<TDesignerPreferencesDialog&>(dialog);
            preferences.EdAuto->setText(scratch.folder("Unbuilt"));
            preferences.ToolOk->click();
        });
        form->ToolFav->click();
        // The preference took effect before the burn; the disc must still hold Party.
        QCOMPARE(form->OutputFolder(), scratch.file("Unbuilt"));

        const QString image = scratch.file("disc.iso");
        form->Burner1->AddPseudoDrive(image);
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);
        form->ActCDExecute->trigger();
        QVERIFY(done.wait(BurnWaitMs));
        QCOMPARE(form->SB1->currentMessage(), QString("Burn completed"));
        // After the burn the window reports the built folder Party as its output folder.
        QCOMPARE(form->OutputFolder(), scratch.file("Party"));
        const QMap<QString, QString> modes = ListIsoImage(image);
        for (const char* entry : { "/Pictures/a.bmp", "/Pictures/b.bmp", "/Pictures/c.bmp", "/Pictures/rozar.ord" })
            QVERIFY2(modes.contains(entry), qPrintable(QStringList(modes.keys()).join(' ')));
        QVERIFY2(modes["/plaviso"].startsWith("-rwx"), qPrintable(modes["/plaviso"]));
        QCOMPARE(IsoVolumeId(image), QString("Morvell - Party"));
    }

    // With two pseudo-drives only the first is written, and the second file is never created.
    void firstWriterIsUsed()
    {
        ScratchFolder scratch;
        auto form = BuiltDesigner(MakeShowFolder(scratch, "Twice"));
        form->Burner1->AddPseudoDrive(scratch.file("first.iso"));
        form->Burner1->AddPseudoDrive(scratch.file("second.iso"));
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);
        form->ActCDExecute->trigger();
        QVERIFY(done.wait(BurnWaitMs));
        QVERIFY(done.first().at(0).toBool());
        QVERIFY(QFileInfo(scratch.file("first.iso")).size() > 0);
        QVERIFY(!QFileInfo::exists(scratch.file("second.iso")));
    }

    void noWriterFound()
    {
        ScratchFolder scratch;
        auto form = BuiltDesigner(MakeShowFolder(scratch, "NoDrive"));
        // A separate burner probes for real drives; with one present the window could pick it, so
        // the test is skipped.
        TMCDBurner probe;
        QVERIFY(probe.InitializeASPI());
        if (!probe.Devices().isEmpty())
            QSKIP("this machine has an optical drive");
        form->ActCDExecute->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const ShownBox box = DialogSeam::Boxes().first();
        QCOMPARE(box.text, QString("No CD writer found!"));
        QCOMPARE(box.caption, QString("Error"));
        QCOMPARE(box.icon, BoxIcon::Warning);
        QVERIFY(!form->BurningCd());
        QVERIFY(!form->Timer1->Enabled());
    }

    void discNotReadyAsksUntilCancelled()
    {
        ScratchFolder scratch;
        auto form = BuiltDesigner(MakeShowFolder(scratch, "NotReady"));
        // A drive writing into a folder that does not exist never gets ready.
        form->Burner1->AddPseudoDrive(scratch.file("missing/disc.iso"));
        // Ok makes the window check again and ask once more; Cancel ends the attempt, so exactly
        // two boxes appear.
        DialogSeam::QueueAnswer(mrOk);
        DialogSeam::QueueAnswer(mrCancel);
        form->ActCDExecute->trigger();

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 2);
        for (const ShownBox& box : boxes) {
            QCOMPARE(box.text, QString("Writer is not ready - please insert a disk"));
            QCOMPARE(box.caption, QString("Information"));
            QCOMPARE(box.icon, BoxIcon::Information);
            QCOMPARE(box.buttons, QList<int>({ mrOk, mrCancel }));
        }
        QVERIFY(!form->BurningCd());
        QVERIFY(!form->Timer1->Enabled());
        // No image file is created in the folder that does not exist.
        QVERIFY(!QFileInfo::exists(scratch.file("missing/disc.iso")));
    }

    void missingShowFolderIsReported()
    {
        ScratchFolder scratch;
        // The built folder was never created; the error box names it, the status stops at the
        // first message and the gauge is never shown.
        auto form = BuiltDesigner(scratch.file("gone"));
        form->Burner1->AddPseudoDrive(scratch.file("disc.iso"));
        form->ActCDExecute->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY2(DialogSeam::Boxes().first().text.contains("gone"), qPrintable(DialogSeam::Boxes().first().text));
        QCOMPARE(form->SB1->currentMessage(), QString("Adding files fo CD burn"));
        QVERIFY(!form->BurningCd());
        QVERIFY(!form->CG1->isVisible());
    }

    void failedWriteIsReportedAsFailed()
    {
        // Every write to /dev/full fails with "no space left".
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("/dev/full is missing");
        ScratchFolder scratch;
        auto form = BuiltDesigner(MakeShowFolder(scratch, "Full", 1024 * 1024));
        form->Burner1->AddPseudoDrive("/dev/full");
        StatusLog status(form->SB1);
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);
        form->ActCDExecute->trigger();
        QVERIFY(done.wait(BurnWaitMs));
        // WriteDone carries false and, as its second argument, a message that the error box must
        // contain.
        QCOMPARE(done.first().at(0).toBool(), false);

        // A failed write must never show the success text, not even before the failure.
        QVERIFY(!status.texts.contains("Burn completed"));
        QCOMPARE(form->SB1->currentMessage(), QString("Burn failed"));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const ShownBox box = DialogSeam::Boxes().first();
        QCOMPARE(box.caption, QString("Error"));
        QVERIFY(box.text.startsWith("The CD was not written."));
        QVERIFY2(box.text.contains(done.first().at(1).toString()), qPrintable(box.text));
        QVERIFY(!form->Timer1->Enabled());
        QVERIFY(!form->CG1->isVisible());
        QVERIFY(!form->BurningCd());
    }

    void secondCreateCdIsRefusedWhileBurning()
    {
        ScratchFolder scratch;
        // 4 MiB keeps the first burn running while the second trigger is refused.
        auto form = BuiltDesigner(MakeShowFolder(scratch, "Busy", 4 * 1024 * 1024));
        // Export commands are enabled first, so their being disabled below comes from the running
        // burn.
        form->EnableShowCommands();
        form->Burner1->AddPseudoDrive(scratch.file("disc.iso"));
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);
        form->ActCDExecute->trigger();
        QVERIFY(form->BurningCd());
        // Rebuilding would rewrite the folder the burn is reading.
        QVERIFY(!form->ActExport->isEnabled());
        QVERIFY(!form->ActExportTest->isEnabled());

        form->ActCDExecute->trigger();
        // The second trigger shows one box and starts no second burn.
        QCOMPARE(BoxTexts(), QStringList({ "A CD is being written. Please wait until it is finished." }));
        QVERIFY(done.wait(BurnWaitMs));
        // The extra 200 ms gives a second WriteDone time to arrive if one had been started.
        QTest::qWait(200);
        QCOMPARE(done.size(), 1);
        QVERIFY(done.first().at(0).toBool());
        QCOMPARE(form->SB1->currentMessage(), QString("Burn completed"));
        // Export is enabled again once the burn has ended.
        QVERIFY(form->ActExport->isEnabled());

        // Once it has ended, the disc can be written again.
        form->ActCDExecute->trigger();
        QVERIFY(done.wait(BurnWaitMs));
        // The second burn writes the same disc.iso again and succeeds.
        QVERIFY(done.at(1).at(0).toBool());
    }

    void closingWhileBurningAsks_data()
    {
        // The answer given to the Confirm box: No keeps writing, Yes stops and closes.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("keep writing") << int(mrNo) << false;
        QTest::newRow("stop and close") << int(mrYes) << true;
    }
    void closingWhileBurningAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        ScratchFolder scratch;
        // 8 MiB keeps the burn running while the close is asked about.
        auto form = BuiltDesigner(MakeShowFolder(scratch, "Closing", 8 * 1024 * 1024));
        form->Burner1->AddPseudoDrive(scratch.file("disc.iso"));
        QSignalSpy done(form->Burner1, &TMCDBurner::WriteDone);
        QSignalSpy closed(form.get(), &TDesignerWindow::Closed);
        form->ActCDExecute->trigger();
        QVERIFY(form->Burner1->Busy());

        DialogSeam::QueueAnswer(answer);
        form->close();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().caption, QString("Confirm"));
        // Closed is emitted only when the answer lets the window close.
        QCOMPARE(closed.size(), closes ? 1 : 0);
        QCOMPARE(form->isVisible(), !closes);
        if (closes) {
            // The window goes while libburn still writes: the burn is
            // cancelled and waited for, and nothing more is shown.
            form.reset();
            // Gives any queued signal delivery time to run; the Confirm box must stay the only
            // box.
            QTest::qWait(200);
            QCOMPARE(DialogSeam::Boxes().size(), 1);
            return;
        }
        QVERIFY(done.wait(BurnWaitMs));
        QCOMPARE(form->SB1->currentMessage(), QString("Burn completed"));
        // Once the burn is over, closing asks nothing.
        form->close();
        QCOMPARE(closed.size(), 1);
        // Still only the Confirm box from the first close.
        QCOMPARE(DialogSeam::Boxes().size(), 1);
    }
};

MORVELL_TEST_MAIN(TestDesignerCreateCd)
#include "test_designer_createcd.moc"
