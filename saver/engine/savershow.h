#pragma once
// The arithmetic of the saver's show: which picture comes next, where it goes
// and how large it is. Random draws come from a function so tests can fix
// them; the program uses the C run-time generator seeded from the clock.
#include "saversettings.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

// random(n): a value in 0 .. n - 1, and 0 when n is 0 or less.
using RandomFunction = std::function<int(int)>;
int CRandom(int n);
void SeedRandomFromClock();

// What one step of the show draws before the picture is loaded.
struct SaverStep {
    int Index = 0; // the picture to show
    QPoint Position; // its wished top-left corner
    QSize StretchSize; // its size when random size is on
};

class SaverShow {
public:
    SaverShow(int pictureCount, const SaverSettings& settings, RandomFunction random = CRandom);

    // Draws the next step for a screen of the given client size. In list
    // order the first step shows the second picture, so the first picture
    // comes last in each pass. Needs at least one picture.
    SaverStep Next(const QSize& client);
    // The picture shown last (0 before the first step).
    int Index() const { return m_index; }

private:
    int m_count;
    SaverSettings m_settings;
    RandomFunction m_random;
    int m_index = 0;
};

struct SaverLayout {
    QRect Image;
    QPoint Label; // top-left of the name above the picture
};

// Where a picture of imageSize goes for a wished top-left corner, with its
// name (of labelSize) above it. A picture larger than the room the screen
// leaves below the name is shrunk to fit, keeping its proportions. It is
// pulled back so that it and its name end at the right and bottom edges,
// and moved down when its name would leave the screen above it: the
// picture and its name stay wholly on the screen.
SaverLayout PlaceOnScreen(const QPoint& position, const QSize& imageSize, const QSize& client, const QSize& labelSize);

// The timer interval for a delay in seconds; 0 (no changes at all) for a
// delay of 0 or less, and at most what the timer can hold.
int SaverTimerInterval(int delaySeconds);
