// The show editor and its picture frames as the user drives them: filling
// the column, unique names, moves and deletes that keep each frame's content
// together, the frame limit, the edit tools, the file dialogs and a show
// saved and opened again.
#include "designerfixture.h"
#include "dialogs.h"
#include "imagescrollbox.h"
#include "pictureframe.h"
#include "showeditor.h"
#include "spinedit.h"
#include "testenv.h"
#include "thumbnailpicture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <iterator>

Q_DECLARE_METATYPE(TEditRecord)

namespace {
constexpr QRgb Red = qRgb(220, 30, 30);
constexpr QRgb Blue = qRgb(30, 30, 220);

// A picture whose left half is red and right half blue, so turns and flips
// show in its corner pixels.
void MakeHalvesPicture(const QString& path, int width = 80, int height = 40)
{
    TDibGraphic picture = FlatPicture(width, height, Blue);
    PaintColumns(picture, 0, width / 2, Red);
    QVERIFY(SavePictureFile(picture, path, 0));
}

QRgb PixelAt(const TKest* frame, double fx, double fy)
{
    const QImage image = frame->ShownPicture().ToQImage();
    return image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
}

QAction* FrameAction(TKest* frame, const QString& name)
{
    return frame->findChild<QAction*>(name);
}

struct EditorFixture {
    ScratchFolder scratch;
    TShowEditor editor { 0, 20, qRgb(158, 158, 158) };

    // Adds a picture the way a double-click in the browser does.
    TKest* Add(const QString& path)
    {
        editor.NameTrailingFrame(path);
        TKest* frame = editor.TrailingFrame();
        return editor.FillTrailingFrame(path) ? frame : nullptr;
    }
    QString Picture(const QString& name, QRgb colour = Red)
    {
        const QString path = scratch.file(name);
        MakePicture(path, 40, 30, colour);
        return path;
    }
};
} // namespace

class TestDesignerShowEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { ClearSettingsStore(); }

    void newFrameTakesTheDefaults_data()
    {
        QTest::addColumn<int>("transition");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("expectedTransition");
        QTest::addColumn<int>("expectedSpeed");
        QTest::newRow("ordinary") << 6 << 35 << 6 << 35;
        QTest::newRow("merge") << 15 << 1 << 15 << 1;
        QTest::newRow("beyond the list") << 16 << 101 << -1 << 100;
        QTest::newRow("below the list") << -1 << 0 << -1 << 1;
    }
    void newFrameTakesTheDefaults()
    {
        QFETCH(int, transition);
        QFETCH(int, speed);
        QFETCH(int, expectedTransition);
        QFETCH(int, expectedSpeed);
        TShowEditor editor(transition, speed, qRgb(1, 2, 3));
        TKest* frame = editor.Frame(0);
        QCOMPARE(frame->objectName(), QStringLiteral("Frame0"));
        QCOMPARE(frame->CBTrans->count(), TransitionCount);
        QCOMPARE(frame->CBTrans->itemText(15), QStringLiteral("Merge"));
        QCOMPARE(frame->CBTrans->currentIndex(), expectedTransition);
        QCOMPARE(frame->EdSpeed->Value(), expectedSpeed);
        QVERIFY(!frame->ToolBar1->isEnabled());
    }

    // The frame's tool bar shows pictures, not cut-off words: every button
    // has a theme icon and the three rotations differ.
    void frameToolBarShowsPictures()
    {
        TShowEditor editor(0, 20, qRgb(1, 2, 3));
        TKest* frame = editor.Frame(0);
        QImage rotations[3];
        int index = 0;
        for (QAction* action : frame->ToolBar1->actions()) {
            if (action->isSeparator())
                continue;
            QVERIFY2(!action->icon().name().isEmpty(), qPrintable(action->objectName()));
            const QImage picture = action->icon().pixmap(16, 16).toImage();
            QCOMPARE(picture.size(), QSize(16, 16));
            auto* button = qobject_cast<QToolButton*>(frame->ToolBar1->widgetForAction(action));
            QVERIFY(button);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            if (action->objectName().startsWith("ToolRot"))
                rotations[index++] = picture;
        }
        QCOMPARE(index, 3);
        QVERIFY(rotations[0] != rotations[1] && rotations[1] != rotations[2] && rotations[0] != rotations[2]);
    }

    // Every caption of a frame is shown whole, in whatever font the desktop
    // gives, and stays inside the frame's fields panel with its field.
    void frameCaptionsAreNotCutOff()
    {
        EditorFixture f;
        TKest* frame = f.editor.TrailingFrame();
        const auto labels = frame->findChildren<QLabel*>();
        QVERIFY(labels.size() >= 9);
        for (QLabel* label : labels) {
            if (label->text().isEmpty())
                continue;
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), qPrintable(label->text()));
            QVERIFY2(label->geometry().right() < label->parentWidget()->width(), qPrintable(label->text()));
        }
        for (QWidget* field : { static_cast<QWidget*>(frame->EdName), static_cast<QWidget*>(frame->MemDesc),
                 static_cast<QWidget*>(frame->EdSpeed), static_cast<QWidget*>(frame->SpeedSoundBrowse) }) {
            QVERIFY2(field->x() > frame->Label4->geometry().right(), qPrintable(field->objectName()));
            QVERIFY2(field->geometry().right() < field->parentWidget()->width(), qPrintable(field->objectName()));
        }
    }

    void samePictureThreeTimesGetsThreeNames()
    {
        EditorFixture f;
        const QString one = f.Picture(QStringLiteral("a.bmp"));
        const QString other = f.scratch.folder(QStringLiteral("other")) + QStringLiteral("/a.bmp");
        MakePicture(other);
        QVERIFY(f.Add(one) && f.Add(other) && f.Add(one));
        QCOMPARE(f.editor.FrameCount(), 4);
        QCOMPARE(f.editor.Frame(0)->Name(), QStringLiteral("a.bmp"));
        QCOMPARE(f.editor.Frame(1)->Name(), QStringLiteral("a1.bmp"));
        QCOMPARE(f.editor.Frame(2)->Name(), QStringLiteral("a2.bmp"));
        QCOMPARE(f.editor.Frame(1)->SourcePath, other);
        QVERIFY(f.editor.Frame(2)->ToolBar1->isEnabled());
        QVERIFY(f.editor.TrailingFrame()->Name().isEmpty());
        // A drag that ended nowhere named the trailing frame; the next pick
        // finds that name taken by the trailing frame itself.
        f.editor.NameTrailingFrame(f.scratch.file(QStringLiteral("b.bmp")));
        f.editor.NameTrailingFrame(f.scratch.file(QStringLiteral("b.bmp")));
        QCOMPARE(f.editor.TrailingFrame()->Name(), QStringLiteral("b1.bmp"));
    }

    // A name typed to equal another frame's, in any case, would share its
    // section of the show file: it takes a number when the typing ends, or
    // at the latest when the show is saved.
    void typedNameEqualToAnotherTakesANumber_data()
    {
        QTest::addColumn<bool>("pressReturn");
        QTest::newRow("typed, Return") << true;
        QTest::newRow("saved while typing") << false;
    }
    void typedNameEqualToAnotherTakesANumber()
    {
        QFETCH(bool, pressReturn);
        EditorFixture f;
        ScopedDialogSeam seam;
        QVERIFY(f.Add(f.Picture(QStringLiteral("a.bmp"), Red)) && f.Add(f.Picture(QStringLiteral("b.bmp"), Blue)));
        TKest* second = f.editor.Frame(1);
        second->EdCaption->setText(QStringLiteral("blue"));
        second->EdName->selectAll();
        QTest::keyClicks(second->EdName, "A.BMP");
        if (pressReturn) {
            QTest::keyClick(second->EdName, Qt::Key_Return);
            QCOMPARE(second->Name(), QStringLiteral("A1.BMP"));
        }
        const QString show = f.scratch.file(QStringLiteral("show.ssh"));
        QVERIFY(f.editor.SaveShow(show));
        QCOMPARE(f.editor.Frame(0)->Name(), QStringLiteral("a.bmp"));
        QCOMPARE(second->Name(), QStringLiteral("A1.BMP"));
        TShowEditor opened(0, 20, 0);
        QVERIFY(opened.LoadShow(show));
        QCOMPARE(opened.FrameCount(), 3);
        QCOMPARE(opened.Frame(1)->Name(), QStringLiteral("A1.BMP"));
        QCOMPARE(opened.Frame(1)->SourcePath, f.scratch.file(QStringLiteral("b.bmp")));
        QCOMPARE(opened.Frame(1)->EdCaption->text(), QStringLiteral("blue"));
        // A frame's own name in another case is no clash.
        TKest* first = f.editor.Frame(0);
        first->EdName->selectAll();
        QTest::keyClicks(first->EdName, "A.bmp");
        QTest::keyClick(first->EdName, Qt::Key_Return);
        QCOMPARE(first->Name(), QStringLiteral("A.bmp"));
    }

    void fillCopiesCategoryAndCaptionOfLastPicture()
    {
        EditorFixture f;
        TKest* first = f.Add(f.Picture(QStringLiteral("a.bmp")));
        QVERIFY(first->EdCaption->text().isEmpty());
        first->EdCat->setText(QStringLiteral("Trip"));
        first->EdCaption->setText(QStringLiteral("Day one"));
        TKest* second = f.Add(f.Picture(QStringLiteral("b.bmp")));
        QCOMPARE(second->EdCat->text(), QStringLiteral("Trip"));
        QCOMPARE(second->EdCaption->text(), QStringLiteral("Day one"));
    }

    void brokenPictureStopsTheFill()
    {
        EditorFixture f;
        ScopedDialogSeam seam;
        const QString broken = f.scratch.file(QStringLiteral("broken.bmp"));
        MakeFile(broken, 100);
        QVERIFY(!f.Add(broken));
        QCOMPARE(f.editor.FrameCount(), 1);
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QVERIFY(!f.editor.TrailingFrame()->ToolBar1->isEnabled());
    }

    void movesCarryTheWholeContent()
    {
        EditorFixture f;
        TKest* a = f.Add(f.Picture(QStringLiteral("a.bmp"), Red));
        TKest* b = f.Add(f.Picture(QStringLiteral("b.bmp"), Blue));
        TKest* c = f.Add(f.Picture(QStringLiteral("c.bmp"), qRgb(20, 200, 20)));
        a->EdCaption->setText(QStringLiteral("caption a"));
        a->MemDesc->setPlainText(QStringLiteral("line 1\nline 2"));
        a->EdSound->setText(QStringLiteral("/s/a.wav"));
        a->CBTrans->setCurrentIndex(9);
        a->EdSpeed->SetValue(77);
        QVERIFY(a->MakeNegative() && a->Sharpen());
        b->CBTrans->setCurrentIndex(2);
        const TFrameContent contentA = a->Content();
        const TFrameContent contentB = b->Content();
        const QRgb shownA = PixelAt(a, 0.5, 0.5);

        f.editor.MoveFrameDown(contentA.FrameNumber);
        const TFrameContent slot1 = f.editor.Frame(1)->Content();
        QCOMPARE(slot1.Caption, contentA.Caption);
        QCOMPARE(slot1.Description, contentA.Description);
        QCOMPARE(slot1.Sound, contentA.Sound);
        QCOMPARE(slot1.Transition, 9);
        QCOMPARE(slot1.Speed, 77);
        QCOMPARE(slot1.SourcePath, contentA.SourcePath);
        QVERIFY(slot1.Record == contentA.Record);
        QVERIFY(slot1.Edits == contentA.Edits);
        QCOMPARE(slot1.FrameNumber, contentA.FrameNumber);
        QCOMPARE(PixelAt(f.editor.Frame(1), 0.5, 0.5), shownA);
        QCOMPARE(f.editor.Frame(0)->Content().Transition, contentB.Transition);
        QCOMPARE(f.editor.Frame(0)->Name(), QStringLiteral("b.bmp"));

        // The same content moves on from where it now stands.
        f.editor.MoveFrameDown(contentA.FrameNumber);
        QCOMPARE(f.editor.Frame(2)->Name(), QStringLiteral("a.bmp"));
        QCOMPARE(f.editor.Frame(1)->Name(), QStringLiteral("c.bmp"));
        // Past the trailing frame nothing moves; nor above the first slot.
        f.editor.MoveFrameDown(contentA.FrameNumber);
        QCOMPARE(f.editor.Frame(2)->Name(), QStringLiteral("a.bmp"));
        f.editor.MoveFrameUp(contentB.FrameNumber);
        QCOMPARE(f.editor.Frame(0)->Name(), QStringLiteral("b.bmp"));
        f.editor.MoveFrameUp(contentA.FrameNumber);
        QCOMPARE(f.editor.Frame(1)->Name(), QStringLiteral("a.bmp"));
        QCOMPARE(f.editor.Frame(1)->Content().Transition, 9);
        f.editor.MoveFrameUp(12345); // no such frame
        Q_UNUSED(c);
    }

    void deletedFrameMovesDeletedAndUndeletes()
    {
        EditorFixture f;
        TKest* a = f.Add(f.Picture(QStringLiteral("a.bmp")));
        f.Add(f.Picture(QStringLiteral("b.bmp")));
        const int number = a->FrameNumber;
        f.editor.DeleteFrame(number);
        QVERIFY(a->Deleted);
        QVERIFY(a->ImgDel->isVisibleTo(a) && !a->IS1->isVisibleTo(a) && !a->EdName->isVisibleTo(a));

        f.editor.MoveFrameDown(number);
        TKest* moved = f.editor.Frame(1);
        QVERIFY(moved->Deleted);
        QVERIFY(moved->ImgDel->isVisibleTo(moved) && !moved->IS1->isVisibleTo(moved));
        TKest* stayed = f.editor.Frame(0);
        QVERIFY(!stayed->Deleted && stayed->IS1->isVisibleTo(stayed) && !stayed->ImgDel->isVisibleTo(stayed));

        FrameAction(moved, QStringLiteral("ToolUndelete"))->trigger();
        QVERIFY(!moved->Deleted && moved->IS1->isVisibleTo(moved) && !moved->ImgDel->isVisibleTo(moved));
    }

    void columnStopsAtItsLimit()
    {
        EditorFixture f;
        ScopedDialogSeam seam;
        f.Add(f.Picture(QStringLiteral("a.bmp")));
        while (f.editor.FrameCount() < TShowEditor::MaxFrames)
            QVERIFY(f.editor.AddFrame());
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(!f.editor.AddFrame());
        QCOMPARE(f.editor.FrameCount(), TShowEditor::MaxFrames);
        QVERIFY(!f.Add(f.scratch.file(QStringLiteral("a.bmp"))));
        QCOMPARE(f.editor.FrameCount(), TShowEditor::MaxFrames);
        QCOMPARE(DialogSeam::Boxes().size(), 2);
        QCOMPARE(DialogSeam::Boxes().first().text, QStringLiteral("A show holds at most 999 pictures."));
        QVERIFY(f.editor.TrailingFrame()->ShownPicture().IsEmpty());

        // A picture dropped on the trailing frame of the full column is refused too.
        TKest* trailing = f.editor.TrailingFrame();
        f.editor.NameTrailingFrame(f.scratch.file(QStringLiteral("a.bmp")));
        trailing->IS1DragDrop();
        QVERIFY(trailing->ShownPicture().IsEmpty());
        QCOMPARE(DialogSeam::Boxes().size(), 3);
        QCOMPARE(DialogSeam::Boxes().last().text, QStringLiteral("A show holds at most 999 pictures."));
        // A drop on a filled frame still replaces its picture.
        f.editor.Frame(0)->SourcePath = f.scratch.file(QStringLiteral("a.bmp"));
        f.editor.Frame(0)->IS1DragDrop();
        QCOMPARE(DialogSeam::Boxes().size(), 3);
    }

    void editToolsChangePictureAndRecord_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<TEditRecord>("record");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("topLeft"); // 0: only the size is checked
        const QSize wide(80, 40), tall(40, 80);
        QTest::newRow("rotate 90 three times")
            << QStringList { "ToolRot90", "ToolRot90", "ToolRot90" } << TEditRecord { 270 } << tall << Red;
        QTest::newRow("rotate 270 twice")
            << QStringList { "ToolRot270", "ToolRot270" } << TEditRecord { 540 } << wide << Blue;
        QTest::newRow("flip horizontally") << QStringList { "ToolFlipHorz" } << TEditRecord { 0, true } << wide << Blue;
        QTest::newRow("flip horizontally twice")
            << QStringList { "ToolFlipHorz", "ToolFlipHorz" } << TEditRecord {} << wide << Red;
        QTest::newRow("flip vertically") << QStringList { "ToolFlipVert" } << TEditRecord { 0, false, true } << wide
                                         << Red;
        QTest::newRow("brighten twice, darken once")
            << QStringList { "ToolBrighten", "ToolBrighten", "ToolDarken" }
            << TEditRecord { 0, false, false, false, false, 3 } << wide << qRgb(228, 38, 38);
        QTest::newRow("contrast") << QStringList { "ToolIncCont", "ToolIncCont", "ToolDecCont" }
                                  << TEditRecord { 0, false, false, false, false, 0, 1 } << wide << QRgb(0);
        QTest::newRow("negative twice") << QStringList { "Negative2", "Negative2" }
                                        << TEditRecord { 0, false, false, false, true } << wide << Red;
        QTest::newRow("grey") << QStringList { "Blackandwhite2" } << TEditRecord { 0, false, false, true } << wide
                              << qRgb(87, 87, 87);
        QTest::newRow("sharpen once, smooth twice")
            << QStringList { "Sharpen2", "Smooth2", "Smooth2" }
            << TEditRecord { 0, false, false, false, false, 0, 0, 0, -1 } << wide << QRgb(0);
        QTest::newRow("emboss") << QStringList { "Emboss2", "Emboss2" }
                                << TEditRecord { 0, false, false, false, false, 0, 0, 2 } << wide << QRgb(0);
        QTest::newRow("sepia is not recorded")
            << QStringList { "sEPIA11", "Sepia21" } << TEditRecord {} << wide << QRgb(0);
    }
    void editToolsChangePictureAndRecord()
    {
        QFETCH(QStringList, actions);
        QFETCH(TEditRecord, record);
        QFETCH(QSize, size);
        QFETCH(QRgb, topLeft);
        EditorFixture f;
        const QString path = f.scratch.file(QStringLiteral("halves.bmp"));
        MakeHalvesPicture(path);
        TKest* frame = f.Add(path);
        const QImage before = frame->ShownPicture().ToQImage().convertToFormat(QImage::Format_RGB32);
        for (const QString& name : actions)
            FrameAction(frame, name)->trigger();
        QVERIFY(frame->Record == record);
        QCOMPARE(frame->Edits.size(), actions.size());
        QCOMPARE(QSize(frame->ShownPicture().Width(), frame->ShownPicture().Height()), size);
        const QImage after = frame->ShownPicture().ToQImage().convertToFormat(QImage::Format_RGB32);
        if (topLeft != 0)
            QCOMPARE(after.pixel(0, 0) & 0xFFFFFF, topLeft & 0xFFFFFF);
        else
            QVERIFY(after != before);

        // The full-size picture gets the same edits from the source.
        TDibGraphic full;
        QVERIFY(frame->FullSizePicture(full));
        QCOMPARE(full.ToQImage().convertToFormat(QImage::Format_RGB32), after);

        // Undo shows the source again and clears the record.
        FrameAction(frame, QStringLiteral("Undo2"))->trigger();
        QVERIFY(frame->Record == TEditRecord());
        QVERIFY(frame->Edits.isEmpty());
        QCOMPARE(frame->ShownPicture().ToQImage().convertToFormat(QImage::Format_RGB32), before);
    }

    void largePictureIsKeptSmall()
    {
        EditorFixture f;
        const QString path = f.scratch.file(QStringLiteral("large.bmp"));
        MakeHalvesPicture(path, 2000, 1000);
        TKest* frame = f.Add(path);
        QCOMPARE(frame->ShownPicture().Width(), FramePictureBox.width());
        QVERIFY(frame->MakeNegative());
        TDibGraphic full;
        QVERIFY(frame->FullSizePicture(full));
        QCOMPARE(full.Width(), 2000);
        QCOMPARE(full.ToQImage().pixel(0, 0) & 0xFFFFFF, qRgb(35, 225, 225) & 0xFFFFFF);
    }

    void openedShowFramesAreReducedAndBuildFullSize()
    {
        // Large JPEGs (decoded reduced) and a BMP (reduced after decoding),
        // each its own colour, so a frame given another's picture shows.
        struct Source {
            const char* name;
            int type;
            int width;
            int height;
            QRgb colour;
        };
        const Source sources[] = {
            { "wide.jpg", 1, 1760, 880, qRgb(200, 40, 40) },
            { "tall.jpg", 1, 800, 1600, qRgb(40, 200, 40) },
            { "wide.bmp", 0, 1200, 300, qRgb(40, 40, 200) },
            { "small.jpg", 1, 64, 48, qRgb(200, 200, 40) },
            { "square.jpg", 1, 2048, 2048, qRgb(200, 40, 200) },
        };
        EditorFixture f;
        QStringList paths;
        for (const Source& source : sources) {
            paths.append(f.scratch.file(QLatin1String(source.name)));
            QVERIFY(SavePictureFile(FlatPicture(source.width, source.height, source.colour), paths.last(), source.type));
        }
        TShowEditor opened(0, 20, 0);
        QVERIFY(opened.LoadShow(WriteShowFile(f.scratch.file(QStringLiteral("big.ssh")), paths)));
        QCOMPARE(opened.FrameCount(), int(std::size(sources)) + 1);
        QTRY_COMPARE_WITH_TIMEOUT(opened.PendingPictures(), 0, 30000);
        for (int slot = 0; slot < int(std::size(sources)); ++slot) {
            const Source& source = sources[slot];
            TKest* frame = opened.Frame(slot);
            QCOMPARE(frame->Name(), QLatin1String(source.name));
            const TDibGraphic& shown = frame->ShownPicture();
            const QSize fitted = source.width <= FramePictureBox.width() && source.height <= FramePictureBox.height()
                ? QSize(source.width, source.height)
                : FittedSize(QSize(source.width, source.height), FramePictureBox);
            QCOMPARE(QSize(shown.Width(), shown.Height()), fitted);
            const QRgb middle = shown.ToQImage().pixel(shown.Width() / 2, shown.Height() / 2);
            QVERIFY2(std::abs(qRed(middle) - qRed(source.colour)) < 8 && std::abs(qGreen(middle) - qGreen(source.colour)) < 8
                    && std::abs(qBlue(middle) - qBlue(source.colour)) < 8,
                source.name);
            // An edit after opening still reaches the full-size picture.
            QVERIFY(frame->Rotate(90));
            TDibGraphic full;
            QVERIFY(frame->FullSizePicture(full));
            QCOMPARE(QSize(full.Width(), full.Height()), QSize(source.height, source.width));
        }
    }

    void browseButtonsStartInTheirFolders_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("filter");
        QTest::newRow("video") << "SpeedVidBrowse"
                               << "Video directory"
                               << "EdVideo"
                               << "*.mpg";
        QTest::newRow("document") << "SpeedWpBrowse"
                                  << "Wp directory"
                                  << "EdWp"
                                  << "*.doc";
        QTest::newRow("sound") << "SpeedSoundBrowse"
                               << "Sound directory"
                               << "EdSound"
                               << "*.wav";
    }
    void browseButtonsStartInTheirFolders()
    {
        QFETCH(QString, button);
        QFETCH(QString, value);
        QFETCH(QString, edit);
        QFETCH(QString, filter);
        EditorFixture f;
        ScopedDialogSeam seam;
        const QString start = f.scratch.folder(QStringLiteral("media"));
        QVERIFY(DesignerKey().WriteString(QString(), value, start));
        TKest* frame = f.editor.TrailingFrame();
        DialogSeam::QueueFileName(start + QStringLiteral("/chosen.x"));
        QToolButton* browse = frame->findChild<QToolButton*>(button);
        QVERIFY(browse);
        browse->setEnabled(true);
        browse->click();
        QCOMPARE(frame->findChild<QLineEdit*>(edit)->text(), start + QStringLiteral("/chosen.x"));
        QCOMPARE(DialogSeam::Dialogs().size(), 1);
        QCOMPARE(DialogSeam::Dialogs().first().initialFolder, start);
        QVERIFY(DialogSeam::Dialogs().first().filters.join(' ').contains(filter));

        // Cancelled: the text stays.
        browse->click();
        QCOMPARE(frame->findChild<QLineEdit*>(edit)->text(), start + QStringLiteral("/chosen.x"));
    }

    void frameRequestsNeedTheMainWindow()
    {
        EditorFixture f;
        ScopedDialogSeam seam;
        TKest* frame = f.Add(f.Picture(QStringLiteral("a.bmp")));
        FrameAction(frame, QStringLiteral("ToolDelete"))->trigger();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, QStringLiteral("Main window not found"));
        QVERIFY(!frame->Deleted);
    }

    void savedShowOpensWithItsEdits()
    {
        EditorFixture f;
        ScopedDialogSeam seam;
        const QString path = f.scratch.file(QStringLiteral("halves.bmp"));
        MakeHalvesPicture(path);
        TKest* a = f.Add(path);
        TKest* b = f.Add(path);
        TKest* c = f.Add(f.Picture(QStringLiteral("c.bmp")));
        for (const char* name :
            { "ToolRot90", "ToolRot180", "ToolFlipHorz", "ToolBrighten", "ToolIncCont", "Emboss2", "Sharpen2" })
            FrameAction(a, QLatin1String(name))->trigger();
        a->MemDesc->setPlainText(QStringLiteral("first\nsecond"));
        a->CBTrans->setCurrentIndex(MergeTransition);
        FrameAction(b, QStringLiteral("ToolFlipVert"))->trigger();
        FrameAction(b, QStringLiteral("Blackandwhite2"))->trigger();
        FrameAction(b, QStringLiteral("Negative2"))->trigger();
        FrameAction(b, QStringLiteral("Smooth2"))->trigger();
        b->CBTrans->setCurrentIndex(MergeTransition);
        f.editor.DeleteFrame(c->FrameNumber);

        const QString show = f.scratch.file(QStringLiteral("trip.ssh"));
        QVERIFY(f.editor.SaveShow(show));
        // b stands last but c, deleted, is the last slot: no substitution.
        QVERIFY(DialogSeam::Boxes().isEmpty());

        TShowEditor opened(0, 20, 0);
        QVERIFY(opened.LoadShow(show));
        QCOMPARE(opened.FrameCount(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(opened.PendingPictures(), 0, 30000);
        for (int slot = 0; slot < 2; ++slot) {
            const TKest* saved = f.editor.Frame(slot);
            const TKest* read = opened.Frame(slot);
            QCOMPARE(read->Name(), saved->Name());
            QVERIFY(read->Record == saved->Record);
            QCOMPARE(read->CBTrans->currentIndex(), MergeTransition);
            QVERIFY(read->ToolBar1->isEnabled());
            // The edits were made in the order the reader replays them.
            QCOMPARE(read->ShownPicture().ToQImage().convertToFormat(QImage::Format_RGB32),
                saved->ShownPicture().ToQImage().convertToFormat(QImage::Format_RGB32));
        }
        QCOMPARE(opened.Frame(0)->Record.RotationSum, 270);
        QCOMPARE(opened.Frame(0)->MemDesc->toPlainText(), QStringLiteral("first\nsecond"));

        // Undelete c: now b is no longer last, c is, with no merge; make c merge.
        FrameAction(c, QStringLiteral("ToolUndelete"))->trigger();
        c->CBTrans->setCurrentIndex(MergeTransition);
        QVERIFY(f.editor.SaveShow(show));
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const ShownBox box = DialogSeam::Boxes().first();
        QCOMPARE(box.caption, QStringLiteral("Information"));
        QCOMPARE(box.icon, BoxIcon::Information);
        QCOMPARE(box.text,
            QStringLiteral("You have chosen the merge transition for your last slide.\r\n"
                           "Sadly this is not possible so Morvell has substituted explode"));
        QCOMPARE(c->CBTrans->currentIndex(), MergeTransition);

        // Reading appends after what the column holds; the names there stay,
        // an appended name already borne takes a number.
        QVERIFY(opened.LoadShow(show));
        QCOMPARE(opened.FrameCount(), 6);
        QStringList names;
        for (int slot = 0; slot < 5; ++slot)
            names << opened.Frame(slot)->Name();
        QCOMPARE(names, QStringList({ "halves.bmp", "halves1.bmp", "halves2.bmp", "halves11.bmp", "c.bmp" }));
        QCOMPARE(opened.Frame(4)->CBTrans->currentIndex(), ExplodeTransition);
    }

    void nothingToSaveWithoutPictures()
    {
        EditorFixture f;
        ScopedDialogSeam seam;
        const QString show = f.scratch.file(QStringLiteral("old.ssh"));
        MakeFile(show, 10);
        QVERIFY(!f.editor.SaveShow(show));
        QCOMPARE(DialogSeam::Boxes().first().text, QStringLiteral("Nothing to save !"));
        QCOMPARE(QFileInfo(show).size(), 10);
    }

    // Pictures that cannot be read leave the column as if their sections
    // had never been there, each told in a box; the good ones all come.
    void unreadablePicturesAreTakenOutOfTheColumn()
    {
        EditorFixture f;
        ScopedDialogSeam seam;
        const QString gone = f.scratch.file(QStringLiteral("gone.bmp"));
        const QString broken = f.scratch.file(QStringLiteral("broken.jpg"));
        MakeFile(broken, 2000);
        const QString show = f.scratch.file(QStringLiteral("show.ssh"));
        ::WriteShowFile(show,
            QStringList {
                f.Picture(QStringLiteral("a.bmp"), Red), gone, broken, f.Picture(QStringLiteral("c.bmp"), Blue) });
        // The failed sections name files of their own.
        QFile file(show);
        QVERIFY(file.open(QIODevice::Append));
        file.write("[gone.bmp]\r\nCaption=Gone\r\nVideo=/clips/gone.mpg\r\nWp=/docs/gone.doc\r\n"
                   "Sound=/sounds/gone.wav\r\nCategory=Lost\r\n");
        file.close();
        QVERIFY(f.editor.LoadShow(show));
        QTRY_COMPARE_WITH_TIMEOUT(f.editor.PendingPictures(), 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(DialogSeam::Boxes().size(), 2, 30000);
        QCOMPARE(f.editor.FrameCount(), 3);
        QCOMPARE(f.editor.Frame(0)->Name(), QStringLiteral("a.bmp"));
        QCOMPARE(f.editor.Frame(1)->Name(), QStringLiteral("c.bmp"));
        QCOMPARE(PixelAt(f.editor.Frame(1), 0.5, 0.5), Blue);
        // Each box names its own file: they may come in any order.
        const QString told = DialogSeam::Boxes()[0].text + QLatin1Char('\n') + DialogSeam::Boxes()[1].text;
        QVERIFY2(told.contains(gone) && told.contains(broken), qPrintable(told));
        // The column closes up behind them.
        for (int slot = 0; slot < 3; ++slot)
            QCOMPARE(f.editor.Frame(slot)->y(), slot * f.editor.Frame(0)->height());
        const TFrameContent trailing = f.editor.TrailingFrame()->Content();
        for (const QString& text : { trailing.Name, trailing.Caption, trailing.Video, trailing.Wp, trailing.Sound,
                 trailing.Category, trailing.SourcePath })
            QVERIFY2(text.isEmpty(), qPrintable(text));

        // Frames made afterwards bear names and numbers of their own.
        TKest* added = f.Add(f.Picture(QStringLiteral("d.bmp")));
        QVERIFY(added);
        QSet<QString> objectNames;
        QSet<int> numbers;
        for (int slot = 0; slot < f.editor.FrameCount(); ++slot) {
            objectNames.insert(f.editor.Frame(slot)->objectName());
            numbers.insert(f.editor.Frame(slot)->FrameNumber);
        }
        QCOMPARE(objectNames.size(), f.editor.FrameCount());
        QCOMPARE(numbers.size(), f.editor.FrameCount());
        f.editor.DeleteFrame(added->FrameNumber);
        QVERIFY(added->Deleted);
        QVERIFY(!f.editor.Frame(0)->Deleted && !f.editor.Frame(1)->Deleted);
    }
};

MORVELL_TEST_MAIN(TestDesignerShowEditor)
#include "test_designer_showeditor.moc"
