#pragma once
// The content of one settings-store root: a tree of keys, each holding text
// values in the order they were first written, and the text form it is kept
// in on disk. Key and value names are matched without regard to case and
// keep the spelling first written; subkeys are listed in case-insensitive
// order, as the registry lists them.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Splits a key path on "\" or "/" into its names, dropping empty ones.
// Returns nothing when a name holds a control character (no file line could
// carry it).
std::optional<QStringList> SplitKeyPath(const QString& path);
// The names joined with "\".
QString JoinKeyPath(const QStringList& names);

class RegistryTree {
public:
    RegistryTree();

    bool KeyExists(const QStringList& path) const;
    // Creates the key and every missing parent. The root always exists.
    void CreateKey(const QStringList& path);
    // Removes a key with everything below it; false when it is missing or
    // the root.
    bool DeleteKey(const QStringList& path);
    // Removes every value and subkey of a key, keeping the key.
    bool ClearKey(const QStringList& path);

    QStringList KeyNames(const QStringList& path) const;
    QStringList ValueNames(const QStringList& path) const;
    std::optional<QString> Value(const QStringList& path, const QString& name) const;
    // Sets a value of an existing key (not the root). A name that matches an
    // existing one without regard to case updates that value in its place.
    bool SetValue(const QStringList& path, const QString& name, const QString& data);
    bool DeleteValue(const QStringList& path, const QString& name);

    bool operator==(const RegistryTree& other) const;

private:
    struct Entry {
        QString name;
        QString data;
    };
    struct Key {
        QString name;
        QString folded;
        QList<Entry> values;
        QHash<QString, qsizetype> valueIndex; // folded name -> position in values
        std::vector<Key> subkeys; // ordered by folded name

        const Key* find(const QString& name) const;
        Key& findOrAdd(const QString& name);
        void setValue(const QString& name, const QString& data);
        bool removeValue(const QString& name);
        bool sameContent(const Key& other) const;
    };

    const Key* find(const QStringList& path) const;
    Key* find(const QStringList& path);
    Key& findOrCreate(const QStringList& path);
    static void appendLines(const Key& key, const QString& path, QStringList& lines);

    Key m_root;

    friend RegistryTree ParseRegistryText(const QByteArray& bytes, int* skippedLines);
    friend QByteArray FormatRegistryText(const RegistryTree& tree, const QString& title);
};

// Reads a store file. Lines that cannot be understood are skipped and counted
// in skippedLines; nothing in the bytes can make it fail.
RegistryTree ParseRegistryText(const QByteArray& bytes, int* skippedLines = nullptr);
// The text form of a tree (UTF-8, CRLF), headed by a comment naming title.
QByteArray FormatRegistryText(const RegistryTree& tree, const QString& title);
