#include "streamreader.h"
#include "testenv.h"

#include <QBuffer>
#include <cstring>

namespace {
QByteArray Pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}
} // namespace

class TestStreamReader : public QObject {
    Q_OBJECT
private slots:
    // Decoders mix small looks into the buffer with long reads; whatever
    // the mix and the buffer size, the bytes come in order, none lost or
    // repeated, and nothing past the limit is taken from the stream.
    void mixedReadsGiveTheStreamInOrder_data()
    {
        QTest::addColumn<int>("bufferBytes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("seed");
        QTest::newRow("tiny buffer") << 16 << 40000 << 1;
        QTest::newRow("odd buffer") << 33 << 40000 << 2;
        QTest::newRow("odd buffer, limit short of the stream") << 33 << 31111 << 3;
        QTest::newRow("4 KB buffer") << 4096 << 40000 << 4;
        QTest::newRow("4 KB buffer, limit short of the stream") << 4096 << 25000 << 5;
        QTest::newRow("default buffer") << int(TChunkedReader::DefaultBufferBytes) << 40000 << 6;
    }
    void mixedReadsGiveTheStreamInOrder()
    {
        QFETCH(int, bufferBytes);
        QFETCH(int, limit);
        QFETCH(int, seed);
        const QByteArray lead = "lead";
        QByteArray stream = lead + Pattern(40000);
        QBuffer device(&stream);
        device.open(QIODevice::ReadOnly);
        device.seek(lead.size());
        const QByteArray expected = stream.mid(lead.size(), limit);

        TChunkedReader reader(device, limit, bufferBytes);
        quint32 random = quint32(seed);
        auto next = [&](int below) {
            random = random * 1664525u + 1013904223u;
            return int((random >> 8) % quint32(below));
        };
        qsizetype at = 0;
        QByteArray out(3 * bufferBytes + 20000, '\0');
        while (at < expected.size()) {
            if (next(2) == 0) { // look at up to a buffer's worth, use part of it
                const qsizetype want = std::min<qsizetype>(1 + next(bufferBytes), expected.size() - at);
                QVERIFY(reader.Ensure(want));
                QVERIFY(reader.Available() >= want);
                QVERIFY(std::memcmp(reader.Data(), expected.constData() + at, size_t(want)) == 0);
                const qsizetype used = next(int(want) + 1);
                reader.Consume(used);
                at += used;
            } else { // read a stretch, at times longer than the buffer
                const qint64 want = std::min<qint64>(next(next(4) == 0 ? 20000 : bufferBytes), expected.size() - at);
                QVERIFY(reader.Read(reinterpret_cast<uchar*>(out.data()), want));
                QVERIFY(std::memcmp(out.constData(), expected.constData() + at, size_t(want)) == 0);
                at += want;
            }
        }
        QVERIFY(!reader.Ensure(1));
        QCOMPARE(reader.Available(), 0);
        uchar byte = 0;
        QVERIFY(!reader.Read(&byte, 1));
        QCOMPARE(device.pos(), lead.size() + limit); // nothing taken past the limit
    }

    // At the end of the data what is left stays available, and a read that
    // asks for more than is left fails, through the buffer or straight.
    void theEndOfTheDataIsReported()
    {
        QByteArray shortStream = Pattern(99);
        QBuffer shortDevice(&shortStream);
        shortDevice.open(QIODevice::ReadOnly);
        TChunkedReader reader(shortDevice, 1 << 30, 256);
        QVERIFY(!reader.Ensure(100));
        QCOMPARE(reader.Available(), 99);
        reader.Consume(90);
        uchar out[10];
        QVERIFY(!reader.Read(out, 10));

        QByteArray longStream = Pattern(29999);
        QBuffer longDevice(&longStream);
        longDevice.open(QIODevice::ReadOnly);
        TChunkedReader straight(longDevice, 1 << 30, 64);
        QVERIFY(straight.Ensure(10));
        QByteArray all(30000, '\0');
        QVERIFY(!straight.Read(reinterpret_cast<uchar*>(all.data()), all.size()));
    }
};

MORVELL_TEST_MAIN(TestStreamReader)
#include "test_streamreader.moc"
