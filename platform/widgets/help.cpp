#include "help.h"

#include "dialogs.h"
#include "formbrowse.h"
#include "lightwebbrowser.h"
#include "paths.h"
#include "programstart.h"
#include "text.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {
struct HelpPlace {
    QString htmlFolder; // a folder of topic pages
    QString helpFile; // or the compiled help file itself
};

HelpPlace findHelpIn(const QString& folder, const QString& name)
{
    const QString stem = QFileInfo(name).completeBaseName();
    for (const QString& candidate : { name, stem }) {
        const QString found = ResolveInFolder(folder, candidate);
        if (!found.isEmpty() && QFileInfo(found).isDir())
            return { found, {} };
    }
    const QString file = ResolveInFolder(folder, name);
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return { {}, file };
    return {};
}

// The page below the help folder, or empty when it is missing or would lie
// outside it (a topic comes from files a user may have edited).
QString resolvePage(const QString& htmlFolder, const QString& page)
{
    const QString resolved = ResolvePath(htmlFolder, page);
    if (resolved.isEmpty())
        return {};
    const QString root = QFileInfo(htmlFolder).canonicalFilePath() + u'/';
    const QString real = QFileInfo(resolved).canonicalFilePath();
    if (!real.startsWith(root) || !QFileInfo(real).isFile())
        return {};
    return real;
}

// Only help is opened: a compiled help file, or an HTML page of a help folder
// (an edited tips file or help reference must not hand the desktop opener a
// program or any other document).
bool isHelpPage(const QString& path)
{
    return HasExtension(path, QStringLiteral(".htm")) || HasExtension(path, QStringLiteral(".html"));
}

// A page lies inside its help: separators before it lead nowhere else.
QString withoutLeadingSeparators(QString page)
{
    while (page.startsWith(u'/') || page.startsWith(u'\\'))
        page.remove(0, 1);
    return page;
}

void fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}
} // namespace

QUrl FindHelpTopic(const QString& helpFile, const QString& topic, QString* errorText)
{
    const QString path = QDir::cleanPath(ToLocalSeparators(helpFile.trimmed()));
    const QString name = ExtractFileName(path);
    // A Windows folder ("c:/program files/...", the imaging dialogs' default)
    // never exists here; such help is looked for beside the program only.
    const bool windowsFolder = path.size() > 2 && path[1] == u':' && path[0].isLetter();
    QStringList folders;
    if (!ExtractFilePath(path).isEmpty() && !windowsFolder)
        folders.append(QFileInfo(path).absolutePath());
    folders.append(QDir::cleanPath(ProgramFolder()));
    folders.removeDuplicates();

    HelpPlace place;
    for (const QString& folder : folders) {
        place = findHelpIn(folder, name);
        if (!place.htmlFolder.isEmpty() || !place.helpFile.isEmpty())
            break;
    }
    if (!place.helpFile.isEmpty()) {
        if (!HasExtension(place.helpFile, QStringLiteral(".chm"))) {
            fail(errorText, QStringLiteral("\"%1\" is not a help file.").arg(name));
            return {};
        }
        return QUrl::fromLocalFile(place.helpFile);
    }
    if (place.htmlFolder.isEmpty()) {
        fail(errorText,
            QStringLiteral("The help file \"%1\" was not found in %2.")
                .arg(name, folders.join(QStringLiteral(" or "))));
        return {};
    }

    const QString cleanTopic = ToLocalSeparators(topic.trimmed());
    const qsizetype hash = cleanTopic.indexOf(u'#');
    const QString page = hash < 0 ? cleanTopic : cleanTopic.left(hash);
    QString pagePath;
    if (page.isEmpty()) {
        // No topic: the folder's index page.
        for (const QString& index : { QStringLiteral("index.htm"), QStringLiteral("index.html") }) {
            if (pagePath.isEmpty())
                pagePath = resolvePage(place.htmlFolder, index);
        }
        if (pagePath.isEmpty()) {
            fail(errorText, QStringLiteral("The help \"%1\" has no index page.").arg(name));
            return {};
        }
        return QUrl::fromLocalFile(pagePath);
    }
    if (!isHelpPage(page)) {
        fail(errorText, QStringLiteral("The help topic \"%1\" is not a help page.").arg(page));
        return {};
    }
    pagePath = resolvePage(place.htmlFolder, page);
    if (pagePath.isEmpty()) {
        fail(errorText, QStringLiteral("The help topic \"%1\" was not found in the help \"%2\".").arg(page, name));
        return {};
    }
    QUrl url = QUrl::fromLocalFile(pagePath);
    if (hash >= 0)
        url.setFragment(cleanTopic.mid(hash + 1));
    return url;
}

namespace {
BrowserCopy& helpBrowser()
{
    static BrowserCopy copy { QStringLiteral("MorvellSoft browser"), 746, THelpTopic(), &TLightWebBrowser::Make };
    return copy;
}

// The default application xdg-mime names for text/html, when its desktop
// entry exists.
bool hasDefaultHtmlApplication()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(xdgMime, { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html") });
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    return !entry.isEmpty()
        && !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry.section(u'\n', 0, 0)).isEmpty();
}
} // namespace

bool DesktopHasWebBrowser()
{
    if (hasDefaultHtmlApplication())
        return true;
    // What xdg-open falls back to: $BROWSER (a list of commands), then
    // browsers by name.
    for (const QString& command : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts)) {
        const QStringList words = SplitCommandLine(command);
        if (!words.isEmpty() && !QStandardPaths::findExecutable(words.first()).isEmpty())
            return true;
    }
    for (const char* name : { "x-www-browser", "firefox", "iceweasel", "seamonkey", "mozilla", "epiphany",
             "konqueror", "chromium", "chromium-browser", "google-chrome" }) {
        if (!QStandardPaths::findExecutable(QLatin1String(name)).isEmpty())
            return true;
    }
    return false;
}

namespace {
// Looked for once per program: xdg-mime can take seconds on a busy machine.
bool desktopShowsHelpPages()
{
    static const bool present = [] {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool found = DesktopHasWebBrowser();
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        return found;
    }();
    return present;
}
} // namespace

void SetHelpBrowser(const BrowserCopy& copy)
{
    helpBrowser() = copy;
    helpBrowser().makeControl = &TLightWebBrowser::Make;
}

BrowserCopy HelpBrowser()
{
    return helpBrowser();
}

THelpTopic HelpTopicFromReference(const QString& reference)
{
    const QString text = reference.trimmed();
    const qsizetype marker = text.indexOf(QLatin1String("::"));
    if (marker < 0)
        return { text, {} };
    return { text.left(marker), withoutLeadingSeparators(text.mid(marker + 2)) };
}

bool ShowHelp(const THelpTopic& topic)
{
    QString errorText;
    const QUrl url = FindHelpTopic(topic.file, withoutLeadingSeparators(topic.page), &errorText);
    if (url.isEmpty()) {
        ShowMessage(errorText);
        return false;
    }
    // The desktop opener reports success once xdg-open has started, even
    // when it then finds no browser; so a desktop without one is told apart
    // first, and the page shows in the program's own window.
    const bool desktopBrowser = DialogSeam::IsEnabled() ? DialogSeam::DesktopHasBrowser() : desktopShowsHelpPages();
    if (desktopBrowser && OpenWithDesktop(url))
        return true;
    return ShowBrowserOn(url.toString(), HelpBrowser());
}
