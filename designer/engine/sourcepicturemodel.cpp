#include "sourcepicturemodel.h"

void TSourcePictureModel::SetPictures(const TSourcePictureList& pictures)
{
    beginResetModel();
    m_pictures = pictures;
    endResetModel();
}

QString TSourcePictureModel::NameAt(int row) const
{
    return row >= 0 && size_t(row) < m_pictures.size() ? m_pictures[size_t(row)].Name : QString();
}

int TSourcePictureModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_pictures.size());
}

int TSourcePictureModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TSourcePictureModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= m_pictures.size())
        return {};
    const TSourcePicture& picture = m_pictures[size_t(index.row())];
    switch (index.column()) {
    case NameColumn:
        return picture.Name;
    case DateColumn:
        return picture.DateText;
    case SizeColumn:
        return SizeText(picture.Size);
    }
    return {};
}
