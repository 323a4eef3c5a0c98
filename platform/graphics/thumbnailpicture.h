#pragma once
// Pictures for the browser's thumbnail: decoded and reduced to the size they
// are shown at, so a 24-megapixel picture is never kept for a small panel.
#include "dibgraphic.h"

#include <QSize>
#include <QString>

// The size a picture takes when it fits the box whole, proportions kept,
// larger or smaller; at least 1 x 1. Empty for an empty picture or box.
QSize FittedSize(const QSize& picture, const QSize& box);

// Loads the first picture of a file and, when it is larger than what fits the
// box, reduces it to that size. originalSize (when given) receives the size
// of the file's picture. On failure `picture` is unchanged and errorText
// says why.
bool LoadThumbnailPicture(const QString& path, const QSize& box, TDibGraphic& picture, QSize* originalSize = nullptr,
    QString* errorText = nullptr);
