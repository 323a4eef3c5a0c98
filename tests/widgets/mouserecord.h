#pragma once
// Presses, moves and releases the mouse at one point of a picture control
// and keeps what the control reported.
#include "picturecontrols.h"

#include <QList>
#include <QTest>

inline QList<TPictureMouse> ClickAndRecord(
    TPictureMouseEvents& events, QWidget* target, Qt::MouseButton button, Qt::KeyboardModifiers keys, const QPoint& at)
{
    QList<TPictureMouse> seen;
    const auto keep = [&seen](const TPictureMouse& mouse) { seen << mouse; };
    const QList<QMetaObject::Connection> connections = {
        QObject::connect(&events, &TPictureMouseEvents::Down, keep),
        QObject::connect(&events, &TPictureMouseEvents::Move, keep),
        QObject::connect(&events, &TPictureMouseEvents::Up, keep),
    };
    QTest::mousePress(target, button, keys, at);
    QTest::mouseMove(target, at);
    QTest::mouseRelease(target, button, keys, at);
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    return seen;
}
