// Burns through libburn into "stdio:" pseudo-drives (image files in the test's
// folder) and reads the images back with xorriso.
#include "burnlibrary.h"
#include "isoimagelisting.h"
#include "mcdburner.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

namespace {
// The parent folders are created first. A failed open returns from this helper through QVERIFY,
// and the failure is recorded against the running test.
void writeFile(const QString& path, const QByteArray& data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    // Sets execute bits for owner, group and others, so the burned image can be checked for the
    // player's mode.
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// A show folder as the designer builds it: the player, its options and a
// "Pictures" folder with mixed-case and lower-case names.
QString makeShowFolder(const QString& root, const QString& name, int pictureBytes = 40000)
{
    const QString folder = root + QLatin1Char('/') + name;
    writeFile(folder + "/Plaviso", QByteArray("#!/bin/true\n"), true);
    writeFile(folder + "/rozar.opt", QByteArray("[General]\nDelay=5\n"));
    QByteArray picture(pictureBytes, '\0');
    // Fills the picture with varied bytes rather than a single value, giving the image real
    // content to write.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 131) ^ (i >> 7));
    // A mixed-case name containing a space, which the listing later expects back exactly as
    // written.
    writeFile(folder + "/Pictures/Beach Day.BMP", picture);
    writeFile(folder + "/Pictures/sunset.bmp", picture.left(1000));
    return folder;
}
} // namespace

class TestCdBurner : public QObject {
    Q_OBJECT
private:
    TestEnvironment m_env;
    QString m_root;

    // Chooses a pseudo-drive writing `image`, checks it and lays out `folder`.
    static bool prepareBurn(TMCDBurner& burner, const QString& image, const QString& folder)
    {
        // The id returned by AddPseudoDrive is the one SetDeviceID expects. Each step runs only
        // after the previous one succeeds, so LastError describes the first failure. The comma
        // runs ClearAll and then uses InsertDir's result.
        const QString id = burner.AddPseudoDrive(image);
        return burner.InitializeASPI() && burner.SetDeviceID(id) && burner.TestUnitReady(0)
            && (burner.ClearAll(), burner.InsertDir(folder)) && burner.Prepare();
    }

private slots:
    void initTestCase()
    {
        m_root = m_env.makeFolder("cd");
        // scripts/install-deps installs it: a missing one is a failure.
        QVERIFY2(HaveXorriso(), "xorriso is needed to read the images back");
    }

    // libburn's threads may still be ending when the last burner goes; the
    // libraries' message queues must still be there for them.
    void librariesOutliveTheLastBurner()
    {
        // The burner is destroyed at the end of the inner block after Prepare. Messages are then
        // discarded, and a fresh burner must still initialise.
        const QString folder = m_env.makeFolder("outlive");
        writeFile(folder + "/a.txt", "a");
        {
            TMCDBurner burner;
            QVERIFY(prepareBurn(burner, m_root + "/outlive.iso", folder));
        }
        BurnLibraries::discardMessages();
        TMCDBurner again;
        QVERIFY(again.InitializeASPI());
    }

    void burnsShowFolderWithNamesModesAndProgress()
    {
        const QString folder = makeShowFolder(m_root, "Holiday");
        const QString image = m_root + "/holiday.iso";
        TMCDBurner burner;
        // Read back from the image by IsoVolumeId at the end of the test.
        burner.IdVolume = "Morvell - Holiday";
        QVERIFY2(prepareBurn(burner, image, folder), qPrintable(burner.LastError()));
        QVERIFY(burner.ImageSectors() > 0);
        // The image is measured in 2048-byte sectors.
        QCOMPARE(burner.ImageBytes(), burner.ImageSectors() * 2048);

        QList<qint64> samples;
        QTimer sampler;
        // Samples BytesWritten every 5 ms while the burn runs, to show that progress never goes
        // backwards and ends at the full image size.
        connect(&sampler, &QTimer::timeout, [&] { samples.append(burner.BytesWritten()); });
        bool doneOnOwnThread = false;
        // WriteDone must be delivered on the test object's thread, not on one of the library's
        // threads.
        connect(&burner, &TMCDBurner::WriteDone, [&] { doneOnOwnThread = QThread::currentThread() == thread(); });
        QSignalSpy done(&burner, &TMCDBurner::WriteDone);
        QVERIFY2(burner.BurnCD(), qPrintable(burner.LastError()));
        QVERIFY(burner.Busy());
        sampler.start(5);
        // Waiting runs the event loop, which lets the sampler and the queued signal fire, with a
        // limit of one minute.
        QVERIFY(done.wait(60000));
        samples.append(burner.BytesWritten());

        // WriteDone's arguments are a success flag and an error text, which is empty on success.
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(done.first().at(1).toString(), QString());
        QVERIFY(doneOnOwnThread);
        QVERIFY(!burner.Busy());
        QVERIFY(std::is_sorted(samples.begin(), samples.end()));
        QCOMPARE(samples.last(), burner.ImageBytes());
        // The image file may be larger than ImageBytes, but never smaller.
        QVERIFY(QFileInfo(image).size() >= burner.ImageBytes());

        const QMap<QString, QString> modes = ListIsoImage(image);
        // QMap keys come out sorted, and the directories "/" and "/Pictures" are listed as entries
        // of their own.
        QCOMPARE(modes.keys(),
            QStringList(
                { "/", "/Pictures", "/Pictures/Beach Day.BMP", "/Pictures/sunset.bmp", "/Plaviso", "/rozar.opt" }));
        QVERIFY2(modes["/Plaviso"].startsWith("-rwx"), qPrintable(modes["/Plaviso"]));
        QVERIFY2(!modes["/rozar.opt"].contains('x'), qPrintable(modes["/rozar.opt"]));
        QCOMPARE(IsoVolumeId(image), QString("Morvell - Holiday"));
    }

    void volumeLabelIsCutToIsoLimit_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "Morvell - Trip"
                              << "Morvell - Trip";
        // "Morvell - " is 10 characters and the digits are 22, so exactly 32 is kept whole. The
        // long label is cut to 32, ending in a blank.
        QTest::newRow("exactly 32") << "Morvell - 0123456789012345678901"
                                    << "Morvell - 0123456789012345678901";
        QTest::newRow("too long") << "Morvell - Summer holiday in the mountains"
                                  << "Morvell - Summer holiday in the ";
    }
    void volumeLabelIsCutToIsoLimit()
    {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        // Each data row writes its own image, named by its tag.
        const QString image = m_root + "/label-" + QTest::currentDataTag() + ".iso";
        TMCDBurner burner;
        burner.IdVolume = label;
        QVERIFY(prepareBurn(burner, image, makeShowFolder(m_root, "Label")));
        QSignalSpy done(&burner, &TMCDBurner::WriteDone);
        QVERIFY2(burner.BurnCD(), qPrintable(burner.LastError()));
        QVERIFY(done.wait(60000));
        QVERIFY(done.first().at(0).toBool());
        // xorriso shows the id with its trailing blank trimmed.
        QCOMPARE(IsoVolumeId(image), expected.trimmed());
    }

    void pseudoDriveIsListedAsWriter()
    {
        TMCDBurner burner;
        const QString id = burner.AddPseudoDrive(m_root + "/listed.iso");
        // The id is "stdio:" followed by the image path.
        QCOMPARE(id, "stdio:" + m_root + "/listed.iso");
        QVERIFY(burner.InitializeASPI());
        QVERIFY(burner.Devices().contains(id));
        // The pseudo-drive is listed once only.
        QCOMPARE(burner.Devices().count(id), 1);
        QVERIFY(burner.SetDeviceID(id));
        QVERIFY(burner.DeviceCapabilities().testFlag(dcWriteCDR));
        QVERIFY(burner.DeviceCapabilities().testFlag(dcUnderrunProtection));
        // A stdio id that was never added is refused.
        QVERIFY(!burner.SetDeviceID("stdio:/not/added.iso"));
    }

    void driveInMissingFolderIsNotReady()
    {
        TMCDBurner burner;
        // The image's folder does not exist. The drive can still be chosen, but it reports not
        // ready with a message.
        const QString id = burner.AddPseudoDrive(m_root + "/no such folder/out.iso");
        QVERIFY(burner.InitializeASPI());
        QVERIFY(burner.SetDeviceID(id));
        QVERIFY(!burner.TestUnitReady(0));
        QVERIFY(!burner.LastError().isEmpty());
        // Laying out and preparing still succeed. The burn itself is refused, and no WriteDone
        // arrives within 200 ms.
        QVERIFY(burner.InsertDir(makeShowFolder(m_root, "NotReady")));
        QVERIFY(burner.Prepare());
        QSignalSpy done(&burner, &TMCDBurner::WriteDone);
        QVERIFY(!burner.BurnCD());
        QVERIFY(!burner.Busy());
        QTest::qWait(200);
        QCOMPARE(done.count(), 0);
    }

    void layoutErrorsAreReported()
    {
        TMCDBurner burner;
        // Prepare with nothing laid out fails. A missing folder's error names that folder.
        QVERIFY(!burner.Prepare());
        QVERIFY(!burner.LastError().isEmpty());
        QVERIFY(!burner.InsertDir(m_root + "/missing show"));
        QVERIFY(burner.LastError().contains("missing show"));
        QVERIFY(!burner.BurnCD());
    }

    void failedWriteIsReportedAsFailure()
    {
        // Every write to /dev/full fails with "no space left".
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("/dev/full is missing");
        TMCDBurner burner;
        // A 1 MiB picture makes the image large enough for its writes to hit /dev/full.
        QVERIFY(prepareBurn(burner, "/dev/full", makeShowFolder(m_root, "Full", 1024 * 1024)));
        QSignalSpy done(&burner, &TMCDBurner::WriteDone);
        QVERIFY(burner.BurnCD());
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().at(0).toBool(), false);
        QVERIFY(!done.first().at(1).toString().isEmpty());
        // LastError holds the same text that WriteDone carried, and the count of bytes written
        // stops short of the image.
        QCOMPARE(burner.LastError(), done.first().at(1).toString());
        QVERIFY(burner.BytesWritten() < burner.ImageBytes());
        QVERIFY(!burner.Busy());
    }

    void secondBurnIsRefusedWhileOneRuns()
    {
        // A 2 MiB picture keeps the first burn running while the refused calls below are made.
        const QString folder = makeShowFolder(m_root, "Twice", 2 * 1024 * 1024);
        TMCDBurner burner;
        QVERIFY(prepareBurn(burner, m_root + "/twice.iso", folder));
        QSignalSpy done(&burner, &TMCDBurner::WriteDone);
        QVERIFY2(burner.BurnCD(), qPrintable(burner.LastError()));
        // While a burn runs, BurnCD, Prepare and SetDeviceID are all refused, and the error
        // mentions "running".
        QVERIFY(!burner.BurnCD());
        QVERIFY(burner.LastError().contains("running"));
        QVERIFY(!burner.Prepare());
        QVERIFY(!burner.SetDeviceID(burner.DeviceID()));
        QVERIFY(done.wait(60000));
        // Waits a further 200 ms to show that only one WriteDone arrives.
        QTest::qWait(200);
        QCOMPARE(done.count(), 1);
        QVERIFY(done.first().at(0).toBool());

        // Once the first has ended, the same drive burns again after Prepare.
        QVERIFY(!burner.BurnCD());
        QVERIFY(burner.TestUnitReady(0));
        QVERIFY(burner.Prepare());
        QVERIFY2(burner.BurnCD(), qPrintable(burner.LastError()));
        QVERIFY(done.wait(60000));
        // The second burn's WriteDone is the spy's second entry.
        QVERIFY(done.at(1).at(0).toBool());
    }
};

MORVELL_TEST_MAIN(TestCdBurner)
#include "test_cdburner.moc"
