#pragma once
// Little-endian reading of a file held in memory, and buffered writing to a
// stream. The picture readers parse outside files with these: a read past the
// end yields 0 and marks the reader short, so a parser reads a whole header
// and then checks once.
#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

class TByteReader {
public:
    TByteReader() = default;
    TByteReader(const uchar* data, qsizetype size)
        : m_data(data)
        , m_size(size)
    { }
    explicit TByteReader(const QByteArray& bytes)
        : TByteReader(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size())
    { }

    qsizetype Pos() const { return m_pos; }
    qsizetype Size() const { return m_size; }
    qsizetype Remaining() const { return m_size - m_pos; }
    const uchar* Data() const { return m_data; }
    // True once any read or seek went past the end.
    bool Short() const { return m_short; }

    bool Seek(qsizetype pos)
    {
        if (pos < 0 || pos > m_size) {
            m_short = true;
            return false;
        }
        m_pos = pos;
        return true;
    }
    bool Skip(qsizetype n) { return n >= 0 && n <= Remaining() ? Seek(m_pos + n) : Fail(); }
    // The next n bytes, or nullptr (and short) when fewer remain.
    const uchar* Take(qsizetype n)
    {
        if (n < 0 || n > Remaining()) {
            m_short = true;
            return nullptr;
        }
        const uchar* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    quint8 U8()
    {
        const uchar* p = Take(1);
        return p ? p[0] : 0;
    }
    quint16 U16()
    {
        const uchar* p = Take(2);
        return p ? qFromLittleEndian<quint16>(p) : 0;
    }
    quint32 U32()
    {
        const uchar* p = Take(4);
        return p ? qFromLittleEndian<quint32>(p) : 0;
    }
    qint16 I16() { return qint16(U16()); }
    qint32 I32() { return qint32(U32()); }
    // A reader over the next n bytes (this one moves past them).
    TByteReader Sub(qsizetype n)
    {
        const uchar* p = Take(n);
        return p ? TByteReader(p, n) : TByteReader();
    }

private:
    bool Fail()
    {
        m_short = true;
        return false;
    }

    const uchar* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;
    bool m_short = false;
};

// Collects output in a buffer and hands it to the stream in large pieces.
// Write errors are sticky: check Finish() once at the end.
class TStreamWriter {
public:
    explicit TStreamWriter(QIODevice& out)
        : m_out(out)
    {
        m_buffer.reserve(ChunkSize);
    }
    ~TStreamWriter() = default;
    TStreamWriter(const TStreamWriter&) = delete;
    TStreamWriter& operator=(const TStreamWriter&) = delete;

    void Put(const void* data, qsizetype n)
    {
        m_buffer.append(static_cast<const char*>(data), n);
        if (m_buffer.size() >= ChunkSize)
            Flush();
    }
    void PutU8(quint8 v) { Put(&v, 1); }
    void PutU16(quint16 v)
    {
        uchar b[2];
        qToLittleEndian(v, b);
        Put(b, 2);
    }
    void PutU32(quint32 v)
    {
        uchar b[4];
        qToLittleEndian(v, b);
        Put(b, 4);
    }
    void PutZeros(qsizetype n) { Put(QByteArray(n, '\0').constData(), n); }
    // Writes what is buffered; false when the stream refused any byte.
    bool Finish()
    {
        Flush();
        return m_ok;
    }
    QString ErrorString() const { return m_out.errorString(); }

private:
    static constexpr qsizetype ChunkSize = 1 << 20;
    void Flush()
    {
        if (m_ok && !m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.resize(0); // keeps the allocation for the next chunk
    }

    QIODevice& m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};
