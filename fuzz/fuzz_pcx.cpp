#include "fuzzpicture.h"
#include "pcxgraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzPictureReader<TPcxGraphic>(data, size);
}
