/*
 * Loads and saves what the preferences dialog edits: the album settings through the same reader
 * the album uses, plus the folder history taken from its subkey's values. Saving writes the
 * settings first and touches the history only when every settings write succeeded, handing back
 * the store's error text on the first refusal. AddToHistory keeps the list most recent first and
 * bounded before it is saved.
 */
#include "albumpreferences.h"

#include "regstore.h"

TAlbumPreferences LoadAlbumPreferences()
{
    TAlbumPreferences p;
    // The same reading as the album's, so the dialog shows what the album uses.
    p.Settings = ReadAlbumSettings();
    const TRegIniFile history(QLatin1Char('\\') + AlbumHistoryKey, false);
    for (const QString& line : history.ReadSectionValues(QString())) {
        // Each line is name=value; only the value, the folder, is kept, and a line with no '=' is
        // skipped.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            p.History.append(line.mid(equals + 1));
    }
    return p;
}

bool SaveAlbumPreferences(const TAlbumPreferences& p, QString* errorText)
{
    TRegIniFile key(QLatin1Char('\\') + AlbumSettingsKey, true);
    const TAlbumSettings& s = p.Settings;
    const QString none;
    // && stops at the first refused write, so the values after it are not written.
    const bool settingsWritten = key.WriteInteger(none, QStringLiteral("Rows"), s.Rows)
        && key.WriteInteger(none, QStringLiteral("Cols"), s.Cols)
        && key.WriteString(none, QStringLiteral("Photo source"), s.PhotoSource)
        && key.WriteString(none, QStringLiteral("Start file"), s.SaveStart ? s.StartFile : QString())
        && key.WriteBool(none, QStringLiteral("Save start"), s.SaveStart)
        && key.WriteInteger(none, QStringLiteral("Background"), s.Background)
        && key.WriteInteger(none, QStringLiteral("Selected"), s.Selected)
        && key.WriteInteger(none, QStringLiteral("Unselected"), s.Unselected);
    if (!settingsWritten) {
        if (errorText)
            *errorText = key.ErrorText();
        return false;
    }
    TRegIniFile history(QLatin1Char('\\') + AlbumHistoryKey, true);
    for (int i = 0; i < p.History.size(); ++i) {
        if (!history.WriteString(none, QString::number(i), p.History[i])) {
            if (errorText)
                *errorText = history.ErrorText();
            return false;
        }
    }
    return true;
}

void AddToHistory(QStringList& history, const QString& folder)
{
    // Only the last matching entry is removed, which frees its slot before trimming.
    const int at = history.lastIndexOf(folder);
    if (at >= 0)
        history.removeAt(at);
    // E.g. ten entries without the folder: index 9 is dropped, leaving nine, and the prepend makes
    // ten again.
    while (history.size() > AlbumHistoryLength - 1)
        history.removeAt(AlbumHistoryLength - 1);
    history.prepend(folder);
}
