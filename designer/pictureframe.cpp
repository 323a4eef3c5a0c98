#include "pictureframe.h"

#include <QLabel>
#include <QLineEdit>

TKest::TKest(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFixedSize(585, 270);
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setGeometry(8, 8, 60, 21);
    EdName = new QLineEdit(this);
    EdName->setObjectName(QStringLiteral("EdName"));
    EdName->setGeometry(72, 8, 279, 21);
    EdName->setEnabled(false);
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    Panel3->setGeometry(365, 8, 212, 254);
}

QString TKest::Name() const
{
    return EdName->text();
}

void TKest::SetName(const QString& name)
{
    EdName->setText(name);
}
