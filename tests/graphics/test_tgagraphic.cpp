#include "formatkit.h"
#include "testenv.h"
#include "tgagraphic.h"

#include <QTemporaryDir>

using namespace formatkit;

namespace {
Bytes TgaHeader(int type, int width, int height, int depth, int descriptor = 0, int mapLength = 0, int mapFirst = 0,
    int idLength = 0)
{
    Bytes b;
    b.u8(idLength).u8(mapLength ? 1 : 0).u8(type).u16(mapFirst).u16(mapLength).u8(mapLength ? 24 : 0);
    b.u16(0).u16(0).u16(width).u16(height).u8(depth).u8(descriptor);
    return b;
}

QByteArray Bgr(std::initializer_list<QRgb> colours)
{
    Bytes b;
    for (QRgb c : colours)
        b.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
    return b;
}
} // namespace

class TestTgaGraphic : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void roundTripKeepsColours_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<int>("imageType");
        QTest::addColumn<int>("readBits");
        QTest::newRow("24 bpp") << 101 << 67 << 24 << false << 2 << 24;
        QTest::newRow("32 bpp written as 24") << 31 << 3 << 32 << false << 2 << 24;
        QTest::newRow("grey 8 bpp") << 13 << 7 << 8 << true << 3 << 8;
        QTest::newRow("palette 8 bpp") << 13 << 7 << 8 << false << 1 << 8;
        QTest::newRow("4 bpp as a 16-colour map") << 17 << 9 << 4 << false << 1 << 8;
        QTest::newRow("1 bpp, 33 wide, as a 2-colour map") << 33 << 5 << 1 << false << 1 << 8;
    }
    void roundTripKeepsColours()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        QFETCH(bool, grey);
        QFETCH(int, imageType);
        QFETCH(int, readBits);
        TDibGraphic picture = MakePicture(width, height, bits);
        if (grey)
            picture.SetGreyPalette();
        TTgaGraphic out;
        out.AssignPicture(picture);
        const QByteArray bytes = SaveToBytes(out);
        QCOMPARE(int(bytes[2]), imageType);
        QCOMPARE(int(bytes[17]) & 0x20, 0); // origin at the bottom left
        TTgaGraphic in;
        QVERIFY2(LoadFromBytes(in, bytes), qPrintable(in.ErrorText()));
        QCOMPARE(in.BitCount(), readBits);
        QString why;
        QVERIFY2(bits == readBits ? SamePixels(in, picture, &why) : SameColours(in, picture, &why), qPrintable(why));
    }

    void netpbmSeesTheSamePixels_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("grey");
        QTest::newRow("24 bpp") << 24 << false;
        QTest::newRow("grey") << 8 << true;
        QTest::newRow("palette") << 8 << false;
        QTest::newRow("4 bpp") << 4 << false;
        QTest::newRow("1 bpp") << 1 << false;
    }
    void netpbmSeesTheSamePixels()
    {
        QFETCH(int, bits);
        QFETCH(bool, grey);
        TDibGraphic picture = MakePicture(33, 7, bits);
        if (grey)
            picture.SetGreyPalette();
        TTgaGraphic out;
        out.AssignPicture(picture);
        const QString path = m_dir.filePath(QStringLiteral("independent-%1-%2.tga").arg(bits).arg(grey));
        QVERIFY2(out.SaveToFile(path), qPrintable(out.ErrorText()));
        QString why;
        const TDibGraphic seen = ParsePpm(RunTool(QStringLiteral("/usr/bin/tgatoppm"), { path }));
        QVERIFY2(SameColours(seen, picture, &why), qPrintable(why));
    }

    void readsVariantsWeDoNotWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<QRgb>>("expected"); // top row first

        // Map entries 2..4; an image ID to skip; a run then a raw packet.
        QTest::newRow("type 9: coded colour map") << QByteArray(TgaHeader(9, 3, 2, 8, 0, 3, 2, 4)
                                                                    .raw("abcd")
                                                                    .raw(Bgr({ Red, Green, Blue }))
                                                                    .raw(QByteArray::fromHex("8202"
                                                                                             "02030403")))
                                                  << 3 << QVector<QRgb> { Green, Blue, Green, Red, Red, Red };
        QTest::newRow("type 10: a run crossing rows, top-left origin")
            << QByteArray(TgaHeader(10, 2, 2, 24, 0x20).raw("\x82").raw(Bgr({ Red })).u8(0x00).raw(Bgr({ White }))) << 2
            << QVector<QRgb> { Red, Red, Red, White };
        QTest::newRow("type 11: coded grey")
            << QByteArray(TgaHeader(11, 4, 1, 8)
                              .raw(QByteArray::fromHex("8110"
                                                       "0180ff")))
            << 4 << QVector<QRgb> { qRgb(16, 16, 16), qRgb(16, 16, 16), qRgb(128, 128, 128), White };
        QTest::newRow("type 2: 16 bits 5-5-5")
            << QByteArray(TgaHeader(2, 2, 1, 16).u16(0x7C00).u16(0x001F)) << 2 << QVector<QRgb> { Red, Blue };
        QTest::newRow("type 2: 32 bits, alpha dropped") << QByteArray(TgaHeader(2, 2, 1, 32, 0x28)
                                                                          .raw(QByteArray::fromHex("0000ff80"
                                                                                                   "00ff0000")))
                                                        << 2 << QVector<QRgb> { Red, Green };
        QTest::newRow("type 2: bottom-left origin")
            << QByteArray(TgaHeader(2, 2, 2, 24, 0x00).raw(Bgr({ Blue, White, Red, Green }))) << 2
            << QVector<QRgb> { Red, Green, Blue, White };
        QTest::newRow("type 2: top-left origin")
            << QByteArray(TgaHeader(2, 2, 2, 24, 0x20).raw(Bgr({ Red, Green, Blue, White }))) << 2
            << QVector<QRgb> { Red, Green, Blue, White };
        QTest::newRow("type 2: right-to-left rows")
            << QByteArray(TgaHeader(2, 2, 1, 24, 0x30).raw(Bgr({ Red, Green }))) << 2 << QVector<QRgb> { Green, Red };
    }
    void readsVariantsWeDoNotWrite()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, width);
        QFETCH(QVector<QRgb>, expected);
        TTgaGraphic in;
        CheckReadsAs(in, file, width, expected);
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        TTgaGraphic writer;
        writer.AssignPicture(MakePicture(20, 10, 24));
        const QByteArray good = SaveToBytes(writer);

        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("header cut") << good.left(10) << "truncated";
        QTest::newRow("unknown image type") << QByteArray(TgaHeader(32, 2, 2, 24).zeros(12)) << "Not a TGA";
        QTest::newRow("8-bit true colour") << QByteArray(TgaHeader(2, 2, 2, 8).zeros(12)) << "Unsupported";
        QTest::newRow("colour-mapped without a map") << QByteArray(TgaHeader(1, 2, 2, 8).zeros(12)) << "Unsupported";
        QTest::newRow("zero width") << QByteArray(TgaHeader(2, 0, 2, 24).zeros(12)) << "not allowed";
        QTest::newRow("pixels cut") << good.left(18 + 20 * 10 * 3 - 5) << "truncated";
        QTest::newRow("colour map cut") << QByteArray(TgaHeader(1, 2, 2, 8, 0, 200).zeros(30)) << "truncated";
        QTest::newRow("coded data ends") << QByteArray(
            TgaHeader(10, 4, 4, 24).raw("\x83").raw(Bgr({ Red })).raw("\x85"))
                                         << "truncated";
        QTest::newRow("coded file far too small for its size")
            << QByteArray(TgaHeader(10, 30000, 8000, 32).zeros(40)) << "truncated";
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        TTgaGraphic graphic;
        CheckRefused(graphic, file, error);
    }
};

MORVELL_TEST_MAIN(TestTgaGraphic)
#include "test_tgagraphic.moc"
