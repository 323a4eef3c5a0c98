// The capture window against SANE's "test" backend: first use, batches and
// single scans as files, page commands, hand-overs, and what goes wrong.
#include "capturewindow.h"
#include "capturekeys.h"
#include "dialogs.h"
#include "formpref.h"
#include "gauge.h"
#include "icontheme.h"
#include "imagescrollbox.h"
#include "mdisupport.h"
#include "picturefiles.h"
#include "qbsimg.h"
#include "regstore.h"
#include "sanetestbackend.h"
#include "scanner.h"
#include "statusbar.h"
#include "testenv.h"
#include "testtoolhost.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <tiffio.h>

namespace {

// A tool window that records what it was handed.
class RecordingTool : public TToolForm {
public:
    QStringList loaded;
    QStringList opened;
    void HelpCommand() override { }
    bool LoadPicture(const QString& file) override
    {
        loaded.append(file);
        return true;
    }
    bool OpenPicture(const QString& file) override
    {
        opened.append(file);
        return true;
    }
};

QString ReadText(RegRoot root, const QString& key, const QString& name)
{
    TRegistry registry(root);
    return registry.OpenKeyReadOnly(key) ? registry.ReadString(name, QStringLiteral("<none>")) : QStringLiteral("<no key>");
}

QRgb PixelOf(const TDibGraphic& picture, int x, int y)
{
    return picture.ToQImage().pixel(x, y) | 0xFF000000u;
}

TDibGraphic LoadPicture(const QString& path)
{
    TDibGraphic picture;
    LoadPictureFile(path, picture);
    return picture;
}

int TiffCompression(const QString& path)
{
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tiff)
        return -1;
    uint16_t compression = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tiff);
    return compression;
}

} // namespace

class TestCaptureWindow : public QObject {
    Q_OBJECT

    QString m_scans;
    std::unique_ptr<TestToolHost> m_host;

    // Settings of a user who has configured the window before: scans of
    // 25 dpi into m_scans.
    void Configure(int pixelType = 2)
    {
        TRegIniFile(CaptureKeys::Install).WriteBool(QString(), QStringLiteral("Extensions registered"), true);
        TRegIniFile capture(CaptureKeys::Capture);
        capture.WriteBool(QString(), QStringLiteral("Configured"), true);
        capture.WriteString(QString(), QStringLiteral("Scan directory"), m_scans);
        TRegIniFile scan(CaptureKeys::ScanOptions);
        scan.WriteString(QString(), QStringLiteral("X"), QStringLiteral("25"));
        scan.WriteString(QString(), QStringLiteral("Y"), QStringLiteral("25"));
        scan.WriteInteger(QString(), QStringLiteral("Pixel type"), pixelType);
        scan.WriteBool(QString(), QStringLiteral("Feeder loaded"), true);
    }

    // The window as the launcher makes it, shown.
    TCaptureWindow* OpenWindow()
    {
        m_host->factories[ToolKind::Capture] = [](ToolHost& host) { return new TCaptureWindow(&host); };
        auto* form = static_cast<TCaptureWindow*>(m_host->OpenTool(ToolKind::Capture));
        // Its start-up steps run once the showing is over.
        QCoreApplication::processEvents();
        return form;
    }

    // Runs an acquisition command to its end.
    bool Acquire(TCaptureWindow* form, QAction* action)
    {
        QSignalSpy finished(form->Scanner, &TScanner::AcquireFinished);
        action->trigger();
        if (!form->Scanning())
            return false;
        return finished.wait(60000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseSaneTestBackend(QDir::homePath() + QStringLiteral("/sane")));
        for (const char* name : { "XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                 "DESKTOP_SESSION", "XDG_SESSION_DESKTOP" })
            qunsetenv(name);
    }

    void init()
    {
        for (RegRoot root : { HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE })
            for (const QString& key : { QStringLiteral("Software"), QStringLiteral("morvell"), QStringLiteral(".jpg") })
                TRegistry(root).DeleteKey(key);
        m_scans = QDir::homePath() + QStringLiteral("/scans%1").arg(QTest::currentTestFunction());
        QDir(m_scans).removeRecursively();
        m_host = std::make_unique<TestToolHost>();
    }

    void cleanup()
    {
        for (auto& [kind, window] : m_host->windows)
            window->StopWork();
        m_host.reset();
    }

    // First use ever: the file-type question comes with the window, the
    // first-run question when it shows; the folders are made and the
    // program's real folder is stored.
    void firstUse()
    {
        ScopedDialogSeam seam;
        QStringList fileTypeTabs;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            auto* tabs = dialog.findChild<QTabWidget*>();
            QVERIFY(tabs);
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    fileTypeTabs.append(tabs->tabText(i));
            dialog.findChild<QCheckBox*>(QStringLiteral("CBTiff"))->setChecked(false);
            dialog.findChild<QPushButton*>(QStringLiteral("ButOk"))->click();
        });
        const QString scans = m_scans + QStringLiteral("/deep/down");
        DialogSeam::QueueAnswer(IDYES);
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("EdScanDir"))->setText(scans);
            dialog.findChild<QPushButton*>(QStringLiteral("ButOk"))->click();
        });
        TCaptureWindow* form = OpenWindow();
        QVERIFY(form);
        QCOMPARE(fileTypeTabs, QStringList({ "File types", "Print options" }));
        QCOMPARE(ReadText(HKEY_CURRENT_USER, CaptureKeys::Install, "Extensions registered"), "1");
        // The launcher opens the two types chosen, in the settings and on
        // the desktop.
        const QString program = QCoreApplication::applicationFilePath();
        QCOMPARE(ReadText(HKEY_CLASSES_ROOT, "morvell\\shell\\open\\command", ""), program + " \"%1\"");
        QCOMPARE(ReadText(HKEY_CLASSES_ROOT, ".jpg", ""), "morvell");
        QCOMPARE(ReadText(HKEY_CLASSES_ROOT, ".tif", ""), "<no key>");
        QFile mimeDefaults(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        QVERIFY(mimeDefaults.open(QIODevice::ReadOnly));
        const QByteArray defaults = mimeDefaults.readAll();
        QVERIFY(defaults.contains("image/jpeg=morvell.desktop"));
        QVERIFY(defaults.contains("image/bmp=morvell.desktop"));
        QVERIFY(!defaults.contains("image/tiff"));
        QVERIFY(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/morvell.desktop")));

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.startsWith(QStringLiteral("This is the first time you have used Morvell! capture.")));
        QVERIFY(QFileInfo(scans).isDir());
        const QString programPath = ReadText(HKEY_CURRENT_USER, CaptureKeys::Capture, "Program path");
        QVERIFY(QDir::isAbsolutePath(programPath));
        QCOMPARE(programPath, QCoreApplication::applicationDirPath());
        QCOMPARE(ReadText(HKEY_CURRENT_USER, CaptureKeys::Capture, "Configured"), "1");
        QVERIFY(!form->isMinimized());

        // The next launcher run asks nothing.
        m_host = std::make_unique<TestToolHost>();
        const int dialogs = int(DialogSeam::Dialogs().size());
        TCaptureWindow* again = OpenWindow();
        QVERIFY(again);
        QCOMPARE(DialogSeam::Dialogs().size(), dialogs);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
    }

    // Refusing the first run: the window goes to its minimized state and
    // writes the picture folder; the question comes again next time.
    void firstRunRefused()
    {
        ScopedDialogSeam seam;
        TRegIniFile(CaptureKeys::Install).WriteBool(QString(), QStringLiteral("Extensions registered"), true);
        DialogSeam::QueueAnswer(IDNO);
        TCaptureWindow* form = OpenWindow();
        QTRY_VERIFY(form->isMinimized());
        QCOMPARE(ReadText(HKEY_CURRENT_USER, CaptureKeys::Capture, "Configured"), "<none>");
        QCOMPARE(ReadText(HKEY_CURRENT_USER, CaptureKeys::Capture, "Picture directory"), form->PictureFolder);
        QVERIFY(!form->PictureFolder.isEmpty());
    }

    // A feeder batch: ten pages numbered from "Next temp", an existing page
    // left alone, the view on the first page.
    void feederBatch()
    {
        ScopedDialogSeam seam;
        Configure();
        TRegIniFile(CaptureKeys::Quorbin).WriteInteger(CaptureKeys::Dossimo, CaptureKeys::NextTemp, 2);
        QVERIFY(QDir().mkpath(m_scans));
        QFile existing(m_scans + QStringLiteral("/3.jpg"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("an earlier page");
        existing.close();

        TCaptureWindow* form = OpenWindow();
        QVERIFY(form->ToolAcquireMultiple->isEnabled());
        form->Scanner->DeviceOptions = { { "test-picture", "Solid white" } };
        QVERIFY(Acquire(form, form->ActAcquireMultiple));
        QCOMPARE(DialogSeam::Boxes().size(), 0);

        QStringList expected;
        for (int n : { 2, 4, 5, 6, 7, 8, 9, 10, 11, 12 })
            expected.append(m_scans + QStringLiteral("/%1.jpg").arg(n));
        QCOMPARE(form->PageFiles, expected);
        for (const QString& page : expected)
            QCOMPARE(LoadPicture(page).Width(), 78); // 80 mm at 25 dpi
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("an earlier page"));
        QCOMPARE(TRegIniFile(CaptureKeys::Quorbin).ReadInteger(CaptureKeys::Dossimo, CaptureKeys::NextTemp, 0), 13);
        QCOMPARE(form->Batch.BatchCount, 10);

        QCOMPARE(form->CurrentPage, 0);
        QVERIFY(!form->ActFirst->isEnabled());
        QVERIFY(form->ActNext->isEnabled());
        QVERIFY(form->ActLast->isEnabled());
        QVERIFY(form->ActDelete->isEnabled());
        form->ActLast->trigger();
        QCOMPARE(form->CurrentPage, 9);
        QVERIFY(!form->ActNext->isEnabled());
        QVERIFY(form->ActPrevious->isEnabled());
        QVERIFY(form->SB1->SimpleText().endsWith(QStringLiteral("Page 10 of 10")));
        form->ActDelete->trigger();
        for (QAction* page : { form->ActFirst, form->ActPrevious, form->ActNext, form->ActLast, form->ActDelete })
            QVERIFY(!page->isEnabled());
        QCOMPARE(form->PageFiles.size(), 10);
        QVERIFY(QFile::exists(expected.last()));
        // The page commands never step outside the pages.
        form->ActNext->setEnabled(true);
        form->ActNext->trigger();
        QCOMPARE(form->CurrentPage, 9);
    }

    // Black-and-white pages are filed as G4 TIFF, grey pages as JPEG; single
    // scans always go to the one "scantemp" file.
    void singleScansAreFiledByFormat_data()
    {
        QTest::addColumn<int>("pixelType");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("bitCount");
        QTest::newRow("black and white") << 0 << "scantemp.tif" << 1;
        QTest::newRow("256 greys") << 2 << "scantemp.jpg" << 8;
        QTest::newRow("true colour") << 5 << "scantemp.jpg" << 24;
    }

    void singleScansAreFiledByFormat()
    {
        QFETCH(int, pixelType);
        QFETCH(QString, file);
        QFETCH(int, bitCount);
        ScopedDialogSeam seam;
        Configure(pixelType);
        TCaptureWindow* form = OpenWindow();
        form->Scanner->DeviceOptions = { { "test-picture", "Grid" } };
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        QCOMPARE(DialogSeam::Boxes().size(), 0);
        const QString path = m_scans + u'/' + file;
        QCOMPARE(QDir(m_scans).entryList(QDir::Files), QStringList { file });
        if (bitCount == 1)
            QCOMPARE(TiffCompression(path), int(COMPRESSION_CCITTFAX4));
        const TDibGraphic saved = LoadPicture(path);
        QCOMPARE(saved.BitCount(), bitCount);
        QCOMPARE(saved.Width(), form->IS1->Graphic().Width());
        QCOMPARE(form->Img->CurrentFile, path);
        QCOMPARE(form->Extension, file.right(4));
        QVERIFY(form->SB1->SimpleText().startsWith(QStringLiteral("Scanned at 25 by 25")));
        QVERIFY(form->ActRot90->isEnabled());
        QVERIFY(!form->ActNext->isEnabled());
        QVERIFY(form->TBIO->isVisible());
    }

    // The gauge follows the lines read while each page of a batch comes in,
    // and stands at its end when the batch is in.
    void gaugeFollowsTheScan()
    {
        ScopedDialogSeam seam;
        Configure(2);
        TRegIniFile scan(CaptureKeys::ScanOptions);
        scan.WriteString(QString(), QStringLiteral("X"), QStringLiteral("100"));
        scan.WriteString(QString(), QStringLiteral("Y"), QStringLiteral("100"));
        TCaptureWindow* form = OpenWindow();
        // Reads of 4 KB, each after a pause, as a slow scanner gives them.
        form->Scanner->DeviceOptions = { { "read-limit", "yes" }, { "read-limit-size", "4096" },
            { "read-delay", "yes" }, { "read-delay-duration", "10000" } };
        QList<int> shown;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const int percent = form->CG1->PercentDone();
            if (shown.isEmpty() || shown.last() != percent)
                shown.append(percent);
        });
        watch.start(1);
        QSignalSpy finished(form->Scanner, &TScanner::AcquireFinished);
        QTest::mouseClick(form->ToolAcquireMultiple, Qt::LeftButton);
        QVERIFY(finished.wait(120000));
        watch.stop();
        QCOMPARE(form->PageFiles.size(), 10);
        const int moving = int(std::count_if(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 100; }));
        QString seen;
        for (int percent : shown)
            seen += QString::number(percent) + u' ';
        QVERIFY2(moving >= 1, qPrintable(seen));
        QCOMPARE(form->CG1->PercentDone(), 100);
    }

    // A stored resolution no scanner has (a damaged or hand-edited store)
    // scans at the default, never at whatever the device comes nearest.
    void storedResolutionOutOfRangeScansAtTheDefault()
    {
        ScopedDialogSeam seam;
        Configure(0);
        TRegIniFile scan(CaptureKeys::ScanOptions);
        scan.WriteString(QString(), QStringLiteral("X"), QStringLiteral("-2147483648"));
        scan.WriteString(QString(), QStringLiteral("Y"), QStringLiteral("99999999"));
        TCaptureWindow* form = OpenWindow();
        QCOMPARE(form->Img->ScanX, QStringLiteral("150"));
        QCOMPARE(form->Img->ScanY, QStringLiteral("150"));
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        QCOMPARE(DialogSeam::Boxes().size(), 0);
        QVERIFY2(form->SB1->SimpleText().startsWith(QStringLiteral("Scanned at 150 by 150")),
            qPrintable(form->SB1->SimpleText()));
    }

    // Two single scans in a row replace the same file; Undo reloads it,
    // dropping the edits made since.
    void secondSingleScanReplacesTheFirst()
    {
        ScopedDialogSeam seam;
        Configure(2);
        TCaptureWindow* form = OpenWindow();
        form->Scanner->DeviceOptions = { { "test-picture", "Solid white" } };
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        form->Scanner->DeviceOptions = { { "test-picture", "Solid black" } };
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        const QString path = m_scans + QStringLiteral("/scantemp.jpg");
        QCOMPARE(QDir(m_scans).entryList(QDir::Files), QStringList { "scantemp.jpg" });
        QVERIFY(qRed(PixelOf(LoadPicture(path), 5, 5)) < 16);

        form->ActNegative->trigger();
        QVERIFY(qRed(PixelOf(form->IS1->Graphic(), 5, 5)) > 240);
        form->ActUndo->trigger();
        QVERIFY(qRed(PixelOf(form->IS1->Graphic(), 5, 5)) < 16);
        QCOMPARE(DialogSeam::Boxes().size(), 0);
    }

    // A scan folder that is not an absolute folder of this computer is
    // refused before anything is scanned.
    void unusableScanFolderIsRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << "";
        QTest::newRow("Windows path") << "c:\\scans";
        QTest::newRow("relative") << "scans";
    }

    void unusableScanFolderIsRefused()
    {
        QFETCH(QString, folder);
        ScopedDialogSeam seam;
        Configure();
        TRegIniFile(CaptureKeys::Capture).WriteString(QString(), QStringLiteral("Scan directory"), folder);
        TCaptureWindow* form = OpenWindow();
        const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (QAction* action : { form->ActAcquireSingle, form->ActAcquireMultiple }) {
            action->trigger();
            QVERIFY(!form->Scanning());
        }
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.first().text.contains(QStringLiteral("Scan folder")), qPrintable(boxes.first().text));
        QCOMPARE(boxes.first().caption, QStringLiteral("Morvell!"));
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(ReadText(HKEY_CURRENT_USER, CaptureKeys::Quorbin + "\\Dossimo", "Next temp"), "<no key>");
        QVERIFY(form->CurrentFileName.isEmpty());
    }

    // A page that cannot be saved is told, and the window keeps the file and
    // commands it had.
    void failedSaveKeepsTheCurrentFile()
    {
        ScopedDialogSeam seam;
        Configure(2);
        TCaptureWindow* form = OpenWindow();
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        const QString first = form->CurrentFileName;
        QCOMPARE(first, m_scans + QStringLiteral("/scantemp.jpg"));
        // The next scan is black and white, and a folder stands in its way.
        QVERIFY(QDir().mkdir(m_scans + QStringLiteral("/scantemp.tif")));
        TRegIniFile(CaptureKeys::ScanOptions).WriteInteger(QString(), QStringLiteral("Pixel type"), 0);
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QStringLiteral("scantemp.tif")));
        QCOMPARE(form->CurrentFileName, first);
        QCOMPARE(form->Img->CurrentFile, first);
        QCOMPARE(form->Extension, QStringLiteral(".jpg"));
        QCOMPARE(form->IS1->Graphic().BitCount(), 8);
        QVERIFY(form->ActCard->isEnabled());
    }

    // A single scan's failure is shown (the device cannot be opened here).
    void singleScanErrorsAreShown()
    {
        ScopedDialogSeam seam;
        Configure(2);
        TCaptureWindow* form = OpenWindow();
        form->Scanner->SetDeviceName(QStringLiteral("nosuch:0"));
        QVERIFY(Acquire(form, form->ActAcquireSingle));
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().text.contains(QStringLiteral("Unable to open the scanner")), qPrintable(boxes.first().text));
        QVERIFY(form->ActAcquireSingle->isEnabled());
        QVERIFY(!form->ActCancelScan->isEnabled());
    }

    // Started with a picture, the window shows it; the hand-overs get the
    // file's real name, and a tool the launcher lacks leaves its command off.
    void handOversTakeTheRealName()
    {
        ScopedDialogSeam seam;
        Configure();
        QVERIFY(QDir().mkpath(m_scans));
        const QString picture = m_scans + QStringLiteral("/Holiday.JPG");
        TDibGraphic original(32, 24, 24);
        QVERIFY(SavePictureFile(original, picture, 1));
        m_host->arguments = { picture };
        auto* card = new RecordingTool;
        auto* warp = new RecordingTool;
        m_host->factories[ToolKind::Card] = [card](ToolHost&) { return card; };
        m_host->factories[ToolKind::Warp] = [warp](ToolHost&) { return warp; };
        TCaptureWindow* form = OpenWindow();
        QCOMPARE(form->IS1->Graphic().Width(), 32);
        QVERIFY(form->SB1->SimpleText().endsWith(QStringLiteral(" Page 1 of 1")));
        QVERIFY(form->ActCard->isEnabled());

        form->ActCard->trigger();
        QCOMPARE(card->loaded, QStringList { picture });
        form->ActWarp->trigger();
        QCOMPARE(warp->loaded, QStringList { picture });
        QVERIFY(form->ActThumb->isEnabled());
        form->ActThumb->trigger();
        QVERIFY(!form->ActThumb->isEnabled());
        form->ActUndo->trigger(); // enables the picture commands again
        QVERIFY(!form->ActThumb->isEnabled());
        QCOMPARE(m_host->opened.count(ToolKind::Thumbs), 1);
        QCOMPARE(DialogSeam::Boxes().size(), 0);
    }

    void pictureViewStaysAboveTheStatusBar_data()
    {
        QTest::addColumn<QString>("load");
        QTest::newRow("started with a picture") << "argument";
        QTest::newRow("Open image file") << "open";
        QTest::newRow("Undo") << "undo";
    }
    // However a picture comes, the view fills the room above the status
    // bar and the gauge, and keeps to it when the window changes size.
    void pictureViewStaysAboveTheStatusBar()
    {
        QFETCH(QString, load);
        ScopedDialogSeam seam;
        Configure();
        QVERIFY(QDir().mkpath(m_scans));
        const QString picture = m_scans + QStringLiteral("/tall.bmp");
        QVERIFY(SavePictureFile(TDibGraphic(60, 400, 24), picture, 0));
        if (load != QStringLiteral("open"))
            m_host->arguments = { picture };
        TCaptureWindow* form = OpenWindow();
        if (load == QStringLiteral("open")) {
            DialogSeam::QueueFileName(picture);
            QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("ToolOpen")), Qt::LeftButton);
        } else if (load == QStringLiteral("undo")) {
            QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("ToolUndo")), Qt::LeftButton);
        }
        QCOMPARE(form->IS1->Graphic().Height(), 400);
        QVERIFY(form->Panel3->isVisible());
        for (const QSize size : { form->size(), QSize(700, 500) }) {
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            QCoreApplication::processEvents();
            const QRect view = form->IS1->geometry();
            const QRect status = form->Panel3->geometry();
            QVERIFY2(view.bottom() < status.top() && view.height() > 100,
                qPrintable(QStringLiteral("view %1 to %2, status from %3").arg(view.top()).arg(view.bottom()).arg(status.top())));
            QCOMPARE(view.width(), status.width());
        }
    }

    // Every command of the picture operations bar shows a picture of its
    // own (the built-in icons only, as on a desktop without a theme).
    void pictureOperationsHaveIconsOfTheirOwn()
    {
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        InstallFallbackIconTheme();
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("hicolor"));
        ScopedDialogSeam seam;
        Configure();
        TCaptureWindow form(nullptr);
        QMap<QString, QString> shownBy; // picture bytes to the command that shows them
        for (QToolButton* button : form.TBIO->findChildren<QToolButton*>()) {
            if (!button->defaultAction())
                continue;
            const QImage picture = button->icon().pixmap(22, 22).toImage();
            QVERIFY2(!picture.isNull(), qPrintable(button->objectName()));
            const QString key = QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()).toBase64());
            QVERIFY2(!shownBy.contains(key),
                qPrintable(button->objectName() + QStringLiteral(" looks like ") + shownBy.value(key)));
            shownBy.insert(key, button->objectName());
        }
        QVERIFY(shownBy.values().contains(QStringLiteral("ToolWarp")));
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
    }

    // Opened in the launcher for the first time, the window stands at its
    // own size before the first-run questions come.
    void firstRunQuestionsComeWithTheWindowAtItsSize()
    {
        ScopedDialogSeam seam;
        TRegIniFile(CaptureKeys::Install).WriteBool(QString(), QStringLiteral("Extensions registered"), true);
        QMdiArea launcher;
        launcher.resize(1200, 900);
        launcher.show();
        auto* form = new TCaptureWindow(m_host.get());
        auto* frame = new TMinimizingSubWindow(form);
        launcher.addSubWindow(frame);
        QSize sizeAtQuestions;
        DialogSeam::QueueAnswer(IDYES);
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            sizeAtQuestions = form->size();
            dialog.reject();
        });
        frame->showNormal();
        QTRY_COMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(sizeAtQuestions, QSize(800, 600));
    }

    void activationSetsTheHelpSubstitute()
    {
        ScopedDialogSeam seam;
        Configure();
        TCaptureWindow* form = OpenWindow();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(form, &activate);
        QVERIFY(m_host->substitutes.contains(qMakePair(3, QStringLiteral("Capture"))));
    }

    // Closing keeps the window (minimized) and stores the picture folder.
    void closeMinimizesAndStoresThePictureFolder()
    {
        ScopedDialogSeam seam;
        Configure();
        TRegIniFile(CaptureKeys::Capture).WriteString(QString(), QStringLiteral("Picture Directory"), m_scans + "/pics");
        TCaptureWindow* form = OpenWindow();
        QCOMPARE(form->PictureFolder, m_scans + "/pics");
        form->close();
        QVERIFY(form->isMinimized());
        QVERIFY(!form->isHidden());
        QCOMPARE(ReadText(HKEY_CURRENT_USER, CaptureKeys::Capture, "Picture directory"), m_scans + "/pics");
    }

    // The launcher closing during a batch: the scan is cancelled and the
    // worker let go before the window and its scanner are freed.
    void stopWorkDuringABatch()
    {
        ScopedDialogSeam seam;
        Configure();
        TCaptureWindow* form = OpenWindow();
        form->Scanner->DeviceOptions = { { "read-delay", "yes" }, { "read-delay-duration", "20000" } };
        form->ActAcquireMultiple->trigger();
        QVERIFY(form->Scanning());
        QTRY_VERIFY_WITH_TIMEOUT(!form->PageFiles.isEmpty(), 60000);
        form->StopWork();
        m_host->windows.clear(); // the launcher frees its windows
        QTest::qWait(50);
        QVERIFY(QDir(m_scans).entryList(QDir::Files).size() < 10);
    }
};

MORVELL_TEST_MAIN(TestCaptureWindow)
#include "test_capture_window.moc"
