/*
 * Runs the shared picture-reader fuzz harness over the TGA reader.
 */
#include "fuzzpicture.h"
#include "tgagraphic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzPictureReader<TTgaGraphic>(data, size);
}
