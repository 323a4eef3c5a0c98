#pragma once
// Reading pictures from a stream without holding the whole file: a bounded
// buffer that coded data is decoded from, and plain data read straight to
// its place.
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <cstring>

// Readers that need the file's size or jump about in it take a device that
// can seek: one that cannot is read whole into `whole`, returned in its place.
QIODevice& SeekableDevice(QIODevice& in, QBuffer& whole);

// Reads at most `limit` bytes of a stream through one reused buffer.
// Decoders walk the buffered bytes (Data(), Available()), mark what they
// used (Consume) and ask for more (Ensure); long plain runs go through Read,
// which copies what is buffered and reads the rest straight into place.
class TChunkedReader {
public:
    static constexpr qsizetype DefaultBufferBytes = 256 * 1024;

    TChunkedReader(QIODevice& in, qint64 limit, qsizetype bufferBytes = DefaultBufferBytes);

    const uchar* Data() const { return m_data + m_pos; }
    qsizetype Available() const { return m_end - m_pos; }
    void Consume(qsizetype n) { m_pos += n; }
    // Tops the buffer up to hold at least n bytes (n no more than the
    // buffer's size). False when the data end sooner; what there is stays
    // available.
    bool Ensure(qsizetype n) { return Available() >= n || Refill(n); }
    // The next n bytes into dst; false when the data end sooner.
    bool Read(uchar* dst, qint64 n)
    {
        if (Available() < n)
            return ReadPast(dst, n);
        std::memcpy(dst, Data(), size_t(n));
        Consume(qsizetype(n));
        return true;
    }

private:
    bool Refill(qsizetype n);
    bool ReadPast(uchar* dst, qint64 n);

    QIODevice& m_in;
    qint64 m_left; // bytes of the stream not yet taken into the buffer
    QByteArray m_buffer;
    uchar* m_data;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
};
