/*
 * Holds the show's arithmetic. A SaverShow draws each step's picture index, position and random
 * size through an injected random function. After the picture loads, PlaceOnScreen fits it and its
 * label inside the client area, and SaverTimerInterval turns the delay into timer milliseconds.
 */
#include "savershow.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

int CRandom(int n)
{
    // For n of 0 or less, 0 is returned without calling rand, which avoids a modulo by zero.
    return n > 0 ? std::rand() % n : 0;
}

void SeedRandomFromClock()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

SaverShow::SaverShow(int pictureCount, const SaverSettings& settings, RandomFunction random)
    : m_count(pictureCount)
    , m_settings(settings)
    , m_random(std::move(random))
{ }

SaverStep SaverShow::Next(const QSize& client)
{
    SaverStep step;
    // With random position off, Position stays at the default (0,0), and PlaceOnScreen then pulls
    // it down for the label.
    if (m_settings.RandomPosition) {
        const int x = m_random(client.width());
        const int y = m_random(client.height());
        step.Position = QPoint(x, y);
    }
    // In list order, with 3 pictures, m_index goes 1, 2, 0, 1 and onward, starting from its
    // initial 0.
    if (m_settings.RandomOrder)
        m_index = m_random(m_count);
    else
        m_index = m_index + 1 < m_count ? m_index + 1 : 0;
    step.Index = m_index;
    if (m_settings.RandomSize) {
        // The height follows the screen's proportions, not the picture's.
        const int width = m_random(client.width());
        // Example: on an 800x600 client with a drawn width of 400, the height is 600 * 400 / 800 =
        // 300. The product is taken in 64 bits so large screens cannot overflow it.
        const int height = client.width() > 0 ? int(qint64(client.height()) * width / client.width()) : 0;
        step.StretchSize = QSize(width, height);
    } else {
        // ShowStep reads StretchSize only when RandomSize is set, so this square of the client
        // height goes unused.
        step.StretchSize = QSize(client.height(), client.height());
    }
    return step;
}

SaverLayout PlaceOnScreen(const QPoint& position, const QSize& imageSize, const QSize& client, const QSize& labelSize)
{
    const int labelHeight = labelSize.height();
    QSize size = imageSize;
    // The room is kept at least 1 pixel high so scaling never targets a zero height. Example: a
    // 1000x500 image on an 800x600 client with a 20-pixel label gets room 800x580 and is scaled to
    // 800x400.
    const QSize room(client.width(), std::max(1, client.height() - labelHeight));
    if (size.width() > room.width() || size.height() > room.height())
        size = size.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    int top = position.y();
    int left = position.x();
    // Example: position (700,500), size 800x400, client 800x600, label 100x20. The top becomes 200
    // and the left becomes 0, giving the image at (0,200) and the label at (0,180).
    if (top + size.height() > client.height())
        top = std::max(0, client.height() - size.height());
    if (left + std::max(size.width(), labelSize.width()) > client.width())
        left = std::max(0, client.width() - std::max(size.width(), labelSize.width()));
    // A picture placed too high for its label above it is pushed down by the label's height.
    if (top - labelHeight < 0)
        top += labelHeight;
    // Moved down for its name, it may have left the bottom again.
    if (top + size.height() > client.height())
        top = std::max(labelHeight, client.height() - size.height());
    // The label sits exactly labelHeight above the image's top; the earlier clamp keeps that top
    // at or below labelHeight, so the label starts at or below y = 0.
    return { QRect(QPoint(left, top), size), QPoint(left, top - labelHeight) };
}

int SaverTimerInterval(int delaySeconds)
{
    if (delaySeconds <= 0)
        return 0;
    // The product is taken in 64 bits and clamped. Example: 3,000,000 seconds would be
    // 3,000,000,000 ms, which becomes INT_MAX.
    return int(std::min<qint64>(qint64(delaySeconds) * 1000, INT_MAX));
}
