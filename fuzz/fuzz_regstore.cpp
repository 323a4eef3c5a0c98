// Feeds arbitrary bytes to the settings-store reader, and checks that what
// the store would write back reads as the same content.
#include "regtree.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const RegistryTree tree = ParseRegistryText(bytes);
    int skipped = 0;
    const RegistryTree reread = ParseRegistryText(FormatRegistryText(tree, QStringLiteral("fuzz")), &skipped);
    if (skipped != 0 || !(reread == tree))
        std::abort();
    return 0;
}
