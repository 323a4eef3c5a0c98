// The launcher's tool windows as a user first meets them: every tool button
// shows a picture on a machine whose only icons are the ones built into the
// programs (none falls back to its caption), and each window opens in the
// launcher at its own size.
#include "dialogs.h"
#include "icontheme.h"
#include "mdisupport.h"
#include "testenv.h"
#include "testpictures.h"
#include "testtoolhost.h"
#include "toolset.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

Q_DECLARE_METATYPE(ToolKind)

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
                if (button->objectName().startsWith(QLatin1String("qt_")))
                    continue; // the bar's own extension button
                const QString name = button->defaultAction() ? button->defaultAction()->objectName() : button->objectName();
                const QIcon icon = button->icon();
                QVERIFY2(!icon.isNull(), qPrintable(name));
                const QImage picture = icon.pixmap(22, 22).toImage();
                const int opaque = OpaquePixels(picture);
                QVERIFY2(opaque > 22 * 22 / 20, qPrintable(name));
                ++checked;
            }
        }
        QVERIFY(checked >= 5);

        // Commands standing straight on the menu bar show their captions.
        for (QAction* item : window->menuBar()->actions()) {
            if (item->menu() || item->isSeparator())
                continue;
            QVERIFY2(item->icon().isNull(), qPrintable(item->objectName()));
            QVERIFY2(!item->text().isEmpty(), qPrintable(item->objectName()));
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
        auto* window = new TMinimizingSubWindow(form);
        area.addSubWindow(window);
        area.show();
        window->showNormal();
        QTRY_COMPARE(form->size(), size);
    }
};

MORVELL_TEST_MAIN(TestToolWindows)
#include "test_tool_windows.moc"
