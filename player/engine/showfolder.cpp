#include "showfolder.h"

#include "inifile.h"
#include "outsidefile.h"
#include "paths.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <sys/stat.h>

namespace {
const QString General = QStringLiteral("General");

// A caption cut at its byte limit may end inside a UTF-8 sequence. When the
// rest is UTF-8 with at least one multi-byte character, the broken tail is
// dropped so the caption still reads as UTF-8 and not as Windows-1252.
QByteArray DropBrokenUtf8Tail(const QByteArray& bytes)
{
    int lead = int(bytes.size()) - 1;
    while (lead >= 0 && lead >= bytes.size() - 4 && (uchar(bytes[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0 || uchar(bytes[lead]) < 0xC0)
        return bytes;
    const uchar first = uchar(bytes[lead]);
    const int needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    if (bytes.size() - lead >= needed)
        return bytes;
    const QByteArray rest = bytes.left(lead);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(rest);
    const bool restIsUtf8 = !utf8.hasError() && decoded.size() < rest.size();
    return restIsUtf8 ? rest : bytes;
}

int Clamped(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

TFontLook ReadFontLook(const TCustomIniFile& ini, const QString& prefix, const TFontLook& defaults)
{
    TFontLook font;
    font.Name = ini.ReadString(General, prefix + QStringLiteral(" font name"), defaults.Name);
    font.Size = Clamped(
        ini.ReadInteger(General, prefix + QStringLiteral(" font size"), defaults.Size), MinFontSize, MaxFontSize);
    font.Colour = ColourFromWindows(ini.ReadInteger(General, prefix + QStringLiteral(" font colour"), 0), Qt::black);
    font.Bold = ini.ReadBool(General, prefix + QStringLiteral(" font bold"), defaults.Bold);
    font.Underline = ini.ReadBool(General, prefix + QStringLiteral(" font Underline"), defaults.Underline);
    font.Italic = ini.ReadBool(General, prefix + QStringLiteral(" font Italic"), defaults.Italic);
    return font;
}
} // namespace

QColor ColourFromWindows(qint64 value, const QColor& fallback)
{
    if (value < 0 || value > 0xFFFFFF)
        return fallback;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

bool IsFileInsideFolder(const QString& path, const QString& folder)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    const QString real = file.canonicalFilePath();
    QString root = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || root.isEmpty())
        return false;
    if (!root.endsWith(u'/'))
        root += u'/';
    return real.startsWith(root);
}

QByteArray ReadShowText(const QString& path, qint64 maxBytes)
{
    const TOutsideFile file = ReadOutsideFile(path, maxBytes, TOversize::ReadHead);
    QByteArray bytes = file.Bytes;
    if (file.Cut) {
        const qsizetype lineEnd = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes.truncate(lineEnd + 1);
    }
    return bytes;
}

bool IsPlainFileName(const QString& entry)
{
    if (entry.isEmpty() || entry == u"." || entry == u"..")
        return false;
    for (const QChar c : entry)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

TShowFolder::TShowFolder(const QString& folder)
    : m_folder(folder)
{
    while (m_folder.size() > 1 && m_folder.endsWith(u'/'))
        m_folder.chop(1);
}

QString TShowFolder::FindFile(const QString& name) const
{
    if (!IsPlainFileName(name))
        return {};
    const QString path = ResolveInFolder(m_folder, name);
    return !path.isEmpty() && IsFileInsideFolder(path, m_folder) ? path : QString();
}

QString TShowFolder::FileProblem(const QString& name) const
{
    if (!IsPlainFileName(name))
        return QStringLiteral("It is not the name of a file in the show's folder.");
    const QString path = ResolveInFolder(m_folder, name);
    if (path.isEmpty())
        return QStringLiteral("There is no such file.");
    const QString problem = OutsideFileProblem(path, std::numeric_limits<qint64>::max(), m_folder);
    return problem == QStringLiteral("It lies outside its folder.")
        ? QStringLiteral("It is a link to a file outside the show's folder.")
        : problem;
}

struct TShowFolder::OptionsCache {
    QString path;
    struct stat stamp { };
    std::unique_ptr<TMemIniFile> ini;
};

const TCustomIniFile* TShowFolder::Options() const
{
    const QString path = OptionsFile();
    struct stat now { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &now) != 0)
        return nullptr;
    OptionsCache* cache = m_options.get();
    const auto same = [&now](const struct stat& then) {
        return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_size == now.st_size
            && then.st_mtim.tv_sec == now.st_mtim.tv_sec && then.st_mtim.tv_nsec == now.st_mtim.tv_nsec
            && then.st_ctim.tv_sec == now.st_ctim.tv_sec && then.st_ctim.tv_nsec == now.st_ctim.tv_nsec;
    };
    if (cache && cache->ini && cache->path == path && same(cache->stamp))
        return cache->ini.get();
    // A reader that never opens the file itself: only the bounded bytes go in.
    auto ini = std::make_unique<TMemIniFile>(QString());
    ini->SetStrings(SplitLines(DecodeText(ReadShowText(path, MaxOptionsBytes))));
    if (!m_options)
        m_options = std::make_shared<OptionsCache>();
    m_options->path = path;
    m_options->stamp = now;
    m_options->ini = std::move(ini);
    return m_options->ini.get();
}

TPictureList TShowFolder::BuildPictureList() const
{
    TPictureList list;
    const QString order = FindFile(QStringLiteral("rozar.ord"));
    if (!order.isEmpty()) {
        for (const QString& line : SplitLines(DecodeText(ReadShowText(order, MaxOrderBytes))))
            if (IsPlainFileName(line) && line.toUtf8().size() <= MaxEntryBytes)
                list.Entries << line;
        return list;
    }
    // Without an order file: the JPEG and BMP files, sorted, each name once.
    list.Sorted = true;
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& ext : { QStringLiteral(".jpg"), QStringLiteral(".bmp") })
        for (const QString& name : names)
            if (name.size() > 3 && HasExtension(name, ext))
                list.Entries << name.toLower();
    std::sort(list.Entries.begin(), list.Entries.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    list.Entries.erase(std::unique(list.Entries.begin(), list.Entries.end(),
                           [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
        list.Entries.end());
    return list;
}

QString TShowFolder::CompanionName(const QString& entry, const QString& ext)
{
    const qsizetype dot = entry.indexOf(u'.');
    return (dot < 0 ? entry : entry.left(dot)) + ext;
}

QString TShowFolder::CompanionBase(const QString& entry) const
{
    return JoinPath(m_folder, CompanionName(entry, QString()));
}

QString TShowFolder::CompanionFile(const QString& entry, const QString& ext) const
{
    return FindFile(CompanionName(entry, ext));
}

QString TShowFolder::ReadCaption(const QString& entry) const
{
    const TOutsideFile file
        = ReadOutsideFile(CompanionFile(entry, QStringLiteral(".hd")), MaxCaptionBytes, TOversize::ReadHead, m_folder);
    QByteArray bytes = file.Bytes;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    else if (file.Cut)
        bytes = DropBrokenUtf8Tail(bytes);
    return DecodeText(bytes);
}

QStringList TShowFolder::ReadDescription(const QString& entry) const
{
    const TOutsideFile file
        = ReadOutsideFile(CompanionFile(entry, QStringLiteral(".ft")), MaxDescriptionBytes, TOversize::ReadHead, m_folder);
    QByteArray bytes = file.Bytes;
    if (file.Cut)
        bytes = DropBrokenUtf8Tail(bytes);
    return SplitLines(DecodeText(bytes));
}

TTransitionSettings TShowFolder::ReadTransitionSettings(const QString& entry) const
{
    TTransitionSettings settings;
    const TCustomIniFile* options = Options();
    if (!options)
        return settings;
    const TCustomIniFile& ini = *options;
    settings.Transition = ini.ReadInteger(entry, QStringLiteral("Transition"), 0);
    settings.TransitionSpeed = Clamped(
        ini.ReadInteger(entry, QStringLiteral("Transition speed"), 20), MinTransitionSpeed, MaxTransitionSpeed);
    return settings;
}

TShowLook TShowFolder::ReadShowLook() const
{
    TShowLook look;
    const TCustomIniFile* options = Options();
    if (!options)
        return look;
    const TCustomIniFile& ini = *options;
    const QColor grey = ColourFromWindows(DefaultShowColour, Qt::gray);
    const auto colour = [&](const char* key) {
        return ColourFromWindows(ini.ReadInteger(General, QLatin1String(key), DefaultShowColour), grey);
    };
    look.Present = true;
    look.CaptionColour = colour("Caption Colour");
    look.FrameColour = colour("Frame Colour");
    look.FooterColour = colour("Footer Colour");
    look.DescriptionColour = colour("Description Colour");
    look.CurtainColour = colour("Curtain Colour");
    TFontLook captionDefaults;
    captionDefaults.Size = 20;
    captionDefaults.Bold = true;
    captionDefaults.Italic = true;
    look.CaptionFont = ReadFontLook(ini, QStringLiteral("Caption"), captionDefaults);
    look.DescriptionFont = ReadFontLook(ini, QStringLiteral("Description"), TFontLook());
    look.MaxEnlarge = Clamped(ini.ReadInteger(General, QStringLiteral("MaxEnlarge"), 150), MinEnlarge, MaxEnlargeLimit);
    look.Repeat = ini.ReadBool(General, QStringLiteral("Repeat"), false);
    look.VidAutoClose = ini.ReadBool(General, QStringLiteral("VidAutoClose"), true);
    return look;
}

void TShowFolder::ReadPlaybackOptions(TPlayerSettings& settings, bool videoAvailable) const
{
    if (const TCustomIniFile* options = Options()) {
        const TCustomIniFile& ini = *options;
        if (settings.Delay < 0)
            settings.Delay = ini.ReadInteger(General, QStringLiteral("Delay"), 5);
        settings.ShowVid = ini.ReadBool(General, QStringLiteral("ShowVid"), true);
        settings.Sounds = ini.ReadBool(General, QStringLiteral("Sounds"), true);
        settings.WaitSounds = ini.ReadBool(General, QStringLiteral("WaitSounds"), true);
        settings.VidAutoClose = ini.ReadBool(General, QStringLiteral("VidAutoClose"), true);
        if (settings.ButSize < 0)
            settings.ButSize = ini.ReadInteger(General, QStringLiteral("ButSize"), 1);
    } else {
        // A folder without show options plays with fixed values, whatever
        // the player state key says.
        settings.ShowVid = settings.Sounds = settings.WaitSounds = true;
        settings.Delay = 5;
        settings.ButSize = 1;
    }
    if (!videoAvailable)
        settings.ShowVid = false;
}

int StartIndexFor(const TPictureList& list, const QString& lastImage)
{
    const QStringList& entries = list.Entries;
    if (lastImage.isEmpty() || entries.isEmpty())
        return 0;
    qsizetype found = entries.indexOf(lastImage);
    for (qsizetype i = 0; found < 0 && i < entries.size(); ++i)
        if (entries[i].compare(lastImage, Qt::CaseInsensitive) == 0)
            found = i;
    if (found >= 0)
        return int(std::max<qsizetype>(found - 1, 0));
    if (!list.Sorted)
        return 0;
    // Not in a sorted list: stop where the name would stand.
    const QByteArray wanted = lastImage.toUtf8();
    int index = 0;
    while (index < entries.size() - 1 && wanted > entries[index].toUtf8())
        ++index;
    return index > 0 ? index - 1 : 0;
}
