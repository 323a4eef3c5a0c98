// A large show (1,000 pictures x 25 keys) through the INI classes: written in
// memory and saved once, read back value by value, and parsed alone.
#include "inifile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {
constexpr int Sections = 1000;
constexpr int Keys = 25;

QString sectionName(int s)
{
    return QStringLiteral("picture%1.jpg").arg(s);
}
QString keyName(int k)
{
    return QStringLiteral("Description%1").arg(k);
}

void writeShow(const QString& path)
{
    TMemIniFile ini(path);
    for (int s = 0; s < Sections; ++s)
        for (int k = 0; k < Keys; ++k)
            ini.WriteString(sectionName(s), keyName(k), QStringLiteral("a line of the description %1").arg(k));
    if (!ini.UpdateFile())
        std::abort();
}
} // namespace

static void BM_WriteShowInMemoryAndSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ssh");
    for (auto _ : state)
        writeShow(path);
}
BENCHMARK(BM_WriteShowInMemoryAndSave)->Unit(benchmark::kMillisecond);

static void BM_ReadShowValueByValue(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ssh");
    writeShow(path);
    for (auto _ : state) {
        const TIniFile ini(path); // reads see the file as it is: one stat per call
        for (const QString& section : ini.ReadSections())
            for (const QString& key : ini.ReadSection(section))
                benchmark::DoNotOptimize(ini.ReadString(section, key, QString()));
    }
}
BENCHMARK(BM_ReadShowValueByValue)->Unit(benchmark::kMillisecond);

static void BM_ParseShow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ssh");
    writeShow(path);
    const QByteArray bytes = IniDocument::FromLines(TMemIniFile(path).GetStrings()).ToBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(IniDocument::FromBytes(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseShow)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
