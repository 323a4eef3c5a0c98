#include "wallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {
// A desktop tool that hangs (a bus that never answers) must not hang us.
constexpr int ToolTimeoutMs = 20000;
constexpr int MaxMessageLength = 400;

const QString PlasmaTool = QStringLiteral("plasma-apply-wallpaperimage");
const QStringList QdbusNames
    = { QStringLiteral("qdbus6"), QStringLiteral("qdbus-qt6"), QStringLiteral("qdbus-qt5"), QStringLiteral("qdbus") };
const QString XfconfQuery = QStringLiteral("xfconf-query");
const QString XfceChannel = QStringLiteral("xfce4-desktop");

TWallpaperRunner& runner()
{
    static TWallpaperRunner theRunner;
    return theRunner;
}

QString FindOnPath(const QString& program)
{
    return QStandardPaths::findExecutable(program);
}

QString FindQdbus(const std::function<QString(const QString&)>& findProgram)
{
    for (const QString& name : QdbusNames) {
        const QString path = findProgram(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// A tool's run: true when it ended by itself with exit code 0. Otherwise
// errorText says which tool failed and how.
bool RunTool(const QString& program, const QStringList& arguments, QString* errorText, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    const QString name = QFileInfo(program).fileName();
    if (!process.waitForStarted(ToolTimeoutMs)) {
        *errorText = QStringLiteral("%1 could not be started: %2").arg(name, process.errorString());
        return false;
    }
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        *errorText = QStringLiteral("%1 did not finish within %2 seconds.").arg(name).arg(ToolTimeoutMs / 1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    QString message = QString::fromLocal8Bit(process.readAllStandardError()).simplified();
    if (message.size() > MaxMessageLength)
        message = message.left(MaxMessageLength) + QStringLiteral("...");
    *errorText = process.exitStatus() == QProcess::NormalExit
        ? QStringLiteral("%1 failed (exit code %2)").arg(name).arg(process.exitCode())
        : QStringLiteral("%1 crashed").arg(name);
    if (!message.isEmpty())
        *errorText += QStringLiteral(": ") + message;
    return false;
}

QString FileUri(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// GNOME: the picture, its dark-style twin, and how it covers the screen.
bool TellGnome(const QString& gsettings, const QString& path, TWallpaperStyle style, QString* errorText)
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const QString options = style == TWallpaperStyle::Centre ? QStringLiteral("centered")
        : style == TWallpaperStyle::Stretch                  ? QStringLiteral("stretched")
                                                             : QStringLiteral("wallpaper");
    const QString uri = FileUri(path);
    if (!RunTool(gsettings, { QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri }, errorText))
        return false;
    // GNOME before 42 has no dark key; elsewhere a dark desktop would keep
    // its old picture, so it is set but its failure does not count.
    QString ignored;
    RunTool(gsettings, { QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri }, &ignored);
    return RunTool(gsettings, { QStringLiteral("set"), schema, QStringLiteral("picture-options"), options }, errorText);
}

// A JavaScript string literal of any text: everything outside printable
// ASCII, the quotes and the backslash is escaped, so no path can end the
// string early and run as script.
QString JavaScriptString(const QString& text)
{
    QString literal = QStringLiteral("\"");
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code >= 0x20 && code < 0x7F && c != QLatin1Char('"') && c != QLatin1Char('\\'))
            literal += c;
        else
            literal += QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
    }
    return literal + QLatin1Char('"');
}

// Plasma's fill modes (the image plug-in's FillMode numbers and the tool's names).
int PlasmaFillMode(TWallpaperStyle style)
{
    return style == TWallpaperStyle::Centre ? 6 : style == TWallpaperStyle::Stretch ? 0 : 3;
}

QString PlasmaFillModeName(TWallpaperStyle style)
{
    return style == TWallpaperStyle::Centre ? QStringLiteral("pad")
        : style == TWallpaperStyle::Stretch ? QStringLiteral("stretch")
                                            : QStringLiteral("tile");
}

bool TellPlasmaByScript(const QString& qdbus, const QString& path, TWallpaperStyle style, QString* errorText)
{
    const QString script = QStringLiteral("var uri = %1; var fillMode = %2; var all = desktops();"
                                          " for (var i = 0; i < all.length; ++i) {"
                                          " var d = all[i]; d.wallpaperPlugin = \"org.kde.image\";"
                                          " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                                          " d.writeConfig(\"Image\", uri); d.writeConfig(\"FillMode\", fillMode); }")
                               .arg(JavaScriptString(FileUri(path)))
                               .arg(PlasmaFillMode(style));
    return RunTool(qdbus,
        { QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
            QStringLiteral("org.kde.PlasmaShell.evaluateScript"), script },
        errorText);
}

bool TellPlasma(TWallpaperMechanism mechanism, const QString& path, TWallpaperStyle style, QString* errorText)
{
    if (mechanism == TWallpaperMechanism::PlasmaTool) {
        if (RunTool(
                FindOnPath(PlasmaTool), { QStringLiteral("--fill-mode"), PlasmaFillModeName(style), path }, errorText))
            return true;
        // Plasma before 6.2 has no --fill-mode; its shell still takes the script.
        const QString qdbus = FindQdbus(FindOnPath);
        if (qdbus.isEmpty())
            return false;
        QString scriptError;
        if (TellPlasmaByScript(qdbus, path, style, &scriptError))
            return true;
        *errorText += QStringLiteral("; ") + scriptError;
        return false;
    }
    return TellPlasmaByScript(FindQdbus(FindOnPath), path, style, errorText);
}

// Xfce: every backdrop that has a picture (each screen, monitor and
// workspace) gets the new one, with its style.
bool TellXfce(const QString& xfconfQuery, const QString& path, TWallpaperStyle style, QString* errorText)
{
    QString listing;
    if (!RunTool(
            xfconfQuery, { QStringLiteral("--channel"), XfceChannel, QStringLiteral("--list") }, errorText, &listing))
        return false;
    static const QRegularExpression lastImage(
        QStringLiteral("^/backdrop/screen[^/]*/monitor[^/]*/workspace[^/]*/last-image$"));
    const QString imageStyle = style == TWallpaperStyle::Centre ? QStringLiteral("1")
        : style == TWallpaperStyle::Tile                        ? QStringLiteral("2")
                                                                : QStringLiteral("3");
    int told = 0;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QString property = line.trimmed();
        if (!lastImage.match(property).hasMatch())
            continue;
        const QString styleProperty = property.chopped(int(qstrlen("last-image"))) + QStringLiteral("image-style");
        if (!RunTool(xfconfQuery,
                { QStringLiteral("--channel"), XfceChannel, QStringLiteral("--property"), property,
                    QStringLiteral("--set"), path },
                errorText)
            || !RunTool(xfconfQuery,
                { QStringLiteral("--channel"), XfceChannel, QStringLiteral("--property"), styleProperty,
                    QStringLiteral("--create"), QStringLiteral("--type"), QStringLiteral("int"),
                    QStringLiteral("--set"), imageStyle },
                errorText))
            return false;
        ++told;
    }
    if (told == 0) {
        *errorText = QStringLiteral("Xfce has no backdrop to set: no last-image property in %1.").arg(XfceChannel);
        return false;
    }
    return true;
}
} // namespace

TWallpaperMechanism ChooseWallpaperMechanism(
    const QString& currentDesktop, const std::function<QString(const QString& program)>& findProgram)
{
    for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString desktop = name.trimmed().toUpper();
        if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY")
            || desktop == QLatin1String("BUDGIE"))
            return findProgram(QStringLiteral("gsettings")).isEmpty() ? TWallpaperMechanism::None
                                                                      : TWallpaperMechanism::Gnome;
        if (desktop == QLatin1String("KDE")) {
            if (!findProgram(PlasmaTool).isEmpty())
                return TWallpaperMechanism::PlasmaTool;
            return FindQdbus(findProgram).isEmpty() ? TWallpaperMechanism::None : TWallpaperMechanism::PlasmaScript;
        }
        if (desktop == QLatin1String("XFCE"))
            return findProgram(XfconfQuery).isEmpty() ? TWallpaperMechanism::None : TWallpaperMechanism::Xfce;
    }
    return TWallpaperMechanism::None;
}

TWallpaperMechanism SessionWallpaperMechanism()
{
    return ChooseWallpaperMechanism(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), FindOnPath);
}

TWallpaperResult TellDesktopWallpaper(const QString& path, TWallpaperStyle style)
{
    TWallpaperResult result;
    if (runner()) {
        result.outcome = runner()(path, style) ? TWallpaperResult::Applied : TWallpaperResult::Failed;
        if (result.outcome == TWallpaperResult::Failed)
            result.errorText = QStringLiteral("The desktop did not take the wallpaper.");
        return result;
    }
    const TWallpaperMechanism mechanism = SessionWallpaperMechanism();
    bool applied = false;
    switch (mechanism) {
    case TWallpaperMechanism::None:
        return result;
    case TWallpaperMechanism::Gnome:
        applied = TellGnome(FindOnPath(QStringLiteral("gsettings")), path, style, &result.errorText);
        break;
    case TWallpaperMechanism::PlasmaTool:
    case TWallpaperMechanism::PlasmaScript:
        applied = TellPlasma(mechanism, path, style, &result.errorText);
        break;
    case TWallpaperMechanism::Xfce:
        applied = TellXfce(FindOnPath(XfconfQuery), path, style, &result.errorText);
        break;
    }
    result.outcome = applied ? TWallpaperResult::Applied : TWallpaperResult::Failed;
    if (applied)
        result.errorText.clear();
    return result;
}

bool ApplyDesktopWallpaper(const QString& path, TWallpaperStyle style)
{
    return TellDesktopWallpaper(path, style).outcome == TWallpaperResult::Applied;
}

void SetWallpaperRunner(TWallpaperRunner newRunner)
{
    runner() = std::move(newRunner);
}
