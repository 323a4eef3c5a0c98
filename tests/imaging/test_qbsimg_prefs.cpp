/*
 * Tests how TQBSImg loads its settings from the TRegistry store and how its Preferences dialog
 * shows tabs, fills controls, writes values and reloads them. init deletes the whole Quorbin key
 * and resets DialogSeam before each test, so every test starts from defaults with nothing queued.
 * RunPreferences queues a handler that DialogSeam runs against the modal dialog, then calls
 * Preferences with the seven tab flags and returns whether it reported success. Store, Stored and
 * StoredNames use TRegistry directly, so tests can seed values before a TQBSImg is built and check
 * exactly which names were written afterwards.
 */
#include "dialogs.h"
#include "formkit.h"
#include "imagescrollbox.h"
#include "paths.h"
#include "qbsimg.h"
#include "regstore.h"
#include "spinedit.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace {
// Keys TQBSImg reads and writes; init removes all of them because they lie under the Quorbin key.
const QString CaptureKey = "\\Software\\Quorbin\\Morvell\\capture";
const QString ScanKey = "\\Software\\Quorbin\\Scan options";
const QString ImageKey = "\\Software\\Quorbin\\Image options";
const QString IndexKey = "\\Software\\Quorbin\\Index options";
const QString OcrKey = "\\Software\\Quorbin\\OCR options";
const QString PrintKey = "\\Software\\Quorbin\\morvell\\print options";

// Object names of PageControl1's pages in tab order, which is every page shown when all flags are
// set.
const QStringList AllTabs
    = { "TabScan", "TabFolders", "TabImage", "TabFileTypes", "TabIndex", "TabOcr", "TabMultiPrint", "TabHelp" };

// Opens the key, creating it if needed. A failed QVERIFY here returns only from this helper, but
// the running test is still marked failed.
void Store(const QString& key, const QString& name, const QString& value)
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(key, true));
    QVERIFY(registry.WriteString(name, value));
}

// A stored value, or "<none>".
QString Stored(const QString& key, const QString& name)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return "<none>";
    return registry.ReadString(name);
}

// The value names of a key in the order first written; none when missing.
QStringList StoredNames(const QString& key)
{
    // A missing key yields an empty list, so tests can compare against QStringList() for "nothing
    // written".
    TRegistry registry;
    return registry.OpenKeyReadOnly(key) ? registry.GetValueNames() : QStringList();
}

// Only tabs whose isTabVisible is true are listed, in tab order, by their page's object name.
QStringList ShownTabs(QDialog& dialog)
{
    auto* pages = Find<QTabWidget>(dialog, "PageControl1");
    QStringList shown;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->isTabVisible(i))
            shown << pages->widget(i)->objectName();
    return shown;
}

void ClickOk(QDialog& dialog)
{
    Find<QPushButton>(dialog, "ButOk")->click();
}

// The fields are passed to Preferences in this order, as RunPreferences shows.
struct TabChoice {
    bool scan, folders, image, help, ignored, index, ocr;
};

// The handler is queued before the call because Preferences shows a modal dialog and returns only
// once it closes.
bool RunPreferences(TQBSImg& img, const TabChoice& tabs, std::function<void(QDialog&)> handler)
{
    DialogSeam::QueueModalHandler(std::move(handler));
    return img.Preferences(tabs.scan, tabs.folders, tabs.image, tabs.help, tabs.ignored, tabs.index, tabs.ocr);
}

// FileTypeQuestion and Nothing differ only in the fifth flag, yet both expect the same two tabs.
constexpr TabChoice FileTypeQuestion { false, false, false, false, true, false, false };
constexpr TabChoice FirstRun { true, true, true, true, true, false, false };
constexpr TabChoice Configure { true, false, false, true, true, false, false };
constexpr TabChoice Everything { true, true, true, true, true, true, true };
constexpr TabChoice Nothing { false, false, false, false, false, false, false };
} // namespace

Q_DECLARE_METATYPE(TabChoice)

class TestQbsImgPrefs : public QObject {
    Q_OBJECT
    TImageScrollBox m_view;

private slots:
    // Deleting the root key wipes every value an earlier test stored, and Reset then Enable clears
    // what DialogSeam recorded before.
    void init()
    {
        TRegistry registry;
        registry.DeleteKey("\\Software\\Quorbin");
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup() { DialogSeam::Disable(); }

    // With an empty store, every folder is HomeFolder, both resolutions are "150", every flag is
    // off, the paper size is 8.27 by 11.69 and each brightness and contrast step is 3.
    void readRegistryGivesTheDefaults()
    {
        TQBSImg img(&m_view);
        for (const QString& folder :
            { img.ScanDirectory, img.DatabaseDirectory, img.HomePath, img.DestinationPath, img.PictureDirectory })
            QCOMPARE(folder, HomeFolder());
        QCOMPARE(img.ScanX, QString("150"));
        QCOMPARE(img.ScanY, QString("150"));
        QCOMPARE(img.PixelType, 0);
        for (bool flag : { img.FeederLoaded, img.UseOptions, img.ShowUI, img.UseCaere, img.Duplex, img.ScanRotate,
                 img.NativeOcr, img.AllEnabled })
            QCOMPARE(flag, false);
        QCOMPARE(img.PaperWidth, 8.27f);
        QCOMPARE(img.PaperHeight, 11.69f);
        for (int step : { img.LightenPercent, img.DarkenPercent, img.IncreasePercent, img.DecreasePercent })
            QCOMPARE(step, 3);
        QCOMPARE(img.JpegQuality, 70);
        QCOMPARE(img.OcrProgram, QString());
        QCOMPARE(img.OcrCommand, QString());
        // Read without creating them.
        TRegistry registry;
        QVERIFY(!registry.KeyExists(OcrKey));
        QVERIFY(!registry.KeyExists(PrintKey));
    }

    void readRegistryTakesStoredValues()
    {
        // The name is stored as "scan DIRECTORY", yet it still fills ScanDirectory, so names are
        // matched without regard to case.
        Store(CaptureKey, "scan DIRECTORY", "/srv/scans");
        Store(CaptureKey, "Picture directory", "/srv/pictures");
        Store(ScanKey, "X", "300");
        Store(ScanKey, "Pixel type", "5");
        Store(ScanKey, "ShowUi", "1");
        Store(ScanKey, "Rotate", "1");
        Store(ImageKey, "Jpeg quality", "85");
        Store(ImageKey, "Darken", "12");
        Store(ImageKey, "Lighten", "many");
        Store(OcrKey, "OCR Prog", "/usr/bin/ocr");
        Store(OcrKey, "Native OCR", "1");
        // "All enabled" is read from a key outside the six above.
        Store("\\Software\\Quorbin\\Options", "All enabled", "1");
        TQBSImg img(&m_view);
        QCOMPARE(img.ScanDirectory, QString("/srv/scans"));
        QCOMPARE(img.PictureDirectory, QString("/srv/pictures"));
        QCOMPARE(img.ScanX, QString("300"));
        // Only X was stored, so Y keeps its default.
        QCOMPARE(img.ScanY, QString("150"));
        QCOMPARE(img.PixelType, 5);
        QVERIFY(img.ShowUI);
        QVERIFY(img.ScanRotate);
        QCOMPARE(img.JpegQuality, 85);
        QCOMPARE(img.DarkenPercent, 12);
        QCOMPARE(img.LightenPercent, 3); // not a number: the default
        QCOMPARE(img.OcrProgram, QString("/usr/bin/ocr"));
        QVERIFY(img.NativeOcr);
        QVERIFY(img.AllEnabled);
    }

    // A comma is taken as the decimal point and blanks are trimmed. Text that is not a number, or
    // empty text, gives the defaults: 8.27 for width and 11.69 for height.
    void paperSizesIgnoreTheUsersLocale_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<float>("inches");
        QTest::newRow("point") << "8.27" << 8.27f;
        QTest::newRow("comma") << "8,5" << 8.5f;
        QTest::newRow("blanks") << " 9.25 " << 9.25f;
        QTest::newRow("whole") << "11" << 11.0f;
        QTest::newRow("no number") << "A4" << 8.27f;
        QTest::newRow("empty") << "" << 8.27f;
    }
    void paperSizesIgnoreTheUsersLocale()
    {
        QFETCH(QString, stored);
        QFETCH(float, inches);
        const QLocale before;
        // A German default locale reads a comma, not a point, as the decimal mark. It is only in
        // force while the object loads, so the rows prove the parse does not depend on the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Store(ScanKey, "Paper width", stored);
        Store(ScanKey, "Paper height", stored);
        TQBSImg img(&m_view);
        QLocale::setDefault(before);
        QCOMPARE(img.PaperWidth, inches);
        // Both sizes get the same text, so the two differ only in the rows that fall back to
        // defaults.
        QCOMPARE(img.PaperHeight, stored == "A4" || stored.isEmpty() ? 11.69f : inches);
    }

    // FileTypes and MultiPrint show in every row; each other tab shows only when its flag is set.
    void preferencesShowsTheChosenTabs_data()
    {
        QTest::addColumn<TabChoice>("tabs");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("file-type question") << FileTypeQuestion << QStringList { "TabFileTypes", "TabMultiPrint" };
        QTest::newRow("nothing chosen") << Nothing << QStringList { "TabFileTypes", "TabMultiPrint" };
        QTest::newRow("first run") << FirstRun
                                   << QStringList { "TabScan", "TabFolders", "TabImage", "TabFileTypes",
                                          "TabMultiPrint", "TabHelp" };
        QTest::newRow("configure") << Configure
                                   << QStringList { "TabScan", "TabFileTypes", "TabMultiPrint", "TabHelp" };
        QTest::newRow("everything") << Everything << AllTabs;
    }
    void preferencesShowsTheChosenTabs()
    {
        QFETCH(TabChoice, tabs);
        QFETCH(QStringList, shown);
        TQBSImg img(&m_view);
        QStringList seen;
        QString caption;
        bool captionsFit = false;
        // The check runs inside the handler because the dialog only exists while Preferences is
        // running.
        RunPreferences(img, tabs, [&](QDialog& dialog) {
            seen = ShownTabs(dialog);
            caption = dialog.windowTitle();
            // No scroll arrows: the bar is as wide as its tabs want.
            const QTabBar* bar = dialog.findChild<QTabWidget*>("PageControl1")->tabBar();
            captionsFit = bar->width() >= bar->sizeHint().width();
            // Nor is a text on a page cut short to make room.
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty())
                    captionsFit = captionsFit && label->width() >= label->fontMetrics().horizontalAdvance(label->text());
        });
        QCOMPARE(seen, shown);
        QVERIFY(captionsFit);
        QCOMPARE(caption, QString("Preferences"));
    }

    // Capture names are written only when the folders tab is shown, with "Configured" added on
    // first run. Scan and image names follow their own tabs.
    void okWritesOnlyTheShownTabs_data()
    {
        QTest::addColumn<TabChoice>("tabs");
        QTest::addColumn<QStringList>("capture");
        QTest::addColumn<bool>("scan");
        QTest::addColumn<bool>("image");
        const QStringList folders
            = { "Scan directory", "Database directory", "Home path", "Destination path", "Winhelp" };
        QTest::newRow("file-type question") << FileTypeQuestion << QStringList() << false << false;
        QTest::newRow("first run") << FirstRun << folders + QStringList { "Configured" } << true << true;
        QTest::newRow("configure") << Configure << QStringList() << true << false;
        QTest::newRow("folders without image")
            << TabChoice { false, true, false, false, true, false, false } << folders << false << false;
        QTest::newRow("image without folders")
            << TabChoice { false, false, true, false, true, false, false } << QStringList() << false << true;
    }
    void okWritesOnlyTheShownTabs()
    {
        QFETCH(TabChoice, tabs);
        QFETCH(QStringList, capture);
        QFETCH(bool, scan);
        QFETCH(bool, image);
        TQBSImg img(&m_view);
        // Clicking OK with no edits must make Preferences return true.
        QVERIFY(RunPreferences(img, tabs, ClickOk));
        QCOMPARE(StoredNames(CaptureKey), capture);
        const QStringList scanNames = { "Sync", "X", "Y", "Pixel type", "Feeder loaded", "Use options", "Duplex",
            "Use Caere", "Rotate", "Paper width", "Paper height", "ShowUI" };
        const QStringList imageNames = { "Lighten", "Darken", "Increase", "Decrease", "Jpeg quality" };
        QCOMPARE(StoredNames(ScanKey), scan ? scanNames : QStringList());
        QCOMPARE(StoredNames(ImageKey), image ? imageNames : QStringList());
        QCOMPARE(StoredNames(IndexKey), QStringList());
        QCOMPARE(StoredNames(OcrKey), QStringList());
        // The three print names are written on every OK, even when only the file-type question is
        // shown.
        QCOMPARE(StoredNames(PrintKey), (QStringList { "Image DPI", "Horizontal margin", "Vertical margin" }));
    }

    // Values typed into the first-run dialog must reach the store, and the object must then hold
    // them too.
    void okStoresWhatWasTypedAndTheObjectReadsItBack()
    {
        TQBSImg img(&m_view);
        const bool ok = RunPreferences(img, FirstRun, [](QDialog& dialog) {
            Find<QComboBox>(dialog, "CBX")->setEditText("300"); // "Sync" is on: Y follows
            Find<QComboBox>(dialog, "CBPixel")->setCurrentIndex(5);
            Find<QCheckBox>(dialog, "CBUI")->setChecked(true);
            Find<QLineEdit>(dialog, "EdScanDir")->setText("/srv/scans");
            Find<TCSpinEdit>(dialog, "SpinLighten")->SetValue(12);
            Find<TCSpinEdit>(dialog, "SpinJpeg")->SetValue(85);
            Find<TCSpinEdit>(dialog, "EdImgDPI")->SetValue(150);
            Find<QLineEdit>(dialog, "EdMinHorzMargin")->setText("0,5");
            Find<QCheckBox>(dialog, "CBTiff")->setChecked(false);
            ClickOk(dialog);
        });
        QVERIFY(ok);
        QCOMPARE(Stored(ScanKey, "X"), QString("300"));
        QCOMPARE(Stored(ScanKey, "Y"), QString("300"));
        QCOMPARE(Stored(ScanKey, "Pixel type"), QString("5"));
        QCOMPARE(Stored(ScanKey, "ShowUI"), QString("1"));
        // Fields left alone are written with their shown default, such as "8.27" for width and
        // "0.2" for vertical margin.
        QCOMPARE(Stored(ScanKey, "Paper width"), QString("8.27"));
        QCOMPARE(Stored(CaptureKey, "Configured"), QString("1"));
        QCOMPARE(Stored(CaptureKey, "WinHelp"), QString("0"));
        QCOMPARE(Stored(PrintKey, "Image DPI"), QString("150"));
        QCOMPARE(Stored(PrintKey, "Horizontal margin"), QString("0,5")); // as typed
        QCOMPARE(Stored(PrintKey, "Vertical margin"), QString("0.2"));
        // The object reads the store again, "Jpeg quality" as "JPEG quality".
        QCOMPARE(img.ScanX, QString("300"));
        QCOMPARE(img.PixelType, 5);
        QVERIFY(img.ShowUI);
        QCOMPARE(img.ScanDirectory, QString("/srv/scans"));
        QCOMPARE(img.LightenPercent, 12);
        QCOMPARE(img.JpegQuality, 85);
        // Values stored nowhere come from the dialog.
        QVERIFY(img.RegisterJpg);
        QVERIFY(!img.RegisterTif);
        QVERIFY(img.RegisterBmp);
        QCOMPARE(img.IndexKeys, 1);
        QCOMPARE(img.KeyLength, 30);
        QCOMPARE(img.Volume, 1);
    }

    // 0 and 9 become 10, while 10 and 300 pass through unchanged.
    void imageDpiBelowTenIsRaisedToTen_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("0") << 0 << 10;
        QTest::newRow("9") << 9 << 10;
        QTest::newRow("10") << 10 << 10;
        QTest::newRow("300") << 300 << 300;
    }
    void imageDpiBelowTenIsRaisedToTen()
    {
        QFETCH(int, typed);
        QFETCH(int, kept);
        TQBSImg img(&m_view);
        int shown = -1;
        RunPreferences(img, FileTypeQuestion, [&](QDialog& dialog) {
            auto* dpi = Find<TCSpinEdit>(dialog, "EdImgDPI");
            dpi->SetValue(typed);
            ClickOk(dialog);
            // Reading the spin edit after OK shows the control itself was raised, not just the
            // stored value.
            shown = dpi->Value();
        });
        QCOMPARE(shown, kept);
        QCOMPARE(Stored(PrintKey, "Image DPI"), QString::number(kept));
    }

    // Cancel must leave the store as it was, but the object still reloads from it and drops its
    // own edits.
    void cancelWritesNothingAndStillReloads()
    {
        Store(ImageKey, "Lighten", "5");
        TQBSImg img(&m_view);
        // These three edits exist only on the object, so the checks below show what the reload
        // overwrites and what it keeps.
        img.LightenPercent = 99;
        img.OcrProgram = "edited";
        img.RegisterTif = true;
        const bool ok = RunPreferences(img, FirstRun, [](QDialog& dialog) {
            Find<TCSpinEdit>(dialog, "SpinLighten")->SetValue(40);
            Find<QCheckBox>(dialog, "CBTiff")->setChecked(false);
            Find<QPushButton>(dialog, "ButCancel")->click();
        });
        QVERIFY(!ok);
        QCOMPARE(Stored(ImageKey, "Lighten"), QString("5"));
        QCOMPARE(StoredNames(PrintKey), QStringList());
        // No "Configured" is written, even on a first run, when the dialog is cancelled.
        QCOMPARE(Stored(CaptureKey, "Configured"), QString("<none>"));
        QCOMPARE(img.LightenPercent, 5);
        QCOMPARE(img.OcrProgram, QString());
        QVERIFY(img.RegisterTif); // only OK copies the dialog's own values
    }

    // Every control must open showing the value stored for it, across all tabs.
    void controlsShowTheStoredValues()
    {
        Store(ScanKey, "Sync", "1");
        Store(ScanKey, "X", "150");
        Store(ScanKey, "Y", "300");
        Store(ScanKey, "Pixel type", "2");
        Store(CaptureKey, "Home path", "/srv/home");
        Store(CaptureKey, "WinHelp", "1");
        // The name is all capitals and still reaches SpinJpeg.
        Store(ImageKey, "JPEG QUALITY", "44");
        Store(OcrKey, "Native OCR", "1");
        Store(PrintKey, "Vertical margin", "0.75");
        TQBSImg img(&m_view);
        bool ran = false;
        RunPreferences(img, Everything, [&ran](QDialog& dialog) {
            ran = true;
            // Filling X must not copy it over the stored Y.
            QCOMPARE(Find<QComboBox>(dialog, "CBX")->currentText(), QString("150"));
            QCOMPARE(Find<QComboBox>(dialog, "CBY")->currentText(), QString("300"));
            // Pixel type 2 selects the third CBPixel entry, whose text is "Grey 256".
            QCOMPARE(Find<QComboBox>(dialog, "CBPixel")->currentText(), QString("Grey 256"));
            QCOMPARE(Find<QLineEdit>(dialog, "EdPersonal")->text(), QString("/srv/home"));
            // A stored WinHelp of 1 checks RadWin and leaves RadHtml unchecked.
            QVERIFY(Find<QRadioButton>(dialog, "RadWin")->isChecked());
            QVERIFY(!Find<QRadioButton>(dialog, "RadHtml")->isChecked());
            QCOMPARE(Find<TCSpinEdit>(dialog, "SpinJpeg")->Value(), 44);
            QVERIFY(Find<QCheckBox>(dialog, "CBNative")->isChecked());
            QCOMPARE(Find<QLineEdit>(dialog, "EdPaperWidth")->text(), QString("8.27"));
            QCOMPARE(Find<QLineEdit>(dialog, "EdMinVertMargin")->text(), QString("0.75"));
        });
        QVERIFY(ran);
    }

    // Typing "600", moving the cursor after "6" and typing "25" gives "6" + "25" + "00" = "62500".
    // With Sync on, the other box follows; without it, the other box keeps the default "150".
    void syncCopiesOneResolutionIntoTheOther_data()
    {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<QString>("typedInto");
        QTest::addColumn<QString>("other");
        QTest::newRow("sync, X typed") << true << "CBX"
                                       << "62500";
        QTest::newRow("sync, Y typed") << true << "CBY"
                                       << "62500";
        QTest::newRow("no sync") << false << "CBX"
                                 << "150";
    }
    void syncCopiesOneResolutionIntoTheOther()
    {
        QFETCH(bool, sync);
        QFETCH(QString, typedInto);
        QFETCH(QString, other);
        TQBSImg img(&m_view);
        QString otherText = "<not run>";
        QString typedText;
        RunPreferences(img, Configure, [&](QDialog& dialog) {
            Find<QCheckBox>(dialog, "CBSync")->setChecked(sync);
            auto* typed = Find<QComboBox>(dialog, typedInto.toLatin1());
            // Selecting all first makes "600" replace the current text rather than add to it.
            typed->lineEdit()->selectAll();
            QTest::keyClicks(typed->lineEdit(), "600");
            // Typing inside the text keeps the cursor where it is.
            typed->lineEdit()->setCursorPosition(1);
            QTest::keyClicks(typed->lineEdit(), "25");
            typedText = typed->currentText();
            otherText = Find<QComboBox>(dialog, typedInto == "CBX" ? "CBY" : "CBX")->currentText();
        });
        QCOMPARE(typedText, QString("62500"));
        QCOMPARE(otherText, other);
    }

    // Each row pairs a browse button with the edit it fills.
    void browseButtonsFillTheirFolder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::newRow("scan") << "SpeedBrowseScan"
                              << "EdScanDir";
        QTest::newRow("destination") << "SpeedDestBrowse"
                                     << "EdDest";
    }
    void browseButtonsFillTheirFolder()
    {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        TQBSImg img(&m_view);
        QString chosen;
        QString cancelled;
        RunPreferences(img, FirstRun, [&](QDialog& dialog) {
            // The queued name is what the next folder chooser the dialog opens will return.
            DialogSeam::QueueFileName("/srv/chosen");
            Find<QToolButton>(dialog, button.toLatin1())->click();
            chosen = Find<QLineEdit>(dialog, edit.toLatin1())->text();
            DialogSeam::QueueFileName(QString()); // cancelled: the text stays
            Find<QToolButton>(dialog, button.toLatin1())->click();
            cancelled = Find<QLineEdit>(dialog, edit.toLatin1())->text();
        });
        QCOMPARE(chosen, QString("/srv/chosen"));
        QCOMPARE(cancelled, QString("/srv/chosen"));
    }

    // Clicking Help must open exactly one local file: the "pref.htm" page built by InstallHelpPage
    // from the home folder and "capture".
    void helpOpensThePreferencesPageOfTheInstallFolder()
    {
        const QString page
            = InstallHelpPage(QStandardPaths::writableLocation(QStandardPaths::HomeLocation), "capture", "pref.htm");
        TQBSImg img(&m_view);
        RunPreferences(img, FileTypeQuestion, [](QDialog& dialog) { Find<QPushButton>(dialog, "ButHelp")->click(); });
        QCOMPARE(DialogSeam::OpenedUrls(), QList<QUrl> { QUrl::fromLocalFile(page) });
    }

    void refusedWriteIsToldAndKeepsTheDialogOpen()
    {
        TQBSImg img(&m_view);
        // A store that cannot be read is never written.
        const QString store = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + "/Quorbin/HKEY_CURRENT_USER.reg";
        // Any store file is removed so mkpath can create a directory at its path. The store then
        // cannot be opened as a file.
        QFile::remove(store);
        QVERIFY(QDir().mkpath(store));
        bool stillOpen = false;
        const bool ok = RunPreferences(img, FileTypeQuestion, [&](QDialog& dialog) {
            ClickOk(dialog);
            stillOpen = dialog.isVisible();
        });
        // The directory is removed before any check, because a failing QVERIFY returns at once and
        // would leave it behind for later tests.
        QDir(store).removeRecursively();
        QVERIFY(!ok);
        QVERIFY(stillOpen);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        // Exactly one message box must appear, with this caption and some text.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QString("Failed to attach to registry"));
        QVERIFY(!boxes[0].text.isEmpty());
    }
};

MORVELL_TEST_MAIN(TestQbsImgPrefs)
#include "test_qbsimg_prefs.moc"
