// The rich-text reader on arbitrary bytes: it must neither crash nor run away
// on deep nesting, long control words or binary runs past the end, and the
// text it makes never holds more characters than the input has bytes.
#include "rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    QString warning;
    const bool read = ReadRtfDocument(bytes, document, &warning);
    if (read != LooksLikeRtf(bytes))
        std::abort();
    if (document.characterCount() > qsizetype(size) + 1)
        std::abort();
    return 0;
}
