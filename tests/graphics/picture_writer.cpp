// A second program for the picture-save tests: picture_writer <path> <type>
// saves a 300 x 300 picture of noise in the format of the type code, so a
// file-size limit set by the test stops it in the middle of the save.
#include "picturefiles.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 3)
        return 2;
    TDibGraphic noisy(300, 300, 24);
    quint32 seed = 12345;
    for (int y = 0; y < noisy.Height(); ++y) {
        uchar* row = noisy.ScanLine(y);
        for (int x = 0; x < noisy.Width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = uchar(seed >> 24);
        }
    }
    return SavePictureFile(noisy, app.arguments()[1], app.arguments()[2].toInt()) ? 0 : 1;
}
