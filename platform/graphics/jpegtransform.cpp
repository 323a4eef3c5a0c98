/*
 * Reads a JPEG file (up to MaxPictureFileBytes), checks its header and picture size, has turbojpeg
 * rotate or flip the compressed data, and writes the result to the target atomically.
 * TransformHandle owns both the turbojpeg handle and the output buffer that tjTransform allocates,
 * so every early return frees them. Each failure goes through fail, which fills errorText when it
 * is given and returns false.
 */
#include "jpegtransform.h"

#include "atomicfile.h"
#include "dibgraphic.h"
#include "outsidefile.h"
#include "picturefiles.h"

#include <QFile>
#include <turbojpeg.h>

namespace {

bool fail(QString* errorText, const QString& message)
{
    if (errorText)
        *errorText = message;
    return false;
}

// A value outside the enum falls through to TJXOP_NONE, which leaves the picture unturned.
int operationFor(TJpegTransform transform)
{
    switch (transform) {
    case TJpegTransform::Rotate90:
        return TJXOP_ROT90;
    case TJpegTransform::Rotate180:
        return TJXOP_ROT180;
    case TJpegTransform::Rotate270:
        return TJXOP_ROT270;
    case TJpegTransform::FlipHorizontal:
        return TJXOP_HFLIP;
    case TJpegTransform::FlipVertical:
        return TJXOP_VFLIP;
    }
    return TJXOP_NONE;
}

// The handle is created as a member initialiser and may be null, which TransformJpegFile checks
// before use.
struct TransformHandle {
    tjhandle handle = tjInitTransform();
    unsigned char* output = nullptr;
    ~TransformHandle()
    {
        tjFree(output);
        if (handle)
            tjDestroy(handle);
    }
};

} // namespace

bool TransformJpegFile(
    const QString& source, const QString& target, TJpegTransform transform, TJpegEdges edges, QString* errorText)
{
    const TOutsideFile file = ReadOutsideFile(source, MaxPictureFileBytes);
    if (!file.Ok)
        return fail(errorText, QStringLiteral("Cannot open %1. %2").arg(source, file.Problem));
    const QByteArray& input = file.Bytes;

    TransformHandle tj;
    if (!tj.handle)
        return fail(errorText, QString::fromLatin1(tjGetErrorStr2(nullptr)));
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.constData());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(
            tj.handle, bytes, static_cast<unsigned long>(input.size()), &width, &height, &subsampling, &colourspace)
        != 0)
        return fail(errorText, QStringLiteral("Not a readable JPEG file: %1").arg(tjGetErrorStr2(tj.handle)));
    // Refuses sizes the picture class would not accept, before tjTransform allocates an output for
    // them.
    if (!TDibGraphic::SizeAllowed(width, height))
        return fail(errorText, QStringLiteral("The JPEG picture is too large (%1 x %2)").arg(width).arg(height));

    tjtransform step {};
    step.op = operationFor(transform);
    // With Perfect, tjTransform fails on a picture with partial edge blocks instead of dropping
    // them.
    step.options = edges == TJpegEdges::Trim ? TJXOPT_TRIM : TJXOPT_PERFECT;
    unsigned long outputSize = 0;
    // Stop on warnings: a damaged file must not become a damaged copy.
    if (tjTransform(tj.handle, bytes, static_cast<unsigned long>(input.size()), 1, &tj.output, &outputSize, &step,
            TJFLAG_STOPONWARNING)
        != 0)
        return fail(errorText, QStringLiteral("Cannot turn the JPEG picture: %1").arg(tjGetErrorStr2(tj.handle)));
    // fromRawData wraps tj.output without copying, so the bytes must be written before tj is
    // destroyed at the return.
    const QByteArray result = QByteArray::fromRawData(reinterpret_cast<const char*>(tj.output), qsizetype(outputSize));
    return WriteFileAtomically(target, result, errorText);
}
