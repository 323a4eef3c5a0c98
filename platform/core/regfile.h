#pragma once
// The file behind one root of the settings store, shared by every program of
// the user: $XDG_CONFIG_HOME/Quorbin/<root>.reg. Readers always see the last
// complete write; writers change it under a lock file beside it and replace
// it in one step, so concurrent programs lose none of each other's changes.
#include "regtree.h"

#include <QString>
#include <functional>
#include <memory>

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

class RegistryFile {
public:
    explicit RegistryFile(RegRoot root);

    // "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE" or "HKEY_CLASSES_ROOT".
    static QString RootName(RegRoot root);
    QString Path() const { return m_path; }
    QString LockPath() const { return m_path + QStringLiteral(".lock"); }

    // The current content. A missing file is an empty store; a file that
    // cannot be read also reads as empty, and errorText says why.
    std::shared_ptr<const RegistryTree> Load(QString* errorText = nullptr) const;

    // Applies change to the latest content while holding the store's lock and
    // saves the result when it differs. change returns false to give up
    // (nothing is saved). Returns false when it gave up, or when the store
    // could not be locked, read or written (then errorText says why; a store
    // that cannot be read is never overwritten).
    bool Update(const std::function<bool(RegistryTree&)>& change, QString* errorText = nullptr);

private:
    RegRoot m_root;
    QString m_path;
};
