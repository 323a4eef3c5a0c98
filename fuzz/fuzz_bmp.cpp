#include "bmpgraphic.h"
#include "fuzzpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzPictureReader<TBitmapGraphic>(data, size);
}
