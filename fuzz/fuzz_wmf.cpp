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

// Qt's font cache and the font libraries under it keep what they load for
// the life of the process; none of it is ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libfreetype\nleak:libharfbuzz\nleak:libQt6Gui\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzPictureReader<TMetaFileGraphic>(data, size);
}
