#include "videoclose.h"

#include <algorithm>

namespace {
constexpr int LargeWindowHeight = 600;

// A side shrunk by 2 x step x passes, and the offset that keeps it centred.
void ShrinkSide(int start, int size, int step, int passes, int& newStart, int& newSize)
{
    newSize = int(std::max<qint64>(0, size - 2 * qint64(step) * passes));
    newStart = start + (size - newSize) / 2;
}
} // namespace

VideoCloseSteps::VideoCloseSteps(const QRect& window)
    : m_window(window)
{
    if (window.height() > LargeWindowHeight) {
        m_dx = 6;
        m_dy = 8;
    }
    // The rest starts at the width and loses 2 x dy a pass; a pass moves the
    // window only while the rest stays above zero.
    m_count = window.width() > 0 ? (window.width() - 1) / (2 * m_dy) : 0;
}

QRect VideoCloseSteps::StepAt(int index) const
{
    const int passes = std::clamp(index + 1, 0, m_count);
    int left, width, top, height;
    ShrinkSide(m_window.left(), m_window.width(), m_dx, passes, left, width);
    ShrinkSide(m_window.top(), m_window.height(), m_dy, passes, top, height);
    return QRect(left, top, width, height);
}
