#pragma once
// The records the message bus sends over its local sockets. Every record has
// the same size, so a reader never trusts a length from the other side.
//
// Layout (big-endian): version u8, kind u8, status u8, reserved u8,
// window u32, message u32, request u32, wParam i64, lParam i64,
// x i32, y i32, width i32, height i32.
#include <QByteArray>
#include <QRect>
#include <optional>

constexpr int BusRecordSize = 48;
constexpr quint8 BusWireVersion = 1;

enum class BusRecordKind : quint8 {
    Post = 1, // queued for the window; window 0 means every window of the process
    Send = 2, // handled at once, answered by a Reply with the same request number
    Reply = 3, // wParam holds the handler's result when status is Delivered
    Place = 4, // queued placement of the window at the rectangle; wParam holds its PlaceFlags
};

enum class BusReplyStatus : quint8 {
    Delivered = 0,
    NoSuchWindow = 1,
};

struct BusRecord {
    BusRecordKind Kind = BusRecordKind::Post;
    BusReplyStatus Status = BusReplyStatus::Delivered;
    quint32 Window = 0;
    quint32 Message = 0;
    quint32 Request = 0;
    qint64 WParam = 0;
    qint64 LParam = 0;
    QRect Frame;
};

QByteArray EncodeBusRecord(const BusRecord& record);
// Decodes BusRecordSize bytes; nothing when the version or kind is unknown.
std::optional<BusRecord> DecodeBusRecord(const char* bytes);
