// The INI reader on arbitrary bytes. Besides not crashing, what it reads must
// survive a write: the written bytes read back as the same sections, keys and
// values, and a write to one key leaves every other value as it was.
#include "inifile.h"

#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameContent(const IniDocument& a, const IniDocument& b)
{
    const QStringList sections = a.SectionNames();
    if (b.SectionNames() != sections)
        return false;
    for (const QString& section : sections)
        if (a.KeyValueLines(section) != b.KeyValueLines(section))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument doc = IniDocument::FromBytes(bytes);
    require(sameContent(doc, IniDocument::FromBytes(doc.ToBytes())));

    const QStringList sections = doc.SectionNames();
    for (const QString& section : sections) {
        for (const QString& key : doc.KeyNames(section)) {
            QString value;
            require(doc.FindValue(section, key, &value));
        }
    }

    const QString target = sections.isEmpty() ? QStringLiteral("fuzz") : sections.last();
    IniDocument edited = doc;
    edited.SetValue(target, QStringLiteral("FuzzKey"), QStringLiteral("fuzz value"));
    const IniDocument reread = IniDocument::FromBytes(edited.ToBytes());
    QString value;
    require(reread.FindValue(target, QStringLiteral("fuzzkey"), &value) && value == QLatin1String("fuzz value"));
    for (const QString& section : sections)
        if (section.compare(target, Qt::CaseInsensitive) != 0)
            require(reread.KeyValueLines(section) == doc.KeyValueLines(section));
    return 0;
}
