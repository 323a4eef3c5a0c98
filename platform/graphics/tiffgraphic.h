#pragma once
// TIFF pictures on libtiff.
//
// Reading: any page; strips or tiles, contiguous or separate planes;
// 1 bit to 1 bpp, grey 2/4/8/16 bit (16 reduced to 8, min-is-white turned
// round), palette 1/2/4/8 bit, RGB 8/16 bit (alpha dropped, associated alpha
// divided out), everything else libtiff's RGBA reader handles to 32 bpp.
// Compressions: whatever libtiff decodes (none, PackBits, CCITT G3/G4,
// LZW, Deflate with predictor, JPEG, ...).
// Writing: black-and-white 1 bpp as bilevel, grey palettes as grey, other
// palettes as palette, 24 and 32 bpp as RGB; one or several pages.
#include "graphicfile.h"

#include <QList>

enum class TTiffCompression { None, PackBits, CcittG4, Deflate, Jpeg, Lzw };

class TTiffGraphic : public TGraphicFile {
public:
    // Page counting stops here, whatever a file claims.
    static constexpr int MaxPages = 10000;
    static constexpr int DefaultJpegQuality = 75;

    TTiffCompression Compression = TTiffCompression::Deflate;
    int JpegQuality = DefaultJpegQuality;
    // The page to read, counting from 1; 0 also means the first.
    int Page = 0;

    bool LoadFromStream(QIODevice& in) override;
    bool SaveToStream(QIODevice& out) const override;

    // The number of pages of the file last read (0 before any read).
    int PageCount() const { return m_pageCount; }

    // Writes every picture as one page of a single file, with this
    // object's compression.
    bool SavePagesToStream(const QList<TDibGraphic>& pages, QIODevice& out) const;
    bool SavePagesToFile(const QList<TDibGraphic>& pages, const QString& path) const;
    // Adds this picture as a new last page of `path` (which is created when
    // missing). The earlier pages are kept byte for byte; the file is
    // replaced only once the new one is complete.
    bool AppendToFile(const QString& path) const;

private:
    bool writePages(const QList<const TDibGraphic*>& pages, QByteArray& bytes, const char* mode) const;
    int m_pageCount = 0;
};
