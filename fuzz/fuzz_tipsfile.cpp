// The launcher's tips file on arbitrary bytes, read from a file as the hint
// window reads it: it must not crash, stepping either way stays on hints the
// file has (or on none), a hint's lines never hold its help reference, and a
// help reference handed on is always a safe one.
#include "hintnavigation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkShown(const THintNavigator& hints)
{
    for (const QString& line : hints.Lines)
        require(line.compare(QStringLiteral("Help Ref"), Qt::CaseInsensitive) != 0);
    require(hints.HelpRef.isEmpty() || IsSafeHelpRef(hints.HelpRef));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/fuzz-tips-XXXXXX"));
    const QString tips = root.filePath(QLatin1String(TipsFileName));
    {
        QFile file(tips);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    QString error;
    THintNavigator hints = THintNavigator::FromFile(FindTipsFile(root.path()), &error);
    require(error.isEmpty() == (qint64(size) <= MaxTipsFileBytes));
    const std::optional<int> first = hints.StartingHint(1);
    if (!first)
        return 0;
    hints.HintNo = HintBefore(*first);
    for (int step = 0; step < 40; ++step) {
        hints.Next();
        checkShown(hints);
    }
    for (int step = 0; step < 40; ++step) {
        hints.Previous();
        checkShown(hints);
    }
    return 0;
}
