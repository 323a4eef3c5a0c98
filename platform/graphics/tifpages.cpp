/*
 * Counts TIFF directories by reading only the header and each directory's entry count and next
 * offset, never the entries themselves. WalkTiffPages gets a seekable device, checks the
 * byte-order mark and the 42 or 43 magic, then follows the offsets with ChainReader, which reads
 * relative to where the TIFF started. The walk stops at a 0 offset, a directory already seen, the
 * MaxPages cap or a read past the end, and TiffPageChain records which of these happened.
 */
#include "tifpages.h"

#include "tiffdevice.h"
#include "tiffgraphic.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QtEndian>

namespace {

class ChainReader {
public:
    // m_base is the device position at construction, and every offset is added to it.
    ChainReader(QIODevice& device, bool bigEndian)
        : m_device(device)
        , m_base(device.pos())
        , m_bigEndian(bigEndian)
    { }

    // Reads an unsigned number of `bytes` (2, 4 or 8) at `offset` from the
    // start of the TIFF; false when the file ends first.
    bool read(quint64 offset, int bytes, quint64& value)
    {
        uchar raw[8];
        // An offset beyond the device's size is refused before seeking.
        if (offset > quint64(m_device.size()) || !m_device.seek(m_base + qint64(offset))
            || m_device.read(reinterpret_cast<char*>(raw), bytes) != bytes)
            return false;
        switch (bytes) {
        case 2:
            value = m_bigEndian ? qFromBigEndian<quint16>(raw) : qFromLittleEndian<quint16>(raw);
            break;
        case 4:
            value = m_bigEndian ? qFromBigEndian<quint32>(raw) : qFromLittleEndian<quint32>(raw);
            break;
        default:
            value = m_bigEndian ? qFromBigEndian<quint64>(raw) : qFromLittleEndian<quint64>(raw);
        }
        return true;
    }

private:
    QIODevice& m_device;
    qint64 m_base;
    bool m_bigEndian;
};

} // namespace

TiffPageChain WalkTiffPages(QIODevice& in)
{
    TiffPageChain chain;
    QBuffer whole;
    QIODevice* device = &SeekableDevice(in, whole);
    const QByteArray order = device->peek(2);
    if (order != "II" && order != "MM")
        return chain;
    ChainReader reader(*device, order == "MM");
    quint64 magic = 0;
    // 42 marks classic TIFF, 43 big TIFF.
    if (!reader.read(2, 2, magic) || (magic != 42 && magic != 43))
        return chain;
    const bool big = magic == 43;
    // Classic: 2-byte entry count, 12-byte entries, 4-byte offsets.
    // Big: 8-byte count, 20-byte entries, 8-byte offsets.
    const int countBytes = big ? 8 : 2, entryBytes = big ? 20 : 12, offsetBytes = big ? 8 : 4;
    quint64 offset = 0;
    // The first directory offset follows the header: at byte 4 in classic TIFF, at byte 8 in big
    // TIFF.
    if (!reader.read(big ? 8 : 4, offsetBytes, offset)) {
        chain.cutShort = true;
        return chain;
    }

    QSet<quint64> visited;
    // visited ends a chain that points back to an earlier directory.
    while (offset != 0 && chain.pages < TTiffGraphic::MaxPages && !visited.contains(offset)) {
        visited.insert(offset);
        quint64 entries = 0;
        if (!reader.read(offset, countBytes, entries)) {
            chain.cutShort = true;
            return chain;
        }
        ++chain.pages;
        // The next offset follows the entries, however many there are.
        const quint64 next = offset + quint64(countBytes) + entries * quint64(entryBytes);
        // Entry counts above 2^40 are refused, which also keeps the multiplication well within 64
        // bits.
        if (entries > quint64(1) << 40 || !reader.read(next, offsetBytes, offset)) {
            chain.cutShort = true;
            return chain;
        }
    }
    // A loop or the page cap ends the walk with complete false but cutShort unset.
    chain.complete = offset == 0;
    return chain;
}

int CountTiffPages(QIODevice& in)
{
    return WalkTiffPages(in).pages;
}

int CountTiffPages(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return CountTiffPages(f);
}
