// Stand-in until the JPEG and TIFF formats land: only the BMP reader/writer.
#include "bmpgraphic.h"
#include "qbsimg.h"

void TQBSImg::CreateGraphics()
{
    BitmapGraphic = new TBitmapGraphic;
}
void TQBSImg::DeleteGraphics()
{
    delete BitmapGraphic;
    BitmapGraphic = nullptr;
}
