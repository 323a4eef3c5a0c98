#include "batchnumbers.h"

#include "capturekeys.h"
#include "paths.h"
#include "regstore.h"
#include "text.h"

#include <climits>

namespace {
int After(int n)
{
    return n == INT_MAX ? 0 : n + 1;
}
// Files in the way are skipped one by one; a folder this full is refused.
constexpr int MaxSkipped = 100000;
} // namespace

QString TakeBatchFileName(const QString& folder, const QString& extension)
{
    TRegIniFile store(CaptureKeys::Quorbin);
    int n = std::max(0, store.ReadInteger(CaptureKeys::Dossimo, CaptureKeys::NextTemp, 0));
    for (int skipped = 0; !ResolveInFolder(folder, QString::number(n) + extension).isEmpty(); ++skipped) {
        if (skipped == MaxSkipped)
            return {};
        n = After(n);
    }
    store.WriteInteger(CaptureKeys::Dossimo, CaptureKeys::NextTemp, After(n));
    return JoinPath(folder, QString::number(n) + extension);
}
