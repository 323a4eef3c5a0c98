#pragma once
// The browser's list as a table of three text columns (name, date, size)
// over the source picture list. One model row per picture and no item
// objects, so a folder of thousands of pictures fills at once.
#include "sourcepictures.h"

#include <QAbstractTableModel>

class TSourcePictureModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, DateColumn = 1, SizeColumn = 2, ColumnCount = 3 };

    using QAbstractTableModel::QAbstractTableModel;

    // Takes a copy of the list (the texts are shared, not copied).
    void SetPictures(const TSourcePictureList& pictures);
    const TSourcePictureList& Pictures() const { return m_pictures; }
    // The name in a row, or empty outside the list.
    QString NameAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TSourcePictureList m_pictures;
};
