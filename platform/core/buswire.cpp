#include "buswire.h"

#include <QtEndian>

namespace {
template <typename T> void put(char*& out, T value)
{
    qToBigEndian(value, out);
    out += sizeof(T);
}

template <typename T> T take(const char*& in)
{
    const T value = qFromBigEndian<T>(in);
    in += sizeof(T);
    return value;
}
} // namespace

QByteArray EncodeBusRecord(const BusRecord& record)
{
    QByteArray bytes(BusRecordSize, '\0');
    char* out = bytes.data();
    put<quint8>(out, BusWireVersion);
    put<quint8>(out, quint8(record.Kind));
    put<quint8>(out, quint8(record.Status));
    put<quint8>(out, 0);
    put<quint32>(out, record.Window);
    put<quint32>(out, record.Message);
    put<quint32>(out, record.Request);
    put<qint64>(out, record.WParam);
    put<qint64>(out, record.LParam);
    put<qint32>(out, record.Frame.x());
    put<qint32>(out, record.Frame.y());
    put<qint32>(out, record.Frame.width());
    put<qint32>(out, record.Frame.height());
    return bytes;
}

std::optional<BusRecord> DecodeBusRecord(const char* bytes)
{
    const char* in = bytes;
    if (take<quint8>(in) != BusWireVersion)
        return std::nullopt;
    const quint8 kind = take<quint8>(in);
    if (kind < quint8(BusRecordKind::Post) || kind > quint8(BusRecordKind::Place))
        return std::nullopt;
    BusRecord record;
    record.Kind = BusRecordKind(kind);
    record.Status = take<quint8>(in) == 0 ? BusReplyStatus::Delivered : BusReplyStatus::NoSuchWindow;
    take<quint8>(in);
    record.Window = take<quint32>(in);
    record.Message = take<quint32>(in);
    record.Request = take<quint32>(in);
    record.WParam = take<qint64>(in);
    record.LParam = take<qint64>(in);
    const qint32 x = take<qint32>(in);
    const qint32 y = take<qint32>(in);
    const qint32 width = take<qint32>(in);
    const qint32 height = take<qint32>(in);
    record.Frame = QRect(x, y, width, height);
    return record;
}
