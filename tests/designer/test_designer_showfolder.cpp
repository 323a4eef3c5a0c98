// The show folder writer without a window: the files, names, orders and line
// ends of a built show, full-size pictures with their edits, names that
// would leave the folder, frames without a picture, failures that leave no
// half-written file, builds and the emptying of an old show killed part-way,
// the chunked copy, and the player's reader on the result.
#include "designerfixture.h"
#include "editrecord.h"
#include "jpeggraphic.h"
#include "picturetype.h"
#include "playerruntime.h"
#include "regstore.h"
#include "showfolder.h"
#include "showfolderwriter.h"
#include "testenv.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr QRgb Red = qRgb(220, 30, 30);
constexpr QRgb Green = qRgb(30, 200, 30);
constexpr QRgb Blue = qRgb(30, 30, 220);

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TDibGraphic Loaded(const QString& path)
{
    TDibGraphic picture;
    QString error;
    if (!LoadPictureFile(path, picture, &error))
        qWarning() << path << error;
    return picture;
}

int TypeOnDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -2;
}

QRgb CentreColour(const TDibGraphic& picture)
{
    const QImage image = picture.ToQImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

bool Near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 12 && qAbs(qGreen(a) - qGreen(b)) < 12 && qAbs(qBlue(a) - qBlue(b)) < 12;
}

// The names a list file of the show folder holds (after its empty line).
QStringList ListedNames(const QString& path)
{
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
    const qsizetype blank = lines.indexOf(QString());
    QStringList names = blank < 0 ? QStringList() : lines.mid(blank + 1);
    names.removeAll(QString());
    names.sort();
    return names;
}

QStringList FileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

// The files of the home trash that were moved there from path.
QStringList TrashedFrom(const QString& path)
{
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    QStringList found;
    for (const QString& info : QDir(trash + QStringLiteral("/info")).entryList(QDir::Files)) {
        const QString file = trash + QStringLiteral("/files/") + info.chopped(int(strlen(".trashinfo")));
        if (ReadAll(trash + QStringLiteral("/info/") + info)
                .contains("Path=" + QUrl::toPercentEncoding(path, "/") + '\n')
            && QFileInfo::exists(file))
            found.append(file);
    }
    return found;
}

TSlotToWrite Slot(const QString& name, const QString& source, int transition = 0, int speed = 20)
{
    TSlotToWrite slot;
    slot.Content.Name = name;
    slot.Content.SourcePath = source;
    slot.Content.Transition = transition;
    slot.Content.Speed = speed;
    slot.HasPicture = true;
    return slot;
}

// The show of the writer's own rules: mixed-case and dotted names, a name of
// no picture type, two names that differ only in case, a deleted and an
// unnamed frame, the trailing frame, companions and a 20,000-byte sound.
struct GoldenShow {
    ScratchFolder scratch;
    QString out = scratch.folder(QStringLiteral("Show/Pictures"));
    QByteArray sound = Pattern(20000);

    std::vector<TSlotToWrite> Frames()
    {
        const QString sources = scratch.folder(QStringLiteral("Sources"));
        MakePicture(sources + QStringLiteral("/red.bmp"), 40, 30, Red);
        MakePicture(sources + QStringLiteral("/green.bmp"), 30, 20, Green);
        MakePicture(sources + QStringLiteral("/blue.bmp"), 30, 20, Blue);
        WriteBytes(sources + QStringLiteral("/sea.wav"), sound);
        WriteBytes(sources + QStringLiteral("/clip.mpg"), QByteArray("mpeg bytes"));
        const QString red = sources + QStringLiteral("/red.bmp");

        std::vector<TSlotToWrite> frames;
        TSlotToWrite beach = Slot(QStringLiteral("Beach.JPG"), red, 3, 40);
        beach.Content.Caption = QStringLiteral("Sunny day");
        beach.Content.Category = QStringLiteral("Holiday");
        beach.Content.Description = { QStringLiteral("Line one"), QString(), QStringLiteral("Line three") };
        beach.Content.Sound = sources + QStringLiteral("/sea.wav");
        beach.Content.Video = sources + QStringLiteral("/clip.mpg");
        frames.push_back(beach);
        TSlotToWrite targa = Slot(QStringLiteral("photo.tga"), red, 15, 20);
        targa.Content.Caption = QStringLiteral("Targa");
        frames.push_back(targa);
        TSlotToWrite trip = Slot(QStringLiteral("my.trip.bmp"), red, -1, 100);
        trip.Content.Caption = QStringLiteral("Trip");
        frames.push_back(trip);
        frames.push_back(Slot(QStringLiteral("slide.gif"), red, 7, 9));
        TSlotToWrite deleted = Slot(QStringLiteral("gone.jpg"), red);
        deleted.Content.Deleted = true;
        frames.push_back(deleted);
        frames.push_back(Slot(QString(), red));
        frames.push_back(Slot(QStringLiteral("a.jpg"), sources + QStringLiteral("/green.bmp"), 1, 11));
        frames.push_back(Slot(QStringLiteral("A.jpg"), sources + QStringLiteral("/blue.bmp"), 2, 22));
        // Has the base of photo.tga, so it goes in as photo1.jpg with its own
        // companions. Merge on the last picture stays Merge in a show folder.
        TSlotToWrite sameBase = Slot(QStringLiteral("photo.jpg"), red, MergeTransition, 20);
        sameBase.Content.Caption = QStringLiteral("Later");
        frames.push_back(sameBase);
        TSlotToWrite trailing;
        frames.push_back(trailing);
        return frames;
    }

    TShowFolderResult Build(QList<int>* progress = nullptr)
    {
        TShowFolderWriter writer(out, TShowFolderWriter::Part::Everything);
        if (progress)
            writer.AfterSlot = [progress](int slot) { progress->append(slot); };
        return writer.Write(Frames());
    }
};
} // namespace

class TestDesignerShowFolder : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsStore(); }

    void namesOfTheWrittenFiles_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("base");
        QTest::newRow("upper case") << "Beach.JPG"
                                    << "beach.jpg"
                                    << "Beach.JPG"
                                    << "beach";
        QTest::newRow("targa") << "photo.tga"
                               << "photo.tga"
                               << "photo.tga"
                               << "photo";
        QTest::newRow("two dots") << "my.trip.bmp"
                                  << "my.trip.bmp"
                                  << "my.trip.bmp"
                                  << "my";
        QTest::newRow("no picture type") << "Slide.GIF"
                                         << "slide.gif.jpg"
                                         << "Slide.GIF.jpg"
                                         << "slide";
        QTest::newRow("no extension") << "Scan"
                                      << "scan.jpg"
                                      << "Scan.jpg"
                                      << "scan";
        QTest::newRow("start of a type") << "x.jp"
                                         << "x.jp"
                                         << "x.jp"
                                         << "x";
    }
    void namesOfTheWrittenFiles()
    {
        QFETCH(QString, frame);
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, base);
        QCOMPARE(PictureFileName(frame), file);
        QCOMPARE(PictureSectionName(frame), section);
        QCOMPARE(CompanionBaseName(frame), base);
    }

    void picturesOfOneBaseGetNamesOfTheirOwn_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("different bases keep their names")
            << QStringList { "beach.jpg", "Sea.PNG" } << QStringList { "beach.jpg", "sea.png" };
        QTest::newRow("three types of one name") << QStringList { "small.bmp", "small.png", "small.tif" }
                                                 << QStringList { "small.bmp", "small1.png", "small2.tif" };
        QTest::newRow("names that differ in case")
            << QStringList { "a.jpg", "A.jpg" } << QStringList { "a.jpg", "a1.jpg" };
        QTest::newRow("a number already taken by a picture of the show")
            << QStringList { "a.jpg", "a.png", "a1.png" } << QStringList { "a.jpg", "a2.png", "a1.png" };
        QTest::newRow("base before the first dot")
            << QStringList { "my.trip.bmp", "My.hd.jpg" } << QStringList { "my.trip.bmp", "my1.hd.jpg" };
        QTest::newRow("names of no picture type") << QStringList { "scan", "Scan.bmp", "scan.gif" }
                                                  << QStringList { "scan.jpg", "scan1.bmp", "scan2.gif.jpg" };
    }
    void picturesOfOneBaseGetNamesOfTheirOwn()
    {
        QFETCH(QStringList, frames);
        QFETCH(QStringList, files);
        QCOMPARE(ShowFolderFileNames(frames), files);
    }

    // Pictures whose names share the part before the first "." each keep
    // their own caption, description, category and sound in the player.
    void picturesOfOneBaseKeepTheirOwnCompanions()
    {
        ScratchFolder scratch;
        const QString out = scratch.folder(QStringLiteral("Pictures"));
        const QList<QPair<QString, QRgb>> pictures
            = { { "small.bmp", Red }, { "small.png", Green }, { "small.tif", Blue } };
        std::vector<TSlotToWrite> frames;
        for (const auto& [name, colour] : pictures) {
            const QString source = scratch.file(name + QStringLiteral(".bmp"));
            MakePicture(source, 30, 20, colour);
            WriteBytes(scratch.file(name + QStringLiteral(".wav")), name.toUtf8());
            TSlotToWrite slot = Slot(name, source);
            slot.Content.Caption = QStringLiteral("Caption of ") + name;
            slot.Content.Description = { QStringLiteral("About ") + name };
            slot.Content.Category = QStringLiteral("Kind of ") + name;
            slot.Content.Sound = scratch.file(name + QStringLiteral(".wav"));
            frames.push_back(slot);
        }
        frames.push_back(TSlotToWrite());
        const TShowFolderResult result = TShowFolderWriter(out, TShowFolderWriter::Part::Everything).Write(frames);
        QCOMPARE(result.Renamed.size(), 2);

        const TShowFolder reader(out);
        const QStringList entries = reader.BuildPictureList().Entries;
        QCOMPARE(entries.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString name = pictures[i].first;
            const QString entry = entries[i];
            QCOMPARE(reader.ReadCaption(entry), QStringLiteral("Caption of ") + name);
            QCOMPARE(reader.ReadDescription(entry), QStringList { QStringLiteral("About ") + name });
            QCOMPARE(ReadAll(reader.CompanionFile(entry, QStringLiteral(".cat"))),
                (QStringLiteral("Kind of ") + name).toUtf8());
            QCOMPARE(ReadAll(reader.CompanionFile(entry, QStringLiteral(".wav"))), name.toUtf8());
            QVERIFY(Near(CentreColour(Loaded(reader.PicturePath(entry))), pictures[i].second));
            QCOMPARE(TypeOnDisk(reader.PicturePath(entry)), PictureTypeOfFile(name));
        }
    }

    // A build killed part-way leaves a folder that says it is incomplete and
    // plays nothing, never the pictures written so far as a show of their
    // own; the next build takes the folder as its own and clears it, stale
    // temporaries included.
    void killedBuildLeavesNoShowThatPlays()
    {
        ScratchFolder scratch;
        const QString out = scratch.folder(QStringLiteral("Show/Pictures"));
        std::vector<TSlotToWrite> frames;
        for (const char* name : { "t01.jpg", "t02.bmp", "t03.png", "t04.jpg" }) {
            const QString source = scratch.file(name + QStringLiteral(".bmp"));
            MakePicture(source, 50, 40);
            TSlotToWrite slot = Slot(name, source);
            slot.Content.Caption = name;
            frames.push_back(slot);
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            TShowFolderWriter writer(out, TShowFolderWriter::Part::Everything);
            writer.PicturesInFlight = 1;
            writer.AfterSlot = [](int slot) {
                if (slot == 1)
                    ::kill(::getpid(), SIGKILL);
            };
            writer.Write(frames);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // A write the kill cut short leaves a temporary behind.
        const QString stale = QStringLiteral(".t03.png.~%1-0badcafe.tmp").arg(child);
        WriteBytes(out + u'/' + stale, "half a picture");

        QCOMPARE(Listing(out),
            QStringList({ stale, "incomplete.txt", "rozar.ord", "t01.hd", "t01.jpg", "t02.bmp", "t02.hd" }));
        QVERIFY(ReadAll(out + "/incomplete.txt").contains("not complete"));
        QCOMPARE(TShowFolder(out).BuildPictureList().Entries, QStringList());
        QVERIFY(IsBuiltPicturesFolder(out));
        // The marker named every file of the build before the first was
        // written, so all it left is known as the build's.
        QCOMPARE(ListedNames(out + "/incomplete.txt"),
            QStringList({ "built-files.txt", "rozar.opt", "rozar.ord", "t01.hd", "t01.jpg", "t02.bmp", "t02.hd",
                "t03.hd", "t03.png", "t04.hd", "t04.jpg" }));
        QCOMPARE(UsersOwnFiles(out), QStringList());

        // The next build, as Build show runs it.
        EmptyBuiltPicturesFolder(out);
        TShowFolderWriter(out, TShowFolderWriter::Part::Everything).Write(frames);
        QCOMPARE(Listing(out),
            QStringList({ "built-files.txt", "rozar.opt", "rozar.ord", "t01.hd", "t01.jpg", "t02.bmp", "t02.hd",
                "t03.hd", "t03.png", "t04.hd", "t04.jpg" }));
        QCOMPARE(
            TShowFolder(out).BuildPictureList().Entries, QStringList({ "t01.jpg", "t02.bmp", "t03.png", "t04.jpg" }));
    }

    // Build show empties the "Pictures" folder of the show it replaces. A
    // designer killed at any step of that leaves the whole old show or a
    // folder that plays nothing and says it is incomplete, never a cut show
    // whose missing pictures the player cannot open; the next build takes
    // it as its own.
    void killedWhileEmptyingAnOldShowLeavesNoCutShow()
    {
        ScratchFolder scratch;
        const QString built = scratch.folder(QStringLiteral("Built/Pictures"));
        std::vector<TSlotToWrite> frames;
        for (int i = 1; i <= 6; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            const QString source = scratch.file(name + QStringLiteral(".bmp"));
            MakePicture(source, 30, 20);
            TSlotToWrite slot = Slot(name, source);
            slot.Content.Caption = name;
            frames.push_back(slot);
        }
        TShowFolderWriter(built, TShowFolderWriter::Part::Everything).Write(frames);
        const QStringList oldFiles = Listing(built);
        const QStringList oldShow = TShowFolder(built).BuildPictureList().Entries;
        QCOMPARE(oldShow.size(), 6);
        // The marker, then every old file but the order file.
        const int steps = 1 + int(oldFiles.size()) - 1;

        for (int killedAt = 1; killedAt <= steps; ++killedAt) {
            const QString out = scratch.folder(QStringLiteral("Show%1/Pictures").arg(killedAt));
            for (const QString& name : oldFiles)
                QVERIFY(QFile::copy(built + u'/' + name, out + u'/' + name));
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int step = 0;
                EmptyBuiltPicturesFolder(out, [&step, killedAt] {
                    if (++step == killedAt)
                        ::kill(::getpid(), SIGKILL);
                });
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            const QString at = QStringLiteral("killed at step %1").arg(killedAt);
            const TShowFolder player(out);
            const QStringList entries = player.BuildPictureList().Entries;
            for (const QString& entry : entries) {
                QVERIFY2(QFileInfo(player.PicturePath(entry)).isFile(), qPrintable(at + ": " + entry));
                QVERIFY2(player.ReadCaption(entry) == entry, qPrintable(at + ": caption of " + entry));
            }
            QVERIFY2(entries == oldShow || entries.isEmpty(), qPrintable(at));
            const bool oldShowCut = std::any_of(oldFiles.begin(), oldFiles.end(),
                [&](const QString& name) { return !QFileInfo::exists(out + u'/' + name); });
            if (oldShowCut) {
                QVERIFY2(entries.isEmpty(), qPrintable(at));
                QVERIFY2(ReadAll(out + "/incomplete.txt").contains("not complete"), qPrintable(at));
            }
            QVERIFY2(IsBuiltPicturesFolder(out), qPrintable(at));
        }

        // Not killed: only the marker and the empty order stay for the writer.
        const QString out = scratch.folder(QStringLiteral("Whole/Pictures"));
        for (const QString& name : oldFiles)
            QVERIFY(QFile::copy(built + u'/' + name, out + u'/' + name));
        int stepsTaken = 0;
        EmptyBuiltPicturesFolder(out, [&stepsTaken] { ++stepsTaken; });
        QCOMPARE(stepsTaken, steps);
        QCOMPARE(Listing(out), QStringList({ "incomplete.txt", "rozar.ord" }));
        QCOMPARE(ReadAll(out + "/rozar.ord"), QByteArray());
    }

    // Which files of a "Pictures" folder are the user's: those no record of
    // a build names. A show of this designer lists its files; one of an
    // older designer counts its order, its options' sections and their
    // companions; a folder without any record is all the user's. Emptying
    // the old show removes only what a build wrote.
    void usersOwnFilesAreThoseNoBuildRecorded_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("added"); // by the user, after the build
        QTest::addColumn<QStringList>("usersOwn");
        QTest::newRow("a show of this designer")
            << "built" << QStringList { "holiday.jpg", "notes.txt", "p01.wav", "P01.JPG" }
            << QStringList { "P01.JPG", "holiday.jpg", "notes.txt", "p01.wav" };
        QTest::newRow("a build of this designer that stopped")
            << "stopped" << QStringList { "holiday.jpg", "p01.wav" } << QStringList { "holiday.jpg", "p01.wav" };
        QTest::newRow("a show of an older designer")
            << "older" << QStringList { "holiday.jpg", "notes.txt" } << QStringList { "holiday.jpg", "notes.txt" };
        // Nothing tells what that build wrote from what came later: all of
        // it is asked about, and goes to the trash, never unlinked.
        QTest::newRow("an older designer's build killed while it wrote")
            << "older killed" << QStringList { "holiday.jpg" } << QStringList { "holiday.jpg", "t01.hd", "t01.jpg" };
        QTest::newRow("an older designer's build killed with its options begun")
            << "older options" << QStringList { "holiday.jpg" } << QStringList { "holiday.jpg" };
        QTest::newRow("the user's own picture folder")
            << "none" << QStringList { "beach.jpg", "holiday.jpg" } << QStringList { "beach.jpg", "holiday.jpg" };
    }
    void usersOwnFilesAreThoseNoBuildRecorded()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, added);
        QFETCH(QStringList, usersOwn);
        ScratchFolder scratch;
        const QString out = scratch.folder(QStringLiteral("Show/Pictures"));
        const QString source = scratch.file(QStringLiteral("source.bmp"));
        MakePicture(source, 30, 20);
        WriteBytes(scratch.file(QStringLiteral("sea.wav")), "sound");
        TSlotToWrite first = Slot(QStringLiteral("p01.jpg"), source);
        first.Content.Caption = QStringLiteral("First");
        TSlotToWrite second = Slot(QStringLiteral("p02.bmp"), source);
        second.Content.Sound = scratch.file(QStringLiteral("sea.wav"));
        if (folder == "built") {
            TShowFolderWriter(out, TShowFolderWriter::Part::Everything).Write({ first, second });
            // What a write the kill cut short leaves.
            WriteBytes(out + QStringLiteral("/.p02.bmp.~2147483646-0badcafe.tmp"), "half");
        } else if (folder == "stopped") {
            second.Content.SourcePath = scratch.file(QStringLiteral("missing.bmp"));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                TShowFolderWriter(out, TShowFolderWriter::Part::Everything).Write({ first, second }));
        } else if (folder == "older") {
            WriteBytes(out + QStringLiteral("/rozar.ord"), "p01.jpg\r\np02.bmp\r\n");
            WriteBytes(out + QStringLiteral("/rozar.opt"), "[General]\r\n[p01.jpg]\r\nTransition=1\r\n");
            for (const char* name : { "p01.jpg", "p01.hd", "p02.bmp", "p02.wav" })
                WriteBytes(out + u'/' + QLatin1String(name), "old show");
        } else if (folder == "older killed") {
            WriteBytes(out + QStringLiteral("/incomplete.txt"),
                "This show folder is not complete: the show designer stopped while it built it.\r\n"
                "Build the show again into this folder.\r\n");
            WriteBytes(out + QStringLiteral("/rozar.ord"), "");
            WriteBytes(out + QStringLiteral("/t01.jpg"), "picture");
            WriteBytes(out + QStringLiteral("/t01.hd"), "caption");
        } else if (folder == "older options") {
            WriteBytes(out + QStringLiteral("/rozar.opt"), "[General]\r\n[T01.jpg]\r\nTransition=1\r\n");
            WriteBytes(out + QStringLiteral("/t01.jpg"), "picture");
            WriteBytes(out + QStringLiteral("/t01.hd"), "caption");
        }
        for (const QString& name : added)
            WriteBytes(out + u'/' + name, "the user's " + name.toUtf8());

        QCOMPARE(FileNames(UsersOwnFiles(out)), usersOwn);
        if (!IsBuiltPicturesFolder(out)) {
            QCOMPARE(folder, QString("none"));
            return;
        }
        EmptyBuiltPicturesFolder(out);
        QStringList left = usersOwn + QStringList { "incomplete.txt", "rozar.ord" };
        left.sort();
        QCOMPARE(Listing(out), left);
        for (const QString& name : added)
            QCOMPARE(ReadAll(out + u'/' + name), "the user's " + name.toUtf8());
        // The marker lists nothing of the user's, so a later build keeps
        // asking about those files.
        QCOMPARE(FileNames(UsersOwnFiles(out)), usersOwn);
    }

    // Build show over a show the user has put files into, killed (SIGKILL)
    // after every step: each of the user's files moved to the trash, the
    // old show marked and each of its files removed, each file of the new
    // show written. Whatever the step, no file of the user's is lost (it is
    // in the folder or in the trash, whole), the folder plays the old show
    // whole, the new one whole or nothing, and its records still tell each
    // file left as the build's or the user's, so the next build ends the job.
    void killedAnywhereInARebuildLosesNoFileOfTheUser_data()
    {
        QTest::addColumn<bool>("olderShow");
        QTest::addColumn<QStringList>("usersFiles");
        QTest::newRow("over a show of this designer") << false << QStringList { "holiday.jpg", "notes.txt", "p01.wav" };
        QTest::newRow("over a show of an older designer") << true << QStringList { "holiday.jpg", "notes.txt" };
    }
    void killedAnywhereInARebuildLosesNoFileOfTheUser()
    {
        QFETCH(bool, olderShow);
        QFETCH(QStringList, usersFiles);
        ScratchFolder scratch;
        WriteBytes(scratch.file(QStringLiteral("sea.wav")), "sound of the sea");
        const auto framesOf = [&](const QStringList& names, const QString& show) {
            std::vector<TSlotToWrite> frames;
            for (const QString& name : names) {
                const QString source = scratch.file(show + name + QStringLiteral(".bmp"));
                MakePicture(source, 30, 20);
                TSlotToWrite slot = Slot(name, source);
                slot.Content.Caption = show + u' ' + name;
                if (name == QLatin1String("n01.jpg"))
                    slot.Content.Sound = scratch.file(QStringLiteral("sea.wav"));
                frames.push_back(slot);
            }
            return frames;
        };
        const std::vector<TSlotToWrite> oldFrames
            = framesOf({ QStringLiteral("p01.jpg"), QStringLiteral("p02.jpg"), QStringLiteral("p03.bmp") }, "old");
        const std::vector<TSlotToWrite> newFrames
            = framesOf({ QStringLiteral("p02.jpg"), QStringLiteral("n01.jpg"), QStringLiteral("n02.bmp") }, "new");
        const QStringList oldShow = { "p01.jpg", "p02.jpg", "p03.bmp" };
        const QStringList newShow = { "p02.jpg", "n01.jpg", "n02.bmp" };

        // The old show with the user's files in it, in a folder of its own.
        int folders = 0;
        const auto oldShowWithUsersFiles = [&] {
            const QString out = scratch.folder(QStringLiteral("Show%1/Pictures").arg(++folders));
            TShowFolderWriter(out, TShowFolderWriter::Part::Everything).Write(oldFrames);
            if (olderShow)
                QFile::remove(out + QStringLiteral("/built-files.txt"));
            for (const QString& name : usersFiles)
                WriteBytes(out + u'/' + name, "the user's " + name.toUtf8());
            return out;
        };
        // Build show's steps once the user has said Yes.
        const auto rebuild = [&](const QString& out, const std::function<void()>& step) {
            QString error;
            if (!MoveFilesToTrash(UsersOwnFiles(out), &error, step))
                throw std::runtime_error(error.toStdString());
            if (IsBuiltPicturesFolder(out))
                EmptyBuiltPicturesFolder(out, step);
            TShowFolderWriter writer(out, TShowFolderWriter::Part::Everything);
            writer.PicturesInFlight = 1;
            writer.AfterFile = step;
            writer.Write(newFrames);
        };
        const auto usersFilesAreWhole = [&](const QString& out, const QString& at) {
            for (const QString& name : usersFiles) {
                const QString path = out + u'/' + name;
                const QStringList trashed = TrashedFrom(path);
                const bool inFolder = QFileInfo::exists(path);
                QVERIFY2(inFolder + trashed.size() == 1, qPrintable(at + ": " + name + " lost or doubled"));
                QVERIFY2(ReadAll(inFolder ? path : trashed.first()) == "the user's " + name.toUtf8(),
                    qPrintable(at + ": " + name + " changed"));
            }
        };

        const QString whole = oldShowWithUsersFiles();
        int steps = 0;
        rebuild(whole, [&steps] { ++steps; });
        usersFilesAreWhole(whole, QStringLiteral("not killed"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(steps > 20, qPrintable(QString::number(steps)));
        const QStringList newFiles = Listing(whole);
        QCOMPARE(TShowFolder(whole).BuildPictureList().Entries, newShow);

        for (int killedAt = 1; killedAt <= steps; ++killedAt) {
            const QString out = oldShowWithUsersFiles();
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                int step = 0;
                try {
                    rebuild(out, [&step, killedAt] {
                        if (++step == killedAt)
                            ::kill(::getpid(), SIGKILL);
                    });
                } catch (...) { }
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            const QString at = QStringLiteral("killed at step %1 of %2").arg(killedAt).arg(steps);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(at));

            usersFilesAreWhole(out, at);
            if (QTest::currentTestFailed())
                return;
            const TShowFolder player(out);
            const QStringList entries = player.BuildPictureList().Entries;
            QVERIFY2(entries.isEmpty() || entries == oldShow || entries == newShow,
                qPrintable(at + ": plays " + entries.join(u' ')));
            const QString show = entries == oldShow ? QStringLiteral("old") : QStringLiteral("new");
            for (const QString& entry : entries) {
                QVERIFY2(QFileInfo(player.PicturePath(entry)).isFile(), qPrintable(at + ": no picture " + entry));
                QVERIFY2(player.ReadCaption(entry) == show + u' ' + entry, qPrintable(at + ": caption of " + entry));
            }
            QStringList usersLeft;
            for (const QString& name : usersFiles)
                if (QFileInfo::exists(out + u'/' + name))
                    usersLeft.append(name);
            QVERIFY2(FileNames(UsersOwnFiles(out)) == usersLeft,
                qPrintable(at + ": taken as the user's: " + FileNames(UsersOwnFiles(out)).join(u' ')));

            // The next build ends the job.
            rebuild(out, {});
            usersFilesAreWhole(out, at + QStringLiteral(", then built again"));
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(Listing(out) == newFiles, qPrintable(at + ": " + Listing(out).join(u' ')));
            QVERIFY2(TShowFolder(out).BuildPictureList().Entries == newShow, qPrintable(at));
        }
    }

    void goldenShowFolder()
    {
        GoldenShow show;
        QList<int> progress;
        const TShowFolderResult result = show.Build(&progress);
        QCOMPARE(progress, QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        QVERIFY(result.Skipped.isEmpty());

        QCOMPARE(Listing(show.out),
            QStringList({ "a.jpg", "a1.jpg", "beach.cat", "beach.ft", "beach.hd", "beach.jpg", "beach.mpg", "beach.wav",
                "built-files.txt", "my.hd", "my.trip.bmp", "photo.hd", "photo.tga", "photo1.hd", "photo1.jpg",
                "rozar.opt", "rozar.ord", "slide.gif.jpg" }));
        // The list of what the build wrote names every file, itself too.
        QCOMPARE(ListedNames(show.out + "/built-files.txt"), Listing(show.out));
        QCOMPARE(ReadAll(show.out + "/rozar.ord"),
            QByteArray("beach.jpg\r\nphoto.tga\r\nmy.trip.bmp\r\nslide.gif.jpg\r\na.jpg\r\na1.jpg\r\nphoto1.jpg\r\n"));
        // No show options key: "[General]" alone, then one section per
        // picture; a renamed picture's section bears its file name.
        QCOMPARE(ReadAll(show.out + "/rozar.opt"),
            QByteArray("[General]\r\n"
                       "[Beach.JPG]\r\nTransition=3\r\nTransition speed=40\r\n"
                       "[photo.tga]\r\nTransition=15\r\nTransition speed=20\r\n"
                       "[my.trip.bmp]\r\nTransition=-1\r\nTransition speed=100\r\n"
                       "[slide.gif.jpg]\r\nTransition=7\r\nTransition speed=9\r\n"
                       "[a.jpg]\r\nTransition=1\r\nTransition speed=11\r\n"
                       "[a1.jpg]\r\nTransition=2\r\nTransition speed=22\r\n"
                       "[photo1.jpg]\r\nTransition=15\r\nTransition speed=20\r\n"));
        QCOMPARE(ReadAll(show.out + "/beach.hd"), QByteArray("Sunny day"));
        QCOMPARE(ReadAll(show.out + "/beach.cat"), QByteArray("Holiday"));
        QCOMPARE(ReadAll(show.out + "/beach.ft"), QByteArray("Line one\r\n\r\nLine three\r\n"));
        QCOMPARE(ReadAll(show.out + "/beach.wav"), show.sound);
        QCOMPARE(ReadAll(show.out + "/beach.mpg"), QByteArray("mpeg bytes"));
        QCOMPARE(ReadAll(show.out + "/my.hd"), QByteArray("Trip"));
        QCOMPARE(ReadAll(show.out + "/photo.hd"), QByteArray("Targa"));
        QCOMPARE(ReadAll(show.out + "/photo1.hd"), QByteArray("Later"));
    }

    void picturesAreWrittenInTheFormatOfTheirNames()
    {
        GoldenShow show;
        show.Build();
        const QList<QPair<QString, int>> expected = { { "beach.jpg", ptJpeg }, { "photo.tga", ptTga },
            { "my.trip.bmp", ptBmp }, { "slide.gif.jpg", ptJpeg }, { "a.jpg", ptJpeg } };
        for (const auto& [name, type] : expected) {
            const QString path = show.out + u'/' + name;
            QCOMPARE(TypeOnDisk(path), type);
            const TDibGraphic picture = Loaded(path);
            QVERIFY2(!picture.IsEmpty(), qPrintable(name));
        }
        QCOMPARE(Loaded(show.out + "/photo.tga").Width(), 40);
        QVERIFY(Near(CentreColour(Loaded(show.out + "/my.trip.bmp")), Red));
        // a.jpg and A.jpg are two pictures.
        QVERIFY(Near(CentreColour(Loaded(show.out + "/a.jpg")), Green));
        QVERIFY(Near(CentreColour(Loaded(show.out + "/a1.jpg")), Blue));
    }

    void showOptionsKeyIsCopiedIntoGeneral()
    {
        TRegIniFile key { QLatin1String(ShowOptionsKey) };
        QVERIFY(key.WriteString(QString(), QStringLiteral("Delay"), QStringLiteral("9")));
        QVERIFY(key.WriteString(QString(), QStringLiteral("Caption Colour"), QStringLiteral("255")));
        QVERIFY(key.WriteString(QString(), QStringLiteral("Nothing"), QString()));
        QVERIFY(key.WriteString(QString(), QStringLiteral("Repeat"), QStringLiteral("1")));
        ScratchFolder scratch;
        const QString options = scratch.file(QStringLiteral("rozar.opt"));
        WriteBytes(options, "[Old]\r\nstale=1\r\n");
        WriteGeneral(options);
        QCOMPARE(ReadAll(options), QByteArray("[General]\r\nDelay=9\r\nCaption Colour=255\r\nRepeat=1\r\n"));
    }

    void fullSizePictureCarriesTheEditsInOrder()
    {
        ScratchFolder scratch;
        // Larger than a frame's panel, so a frame's small copy would show.
        TDibGraphic source = FlatPicture(600, 300, Blue);
        PaintColumns(source, 0, 300, Red);
        PaintColumns(source, 0, 20, Green);
        const QString sourcePath = scratch.file(QStringLiteral("source.bmp"));
        QVERIFY(SavePictureFile(source, sourcePath, ptBmp));
        const QString out = scratch.folder(QStringLiteral("out"));

        const TEditList edits
            = { { TEditKind::Rotate, 90 }, { TEditKind::FlipHorizontal, 0 }, { TEditKind::Brightness, 3 } };
        TSlotToWrite slot = Slot(QStringLiteral("turned.bmp"), sourcePath);
        slot.Content.Edits = edits;
        TShowFolderWriter(out, TShowFolderWriter::Part::PicturesOnly).Write({ slot });

        TDibGraphic expected = source;
        QVERIFY(ApplyEdits(expected, edits));
        const TDibGraphic written = Loaded(out + "/turned.bmp");
        QCOMPARE(written.Width(), 300);
        QCOMPARE(written.Height(), 600);
        QVERIFY(written.ToQImage().convertToFormat(QImage::Format_RGB32)
            == expected.ToQImage().convertToFormat(QImage::Format_RGB32));
        // The same steps in another order give another picture.
        TDibGraphic reordered = source;
        QVERIFY(ApplyEdits(reordered, { edits[1], edits[0], edits[2] }));
        QVERIFY(written.ToQImage().convertToFormat(QImage::Format_RGB32)
            != reordered.ToQImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(Listing(out), QStringList({ "turned.bmp" }));
    }

    // A picture without edits whose type stays is copied byte for byte (a
    // camera's JPEG at quality 92 is not encoded again at 75); an edit, or
    // a name of another type than the file's content, writes it afresh.
    void unchangedPicturesAreCopiedAsTheyAre_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("writtenType");
        QTest::newRow("jpeg as it was") << "camera.jpg"
                                        << "camera.jpg" << false << true << int(ptJpeg);
        QTest::newRow("jpeg under a new name") << "camera.jpg"
                                               << "Beach.JPG" << false << true << int(ptJpeg);
        QTest::newRow("bmp as it was") << "plain.bmp"
                                       << "plain.bmp" << false << true << int(ptBmp);
        QTest::newRow("jpeg rotated") << "camera.jpg"
                                      << "camera.jpg" << true << false << int(ptJpeg);
        QTest::newRow("jpeg named png") << "camera.jpg"
                                        << "camera.png" << false << false << int(ptPng);
        QTest::newRow("png misnamed jpg") << "wrong.jpg"
                                          << "wrong.jpg" << false << false << int(ptJpeg);
    }
    void unchangedPicturesAreCopiedAsTheyAre()
    {
        QFETCH(QString, source);
        QFETCH(QString, frame);
        QFETCH(bool, edited);
        QFETCH(bool, copied);
        QFETCH(int, writtenType);
        ScratchFolder scratch;
        TDibGraphic picture = FlatPicture(64, 48, Blue);
        PaintColumns(picture, 0, 20, Red);
        TJpegGraphic camera;
        camera.Quality = 92;
        camera.AssignPicture(picture);
        QVERIFY(camera.SaveToFile(scratch.file("camera.jpg")));
        QVERIFY(SavePictureFile(picture, scratch.file("plain.bmp"), ptBmp));
        QVERIFY(SavePictureFile(picture, scratch.file("wrong.jpg"), ptPng));

        TSlotToWrite slot = Slot(frame, scratch.file(source));
        if (edited)
            slot.Content.Edits = { { TEditKind::Rotate, 90 } };
        const QString out = scratch.folder(QStringLiteral("out"));
        TShowFolderWriter(out, TShowFolderWriter::Part::PicturesOnly).Write({ slot });
        const QString written = out + u'/' + PictureFileName(frame);
        QCOMPARE(ReadAll(written) == ReadAll(scratch.file(source)), copied);
        QCOMPARE(TypeOnDisk(written), writtenType);
        QCOMPARE(Loaded(written).Width(), edited ? 48 : 64);
    }

    void namesThatLeaveTheFolderWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../evil.jpg";
        QTest::newRow("subfolder") << "sub/evil.jpg";
        QTest::newRow("windows separator") << "..\\evil.jpg";
        QTest::newRow("absolute") << "/tmp/evil.jpg";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("hidden") << ".evil.jpg";
        QTest::newRow("control character") << "evil\n.jpg";
    }
    void namesThatLeaveTheFolderWriteNothing()
    {
        QFETCH(QString, name);
        ScratchFolder scratch;
        const QString source = scratch.file(QStringLiteral("red.bmp"));
        MakePicture(source);
        const QString out = scratch.folder(QStringLiteral("show/Pictures"));
        const std::vector<TSlotToWrite> frames = { Slot(QStringLiteral("good.jpg"), source), Slot(name, source) };
        for (const auto part : { TShowFolderWriter::Part::Everything, TShowFolderWriter::Part::PicturesOnly }) {
            try {
                TShowFolderWriter(out, part).Write(frames);
                QFAIL("the name was taken");
            } catch (const std::runtime_error& error) {
                QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("plain file name")), error.what());
            }
            QCOMPARE(Listing(out), QStringList());
        }
        QCOMPARE(Listing(scratch.path() + "/show"), QStringList());
    }

    void frameWithoutPictureIsSkipped()
    {
        ScratchFolder scratch;
        const QString source = scratch.file(QStringLiteral("red.bmp"));
        MakePicture(source);
        const QString out = scratch.folder(QStringLiteral("out"));
        TSlotToWrite aborted = Slot(QStringLiteral("dragged.jpg"), scratch.file(QStringLiteral("dragged.jpg")));
        aborted.HasPicture = false;
        const TShowFolderResult result
            = TShowFolderWriter(out, TShowFolderWriter::Part::Everything)
                  .Write({ Slot(QStringLiteral("one.jpg"), source), aborted, Slot(QStringLiteral("two.jpg"), source) });
        QCOMPARE(result.Skipped, QStringList({ "dragged.jpg" }));
        QCOMPARE(ReadAll(out + "/rozar.ord"), QByteArray("one.jpg\r\ntwo.jpg\r\n"));
        QVERIFY(!QFile::exists(out + "/dragged.jpg"));
    }

    // "rozar.opt" is written from memory once the pictures are out, not
    // rewritten whole for every picture (which grows with the square of the show).
    void showOptionsAreWrittenOnceAtTheEnd()
    {
        GoldenShow show;
        TShowFolderWriter writer(show.out, TShowFolderWriter::Part::Everything);
        QList<QByteArray> seen;
        writer.AfterSlot = [&](int) { seen.append(ReadAll(show.out + "/rozar.opt")); };
        writer.Write(show.Frames());
        QCOMPARE(seen.size(), 10);
        for (const QByteArray& options : seen)
            QCOMPARE(options, QByteArray("<missing>"));
        QVERIFY(ReadAll(show.out + "/rozar.opt").contains("[photo1.jpg]\r\nTransition=15\r\n"));
    }

    void failureStopsAtItsFrameWithoutHalfFiles_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing sound") << "sound"
                                       << "sound file";
        QTest::newRow("missing picture") << "picture"
                                         << "does not exist";
        QTest::newRow("damaged picture") << "damaged"
                                         << "Cannot make the picture of second.jpg";
        QTest::newRow("sound is a device") << "device"
                                           << "not a plain file";
    }
    void failureStopsAtItsFrameWithoutHalfFiles()
    {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        ScratchFolder scratch;
        const QString source = scratch.file(QStringLiteral("red.bmp"));
        MakePicture(source);
        const QString out = scratch.folder(QStringLiteral("out"));
        TSlotToWrite second = Slot(QStringLiteral("second.jpg"), source);
        if (broken == "sound")
            second.Content.Sound = scratch.file(QStringLiteral("missing.wav"));
        if (broken == "device")
            second.Content.Sound = QStringLiteral("/dev/zero");
        if (broken == "picture")
            second.Content.SourcePath = scratch.file(QStringLiteral("missing.bmp"));
        if (broken == "damaged") {
            second.Content.SourcePath = scratch.file(QStringLiteral("damaged.bmp"));
            MakeFile(second.Content.SourcePath, 300);
        }
        const std::vector<TSlotToWrite> frames
            = { Slot(QStringLiteral("first.jpg"), source), second, Slot(QStringLiteral("third.jpg"), source) };
        try {
            TShowFolderWriter writer(out, TShowFolderWriter::Part::Everything);
            writer.PicturesInFlight = 3;
            writer.Write(frames);
            QFAIL("the build went on");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
        }
        // The folder says it is incomplete, and its empty order plays nothing.
        QStringList expected = { "first.jpg", "incomplete.txt", "rozar.ord" };
        if (broken == "sound" || broken == "device")
            expected.append("second.jpg");
        QCOMPARE(Listing(out), expected);
        QCOMPARE(TShowFolder(out).BuildPictureList().Entries, QStringList());
    }

    void chunkedCopy_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one buffer") << 8192;
        QTest::newRow("two buffers and a rest") << 20000;
    }
    void chunkedCopy()
    {
        QFETCH(int, size);
        ScratchFolder scratch;
        const QString source = scratch.file(QStringLiteral("in.wav"));
        const QString target = scratch.file(QStringLiteral("out.wav"));
        WriteBytes(source, Pattern(size));
        WriteBytes(target, QByteArray(30000, 'o')); // longer than any source
        CopyFileChunked(source, target);
        QCOMPARE(ReadAll(target), Pattern(size));
    }

    void failedCopyKeepsTheOldTarget()
    {
        ScratchFolder scratch;
        const QString target = scratch.file(QStringLiteral("out.wav"));
        WriteBytes(target, "old");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyFileChunked(scratch.file("missing.wav"), target));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CopyFileChunked(QStringLiteral("/dev/zero"), target));
        QCOMPARE(ReadAll(target), QByteArray("old"));
        QCOMPARE(Listing(scratch.path()), QStringList({ "out.wav" }));
    }

    void sourcesAreFoundByTheirRealNames()
    {
        ScratchFolder scratch;
        const QString sources = scratch.folder(QStringLiteral("My Pics"));
        MakePicture(sources + QStringLiteral("/Photo.JPG.bmp"));
        WriteBytes(sources + QStringLiteral("/Sea.WAV"), "sound");
        const QString out = scratch.folder(QStringLiteral("out"));
        TSlotToWrite slot
            = Slot(QStringLiteral("photo.jpg"), scratch.path() + QStringLiteral("/my pics/photo.jpg.bmp"));
        slot.Content.Sound = QString(scratch.path() + QStringLiteral("/MY PICS/sea.wav")).replace(u'/', u'\\');
        TShowFolderWriter(out, TShowFolderWriter::Part::Everything).Write({ slot });
        QCOMPARE(ReadAll(out + "/photo.wav"), QByteArray("sound"));
        QCOMPARE(TypeOnDisk(out + "/photo.jpg"), ptJpeg);
    }

    void parallelBuildKeepsOrderAndNames()
    {
        const auto FileOfSlot = [](int i) {
            return i < 10 ? QStringLiteral("p%1.bmp").arg(i)
                          : QStringLiteral("p%1").arg(i - 10) + QStringLiteral("1.bmp");
        };
        ScratchFolder scratch;
        const QString red = scratch.file(QStringLiteral("red.bmp"));
        const QString blue = scratch.file(QStringLiteral("blue.bmp"));
        MakePicture(red, 64, 48, Red);
        MakePicture(blue, 64, 48, Blue);
        const QString out = scratch.folder(QStringLiteral("out"));
        std::vector<TSlotToWrite> frames;
        QByteArray order;
        for (int i = 0; i < 14; ++i) {
            // p0.bmp to p9.bmp, then p0.bmp to p3.bmp again, written as p01.bmp to p31.bmp.
            frames.push_back(Slot(QStringLiteral("p%1.bmp").arg(i % 10), i < 10 ? red : blue, i));
            order += FileOfSlot(i).toUtf8() + "\r\n";
        }
        QList<int> progress;
        TShowFolderWriter writer(out, TShowFolderWriter::Part::Everything);
        writer.PicturesInFlight = 3;
        writer.AfterSlot = [&progress](int slot) { progress.append(slot); };
        writer.Write(frames);
        QCOMPARE(progress.size(), 14);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(ReadAll(out + "/rozar.ord"), order);
        for (int i = 0; i < 14; ++i)
            QCOMPARE(CentreColour(Loaded(out + u'/' + FileOfSlot(i))), i < 10 ? Red : Blue);
        TShowFolder reader(out);
        QCOMPARE(reader.ReadTransitionSettings(QStringLiteral("p2.bmp")).Transition, 2);
        QCOMPARE(reader.ReadTransitionSettings(QStringLiteral("p21.bmp")).Transition, 12);
    }

    void playerReadsTheBuiltShow()
    {
        GoldenShow show;
        show.Build();
        const TShowFolder reader(show.out);
        const TPictureList list = reader.BuildPictureList();
        QCOMPARE(list.Entries,
            QStringList({ "beach.jpg", "photo.tga", "my.trip.bmp", "slide.gif.jpg", "a.jpg", "a1.jpg", "photo1.jpg" }));
        for (const QString& entry : list.Entries)
            QVERIFY2(!reader.PicturePath(entry).isEmpty(), qPrintable(entry));
        QCOMPARE(reader.ReadCaption(QStringLiteral("beach.jpg")), QStringLiteral("Sunny day"));
        QCOMPARE(reader.ReadDescription(QStringLiteral("beach.jpg")), QStringList({ "Line one", "", "Line three" }));
        QCOMPARE(reader.ReadCaption(QStringLiteral("my.trip.bmp")), QStringLiteral("Trip"));
        QCOMPARE(reader.ReadCaption(QStringLiteral("photo.tga")), QStringLiteral("Targa"));
        QCOMPARE(reader.ReadCaption(QStringLiteral("photo1.jpg")), QStringLiteral("Later"));
        QCOMPARE(reader.CompanionFile(QStringLiteral("beach.jpg"), QStringLiteral(".wav")), show.out + "/beach.wav");
        const QList<QPair<QString, TTransitionSettings>> transitions
            = { { "beach.jpg", { 3, 40 } }, { "photo.tga", { 15, 20 } }, { "slide.gif.jpg", { 7, 9 } },
                  { "a.jpg", { 1, 11 } }, { "a1.jpg", { 2, 22 } }, { "photo1.jpg", { 15, 20 } } };
        for (const auto& [entry, expected] : transitions) {
            const TTransitionSettings read = reader.ReadTransitionSettings(entry);
            QCOMPARE(read.Transition, expected.Transition);
            QCOMPARE(read.TransitionSpeed, expected.TransitionSpeed);
        }
    }
};

MORVELL_TEST_MAIN(TestDesignerShowFolder)
#include "test_designer_showfolder.moc"
