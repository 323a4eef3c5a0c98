// The picture commands the card, warp, stitch and capture windows share:
// each window's command, taken from its menus, does to the picture exactly
// what the picture object's operation of that name does; and Save, through
// the real file dialog, writes the type chosen in it.
#include "capturekeys.h"
#include "capturewindow.h"
#include "cardwindow.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "modaldriver.h"
#include "picturefiles.h"
#include "picturetype.h"
#include "qbsimg.h"
#include "regstore.h"
#include "stitchwindow.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "warpwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {
using Operation = std::function<void(TQBSImg&)>;

// What each command means, written out apart from the windows' table.
const std::pair<const char*, Operation> Commands[] = {
    { "ActRot90", [](TQBSImg& p) { p.Rotate(90); } },
    { "ActRot180", [](TQBSImg& p) { p.Rotate(180); } },
    { "ActRotate270", [](TQBSImg& p) { p.Rotate(270); } },
    { "ActFlipHorz", [](TQBSImg& p) { p.FlipHorz(); } },
    { "ActFlipVert", [](TQBSImg& p) { p.FlipVert(); } },
    { "ActDarken", [](TQBSImg& p) { p.Darken(); } },
    { "ActBrighten", [](TQBSImg& p) { p.Brighten(); } },
    { "ActDecContrast", [](TQBSImg& p) { p.Contrast(false); } },
    { "ActIncContrast", [](TQBSImg& p) { p.Contrast(true); } },
    { "ActBlackAndWhite", [](TQBSImg& p) { p.ToGrey(); } },
    { "ActEmboss", [](TQBSImg& p) { p.Emboss(); } },
    { "ActSharpen", [](TQBSImg& p) { p.Sharpen(); } },
    { "ActSmooth", [](TQBSImg& p) { p.Smooth(); } },
    { "ActNegative", [](TQBSImg& p) { p.Negative(); } },
    { "ActSepia1", [](TQBSImg& p) { p.Sepia1(); } },
    { "ActSepia2", [](TQBSImg& p) { p.Sepia2(); } },
};

// The stitch window shows the flips and tone steps only.
const QStringList StitchCommands
    = { "ActFlipHorz", "ActFlipVert", "ActDarken", "ActBrighten", "ActDecContrast", "ActIncContrast" };

// The same colour at every pixel; QImage compares RGB32 pictures without
// their fourth byte.
bool SameColours(const TDibGraphic& a, const TDibGraphic& b)
{
    return a.ToQImage().convertToFormat(QImage::Format_RGB32) == b.ToQImage().convertToFormat(QImage::Format_RGB32);
}

// The command as the menus hold it: in the menu bar's menus or in the
// effects pop-up that Magic opens.
QAction* MenuCommand(QMainWindow& window, const QString& name)
{
    QList<QMenu*> menus = window.findChildren<QMenu*>();
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

// The types the card's and warp's Save offers, in the dialog's order, with
// the extension a bare name takes and the type code of the file written.
struct SaveType {
    const char* filter;
    const char* extension;
    int type;
};
const SaveType SaveTypes[] = {
    { "JPEG (*.jpg)", ".jpg", ptJpeg },
    { "TIFF file (*.tif)", ".tif", ptTiff },
    { "Bitmaps (*.bmp)", ".bmp", ptBmp },
    { "Portable Network (*.png)", ".png", ptPng },
    { "Truevision Targa (*.tga)", ".tga", ptTga },
    { "ZSoft PC Paintbrush (*.pcx)", ".pcx", ptPcx },
    { "Metafiles (*.wmf)", ".wmf", ptWmf },
};

int PictureTypeOfContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DetectPictureType(file) : -2;
}

// A shown window holding the picture, and the picture it shows.
struct TWindowUnderTest {
    std::unique_ptr<TToolForm> form;
    std::function<TDibGraphic()> shown;
};
} // namespace

class TestPictureActions : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_picture; // 80 x 60, every pixel different
    TestToolHost m_host;

    TWindowUnderTest Open(const QString& window)
    {
        if (window == QLatin1String("card")) {
            auto* form = new TCardWindow(&m_host);
            form->show();
            form->LoadPicture(m_picture);
            return { std::unique_ptr<TToolForm>(form), [form] { return form->IS1->Graphic(); } };
        }
        if (window == QLatin1String("warp")) {
            auto* form = new TWarpWindow(&m_host);
            form->show();
            form->LoadPicture(m_picture);
            return { std::unique_ptr<TToolForm>(form), [form] { return form->IS1->Graphic(); } };
        }
        if (window == QLatin1String("stitch")) {
            DialogSeam::QueueFileName(m_picture);
            DialogSeam::QueueFileName(m_picture);
            auto* form = new TStitchWindow(&m_host);
            form->show();
            if (!QTest::qWaitFor([form] { return !form->RightFile.isEmpty(); }, 5000))
                qWarning("the pictures were not asked for");
            return { std::unique_ptr<TToolForm>(form), [form] { return form->Image1->Graphic(); } };
        }
        // The capture window of a configured user, given the picture by the launcher.
        TRegIniFile(CaptureKeys::Install).WriteBool(QString(), QStringLiteral("Extensions registered"), true);
        TRegIniFile(CaptureKeys::Capture).WriteBool(QString(), QStringLiteral("Configured"), true);
        m_host.arguments = QStringList { m_picture };
        auto* form = new TCaptureWindow(&m_host);
        form->show();
        QCoreApplication::processEvents();
        m_host.arguments.clear();
        return { std::unique_ptr<TToolForm>(form), [form] { return form->IS1->Graphic(); } };
    }

private slots:
    void initTestCase()
    {
        m_picture = m_dir.filePath(QStringLiteral("pattern.bmp"));
        QVERIFY(SavePictureFile(PatternPicture(80, 60), m_picture, 0));
    }

    void commandRunsItsOperation_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        for (const char* window : { "card", "warp", "stitch", "capture" })
            for (const auto& [command, operation] : Commands)
                if (qstrcmp(window, "stitch") != 0 || StitchCommands.contains(QLatin1String(command)))
                    QTest::addRow("%s %s", window, command)
                        << QString::fromLatin1(window) << QString::fromLatin1(command);
    }
    void commandRunsItsOperation()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        ScopedDialogSeam seam;
        TWindowUnderTest under = Open(window);
        QVERIFY(SameColours(under.shown(), ReadPicture(m_picture)));

        TImageScrollBox view;
        view.Graphic() = ReadPicture(m_picture);
        TQBSImg expected(&view);
        for (const auto& [name, operation] : Commands)
            if (command == QLatin1String(name))
                operation(expected);
        QVERIFY(!SameColours(view.Graphic(), ReadPicture(m_picture)));

        QAction* action = MenuCommand(static_cast<QMainWindow&>(*under.form), command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        // The warp window asks before the operations the next warp drops.
        for (int i = 0; i < 2; ++i)
            DialogSeam::QueueAnswer(IDYES);
        action->trigger();
        for (const ShownBox& box : DialogSeam::Boxes())
            QCOMPARE(box.buttons, (QList<int> { IDYES, IDNO }));
        QVERIFY(SameColours(under.shown(), view.Graphic()));
    }

    // Save as a person does it: the Save button, then in the real file
    // dialog a name typed, a type chosen from its list, Return. The file
    // written has the name the dialog showed, or the bare name with the
    // type's extension, and holds that type; the question before replacing
    // a file names that file. The list offers only types that can be written.
    void saveWritesTheTypeChosen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter"); // 0-based, in the dialog's list
        QTest::addColumn<bool>("typeFirst"); // the type chosen before the name is typed
        QTest::addColumn<QString>("existing"); // a file there before; empty: none
        QTest::addColumn<bool>("replace"); // the answer to the question about it
        QTest::addColumn<QString>("written"); // empty: nothing
        QTest::addColumn<int>("type");
        for (const char* window : { "card", "warp" }) {
            for (int i = 0; i < int(std::size(SaveTypes)); ++i)
                QTest::addRow("%s, scan, %s", window, SaveTypes[i].filter)
                    << window << "scan" << i << false << "" << false << QStringLiteral("scan") + SaveTypes[i].extension
                    << SaveTypes[i].type;
            // Qt's dialog puts the type's extension in place of the one typed.
            QTest::addRow("%s, Photo.jpg, TIFF", window)
                << window << "Photo.jpg" << 1 << false << "" << false << "Photo.tif" << int(ptTiff);
            // A name typed after the type whose extension is of no picture type.
            QTest::addRow("%s, PNG, name of no picture type", window)
                << window << "scan.2024" << 3 << true << "" << false << "scan.2024.png" << int(ptPng);
            QTest::addRow("%s, replacing scan.tif, no", window)
                << window << "scan" << 1 << false << "scan.tif" << false << "" << -1;
            QTest::addRow("%s, replacing scan.tif, yes", window)
                << window << "scan" << 1 << false << "scan.tif" << true << "scan.tif" << int(ptTiff);
        }
    }
    void saveWritesTheTypeChosen()
    {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(bool, typeFirst);
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        QFETCH(QString, written);
        QFETCH(int, type);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("pattern.bmp"));
        QVERIFY(QFile::copy(m_picture, picture));
        QStringList before { ExtractFileName(picture) };
        QByteArray existingBytes;
        if (!existing.isEmpty()) {
            // A bitmap under the name: replaced, it becomes a TIFF.
            QVERIFY(QFile::copy(m_picture, dir.filePath(existing)));
            before << existing;
            existingBytes = ReadBytes(dir.filePath(existing));
        }

        std::unique_ptr<TToolForm> form;
        QToolBar* toolBar = nullptr;
        QAction* save = nullptr;
        if (window == QLatin1String("card")) {
            auto* card = new TCardWindow(&m_host);
            form.reset(card);
            QVERIFY(card->LoadPicture(picture));
            toolBar = card->ToolBar1;
            save = card->ActSave;
        } else {
            auto* warp = new TWarpWindow(&m_host);
            form.reset(warp);
            QVERIFY(warp->LoadPicture(picture));
            toolBar = warp->ToolBar1;
            save = warp->ActSave;
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));

        QStringList offered;
        int fileDialogs = 0;
        ModalDriver driver([&](QWidget& top) {
            if (auto* box = qobject_cast<QMessageBox*>(&top)) {
                ModalDriver::Press(*box, replace ? QMessageBox::Yes : QMessageBox::No);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(&top);
            QVERIFY(dialog);
            if (++fileDialogs > 1) { // shown again after No: given up
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(name && types);
            for (int i = 0; i < types->count(); ++i)
                offered << types->itemText(i);
            const auto typeName = [&] {
                name->setFocus();
                name->clear();
                QTest::keyClicks(name, typed);
            };
            if (!typeFirst)
                typeName();
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Home);
            for (int i = 0; i < filter; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(types->currentIndex(), filter);
            if (typeFirst)
                typeName();
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(toolBar->widgetForAction(save), Qt::LeftButton);

        QStringList seen { QStringLiteral("file dialog") };
        if (!existing.isEmpty()) {
            seen << ExtractFileName(existing) + QStringLiteral(" already exists.\nDo you want to replace it?");
            if (!replace)
                seen << QStringLiteral("file dialog");
        }
        QCOMPARE(driver.Seen, seen);

        QStringList files = before;
        if (!written.isEmpty() && !files.contains(written))
            files << written;
        files.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
        if (!existing.isEmpty() && !replace)
            QCOMPARE(ReadBytes(dir.filePath(existing)), existingBytes);
        if (!written.isEmpty()) {
            QCOMPARE(PictureTypeOfContent(dir.filePath(written)), type);
            const TDibGraphic saved = ReadPicture(dir.filePath(written));
            QCOMPARE(QSize(saved.Width(), saved.Height()), QSize(80, 60));
        }
        // Only the types that can be written are offered.
        QStringList expectedOffer;
        for (const SaveType& t : SaveTypes)
            expectedOffer << QLatin1String(t.filter);
        QCOMPARE(offered, expectedOffer);
    }

private:
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static TDibGraphic ReadPicture(const QString& path)
    {
        TDibGraphic picture;
        LoadPictureFile(path, picture);
        return picture;
    }
};

MORVELL_TEST_MAIN(TestPictureActions)
#include "test_picture_actions.moc"
