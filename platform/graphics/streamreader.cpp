#include "streamreader.h"

#include <algorithm>
#include <cstring>

namespace {
// Reads this long skip the buffer: one copy fewer, and few enough calls.
constexpr qint64 StraightReadBytes = 8 * 1024;
} // namespace

QIODevice& SeekableDevice(QIODevice& in, QBuffer& whole)
{
    if (!in.isSequential())
        return in;
    whole.setData(in.readAll());
    whole.open(QIODevice::ReadOnly);
    return whole;
}

TChunkedReader::TChunkedReader(QIODevice& in, qint64 limit, qsizetype bufferBytes)
    : m_in(in)
    , m_left(std::max<qint64>(limit, 0))
    // No larger than the data: a small picture takes a small buffer.
    , m_buffer(qsizetype(std::max<qint64>(16, std::min<qint64>(bufferBytes, limit))), Qt::Uninitialized)
    , m_data(reinterpret_cast<uchar*>(m_buffer.data()))
{ }

bool TChunkedReader::Refill(qsizetype n)
{
    const qsizetype kept = Available();
    std::memmove(m_data, m_data + m_pos, size_t(kept));
    m_pos = 0;
    m_end = kept;
    const qint64 room = std::min<qint64>(m_buffer.size() - kept, m_left);
    if (room > 0) {
        const qint64 got = m_in.read(reinterpret_cast<char*>(m_data + kept), room);
        if (got > 0) {
            m_end += qsizetype(got);
            m_left -= got;
        }
        if (got != room)
            m_left = 0; // the stream ended early or failed: nothing more comes
    }
    return Available() >= n;
}

bool TChunkedReader::ReadPast(uchar* dst, qint64 n)
{
    const qsizetype buffered = qsizetype(std::min<qint64>(Available(), n));
    std::memcpy(dst, Data(), size_t(buffered));
    Consume(buffered);
    dst += buffered;
    n -= buffered;
    if (n == 0)
        return true;
    if (n >= StraightReadBytes || n > m_buffer.size()) { // a row or more: straight into place
        if (n > m_left)
            return false;
        const qint64 got = m_in.read(reinterpret_cast<char*>(dst), n);
        m_left = got == n ? m_left - n : 0;
        return got == n;
    }
    if (!Ensure(qsizetype(n)))
        return false;
    std::memcpy(dst, Data(), size_t(n));
    Consume(qsizetype(n));
    return true;
}
