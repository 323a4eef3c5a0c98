#pragma once
// What the card window reads from the settings store of the current user.
#include <QString>

// The designer's "Picture Directory" (designer settings key, not created):
// where the open dialog starts. Empty when unset.
QString ReadCardFolder();

struct CardPrintOptions {
    int imageDpi = 100; // at least MinimumCardDpi
    float horizontalMargin = 0; // inches
    float verticalMargin = 0; // read; one picture's layout does not use it
};
// The print options key (not created): "Image DPI" (default 100, below 10
// counts as 10), "Horizontal margin" and "Vertical margin" (decimal text,
// default 0; a text that is no number counts as 0, and the reading stops
// at the first one).
CardPrintOptions ReadCardPrintOptions();
