#include "fuzzpicture.h"
#include "metafilegraphic.h"

#include <QGuiApplication>

// Text records need fonts, and fonts need a GUI application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// Fontconfig keeps a few blocks for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzPictureReader<TMetaFileGraphic>(data, size);
}
