// The preference values without a window: defaults when nothing is stored,
// the write order of both keys, the corrections of delay and enlargement,
// every value's round trip, and a settings store that refuses writes.
#include "designerfixture.h"
#include "designerpreferences.h"
#include "regstore.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
const QString DesignerPath = QStringLiteral("\\Software\\Quorbin\\slide show\\create show");
const QString ShowOptionsPath = QStringLiteral("\\software\\Quorbin\\slide show\\plaviso");

QStringList ValueNames(const QString& keyPath)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(keyPath))
        return {};
    return registry.GetValueNames();
}

QString Stored(const QString& keyPath, const QString& name)
{
    return TRegIniFile(keyPath, false).ReadString(QString(), name, QStringLiteral("<missing>"));
}

void Store(const QString& keyPath, const QString& name, const QString& value)
{
    TRegIniFile key(keyPath);
    QVERIFY(key.WriteString(QString(), name, value));
}

// Every value away from its default, so a value read or written into the
// wrong field shows.
TDesignerPreferences Changed()
{
    TDesignerPreferences p;
    p.PictureDirectory = QStringLiteral("/pics");
    p.AutoDirectory = QStringLiteral("/auto");
    p.SoundDirectory = QStringLiteral("/sound");
    p.VideoDirectory = QStringLiteral("/video");
    p.WpDirectory = QStringLiteral("/wp");
    p.LeftHand = true;
    p.DefaultTransition = 12;
    p.DefaultTransitionSpeed = 77;
    p.Delay = 9;
    p.ShowVid = false;
    p.VidAutoClose = false;
    p.Sounds = false;
    p.WaitSounds = false;
    p.Repeat = true;
    p.MaxEnlarge = 230;
    p.ButSize = 2;
    p.ButtonColour = 1;
    p.CaptionColour = 0x0000FF;
    p.FrameColour = 0x00FF00;
    p.FooterColour = 0xFF0000;
    p.DescriptionColour = 0x123456;
    p.CurtainColour = 0x654321;
    p.CaptionFont = { QStringLiteral("Courier"), 31, 0x0000FF, false, false, true };
    p.DescriptionFont = { QStringLiteral("Times"), 14, 0x00FF00, true, true, true };
    return p;
}
} // namespace

class TestDesignerPreferences : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsStore(); }

    void missingKeysGiveDefaultsAndCreateNothing()
    {
        const TDesignerPreferences read = ReadDesignerPreferences();
        QCOMPARE(read, TDesignerPreferences {});
        // The designer's own defaults, where they differ from the player's.
        QCOMPARE(read.ButSize, 0);
        QCOMPARE(read.CurtainColour, 0);
        QCOMPARE(read.CaptionColour, 10395294);
        QCOMPARE(read.CaptionFont, (TFontPreference { "Arial", 20, 0, true, true, false }));
        QCOMPARE(read.DescriptionFont, (TFontPreference { "Arial", 10, 0, false, false, false }));
        QCOMPARE(read.DefaultTransitionSpeed, 20);
        QCOMPARE(read.MaxEnlarge, 150);
        QCOMPARE(read.Delay, 5);
        TRegistry registry;
        QVERIFY(!registry.KeyExists(DesignerPath));
        QVERIFY(!registry.KeyExists(ShowOptionsPath));
    }

    void writesBothKeysInOrder()
    {
        QVERIFY(WriteDesignerPreferences(TDesignerPreferences {}));
        QCOMPARE(ValueNames(DesignerPath),
            QStringList({ "Picture Directory", "Show wizard", "Left hand", "Auto Directory", "Sound Directory",
                "Video Directory", "Wp Directory", "Default transition", "Default transition speed" }));
        QCOMPARE(ValueNames(ShowOptionsPath),
            QStringList({ "Delay", "ShowVid", "Sounds", "WaitSounds", "Repeat", "VidAutoClose", "MaxEnlarge", "ButSize",
                "Button colour", "Caption colour", "Frame colour", "Footer colour", "Description colour",
                "Curtain colour", "Description font name", "Description font size", "Description font colour",
                "Description font bold", "Description font italic", "Description font underline", "Caption font name",
                "Caption font size", "Caption font colour", "Caption font bold", "Caption font italic",
                "Caption font underline" }));
        // Texts as the player reads them: numbers in decimal, flags 1 and 0.
        QCOMPARE(Stored(DesignerPath, "Show wizard"), QStringLiteral("0"));
        QCOMPARE(Stored(ShowOptionsPath, "Caption colour"), QStringLiteral("10395294"));
        QCOMPARE(Stored(ShowOptionsPath, "Caption font bold"), QStringLiteral("1"));
        QCOMPARE(Stored(ShowOptionsPath, "Description font name"), QStringLiteral("Arial"));
    }

    void everyValueRoundTrips()
    {
        const TDesignerPreferences written = Changed();
        QVERIFY(WriteDesignerPreferences(written));
        QCOMPARE(ReadDesignerPreferences(), written);
        QCOMPARE(Stored(ShowOptionsPath, "Caption colour"), QStringLiteral("255"));
        QCOMPARE(Stored(ShowOptionsPath, "ButSize"), QStringLiteral("2"));
    }

    void showWizardReadsAsOffWhateverIsStored()
    {
        Store(DesignerPath, "Show wizard", "1");
        QVERIFY(!ReadDesignerPreferences().ShowWizard);
    }

    void writeCorrections_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("maxEnlarge");
        QTest::addColumn<QString>("storedDelay");
        QTest::addColumn<QString>("storedMaxEnlarge");
        QTest::newRow("zero") << 0 << 0 << "3"
                              << "100";
        QTest::newRow("negative") << -4 << -5 << "3"
                                  << "100";
        QTest::newRow("smallest kept") << 1 << 1 << "1"
                                       << "1";
        QTest::newRow("ordinary") << 200 << 400 << "200"
                                  << "400";
    }
    void writeCorrections()
    {
        QFETCH(int, delay);
        QFETCH(int, maxEnlarge);
        TDesignerPreferences p;
        p.Delay = delay;
        p.MaxEnlarge = maxEnlarge;
        QVERIFY(WriteDesignerPreferences(p));
        QTEST(Stored(ShowOptionsPath, "Delay"), "storedDelay");
        QTEST(Stored(ShowOptionsPath, "MaxEnlarge"), "storedMaxEnlarge");
    }

    void storedValueReads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("maxEnlarge");
        QTest::addColumn<bool>("captionItalic");
        QTest::newRow("enlargement 0 shows as 100") << "MaxEnlarge"
                                                    << "0" << 5 << 100 << true;
        QTest::newRow("negative enlargement") << "MaxEnlarge"
                                              << "-3" << 5 << 100 << true;
        QTest::newRow("delay not a number") << "Delay"
                                            << "soon" << 5 << 150 << true;
        QTest::newRow("player's spelling of italic") << "Caption font Italic"
                                                     << "0" << 5 << 150 << false;
    }
    void storedValueReads()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Store(ShowOptionsPath, name, text);
        const TDesignerPreferences read = ReadDesignerPreferences();
        QTEST(read.Delay, "delay");
        QTEST(read.MaxEnlarge, "maxEnlarge");
        QTEST(read.CaptionFont.Italic, "captionItalic");
    }

    void refusedWriteIsReported()
    {
        // A file where the store's folder belongs: nothing can be written.
        const QString storeFolder
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorbin");
        QDir().mkpath(QFileInfo(storeFolder).path());
        QFile blocker(storeFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!WriteDesignerPreferences(Changed(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFile::remove(storeFolder));
    }
};

MORVELL_TEST_MAIN(TestDesignerPreferences)
#include "test_designer_preferences.moc"
