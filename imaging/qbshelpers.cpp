/*
 * Implements the exported helpers. It starts programs and reports a failure through the last
 * platform error. It copies files through a save file, so the target changes only when the copy is
 * complete. The help and database-name functions read their settings from the settings store and
 * hand them to OpenDocHelp and CheckDBNameIn, which hold the actual logic and can be called
 * without the store.
 */
#include "qbshelpers.h"

#include "dialogs.h"
#include "help.h"
#include "lasterror.h"
#include "outsidefile.h"
#include "paths.h"
#include "programstart.h"
#include "regstore.h"
#include "text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <stdexcept>
#include <string_view>

void QBSSpawn(const QString& commandLine, bool wait)
{
    // StartProgram's false result is turned into a message box with the platform's error text, and
    // the caller gets no return value.
    if (!StartProgram(commandLine, wait))
        WindowsError(QStringLiteral("Execute ") + commandLine + QStringLiteral(" failed "));
}

void WindowsError(const QString& caption)
{
    MessageBox(LastPlatformErrorText(), caption, MB_OK | MB_ICONEXCLAMATION);
}

bool FileCopy(
    const QString& srcDir, const QString& srcName, const QString& dstDir, const QString& dstName, bool failIfExists)
{
    const QString source = JoinPath(ToLocalSeparators(srcDir), srcName);
    const QString target = JoinPath(ToLocalSeparators(dstDir), dstName);
    // The existence check comes before anything is opened, so an existing target is never touched.
    // EEXIST gives WindowsError an "already exists" reason to show.
    if (failIfExists && QFileInfo::exists(target)) {
        SetLastPlatformError(EEXIST);
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        SetLastPlatformError(in.errorString());
        return false;
    }
    // QSaveFile writes to a temporary file and renames it only on commit. cancelWriting drops that
    // file, so every failure path leaves the target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        SetLastPlatformError(out.errorString());
        return false;
    }
    // 64 KiB chunks. The buffer can stay uninitialised because each write uses only the bytes the
    // preceding read filled.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        // read returns -1 on error and 0 at the end of the file.
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) {
            SetLastPlatformError(in.errorString());
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
        // A short write counts as a failure, just like an error does.
        if (out.write(buffer.constData(), got) != got) {
            SetLastPlatformError(out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    // Commit can still fail at the rename, and then the old target stays whole.
    if (!out.commit()) {
        SetLastPlatformError(out.errorString());
        return false;
    }
    return true;
}

void DocHelp(const QString& topic)
{
    const TRegIniFile settings(QStringLiteral("Software\\Quorbin\\Dossimo"), false);
    // "WinHelp" defaults to true, so classic help is used unless the store holds false.
    OpenDocHelp(topic, settings.ReadBool(QString(), QStringLiteral("WinHelp"), true));
}

unsigned char CheckDBName(const QString& name)
{
    const TRegIniFile settings(QStringLiteral("Software\\Quorbin"), false);
    // A missing "common files" value reads as empty, and then CheckDBNameIn skips the word list.
    return CheckDBNameIn(name, settings.ReadString(QString(), QStringLiteral("common files"), QString()));
}

void OpenDocHelp(const QString& topic, bool classicHelp)
{
    // Both kinds of help open the page topic + ".htm"; only the help file differs.
    if (classicHelp)
        ShowHelp({ QStringLiteral("dossimo.hlp"), topic + QStringLiteral(".htm") });
    else
        ShowHelp({ QStringLiteral("dossimo.chm"), topic + QStringLiteral(".htm") });
}

// The list of reserved words is a few KB; anything far larger is no such list.
constexpr qint64 MaxReservedWordsBytes = 1024 * 1024;

unsigned char CheckDBNameIn(const QString& name, const QString& commonFiles)
{
    if (!commonFiles.isEmpty()) {
        const QString folder = ToLocalSeparators(commonFiles);
        const QString listName = QStringLiteral("reserved_words.txt");
        QString path = ResolveInFolder(folder, listName);
        if (path.isEmpty())
            path = JoinPath(folder, listName);
        // Files larger than MaxReservedWordsBytes are refused, and file.Problem says why.
        const TOutsideFile file = ReadOutsideFile(path, MaxReservedWordsBytes);
        if (!file.Ok)
            throw std::runtime_error(
                QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.Problem).toStdString());
        const QStringList words = SplitLines(DecodeText(file.Bytes));
        // A reserved word is matched whole-line and case-insensitively, and it wins over any
        // forbidden character: 255 is returned before the characters are checked.
        for (const QString& word : words)
            if (word.compare(name, Qt::CaseInsensitive) == 0)
                return 255;
    }
    // In the order they are checked: the first of them found wins.
    static const char16_t forbidden[] = u"/+@[]-=%&#~;^'\\:?<>\u00A3*\"|";
    // The list order decides, not the name's order: "a:b/c" returns 47 for '/', because '/' is
    // checked before ':'. Every listed character is below 256, so the cast keeps its code, and
    // none is U+00FF, so it cannot clash with 255.
    for (const char16_t c : std::u16string_view(forbidden))
        if (name.contains(QChar(c)))
            return static_cast<unsigned char>(c);
    // 0 means the name passed both checks.
    return 0;
}
