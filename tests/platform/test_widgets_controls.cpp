/*
 * Tests the custom widgets. It covers the gauge's range, clamping, percent and painting, and the
 * spin edit's limits, steps and change calls. It also covers the status bar's tip for text too
 * long for its panel, and AddMenuBarCommand's text-only menu bar item that mirrors its command.
 * Each case builds a fresh widget and checks its values or grabbed pixels, and the gauge painting
 * cases read colours at fixed points of a 200 by 20 widget.
 */
#include "gauge.h"
#include "mdisupport.h"
#include "spinedit.h"
#include "statusbar.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalSpy>

class TestWidgetsControls : public QObject {
    Q_OBJECT
private slots:
    void gaugeRangeAndPercent_data()
    {
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("keptProgress");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << 0 << 100 << 50 << 50 << 50;
        QTest::newRow("offset range") << 10 << 20 << 15 << 15 << 50;
        // The percent is truncated: 2 of 3 is 66.66, given as 66.
        QTest::newRow("truncated") << 0 << 3 << 2 << 2 << 66;
        QTest::newRow("above maximum") << 0 << 10 << 11 << 10 << 100;
        QTest::newRow("below minimum") << 5 << 10 << 1 << 5 << 0;
        QTest::newRow("empty range") << 0 << 0 << 0 << 0 << 0;
        // A CD image's byte count times 100 does not fit an int.
        QTest::newRow("byte count") << 0 << 700 * 1024 * 1024 << 350 * 1024 * 1024 << 350 * 1024 * 1024 << 50;
    }
    void gaugeRangeAndPercent()
    {
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(int, progress);
        QFETCH(int, keptProgress);
        QFETCH(int, percent);
        TCGauge gauge;
        // The maximum is set before the minimum, and no row's minimum is above its maximum, so
        // setting it cannot move the maximum as in the next case.
        gauge.SetMaxValue(maxValue);
        gauge.SetMinValue(minValue);
        gauge.SetProgress(progress);
        QCOMPARE(gauge.Progress(), keptProgress);
        QCOMPARE(gauge.PercentDone(), percent);
    }

    void gaugeMinimumAboveMaximumMovesIt()
    {
        TCGauge gauge;
        gauge.SetProgress(40);
        // A minimum above the maximum pulls the maximum and the progress up to it, and a maximum
        // below the minimum then pulls both down.
        gauge.SetMinValue(150);
        QCOMPARE(gauge.MaxValue(), 150);
        QCOMPARE(gauge.Progress(), 150);
        gauge.SetMaxValue(20);
        QCOMPARE(gauge.MinValue(), 20);
        QCOMPARE(gauge.Progress(), 20);
    }

    void gaugePaintsDonePartInForeColour()
    {
        TCGauge gauge;
        gauge.resize(200, 20);
        gauge.SetForeColor(Qt::green);
        gauge.SetBackColor(Qt::red);
        gauge.SetShowText(false);
        gauge.SetMaxValue(4);
        // One of four is a quarter, so the done part ends near x = 50: points 10 and 45 fall
        // inside it and 55 and 190 fall outside.
        gauge.SetProgress(1);
        const QImage image = gauge.grab().toImage();
        QCOMPARE(image.pixelColor(10, 10), QColor(Qt::green));
        QCOMPARE(image.pixelColor(45, 10), QColor(Qt::green));
        QCOMPARE(image.pixelColor(55, 10), QColor(Qt::red));
        QCOMPARE(image.pixelColor(190, 10), QColor(Qt::red));
    }

    void gaugeWritesPercentOnlyWhenAsked()
    {
        TCGauge gauge;
        gauge.resize(200, 20);
        gauge.SetForeColor(Qt::green);
        gauge.SetBackColor(Qt::red);
        auto greenInMiddle = [&gauge] {
            const QImage image = gauge.grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 80; x < 120; ++x)
                    count += image.pixelColor(x, y) != QColor(Qt::red);
            return count;
        };
        QVERIFY(greenInMiddle() > 0); // "0%" in the fore colour on the empty bar
        gauge.SetShowText(false);
        QCOMPARE(greenInMiddle(), 0);
    }

    void spinEditEqualLimitsMeanNone()
    {
        TCSpinEdit spin;
        // With both limits equal, as on a new spin edit, any value is kept; once the limits
        // differ, values are clamped, -7 to 1 and 99 to 10.
        spin.SetValue(5000);
        QCOMPARE(spin.Value(), 5000);
        spin.SetValue(-7);
        QCOMPARE(spin.Value(), -7);
        spin.SetMinValue(1);
        spin.SetMaxValue(10);
        QCOMPARE(spin.Value(), 1);
        spin.SetValue(99);
        QCOMPARE(spin.Value(), 10);
    }

    void spinEditStepsByIncrementAndTellsEveryChange()
    {
        TCSpinEdit spin;
        spin.SetMinValue(0);
        spin.SetMaxValue(100);
        spin.SetIncrement(5);
        QList<int> seen;
        spin.OnChange = [&seen](TCSpinEdit* sender) { seen.append(sender->Value()); };
        spin.SetValue(3);
        spin.stepBy(1);
        spin.SetValue(8); // no change: no call
        QLineEdit* edit = spin.findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, "42");
        // The calls are 3 from SetValue, 8 from one step of 5, nothing from setting 8 again, then
        // 4 and 42 as each typed key changes the text.
        QCOMPARE(seen, (QList<int> { 3, 8, 4, 42 }));
    }

    // A command with an icon put straight on a menu bar shows its caption
    // (the bar would draw the icon alone), runs the command and follows it.
    // A status text longer than its panel is read whole by resting the
    // mouse on it; one that fits needs no tip.
    void statusTextTooLongForItsPanelShowsWhole_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tip");
        const QString sentence = QStringLiteral(
            "Wrote 4 pages (holiday.html and 3 picture pages) in /home/someone/Pictures/summer holiday/web album");
        QTest::newRow("simple text, too long") << true << sentence << true;
        QTest::newRow("simple text that fits") << true << QStringLiteral("3 pictures selected") << false;
        QTest::newRow("panel text, too long") << false << sentence << true;
    }
    void statusTextTooLongForItsPanelShowsWhole()
    {
        QFETCH(bool, simple);
        QFETCH(QString, text);
        QFETCH(bool, tip);
        QWidget window;
        window.resize(300, 40);
        auto* bar = new TStatusBar(&window);
        bar->setGeometry(0, 10, 300, 20);
        // Point (60, 10) falls in the first panel, 250 pixels wide, which the long sentence
        // overflows.
        bar->SetPanelWidths({ 250, 50 });
        if (simple) {
            bar->SetSimpleText(text);
            bar->SetSimplePanel(true);
        } else {
            bar->SetPanelText(0, text);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(bar, QPoint(60, 10));
        // The tip request is sent directly instead of waiting for the hover delay.
        QHelpEvent hover(QEvent::ToolTip, QPoint(60, 10), bar->mapToGlobal(QPoint(60, 10)));
        QApplication::sendEvent(bar, &hover);
        if (tip)
            QTRY_COMPARE(QToolTip::text(), text);
        else
            QVERIFY(!QToolTip::isVisible() || QToolTip::text() != text);
        // The tip is hidden so the next row does not find it still up.
        QToolTip::hideText();
    }

    void menuBarCommandShowsItsCaptionAndRunsTheCommand()
    {
        QMainWindow window;
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        auto* crop = new QAction(QIcon(picture), QStringLiteral("&Crop"), &window);
        crop->setObjectName(QStringLiteral("ActCrop"));
        crop->setToolTip(QStringLiteral("Crop image"));
        // AddMenuBarCommand returns a new item, the bar's only action, named after the command
        // with Item added, with the command's caption and tip but no icon.
        QAction* item = AddMenuBarCommand(window.menuBar(), crop);
        QCOMPARE(window.menuBar()->actions(), QList<QAction*> { item });
        QCOMPARE(item->objectName(), QStringLiteral("ActCropItem"));
        QCOMPARE(item->text(), QStringLiteral("&Crop"));
        QVERIFY(item->icon().isNull());
        QCOMPARE(item->toolTip(), QStringLiteral("Crop image"));

        QSignalSpy ran(crop, &QAction::triggered);
        // Triggering the item triggers the command once, and later changes to the command's
        // enabled state, caption and visibility show on the item.
        item->trigger();
        QCOMPARE(ran.size(), 1);
        crop->setEnabled(false);
        QVERIFY(!item->isEnabled());
        crop->setText(QStringLiteral("C&rop picture"));
        QCOMPARE(item->text(), QStringLiteral("C&rop picture"));
        crop->setVisible(false);
        QVERIFY(!item->isVisible());
    }
};

MORVELL_TEST_MAIN(TestWidgetsControls)
#include "test_widgets_controls.moc"
