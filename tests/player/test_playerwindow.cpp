#include "dialogs.h"
#include "fitting.h"
#include "framepanel.h"
#include "gauge.h"
#include "hostilefiles.h"
#include "imagescrollbox.h"
#include "optionsdialog.h"
#include "playerenvironment.h"
#include "playermedia.h"
#include "playerwindow.h"
#include "playerwindowfixture.h"
#include "showfolderfixture.h"
#include "soundplayer.h"
#include "statusbar.h"
#include "stretchimage.h"
#include "testenv.h"
#include "testpictures.h"
#include "transitionframes.h"
#include "ttimer.h"
#include "videowindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <memory>

// Under the leak checker: GStreamer's registry, read once by the media probe,
// lives until the end of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgstreamer-1.0.so\n";
}

namespace {
const QRgb Red = qRgb(220, 20, 30);
const QRgb Blue = qRgb(20, 40, 220);
const QRgb Green = qRgb(30, 200, 60);

// Frames at a pace a viewer could act in, for as long as the guard lives.
struct SlowFrames {
    SlowFrames() { TFramePanel::SetFrameInterval(10); }
    ~SlowFrames() { TFramePanel::SetFrameInterval(0); }
};
} // namespace

class TestPlayerWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ShowFolderFixture> m_show;
    std::unique_ptr<TPlayerWindow> m_form;

    // Three pictures in three formats, in show order b, a, c.
    void WriteShow(const QByteArray& options = "[General]\nDelay=5\n")
    {
        QVERIFY(m_show->WritePicture("a.bmp", 200, 100, Red, 0));
        QVERIFY(m_show->WritePicture("B.TGA", 120, 120, Blue, 6));
        QVERIFY(m_show->WritePicture("c.pcx", 60, 90, Green, 4));
        QVERIFY(m_show->WriteCrlf("rozar.ord", "b.tga\na.bmp\nc.pcx\n"));
        QVERIFY(m_show->Write("b.hd", "Blue <i>hour</i>"));
        QVERIFY(m_show->WriteCrlf("b.ft", "first line\nsecond line\nthird line\n"));
        QVERIFY(m_show->WriteCrlf("rozar.opt", options));
    }

    // Opens the window on the show and waits for its first picture.
    void StartPlayer() { StartPlayerWindow(m_form, m_show->Folder(), QSize(800, 600)); }

    QToolButton* Button(const QString& name) { return m_form->findChild<QToolButton*>(name); }

    // The next end dialog is answered with one of its buttons.
    static void AnswerEndDialog(const char* button)
    {
        DialogSeam::QueueModalHandler(
            [button](QDialog& dialog) { dialog.findChild<QPushButton*>(QLatin1String(button))->click(); });
    }
    static int EndDialogsShown()
    {
        int shown = 0;
        for (const ShownDialog& dialog : DialogSeam::Dialogs())
            shown += dialog.objectName == QLatin1String("Form9");
        return shown;
    }

private slots:
    void initTestCase()
    {
        SetPlayerProbes([] { return true; }, {});
        TFramePanel::SetFrameInterval(0);
        DialogSeam::Enable();
    }
    void init()
    {
        DialogSeam::Reset();
        DeletePlayerState();
        m_root = std::make_unique<QTemporaryDir>();
        m_show = std::make_unique<ShowFolderFixture>(m_root->filePath("trip.2024/Pictures"));
    }
    void cleanup() { m_form.reset(); }

    void everyComponentHasItsName()
    {
        WriteShow();
        m_form = std::make_unique<TPlayerWindow>(m_show->Folder());
        for (const char* name : { "ToolSmall", "ToolMedium", "ToolLarge", "PanCaption", "PanFrame", "Bevel1", "Image1",
                 "Image2", "IS1", "MP1", "Curtain1", "Curtain2", "PanFooter", "MemDescription", "Panel1", "SB1", "CG1",
                 "Timer1", "PopupMenu1", "Blackandwhite1", "Emboss1", "Sharpen1", "Smooth1", "Negative1", "Undo1" })
            QVERIFY2(m_form->findChild<QObject*>(name), name);
        QCOMPARE(m_form->windowTitle(), QString("Slide show"));
        QVERIFY(!m_form->Timer1->Enabled());
        QCOMPARE(m_form->SB1->PanelCount(), 3);
    }

    void barsCarryTheirButtons_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QSize>("buttonSize");
        QTest::addColumn<int>("butSize");
        QTest::newRow("medium") << "ToolMedium"
                                << QStringList { "MToolFav", "MToolPause", "MToolGo", "MToolExport", "MToolVideo",
                                       "MToolPrevious", "MToolFirst", "MToolLast", "MToolNext", "MToolMagic",
                                       "MToolWallpaper", "MToolPrint", "MToolInfo", "MToolHelp", "MToolClose" }
                                << QSize(39, 38) << 1;
        QTest::newRow("large") << "ToolLarge"
                               << QStringList { "BToolFav", "BToolPause", "BToolGo", "BToolVideo", "BToolPrevious",
                                      "BToolNext", "BToolFirst", "BToolLast", "BToolHelp", "BToolClose" }
                               << QSize(71, 70) << 2;
    }
    void barsCarryTheirButtons()
    {
        QFETCH(QString, bar);
        QFETCH(QStringList, buttons);
        QFETCH(int, butSize);
        WriteShow("[General]\nButSize=" + QByteArray::number(butSize) + "\n");
        StartPlayer();
        QStringList found;
        for (QToolButton* button : m_form->findChild<QToolBar*>(bar)->findChildren<QToolButton*>()) {
            if (button->objectName().startsWith("qt_"))
                continue; // the bar's own extension button
            found << button->objectName();
            QTEST(button->size(), "buttonSize");
        }
        QCOMPARE(found, buttons);
        QCOMPARE(
            m_form->findChild<QToolBar*>("ToolSmall")->findChildren<QToolButton*>(QRegularExpression("^Tool")).size(),
            28);
        QCOMPARE(Button("ToolFitScreen")->toolTip(), QString("Fit image to window"));
        QCOMPARE(Button("BToolPause")->toolTip(), QString("Stop"));
    }

    // Every button shows a picture of the icon theme at its bar's size, not
    // letters, and the three rotations can be told apart.
    void everyButtonShowsAThemePicture()
    {
        StartPlayer();
        int checked = 0;
        for (const char* bar : { "ToolSmall", "ToolMedium", "ToolLarge" }) {
            for (QToolButton* button : m_form->findChild<QToolBar*>(bar)->findChildren<QToolButton*>()) {
                if (button->objectName().startsWith("qt_"))
                    continue;
                const QIcon icon = button->icon();
                QVERIFY2(!icon.name().isEmpty(), qPrintable(button->objectName()));
                const int side = button->iconSize().width();
                const QImage picture = icon.pixmap(side, side).toImage();
                QVERIFY2(picture.width() >= side / 2, qPrintable(button->objectName()));
                const int opaque = OpaquePixels(picture);
                QVERIFY2(opaque > side * side / 20, qPrintable(button->objectName()));
                ++checked;
            }
        }
        QCOMPARE(checked, 28 + 15 + 10);
        const QStringList rotations { "ToolRot90", "ToolRot180", "ToolRot270" };
        for (int i = 0; i < rotations.size(); ++i)
            for (int j = i + 1; j < rotations.size(); ++j)
                QVERIFY(Button(rotations[i])->icon().pixmap(16, 16).toImage()
                    != Button(rotations[j])->icon().pixmap(16, 16).toImage());
    }

    // Nothing stands in the picture area but the picture and its frame: no
    // frame at its default place before the first picture.
    void pictureFrameOnlyRoundAFittedPicture()
    {
        TFramePanel empty;
        empty.resize(400, 300);
        QVERIFY(empty.Bevel1->isHidden());
        QVERIFY(!empty.Scene(QRect(10, 10, 50, 50)).bevelVisible);

        WriteShow();
        StartPlayer();
        TFramePanel* panel = m_form->PanFrame;
        QTRY_VERIFY(!panel->Image1->Graphic().IsEmpty());
        QVERIFY(panel->Bevel1->isVisible());
        QCOMPARE(panel->Bevel1->geometry(), panel->Image1->geometry().adjusted(-2, -2, 2, 2));
    }

    // After a switch to a smaller mode the window takes the screen's new
    // size where nothing else resizes it; one that already fits is left.
    void windowFollowsItsScreenAfterASwitch()
    {
        WriteShow();
        StartPlayerWindow(m_form, m_show->Folder(), QSize(1280, 1024));
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect fitting(0, 0, 2000, 1500);
        emit screen->geometryChanged(fitting);
        QCOMPARE(m_form->size(), QSize(1280, 1024));
        const QRect smaller(0, 0, 1024, 768);
        emit screen->geometryChanged(smaller);
        QTRY_VERIFY2(smaller.contains(m_form->frameGeometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4 min %5x%6")
                           .arg(m_form->frameGeometry().x())
                           .arg(m_form->frameGeometry().y())
                           .arg(m_form->frameGeometry().width())
                           .arg(m_form->frameGeometry().height())
                           .arg(m_form->minimumSizeHint().width())
                           .arg(m_form->minimumSizeHint().height())));
        QCOMPARE(m_form->frameGeometry(), smaller);
        QTRY_COMPARE(m_form->PanFrame->width(), m_form->width());
    }

    // The frames of a transition come from the event loop: the play returns
    // at once, what is waiting runs between two frames, and a close (here
    // the panel hidden) or an abort ends the play before its last frame.
    // The end is told once, from the event loop.
    void transitionFramesLetInputThrough_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("abort") << "abort";
        QTest::newRow("hidden") << "hide";
        QTest::newRow("played to its end") << "";
    }
    void transitionFramesLetInputThrough()
    {
        QFETCH(QString, ending);
        TFramePanel::SetFrameInterval(5);
        TFramePanel panel;
        panel.resize(320, 240);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const TransitionSequence sequence(5, 50, panel.Scene(QRect(20, 20, 240, 180)), true);
        QVERIFY(sequence.FrameCount() > 10);
        int ends = 0;
        TransitionFrame last;
        int loopLevelInFrames = -1;
        const int ownLoopLevel = QThread::currentThread()->loopLevel();
        QVERIFY(panel.StartFrames(sequence, FlatPicture(240, 180, qRgb(200, 0, 0)), [&](const TransitionFrame& frame) {
            ++ends;
            last = frame;
        }));
        QVERIFY(panel.PlayingFrames());
        QCOMPARE(ends, 0);
        // A second play while one runs is refused.
        QVERIFY(
            !panel.StartFrames(sequence, FlatPicture(10, 10, qRgb(0, 0, 0)), [&](const TransitionFrame&) { ++ends; }));
        QTimer::singleShot(0, &panel, [&] {
            loopLevelInFrames = QThread::currentThread()->loopLevel();
            if (ending == "abort")
                panel.AbortFrames();
            else if (ending == "hide")
                panel.hide();
        });
        QTRY_COMPARE_WITH_TIMEOUT(ends, 1, 60000);
        QVERIFY(!panel.PlayingFrames());
        QCOMPARE(loopLevelInFrames, ownLoopLevel); // no event loop of the play's own
        QCOMPARE(last == sequence.FrameAt(sequence.FrameCount() - 1), ending.isEmpty());
        QTest::qWait(50);
        QCOMPARE(ends, 1);
        TFramePanel::SetFrameInterval(0);
    }

    // A slow curtain plays from the event loop while the show's step waits
    // for it: input is handled at once, its effect shows as it would after
    // any step, and the step goes on (or the next one follows) when the
    // frames end.
    void inputDuringASlowTransition_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("entryAfter");
        QTest::addColumn<bool>("timerAfter");
        QTest::newRow("nothing: the step goes on") << "" << false << "a.bmp" << true;
        QTest::newRow("key P pauses") << "P" << true << "a.bmp" << false;
        QTest::newRow("Stop pauses") << "ToolPause" << true << "a.bmp" << false;
        QTest::newRow("Next follows the transition") << "ToolNext" << true << "c.pcx" << false;
        QTest::newRow("X, then Run again") << "X" << false << "a.bmp" << true;
    }
    void inputDuringASlowTransition()
    {
        QFETCH(QString, input);
        WriteShow("[General]\nDelay=5\n[a.bmp]\nTransition=11\nTransition speed=8\n");
        StartPlayer();
        SlowFrames slow;
        int loopLevelInFrames = -1;
        bool framesPlayedMeanwhile = false;
        const int ownLoopLevel = QThread::currentThread()->loopLevel();
        m_form->Loop().Timer1Timer(); // the show's tick: the step of a.bmp
        QTimer::singleShot(0, m_form.get(), [&] {
            loopLevelInFrames = QThread::currentThread()->loopLevel();
            framesPlayedMeanwhile = m_form->PanFrame->PlayingFrames();
        });
        QVERIFY(m_form->PanFrame->PlayingFrames());
        QVERIFY(m_form->Loop().Busy());
        QVERIFY(!m_form->Timer1->Enabled());
        QTRY_VERIFY(loopLevelInFrames >= 0);
        QVERIFY(framesPlayedMeanwhile);
        QCOMPARE(loopLevelInFrames, ownLoopLevel); // the step has no event loop of its own

        if (input == "P")
            QTest::keyClick(m_form->MemDescription, Qt::Key_P);
        else if (input == "X") {
            AnswerEndDialog("BitBtn2");
            QTest::keyClick(m_form.get(), Qt::Key_X);
            QCOMPARE(EndDialogsShown(), 1);
        } else if (!input.isEmpty())
            Button(input)->click();
        QTEST(m_form->Loop().Paused(), "paused"); // at once
        QVERIFY(m_form->PanFrame->PlayingFrames()); // the curtain still plays
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        QVERIFY(!m_form->Timer1->Enabled());

        QTRY_PLAYER_SETTLED(*m_form);
        QTEST(m_form->SB1->PanelText(0), "entryAfter");
        QTEST(m_form->Timer1->Enabled(), "timerAfter");
        QVERIFY(m_form->isVisible());
        TFramePanel* frame = m_form->PanFrame;
        QVERIFY(!frame->Image1->isHidden() && frame->Image2->isHidden());
        QVERIFY(frame->Curtain1->isHidden() && frame->Curtain2->isHidden());
        const QRgb colour = m_form->SB1->PanelText(0) == "a.bmp" ? Red : Green;
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), colour));
    }

    // A running show: the step ends when its curtain has opened, and the
    // timer then brings the next picture a full interval later, once.
    void runningShowMovesOnAfterATransition()
    {
        WriteShow("[General]\nDelay=1\n[a.bmp]\nTransition=12\nTransition speed=8\n");
        StartPlayer();
        SlowFrames slow;
        m_form->Loop().Timer1Timer();
        QVERIFY(m_form->PanFrame->PlayingFrames());
        QVERIFY(!m_form->Timer1->Enabled());
        QTRY_VERIFY_WITH_TIMEOUT(m_form->Timer1->Enabled(), 60000);
        QVERIFY(!m_form->PanFrame->PlayingFrames());
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        QTRY_COMPARE_WITH_TIMEOUT(m_form->SB1->PanelText(0), QString("c.pcx"), 60000);
        QCOMPARE(m_form->Loop().NextIndex(), 3);
        QVERIFY(!m_form->Loop().Paused());
    }

    // A fit asked for while a step's frames play (a resize, a quarter turn)
    // follows them: the picture ends fitted to what the frame and the
    // picture are then.
    void fitDuringATransitionFollowsIt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("resize") << "resize" << QSize(200, 100);
        QTest::newRow("quarter turn") << "ToolRot90" << QSize(100, 200);
    }
    void fitDuringATransitionFollowsIt()
    {
        QFETCH(QString, input);
        QFETCH(QSize, picture);
        WriteShow("[General]\nMaxEnlarge=400\n[a.bmp]\nTransition=11\nTransition speed=8\n");
        StartPlayer();
        SlowFrames slow;
        m_form->Loop().Timer1Timer();
        QVERIFY(m_form->PanFrame->PlayingFrames());
        if (input == "resize")
            m_form->resize(700, 500);
        else
            Button(input)->click();
        QTRY_PLAYER_SETTLED(*m_form);
        TFramePanel* frame = m_form->PanFrame;
        const TDibGraphic& shown = frame->IS1->Graphic();
        QCOMPARE(QSize(shown.Width(), shown.Height()), picture);
        QCOMPARE(frame->Image1->geometry(),
            FitPicture(picture.width(), picture.height(), frame->width(), frame->height(), 400));
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Red));
    }

    // The end dialog shows over a show that stands still and says so, with
    // no caption or description (and no name once the last picture has
    // shrunk away). Run again runs the show with the texts of the picture on
    // screen: during the show those of the picture that stayed, at the end
    // of the show (the timer's, or Next on the last picture) the first
    // picture's, since it comes at once.
    void endDialogOverAStillShow_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QByteArray>("delay");
        QTest::newRow("X during the show") << "X" << QByteArray("60");
        QTest::newRow("Close during the show") << "ToolClose" << QByteArray("60");
        QTest::newRow("Next on the last picture") << "ToolNext" << QByteArray("60");
        QTest::newRow("the show's own end") << "" << QByteArray("1");
    }
    void endDialogOverAStillShow()
    {
        QFETCH(QString, way);
        QFETCH(QByteArray, delay);
        WriteShow("[General]\nDelay=" + delay + "\n");
        QVERIFY(m_show->Write("c.hd", "Green"));
        StartPlayer();
        QCOMPARE(m_form->PanCaption->text(), QStringLiteral("Blue <i>hour</i>"));
        const bool atTheEnd = way == "ToolNext" || way.isEmpty();
        struct Seen {
            QString caption, description, entry, state;
        };
        const auto look = [this] {
            return Seen { m_form->PanCaption->text(), m_form->MemDescription->toPlainText(), m_form->SB1->PanelText(0),
                m_form->SB1->PanelText(1) };
        };
        Seen underDialog { "<not shown>", {}, {}, {} };
        Seen afterRunAgain { "<not run>", {}, {}, {} };
        bool timerUnderDialog = true;
        DialogSeam::QueueModalHandler([&](QDialog& dialog) {
            underDialog = look();
            timerUnderDialog = m_form->Timer1->Enabled();
            // What the window shows as soon as it has taken Run again.
            QTimer::singleShot(0, m_form.get(), [&] { afterRunAgain = look(); });
            dialog.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
        });
        if (way == "ToolNext") {
            QTest::mouseClick(Button("ToolLast"), Qt::LeftButton);
            QTRY_PLAYER_SETTLED(*m_form);
            QCOMPARE(m_form->PanCaption->text(), QStringLiteral("Green"));
        }
        if (way == "X")
            QTest::keyClick(m_form.get(), Qt::Key_X);
        else if (!way.isEmpty())
            QTest::mouseClick(Button(way), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(EndDialogsShown(), 1, 20000);
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(underDialog.caption, QString());
        QCOMPARE(underDialog.description, QString());
        QCOMPARE(underDialog.state, QString("Paused"));
        QCOMPARE(underDialog.entry, atTheEnd ? QString() : QString("b.tga"));
        QVERIFY(!timerUnderDialog);

        QTRY_VERIFY(afterRunAgain.caption != "<not run>");
        QCOMPARE(afterRunAgain.caption, QStringLiteral("Blue <i>hour</i>"));
        QCOMPARE(afterRunAgain.entry, QString("b.tga"));
        QCOMPARE(afterRunAgain.state, QString("Running"));
        QCOMPARE(m_form->MemDescription->toPlainText(), QString("first line\nsecond line\nthird line"));
        TFramePanel* frame = m_form->PanFrame;
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Blue));
        QCOMPARE(m_form->Loop().NextIndex(), 1);
        QVERIFY(m_form->Timer1->Enabled());
        QCOMPARE(EndDialogsShown(), 1);
    }

    // Closing during a transition ends it at once; the window can be freed
    // right away and nothing of the show runs afterwards.
    void closeDuringATransitionEndsAtOnce()
    {
        WriteShow("[General]\nDelay=5\n[a.bmp]\nTransition=13\nTransition speed=8\n");
        QVERIFY(m_show->Write("a.mpg", "clip"));
        StartPlayer();
        SlowFrames slow;
        m_form->Loop().Timer1Timer();
        QVERIFY(m_form->PanFrame->PlayingFrames());
        QTest::qWait(30);
        const auto shown = [] { return int(DialogSeam::Dialogs().size() + DialogSeam::Boxes().size()); };
        const int before = shown();
        AnswerEndDialog("BitBtn1");
        QTest::keyClick(m_form.get(), Qt::Key_X);
        QCOMPARE(EndDialogsShown(), 1);
        QVERIFY(!m_form->isVisible());
        QVERIFY(!m_form->Timer1->Enabled());
        m_form.reset();
        QTest::qWait(100);
        // Only the end dialog: the clip of the picture whose step was cut
        // short is never opened.
        QCOMPARE(shown(), before + 1);
    }

    void butSizeChoosesTheBar_data()
    {
        QTest::addColumn<int>("butSize");
        QTest::addColumn<QString>("visibleBar");
        QTest::newRow("2: large") << 2 << "ToolLarge";
        QTest::newRow("1: medium") << 1 << "ToolMedium";
        QTest::newRow("0: small") << 0 << "ToolSmall";
        QTest::newRow("5: small") << 5 << "ToolSmall";
        QTest::newRow("-3: small") << -3 << "ToolSmall";
    }
    void butSizeChoosesTheBar()
    {
        QFETCH(int, butSize);
        QFETCH(QString, visibleBar);
        WriteShow("[General]\nButSize=" + QByteArray::number(butSize) + "\n");
        StartPlayer();
        for (const char* bar : { "ToolSmall", "ToolMedium", "ToolLarge" })
            QCOMPARE(m_form->findChild<QToolBar*>(bar)->isVisible(), visibleBar == bar);
    }

    // The first picture of the order file is loaded, fitted and drawn in
    // the frame, with its caption, description and name.
    void firstPictureReachesTheFrame()
    {
        WriteShow("[General]\nFrame Colour=65280\nMaxEnlarge=150\n");
        StartPlayer();
        QCOMPARE(m_form->SB1->PanelText(0), QString("b.tga"));
        QCOMPARE(m_form->PanCaption->text(), QString("Blue <i>hour</i>"));
        QCOMPARE(m_form->MemDescription->toPlainText(), QString("first line\nsecond line\nthird line"));
        TFramePanel* frame = m_form->PanFrame;
        const QRect fitted = FitPicture(120, 120, frame->width(), frame->height(), 150);
        QCOMPARE(frame->Image1->geometry(), fitted);
        QCOMPARE(frame->Bevel1->geometry(), fitted.adjusted(-2, -2, 2, 2));
        QVERIFY(frame->Image2->isHidden());
        QVERIFY(Near(PixelAt(frame, fitted.center()), Blue));
        QCOMPARE(PixelAt(frame, QPoint(1, 1)), qRgb(0, 255, 0)); // the show's frame colour
        // The description memo stays centred in the footer.
        QCOMPARE(m_form->MemDescription->x(), (m_form->PanFooter->width() - m_form->MemDescription->width()) / 2);
    }

    // A transition ends with the new picture in place, over the old one.
    void transitionBringsTheNextPicture_data()
    {
        QTest::addColumn<int>("transition");
        QTest::newRow("grow from the left") << 1;
        QTest::newRow("curtains close and open") << 13;
        QTest::newRow("fade") << 15;
        QTest::newRow("unknown number: at once") << 16;
    }
    void transitionBringsTheNextPicture()
    {
        QFETCH(int, transition);
        WriteShow("[General]\n[a.bmp]\nTransition=" + QByteArray::number(transition) + "\nTransition speed=10\n");
        StartPlayer();
        Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
        QCOMPARE(m_form->Transition, transition);
        TFramePanel* frame = m_form->PanFrame;
        QVERIFY(!frame->Image1->isHidden());
        QVERIFY(frame->Image2->isHidden());
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Red));
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QVERIFY(!m_form->Timer1->Enabled());
    }

    void keyPPausesAndResumes()
    {
        WriteShow();
        StartPlayer();
        QVERIFY(m_form->Timer1->Enabled());
        QCOMPARE(m_form->Timer1->Interval(), 5000);
        // The window sees the key before the control that has the focus.
        QTest::keyClick(m_form->MemDescription, Qt::Key_P);
        QVERIFY(m_form->Loop().Paused());
        QVERIFY(!m_form->Timer1->Enabled());
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QTest::keyClick(m_form.get(), 'P', Qt::ShiftModifier);
        QVERIFY(!m_form->Loop().Paused());
        QVERIFY(m_form->Timer1->Enabled());
        QCOMPARE(m_form->SB1->PanelText(1), QString("Running"));
        QCOMPARE(m_form->MemDescription->toPlainText().count('p'), 0);
    }

    // Whatever paused and resumed the show, the status bar says what it
    // does: it runs from the start, and after Stop and Go, the key P twice,
    // a close answered with Run again (also of a paused show, and at the end
    // of the show reached with Last and Next), the pictures play on under
    // "Running".
    void statusSaysWhatTheShowDoes_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : { "start", "Stop and Go", "key P twice", "Stop, X, Run again", "end, Run again" })
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void statusSaysWhatTheShowDoes()
    {
        QFETCH(QString, way);
        WriteShow("[General]\nDelay=1\n");
        StartPlayer();
        const auto click = [this](const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); };
        if (way == "Stop and Go") {
            click("ToolPause");
            QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
            click("ToolGo");
        } else if (way == "key P twice") {
            QTest::keyClick(m_form.get(), Qt::Key_P);
            QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
            QTest::keyClick(m_form.get(), Qt::Key_P);
        } else if (way == "Stop, X, Run again") {
            click("ToolPause");
            AnswerEndDialog("BitBtn2");
            QTest::keyClick(m_form.get(), Qt::Key_X);
            QCOMPARE(EndDialogsShown(), 1);
        } else if (way == "end, Run again") {
            AnswerEndDialog("BitBtn2");
            click("ToolLast");
            QTRY_PLAYER_SETTLED(*m_form);
            click("ToolNext");
            QTRY_PLAYER_SETTLED(*m_form);
            QCOMPARE(EndDialogsShown(), 1);
        }
        QCOMPARE(m_form->SB1->PanelText(1), QString("Running"));
        // Two pictures later the show still runs and still says so.
        QSet<QString> seen { m_form->SB1->PanelText(0) };
        const auto playedOn = [&] {
            seen.insert(m_form->SB1->PanelText(0));
            return seen.size() >= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(playedOn(), 15000);
        QCOMPARE(m_form->SB1->PanelText(1), QString("Running"));
        QVERIFY(!m_form->Loop().Paused());
    }

    void runAgainKeepsTheWindow()
    {
        WriteShow();
        StartPlayer();
        AnswerEndDialog("BitBtn2");
        QTest::keyClick(m_form.get(), Qt::Key_X);
        QCOMPARE(EndDialogsShown(), 1);
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->Timer1->Enabled());
        AnswerEndDialog("BitBtn2");
        Button("ToolClose")->click();
        QCOMPARE(EndDialogsShown(), 2);
        QVERIFY(m_form->isVisible());
    }

    // Next on the last picture shrinks it away and asks to close; Close
    // ends the window and keeps where the show stood.
    void endOfShowClosesAndSavesState()
    {
        WriteShow("[General]\n[c.pcx]\nTransition=5\n");
        StartPlayer();
        Button("ToolLast")->click();
        QCOMPARE(m_form->SB1->PanelText(0), QString("c.pcx"));
        QTRY_PLAYER_SETTLED(*m_form);
        AnswerEndDialog("BitBtn1");
        Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(EndDialogsShown(), 1);
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_form->PanFrame->Image1->isHidden());
        QVERIFY(m_form->PanFrame->Bevel1->isHidden());
        TRegistry registry(HKEY_CURRENT_USER);
        QVERIFY(registry.OpenKey("Software\\Quorbin\\plaviso", false));
        QCOMPARE(registry.ReadString("Last image"), QString("b.tga")); // the next picture to show
        QCOMPARE(registry.ReadInteger("Width"), m_form->frameGeometry().width());
    }

    // Run again at the end: the window stays, the first picture comes, and
    // the bevel the shrink hid stays hidden.
    void runAgainAfterTheEndStartsOver()
    {
        WriteShow();
        StartPlayer();
        AnswerEndDialog("BitBtn2");
        Button("ToolLast")->click();
        Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(EndDialogsShown(), 1);
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->Timer1->Enabled());
        QCOMPARE(m_form->SB1->PanelText(0), QString("b.tga"));
        TFramePanel* frame = m_form->PanFrame;
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Blue));
        QVERIFY(frame->Bevel1->isHidden());
        Button("ToolNext")->click();
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
    }

    void repeatWrapsWithoutAsking()
    {
        WriteShow("[General]\nRepeat=1\n");
        StartPlayer();
        Button("ToolLast")->click();
        Button("ToolNext")->click();
        QCOMPARE(EndDialogsShown(), 0);
        QCOMPARE(m_form->SB1->PanelText(0), QString("b.tga"));
        TFramePanel* frame = m_form->PanFrame;
        QVERIFY(!frame->Bevel1->isHidden());
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Blue));
    }

    // A new frame size fits the picture on screen again.
    void resizeFitsAgain()
    {
        WriteShow("[General]\nMaxEnlarge=400\n");
        StartPlayer();
        m_form->resize(640, 700);
        TFramePanel* frame = m_form->PanFrame;
        QTRY_COMPARE(frame->Image1->geometry(), FitPicture(120, 120, frame->width(), frame->height(), 400));
        QVERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Blue));
    }

    void startsFromTheLastPicture()
    {
        WriteShow();
        QVERIFY(SetPlayerState({ { "Start from last", "1" }, { "Last image", "c.pcx" } }));
        StartPlayer();
        QCOMPARE(m_form->SB1->PanelText(0), QString("a.bmp"));
    }

    // A picture that cannot be shown gets a box that names the file and says
    // what is wrong with it, and the show goes on to the next one.
    void unreadablePictureIsReportedAndSkipped_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("says");
        QTest::newRow("not a picture") << "broken.jpg"
                                       << "Unsupported file type";
        QTest::newRow("missing") << "missing.jpg"
                                 << "There is no such file.";
        QTest::newRow("name of 255 bytes") << QString(251, u'm') + ".jpg"
                                           << "There is no such file.";
        QTest::newRow("folder") << "folder.jpg"
                                << "It is a folder, not a file.";
        QTest::newRow("pipe") << "pipe.jpg"
                              << "It is a pipe, not a file.";
        QTest::newRow("link out of the folder") << "outside.jpg"
                                                << "It is a link to a file outside the show's folder.";
        QTest::newRow("link to nothing") << "dangling.jpg"
                                         << "It is a link to a file that does not exist.";
    }
    void unreadablePictureIsReportedAndSkipped()
    {
        QFETCH(QString, entry);
        QFETCH(QString, says);
        WriteShow();
        QVERIFY(m_show->Write("rozar.ord", ("b.tga\r\n" + entry + "\r\nc.pcx\r\n").toUtf8()));
        QVERIFY(m_show->Write("broken.jpg", "not a picture"));
        QVERIFY(QDir().mkpath(m_show->Path("folder.jpg")));
        QVERIFY(MakeHostileFile(m_show->Path("pipe.jpg"), HostileKind::Fifo));
        QVERIFY(MakeHostileFile(m_show->Path("dangling.jpg"), HostileKind::DanglingLink));
        QVERIFY(QFile::copy(m_show->Path("a.bmp"), m_root->filePath("private.bmp")));
        QVERIFY(QFile::link(m_root->filePath("private.bmp"), m_show->Path("outside.jpg")));
        StartPlayer();
        Button("ToolNext")->click();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        const QString text = DialogSeam::Boxes().last().text;
        QVERIFY2(text.contains(m_show->Path(entry)) && text.contains(says), qPrintable(text));
        Button("ToolNext")->click();
        QCOMPARE(m_form->SB1->PanelText(0), QString("c.pcx"));
        QVERIFY(Near(PixelAt(m_form->PanFrame, m_form->PanFrame->Image1->geometry().center()), Green));
    }

    // A picture that cannot be opened while the show runs stops the show on
    // the picture before it: the status says "Paused", and the name, caption
    // and description are those of the picture on screen (none when it was
    // the first). The key P or Go carries on with the picture after it.
    void showStandsStillOnAPictureThatCannotBeOpened_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("goOn");
        QTest::addColumn<QString>("onScreen");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("nextCaption");
        QTest::newRow("after a picture, key P") << QByteArray("b.tga\r\nmissing.jpg\r\nc.pcx\r\n") << "P"
                                                << "b.tga"
                                                << "c.pcx"
                                                << "Green";
        QTest::newRow("the first picture, Go") << QByteArray("missing.jpg\r\nb.tga\r\nc.pcx\r\n") << "ToolGo"
                                               << ""
                                               << "b.tga"
                                               << "Blue <i>hour</i>";
    }
    void showStandsStillOnAPictureThatCannotBeOpened()
    {
        QFETCH(QByteArray, order);
        QFETCH(QString, goOn);
        QFETCH(QString, onScreen);
        QFETCH(QString, next);
        QFETCH(QString, nextCaption);
        WriteShow("[General]\nDelay=1\n");
        QVERIFY(m_show->Write("rozar.ord", order));
        QVERIFY(m_show->Write("missing.hd", "Not here"));
        QVERIFY(m_show->WriteCrlf("missing.ft", "lost\n"));
        QVERIFY(m_show->Write("c.hd", "Green"));
        StartPlayer();
        QTRY_COMPARE_WITH_TIMEOUT(DialogSeam::Boxes().size(), 1, 20000);
        QVERIFY(DialogSeam::Boxes().first().text.contains(m_show->Path("missing.jpg")));
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        QCOMPARE(m_form->SB1->PanelText(0), onScreen);
        QCOMPARE(m_form->PanCaption->text(), onScreen.isEmpty() ? QString() : QString("Blue <i>hour</i>"));
        QCOMPARE(m_form->MemDescription->toPlainText(),
            onScreen.isEmpty() ? QString() : QString("first line\nsecond line\nthird line"));
        QVERIFY(m_form->Loop().Paused());
        QVERIFY(!m_form->Timer1->Enabled());
        if (!onScreen.isEmpty())
            QVERIFY(Near(PixelAt(m_form->PanFrame, m_form->PanFrame->Image1->geometry().center()), Blue));
        // It stands still: a second later nothing has moved.
        QTest::qWait(1500);
        QCOMPARE(m_form->SB1->PanelText(0), onScreen);
        QCOMPARE(DialogSeam::Boxes().size(), 1);

        if (goOn == "P")
            QTest::keyClick(m_form.get(), Qt::Key_P);
        else
            QTest::mouseClick(Button(goOn), Qt::LeftButton);
        QCOMPARE(m_form->SB1->PanelText(1), QString("Running"));
        QTRY_COMPARE_WITH_TIMEOUT(m_form->SB1->PanelText(0), next, 20000);
        QTRY_PLAYER_SETTLED(*m_form);
        QCOMPARE(m_form->PanCaption->text(), nextCaption);
        QCOMPARE(m_form->SB1->PanelText(1), QString("Running"));
    }

    void emptyFolderSaysSo()
    {
        StartPlayer();
        QCOMPARE(DialogSeam::Boxes().size(), 1);
        QCOMPARE(DialogSeam::Boxes().first().text, "No pictures found in folder " + m_show->Folder());
        // The timer started by the first activation ends the show at its tick.
        QVERIFY(m_form->Timer1->Enabled());
    }

    // The media back end is asked whether clips play only for a show with
    // clips, and only once the window is up: asking can take a second on a
    // first run. A show with sounds and no clips starts GStreamer alone, in
    // the background too; a show with neither never starts it.
    void clipsWithoutMediaLayerAreAnnounced_data()
    {
        QTest::addColumn<bool>("playable");
        QTest::addColumn<bool>("withClip");
        QTest::addColumn<bool>("withSound");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("started"); // the start alone
        QTest::newRow("clip, no media layer") << false << true << false << 1 << 1 << 0;
        QTest::newRow("no clip, no media layer") << false << false << false << 0 << 0 << 0;
        QTest::newRow("clip and media layer") << true << true << false << 0 << 1 << 0;
        QTest::newRow("no clip, media layer") << true << false << false << 0 << 0 << 0;
        QTest::newRow("sound, no clip") << true << false << true << 0 << 0 << 1;
        QTest::newRow("sound and clip: the check starts it") << true << true << true << 0 << 1 << 0;
    }
    void clipsWithoutMediaLayerAreAnnounced()
    {
        QFETCH(bool, playable);
        QFETCH(bool, withClip);
        QFETCH(bool, withSound);
        WriteShow("[General]\nShowVid=1\nWaitSounds=0\n");
        // The last picture's, so the first step opens no clip and plays no sound.
        if (withClip)
            QVERIFY(m_show->Write("C.MPG", "clip"));
        if (withSound)
            QVERIFY(m_show->Write("C.WAV", "RIFF"));
        std::atomic<int> asked = 0;
        std::atomic<int> started = 0;
        SetPlayerProbes(
            [playable, &asked] {
                ++asked;
                return playable;
            },
            {},
            [&started] {
                ++started;
                return true;
            });
        m_form = std::make_unique<TPlayerWindow>(m_show->Folder());
        QCOMPARE(asked, 0);
        QCOMPARE(started, 0);
        QVERIFY(DialogSeam::Boxes().isEmpty());
        m_form->resize(800, 600);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTRY_VERIFY(!m_form->FirstActivation);
        QTRY_PLAYER_SETTLED(*m_form);
        SetPlayerProbes([] { return true; }, {});
        QTEST(asked.load(), "asked");
        QTEST(started.load(), "started");
        QTEST(int(DialogSeam::Boxes().size()), "boxes");
        if (!DialogSeam::Boxes().isEmpty())
            QVERIFY(DialogSeam::Boxes().first().text.startsWith("Although this show contains video clips"));
        QCOMPARE(m_form->VideoAvailable, playable && withClip);
        // Clips that cannot play are not opened by themselves; the options
        // box says so.
        const bool showVid = playable || !withClip;
        QCOMPARE(m_form->Settings.ShowVid, showVid);
        QCOMPARE(m_form->Form2->CBShowVid->isChecked(), showVid);
    }

    // GStreamer's start runs off the window's thread, the video check for a
    // show with clips and the start alone for a show with sounds: while it
    // takes its time (here until the test lets it answer) the first picture
    // shows and the window answers keys. A picture with a clip waits for the
    // answer with its buttons off, and one with a sound too, since starting
    // the sound would wait for GStreamer's start under way. A check that
    // finds no video says so once it answers, and not at all to a window
    // already closed.
    void windowAnswersKeysDuringTheVideoCheck_data()
    {
        QTest::addColumn<QString>("firstWaitsFor");
        QTest::addColumn<bool>("withClip");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<char>("key");
        QTest::addColumn<int>("boxes");
        QTest::newRow("P, no video for a later clip") << "" << true << false << 'P' << 1;
        QTest::newRow("P, the first picture's clip waits") << "clip" << true << true << 'P' << 0;
        QTest::newRow("P, the first picture's sound waits") << "sound" << true << true << 'P' << 0;
        QTest::newRow("P, a show with a sound and no clip") << "sound" << false << true << 'P' << 0;
        QTest::newRow("X closes the window meanwhile") << "" << true << false << 'X' << 0;
        QTest::newRow("X, a show with a sound and no clip") << "sound" << false << true << 'X' << 0;
    }
    void windowAnswersKeysDuringTheVideoCheck()
    {
        QFETCH(QString, firstWaitsFor);
        QFETCH(bool, withClip);
        QFETCH(bool, playable);
        QFETCH(char, key);
        const bool clipOnScreen = firstWaitsFor == "clip";
        // Opened by itself only where that opens nothing in this test.
        WriteShow(QByteArray("[General]\nSounds=1\nWaitSounds=0\nShowVid=") + (clipOnScreen ? "0" : "1") + "\n");
        if (withClip)
            QVERIFY(m_show->Write(clipOnScreen ? "b.mpg" : "C.MPG", "clip"));
        if (firstWaitsFor == "sound")
            QVERIFY(m_show->Write("b.wav", "RIFF"));
        // Shared with the worker, which may outlive a failed test.
        struct Check {
            QSemaphore answer;
            std::atomic<bool> checking = false;
            std::atomic<bool> returned = false;
            std::atomic<bool> letGo = false;
        };
        const auto check = std::make_shared<Check>();
        const auto blocking = [check, playable] {
            check->checking = true;
            check->letGo = check->answer.tryAcquire(1, 10000);
            check->returned = true;
            return playable;
        };
        // The show with a clip holds its video check, the other its start.
        if (withClip)
            SetPlayerProbes(blocking, {}, [] { return true; });
        else
            SetPlayerProbes([] { return true; }, {}, blocking);
        m_form = std::make_unique<TPlayerWindow>(m_show->Folder());
        m_form->resize(800, 600);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QTRY_VERIFY(check->checking);
        QVERIFY(m_form->MediaStartPending());
        QCOMPARE(m_form->VideoCheckPending(), withClip);
        QTRY_COMPARE(m_form->PanCaption->text(), QStringLiteral("Blue <i>hour</i>"));
        TFramePanel* frame = m_form->PanFrame;
        QTRY_VERIFY(Near(PixelAt(frame, frame->Image1->geometry().center()), Blue));
        QCOMPARE(m_form->WaitingForMediaStart(), !firstWaitsFor.isEmpty());
        QVERIFY(!Button("ToolVideo")->isEnabled());
        QCOMPARE(m_form->Media->MP1()->FileName(), QString());

        if (key == 'X')
            AnswerEndDialog("BitBtn1");
        QTest::keyClick(m_form.get(), key);
        if (key == 'P') {
            QVERIFY(m_form->Loop().Paused());
            QCOMPARE(m_form->SB1->PanelText(1), QString("Paused"));
        } else {
            QCOMPARE(EndDialogsShown(), 1);
            QVERIFY(!m_form->isVisible());
        }
        QVERIFY(!check->returned); // the key was taken while the check ran

        check->answer.release();
        QTRY_VERIFY(check->returned);
        QVERIFY(check->letGo);
        QTRY_PLAYER_SETTLED(*m_form);
        SetPlayerProbes([] { return true; }, {});
        QTEST(int(DialogSeam::Boxes().size()), "boxes");
        if (!DialogSeam::Boxes().isEmpty())
            QVERIFY(DialogSeam::Boxes().first().text.startsWith("Although this show contains video clips"));
        QCOMPARE(m_form->VideoAvailable, withClip && playable);
        QCOMPARE(Button("ToolVideo")->isEnabled(), clipOnScreen && playable);
        QCOMPARE(m_form->Form2->CBShowVid->isChecked(), playable && !clipOnScreen);
        QCOMPARE(m_form->SB1->PanelText(0), QString("b.tga"));
        // The sound plays once the start is over, but not in a closed window.
        const bool plays = firstWaitsFor == "sound" && key == 'P';
        QCOMPARE(m_form->Media->MP1()->FileName(), plays ? m_show->Path("b.wav") : QString());
    }

    // The real probes on this machine: the packages the suite installs play
    // MPEG clips, and the fade is drawn in software.
    void probesOfTheMediaLayer()
    {
        SetPlayerProbes({}, {});
        const bool playable = ShowVideoPlayable();
        const bool blend = WindowCanBlend();
        SetPlayerProbes([] { return true; }, {});
        QVERIFY(playable);
        QVERIFY(blend);
    }

    void videoButtonsFollowThePicture()
    {
        // The clip is not opened by itself: the window stays the active one.
        WriteShow("[General]\nShowVid=0\n");
        QVERIFY(m_show->Write("b.mpg", "clip"));
        StartPlayer();
        QVERIFY(Button("ToolVideo")->isEnabled());
        QVERIFY(Button("BToolVideo")->isEnabled());
        Button("ToolNext")->click();
        QVERIFY(!Button("ToolVideo")->isEnabled());
    }
};

MORVELL_TEST_MAIN(TestPlayerWindow)
#include "test_playerwindow.moc"
