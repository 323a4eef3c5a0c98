#pragma once
// Counts the pages (image directories) of a TIFF file by walking the chain
// of directory offsets, without decoding anything. Safe on any file: the
// byte order ("II" or "MM") is honoured, classic and big TIFF are read, a
// chain that loops back or leaves the file ends the count, and the count
// stops at TTiffGraphic::MaxPages.
#include <QIODevice>
#include <QString>

// -1 when the file cannot be opened; 0 when it is not a TIFF or its first
// directory offset is 0.
int CountTiffPages(const QString& file);
// The same for the TIFF that starts at the device's current position.
int CountTiffPages(QIODevice& in);

struct TiffPageChain {
    int pages = 0;
    // The chain ends with a 0 offset inside the file, below the page cap:
    // safe for libtiff to walk when it links a new page.
    bool complete = false;
    // A directory or its next offset lies past the end of the file.
    bool cutShort = false;
};
TiffPageChain WalkTiffPages(QIODevice& in);
