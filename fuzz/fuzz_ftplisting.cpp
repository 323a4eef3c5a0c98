// The FTP listing parser on arbitrary server text: it never crashes or
// throws, every line is either taken, counted as unreadable or passed over,
// and every name it gives could be sent back in a command; read from the
// bytes as the server sent them, it keeps no more entries than its limit.
#include "listingparser.h"
#include "text.h"

#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = DecodeText(bytes).split('\n');
    const TRemoteListing listing = ParseListing(lines, QStringLiteral("2031"), QStringLiteral("09:05"));
    require(qsizetype(listing.folders.size() + listing.files.size()) + listing.unreadable <= lines.size());
    for (const auto* entries : { &listing.folders, &listing.files }) {
        for (const TRemoteEntry& entry : *entries) {
            require(!entry.name.isEmpty());
            require(!entry.name.contains(QLatin1Char('\r')) && !entry.name.contains(QLatin1Char('\n'))
                    && !entry.name.contains(QChar(0)));
            require(entry.size >= 0);
        }
    }
    const TRemoteListing bounded = ParseListing(bytes, QStringLiteral("2031"), QStringLiteral("09:05"), 3);
    require(bounded.folders.size() + bounded.files.size() <= 3);
    require(qint64(bounded.folders.size() + bounded.files.size()) + bounded.unreadable + bounded.notListed
            <= qint64(bytes.count('\n')) + 1);
    for (const auto* entries : { &bounded.folders, &bounded.files })
        for (const TRemoteEntry& entry : *entries)
            require(!entry.name.isEmpty() && entry.name.toUtf8().size() <= 255);
    return 0;
}
