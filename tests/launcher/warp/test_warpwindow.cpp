// The warp window as the user drives it: loading, dragging, the questions
// before picture operations, saving and undo.
#include "dialogs.h"
#include "imagescrollbox.h"
#include "picturefiles.h"
#include "shelldialogs.h"
#include "text.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "warpwindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {
// Same size and the same colour at every pixel (the fourth byte ignored).
bool SameColours(const TDibGraphic& a, const TDibGraphic& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    const QImage ia = a.ToQImage().convertToFormat(QImage::Format_RGB32);
    const QImage ib = b.ToQImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < ia.height(); ++y)
        for (int x = 0; x < ia.width(); ++x)
            if ((ia.pixel(x, y) & 0xFFFFFF) != (ib.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

TDibGraphic ReadPicture(const QString& path)
{
    TDibGraphic picture;
    QString error;
    if (!LoadPictureFile(path, picture, &error))
        qWarning("%s: %s", qPrintable(path), qPrintable(error));
    return picture;
}

void Drag(QWidget* control, const QList<QPoint>& path)
{
    QTest::mousePress(control, Qt::LeftButton, {}, path.first());
    for (qsizetype i = 1; i < path.size(); ++i)
        QTest::mouseMove(control, path[i]);
    QTest::mouseRelease(control, Qt::LeftButton, {}, path.last());
}
} // namespace

class TestWarpForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_picture; // 80 x 60, every pixel different
    TestToolHost m_host;

    std::unique_ptr<TWarpWindow> ShownForm()
    {
        auto form = std::make_unique<TWarpWindow>(&m_host);
        form->show();
        return form;
    }

private slots:
    void initTestCase()
    {
        m_folder = m_dir.path();
        m_picture = m_folder + QStringLiteral("/gradient.bmp");
        QVERIFY(SavePictureFile(PatternPicture(80, 60), m_picture, 0));
    }

    // A real drag: the trail is drawn over the picture, never into it, and
    // the picture saved afterwards is the engine's warp of the file.
    void dragThenSave()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        const TDibGraphic before = form->Image1->Graphic();
        QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(20, 15));
        QTest::mouseMove(form->Image1, QPoint(23, 17));
        QTest::mouseMove(form->Image1, QPoint(26, 20));
        QVERIFY(form->Image1->Overlay().Trail().size() >= 2);
        QVERIFY(form->Image1->Graphic().SharesPixelsWith(before));
        QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(26, 20));
        QVERIFY(form->Image1->Overlay().Trail().isEmpty());

        const QString saved = m_folder + QStringLiteral("/warped.bmp");
        DialogSeam::QueueFileName(saved);
        form->ActSave->trigger();
        TWarpEngine expected;
        expected.Load(ReadPicture(m_picture));
        expected.ApplyWarp(QPoint(20, 15), QPoint(26, 20));
        const TDibGraphic written = ReadPicture(saved);
        QVERIFY(SameColours(written, expected.Picture()));
        QVERIFY(!SameColours(written, ReadPicture(m_picture)));
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // Save over an existing file asks once, naming the file that is
    // written (the extension the dialog's name lacks included, letter case
    // as typed), and replaces it only on Yes; nothing else is written.
    void saveAsksBeforeReplacingTheWrittenFile_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written"); // empty: nothing
        QTest::newRow("bare name, yes") << "holiday.jpg" << "holiday" << IDYES << "holiday.jpg";
        QTest::newRow("bare name, no") << "holiday.jpg" << "holiday" << IDNO << "";
        QTest::newRow("upper case, yes") << "NAME.JPG" << "NAME.JPG" << IDYES << "NAME.JPG";
        QTest::newRow("upper case, no") << "NAME.JPG" << "NAME.JPG" << IDNO << "";
        QTest::newRow("no picture extension") << "scan.2024.jpg" << "scan.2024" << IDNO << "";
        QTest::newRow("free name") << "holiday.jpg" << "Holiday" << int(mrNone) << "Holiday.jpg";
    }
    void saveAsksBeforeReplacingTheWrittenFile()
    {
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString old = dir.filePath(existing);
        QVERIFY(SavePictureFile(FlatPicture(8, 8, qRgb(10, 200, 10)), old, 1));
        QFile oldFile(old);
        QVERIFY(oldFile.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = oldFile.readAll();
        oldFile.close();

        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        DialogSeam::QueueFileName(dir.filePath(typed));
        if (answer != mrNone)
            DialogSeam::QueueAnswer(answer);
        QTest::mouseClick(form->ToolBar1->widgetForAction(form->ActSave), Qt::LeftButton);

        const QList<ShownBox> boxes = DialogSeam::Boxes();
        if (answer == mrNone) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, ExtractFileName(old) + " already exists.\nDo you want to replace it?");
            QCOMPARE(boxes[0].buttons, (QList<int> { IDYES, IDNO }));
        }
        // No: the dialog comes back at the name (here cancelled).
        QCOMPARE(DialogSeam::Dialogs().size(), answer == IDNO ? 2 : 1);
        if (answer == IDNO)
            QCOMPARE(DialogSeam::Dialogs()[1].preset, ExtractFileName(old));
        QStringList files { existing };
        if (!written.isEmpty() && written != existing)
            files << written;
        files.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
        if (written != existing) {
            QFile again(old);
            QVERIFY(again.open(QIODevice::ReadOnly));
            QCOMPARE(again.readAll(), oldBytes);
        }
        if (!written.isEmpty()) {
            const TDibGraphic picture = ReadPicture(dir.filePath(written));
            QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(80, 60));
        }
    }

    void questions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("asks");
        for (const char* name : { "ActRot90", "ActRot180", "ActFlipHorz", "ActFlipVert", "ActDarken", "ActBrighten",
                 "ActDecContrast", "ActIncContrast" })
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        for (const char* name : { "ActRotate270", "ActBlackAndWhite", "ActNegative", "ActSepia1" })
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }
    // The operations that the next warp would drop ask first; No leaves the
    // picture alone. Rotate 270 and the effects ask nothing.
    void questions()
    {
        QFETCH(QString, action);
        QFETCH(bool, asks);
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        const TDibGraphic before = form->Image1->Graphic();
        if (asks)
            DialogSeam::QueueAnswer(IDNO);
        form->findChild<QAction*>(action)->trigger();
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        if (asks) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].caption, QStringLiteral("Morvell!"));
            QVERIFY(boxes[0].text.endsWith(QStringLiteral("Do you wish to manipulate the picture now?")));
            QCOMPARE(boxes[0].buttons, (QList<int> { IDYES, IDNO }));
            QVERIFY(SameColours(form->Image1->Graphic(), before));
        } else {
            QVERIFY(boxes.isEmpty());
            QVERIFY(!SameColours(form->Image1->Graphic(), before));
        }
    }

    // Yes runs the operation, and the shown picture follows the view.
    void yesRunsTheOperation()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        DialogSeam::QueueAnswer(IDYES);
        form->ActRot90->trigger();
        QCOMPARE(form->Image1->Graphic().Width(), 60);
        QCOMPARE(form->IS1->Graphic().Width(), 60);
    }

    // A file that cannot be read is told and changes nothing.
    void failedLoadKeepsThePicture()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        const QString broken = m_folder + QStringLiteral("/broken.jpg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xD8\xFF not really a picture");
        file.close();
        QVERIFY(!form->LoadPicture(broken));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(form->OpenDialog1->FileName, m_picture);
        QCOMPARE(form->PicWidth(), 80);
        QCOMPARE(form->Image1->Graphic().Width(), 80);
    }

    // A picture too large for the buffers is refused with a box.
    void tooLargeIsRefused()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        const QString huge = m_folder + QStringLiteral("/huge.bmp");
        QVERIFY(SavePictureFile(TDibGraphic(10001, 10000, 1), huge, 0));
        QVERIFY(!form->LoadPicture(huge));
        QFile::remove(huge);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(DialogSeam::Boxes()[0].text.contains(QStringLiteral("too large")));
        QCOMPARE(form->PicWidth(), 80);
        QCOMPARE(form->OpenDialog1->FileName, m_picture);
    }

    // The launcher's file argument is loaded whole: the first drag warps it.
    void launcherArgumentIsLoaded()
    {
        ScopedDialogSeam seam;
        m_host.arguments = QStringList { m_picture };
        auto form = ShownForm();
        m_host.arguments.clear();
        QCOMPARE(form->PicWidth(), 80);
        QCOMPARE(form->OpenDialog1->InitialDir, ExtractFilePath(m_picture));
        QVERIFY(form->ActSave->isEnabled());
        Drag(form->Image1, { QPoint(30, 30), QPoint(36, 34) });
        QCOMPARE(form->Image1->Graphic().Width(), 80);
        QVERIFY(!SameColours(form->Image1->Graphic(), ReadPicture(m_picture)));
    }

    // Undo shows the file again; the buffers keep the warps, so even a
    // click brings them back.
    void undoKeepsTheWarps()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        Drag(form->Image1, { QPoint(40, 30), QPoint(44, 33) });
        const TDibGraphic warped = form->Image1->Graphic();
        form->ActUndo->trigger();
        QVERIFY(SameColours(form->Image1->Graphic(), ReadPicture(m_picture)));
        Drag(form->Image1, { QPoint(10, 10) });
        QVERIFY(SameColours(form->Image1->Graphic(), warped));
    }

    // Without a picture a drag changes nothing.
    void dragWithoutPicture()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        form->Image1->resize(100, 100);
        Drag(form->Image1, { QPoint(10, 10), QPoint(50, 50) });
        QVERIFY(form->Image1->Graphic().IsEmpty());
        QVERIFY(!form->Dragging);
        QVERIFY(DialogSeam::Boxes().isEmpty());
    }

    // The help page that Help opens says which commands ask first and
    // which ask nothing; each command of the Image menu is in one of its two
    // lists, and does, chosen from the menu, what its list says.
    void helpPageSaysWhichCommandsAsk()
    {
        ScopedDialogSeam seam;
        auto form = ShownForm();
        QVERIFY(form->LoadPicture(m_picture));
        form->ActHelp->trigger();
        QCOMPARE(DialogSeam::OpenedUrls().size(), 1);
        QFile page(DialogSeam::OpenedUrls()[0].toLocalFile());
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString html = QString::fromUtf8(page.readAll());
        const auto listed = [&html](const QString& id) {
            QStringList items;
            const QRegularExpression list(
                QStringLiteral("<ul id=\"%1\">(.*?)</ul>").arg(id), QRegularExpression::DotMatchesEverythingOption);
            static const QRegularExpression item(QStringLiteral("<li>(.*?)</li>"));
            for (const QRegularExpressionMatch& m : item.globalMatch(list.match(html).captured(1)))
                items << m.captured(1);
            return items;
        };
        const QStringList asks = listed(QStringLiteral("asks"));
        const QStringList asksNothing = listed(QStringLiteral("asks-nothing"));

        // The commands of the Image menu, by the captions a user reads.
        QMenu* image = nullptr;
        for (QAction* top : form->menuBar()->actions())
            if (top->menu() && top->text() == QStringLiteral("&Image"))
                image = top->menu();
        QVERIFY(image);
        QMap<QString, QAction*> commands;
        QList<QMenu*> menus { image };
        while (!menus.isEmpty()) {
            for (QAction* action : menus.takeFirst()->actions()) {
                if (action->menu())
                    menus << action->menu();
                else if (!action->isSeparator() && action != form->ActUndo)
                    commands.insert(QString(action->text()).remove(u'&'), action);
            }
        }
        QStringList both = asks + asksNothing;
        both.sort();
        QCOMPARE(both, QStringList(commands.keys()));

        for (const QString& caption : std::as_const(both)) {
            DialogSeam::Reset();
            DialogSeam::QueueAnswer(IDNO);
            commands[caption]->trigger();
            QCOMPARE(DialogSeam::Boxes().size() == 1, asks.contains(caption));
            for (const ShownBox& box : DialogSeam::Boxes())
                QVERIFY(box.text.endsWith(QStringLiteral("Do you wish to manipulate the picture now?")));
        }
    }

    void activationSetsTheHelpSubstitute()
    {
        auto form = ShownForm();
        form->activateWindow();
        QTRY_VERIFY(m_host.substitutes.contains(qMakePair(6, QStringLiteral("Warp"))));
    }
};

MORVELL_TEST_MAIN(TestWarpForm)
#include "test_warpwindow.moc"
