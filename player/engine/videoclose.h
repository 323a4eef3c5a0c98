#pragma once
// The video window's closing animation at the end of a clip: the window
// shrinks about its centre, dx pixels a side horizontally and dy vertically
// per pass (3 and 4, or 6 and 8 for a window higher than 600), for as many
// passes as its width allows at 2 x dy a pass: a 640 wide window takes 79
// passes, a 1000 wide and 750 high one 62. The window closes afterwards.
#include <QRect>

class VideoCloseSteps {
public:
    explicit VideoCloseSteps(const QRect& window);

    int StepCount() const { return m_count; }
    // The window's rectangle after pass index + 1. A side that would become
    // negative (a window wider than high runs out of height first) stays at
    // zero, centred where the window was.
    QRect StepAt(int index) const;
    int StepX() const { return m_dx; }
    int StepY() const { return m_dy; }

private:
    QRect m_window;
    int m_dx = 3;
    int m_dy = 4;
    int m_count = 0;
};
