/*
 * Bulk edits and toggling of the selection, each working on full paths built by joining the folder
 * with every name.
 */
#include "albumselection.h"

#include "text.h"

bool TAlbumSelection::Toggle(const QString& path)
{
    // Removing every copy lets one toggle unselect a path that was appended twice.
    if (Contains(path)) {
        RemoveAll(path);
        return false;
    }
    Append(path);
    return true;
}

void TAlbumSelection::SelectAll(const QString& folder, const QStringList& names)
{
    m_paths.clear();
    for (const QString& name : names)
        m_paths.append(JoinPath(folder, name));
}

void TAlbumSelection::Invert(const QString& folder, const QStringList& names)
{
    QStringList inverted;
    for (const QString& name : names) {
        const QString path = JoinPath(folder, name);
        if (!Contains(path))
            inverted.append(path);
    }
    m_paths = inverted;
}

QString TAlbumSelection::StatusText() const
{
    return QString::number(m_paths.size()) + QStringLiteral(" pictures selected");
}
