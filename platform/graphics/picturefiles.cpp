/*
 * Finds a picture's format from its first bytes and creates the matching TGraphicFile, then loads
 * or saves through it. DetectPictureType peeks at most 128 bytes and tries each format's header
 * test, strongest signature first; LoadPictureFile first checks the path with OutsideFileProblem,
 * then opens, detects, creates and loads, in that order. Every failure path returns false and,
 * when errorText is given, sets it.
 */
#include "picturefiles.h"

#include "bmpgraphic.h"
#include "jpeggraphic.h"
#include "metafilegraphic.h"
#include "outsidefile.h"
#include "pcxgraphic.h"
#include "pnggraphic.h"
#include "tgagraphic.h"
#include "tiffgraphic.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {
// Values match the type codes documented in the header, so callers can pass plain ints.
enum TypeCode { Bmp = 0, Jpeg = 1, Tiff = 2, Wmf = 3, Pcx = 4, Png = 5, Tga = 6 };

bool LooksLikeBmp(const uchar* h, qsizetype n)
{
    if (n < 18 || h[0] != 'B' || h[1] != 'M')
        return false;
    const quint32 infoSize = qFromLittleEndian<quint32>(h + 14);
    // Offset 14 holds the info header size; only 12 or 40 to 256 bytes is accepted, which rejects
    // most files that merely start with "BM".
    return infoSize == 12 || (infoSize >= 40 && infoSize <= 256);
}

bool LooksLikeMetafile(const uchar* h, qsizetype n)
{
    // A file opening with this 32-bit key is taken as a metafile without further checks.
    if (n >= 4 && qFromLittleEndian<quint32>(h) == 0x9AC6CDD7)
        return true;
    if (n < 18)
        return false;
    const quint16 type = qFromLittleEndian<quint16>(h);
    const quint16 headerWords = qFromLittleEndian<quint16>(h + 2);
    const quint16 version = qFromLittleEndian<quint16>(h + 4);
    // Otherwise the 18-byte header must give type 1 or 2, a header of 9 words and version 0x0100
    // or 0x0300.
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

bool LooksLikePcx(const uchar* h, qsizetype n)
{
    // The 128-byte header must be present in full, so a shorter peek never matches.
    if (n < 128 || h[0] != 0x0A)
        return false;
    const int version = h[1];
    const int encoding = h[2];
    const int bits = h[3];
    return (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1
        && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

// Targa has no signature: the header has to make sense as a whole.
bool LooksLikeTga(const uchar* h, qsizetype n)
{
    if (n < 18)
        return false;
    const int mapType = h[1];
    const int imageType = h[2];
    const int mapEntryBits = h[7];
    const int width = qFromLittleEndian<quint16>(h + 12);
    const int height = qFromLittleEndian<quint16>(h + 14);
    const int depth = h[16];
    const int descriptor = h[17];
    // Bit 8 marks run-length coding, so masking it folds type 10 into kind 2; the ~11 test rejects
    // any other bit, and bits 6 and 7 of the descriptor must be clear.
    const int kind = imageType & ~8;
    if (mapType > 1 || (imageType & ~11) || kind < 1 || kind > 3 || width == 0 || height == 0 || (descriptor & 0xC0))
        return false;
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return false;
    switch (kind) {
    case 1:
        // Colour-mapped data needs a map and 8-bit indices; kind 3 (grey) also needs depth 8.
        return mapType == 1 && depth == 8;
    case 2:
        return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    default:
        return depth == 8;
    }
}
} // namespace

std::unique_ptr<TGraphicFile> CreateGraphicForType(int typeCode)
{
    switch (typeCode) {
    case Bmp:
        return std::make_unique<TBitmapGraphic>();
    case Wmf:
        return std::make_unique<TMetaFileGraphic>();
    case Pcx:
        return std::make_unique<TPcxGraphic>();
    case Tga:
        return std::make_unique<TTgaGraphic>();
    case Jpeg:
        return std::make_unique<TJpegGraphic>();
    case Tiff:
        return std::make_unique<TTiffGraphic>();
    case Png:
        return std::make_unique<TPngGraphic>();
    default:
        // Unknown codes give nullptr, which SavePictureFile reports as an error.
        return nullptr;
    }
}

int DetectPictureType(QIODevice& in)
{
    const QByteArray head = in.peek(128);
    const uchar* h = reinterpret_cast<const uchar*>(head.constData());
    const qsizetype n = head.size();
    static const uchar pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // Exact signatures are tried before the weaker metafile, PCX and Targa tests, and Targa comes
    // last because almost any 18 bytes could pass as its header.
    if (LooksLikeBmp(h, n))
        return Bmp;
    if (n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF)
        return Jpeg;
    if (n >= 4 && (std::memcmp(h, "II*\0", 4) == 0 || std::memcmp(h, "MM\0*", 4) == 0))
        return Tiff;
    if (n >= 8 && std::memcmp(h, pngSignature, 8) == 0)
        return Png;
    if (LooksLikeMetafile(h, n))
        return Wmf;
    if (LooksLikePcx(h, n))
        return Pcx;
    if (LooksLikeTga(h, n))
        return Tga;
    return -1;
}

bool LoadPictureFile(const QString& path, TDibGraphic& picture, QString* errorText)
{
    auto fail = [&](const QString& message) {
        if (errorText)
            *errorText = message;
        return false;
    };
    // Opening a pipe would wait for ever, and a device never ends.
    const QString problem = OutsideFileProblem(path, MaxPictureFileBytes);
    if (!problem.isEmpty())
        return fail(QStringLiteral("Cannot open %1. %2").arg(path, problem));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const int type = DetectPictureType(file);
    if (type < 0)
        return fail(QStringLiteral("Unsupported file type"));
    // Never null here: the detected type is always a known code.
    const std::unique_ptr<TGraphicFile> graphic = CreateGraphicForType(type);
    if (!graphic->LoadFromStream(file))
        return fail(graphic->ErrorText());
    // Assigned only after a successful load, so `picture` stays unchanged on every failure.
    picture = graphic->Picture();
    return true;
}

bool SavePictureFile(const TDibGraphic& picture, const QString& path, int typeCode, QString* errorText)
{
    const std::unique_ptr<TGraphicFile> graphic = CreateGraphicForType(typeCode);
    if (!graphic) {
        if (errorText)
            *errorText = QStringLiteral("Unknown picture type %1").arg(typeCode);
        return false;
    }
    graphic->AssignPicture(picture);
    if (!graphic->SaveToFile(path)) {
        if (errorText)
            *errorText = graphic->ErrorText();
        return false;
    }
    return true;
}
