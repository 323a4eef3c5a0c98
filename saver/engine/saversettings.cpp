/*
 * Reads and writes the saver's five values in the settings store through TRegIniFile, under value
 * names shared by both directions. Reading opens "Software" and then the saver subkey, creating
 * neither. Writing opens the full key with creation and stops at the first write the store
 * refuses. The default picture folder is located under the Windows folder.
 */
#include "saversettings.h"

#include "paths.h"
#include "regstore.h"
#include "text.h"

namespace {
const QString ImageDirectoryName = QStringLiteral("Image Directory");
const QString PositionName = QStringLiteral("Position");
const QString OrderName = QStringLiteral("Order");
const QString SizeName = QStringLiteral("Size");
const QString DelayName = QStringLiteral("Delay");
} // namespace

QString DefaultSaverFolder()
{
    const QString relative = QStringLiteral("qbssaver/pictures");
    const QString existing = ResolvePath(WindowsFolder(), relative);
    // When ResolvePath finds no existing match it returns empty, and the plain joined path is
    // returned instead, so a folder that does not exist still yields a path.
    return existing.isEmpty() ? JoinPath(WindowsFolder(), relative) : existing;
}

SaverSettings ReadSaverSettings(const QString& defaultFolder)
{
    SaverSettings settings;
    // Set before the store is opened, so a missing key still gives defaultFolder.
    settings.ImageDirectory = defaultFolder;
    TRegIniFile store(QStringLiteral("Software"), false);
    // False asks the store not to create anything; if either step fails, every field keeps its
    // default.
    if (!store.KeyOpened() || !store.OpenKey(QStringLiteral("Quorbin\\qbssaver"), false))
        return settings;
    // Each read passes the field's current value as the default, so a missing value leaves the
    // struct default in place.
    settings.ImageDirectory = store.ReadString(QString(), ImageDirectoryName, defaultFolder);
    settings.RandomPosition = store.ReadBool(QString(), PositionName, settings.RandomPosition);
    settings.RandomOrder = store.ReadBool(QString(), OrderName, settings.RandomOrder);
    settings.RandomSize = store.ReadBool(QString(), SizeName, settings.RandomSize);
    settings.Delay = store.ReadInteger(QString(), DelayName, settings.Delay);
    return settings;
}

bool WriteSaverSettings(const SaverSettings& settings, QString* errorText)
{
    // A new user has no "Software" key yet, so the whole path is created.
    TRegIniFile store(QString::fromLatin1(SaverSettingsKey), true);
    // The && chain stops at the first refused write, so the values written before it stay in the
    // store while the later ones are not attempted.
    const bool written = store.KeyOpened() && store.WriteString(QString(), ImageDirectoryName, settings.ImageDirectory)
        && store.WriteBool(QString(), PositionName, settings.RandomPosition)
        && store.WriteBool(QString(), OrderName, settings.RandomOrder)
        && store.WriteBool(QString(), SizeName, settings.RandomSize)
        && store.WriteInteger(QString(), DelayName, settings.Delay);
    // ErrorText then describes the write that failed; callers that pass no pointer get only the
    // false result.
    if (!written && errorText)
        *errorText = store.ErrorText();
    return written;
}
