// The web-album project reader on arbitrary bytes. Besides not crashing, what
// it reads must survive being written: the written file reads back as the same
// index page and lists.
#include "thumbproject.h"

#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const TThumbProject project = ParseProject(bytes);
    for (const QString& path : project.FirstUploadList().mid(1) + project.SecondUploadList())
        require(!path.isEmpty());

    QByteArray written;
    if (!ProjectFileBytes(project, written))
        return 0;
    const TThumbProject reread = ParseProject(written);
    require(reread.htmlName == project.htmlName);
    require(reread.FirstUploadList() == project.FirstUploadList());
    require(reread.SecondUploadList() == project.SecondUploadList());
    return 0;
}
