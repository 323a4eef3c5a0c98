#include "pcxgraphic.h"

#include "bytestream.h"
#include "streamreader.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MORVELL_PCX_AVX512 1
#endif

namespace {
constexpr int HeaderSize = 128;
constexpr int PaletteTrailerSize = 769; // 0x0C and 256 RGB entries
constexpr uchar PaletteMarker = 0x0C;
constexpr int MaxRun = 63;

// The colours of a 16-colour file that carries no palette of its own.
constexpr QRgb DefaultPalette16[16]
    = { 0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA, 0xFF555555,
          0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF };

// Which of 64 bytes are codes, given which have their two top bits set
// (`highs`) and that the first byte begins a code or a plain byte. Such a
// byte is a code when it begins a pair, else the value of the code before
// it: in a stretch of them after a plain byte or a value, the codes are
// every second byte from the first. Stretches starting at an even bit have
// their codes on even bits, the others on odd bits; adding a stretch's
// lowest bit carries through the stretch and clears it.
constexpr quint64 EvenBits = 0x5555555555555555ull;
inline quint64 CodeBits(quint64 highs)
{
    const quint64 starts = highs & ~(highs << 1);
    const quint64 evenStretches = highs & ~(highs + (starts & EvenBits));
    return (evenStretches & EvenBits) | (highs & ~evenStretches & ~EvenBits);
}

// A block is 64 coded bytes; its loads may read 16 bytes beyond it.
constexpr qsizetype BlockInput = 64 + 16;

#if defined(__SSE2__)
// Copies n plain bytes (at most 64) in steps of 16.
void CopyPlain(uchar*& dst, const uchar* src, qsizetype n)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
    for (qsizetype i = 16; i < n; i += 16)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    dst += n;
}

// Decodes 64 coded bytes at a time (`blocks` of them, or as many as there
// are when negative) while the line has room for what they
// make, and stops where a code and its value begin (p is never left
// between the two). The plain bytes before each code go out as one
// copy, a run as one fill; eight or sixteen codes of count 1 in a row (every bright
// byte of a photograph is written so) give their values by one pack.
// Stores may reach 15 bytes past what a step makes, which later bytes or
// the slack cover.
bool DecodeBlocks(const uchar*& p, const uchar* end, uchar*& dst, qsizetype& n, qsizetype blocks = -1)
{
    const __m128i countOne = _mm_set1_epi8(char(0xC1));
    for (; blocks != 0 && end - p >= BlockInput; --blocks) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
        // Bit i: byte i has its two top bits set (in a & (a << 1) a
        // byte's top bit is its bit 7 and bit 6 together).
        auto high = [](__m128i a) { return quint64(quint16(_mm_movemask_epi8(_mm_and_si128(a, _mm_slli_epi16(a, 1))))); };
        const quint64 highs = high(a0) | high(a1) << 16 | high(a2) << 32 | high(a3) << 48;
        if (highs == 0) { // 64 plain bytes
            if (n < 64)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), a1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), a2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 48), a3);
            p += 64;
            dst += 64;
            n -= 64;
            continue;
        }
        const quint64 codes = CodeBits(highs);
        auto equalOne = [&](__m128i a) { return quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(a, countOne)))); };
        const quint64 singles
            = codes & (equalOne(a0) | equalOne(a1) << 16 | equalOne(a2) << 32 | equalOne(a3) << 48);
        // A code in the last byte has its value in the next block: the
        // block ends before it.
        const int blockBytes = (codes >> 63) ? 63 : 64;
        quint64 todo = codes & ~(quint64(1) << 63);
        const uchar* plain = p; // the plain bytes not yet copied begin here
        while (todo) {
            const int k = std::countr_zero(todo);
            const uchar* at = p + k;
            const qsizetype plainBytes = at - plain;
            if (k <= 48 && ((singles >> k) & 0x5555) == 0x5555) {
                const bool sixteen = k <= 32 && ((singles >> k) & 0x55555555) == 0x55555555;
                const qsizetype made = sixteen ? 16 : 8;
                if (plainBytes + made > n)
                    break;
                CopyPlain(dst, plain, plainBytes);
                const __m128i values0 = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), 8);
                if (sixteen) {
                    const __m128i values1
                        = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), 8);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(values0, values1));
                } else {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(values0, values0));
                }
                dst += made;
                n -= plainBytes + made;
                plain = at + 2 * made;
                todo &= sixteen ? ~(quint64(0xFFFFFFFF) << k) : ~(quint64(0xFFFF) << k);
                continue;
            }
            const int count = at[0] & 0x3F;
            if (plainBytes + count > n)
                break;
            CopyPlain(dst, plain, plainBytes);
            const __m128i run = _mm_set1_epi8(char(at[1]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), run);
            for (int i = 16; i < count; i += 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), run);
            dst += count;
            n -= plainBytes + count;
            plain = at + 2;
            todo &= todo - 1;
        }
        if (todo) { // the line ends in this block
            p = plain;
            return false;
        }
        const qsizetype plainBytes = p + blockBytes - plain;
        if (plainBytes > n) {
            p = plain;
            return false;
        }
        CopyPlain(dst, plain, plainBytes);
        n -= plainBytes;
        p += blockBytes;
    }
    return true;
}

#endif

#if defined(MORVELL_PCX_AVX512)
#define MORVELL_PCX_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
bool g_allowWide = true;
bool HasWideDecoding()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2")
        && __builtin_cpu_supports("bmi2");
    return has && g_allowWide;
}

// Decodes 64 coded bytes a step with AVX-512 while the line has room for 64
// more and stops where a code and its value begin. Up to the first code of
// a count other than 1 or 2, every plain byte is kept once, the value of a
// code of count 1 once and of count 2 twice, and the codes dropped: the
// block's bytes, each doubled, are compressed by that choice (two halves of
// 32). Such a code (a longer run, or none) is then filled in on its own;
// a block where one comes within its first 24 bytes goes to the SSE2 step,
// which fills each run in turn. A store writes 64 bytes for
// what a step makes, which later bytes or the slack cover.
MORVELL_PCX_WIDE_TARGET void DecodeBlocksWide(const uchar*& p, const uchar* end, uchar*& dst, qsizetype& n)
{
    alignas(64) uchar doubled[128];
    for (int i = 0; i < 128; ++i)
        doubled[i] = uchar(i / 2);
    const __m512i firstHalf = _mm512_load_si512(doubled);
    const __m512i secondHalf = _mm512_load_si512(doubled + 64);
    const __m512i codeFloor = _mm512_set1_epi8(char(0xC0));
    const __m512i countOne = _mm512_set1_epi8(char(0xC1));
    const __m512i countTwo = _mm512_set1_epi8(char(0xC2));
    while (end - p >= 64 && n >= 64) {
        const __m512i a = _mm512_loadu_si512(p);
        const quint64 highs = _mm512_cmpge_epu8_mask(a, codeFloor);
        if (highs == 0) {
            _mm512_storeu_si512(dst, a);
            p += 64;
            dst += 64;
            n -= 64;
            continue;
        }
        const quint64 codes = CodeBits(highs);
        const quint64 twos = _mm512_cmpeq_epi8_mask(a, countTwo) & codes;
        // Codes left to the fill below; one in the last byte has its value
        // in the next block.
        const quint64 others = (codes & ~(_mm512_cmpeq_epi8_mask(a, countOne) | twos)) | (codes & (quint64(1) << 63));
        const int length = others ? int(_tzcnt_u64(others)) : 64;
        if (length < 24 && end - p >= BlockInput) { // runs come thick: the SSE2 step fills them one by one
            if (!DecodeBlocks(p, end, dst, n, 1))
                return;
            continue;
        }
        if (length == 0) {
            const int count = p[0] & 0x3F;
            if (count > n)
                return;
            _mm512_storeu_si512(dst, _mm512_set1_epi8(char(p[1])));
            p += 2;
            dst += count;
            n -= count;
            continue;
        }
        const quint64 inBlock = length == 64 ? ~quint64(0) : (quint64(1) << length) - 1;
        const quint64 once = ~codes & inBlock;
        const quint64 twice = (twos << 1) & inBlock;
        const quint64 keepLow = _pdep_u64(once, EvenBits) | _pdep_u64(twice, ~EvenBits);
        const quint64 keepHigh = _pdep_u64(once >> 32, EvenBits) | _pdep_u64(twice >> 32, ~EvenBits);
        _mm512_storeu_si512(dst, _mm512_maskz_compress_epi8(keepLow, _mm512_maskz_permutexvar_epi8(~__mmask64(0), firstHalf, a)));
        dst += _mm_popcnt_u64(keepLow);
        _mm512_storeu_si512(dst, _mm512_maskz_compress_epi8(keepHigh, _mm512_maskz_permutexvar_epi8(~__mmask64(0), secondHalf, a)));
        dst += _mm_popcnt_u64(keepHigh);
        n -= qsizetype(_mm_popcnt_u64(keepLow) + _mm_popcnt_u64(keepHigh));
        p += length;
    }
}
#endif

// Run-length decoding through a bounded buffer. A run may go on into the
// next scanline, since some writers let runs cross lines.
class RunDecoder {
public:
    RunDecoder(TChunkedReader& in, bool coded)
        : m_in(in)
        , m_coded(coded)
#if defined(MORVELL_PCX_AVX512)
        , m_wide(HasWideDecoding())
#endif
    { }
    // Writes n bytes to dst; dst must have room for Slack bytes beyond them.
    static constexpr qsizetype Slack = 72;
    bool Fill(uchar* dst, qsizetype n)
    {
        if (!m_coded)
            return m_in.Read(dst, n);
        const uchar* p = m_in.Data();
        const uchar* end = p + m_in.Available();
        while (n > 0) {
            if (m_count > 0) {
                const qsizetype take = std::min<qsizetype>(m_count, n);
                std::memset(dst, m_value, size_t(take));
                dst += take;
                n -= take;
                m_count -= int(take);
                continue;
            }
            if (end - p < BlockInput) { // top up, so that blocks can be taken whole
                m_in.Consume(p - m_in.Data());
                m_in.Ensure(BlockInput);
                p = m_in.Data();
                end = p + m_in.Available();
                if (p == end)
                    return false;
            }
#if defined(__SSE2__)
            if (n >= 64) {
                const uchar* before = p;
#if defined(MORVELL_PCX_AVX512)
                if (m_wide)
                    DecodeBlocksWide(p, end, dst, n);
#endif
                DecodeBlocks(p, end, dst, n);
                if (n == 0)
                    break;
                if (p != before) // the blocks may have used the buffer up: top it up first
                    continue;
            }
#endif
            // Near the end of the line or of the data: one code at a time.
            const uchar c = *p;
            if ((c & 0xC0) != 0xC0) {
                *dst++ = c;
                ++p;
                --n;
                continue;
            }
            if (end - p < 2)
                return false;
            m_count = c & 0x3F;
            m_value = p[1];
            p += 2;
        }
        m_in.Consume(p - m_in.Data());
        return true;
    }

private:
    TChunkedReader& m_in;
    bool m_coded;
#if defined(MORVELL_PCX_AVX512)
    bool m_wide;
#endif
    int m_count = 0;
    uchar m_value = 0;
};

// spread[b]: the 8 bits of b, each moved to the low bit of its own nibble,
// first pixel in the top nibble. OR-ing the planes' words, each shifted by
// its plane number, gives 8 pixels of 4 bpp at once.
struct PlaneSpread {
    quint32 spread[256];
    PlaneSpread()
    {
        for (int b = 0; b < 256; ++b) {
            quint32 v = 0;
            for (int k = 0; k < 8; ++k)
                if (b & (0x80 >> k))
                    v |= 1u << (28 - 4 * k);
            spread[b] = v;
        }
    }
};
const PlaneSpread& Spread()
{
    static const PlaneSpread table;
    return table;
}

#if defined(__SSE2__)
// Sixteen pixels of the planes as four vectors of four 32-bit pixels
// (blue, green, red, then `fourth`'s byte).
inline void WidenSixteen(const uchar* red, const uchar* green, const uchar* blue, __m128i fourth, __m128i* pixels)
{
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue));
    const __m128i bgLow = _mm_unpacklo_epi8(b, g);
    const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i rLow = _mm_unpacklo_epi8(r, fourth);
    const __m128i rHigh = _mm_unpackhi_epi8(r, fourth);
    pixels[0] = _mm_unpacklo_epi16(bgLow, rLow);
    pixels[1] = _mm_unpackhi_epi16(bgLow, rLow);
    pixels[2] = _mm_unpacklo_epi16(bgHigh, rHigh);
    pixels[3] = _mm_unpackhi_epi16(bgHigh, rHigh);
}
#endif

// The red, green and blue planes of a line as 24-bit pixels (blue first).
void InterleaveBgr(uchar* dst, const uchar* red, const uchar* green, const uchar* blue, int w)
{
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: widened to four bytes each, then each pair
    // of pixels closed up to six bytes and each four to twelve. A store
    // writes 16 bytes for 12, so the loop stops 2 pixels short of the row's
    // end, leaving the row's last bytes to be stored last.
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstPixel = _mm_set1_epi64x(0x0000000000FFFFFF);
    const __m128i secondPixel = _mm_set1_epi64x(0x0000FFFFFF000000);
    const __m128i firstPair = _mm_set_epi64x(0, 0x0000FFFFFFFFFFFF);
    const __m128i secondPair = _mm_set_epi64x(0x00000000FFFFFFFF, qint64(0xFFFF000000000000ull));
    auto closeUp = [&](__m128i fourPixels) {
        const __m128i pairs = _mm_or_si128(
            _mm_and_si128(fourPixels, firstPixel), _mm_and_si128(_mm_srli_epi64(fourPixels, 8), secondPixel));
        return _mm_or_si128(_mm_and_si128(pairs, firstPair), _mm_and_si128(_mm_srli_si128(pairs, 2), secondPair));
    };
    for (; x + 18 <= w; x += 16, dst += 48) {
        __m128i pixels[4];
        WidenSixteen(red + x, green + x, blue + x, zero, pixels);
        for (int i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12 * i), closeUp(pixels[i]));
    }
#endif
    for (; x < w; ++x, dst += 3) {
        dst[0] = blue[x];
        dst[1] = green[x];
        dst[2] = red[x];
    }
}

#if defined(MORVELL_PCX_AVX512)
// Sixteen times four pixels at a time with AVX-512 (VBMI byte permutes):
// each 64 bytes of the row take blue and green from a two-plane permute and
// red from a one-plane permute over them. The rest of the row goes the
// SSE2 way.
MORVELL_PCX_WIDE_TARGET void InterleaveBgrWide(uchar* dst, const uchar* red, const uchar* green, const uchar* blue, int w)
{
    alignas(64) uchar blueGreen[3][64];
    alignas(64) uchar reds[3][64];
    __mmask64 redBytes[3] = {};
    for (int part = 0; part < 3; ++part)
        for (int u = 0; u < 64; ++u) {
            const int t = 64 * part + u;
            const int pixel = t / 3;
            blueGreen[part][u] = uchar(t % 3 == 1 ? 64 + pixel : pixel);
            reds[part][u] = uchar(pixel);
            if (t % 3 == 2)
                redBytes[part] |= __mmask64(1) << u;
        }
    __m512i blueGreenAt[3];
    __m512i redAt[3];
    for (int part = 0; part < 3; ++part) {
        blueGreenAt[part] = _mm512_load_si512(blueGreen[part]);
        redAt[part] = _mm512_load_si512(reds[part]);
    }
    int x = 0;
    for (; x + 64 <= w; x += 64, dst += 192) {
        const __m512i r = _mm512_loadu_si512(red + x);
        const __m512i g = _mm512_loadu_si512(green + x);
        const __m512i b = _mm512_loadu_si512(blue + x);
        for (int part = 0; part < 3; ++part)
            _mm512_storeu_si512(dst + 64 * part,
                _mm512_mask_permutexvar_epi8(
                    _mm512_permutex2var_epi8(b, blueGreenAt[part], g), redBytes[part], redAt[part], r));
    }
    InterleaveBgr(dst, red + x, green + x, blue + x, w - x);
}
#endif

// The same as 32-bit pixels, the fourth byte 255.
void InterleaveBgra(uchar* dst, const uchar* red, const uchar* green, const uchar* blue, int w)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi8(char(0xFF));
    for (; x + 16 <= w; x += 16, dst += 64) {
        __m128i pixels[4];
        WidenSixteen(red + x, green + x, blue + x, opaque, pixels);
        for (int i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * i), pixels[i]);
    }
#endif
    for (; x < w; ++x, dst += 4) {
        dst[0] = blue[x];
        dst[1] = green[x];
        dst[2] = red[x];
        dst[3] = 0xFF;
    }
}

// Run-length codes n bytes into out (room for 2 n); returns the coded length.
int EncodeRuns(uchar* out, const uchar* src, int n)
{
    uchar* o = out;
    int i = 0;
    while (i < n) {
        const uchar v = src[i];
        int run = 1;
        while (i + run < n && run < MaxRun && src[i + run] == v)
            ++run;
        if (run > 1 || (v & 0xC0) == 0xC0)
            *o++ = uchar(0xC0 | run);
        *o++ = v;
        i += run;
    }
    return int(o - out);
}
} // namespace

void TPcxGraphic::AllowWideDecoding([[maybe_unused]] bool allow)
{
#if defined(MORVELL_PCX_AVX512)
    g_allowWide = allow;
#endif
}

bool TPcxGraphic::LoadFromStream(QIODevice& in)
{
    QBuffer whole;
    QIODevice& device = SeekableDevice(in, whole);
    const qint64 start = device.pos();
    const qint64 fileBytes = device.size() - start;
    // The header in memory; the coded rows are decoded through a bounded
    // buffer, never the whole file.
    const QByteArray header = device.read(HeaderSize);
    if (header.isEmpty() || uchar(header[0]) != 0x0A)
        return Fail(QStringLiteral("Not a PCX file"));
    TByteReader r(header);
    r.Skip(1);
    const int version = r.U8();
    const int encoding = r.U8();
    const int bitsPerPlane = r.U8();
    const int xMin = r.U16();
    const int yMin = r.U16();
    const int xMax = r.U16();
    const int yMax = r.U16();
    const int xDpi = r.U16();
    const int yDpi = r.U16();
    const uchar* headerPalette = r.Take(48);
    r.U8();
    const int planes = r.U8();
    const int bytesPerLine = r.U16();
    if (!r.Seek(HeaderSize) || r.Short())
        return Fail(QStringLiteral("The PCX file is truncated"));
    if (encoding > 1)
        return Fail(QStringLiteral("Unsupported PCX encoding (%1)").arg(encoding));

    int outBits = 0;
    if (bitsPerPlane == 1 && planes >= 1 && planes <= 4)
        outBits = planes == 1 ? 1 : 4;
    else if (bitsPerPlane == 4 && planes == 1)
        outBits = 4;
    else if (bitsPerPlane == 8 && planes == 1)
        outBits = 8;
    else if (bitsPerPlane == 8 && (planes == 3 || planes == 4))
        outBits = planes == 3 ? 24 : 32;
    else
        return Fail(QStringLiteral("Unsupported PCX picture (%1 planes of %2 bits)").arg(planes).arg(bitsPerPlane));

    const qint64 width = qint64(xMax) - xMin + 1;
    const qint64 height = qint64(yMax) - yMin + 1;
    if (!TDibGraphic::SizeAllowed(width, height))
        return Fail(QStringLiteral("The PCX picture size %1 x %2 is not allowed").arg(width).arg(height));
    const int w = int(width);
    const int h = int(height);
    const int planeBytes = (w * bitsPerPlane + 7) / 8;
    if (bytesPerLine < planeBytes)
        return Fail(
            QStringLiteral("The PCX header is damaged (%1 bytes per line for %2 pixels)").arg(bytesPerLine).arg(w));

    // The 256-colour palette sits after the pixels; keep the decoder off it.
    qint64 dataEnd = fileBytes;
    QVector<QRgb> palette;
    if (outBits == 8) {
        const qint64 at = fileBytes - PaletteTrailerSize;
        QByteArray trailer;
        if (at >= HeaderSize && device.seek(start + at))
            trailer = device.read(PaletteTrailerSize);
        if (trailer.size() == PaletteTrailerSize && uchar(trailer[0]) == PaletteMarker) {
            const uchar* p = reinterpret_cast<const uchar*>(trailer.constData()) + 1;
            for (int i = 0; i < 256; ++i, p += 3)
                palette.append(qRgb(p[0], p[1], p[2]));
            dataEnd = at;
        }
        if (!device.seek(start + HeaderSize))
            return Fail(QStringLiteral("The PCX file is truncated"));
    } else if (outBits == 1) {
        const QRgb c0 = qRgb(headerPalette[0], headerPalette[1], headerPalette[2]);
        const QRgb c1 = qRgb(headerPalette[3], headerPalette[4], headerPalette[5]);
        palette = c0 != c1 ? QVector<QRgb> { c0, c1 } : QVector<QRgb> { qRgb(0, 0, 0), qRgb(255, 255, 255) };
    } else if (outBits == 4) {
        const bool blank = std::all_of(headerPalette, headerPalette + 48, [](uchar b) { return b == 0; });
        for (int i = 0; i < 16; ++i)
            palette.append(version == 3 || blank
                    ? DefaultPalette16[i]
                    : qRgb(headerPalette[3 * i], headerPalette[3 * i + 1], headerPalette[3 * i + 2]));
    }

    const qint64 lineBytes = qint64(bytesPerLine) * planes;
    const qint64 total = lineBytes * h;
    const qint64 available = dataEnd - HeaderSize;
    // A coded byte pair stands for at most 63 bytes: a file too short even
    // for that is truncated, whatever the header claims.
    if ((encoding == 1 && available * 32 < total) || (encoding == 0 && available < total))
        return Fail(QStringLiteral("The PCX file is truncated"));

    TDibGraphic decoded;
    // Every row is written below, so the memory is touched once, not zeroed first.
    if (!decoded.NewImageForOverwrite(w, h, outBits))
        return Fail(QStringLiteral("The PCX picture size %1 x %2 is not allowed").arg(w).arg(h));
    if (!palette.isEmpty())
        decoded.SetPalette(palette);
    decoded.XResolution = xDpi;
    decoded.YResolution = yDpi;

    TChunkedReader reader(device, available);
    RunDecoder decoder(reader, encoding == 1);
    const qsizetype rowBytes = outBits >= 24 ? qsizetype(w) * (outBits / 8) : (qint64(w) * outBits + 7) / 8;
    const qsizetype padding = decoded.Stride() - rowBytes;
    QByteArray lineBuffer(lineBytes + RunDecoder::Slack, '\0');
    uchar* line = reinterpret_cast<uchar*>(lineBuffer.data());
    const quint32* spread = Spread().spread;
    // One plane is decoded straight into the picture's row where the line,
    // its slack included, stays inside the picture: what spills over lands
    // in the padding and the rows below, written after.
    const bool onePlane = outBits == 1 || outBits == 8 || (outBits == 4 && planes == 1);
    const uchar* pictureEnd = decoded.Bits() + decoded.ByteCount();
#if defined(MORVELL_PCX_AVX512)
    const bool wideInterleave = HasWideDecoding();
#endif
    for (int y = 0; y < h; ++y) {
        uchar* dst = decoded.ScanLine(y);
        const bool straight = onePlane && pictureEnd - dst >= lineBytes + RunDecoder::Slack;
        if (!decoder.Fill(straight ? dst : line, lineBytes))
            return Fail(QStringLiteral("The PCX file is truncated"));
        if (onePlane) {
            if (!straight)
                std::memcpy(dst, line, planeBytes);
        } else if (outBits == 4) {
            for (int i = 0; i < planeBytes; ++i, dst += 4) {
                quint32 v = 0;
                for (int p = 0; p < planes; ++p)
                    v |= spread[line[p * bytesPerLine + i]] << p;
                dst[0] = uchar(v >> 24);
                dst[1] = uchar(v >> 16);
                dst[2] = uchar(v >> 8);
                dst[3] = uchar(v);
            }
        } else if (outBits == 24) {
#if defined(MORVELL_PCX_AVX512)
            if (wideInterleave)
                InterleaveBgrWide(dst, line, line + bytesPerLine, line + 2 * bytesPerLine, w);
            else
#endif
                InterleaveBgr(dst, line, line + bytesPerLine, line + 2 * bytesPerLine, w);
        } else {
            InterleaveBgra(dst, line, line + bytesPerLine, line + 2 * bytesPerLine, w);
        }
        std::memset(decoded.ScanLine(y) + rowBytes, 0, size_t(padding));
    }
    TakeDecoded(decoded);
    return true;
}

bool TPcxGraphic::SaveToStream(QIODevice& out) const
{
    if (IsEmpty())
        return Fail(QStringLiteral("There is no picture to save"));
    const int bits = BitCount();
    const int w = Width();
    const int h = Height();
    const int bitsPerPlane = (bits == 1 || bits == 4) ? 1 : 8;
    const int planes = bits == 4 ? 4 : (bits >= 24 ? 3 : 1);
    const int bytesPerLine = ((w * bitsPerPlane + 7) / 8 + 1) & ~1; // even, as readers expect
    const QVector<QRgb>& pal = Palette();
    auto colour = [&](int i) { return i < pal.size() ? pal[i] : qRgb(0, 0, 0); };

    TStreamWriter s(out);
    s.PutU8(0x0A);
    s.PutU8(5);
    s.PutU8(1);
    s.PutU8(uchar(bitsPerPlane));
    s.PutU16(0);
    s.PutU16(0);
    s.PutU16(quint16(w - 1));
    s.PutU16(quint16(h - 1));
    s.PutU16(quint16(std::clamp(qRound(XResolution), 0, 65535)));
    s.PutU16(quint16(std::clamp(qRound(YResolution), 0, 65535)));
    for (int i = 0; i < 16; ++i) {
        const QRgb c = bits <= 4 ? colour(i) : qRgb(0, 0, 0);
        const uchar rgb[3] = { uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)) };
        s.Put(rgb, 3);
    }
    s.PutU8(0);
    s.PutU8(uchar(planes));
    s.PutU16(quint16(bytesPerLine));
    s.PutU16(bits == 8 && IsGrey() ? 2 : 1);
    s.PutZeros(HeaderSize - 70);

    QByteArray lineBuffer(qsizetype(bytesPerLine) * planes, '\0');
    uchar* line = reinterpret_cast<uchar*>(lineBuffer.data());
    QByteArray codedBuffer(2 * lineBuffer.size(), '\0');
    uchar* coded = reinterpret_cast<uchar*>(codedBuffer.data());
    for (int y = 0; y < h; ++y) {
        const uchar* src = ConstScanLine(y);
        if (bits == 1 || bits == 8) {
            std::memcpy(line, src, (w * bits + 7) / 8);
        } else if (bits == 4) {
            std::memset(line, 0, lineBuffer.size());
            for (int x = 0; x < w; ++x) {
                const int index = IndexAt(src, x, 4);
                const uchar bit = uchar(0x80 >> (x & 7));
                for (int p = 0; p < 4; ++p)
                    if (index & (1 << p))
                        line[p * bytesPerLine + (x >> 3)] |= bit;
            }
        } else {
            const int step = bits / 8;
            uchar* red = line;
            uchar* green = line + bytesPerLine;
            uchar* blue = line + 2 * bytesPerLine;
            for (int x = 0; x < w; ++x, src += step) {
                blue[x] = src[0];
                green[x] = src[1];
                red[x] = src[2];
            }
        }
        int codedBytes = 0;
        for (int p = 0; p < planes; ++p) // runs stop at the end of each plane's line
            codedBytes += EncodeRuns(coded + codedBytes, line + p * bytesPerLine, bytesPerLine);
        s.Put(coded, codedBytes);
    }
    if (bits == 8) {
        s.PutU8(PaletteMarker);
        for (int i = 0; i < 256; ++i) {
            const QRgb c = colour(i);
            const uchar rgb[3] = { uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c)) };
            s.Put(rgb, 3);
        }
    }
    if (!s.Finish())
        return Fail(QStringLiteral("Cannot write the PCX file: %1").arg(s.ErrorString()));
    return true;
}
