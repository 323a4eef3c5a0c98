// The launcher with programs of its own: the show designer docked beside the
// task buttons (a stand-in program, then the real kestrum), and the bounded
// waits for a started program's window.
#include "albumwindow.h"
#include "designersettings.h"
#include "dialogs.h"
#include "dockplacement.h"
#include "faketools.h"
#include "mdisupport.h"
#include "paths.h"
#include "regstore.h"
#include "testenv.h"
#include "windowbus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
const QString DesignerCaption = QStringLiteral("Create slide show");

std::unique_ptr<TLauncherWindow> MakeLauncher()
{
    FakeToolLog::Instance() = FakeToolLog();
    auto form = std::make_unique<TLauncherWindow>(FakeTools(), QStringList());
    form->setGeometry(40, 30, 900, 650);
    return form;
}

void WriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}
} // namespace

class TestLauncherDocking : public QObject {
    Q_OBJECT
    TestEnvironment m_env;
    QString m_log;
    QString m_tools;

    QStringList LogLines() const { return LinesOf(m_log); }
    QRect LastGeometry() const { return LastGeometryIn(m_log); }
    static QStringList LinesOf(const QString& log)
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    static QRect LastGeometryIn(const QString& log)
    {
        const QStringList lines = LinesOf(log);
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            const QStringList words = lines[i].split(u' ');
            if (words.first() == "geometry" && words.size() == 5)
                return { words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt() };
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        m_log = m_env.root() + "/standin.log";
        qputenv("MORVELL_STANDIN_LOG", m_log.toLocal8Bit());
        m_tools = m_env.makeFolder("tools");
        const QByteArray standIn = (ProgramFolder() + "designer_standin").toLocal8Bit();
        WriteScript(m_tools + "/grab_shows", "MORVELL_STANDIN_CAPTION=Screenshot exec '" + standIn + "'");
        WriteScript(m_tools + "/grab_exits", "exit 3");
        WriteScript(m_tools + "/grab_hangs", "exec sleep 8");
        qputenv("PATH", (m_tools + ":" + qgetenv("PATH")).toLocal8Bit());
        // No hint window in the way.
        TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell")).WriteBool(QString(), "Show hint", false);
    }
    void init()
    {
        QFile::remove(m_log);
        DialogSeam::Reset();
        DialogSeam::Enable();
    }
    void cleanup() { DialogSeam::Disable(); }

    void designerStandInIsDockedFollowsAndClosesFirst()
    {
        auto form = MakeLauncher();
        form->TaskPrograms[0] = (ProgramFolder() + "designer_standin");
        form->WindowWaitMs = 20000;
        form->show();
        form->SpeedCreateShow->click();
        QVERIFY(FindWindow(DesignerCaption).IsValid());
        QVERIFY(form->DesignerDocked);
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometry(), DesignerPlacement(form->LauncherClient(), 65), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(LogLines().contains("message 1027"), 10000);

        // The launcher moves and changes size: the designer follows.
        form->showNormal();
        form->setGeometry(120, 90, 700, 480);
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometry(), DesignerPlacement(form->LauncherClient(), 65), 10000);
        QCOMPARE(LastGeometry().height(), form->centralWidget()->height());

        // Settled: a placement that changes nothing brings no new request.
        QTest::qWait(800);
        const int requests = form->DockRequests;
        const int placements = form->DesignerPlacements;
        QVERIFY(requests >= 1);
        QTest::qWait(1500);
        QCOMPARE(form->DockRequests, requests);
        QCOMPARE(form->DesignerPlacements, placements);

        // Another task clears the docking; a designer that asks again is
        // docked again.
        form->SpeedWarp->click();
        QVERIFY(!form->DesignerDocked);
        PostMessage(WindowBus::Of(form.get())->Handle(), WM_DOCK_REQUEST, 0, 0);
        QTRY_VERIFY(form->DesignerDocked);

        // Closing closes the designer before the tool windows go.
        bool designerClosedFirst = false;
        FakeToolLog::Instance().onStop = [&] { designerClosedFirst = LogLines().contains("closed"); };
        form->close();
        QVERIFY(designerClosedFirst);
        QTRY_VERIFY_WITH_TIMEOUT(!FindWindow(DesignerCaption).IsValid(), 10000);
    }

    // A tool window maximized by a double-click on its title bar leaves the
    // launcher's title as it is; the designer finds the launcher by its
    // caption and is placed back when it changes its own size.
    void designerIsPlacedWhileAToolWindowIsMaximized()
    {
        auto form = MakeLauncher();
        form->TaskPrograms[0] = (ProgramFolder() + "designer_standin");
        form->WindowWaitMs = 20000;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTest::mouseClick(form->SpeedWarp, Qt::LeftButton);
        QMdiSubWindow* warp = form->SubWindowOf(ToolKind::Warp);
        QTRY_VERIFY(warp->isVisible());
        const int titleBar = warp->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, warp);
        // The title bar answers where the pointer was seen first.
        QTest::mouseMove(warp, QPoint(warp->width() / 3, titleBar / 2));
        QTest::mouseDClick(warp, Qt::LeftButton, {}, QPoint(warp->width() / 3, titleBar / 2));
        QTRY_VERIFY(warp->isMaximized());
        QCOMPARE(form->windowTitle(), QLatin1String(LauncherWindowCaption));
        QTest::mouseClick(form->SpeedCreateShow, Qt::LeftButton);
        const WindowHandle designer = FindWindow(DesignerCaption);
        QVERIFY(designer.IsValid());
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometry(), DesignerPlacement(form->LauncherClient(), 65), 10000);
        QVERIFY(FindWindow(QLatin1String(LauncherWindowCaption)).IsValid());
        QTest::qWait(500); // settled
        const QRect place = DesignerPlacement(form->LauncherClient(), 65);

        // The designer changes its size: it asks, and is placed back.
        const int requests = form->DockRequests;
        QVERIFY(PostMessage(designer, WM_USER + 76, 0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(form->DockRequests > requests, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometry(), place, 10000);
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(!FindWindow(DesignerCaption).IsValid(), 10000);
    }

    // "Send to show" from the album while a designer runs: the designer just
    // started is the one placed over the launcher and kept docked there; the
    // one running before is left where it is.
    void albumSendDocksTheDesignerJustStarted()
    {
        QTemporaryDir pictures;
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(pictures.filePath("sea.png")));
        TRegIniFile(QStringLiteral("\\Software\\Quorbin\\Morvell\\Album"), true)
            .WriteString(QString(), "Photo source", pictures.path());
        ToolSet tools = FakeTools();
        tools.Tools[ToolKind::Album] = BuiltInTools().Factory(ToolKind::Album);
        TLauncherWindow form(tools, QStringList());
        form.setGeometry(40, 30, 900, 650);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.SpeedAlbum, Qt::LeftButton);
        auto* album = qobject_cast<TAlbumWindow*>(form.FindTool(ToolKind::Album));
        QVERIFY(album);
        album->DesignerProgram = ProgramFolder() + "designer_standin";
        album->DesignerWaitMs = 20000;
        QTest::mouseClick(album->findChild<QToolButton*>("ToolViewPics"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!album->CellPanels.isEmpty() && album->CellPanels[0]->Caption == "sea.png", 20000);
        TCellPanel* cell = album->CellPanels[0];
        QTest::mouseClick(cell, Qt::RightButton, {}, QPoint(5, cell->height() / 2));
        QTRY_VERIFY(album->CellIsSelected(0));

        const QString logs[] = { m_env.root() + "/first.log", m_env.root() + "/second.log" };
        const auto send = [&](int n) {
            qputenv("MORVELL_STANDIN_LOG", logs[n].toLocal8Bit());
            DialogSeam::QueueFileName(m_env.root() + QStringLiteral("/show%1.ssh").arg(n));
            QTest::mouseClick(album->findChild<QToolButton*>("ToolMorvell"), Qt::LeftButton);
            qputenv("MORVELL_STANDIN_LOG", m_log.toLocal8Bit());
        };
        const QString layout = QStringLiteral("message %1").arg(WM_DOCK_LAYOUT);
        send(0);
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometryIn(logs[0]), DesignerPlacement(form.LauncherClient(), 65), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(LinesOf(logs[0]).contains(layout), 10000);
        send(1);
        QVERIFY2(DialogSeam::Boxes().isEmpty(), qPrintable(DialogSeam::Boxes().value(0).text));
        QTRY_VERIFY_WITH_TIMEOUT(LinesOf(logs[1]).contains(layout), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometryIn(logs[1]), DesignerPlacement(form.LauncherClient(), 65), 10000);
        QCOMPARE(LinesOf(logs[0]).count(layout), 1);

        // The launcher moves: the new designer follows it, the old one not.
        QTest::qWait(500);
        const QRect oldPlace = LastGeometryIn(logs[0]);
        form.showNormal();
        form.setGeometry(120, 90, 700, 480);
        QTRY_COMPARE_WITH_TIMEOUT(LastGeometryIn(logs[1]), DesignerPlacement(form.LauncherClient(), 65), 10000);
        QCOMPARE(LastGeometryIn(logs[0]), oldPlace);

        // Both go, so that no later test finds one of them.
        QElapsedTimer closing;
        closing.start();
        while (FindWindow(DesignerCaption).IsValid() && closing.elapsed() < 30000) {
            SendMessage(FindWindow(DesignerCaption), WM_CLOSE, 0, 0, 10000);
            QTest::qWait(200);
        }
        for (const QString& log : logs)
            QTRY_VERIFY_WITH_TIMEOUT(LinesOf(log).contains("closed"), 20000);
        form.close();
    }

    // A designer that asks about an unsaved show when the launcher closes:
    // the launcher waits for the answer and, after a No, stays with the
    // designer docked over it; the next close closes both.
    void closingWaitsForTheDesignersAnswer()
    {
        qputenv("MORVELL_STANDIN_CLOSE", "ask-no");
        auto form = MakeLauncher();
        form->TaskPrograms[0] = (ProgramFolder() + "designer_standin");
        form->WindowWaitMs = 20000;
        form->show();
        form->SpeedCreateShow->click();
        qunsetenv("MORVELL_STANDIN_CLOSE");
        QVERIFY(FindWindow(DesignerCaption).IsValid());
        QTRY_VERIFY_WITH_TIMEOUT(LogLines().contains("message 1027"), 10000);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(!form->close());
        QVERIFY(clock.elapsed() >= 1400);
        QVERIFY(LogLines().contains("kept"));
        QVERIFY(form->isVisible());
        QVERIFY(FindWindow(DesignerCaption).IsValid());
        QVERIFY(FakeToolLog::Instance().events.filter("freed").isEmpty());

        QVERIFY(form->close());
        QTRY_VERIFY_WITH_TIMEOUT(!FindWindow(DesignerCaption).IsValid(), 10000);
    }

    // Programs on PATH standing in for the screen-capture tool: each wait
    // ends, the way it should.
    void waitForStartedProgramEnds_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("shows its window") << "grab_shows" << true << "" << 15000;
        QTest::newRow("ends at once") << "grab_exits" << false << "" << 2500;
        QTest::newRow("hangs without a window")
            << "grab_hangs" << false << "grab_hangs did not open its window \"Screenshot\" within 3 seconds." << 8000;
        QTest::newRow("cannot be started") << "no_such_grabber" << false << "Execute no_such_grabber failed " << 2500;
    }
    void waitForStartedProgramEnds()
    {
        QFETCH(QString, program);
        QFETCH(bool, windowShown);
        QFETCH(QString, box);
        QFETCH(int, maxMs);
        auto form = MakeLauncher();
        form->TaskPrograms[4] = program;
        form->WindowWaitMs = 3000;
        QElapsedTimer clock;
        clock.start();
        form->SpeedShot->click();
        QVERIFY2(clock.elapsed() < maxMs, qPrintable(QString::number(clock.elapsed())));
        const WindowHandle shot = FindWindow(QStringLiteral("Screenshot"));
        QCOMPARE(shot.IsValid(), windowShown);
        const QList<ShownBox> boxes = DialogSeam::Boxes();
        if (box.isEmpty()) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(box) || boxes[0].caption == box, qPrintable(boxes[0].caption + boxes[0].text));
        }
        if (windowShown) {
            // Started, it is brought in front of the launcher.
            const QString toFront = QStringLiteral("message %1").arg(WM_BRING_TO_FRONT);
            QTRY_COMPARE_WITH_TIMEOUT(LogLines().count(toFront), 1, 10000);
            // A second press finds it running, says so, starts nothing and
            // brings the running tool to the front again.
            QTest::mouseClick(form->SpeedShot, Qt::LeftButton);
            QCOMPARE(DialogSeam::Boxes().size(), 1);
            QCOMPARE(DialogSeam::Boxes()[0].text, QStringLiteral("Morvell! screen shot is already running"));
            QTRY_COMPARE_WITH_TIMEOUT(LogLines().count(toFront), 2, 10000);
            SendMessage(shot, WM_CLOSE, 0, 0);
            QTRY_VERIFY_WITH_TIMEOUT(!FindWindow(QStringLiteral("Screenshot")).IsValid(), 10000);
        }
    }

    void realDesignerIsDockedAndClosedWithTheLauncher()
    {
        TRegistry().DeleteKey(QStringLiteral("\\") + QLatin1String(DesignerSettingsKey));
        auto form = MakeLauncher();
        form->WindowWaitMs = 60000;
        form->show();
        form->SpeedCreateShow->click();
        QVERIFY(DialogSeam::Boxes().isEmpty());
        QVERIFY(FindWindow(DesignerCaption).IsValid());
        // The designer asks for its place at its activation and resize.
        QTRY_VERIFY_WITH_TIMEOUT(form->DockRequests > 0, 30000);
        QVERIFY(form->DesignerDocked);
        QVERIFY(form->DesignerPlacements >= 2);
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(!FindWindow(DesignerCaption).IsValid(), 30000);
        const TRegIniFile designer(QLatin1String(DesignerSettingsKey), false);
        QTRY_VERIFY_WITH_TIMEOUT(designer.ReadString(QString(), "Show wizard", "<none>") != "<none>", 10000);
    }
};

MORVELL_TEST_MAIN(TestLauncherDocking)
#include "test_launcher_docking.moc"
