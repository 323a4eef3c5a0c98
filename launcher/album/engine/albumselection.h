#pragma once
// The album's selection: full paths of pictures in the order they were
// selected, from any folder, duplicates allowed. A picture is known by its
// full path, never by its name alone, so a picture of the same name in
// another folder is another picture.
#include <QString>
#include <QStringList>

class TAlbumSelection {
public:
    const QStringList& Paths() const { return m_paths; }
    int Count() const { return int(m_paths.size()); }
    bool IsEmpty() const { return m_paths.isEmpty(); }

    bool Contains(const QString& path) const { return m_paths.contains(path); }
    // Appends without looking for a duplicate.
    void Append(const QString& path) { m_paths.append(path); }
    // Removes every entry equal to the path.
    void RemoveAll(const QString& path) { m_paths.removeAll(path); }
    // Removes the picture when selected, else appends it; true when it is
    // selected afterwards.
    bool Toggle(const QString& path);
    void Clear() { m_paths.clear(); }
    // Every picture of the folder, in list order.
    void SelectAll(const QString& folder, const QStringList& names);
    // Every picture of the folder that was not selected; pictures of other
    // folders drop out.
    void Invert(const QString& folder, const QStringList& names);

    // The text after a change: "N pictures selected".
    QString StatusText() const;

private:
    QStringList m_paths;
};
