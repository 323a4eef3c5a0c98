// The show model without a window: the show file's keys, order and rules,
// show files from the album and from Windows, safe saving, unique names and
// the edit record's replay.
#include "designerfixture.h"
#include "filesizelimit.h"
#include "showfile.h"
#include "shownpictures.h"
#include "testenv.h"
#include "text.h"

#include <QFile>
#include <QRegularExpression>
#include <climits>

Q_DECLARE_METATYPE(TEditRecord)

namespace {
TFrameContent Frame(const QString& name, const QString& source = QStringLiteral("/pics/p.bmp"))
{
    TFrameContent frame;
    frame.Name = name;
    frame.SourcePath = source;
    return frame;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The lines of one section, without its header.
QStringList SectionLines(const QString& path, const QString& section)
{
    const QStringList lines = SplitLines(DecodeText(ReadAll(path)));
    const qsizetype start = lines.indexOf(QLatin1Char('[') + section + QLatin1Char(']'));
    QStringList out;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size() && !lines[i].startsWith(QLatin1Char('[')); ++i)
        if (!lines[i].isEmpty())
            out.append(lines[i]);
    return out;
}
} // namespace

class TestDesignerShowFile : public QObject {
    Q_OBJECT
private slots:
    void everyKeyInOrderAndBack()
    {
        ScratchFolder scratch;
        TFrameContent full = Frame(QStringLiteral("beach.jpg"), QStringLiteral("/pics/beach.jpg"));
        full.Category = QStringLiteral("Holidays");
        full.Caption = QStringLiteral("On the beach");
        full.Description = { QStringLiteral("First line"), QStringLiteral("Second = line") };
        full.Video = QStringLiteral("/media/clip.mpg");
        full.Wp = QStringLiteral("/docs/note.doc");
        full.Sound = QStringLiteral("/media/waves.wav");
        full.Transition = 7;
        full.Speed = 55;
        full.Record = { 270, true, true, true, true, -6, 2, 3, -1 };
        TFrameContent plain = Frame(QStringLiteral("plain.bmp"));
        plain.Transition = -1;
        const QString path = scratch.file(QStringLiteral("show.ssh"));

        int progress = 0;
        QVERIFY(SaveShowFile(path, { full, plain }, [&progress] { ++progress; }));
        QCOMPARE(progress, 2);
        QCOMPARE(SectionLines(path, QStringLiteral("beach.jpg")),
            QStringList({ "Category=Holidays", "Caption=On the beach", "Video=/media/clip.mpg", "Wp=/docs/note.doc",
                "Sound=/media/waves.wav", "SourcePic=/pics/beach.jpg", "Transition=7", "Transition speed=55", "Rot=270",
                "Horz=1", "Vert=1", "Grey=1", "Neg=1", "Bright=-6", "Cont=2", "Emb=3", "Sharpness=-1",
                "Description0=First line", "Description1=Second = line" }));
        // Counters and flags at zero write no key.
        QCOMPARE(SectionLines(path, QStringLiteral("plain.bmp")),
            QStringList({ "Category=", "Caption=", "Video=", "Wp=", "Sound=", "SourcePic=/pics/p.bmp", "Transition=-1",
                "Transition speed=20" }));

        QString error;
        const std::vector<TFrameContent> read = ReadShowFile(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read.size(), size_t(2));
        const TFrameContent& back = read[0];
        QCOMPARE(back.Name, full.Name);
        QCOMPARE(back.Category, full.Category);
        QCOMPARE(back.Caption, full.Caption);
        QCOMPARE(back.Description, full.Description);
        QCOMPARE(back.Video, full.Video);
        QCOMPARE(back.Wp, full.Wp);
        QCOMPARE(back.Sound, full.Sound);
        QCOMPARE(back.SourcePath, full.SourcePath);
        QCOMPARE(back.Transition, 7);
        QCOMPARE(back.Speed, 55);
        QVERIFY(back.Record == full.Record);
        QCOMPARE(read[1].Transition, -1);
        QVERIFY(read[1].Record == TEditRecord());
    }

    void rotationSumStored_data()
    {
        QTest::addColumn<int>("sum");
        QTest::addColumn<QString>("line"); // empty: no key
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("quarter") << 90 << "Rot=90";
        QTest::newRow("full circle") << 360 << "Rot=360";
        QTest::newRow("450") << 450 << "Rot=90";
        QTest::newRow("720") << 720 << "Rot=360";
        QTest::newRow("1080") << 1080 << "Rot=720";
    }
    void rotationSumStored()
    {
        QFETCH(int, sum);
        QFETCH(QString, line);
        ScratchFolder scratch;
        TFrameContent frame = Frame(QStringLiteral("a.bmp"));
        frame.Record.RotationSum = sum;
        const QString path = scratch.file(QStringLiteral("show.ssh"));
        QVERIFY(SaveShowFile(path, { frame }));
        const QStringList rotLines = SectionLines(path, QStringLiteral("a.bmp")).filter(QRegularExpression("^Rot="));
        QCOMPARE(rotLines, line.isEmpty() ? QStringList() : QStringList { line });
    }

    void descriptionEndsAtFirstEmptyLine()
    {
        ScratchFolder scratch;
        TFrameContent frame = Frame(QStringLiteral("a.bmp"));
        frame.Description = { QStringLiteral("one"), QString(), QStringLiteral("three") };
        const QString path = scratch.file(QStringLiteral("show.ssh"));
        QVERIFY(SaveShowFile(path, { frame }));
        QCOMPARE(SectionLines(path, QStringLiteral("a.bmp")).filter(QStringLiteral("Description")),
            QStringList({ "Description0=one", "Description1=", "Description2=three" }));
        QCOMPARE(ReadShowFile(path)[0].Description, QStringList { QStringLiteral("one") });
    }

    void mergeOnLastWrittenPictureBecomesExplode_data()
    {
        QTest::addColumn<bool>("lastDeleted");
        QTest::addColumn<bool>("endsOnMerge");
        QTest::addColumn<QStringList>("transitions"); // of the written sections
        QTest::newRow("last written") << false << true << QStringList { "Transition=15", "Transition=5" };
        // The rule names the slot before the trailing frame; a deleted frame
        // there is not written, and Merge elsewhere stays.
        QTest::newRow("last deleted") << true << false << QStringList { "Transition=15" };
    }
    void mergeOnLastWrittenPictureBecomesExplode()
    {
        QFETCH(bool, lastDeleted);
        QFETCH(bool, endsOnMerge);
        QFETCH(QStringList, transitions);
        ScratchFolder scratch;
        TFrameContent first = Frame(QStringLiteral("a.bmp"));
        TFrameContent last = Frame(QStringLiteral("b.bmp"));
        first.Transition = last.Transition = MergeTransition;
        last.Deleted = lastDeleted;
        const std::vector<TFrameContent> frames { first, last };
        QCOMPARE(ShowEndsOnMerge(frames), endsOnMerge);
        const QString path = scratch.file(QStringLiteral("show.ssh"));
        QVERIFY(SaveShowFile(path, frames));
        QCOMPARE(SplitLines(DecodeText(ReadAll(path))).filter(QRegularExpression("^Transition=")), transitions);
    }

    void deletedAndUnnamedFramesAreLeftOut()
    {
        ScratchFolder scratch;
        TFrameContent deleted = Frame(QStringLiteral("gone.bmp"));
        deleted.Deleted = true;
        const QString path = scratch.file(QStringLiteral("show.ssh"));
        int progress = 0;
        QVERIFY(SaveShowFile(
            path, { Frame("c.bmp"), deleted, Frame(QString()), Frame("a.bmp") }, [&progress] { ++progress; }));
        QCOMPARE(progress, 4);
        QStringList names;
        for (const TFrameContent& frame : ReadShowFile(path))
            names.append(frame.Name);
        QCOMPARE(names, QStringList({ "c.bmp", "a.bmp" }));
    }

    void equalNamesShareOneSection()
    {
        ScratchFolder scratch;
        TFrameContent first = Frame(QStringLiteral("a.bmp"), QStringLiteral("/one/a.bmp"));
        first.Record.Grey = true;
        first.Description = { QStringLiteral("x"), QStringLiteral("y") };
        TFrameContent second = Frame(QStringLiteral("a.bmp"), QStringLiteral("/two/a.bmp"));
        second.Description = { QStringLiteral("z") };
        const QString path = scratch.file(QStringLiteral("show.ssh"));
        QVERIFY(SaveShowFile(path, { first, second }));
        const std::vector<TFrameContent> read = ReadShowFile(path);
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0].SourcePath, QStringLiteral("/two/a.bmp"));
        QVERIFY(read[0].Record.Grey); // only the first wrote it
        QCOMPARE(read[0].Description, QStringList({ "z", "y" }));
    }

    void albumShowFileTakesDefaults()
    {
        ScratchFolder scratch;
        const QString path = scratch.file(QStringLiteral("album.ssh"));
        WriteAll(path,
            "[p1.jpg]\r\nSourcePic=/pics/p1.jpg\r\nTransition=3\r\nTransition speed=40\r\n"
            "Description0=From the album\r\n[p2.jpg]\r\nSourcePic=/pics/p2.jpg\r\nTransition=99\r\n"
            "Transition speed=500\r\n");
        const std::vector<TFrameContent> read = ReadShowFile(path);
        QCOMPARE(read.size(), size_t(2));
        QCOMPARE(read[0].Transition, 3);
        QCOMPARE(read[0].Speed, 40);
        QCOMPARE(read[0].Description, QStringList { QStringLiteral("From the album") });
        QVERIFY(read[0].Caption.isEmpty() && read[0].Category.isEmpty() && read[0].Sound.isEmpty());
        QVERIFY(read[0].Record == TEditRecord());
        QCOMPARE(read[1].Transition, -1); // out of range: none chosen
        QCOMPARE(read[1].Speed, 100);
    }

    void windowsMadeShowFileOpens()
    {
        ScratchFolder scratch;
        const QString picture = scratch.file(QStringLiteral("Caf\u00e9.bmp"));
        MakePicture(picture);
        const QString path = scratch.file(QStringLiteral("windows.ssh"));
        // Windows-1252 text, CRLF, a drive path that does not exist here.
        WriteAll(path,
            "[Caf\xe9.bmp]\r\nCaption=Cr\xe8me br\xfbl\xe9\x65\r\nSourcePic=C:\\My Pictures\\Trip\\Caf\xe9.bmp\r\n"
            "Transition=2\r\nTransition speed=30\r\nRot=90\r\nSound=C:\\Music\\Tune.WAV\r\n"
            "Video=C:\\Clips\\gone.mpg\r\n"
            "[missing.bmp]\r\nSourcePic=C:\\My Pictures\\missing.bmp\r\n");
        const QString sound = scratch.file(QStringLiteral("Tune.WAV"));
        WriteAll(sound, "RIFF");
        const std::vector<TFrameContent> read = ReadShowFile(path);
        QCOMPARE(read.size(), size_t(2));
        QCOMPARE(read[0].Name, QStringLiteral("Caf\u00e9.bmp"));
        QCOMPARE(read[0].Caption, QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e"));
        QCOMPARE(read[0].SourcePath, picture);
        QCOMPARE(read[0].Record.RotationSum, 90);
        // The sound is found beside the show as the picture is; a clip that
        // is nowhere keeps its text, so the build names it.
        QCOMPARE(read[0].Sound, sound);
        QCOMPARE(read[0].Video, QStringLiteral("C:\\Clips\\gone.mpg"));
        // Not beside the show either: kept, so the load reports it by name.
        QCOMPARE(read[1].SourcePath, QStringLiteral("C:/My Pictures/missing.bmp"));
    }

    void failedSaveLeavesOldShowWhole()
    {
        ScratchFolder scratch;
        const QString path = scratch.file(QStringLiteral("show.ssh"));
        QVERIFY(SaveShowFile(path, { Frame(QStringLiteral("old.bmp")) }));
        const QByteArray old = ReadAll(path);
        std::vector<TFrameContent> large;
        for (int i = 0; i < 200; ++i)
            large.push_back(Frame(QStringLiteral("p%1.bmp").arg(i)));
        QString error;
        {
            FileSizeLimit limit(4096);
            QVERIFY(!SaveShowFile(path, large, {}, &error));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files), QStringList { QStringLiteral("show.ssh") });
    }

    void unreadableShowFileIsReported()
    {
        ScratchFolder scratch;
        QString error;
        // A folder where the file should be.
        const std::vector<TFrameContent> read = ReadShowFile(scratch.folder(QStringLiteral("show.ssh")), &error);
        QVERIFY(read.empty());
        QVERIFY(!error.isEmpty());
    }

    // Show files come from strangers: a counter is replayed one pass per
    // step, so a stored count is held to what the tool bar gives in real use
    // and a turn is taken modulo 360.
    void hostileCountersAreBounded_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<TEditRecord>("expected");
        const int steps = MaxStoredEditSteps;
        QTest::newRow("two billion embosses")
            << QByteArray("Emb=2000000000") << TEditRecord { 0, false, false, false, false, 0, 0, steps, 0 };
        QTest::newRow("contrast INT_MIN")
            << QByteArray("Cont=-2147483648") << TEditRecord { 0, false, false, false, false, 0, -steps, 0, 0 };
        QTest::newRow("contrast INT_MAX")
            << QByteArray("Cont=2147483647") << TEditRecord { 0, false, false, false, false, 0, steps, 0, 0 };
        QTest::newRow("sharpness both ways")
            << QByteArray("Sharpness=-300") << TEditRecord { 0, false, false, false, false, 0, 0, 0, -steps };
        QTest::newRow("brightness") << QByteArray("Bright=-2147483648")
                                    << TEditRecord { 0, false, false, false, false, -MaxStoredBrightness, 0, 0, 0 };
        QTest::newRow("within bounds kept") << QByteArray("Emb=3\r\nCont=-7\r\nBright=90")
                                            << TEditRecord { 0, false, false, false, false, 90, -7, 3, 0 };
        QTest::newRow("full turn kept") << QByteArray("Rot=360")
                                        << TEditRecord { 360, false, false, false, false, 0, 0, 0, 0 };
        QTest::newRow("turns modulo 360")
            << QByteArray("Rot=2147483647") << TEditRecord { 2147483647 % 360, false, false, false, false, 0, 0, 0, 0 };
        QTest::newRow("many full turns") << QByteArray("Rot=7200")
                                         << TEditRecord { 360, false, false, false, false, 0, 0, 0, 0 };
        QTest::newRow("negative turn") << QByteArray("Rot=-2147483648")
                                       << TEditRecord { -(2147483648LL % 360), false, false, false, false, 0, 0, 0, 0 };
    }
    void hostileCountersAreBounded()
    {
        QFETCH(QByteArray, keys);
        QFETCH(TEditRecord, expected);
        ScratchFolder scratch;
        const QString path = scratch.file(QStringLiteral("hostile.ssh"));
        WriteAll(path, "[a.bmp]\r\nSourcePic=/pics/a.bmp\r\n" + keys + "\r\n");
        const std::vector<TFrameContent> read = ReadShowFile(path);
        QCOMPARE(read.size(), size_t(1));
        QVERIFY2(read[0].Record == expected,
            qPrintable(QStringLiteral("rot %1 bright %2 cont %3 emb %4 sharp %5")
                           .arg(read[0].Record.RotationSum)
                           .arg(read[0].Record.Brightness)
                           .arg(read[0].Record.Contrast)
                           .arg(read[0].Record.Emboss)
                           .arg(read[0].Record.Sharpness)));
        // Whatever record reaches the replay, its steps stay few.
        const TEditRecord extreme { INT_MIN, true, true, true, true, INT_MIN, INT_MIN, INT_MAX, INT_MIN };
        QVERIFY(ReplaySteps(extreme).size() <= 3 * MaxStoredEditSteps + 6);
        QVERIFY(ReplaySteps(read[0].Record).size() <= 3 * MaxStoredEditSteps + 6);
    }

    // A show file larger than any show, or something that is no file, is
    // refused before it is read; a file of more sections than the editor
    // holds gives only as many as it can take.
    void oversizedShowFileIsRefused()
    {
        ScratchFolder scratch;
        const QString big = scratch.file(QStringLiteral("big.ssh"));
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(MaxShowFileBytes + 1)); // sparse: costs no disk
        }
        QString error;
        QVERIFY(ReadShowFile(big, &error).empty());
        QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));

        const QString many = scratch.file(QStringLiteral("many.ssh"));
        QByteArray sections;
        for (int i = 0; i < MaxShowSections + 500; ++i)
            sections += "[p" + QByteArray::number(i) + ".bmp]\r\n";
        WriteAll(many, sections);
        error.clear();
        const std::vector<TFrameContent> read = ReadShowFile(many, &error);
        QVERIFY(error.isEmpty());
        QCOMPARE(read.size(), size_t(MaxShowSections));
        QCOMPARE(read.back().Name, QStringLiteral("p%1.bmp").arg(MaxShowSections - 1));
    }

    void uniqueFrameName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "beach.jpg" << QStringList { "sea.jpg" } << "beach.jpg";
        QTest::newRow("taken once") << "beach.jpg" << QStringList { "beach.jpg" } << "beach1.jpg";
        QTest::newRow("taken twice") << "beach.jpg" << QStringList { "beach.jpg", "beach1.jpg" } << "beach2.jpg";
        QTest::newRow("gap used") << "beach.jpg" << QStringList { "beach.jpg", "beach2.jpg" } << "beach1.jpg";
        QTest::newRow("first dot") << "my.trip.jpg" << QStringList { "my.trip.jpg" } << "my1.trip.jpg";
        QTest::newRow("no dot") << "scan" << QStringList { "scan" } << "1scan";
        QTest::newRow("case ignored") << "Beach.jpg" << QStringList { "beach.jpg" } << "Beach1.jpg";
        QTest::newRow("case ignored, numbered") << "a.JPG" << QStringList { "a.jpg", "A1.JPG" } << "a2.JPG";
        QTest::newRow("blanks around ignored") << "a.jpg" << QStringList { " a.jpg " } << "a1.jpg";
    }
    void uniqueFrameName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QCOMPARE(UniqueFrameName(name, taken), expected);
    }

    void replayStepsRebuildTheRecord_data()
    {
        QTest::addColumn<TEditRecord>("stored");
        QTest::addColumn<TEditRecord>("expected");
        const TEditRecord all { 90, true, true, true, true, -9, -2, 2, 3 };
        QTest::newRow("everything") << all << all;
        QTest::newRow("smoothed") << TEditRecord { 0, false, false, false, false, 6, 3, 0, -2 }
                                  << TEditRecord { 0, false, false, false, false, 6, 3, 0, -2 };
        QTest::newRow("negative emboss ignored")
            << TEditRecord { 0, false, false, false, false, 0, 0, -4, 0 } << TEditRecord();
    }
    void replayStepsRebuildTheRecord()
    {
        QFETCH(TEditRecord, stored);
        QFETCH(TEditRecord, expected);
        const TEditList steps = ReplaySteps(stored);
        TEditRecord rebuilt;
        rebuilt.RotationSum = stored.RotationSum;
        for (const TEditStep& step : steps)
            RecordEdit(rebuilt, step);
        QVERIFY(rebuilt == expected);
        // Rotation first, brightness in one step.
        if (stored.RotationSum > 0)
            QVERIFY(steps.first() == (TEditStep { TEditKind::Rotate, stored.RotationSum }));
        QVERIFY(steps.count(TEditStep { TEditKind::Brightness, stored.Brightness }) == (stored.Brightness ? 1 : 0));
    }

    void pictureBatchGivesEachSourceItsOwnPicture()
    {
        ScratchFolder scratch;
        const QString red = scratch.file(QStringLiteral("red.bmp"));
        const QString blue = scratch.file(QStringLiteral("blue.jpg"));
        QVERIFY(SavePictureFile(FlatPicture(900, 600, qRgb(250, 0, 0)), red, 0));
        QVERIFY(SavePictureFile(FlatPicture(1200, 1200, qRgb(0, 0, 250)), blue, 1));
        const QStringList paths { red, scratch.file(QStringLiteral("gone.bmp")), blue, red };
        {
            TShownPictureBatch batch(paths);
            QCOMPARE(batch.Count(), 4);
            // Taken out of order, each still gets its own source's picture.
            TDibGraphic picture;
            QVERIFY(batch.Take(2, picture));
            QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(220, 220));
            QVERIFY(qBlue(picture.ToQImage().pixel(110, 110)) > 240);
            QString error;
            TDibGraphic missing;
            QVERIFY(!batch.Take(1, missing, &error));
            QVERIFY(!error.isEmpty());
            QVERIFY(missing.IsEmpty());
            for (int index : { 0, 3 }) {
                TDibGraphic shown;
                QVERIFY(batch.Take(index, shown));
                QCOMPARE(QSize(shown.Width(), shown.Height()), QSize(220, 147));
                QCOMPARE(qRed(shown.ToQImage().pixel(5, 5)), 250);
            }
            QVERIFY(!batch.Take(4, picture));
        }
        // A batch left untaken (an open stopped by a bad frame) goes away
        // while its decodes run; they finish on their own.
        for (int round = 0; round < 3; ++round)
            TShownPictureBatch dropped(QStringList { blue, blue, blue, red });
    }

    void fullSizePictureReplaysEditsInOrder()
    {
        ScratchFolder scratch;
        const QString source = scratch.file(QStringLiteral("src.bmp"));
        TDibGraphic picture = FlatPicture(600, 300, qRgb(10, 20, 30));
        PaintColumns(picture, 0, 300, qRgb(250, 0, 0));
        QVERIFY(SavePictureFile(picture, source, 0));
        // A turn, then a flip: the order decides where the red half ends up.
        const TEditList edits { { TEditKind::Rotate, 90 }, { TEditKind::FlipVertical, 0 } };
        TDibGraphic full;
        QVERIFY(MakeFullSizePicture(source, edits, full));
        QCOMPARE(full.Width(), 300);
        QCOMPARE(full.Height(), 600);
        const QImage image = full.ToQImage();
        QCOMPARE(qRed(image.pixel(150, 10)), 250); // red half is on top after both
        QCOMPARE(qRed(image.pixel(150, 590)), 10);

        TDibGraphic shown;
        QVERIFY(LoadShownPicture(source, shown));
        QVERIFY(shown.Width() <= FramePictureBox.width() && shown.Height() <= FramePictureBox.height());
        QCOMPARE(shown.Width(), FramePictureBox.width());
        QCOMPARE(shown.Height(), FramePictureBox.width() / 2);
        QString error;
        QVERIFY(!MakeFullSizePicture(scratch.file(QStringLiteral("none.bmp")), edits, full, &error));
        QVERIFY(!error.isEmpty());
    }
};

MORVELL_TEST_MAIN(TestDesignerShowFile)
#include "test_designer_showfile.moc"
