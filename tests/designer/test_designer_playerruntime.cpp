// The player's run-time folder and the folders the show commands prepare:
// copying with the permission bits kept, gathering "forsshow", copying it
// into a show folder, clearing an old "Pictures" folder, what a folder
// chosen for a show holds of the user's own, the show's sources a build
// would remove or replace, the desktop rule and the screen saver hand-over
// as the saver reads it.
#include "designerfixture.h"
#include "paths.h"
#include "playerruntime.h"
#include "runtimefixture.h"
#include "saverhandover.h"
#include "saversettings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QStringList EntryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class TestPlayerRuntime : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsStore(); }

    void copyNamedFileKeepsContentAndExecutableBit()
    {
        ScratchFolder scratch;
        const QString from = scratch.folder("from");
        const QString to = scratch.folder("to");
        // Larger than one block and not a multiple of it.
        QByteArray program(4096 * 3 + 17, '\0');
        for (qsizetype i = 0; i < program.size(); ++i)
            program[i] = char(i * 7);
        WriteText(from + "/plaviso", program);
        MakeExecutable(from + "/plaviso");

        QString error;
        QVERIFY2(CopyNamedFile(from, "plaviso", false, "player", to, &error), qPrintable(error));
        QCOMPARE(ReadBytes(to + "/player"), program);
        QVERIFY(QFileInfo(to + "/player").isExecutable());
    }

    void copyNamedFileFailIfExists_data()
    {
        QTest::addColumn<bool>("failIfExists");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("replaces") << false << QByteArray("new");
        QTest::newRow("keeps the existing file") << true << QByteArray("old");
    }
    void copyNamedFileFailIfExists()
    {
        QFETCH(bool, failIfExists);
        QFETCH(QByteArray, expected);
        ScratchFolder scratch;
        WriteText(scratch.file("a.txt"), "new");
        WriteText(scratch.file("b.txt"), "old");
        QCOMPARE(CopyNamedFile(scratch.path(), "a.txt", failIfExists, "b.txt", scratch.path()), !failIfExists);
        QCOMPARE(ReadBytes(scratch.file("b.txt")), expected);
    }

    void copyNamedFileFailureLeavesTargetWhole()
    {
        ScratchFolder scratch;
        WriteText(scratch.file("target"), "good");
        QString error;
        QVERIFY(!CopyNamedFile(scratch.path(), "missing", false, "target", scratch.path(), &error));
        QVERIFY2(error.contains("missing"), qPrintable(error));
        QCOMPARE(ReadBytes(scratch.file("target")), QByteArray("good"));
        // No temporary file is left beside it.
        QCOMPARE(EntryNames(scratch.path()), QStringList { "target" });
    }

    void gatheringListEndsWithItsMarker()
    {
        const QStringList list = PlayerRuntimeGatheringList();
        QCOMPARE(list.mid(0, 3), (QStringList { "capture.chm", "morvell.chm", "album.chm" }));
        QCOMPARE(list.last(), PlayerRuntimeMarker());
        QVERIFY(PlayerRuntimeMarker().startsWith("libmorvellbits.so"));
    }

    void gatheringCopiesWhatIsThereAndSkipsTheRest()
    {
        ScratchFolder scratch;
        const QString program = scratch.path();
        WriteText(program + "/morvell/what_you_can_do.htm", "<p>help</p>"); // help as a folder of pages
        WriteText(program + "/album.chm", "compiled help"); // help as a file
        WriteText(program + "/capture", "a program"); // a program of a help file's name is no help
        WriteText(program + "/" + PlayerRuntimeMarker(), "library");
        // So "capture.chm" is missing and skipped.

        QCOMPARE(GatherPlayerRuntime(program), 3);
        const QString runtime = program + "/forsshow";
        QCOMPARE(ReadBytes(runtime + "/morvell/what_you_can_do.htm"), QByteArray("<p>help</p>"));
        QCOMPARE(ReadBytes(runtime + "/album.chm"), QByteArray("compiled help"));
        QCOMPARE(ReadBytes(runtime + "/" + PlayerRuntimeMarkerPath()), QByteArray("library"));
        QVERIFY(!QFileInfo::exists(runtime + "/capture.chm"));
        QVERIFY(!QFileInfo::exists(runtime + "/capture"));
    }

    void gatheringRunsOnlyWithoutTheMarker()
    {
        ScratchFolder scratch;
        const QString program = scratch.path();
        WriteText(program + "/album.chm", "new help");
        WriteText(program + "/" + PlayerRuntimeMarker(), "library");
        // A complete folder is left as it is.
        WriteText(program + "/forsshow/album.chm", "old help");
        WriteText(program + "/forsshow/" + PlayerRuntimeMarkerPath(), "library");
        QCOMPARE(GatherPlayerRuntime(program), 0);
        QCOMPARE(ReadBytes(program + "/forsshow/album.chm"), QByteArray("old help"));

        // One whose gathering stopped before the marker is gathered again.
        QFile::remove(program + "/forsshow/" + PlayerRuntimeMarkerPath());
        QCOMPARE(GatherPlayerRuntime(program), 2);
        QCOMPARE(ReadBytes(program + "/forsshow/album.chm"), QByteArray("new help"));
    }

    void copyPlayerRuntimeCopiesTheWholeFolder()
    {
        ScratchFolder scratch;
        const QString program = scratch.folder("program");
        const QString runtime = scratch.folder("program/forsshow");
        WriteText(runtime + "/plaviso", "#!/bin/sh\n");
        MakeExecutable(runtime + "/plaviso");
        WriteText(runtime + "/qt.conf", "[Paths]\n");
        WriteText(runtime + "/plugins/platforms/libqxcb.so", "plugin");
        WriteText(runtime + "/.hidden", "left out");
        const QString output = scratch.folder("show");
        WriteText(output + "/qt.conf", "old");

        QString error;
        QVERIFY2(CopyPlayerRuntime(program, output, &error), qPrintable(error));
        QCOMPARE(EntryNames(output), (QStringList { "plaviso", "plugins", "qt.conf" }));
        QVERIFY(QFileInfo(output + "/plaviso").isExecutable());
        QCOMPARE(ReadBytes(output + "/qt.conf"), QByteArray("[Paths]\n"));
        QCOMPARE(ReadBytes(output + "/plugins/platforms/libqxcb.so"), QByteArray("plugin"));
    }

    void copyPlayerRuntimeFailures()
    {
        ScratchFolder scratch;
        QString error;
        // No "forsshow" at all.
        QVERIFY(!CopyPlayerRuntime(scratch.folder("empty"), scratch.folder("out1"), &error));
        QVERIFY2(error.contains("forsshow"), qPrintable(error));
        // A "forsshow" that lacks the player (only gathered files in it).
        WriteText(scratch.file("gathered/forsshow/album.chm"), "help");
        QVERIFY(!CopyPlayerRuntime(scratch.file("gathered"), scratch.folder("out1"), &error));
        QVERIFY2(error.contains("plaviso"), qPrintable(error));
        QCOMPARE(EntryNames(scratch.file("out1")), QStringList());

        // A file that cannot be read (a link to nothing) stops the copy and is named.
        const QString program = scratch.folder("program");
        WriteText(program + "/forsshow/plaviso", "player");
        QVERIFY(QFile::link(program + "/forsshow/gone.so", program + "/forsshow/libgone.so.1"));
        QVERIFY(!CopyPlayerRuntime(program, scratch.folder("out2"), &error));
        QVERIFY2(error.contains("libgone.so.1"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(scratch.file("out2/libgone.so.1")));
    }

    void clearFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("folderLeft");
        QTest::newRow("all long names, removed")
            << QStringList { "a.jpg1", "rozar.ord", "beach.hd" } << true << QStringList {} << false;
        QTest::newRow("all long names, kept")
            << QStringList { "a.jpg1", "rozar.opt" } << false << QStringList {} << true;
        QTest::newRow("four characters survive") << QStringList { "a.hd", "b.ft", "abc", "photo.jpg" } << true
                                                 << QStringList { "a.hd", "abc", "b.ft" } << true;
        QTest::newRow("subfolders stay") << QStringList { "thumbs/x.jpg", "photo.jpg" } << true
                                         << QStringList { "thumbs" } << true;
        QTest::newRow("hidden files go") << QStringList { ".hidden", "a.bmp" } << true << QStringList {} << false;
    }
    void clearFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, remove);
        QFETCH(QStringList, left);
        QFETCH(bool, folderLeft);
        ScratchFolder scratch;
        const QString folder = scratch.folder("Pictures");
        for (const QString& name : files)
            WriteText(folder + "/" + name, "x");
        QCOMPARE(ClearableFiles(folder).size(), files.size() - left.size());
        ClearFolder(folder, remove);
        QCOMPARE(QFileInfo(folder).isDir(), folderLeft);
        if (folderLeft)
            QCOMPARE(EntryNames(folder), left);
    }

    void clearFolderRemovesLinksNotWhatTheyPointAt()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("Pictures");
        const QString precious = scratch.folder("precious");
        WriteText(precious + "/holiday.jpg", "picture");
        QVERIFY(QFile::link(precious + "/holiday.jpg", folder + "/linked.jpg"));
        QVERIFY(QFile::link(precious, folder + "/linkedfolder"));
        ClearFolder(folder, true);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(ReadBytes(precious + "/holiday.jpg"), QByteArray("picture"));
    }

    void builtPicturesFolderIsKnownByItsOrderFile()
    {
        ScratchFolder scratch;
        const QString folder = scratch.folder("Pictures");
        QVERIFY(!IsBuiltPicturesFolder(folder));
        WriteText(folder + "/ROZAR.ORD", "a.jpg\r\n");
        QVERIFY(IsBuiltPicturesFolder(folder));
    }

    // What a folder chosen for a show holds of the user's own, beside which a
    // build would put the player and its libraries. Each layout is a list of
    // paths made in the folder (a trailing "/" makes an empty folder); the
    // designer's "forsshow" holds plaviso, qt.conf and lib/.
    void usersOwnEntriesBesideAShow_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QStringList>("own");
        QTest::newRow("an empty folder") << QStringList {} << QStringList {};
        QTest::newRow("the user's photos, a subfolder, a hidden file") << QStringList { "a.jpg", "notes.txt",
            "2019/old.jpg", ".directory" } << QStringList { ".directory", "2019", "a.jpg", "notes.txt" };
        QTest::newRow("a show folder a build wrote, a note beside it") << QStringList { "plaviso", "qt.conf",
            "lib/libx.so", "Pictures/rozar.ord", "readme.txt" } << QStringList {};
        QTest::newRow("a built show whose folder is spelt in lower case")
            << QStringList { "plaviso", "pictures/built-files.txt" } << QStringList {};
        QTest::newRow("the player's names with no build's mark are the user's")
            << QStringList { "lib/mine.txt", "qt.conf" } << QStringList { "lib", "qt.conf" };
        QTest::newRow("a build stopped once the player was copied")
            << QStringList { "lib/libx.so", "plaviso", "qt.conf", "mine.jpg" } << QStringList { "mine.jpg" };
        QTest::newRow("a build's Pictures, the player gone")
            << QStringList { "Pictures/built-files.txt", "qt.conf", "mine.jpg" } << QStringList { "mine.jpg" };
        QTest::newRow("an empty Pictures") << QStringList { "Pictures/" } << QStringList {};
        QTest::newRow("a Pictures of the user's own")
            << QStringList { "Pictures/2019/a.jpg" } << QStringList { "Pictures" };
        QTest::newRow("the player beside a Pictures of the user's own")
            << QStringList { "plaviso", "Pictures/a.jpg" } << QStringList { "Pictures" };
        QTest::newRow("a file named Pictures") << QStringList { "Pictures" } << QStringList { "Pictures" };
    }
    void usersOwnEntriesBesideAShow()
    {
        QFETCH(QStringList, layout);
        QFETCH(QStringList, own);
        ScratchFolder scratch;
        const QString program = scratch.folder("program");
        WriteText(program + "/forsshow/plaviso", "player");
        WriteText(program + "/forsshow/qt.conf", "[Paths]\n");
        WriteText(program + "/forsshow/lib/libx.so", "library");
        const QString output = scratch.folder("show");
        for (const QString& path : layout) {
            if (path.endsWith('/'))
                QVERIFY(QDir().mkpath(output + "/" + path));
            else
                WriteText(output + "/" + path, "x");
        }
        QStringList found;
        for (const QString& path : UsersOwnEntries(output, program))
            found.append(QDir(output).relativeFilePath(path));
        QCOMPARE(found, own);
    }

    // The files a show is made from that a build into a folder would remove
    // (everything of its "Pictures" goes, to the trash or for good) or write
    // over (the player's files); the folder itself is never touched.
    void sourcesInTheBuildsWay_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("source"); // in the show folder
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("inTheWay");
        QTest::newRow("a picture in Pictures") << "picture"
                                               << "Pictures/a.bmp" << false << true;
        QTest::newRow("a picture in pictures, named in another case") << "picture"
                                                                      << "PICTURES/A.BMP" << false << true;
        QTest::newRow("a picture reached through a link to Pictures") << "picture"
                                                                      << "linked/a.bmp" << false << true;
        QTest::newRow("a sound where the libraries go") << "sound"
                                                        << "lib/tune.wav" << false << true;
        QTest::newRow("a video that is the player's file") << "video"
                                                           << "qt.conf" << false << true;
        QTest::newRow("a picture beside Pictures") << "picture"
                                                   << "a.bmp" << false << false;
        QTest::newRow("a document beside Pictures") << "document"
                                                    << "letter.doc" << false << false;
        QTest::newRow("a deleted frame's picture in Pictures") << "picture"
                                                               << "Pictures/a.bmp" << true << false;
    }
    void sourcesInTheBuildsWay()
    {
        QFETCH(QString, field);
        QFETCH(QString, source);
        QFETCH(bool, deleted);
        QFETCH(bool, inTheWay);
        ScratchFolder scratch;
        const QString program = scratch.folder("program");
        WriteText(program + "/forsshow/plaviso", "player");
        WriteText(program + "/forsshow/qt.conf", "[Paths]\n");
        WriteText(program + "/forsshow/lib/libx.so", "library");
        const QString output = scratch.folder("show");
        for (const char* name : { "Pictures/a.bmp", "a.bmp", "letter.doc", "lib/tune.wav", "qt.conf" })
            WriteText(output + "/" + name, "x");
        QVERIFY(QFile::link(output + "/Pictures", output + "/linked"));

        std::vector<TFrameContent> frames(2); // a picture's frame and the trailing one
        frames[0].Name = "a.bmp";
        frames[0].SourcePath = scratch.folder("elsewhere") + "/a.bmp";
        QString& field0 = field == "picture" ? frames[0].SourcePath
            : field == "sound"               ? frames[0].Sound
            : field == "video"               ? frames[0].Video
                                             : frames[0].Wp;
        field0 = output + "/" + source;
        frames[0].Deleted = deleted;
        QCOMPARE(SourcesInTheBuildsWay(frames, output, program).size(), inTheWay ? 1 : 0);
    }

    void desktopRule_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop folder") << "/home/me/Desktop/Show" << true;
        QTest::newRow("any letter case") << "/home/me/DESKTOP" << true;
        QTest::newRow("inside a word") << "/data/mydesktopfiles" << true;
        QTest::newRow("elsewhere") << "/home/me/Shows/Summer" << false;
        QTest::newRow("split word") << "/home/me/desk top" << false;
    }
    void desktopRule()
    {
        QFETCH(QString, folder);
        QFETCH(bool, desktop);
        QCOMPARE(IsOnDesktop(folder), desktop);
    }

    void desktopFolderOfAnotherNameCounts()
    {
        // A German desktop: the folder is named in the user's folder settings.
        const QString settings
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/user-dirs.dirs";
        WriteText(settings, "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QCOMPARE(desktop, QDir::homePath() + "/Schreibtisch");
        QVERIFY(IsOnDesktop(QDir::homePath() + "/Schreibtisch/Show"));
        QVERIFY(IsOnDesktop(QDir::homePath() + "/Schreibtisch"));
        QVERIFY(!IsOnDesktop(QDir::homePath() + "/Schreibtischlampe"));
        QFile::remove(settings);
    }

    void testShowFolderIsPrivate()
    {
        const QString folder = TestShowFolder();
        QVERIFY(folder.endsWith("/qbstemp/"));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!(QFile::permissions(folder) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup)));
    }

    void saverHandOverIsWhatTheSaverReads()
    {
        const QString pictures = SaverRootFolder() + "/pictures";
        QVERIFY(WriteSaverHandOver(pictures));
        QCOMPARE(ReadSaverSettings(QString()).ImageDirectory, pictures);
        QCOMPARE(ReadSaverSettings(QString()).Delay, 5);
        TRegIniFile desktop("\\Control panel\\desktop", false);
        QCOMPARE(desktop.ReadString(QString(), "scrnsave.exe", QString()), WindowsFolder() + "qbssaver.scr");
        QCOMPARE(SaverRootFolder(), WindowsFolder() + "QBSSaver");
    }

    void saverRootKeepsAnExistingSpelling()
    {
        QVERIFY(QDir().mkpath(WindowsFolder() + "qbssaver"));
        QCOMPARE(SaverRootFolder(), WindowsFolder() + "qbssaver");
        QVERIFY(QDir(WindowsFolder() + "qbssaver").removeRecursively());
    }
};

MORVELL_TEST_MAIN(TestPlayerRuntime)
#include "test_designer_playerruntime.moc"
