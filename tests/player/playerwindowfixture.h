#pragma once
// What the player window's tests share: opening the window on a show and
// reading colours off the screen.
#include "playerwindow.h"

#include <QImage>
#include <QTest>
#include <memory>

// The colour a widget shows at a point.
inline QRgb PixelAt(QWidget* widget, const QPoint& point)
{
    return widget->grab().toImage().pixel(point);
}

// Close to a colour, allowing for smooth scaling at the edges.
inline bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return qAbs(qRed(a) - qRed(b)) < tolerance && qAbs(qGreen(a) - qGreen(b)) < tolerance
        && qAbs(qBlue(a) - qBlue(b)) < tolerance;
}

// No step, no frames and no start of the media back end under way: what the last click
// asked for is on screen.
inline bool PlayerSettled(TPlayerWindow& form)
{
    return !form.Loop().Busy() && !form.PanFrame->PlayingFrames() && !form.MediaStartPending();
}

// Transitions play from the event loop; the limit only catches a hang.
#define QTRY_PLAYER_SETTLED(form) QTRY_VERIFY_WITH_TIMEOUT(PlayerSettled(form), 60000)

// Opens the player window on a show folder and waits for its first picture.
inline void StartPlayerWindow(std::unique_ptr<TPlayerWindow>& form, const QString& folder, const QSize& size)
{
    form = std::make_unique<TPlayerWindow>(folder);
    form->resize(size);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_VERIFY(!form->FirstActivation);
    QTRY_PLAYER_SETTLED(*form);
}
