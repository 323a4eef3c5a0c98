#include "commandline.h"

#include "morvell_version.h"
#include "regfile.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {
const QString EndOfOptions = QStringLiteral("--");

QString SettingsIn(const QString& keys)
{
    const QString file = QDir::toNativeSeparators(RegistryFile(RegRoot::CurrentUser).Path());
    return QStringLiteral("the keys below %1 in %2").arg(keys, file);
}

bool IsOption(const QString& argument)
{
    return argument.size() > 1 && argument.startsWith(u'-');
}

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Text broken into lines of at most 79 characters at blanks, for a terminal.
QString Wrapped(const QString& text)
{
    constexpr qsizetype Width = 79;
    QString wrapped;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > Width) {
            wrapped += u'\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += u' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

// What --help says about one program.
struct ProgramUsage {
    QString Name;
    QString Synopsis; // the arguments after the options: "[SHOW]"
    QString Summary; // what it does, one paragraph
    QStringList Arguments; // "SHOW\tthe show file to open at once"
    QString Settings; // where it keeps its settings; empty for none
    // Its own version and file version, as its about box shows them; empty
    // for a program without an about box.
    QString ProductVersion = {};
    QString FileVersion = {};
};

std::optional<ProgramUsage> UsageOfProgram(const QString& program)
{
    if (program == QLatin1String("morvell"))
        return ProgramUsage { program, QStringLiteral("[PICTURE]"),
            QStringLiteral("The Morvell! launcher: one window with a button for each task of the suite (album, "
                           "capture, greeting cards, thumbnails and web pages, panoramas, warping, slide shows, "
                           "the screen saver and screenshots)."),
            { QStringLiteral("PICTURE\ta picture file to open in the capture window at once") },
            SettingsIn(QStringLiteral("Software\\Quorbin\\Morvell")),
            QStringLiteral(MORVELL_LAUNCHER_PRODUCT_VERSION), QStringLiteral(MORVELL_LAUNCHER_FILE_VERSION) };
    if (program == QLatin1String("kestrum"))
        return ProgramUsage { program, QStringLiteral("[SHOW]"),
            QStringLiteral("The Morvell! show designer: turns a folder of pictures into a slide show, builds its "
                           "show folder with the player, burns it to CD and hands its pictures to the screen saver."),
            { QStringLiteral("SHOW\ta show file (.ssh) to open at once") },
            SettingsIn(QStringLiteral("Software\\Quorbin\\Slide show")), QStringLiteral(KESTRUM_PRODUCT_VERSION),
            QStringLiteral(KESTRUM_FILE_VERSION) };
    if (program == QLatin1String("plaviso"))
        return ProgramUsage { program, QString(),
            QStringLiteral("The Morvell! show player: plays the slide show in the \"Pictures\" folder beside "
                           "itself full-screen. The show designer copies it into every show folder it builds."),
            {}, SettingsIn(QStringLiteral("Software\\Quorbin\\plaviso")), QStringLiteral(PLAVISO_PRODUCT_VERSION),
            QStringLiteral(PLAVISO_FILE_VERSION) };
    if (program == QLatin1String("dunmere"))
        return ProgramUsage { program, QStringLiteral("[/s | /c]"),
            QStringLiteral("The Morvell! screen saver: shows the pictures of its folder one at a time until a key, "
                           "a mouse button or a move of the mouse ends it."),
            { QStringLiteral("/s\trun the screen saver (the same as no argument)"),
                QStringLiteral("/c\topen the options: picture folder, position, order, size and delay"),
                QStringLiteral("(other)\tany other argument ends the saver at once") },
            SettingsIn(QStringLiteral("Software\\Quorbin\\qbssaver")) };
    if (program == QLatin1String("snapgrab"))
        return ProgramUsage { program, QString(),
            QStringLiteral("The Morvell! screen-capture tool: grabs the screen, lets you mark the part to keep and "
                           "saves it as a picture."),
            {}, QString() };
    return std::nullopt;
}

QString HelpText(const ProgramUsage& usage)
{
    QString text = QStringLiteral("Usage: %1 [OPTION]...").arg(usage.Name);
    if (!usage.Synopsis.isEmpty())
        text += u' ' + usage.Synopsis;
    text += u'\n' + Wrapped(usage.Summary) + QStringLiteral("\n\n");
    QStringList rows = usage.Arguments;
    rows << QStringLiteral("-h, --help\tshow this help and exit") << QStringLiteral("--version\tshow the version and exit")
         << QStringLiteral("--\tend of options: what follows is an argument");
    for (const QString& row : rows) {
        const QString word = row.section(u'\t', 0, 0);
        text += QStringLiteral("  %1 %2\n").arg(word, -12).arg(row.section(u'\t', 1));
    }
    text += u'\n';
    text += Wrapped(usage.Settings.isEmpty()
                    ? QStringLiteral("Settings: none; %1 keeps no settings of its own.").arg(usage.Name)
                    : QStringLiteral("Settings: %1.").arg(usage.Settings))
        + u'\n';
    return text;
}

// "morvell 2.3.1 (Morvell 5.8.0)": the program's own version, the one its
// about box shows, and the suite's; then its file version and the copyright.
QString VersionText(const ProgramUsage& usage)
{
    QString text = usage.Name;
    if (!usage.ProductVersion.isEmpty())
        text += u' ' + usage.ProductVersion;
    text += QStringLiteral(" (Morvell %1)\n").arg(QStringLiteral(MORVELL_VERSION));
    if (!usage.FileVersion.isEmpty())
        text += QStringLiteral("File version %1\n").arg(usage.FileVersion);
    return text + QStringLiteral(MORVELL_COPYRIGHT "\n");
}

} // namespace

std::optional<int> AnswerCommandLine(const char* program, int& argc, char** argv)
{
    const std::optional<ProgramUsage> usage = UsageOfProgram(QString::fromLatin1(program));
    if (!usage)
        return std::nullopt;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (!IsOption(argument))
            continue;
        if (argument == EndOfOptions) {
            // What follows is the program's, whatever it looks like.
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return std::nullopt;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            Print(stdout, HelpText(*usage));
            return 0;
        }
        if (argument == QLatin1String("--version")) {
            Print(stdout, VersionText(*usage));
            return 0;
        }
        Print(stderr, QStringLiteral("%1: unknown option '%2' (try '%1 --help')\n").arg(usage->Name, argument));
        return 2;
    }
    return std::nullopt;
}
