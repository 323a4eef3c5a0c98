// The launcher's tool windows as a user first meets them: every tool button
// shows a picture on a machine whose only icons are the ones built into the
// programs (none falls back to its caption), and each window opens in the
// launcher at its own size.
#include "dialogs.h"
#include "icontheme.h"
#include "launcherform.h"
#include "regstore.h"
#include "mdisupport.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "toolset.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

Q_DECLARE_METATYPE(ToolKind)

namespace {
// The real launcher with the real tool windows, on screen, past its start-up.
std::unique_ptr<TLauncherWindow> RealLauncher(const QSize& size)
{
    // The stored "Show hint" setting is turned off before the launcher is built, so it starts with
    // the setting off.
    TRegIniFile(QStringLiteral("Software\\Quorbin\\Morvell")).WriteBool(QString(), "Show hint", false);
    auto form = std::make_unique<TLauncherWindow>(BuiltInTools(), QStringList());
    form->setGeometry(QRect(QPoint(0, 0), size));
    form->show();
    // A window that is never exposed only logs a warning; the launcher is still returned and the
    // test goes on.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the launcher was not shown");
    return form;
}

// Maps a tool to its launcher task button. A value outside the switch's cases gives nullptr.
QToolButton* TaskButtonOf(const TLauncherWindow& form, ToolKind tool)
{
    switch (tool) {
    case ToolKind::Album: return form.SpeedAlbum;
    case ToolKind::Capture: return form.SpeedCapture;
    case ToolKind::Card: return form.SpeedCard;
    case ToolKind::Thumbs: return form.SpeedThumb;
    case ToolKind::Stitch: return form.SpeedStitch;
    case ToolKind::Warp: return form.SpeedWarp;
    }
    return nullptr;
}

// Pixels a person sees as coloured: a picture of greys alone looks disabled.
int ColouredPixels(const QImage& picture)
{
    // A pixel counts when alpha is above 128, HSV saturation above 80 and value above 60 (Qt's
    // 0–255 scales). A grey has saturation 0, so it never counts however bright it is.
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = QColor::fromRgba(picture.pixel(x, y));
            coloured += colour.alpha() > 128 && colour.hsvSaturation() > 80 && colour.value() > 60;
        }
    return coloured;
}

// The order in which toolWindowsOpenInsideTheClientArea opens the windows.
const ToolKind AllTools[] = { ToolKind::Album, ToolKind::Capture, ToolKind::Card, ToolKind::Thumbs, ToolKind::Stitch,
    ToolKind::Warp };
} // namespace

class TestToolWindows : public QObject {
    Q_OBJECT
    QStringList m_systemPaths;
    QString m_systemTheme;

private slots:
    void initTestCase()
    {
        InstallFallbackIconTheme();
        m_systemPaths = QIcon::themeSearchPaths();
        m_systemTheme = QIcon::themeName();
        // Icon lookup is pointed only at the ":/icons" resources under "hicolor", so any icon
        // found comes from the built-in resources, not from the machine's theme.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void cleanupTestCase()
    {
        QIcon::setThemeSearchPaths(m_systemPaths);
        QIcon::setThemeName(m_systemTheme);
    }

    void everyToolButtonShowsAPicture_data()
    {
        QTest::addColumn<ToolKind>("tool");
        QTest::newRow("album") << ToolKind::Album;
        QTest::newRow("capture") << ToolKind::Capture;
        QTest::newRow("card") << ToolKind::Card;
        QTest::newRow("thumbnails") << ToolKind::Thumbs;
        QTest::newRow("stitch") << ToolKind::Stitch;
        QTest::newRow("warp") << ToolKind::Warp;
    }
    // Each tool window is built straight from its factory with a test host, with no launcher
    // around it.
    void everyToolButtonShowsAPicture()
    {
        QFETCH(ToolKind, tool);
        ScopedDialogSeam seam;
        const ToolFactory factory = BuiltInTools().Factory(tool);
        QVERIFY(factory);
        TestToolHost host;
        std::unique_ptr<TToolForm> window(factory(host));
        int checked = 0;
        for (QToolBar* bar : window->findChildren<QToolBar*>()) {
            for (QToolButton* button : bar->findChildren<QToolButton*>()) {
                // Buttons whose names start with "qt_" are skipped because they belong to the
                // toolbar itself.
                if (button->objectName().startsWith(QLatin1String("qt_")))
                    continue; // the bar's own extension button
                // The action's name is preferred for failure messages, because the button's own
                // object name may be empty.
                const QString name = button->defaultAction() ? button->defaultAction()->objectName() : button->objectName();
                const QIcon icon = button->icon();
                QVERIFY2(!icon.isNull(), qPrintable(name));
                const QImage picture = icon.pixmap(22, 22).toImage();
                const int opaque = OpaquePixels(picture);
                // At 22×22 the icon needs more than 484/20 = 24 opaque pixels, so an almost blank
                // icon fails.
                QVERIFY2(opaque > 22 * 22 / 20, qPrintable(name));
                ++checked;
            }
        }
        // At least five buttons must be checked, so a window with empty toolbars doesn't pass
        // without testing anything.
        QVERIFY(checked >= 5);

        // Commands standing straight on the menu bar show their captions.
        for (QAction* item : window->menuBar()->actions()) {
            // Submenus and separators are skipped. Each remaining top-level command must have no
            // icon and a non-empty caption.
            if (item->menu() || item->isSeparator())
                continue;
            QVERIFY2(item->icon().isNull(), qPrintable(item->objectName()));
            QVERIFY2(!item->text().isEmpty(), qPrintable(item->objectName()));
        }
    }

    // Every task button shows a picture of its own, and the stitch window's
    // main command one in colour (a grey one looks disabled).
    void taskButtonsShowPicturesOfTheirOwn()
    {
        ScopedDialogSeam seam;
        auto form = RealLauncher(QSize(1000, 700));
        const QList<QToolButton*> buttons = form->PanLaunch->findChildren<QToolButton*>();
        // The launch panel must hold exactly nine tool buttons.
        QCOMPARE(buttons.size(), 9);
        QList<QImage> pictures;
        for (QToolButton* button : buttons) {
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
            // Converting to ARGB32 lets two pictures be compared pixel by pixel, whatever format
            // the icon came in.
            const QImage picture = button->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
            // More than 576/5 = 115 of the 24×24 pixels must be opaque.
            QVERIFY2(OpaquePixels(picture) > 24 * 24 / 5, qPrintable(button->objectName()));
            // Each picture is compared with every earlier one, so no two buttons may share the
            // same picture.
            for (qsizetype i = 0; i < pictures.size(); ++i)
                QVERIFY2(pictures[i] != picture, qPrintable(buttons[i]->objectName() + " and " + button->objectName()));
            pictures.append(picture);
        }
        TestToolHost host;
        std::unique_ptr<TToolForm> stitch(BuiltInTools().Factory(ToolKind::Stitch)(host));
        auto* stitchCommand = stitch->findChild<QAction*>(QStringLiteral("ActOk"));
        QVERIFY(stitchCommand);
        // The stitch command's 22×22 icon needs more than 24 coloured pixels, in addition to
        // having enough opaque ones.
        QVERIFY(ColouredPixels(stitchCommand->icon().pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32))
            > 22 * 22 / 20);
    }

    // Each real tool window, made active by its task button, leaves one
    // Help menu on the launcher's bar: the launcher's, whose item named
    // after the tool opens the tool's help.
    void oneHelpMenuForEveryToolWindow_data()
    {
        QTest::addColumn<ToolKind>("tool");
        QTest::addColumn<QString>("helpItem");
        QTest::newRow("album") << ToolKind::Album << "Album";
        QTest::newRow("capture") << ToolKind::Capture << "Capture";
        QTest::newRow("card") << ToolKind::Card << "Card";
        QTest::newRow("thumbnails") << ToolKind::Thumbs << "Thumbnails";
        QTest::newRow("stitch") << ToolKind::Stitch << "Stitch";
        QTest::newRow("warp") << ToolKind::Warp << "Warp";
    }
    void oneHelpMenuForEveryToolWindow()
    {
        QFETCH(ToolKind, tool);
        QFETCH(QString, helpItem);
        ScopedDialogSeam seam;
        auto form = RealLauncher(QSize(1200, 900));
        QTest::mouseClick(TaskButtonOf(*form, tool), Qt::LeftButton);
        QVERIFY(form->FindTool(tool));
        // QTRY retries until the timeout, because the Substitute caption changes only after the
        // clicked tool becomes active.
        QTRY_COMPARE(form->Substitute->text(), helpItem);
        QList<QAction*> helps;
        for (QAction* item : form->menuBar()->actions()) {
            // The & mnemonic marker is removed, so "&Help" and "Help" match alike.
            if (item->isVisible() && item->text().remove(u'&') == QLatin1String("Help"))
                helps.append(item);
        }
        // Exactly one visible Help entry must remain, and it must be the launcher's own Help1
        // menu.
        QCOMPARE(helps, QList<QAction*> { form->Help1->menuAction() });
        QVERIFY(form->Substitute->isVisible());
    }

    // New tool windows open wholly inside the launcher's client area.
    void toolWindowsOpenInsideTheClientArea()
    {
        ScopedDialogSeam seam;
        auto form = RealLauncher(QSize(1280, 800));
        // The client area is measured once, before any tool window opens.
        const QRect room = form->MdiClient->viewport()->rect();
        for (ToolKind tool : AllTools) {
            QTest::mouseClick(TaskButtonOf(*form, tool), Qt::LeftButton);
            QMdiSubWindow* window = form->SubWindowOf(tool);
            QVERIFY(window);
            // QTRY is used because a new sub-window's position may settle after the click. The
            // message gives the window's position and size.
            QTRY_VERIFY2(room.contains(window->geometry()),
                qPrintable(window->objectName() + QStringLiteral(" at %1,%2 %3x%4")
                                                     .arg(window->x())
                                                     .arg(window->y())
                                                     .arg(window->width())
                                                     .arg(window->height())));
        }
    }

    // Cascade keeps each window's own size where it fits, and shrinks only
    // what does not.
    void cascadeKeepsTheWindowsSizes()
    {
        ScopedDialogSeam seam;
        auto form = RealLauncher(QSize(1280, 900));
        const ToolKind tools[] = { ToolKind::Warp, ToolKind::Card, ToolKind::Stitch };
        QList<QSize> sizes;
        for (ToolKind tool : tools) {
            QTest::mouseClick(TaskButtonOf(*form, tool), Qt::LeftButton);
            QTRY_VERIFY(form->SubWindowOf(tool)->widget()->isVisible());
            // The short wait lets the new window reach its final size before that size is
            // recorded.
            QTest::qWait(50);
            sizes.append(form->SubWindowOf(tool)->size());
        }
        form->Cascade2->trigger();
        QPoint last(-1, -1);
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            QMdiSubWindow* window = form->SubWindowOf(tools[i]);
            QCOMPARE(window->size(), sizes[i]);
            // Starting from (-1,-1), each window must lie strictly right of and below the one
            // before it in cascade order.
            QVERIFY(window->x() > last.x() && window->y() > last.y());
            last = window->pos();
        }

        // A launcher too small for them: each is shrunk into its client area.
        form->setGeometry(0, 0, 720, 520);
        form->Cascade2->trigger();
        // The client area is measured again, because the resize changed it.
        const QRect room = form->MdiClient->viewport()->rect();
        for (ToolKind tool : tools) {
            QMdiSubWindow* window = form->SubWindowOf(tool);
            QVERIFY2(room.contains(window->geometry()), qPrintable(window->objectName()));
        }
    }

    void windowOpensAtItsOwnSize_data()
    {
        QTest::addColumn<ToolKind>("tool");
        QTest::addColumn<QSize>("size");
        QTest::newRow("album") << ToolKind::Album << QSize(763, 528);
        QTest::newRow("capture") << ToolKind::Capture << QSize(800, 600);
        QTest::newRow("card") << ToolKind::Card << QSize(640, 480);
        QTest::newRow("thumbnails") << ToolKind::Thumbs << QSize(674, 522);
        QTest::newRow("stitch") << ToolKind::Stitch << QSize(800, 600);
        QTest::newRow("warp") << ToolKind::Warp << QSize(638, 478);
    }
    void windowOpensAtItsOwnSize()
    {
        QFETCH(ToolKind, tool);
        QFETCH(QSize, size);
        ScopedDialogSeam seam;
        TestToolHost host;
        QMdiArea area;
        area.resize(1200, 900);
        TToolForm* form = BuiltInTools().Factory(tool)(host);
        // The tool form goes into a TMinimizingSubWindow, which is added to a plain QMdiArea, so
        // each form is sized without the launcher.
        auto* window = new TMinimizingSubWindow(form);
        area.addSubWindow(window);
        area.show();
        window->showNormal();
        // The form's size is checked, not the sub-window's, so the sub-window's frame doesn't
        // enter the expected numbers.
        QTRY_COMPARE(form->size(), size);
    }
};

MORVELL_TEST_MAIN(TestToolWindows)
#include "test_tool_windows.moc"
