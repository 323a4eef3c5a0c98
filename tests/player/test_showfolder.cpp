#include "mediafiles.h"
#include "playersettings.h"
#include "showfolder.h"
#include "showfolderfixture.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {
// "Delay=7;ButSize=2" as state key values; "-" for no key at all.
QList<QPair<QString, QString>> parseValues(const QString& text)
{
    QList<QPair<QString, QString>> values;
    for (const QString& pair : text.split(u';', Qt::SkipEmptyParts))
        values << qMakePair(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return values;
}

QString switches(const TPlayerSettings& s)
{
    return QString("%1%2%3%4").arg(int(s.ShowVid)).arg(int(s.Sounds)).arg(int(s.WaitSounds)).arg(int(s.VidAutoClose));
}

int readStateButSize()
{
    TRegistry registry(HKEY_CURRENT_USER);
    return registry.OpenKey("Software\\Quorbin\\plaviso", false) ? registry.ReadInteger("ButSize", -99) : -100;
}
} // namespace

class TestShowFolder : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ShowFolderFixture> m_show;

private slots:
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        // A dot in the folder's path must not confuse the companion rule.
        m_show = std::make_unique<ShowFolderFixture>(m_root->filePath("my.show/Pictures"));
        DeletePlayerState();
    }

    void settingsPrecedence_data()
    {
        QTest::addColumn<bool>("hasOptions");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("videoAvailable");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("butSize");
        QTest::addColumn<QString>("switches"); // ShowVid, Sounds, WaitSounds, VidAutoClose

        const QByteArray built = "[General]\nDelay=9\nButSize=2\n";
        QTest::newRow("first run: the show's values") << true << built << "-" << true << 9 << 2 << "1111";
        QTest::newRow("second run: key without Delay") << true << built << "ButSize=2" << true << 5 << 2 << "1111";
        QTest::newRow("key without ButSize") << true << built << "Delay=7" << true << 7 << 0 << "1111";
        QTest::newRow("no rozar.opt: fixed values over the key")
            << false << QByteArray() << "Delay=7;ButSize=2" << true << 5 << 1 << "1110";
        QTest::newRow("only [General]") << true << QByteArray("[General]\n") << "-" << true << 5 << 1 << "1111";
        QTest::newRow("switches off") << true
                                      << QByteArray("[General]\nShowVid=0\nSounds=0\nWaitSounds=0\nVidAutoClose=0\n")
                                      << "-" << true << 5 << 1 << "0000";
        QTest::newRow("no media layer: no video")
            << true << QByteArray("[General]\nShowVid=1\n") << "-" << false << 5 << 1 << "0111";
        QTest::newRow("names in any case, designer spelling")
            << true << QByteArray("[general]\ndelay=12\nBUTSIZE=0\n") << "-" << true << 12 << 0 << "1111";
        QTest::newRow("delay 0 still ticks")
            << true << QByteArray("[General]\nDelay=0\n") << "-" << true << MinDelay << 1 << "1111";
        QTest::newRow("negative delay in the key gives way to the show's")
            << true << built << "Delay=-4;ButSize=1" << true << 9 << 1 << "1111";
        QTest::newRow("negative delay everywhere")
            << true << QByteArray("[General]\nDelay=-3\n") << "Delay=-4" << true << MinDelay << 0 << "1111";
        QTest::newRow("huge delay cannot overflow the interval")
            << true << built << "Delay=2000000000" << true << MaxDelay << 0 << "1111";
        QTest::newRow("delay that is no number")
            << true << QByteArray("[General]\nDelay=soon\n") << "-" << true << 5 << 1 << "1111";
    }
    void settingsPrecedence()
    {
        QFETCH(bool, hasOptions);
        QFETCH(QByteArray, options);
        QFETCH(QString, state);
        QFETCH(bool, videoAvailable);
        if (hasOptions)
            QVERIFY(m_show->WriteCrlf("rozar.opt", options));
        if (state != "-")
            QVERIFY(SetPlayerState(parseValues(state)));

        TPlayerSettings settings;
        ReadPlayerSettings(settings, TShowFolder(m_show->Folder()), videoAvailable);

        QTEST(settings.Delay, "delay");
        QTEST(settings.ButSize, "butSize");
        QTEST(switches(settings), "switches");
        // The size in force is kept in the state key, which now exists.
        QCOMPARE(readStateButSize(), settings.ButSize);
    }

    // The first run creates the state key, so the second ignores the built
    // delay; deleting the key (as a new build does) brings it back.
    void secondRunIgnoresBuiltDelay()
    {
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[General]\nDelay=9\nButSize=2\n"));
        const TShowFolder folder(m_show->Folder());
        TPlayerSettings first, second, afterBuild;
        ReadPlayerSettings(first, folder, true);
        ReadPlayerSettings(second, folder, true);
        DeletePlayerState();
        ReadPlayerSettings(afterBuild, folder, true);
        QCOMPARE(first.Delay, 9);
        QCOMPARE(first.ButSize, 2);
        QCOMPARE(second.Delay, 5);
        QCOMPARE(second.ButSize, 2);
        QCOMPARE(afterBuild.Delay, 9);
    }

    void lastImageOnlyWithStartFromLast_data()
    {
        QTest::addColumn<QString>("startFromLast");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on") << "1"
                            << "c.jpg";
        QTest::newRow("off") << "0"
                             << "";
    }
    void lastImageOnlyWithStartFromLast()
    {
        QFETCH(QString, startFromLast);
        QVERIFY(SetPlayerState({ { "Start from last", startFromLast }, { "Last image", "c.jpg" } }));
        TPlayerSettings settings;
        ReadPlayerSettings(settings, TShowFolder(m_show->Folder()), true);
        QTEST(settings.LastImage, "expected");
    }

    void saveStateWritesNameAndPlace()
    {
        QVERIFY(SaveState("d.jpg", QRect(-4, 7, 1032, 776)));
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKey("Software\\Quorbin\\plaviso", false));
        QCOMPARE(registry.ReadString("Last image"), QString("d.jpg"));
        QCOMPARE(registry.ReadInteger("X"), -4);
        QCOMPARE(registry.ReadInteger("Y"), 7);
        QCOMPARE(registry.ReadInteger("Width"), 1032);
        QCOMPARE(registry.ReadInteger("Height"), 776);
    }

    // The order file is the show order as written, duplicates kept, names
    // that would leave the folder dropped.
    void orderFileKeepsShowOrderAndSkipsHostileEntries()
    {
        QVERIFY(m_show->WriteCrlf("rozar.ord",
            "c.jpg\n../secret.jpg\nA.jpg\n/etc/passwd\nsub/x.jpg\n..\\x.jpg\nc:x.jpg\n\n..\nc.jpg\nbad\x01name.jpg\n"));
        const TPictureList list = TShowFolder(m_show->Folder()).BuildPictureList();
        QCOMPARE(list.Entries, QStringList({ "c.jpg", "A.jpg", "c.jpg" }));
        QVERIFY(!list.Sorted);
    }

    // Text files from strangers are read within bounds: an entry longer than
    // any file name is skipped, and of an order or options file larger than
    // any show only the first part is read (a line cut there is dropped).
    void textFilesAreReadWithinBounds()
    {
        const QByteArray longest(TShowFolder::MaxEntryBytes - 4, 'n');
        QVERIFY(m_show->Write("rozar.ord",
            "a.jpg\r\n" + QByteArray(TShowFolder::MaxEntryBytes + 1, 'x') + "\r\n" + longest + ".jpg\r\n"
                + QByteArray(TShowFolder::MaxOrderBytes, 'y') + "\r\nafter.jpg\r\n"));
        QCOMPARE(TShowFolder(m_show->Folder()).BuildPictureList().Entries,
            QStringList({ "a.jpg", QString::fromLatin1(longest + ".jpg") }));

        QByteArray options = "[General]\r\nDelay=7\r\nCaption font size=30\r\n[a.jpg]\r\nTransition=4\r\n";
        const QByteArray filler = "Key=value\r\n";
        while (options.size() < TShowFolder::MaxOptionsBytes - 20)
            options += filler;
        options += "[b.jpg]\r\nTransition=9\r\n" + filler.repeated(1000) + "[c.jpg]\r\nTransition=6\r\n";
        QVERIFY(m_show->Write("rozar.opt", options));
        const TShowFolder folder(m_show->Folder());
        TPlayerSettings settings;
        folder.ReadPlaybackOptions(settings, true);
        QCOMPARE(settings.Delay, 7);
        QCOMPARE(folder.ReadShowLook().CaptionFont.Size, 30);
        QCOMPARE(folder.ReadTransitionSettings("a.jpg").Transition, 4);
        QCOMPARE(folder.ReadTransitionSettings("c.jpg").Transition, 0); // beyond the bound

        QVERIFY(m_show->Write("a.ft", "first\r\n" + QByteArray(TShowFolder::MaxDescriptionBytes, 'd')));
        const QStringList description = folder.ReadDescription("a.jpg");
        QCOMPARE(description.first(), QString("first"));
        QCOMPARE(description.join("\n").size(), TShowFolder::MaxDescriptionBytes - 1);
    }

    // "rozar.opt" is parsed once and again only when it changes.
    void optionsFollowTheFile()
    {
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[a.jpg]\nTransition=4\n"));
        const TShowFolder folder(m_show->Folder());
        QCOMPARE(folder.ReadTransitionSettings("a.jpg").Transition, 4);
        QVERIFY(m_show->WriteCrlf("rozar.opt", "[a.jpg]\nTransition=5\n"));
        QCOMPARE(folder.ReadTransitionSettings("a.jpg").Transition, 5);
        QVERIFY(m_show->Remove("rozar.opt"));
        QCOMPARE(folder.ReadTransitionSettings("a.jpg").Transition, 0);
        QVERIFY(!folder.ReadShowLook().Present);
    }

    // A link in the folder to a file elsewhere, or to a device, is not the
    // show's: the picture, its companions and the show files it names are
    // as good as missing.
    void linksOutOfTheFolderAreNotFollowed_data()
    {
        QTest::addColumn<QString>("target"); // "outside": a file beside the folder
        QTest::newRow("file outside the folder") << "outside";
        QTest::newRow("device") << "/dev/zero";
    }
    void linksOutOfTheFolderAreNotFollowed()
    {
        QFETCH(QString, target);
        const QString outside = m_root->filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        ShowFolderFixture other(outside);
        QVERIFY(other.WritePicture("secret.jpg", 4, 4, qRgb(1, 2, 3), 0));
        QVERIFY(other.Write("secret.txt", "Secret\r\n"));
        QVERIFY(other.WriteCrlf("rozar.opt", "[General]\nDelay=9\n[a.jpg]\nTransition=4\n"));
        const auto linkTo = [&](const QString& file) { return target == "outside" ? other.Path(file) : target; };
        QVERIFY(QFile::link(linkTo("secret.jpg"), m_show->Path("a.jpg")));
        for (const char* companion : { "a.hd", "a.ft", "a.wav", "a.mid", "a.mpg" })
            QVERIFY(QFile::link(linkTo("secret.txt"), m_show->Path(companion)));
        QVERIFY(QFile::link(linkTo("rozar.opt"), m_show->Path("rozar.opt")));
        // Inside the folder a link is fine.
        QVERIFY(m_show->WritePicture("real.jpg", 4, 4, qRgb(1, 2, 3), 0));
        QVERIFY(QFile::link(m_show->Path("real.jpg"), m_show->Path("b.jpg")));

        const TShowFolder folder(m_show->Folder());
        QCOMPARE(folder.PicturePath("a.jpg"), QString());
        QCOMPARE(folder.ReadCaption("a.jpg"), QString());
        QVERIFY(folder.ReadDescription("a.jpg").isEmpty());
        QCOMPARE(folder.ReadTransitionSettings("a.jpg").Transition, 0);
        QVERIFY(!folder.ReadShowLook().Present);
        QCOMPARE(ChooseSoundCompanion(folder.CompanionBase("a.jpg")).chosen, QString());
        QCOMPARE(FindVideoCompanion(folder.CompanionBase("a.jpg")), QString());
        QCOMPARE(folder.PicturePath("b.jpg"), m_show->Path("b.jpg"));
    }

    void orderFileNameFoundInAnyCase()
    {
        QVERIFY(m_show->Write("rozar.ORD", "Beach.JPG\r\n"));
        QVERIFY(m_show->WritePicture("beach.jpg", 4, 4, qRgb(1, 2, 3), 0));
        const TShowFolder folder(m_show->Folder());
        QCOMPARE(folder.BuildPictureList().Entries, QStringList({ "Beach.JPG" }));
        QCOMPARE(folder.PicturePath("Beach.JPG"), m_show->Path("beach.jpg"));
        QCOMPARE(folder.PicturePath("../Pictures/beach.jpg"), QString());
    }

    void fallbackScanSortsJpegAndBmpOnly()
    {
        QVERIFY(m_show->WritePicture("B.JPG", 4, 4, qRgb(9, 9, 9), 0));
        QVERIFY(m_show->WritePicture("a.bmp", 4, 4, qRgb(9, 9, 9), 0));
        QVERIFY(m_show->WritePicture("x.jpg", 4, 4, qRgb(9, 9, 9), 0));
        QVERIFY(m_show->WritePicture("y.png", 4, 4, qRgb(9, 9, 9), 0));
        QVERIFY(m_show->Write("notes.txt", "x"));
        QVERIFY(QDir().mkpath(m_show->Path("folder.jpg")));
        const TShowFolder folder(m_show->Folder());
        const TPictureList list = folder.BuildPictureList();
        QCOMPARE(list.Entries, QStringList({ "a.bmp", "b.jpg", "x.jpg" }));
        QVERIFY(list.Sorted);
        QCOMPARE(folder.PicturePath("b.jpg"), m_show->Path("B.JPG"));
    }

    void emptyFolderGivesEmptyList()
    {
        QVERIFY(TShowFolder(m_show->Folder()).BuildPictureList().Entries.isEmpty());
        QVERIFY(TShowFolder(m_root->filePath("missing")).BuildPictureList().Entries.isEmpty());
    }

    void startFromLast_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QString>("lastImage");
        QTest::addColumn<int>("startIndex");
        const QStringList sorted = { "a.jpg", "b.jpg", "c.jpg", "d.jpg" };
        QTest::newRow("sorted: the picture before the saved one") << sorted << true << "c.jpg" << 1;
        QTest::newRow("sorted: the first") << sorted << true << "a.jpg" << 0;
        QTest::newRow("sorted: larger than every entry") << sorted << true << "z.jpg" << 2;
        QTest::newRow("sorted: missing name stops where it would stand") << sorted << true << "bb.jpg" << 1;
        QTest::newRow("no saved name") << sorted << true << "" << 0;
        const QStringList showOrder = { "d.jpg", "a.jpg", "c.jpg", "b.jpg" };
        QTest::newRow("show order: found where it stands") << showOrder << false << "c.jpg" << 1;
        QTest::newRow("show order: last entry") << showOrder << false << "b.jpg" << 2;
        QTest::newRow("show order: found in another case") << showOrder << false << "C.JPG" << 1;
        QTest::newRow("show order: missing name starts at the beginning") << showOrder << false << "zz.jpg" << 0;
        QTest::newRow("duplicates: the first") << QStringList({ "a.jpg", "b.jpg", "a.jpg" }) << false << "a.jpg" << 0;
        QTest::newRow("empty list") << QStringList() << false << "a.jpg" << 0;
    }
    void startFromLast()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, sorted);
        QFETCH(QString, lastImage);
        QFETCH(int, startIndex);
        QCOMPARE(StartIndexFor(TPictureList { entries, sorted }, lastImage), startIndex);
    }

    void companionsFollowTheFirstDot_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("captionFile");
        QTest::newRow("targa picture") << "photo.tga"
                                       << "photo.hd";
        QTest::newRow("name with two dots") << "my.trip.bmp"
                                            << "my.hd";
        QTest::newRow("name without extension") << "slide"
                                                << "slide.hd";
        QTest::newRow("companion in another case") << "Beach.JPG"
                                                   << "beach.hd";
    }
    void companionsFollowTheFirstDot()
    {
        QFETCH(QString, entry);
        QFETCH(QString, captionFile);
        QVERIFY(m_show->Write(captionFile, "Seen from the pier"));
        QVERIFY(m_show->WriteCrlf(TShowFolder::CompanionName(captionFile, ".ft"), "one\ntwo\nthree\n"));
        const TShowFolder folder(m_show->Folder());
        QCOMPARE(folder.ReadCaption(entry), QString("Seen from the pier"));
        QCOMPARE(folder.ReadDescription(entry), QStringList({ "one", "two", "three" }));
        QVERIFY(folder.CompanionBase(entry).startsWith(m_show->Folder() + "/"));
    }

    void captionBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("caption");
        QTest::newRow("255 bytes: cut to 254") << QByteArray(255, 'a') << QString(254, u'a');
        QTest::newRow("zero byte ends it") << QByteArray("Harbour\0at night", 16) << "Harbour";
        QTest::newRow("Windows-1252 byte") << QByteArray("Caf\xe9 du port") << QString::fromUtf8("Café du port");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 du port") << QString::fromUtf8("Café du port");
        QTest::newRow("UTF-8 cut inside a character") << QByteArray("\xc3\xa9") + QByteArray(251, 'a')
                + QByteArray("\xc3\xa9") << QString::fromUtf8("é") + QString(251, u'a');
        QTest::newRow("Windows-1252 at the cut")
            << QByteArray(253, 'a') + QByteArray("\xe9\xe9") << QString(253, u'a') + QString::fromUtf8("é");
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void captionBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(m_show->Write("pier.hd", bytes));
        QTEST(TShowFolder(m_show->Folder()).ReadCaption("pier.jpg"), "caption");
    }

    void missingCompanionsGiveNothing()
    {
        const TShowFolder folder(m_show->Folder());
        QCOMPARE(folder.ReadCaption("pier.jpg"), QString());
        QVERIFY(folder.ReadDescription("pier.jpg").isEmpty());
        QCOMPARE(folder.CompanionFile("pier.jpg", ".wav"), QString());
        // A hostile entry never reaches a file outside the folder.
        QVERIFY(m_show->Write("../outside.hd", "leak"));
        QCOMPARE(folder.ReadCaption("../outside.jpg"), QString());
    }

    void transitionSettings_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("transition");
        QTest::addColumn<int>("speed");
        QTest::newRow("section as the designer names it")
            << QByteArray("[General]\n[Beach.JPG]\nTransition=11\nTransition speed=40\n") << 11 << 40;
        QTest::newRow("no section") << QByteArray("[General]\n") << 0 << 20;
        QTest::newRow("speed 0") << QByteArray("[beach.jpg]\nTransition=3\nTransition speed=0\n") << 3
                                 << MinTransitionSpeed;
        QTest::newRow("negative speed") << QByteArray("[beach.jpg]\nTransition speed=-7\n") << 0 << MinTransitionSpeed;
        QTest::newRow("huge speed") << QByteArray("[beach.jpg]\nTransition speed=99999\n") << 0 << MaxTransitionSpeed;
        QTest::newRow("no rozar.opt") << QByteArray() << 0 << 20;
    }
    void transitionSettings()
    {
        QFETCH(QByteArray, options);
        if (!options.isNull())
            QVERIFY(m_show->WriteCrlf("rozar.opt", options));
        const TTransitionSettings settings = TShowFolder(m_show->Folder()).ReadTransitionSettings("beach.jpg");
        QTEST(settings.Transition, "transition");
        QTEST(settings.TransitionSpeed, "speed");
    }

    void showLookDefaultsAndValues()
    {
        const TShowFolder folder(m_show->Folder());
        const TShowLook absent = folder.ReadShowLook();
        QVERIFY(!absent.Present);
        QCOMPARE(absent.MaxEnlarge, 150);
        QVERIFY(!absent.VidAutoClose);

        QVERIFY(m_show->WriteCrlf("rozar.opt", "[General]\n"));
        const TShowLook defaults = folder.ReadShowLook();
        QVERIFY(defaults.Present);
        QCOMPARE(defaults.FrameColour, QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(defaults.CaptionFont.Name, QString("Arial"));
        QCOMPARE(defaults.CaptionFont.Size, 20);
        QVERIFY(defaults.CaptionFont.Bold && defaults.CaptionFont.Italic && !defaults.CaptionFont.Underline);
        QCOMPARE(defaults.DescriptionFont.Size, 10);
        QVERIFY(!defaults.DescriptionFont.Bold && !defaults.DescriptionFont.Italic);
        QVERIFY(defaults.VidAutoClose);
        QVERIFY(!defaults.Repeat);

        QVERIFY(m_show->WriteCrlf("rozar.opt",
            "[General]\nCaption colour=255\nFrame Colour=16711680\nFooter Colour=-16777201\n"
            "Caption font name=Courier\nCaption font size=0\nCaption font Italic=0\nDescription font colour=65280\n"
            "MaxEnlarge=0\nRepeat=1\n"));
        const TShowLook set = folder.ReadShowLook();
        QCOMPARE(set.CaptionColour, QColor(255, 0, 0)); // Windows colours are 0x00BBGGRR
        QCOMPARE(set.FrameColour, QColor(0, 0, 255));
        QCOMPARE(set.FooterColour, QColor(0x9E, 0x9E, 0x9E)); // a system colour falls back
        QCOMPARE(set.CaptionFont.Name, QString("Courier"));
        QCOMPARE(set.CaptionFont.Size, MinFontSize);
        QVERIFY(!set.CaptionFont.Italic);
        QCOMPARE(set.DescriptionFont.Colour, QColor(0, 255, 0));
        QCOMPARE(set.MaxEnlarge, MinEnlarge);
        QVERIFY(set.Repeat);
    }
};

MORVELL_TEST_MAIN(TestShowFolder)
#include "test_showfolder.moc"
