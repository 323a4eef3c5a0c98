/*
 * Implements the registry classes over the settings store: every read loads the current tree of
 * RootKey through RegistryFile::Load, and every write runs a lambda on the latest tree through
 * Change, under the store's lock. TRegistry keeps only the open key's path, its root and a
 * read-only flag, and failures land in m_error through Fail. TRegIniFile turns a section into a
 * subkey path below the open key and reuses the same helpers.
 */
#include "regstore.h"

#include "text.h"

namespace {

int textToInt(const std::optional<QString>& text, int def)
{
    return text ? ParseIntOr(*text, def) : def;
}

bool textToBool(const std::optional<QString>& text, bool def)
{
    if (!text)
        return def;
    bool ok = false;
    // Trimmed and read as a 64-bit decimal, so " 5 " reads true, "0" false, and "yes" or "1.5"
    // give the default.
    const qlonglong number = text->trimmed().toLongLong(&ok, 10);
    return ok ? number != 0 : def;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// ---- TRegistry

bool TRegistry::Fail(const QString& message) const
{
    // Fail is const and m_error mutable so read helpers and change lambdas can record a reason;
    // returning false lets callers write return Fail(...).
    m_error = message;
    return false;
}

std::optional<QStringList> TRegistry::ResolveKey(const QString& key) const
{
    const std::optional<QStringList> names = SplitKeyPath(key);
    if (!names)
        return std::nullopt;
    // The leading separator is checked on the raw text because SplitKeyPath drops empty parts.
    // With "Software\Quorbin" open, "Player" gives Software, Quorbin, Player while "\Player" gives
    // Player alone; with no key open, every name counts from the root.
    const bool fromRoot = key.startsWith(u'\\') || key.startsWith(u'/');
    if (fromRoot || !KeyOpened())
        return names;
    return m_path + *names;
}

std::optional<QStringList> TRegistry::OpenPath() const
{
    return KeyOpened() ? std::optional<QStringList>(m_path) : std::nullopt;
}

std::shared_ptr<const RegistryTree> TRegistry::Content() const
{
    // Each call reads the file again, so reads see other programs' writes; no error pointer is
    // passed, so an unreadable store reads as empty here.
    return RegistryFile(RootKey).Load();
}

std::optional<QString> TRegistry::ReadValue(const std::optional<QStringList>& path, const QString& name) const
{
    return path ? Content()->Value(*path, name) : std::nullopt;
}

bool TRegistry::Change(const std::function<bool(RegistryTree&)>& change)
{
    QString error;
    const bool ok = RegistryFile(RootKey).Update(change, &error);
    // When the lambda gives up through Fail, Update returns false with no text, so the reason Fail
    // stored is kept instead of being overwritten.
    if (!ok && !error.isEmpty())
        m_error = error;
    return ok;
}

bool TRegistry::Writable() const
{
    return !m_readOnly || Fail(QStringLiteral("The key was opened read-only"));
}

bool TRegistry::WriteValue(
    const std::optional<QStringList>& path, const QString& name, const QString& data, bool createKey)
{
    ClearError();
    // With a key open, a missing path means a name was rejected by SplitKeyPath; otherwise
    // OpenPath itself gave nothing.
    if (!path)
        return Fail(KeyOpened() ? QStringLiteral("Invalid key name") : QStringLiteral("No key is open"));
    if (path->isEmpty())
        return Fail(QStringLiteral("The root key holds no values"));
    if (!Writable())
        return false;
    return Change([&](RegistryTree& tree) {
        // The key is checked again under the lock because another program may have deleted it
        // since it was opened; giving up here saves nothing.
        if (createKey)
            tree.CreateKey(*path);
        else if (!tree.KeyExists(*path))
            return Fail(QStringLiteral("The key %1 no longer exists").arg(JoinKeyPath(*path)));
        return tree.SetValue(*path, name, data);
    });
}

bool TRegistry::open(const QString& key, bool canCreate, bool readOnly)
{
    ClearError();
    const std::optional<QStringList> path = ResolveKey(key);
    if (!path)
        return Fail(QStringLiteral("Invalid key name \"%1\"").arg(key));
    // The check runs on a snapshot without the lock; only a missing key that may be created takes
    // it, and CreateKey leaves a key another program made meanwhile as it is.
    if (!Content()->KeyExists(*path)) {
        if (!canCreate)
            return Fail(QStringLiteral("The key %1 does not exist").arg(JoinKeyPath(*path)));
        if (!Change([&](RegistryTree& tree) {
                tree.CreateKey(*path);
                return true;
            }))
            return false;
    }
    // State changes only after every check passed, so a failed open leaves the previous key open.
    // m_openRoot makes a later change of RootKey read as closed.
    m_open = true;
    m_readOnly = readOnly;
    m_openRoot = RootKey;
    m_path = *path;
    return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    return open(key, canCreate, false);
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    return open(key, false, true);
}

void TRegistry::CloseKey()
{
    m_open = false;
    m_readOnly = false;
    m_path.clear();
}

bool TRegistry::KeyOpened() const
{
    return m_open && m_openRoot == RootKey;
}

QString TRegistry::CurrentPath() const
{
    return KeyOpened() ? JoinKeyPath(m_path) : QString();
}

bool TRegistry::KeyExists(const QString& key) const
{
    const std::optional<QStringList> path = ResolveKey(key);
    return path && Content()->KeyExists(*path);
}

bool TRegistry::DeleteKey(const QString& key)
{
    ClearError();
    const std::optional<QStringList> path = ResolveKey(key);
    if (!path)
        return Fail(QStringLiteral("Invalid key name \"%1\"").arg(key));
    if (path->isEmpty())
        return Fail(QStringLiteral("The root key cannot be deleted"));
    // Most deletes find nothing (the designer clears the player's key at
    // every start), and those need no lock.
    if (!Content()->KeyExists(*path))
        return Fail(QStringLiteral("The key %1 does not exist").arg(JoinKeyPath(*path)));
    // If the key vanished between the check and the lock, tree.DeleteKey returns false and the
    // call fails with no error text.
    return Change([&](RegistryTree& tree) { return tree.DeleteKey(*path); });
}

QStringList TRegistry::GetKeyNames() const
{
    const std::optional<QStringList> path = OpenPath();
    return path ? Content()->KeyNames(*path) : QStringList();
}

QStringList TRegistry::GetValueNames() const
{
    const std::optional<QStringList> path = OpenPath();
    return path ? Content()->ValueNames(*path) : QStringList();
}

bool TRegistry::ValueExists(const QString& name) const
{
    return ReadValue(OpenPath(), name).has_value();
}

QString TRegistry::ReadString(const QString& name, const QString& def) const
{
    return ReadValue(OpenPath(), name).value_or(def);
}

int TRegistry::ReadInteger(const QString& name, int def) const
{
    return textToInt(ReadValue(OpenPath(), name), def);
}

bool TRegistry::ReadBool(const QString& name, bool def) const
{
    return textToBool(ReadValue(OpenPath(), name), def);
}

bool TRegistry::WriteString(const QString& name, const QString& value)
{
    return WriteValue(OpenPath(), name, value, false);
}

bool TRegistry::WriteInteger(const QString& name, int value)
{
    return WriteString(name, QString::number(value));
}

bool TRegistry::WriteBool(const QString& name, bool value)
{
    return WriteString(name, boolText(value));
}

bool TRegistry::DeleteValue(const QString& name)
{
    ClearError();
    const std::optional<QStringList> path = OpenPath();
    if (!path)
        return Fail(QStringLiteral("No key is open"));
    return Writable() && Change([&](RegistryTree& tree) { return tree.DeleteValue(*path, name); });
}

// ---- TRegIniFile

TRegIniFile::TRegIniFile(const QString& key, bool create, RegRoot root)
    : TRegistry(root)
{
    // No key is open yet, so key counts from the root. When it is missing and not created,
    // OpenPath stays empty: reads give defaults and writes fail with "No key is open".
    OpenKey(key, create);
}

std::optional<QStringList> TRegIniFile::SectionPath(const QString& section) const
{
    // Section "" splits to no names and gives the open key itself; "A\B" adds two levels. Nothing
    // results without an open key or when a name holds a control character.
    const std::optional<QStringList> base = OpenPath();
    const std::optional<QStringList> names = SplitKeyPath(section);
    if (!base || !names)
        return std::nullopt;
    return *base + *names;
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& def) const
{
    return ReadValue(SectionPath(section), ident).value_or(def);
}

bool TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const std::optional<QStringList> path = SectionPath(section);
    // The open key itself must still exist; a section is made on demand.
    const bool isSubkey = path && path->size() > OpenPath()->size();
    // With "Software\Quorbin" open, section "Player" gives three names against two, so the subkey
    // is created; section "" gives equal sizes and needs the key to exist. OpenPath is
    // dereferenced only when path is set, which implies an open key.
    return WriteValue(path, ident, value, isSubkey);
}

int TRegIniFile::ReadInteger(const QString& section, const QString& ident, int def) const
{
    return textToInt(ReadValue(SectionPath(section), ident), def);
}

bool TRegIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    return WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool def) const
{
    return textToBool(ReadValue(SectionPath(section), ident), def);
}

bool TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    return WriteString(section, ident, boolText(value));
}

QStringList TRegIniFile::ReadSection(const QString& section) const
{
    const std::optional<QStringList> path = SectionPath(section);
    return path ? Content()->ValueNames(*path) : QStringList();
}

QStringList TRegIniFile::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    const std::optional<QStringList> path = SectionPath(section);
    if (!path)
        return lines;
    // The tree is loaded once so the names and their texts come from the same snapshot.
    const std::shared_ptr<const RegistryTree> tree = Content();
    for (const QString& name : tree->ValueNames(*path)) {
        const QString text = tree->Value(*path, name).value_or(QString());
        if (!text.isEmpty())
            lines.append(name + u'=' + text);
    }
    return lines;
}

QStringList TRegIniFile::ReadSections() const
{
    return GetKeyNames();
}

bool TRegIniFile::EraseSection(const QString& section)
{
    ClearError();
    const std::optional<QStringList> path = SectionPath(section);
    if (!path)
        return Fail(QStringLiteral("No key is open"));
    if (!Writable())
        return false;
    if (path->isEmpty())
        return Fail(QStringLiteral("The root key cannot be erased"));
    // Equal lengths mean section "": the open key is emptied but kept, so it stays open; any other
    // section loses its subkey.
    const bool wholeKey = path->size() == OpenPath()->size();
    return Change([&](RegistryTree& tree) { return wholeKey ? tree.ClearKey(*path) : tree.DeleteKey(*path); });
}

bool TRegIniFile::DeleteKey(const QString& section, const QString& ident)
{
    ClearError();
    const std::optional<QStringList> path = SectionPath(section);
    if (!path)
        return Fail(QStringLiteral("No key is open"));
    // A missing key or value makes the change give up, so nothing is saved.
    return Writable() && Change([&](RegistryTree& tree) { return tree.DeleteValue(*path, ident); });
}
