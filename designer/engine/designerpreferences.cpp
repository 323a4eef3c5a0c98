/*
 * Reads and writes the designer's preferences in two keys: the designer key holds folders, hand
 * and default transition, and the show options key holds delay, flags, colours and fonts. Reading
 * starts from a default-constructed TDesignerPreferences and falls back to it value by value.
 * Writing goes through OrderedWriter, which stops at the first refused value and keeps that error
 * text. The show key is written only after the designer key raised no error.
 */
#include "designerpreferences.h"

#include "designersettings.h"
#include "regstore.h"

namespace {
// Reading and writing both open their keys through this, so they use the same form: key "X"
// becomes "\X".
QString RootedPath(const char* key)
{
    return QLatin1Char('\\') + QLatin1String(key);
}

// The font values share one naming: "<role> font name", "... size", ...
// Italic and underline are read in the spelling the player uses.
TFontPreference ReadFont(const TRegIniFile& key, const QString& role, const TFontPreference& defaults)
{
    // Role "Caption" with part "size" gives "Caption font size".
    const auto name = [&role](const char* part) { return role + QStringLiteral(" font ") + QLatin1String(part); };
    TFontPreference font;
    // Each value that cannot be read takes the matching field of defaults.
    font.Name = key.ReadString(QString(), name("name"), defaults.Name);
    font.Size = key.ReadInteger(QString(), name("size"), defaults.Size);
    font.Colour = key.ReadInteger(QString(), name("colour"), defaults.Colour);
    font.Bold = key.ReadBool(QString(), name("bold"), defaults.Bold);
    font.Italic = key.ReadBool(QString(), name("Italic"), defaults.Italic);
    font.Underline = key.ReadBool(QString(), name("Underline"), defaults.Underline);
    return font;
}

// Writes values one after the other until the store refuses one.
class OrderedWriter {
public:
    explicit OrderedWriter(const char* keyPath)
        : m_key(RootedPath(keyPath), true)
    {
        // A key that fails to open sets the error at once, so every later write on this writer is
        // skipped.
        if (!m_key.KeyOpened())
            m_error = m_key.ErrorText();
    }
    void Text(const QString& name, const QString& value)
    {
        // Once m_error holds text, no further write is tried. The first failure's text is the one
        // kept, and the values after it in the same key are not written.
        if (m_error.isEmpty() && !m_key.WriteString(QString(), name, value))
            m_error = m_key.ErrorText();
    }
    void Number(const QString& name, int value) { Text(name, QString::number(value)); }
    // Flags are stored as the text "1" or "0" and numbers as decimal text, all through
    // WriteString.
    void Flag(const QString& name, bool value) { Text(name, value ? QStringLiteral("1") : QStringLiteral("0")); }
    void Font(const QString& role, const TFontPreference& font)
    {
        // Six values per font, in this fixed order; a refusal partway through leaves the earlier
        // ones written.
        Text(role + QStringLiteral(" font name"), font.Name);
        Number(role + QStringLiteral(" font size"), font.Size);
        Number(role + QStringLiteral(" font colour"), font.Colour);
        Flag(role + QStringLiteral(" font bold"), font.Bold);
        Flag(role + QStringLiteral(" font italic"), font.Italic);
        Flag(role + QStringLiteral(" font underline"), font.Underline);
    }
    const QString& Error() const { return m_error; }

private:
    TRegIniFile m_key;
    QString m_error;
};
} // namespace

TDesignerPreferences ReadDesignerPreferences()
{
    // Supplies the fallback for each value read below.
    const TDesignerPreferences defaults;
    TDesignerPreferences read;
    const TRegIniFile designer(RootedPath(DesignerSettingsKey), false);
    // The folders fall back to an empty string and not to defaults, so a folder with no stored
    // value reads as empty.
    const auto text = [&designer](const char* name) { return designer.ReadString(QString(), QLatin1String(name), {}); };
    read.PictureDirectory = text("Picture directory");
    read.AutoDirectory = text("Auto directory");
    read.SoundDirectory = text("Sound directory");
    read.VideoDirectory = text("Video directory");
    read.WpDirectory = text("Wp directory");
    read.LeftHand = designer.ReadBool(QString(), QStringLiteral("Left hand"), defaults.LeftHand);
    // ShowWizard is not read from the store: it is false whatever was written.
    read.ShowWizard = false;
    read.DefaultTransition
        = designer.ReadInteger(QString(), QStringLiteral("Default transition"), defaults.DefaultTransition);
    read.DefaultTransitionSpeed
        = designer.ReadInteger(QString(), QStringLiteral("Default transition speed"), defaults.DefaultTransitionSpeed);

    const TRegIniFile show(RootedPath(ShowOptionsKey), false);
    const auto number
        = [&show](const char* name, int def) { return show.ReadInteger(QString(), QLatin1String(name), def); };
    const auto flag
        = [&show](const char* name, bool def) { return show.ReadBool(QString(), QLatin1String(name), def); };
    read.Delay = number("Delay", defaults.Delay);
    read.ShowVid = flag("ShowVid", defaults.ShowVid);
    read.VidAutoClose = flag("VidAutoClose", defaults.VidAutoClose);
    read.Sounds = flag("Sounds", defaults.Sounds);
    read.WaitSounds = flag("WaitSounds", defaults.WaitSounds);
    read.Repeat = flag("Repeat", defaults.Repeat);
    // An enlargement below 1 is replaced here, e.g. 0 becomes CorrectedMaxEnlarge. Delay is taken
    // as stored and is corrected only on writing.
    read.MaxEnlarge = CorrectMaxEnlarge(number("MaxEnlarge", defaults.MaxEnlarge));
    read.ButSize = number("ButSize", defaults.ButSize);
    read.ButtonColour = number("Button colour", defaults.ButtonColour);
    read.CaptionColour = number("Caption colour", defaults.CaptionColour);
    read.FrameColour = number("Frame colour", defaults.FrameColour);
    read.FooterColour = number("Footer colour", defaults.FooterColour);
    read.DescriptionColour = number("Description colour", defaults.DescriptionColour);
    read.CurtainColour = number("Curtain colour", defaults.CurtainColour);
    read.CaptionFont = ReadFont(show, QStringLiteral("Caption"), defaults.CaptionFont);
    read.DescriptionFont = ReadFont(show, QStringLiteral("Description"), defaults.DescriptionFont);
    return read;
}

int CorrectDelay(int seconds)
{
    // A delay of -5 or 0 becomes CorrectedDelaySeconds; 7 stays 7.
    return seconds <= 0 ? CorrectedDelaySeconds : seconds;
}

int CorrectMaxEnlarge(int percent)
{
    // 0 or a negative value becomes CorrectedMaxEnlarge; 1 and above pass through unchanged.
    return percent < 1 ? CorrectedMaxEnlarge : percent;
}

bool WriteDesignerPreferences(const TDesignerPreferences& preferences, QString* error)
{
    const TDesignerPreferences& p = preferences;
    // The designer values go first. Any failure here returns before the show key is opened, so the
    // show options stay as they were.
    OrderedWriter designer(DesignerSettingsKey);
    designer.Text(QStringLiteral("Picture Directory"), p.PictureDirectory);
    designer.Flag(QStringLiteral("Show wizard"), p.ShowWizard);
    designer.Flag(QStringLiteral("Left hand"), p.LeftHand);
    designer.Text(QStringLiteral("Auto Directory"), p.AutoDirectory);
    designer.Text(QStringLiteral("Sound Directory"), p.SoundDirectory);
    designer.Text(QStringLiteral("Video Directory"), p.VideoDirectory);
    designer.Text(QStringLiteral("Wp Directory"), p.WpDirectory);
    designer.Number(QStringLiteral("Default transition"), p.DefaultTransition);
    designer.Number(QStringLiteral("Default transition speed"), p.DefaultTransitionSpeed);
    if (!designer.Error().isEmpty()) {
        // error may be null; the failure is then reported only by the false result.
        if (error)
            *error = designer.Error();
        return false;
    }

    OrderedWriter show(ShowOptionsKey);
    // Stored corrected, so a delay of 0 in the preferences reaches the store as
    // CorrectedDelaySeconds.
    show.Number(QStringLiteral("Delay"), CorrectDelay(p.Delay));
    show.Flag(QStringLiteral("ShowVid"), p.ShowVid);
    show.Flag(QStringLiteral("Sounds"), p.Sounds);
    show.Flag(QStringLiteral("WaitSounds"), p.WaitSounds);
    show.Flag(QStringLiteral("Repeat"), p.Repeat);
    show.Flag(QStringLiteral("VidAutoClose"), p.VidAutoClose);
    show.Number(QStringLiteral("MaxEnlarge"), CorrectMaxEnlarge(p.MaxEnlarge));
    show.Number(QStringLiteral("ButSize"), p.ButSize);
    show.Number(QStringLiteral("Button colour"), p.ButtonColour);
    show.Number(QStringLiteral("Caption colour"), p.CaptionColour);
    show.Number(QStringLiteral("Frame colour"), p.FrameColour);
    show.Number(QStringLiteral("Footer colour"), p.FooterColour);
    show.Number(QStringLiteral("Description colour"), p.DescriptionColour);
    show.Number(QStringLiteral("Curtain colour"), p.CurtainColour);
    show.Font(QStringLiteral("Description"), p.DescriptionFont);
    show.Font(QStringLiteral("Caption"), p.CaptionFont);
    // A failure here comes after the designer key has been written, so the two keys are not
    // updated as one.
    if (!show.Error().isEmpty()) {
        if (error)
            *error = show.Error();
        return false;
    }
    return true;
}
