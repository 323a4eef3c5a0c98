#pragma once
// Lossless rotation and flipping of JPEG files: the compressed blocks are
// moved, never decoded, so quality does not drop however often a picture
// is turned.
#include <QString>

enum class TJpegTransform { Rotate90, Rotate180, Rotate270, FlipHorizontal, FlipVertical };

// JPEG blocks (8 or 16 pixels, the MCU) cannot move from the right or bottom
// edge to the top or left when they are partial. Trim drops such a partial
// row or column of blocks (at most 15 pixels) and always succeeds;
// Perfect refuses a picture that would need trimming.
enum class TJpegEdges { Trim, Perfect };

// Transforms source into target (which may be the same file). The target is
// replaced only when the new file is complete; markers (EXIF, ICC) are kept.
bool TransformJpegFile(const QString& source, const QString& target, TJpegTransform transform,
    TJpegEdges edges = TJpegEdges::Trim, QString* errorText = nullptr);
