/*
 * Registers a program as the opener of picture extensions in two ways: as Windows-style values in
 * the settings store through TRegistry, and as a desktop entry that xdg-mime is asked to make the
 * default. WriteFileTypeKeys covers the first way alone. For the second, ProvideDesktopEntry
 * either keeps the installed entry or writes the user's own through WriteDesktopEntry, which
 * builds its Exec line with DesktopExec and its type list with PictureMimeType. MakeDefaultOpener
 * then names DesktopEntryName for the same types. Entries written here carry WrittenEntryComment,
 * and that line is the only way ProvideDesktopEntry tells them apart from an entry the user made.
 */
#include "filetypes.h"

#include "atomicfile.h"
#include "regstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
// Used both as the class key under HKEY_CLASSES_ROOT and as the default value of each extension
// key; that shared value is what links an extension to the open command.
const QString ClassName = QStringLiteral("morvell");
// The line that tells an entry written by WriteDesktopEntry.
const QString WrittenEntryComment = QStringLiteral("Comment=Open pictures in the Morvell! launcher");
const QString ExtensionsKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Extensions");
constexpr int XdgMimeWaitMs = 20000;

// Opens key, creating it if needed, and writes one string value; on failure it fills errorText
// from the registry, so errorText must not be null.
bool WriteDefault(RegRoot root, const QString& key, const QString& name, const QString& value, QString* errorText)
{
    TRegistry registry(root);
    if (!registry.OpenKey(key, true) || !registry.WriteString(name, value)) {
        *errorText = registry.ErrorText();
        return false;
    }
    return true;
}
} // namespace

QString QuotedProgram(const QString& program)
{
    // Only a blank triggers quoting: "/opt/my app/x" becomes "\"/opt/my app/x\"", while a path
    // holding a tab stays bare.
    return program.contains(u' ') ? u'"' + program + u'"' : program;
}

bool WriteFileTypeKeys(const QString& program, const QStringList& extensions, QString* errorText)
{
    const QString command = QuotedProgram(program);
    for (const QString& ext : extensions) {
        // The class keys are written again for every extension. The %1 in the command is written
        // as it stands, for the shell to replace with the file. The first refused write returns at
        // once and keeps the values already written.
        if (!WriteDefault(HKEY_CLASSES_ROOT, ClassName + QStringLiteral("\\shell\\open\\command"), QString(),
                command + QStringLiteral(" \"%1\""), errorText)
            || !WriteDefault(HKEY_CLASSES_ROOT, ClassName + QStringLiteral("\\defaulticon"), QString(),
                program + QStringLiteral(",0"), errorText)
            || !WriteDefault(HKEY_CLASSES_ROOT, u'.' + ext, QString(), ClassName, errorText))
            return false;
        // Each extension gets a value such as command plus " ^.jpg" under both the user and the
        // machine; a refusal from either root ends the registration.
        for (RegRoot root : { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE })
            if (!WriteDefault(root, ExtensionsKey, ext, command + QStringLiteral(" ^.") + ext, errorText))
                return false;
    }
    return true;
}

QString PictureMimeType(const QString& extension)
{
    // Compared in lower case, so "JPG" and "jpg" both give image/jpeg, while "jpeg" or "png" give
    // an empty string.
    const QString ext = extension.toLower();
    if (ext == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("tif"))
        return QStringLiteral("image/tiff");
    if (ext == QLatin1String("bmp"))
        return QStringLiteral("image/bmp");
    return {};
}

QString DesktopExec(const QString& program)
{
    // A desktop entry value cannot hold a line break, so such a path gets no Exec line;
    // WriteDesktopEntry turns the empty result into its error.
    if (program.contains(u'\n') || program.contains(u'\r'))
        return {};
    // Arguments with reserved characters go in double quotes, in which
    // '"', '`', '$' and '\' are escaped; then the value itself escapes '\'
    // once more, and '%' (a field code) is doubled.
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    // Quoting is needed once any reserved character occurs. "/opt/my app/viewer" holds a blank and
    // ends up as "\"/opt/my app/viewer\" %f".
    bool quote = false;
    for (QChar c : program)
        quote = quote || reserved.contains(c);
    QString word;
    for (QChar c : program) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            word += u'\\';
        word += c;
    }
    if (quote)
        word = u'"' + word + u'"';
    // The second escaping runs over the quoted word. The path /a\b is quoted, its backslash is
    // escaped to /a\\b, and the doubling here then yields four backslashes inside the quotes.
    word.replace(u'\\', QStringLiteral("\\\\"));
    // '%' is not reserved, so "/x%y" stays unquoted and becomes "/x%%y %f".
    word.replace(u'%', QStringLiteral("%%"));
    return word + QStringLiteral(" %f");
}

QString DesktopEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications/")
        + DesktopEntryName;
}

bool WriteDesktopEntry(const QString& program, const QStringList& extensions, QString* errorText)
{
    const QString exec = DesktopExec(program);
    if (exec.isEmpty()) {
        *errorText = QStringLiteral("The program's path cannot be written into a desktop entry");
        return false;
    }
    QString types;
    for (const QString& ext : extensions)
        types += PictureMimeType(ext) + u';';
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Morvell!\n"
                                         "GenericName=Picture viewer\n"
                                         "%3\n"
                                         "Exec=%1\n"
                                         "Icon=image-x-generic\n"
                                         "Terminal=false\n"
                                         "Categories=Graphics;Viewer;\n"
                                         "MimeType=%2\n")
                              .arg(exec, types, WrittenEntryComment);
    const QString path = DesktopEntryPath();
    // Makes the user's applications folder, with its parents, before the entry is written into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileAtomically(path, entry.toUtf8(), errorText);
}

QString InstalledDesktopEntry(const QString& programFolder)
{
    const QDir folder(programFolder);
    // Only a program folder with exactly this name counts as installed. From <prefix>/lib/<that
    // name>, the path ../../ leads to <prefix>/share/applications. The canonical path resolves
    // links, so ProvideDesktopEntry can compare it with the user's entry.
    if (folder.dirName() != QLatin1String("morvell"))
        return {};
    const QFileInfo entry(folder.absoluteFilePath(QStringLiteral("../../share/applications/") + DesktopEntryName));
    return entry.isFile() ? entry.canonicalFilePath() : QString();
}

bool ProvideDesktopEntry(const QString& program, const QStringList& extensions, QString* errorText)
{
    const QString installed = InstalledDesktopEntry(QFileInfo(program).absolutePath());
    if (installed.isEmpty())
        return WriteDesktopEntry(program, extensions, errorText);
    const QFileInfo own(DesktopEntryPath());
    // Nothing is left to do when the user has no entry of their own, or when that entry resolves
    // to the installed file itself.
    if (!own.exists() || own.canonicalFilePath() == installed)
        return true;
    QFile ownEntry(own.filePath());
    if (!ownEntry.open(QIODevice::ReadOnly) || !ownEntry.readAll().contains(WrittenEntryComment.toUtf8()))
        return true; // the user's own entry: left alone
    // The file is closed before remove is called on it.
    ownEntry.close();
    if (!ownEntry.remove()) {
        *errorText = QStringLiteral("%1 hides the installed desktop entry and cannot be removed: %2")
                         .arg(own.filePath(), ownEntry.errorString());
        return false;
    }
    return true;
}

bool MakeDefaultOpener(const QStringList& extensions, QString* errorText)
{
    // Looked up on the search path; without it the types cannot be set, and the message names the
    // package.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) {
        *errorText = QStringLiteral("xdg-mime was not found (package xdg-utils)");
        return false;
    }
    QStringList arguments { QStringLiteral("default"), DesktopEntryName };
    for (const QString& ext : extensions)
        arguments.append(PictureMimeType(ext));
    QProcess process;
    // Output and error text are merged so that readAll holds whatever xdg-mime printed, for the
    // error message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    // A timeout, a crash or a nonzero exit all count as failure. The program's own output is
    // preferred in the message, with the process error as the fallback. The process is then killed
    // and given a second to end, so the QProcess is not destroyed while it still runs.
    if (!process.waitForFinished(XdgMimeWaitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        *errorText = QStringLiteral("xdg-mime failed: %1").arg(output.isEmpty() ? process.errorString() : output);
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return true;
}
