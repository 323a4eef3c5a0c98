#pragma once
// The registry as the program code knows it: TRegistry opens a key of a root
// and reads and writes its values; TRegIniFile reads and writes them in INI
// terms, a section being a subkey. Every value is text (numbers in decimal,
// booleans "1" and "0"), and every read names its default. Keys and values
// live in the settings store (regfile.h), shared by every program of the user.
//
// Key paths use "\" (or "/") between names. A path that starts with "\" is
// taken from the root; any other is taken below the open key, as the VCL
// does. Key and value names are matched without regard to case.
#include "regfile.h"

#include <QString>
#include <QStringList>
#include <optional>

inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;
inline constexpr RegRoot HKEY_LOCAL_MACHINE = RegRoot::LocalMachine;
inline constexpr RegRoot HKEY_CLASSES_ROOT = RegRoot::ClassesRoot;

class TRegistry {
public:
    TRegistry() = default;
    explicit TRegistry(RegRoot root)
        : RootKey(root)
    { }

    // The root that the next OpenKey starts from. Changing it closes the key.
    RegRoot RootKey = RegRoot::CurrentUser;

    // Opens a key, creating it (and its parents) when canCreate. Fails when
    // the key is missing and canCreate is false, or when a name holds a
    // control character; the open key then stays as it was. "" or "\" opens
    // the root itself, which lists keys but holds no values.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens an existing key; writes through it fail.
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyOpened() const;
    // The open key's path as it was opened, without a leading "\".
    QString CurrentPath() const;

    bool KeyExists(const QString& key) const;
    // Deletes a key with all its subkeys. The root cannot be deleted.
    bool DeleteKey(const QString& key);
    // Subkeys of the open key in case-insensitive order, as the registry
    // lists them.
    QStringList GetKeyNames() const;
    // Values of the open key in the order they were first written.
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name, const QString& def = QString()) const;
    // A value that is not a whole decimal number reads as def.
    int ReadInteger(const QString& name, int def = 0) const;
    // A whole number in text, non-zero meaning true; anything else reads as def.
    bool ReadBool(const QString& name, bool def = false) const;
    // Writes into the open key, which must still exist. A name that differs
    // only in case from an existing value replaces that value in its place.
    // False when nothing was written; ErrorText() says why.
    bool WriteString(const QString& name, const QString& value);
    bool WriteInteger(const QString& name, int value);
    bool WriteBool(const QString& name, bool value);
    bool DeleteValue(const QString& name);

    // Why the last write, open or delete failed (empty after a success).
    QString ErrorText() const { return m_error; }

protected:
    // The path of a key named relative to the open key (or from the root
    // when it starts with "\"); nothing when a name is unusable.
    std::optional<QStringList> ResolveKey(const QString& key) const;
    // The open key's path below the root; nothing when no key is open.
    std::optional<QStringList> OpenPath() const;
    // The store of RootKey as it is now.
    std::shared_ptr<const RegistryTree> Content() const;
    // A value of the key at path, or nothing.
    std::optional<QString> ReadValue(const std::optional<QStringList>& path, const QString& name) const;
    // Writes a value into the key at path; creates the key first when
    // createKey, else the key must exist.
    bool WriteValue(const std::optional<QStringList>& path, const QString& name, const QString& data, bool createKey);
    // Runs a change of the store under its lock.
    bool Change(const std::function<bool(RegistryTree&)>& change);
    bool Fail(const QString& message) const;
    void ClearError() const { m_error.clear(); }
    bool Writable() const;

private:
    bool open(const QString& key, bool canCreate, bool readOnly);

    bool m_open = false;
    bool m_readOnly = false;
    RegRoot m_openRoot = RegRoot::CurrentUser;
    QStringList m_path;
    mutable QString m_error;
};

class TRegIniFile : public TRegistry {
public:
    // Opens key below the root, creating it unless create is false. When it
    // is missing and not created, every read gives its default and writes do
    // nothing.
    explicit TRegIniFile(const QString& key, bool create = true, RegRoot root = RegRoot::CurrentUser);

    // Section "" is the open key itself; any other section is a subkey of it,
    // which writes create.
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    bool WriteString(const QString& section, const QString& ident, const QString& value);
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    bool WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    bool WriteBool(const QString& section, const QString& ident, bool value);

    // The value names of a section, in the order they were first written.
    QStringList ReadSection(const QString& section) const;
    // "name=text" for each value of a section, in order; as in the VCL, a
    // value whose text is empty gives no line.
    QStringList ReadSectionValues(const QString& section) const;
    // The subkeys of the open key.
    QStringList ReadSections() const;
    // Deletes a section's subkey with everything below it; section "" empties
    // the open key of its values and subkeys.
    bool EraseSection(const QString& section);
    // Deletes one value of a section.
    bool DeleteKey(const QString& section, const QString& ident);

private:
    std::optional<QStringList> SectionPath(const QString& section) const;
};
