#include "toolhost.h"

TToolForm::~TToolForm() = default;

bool TToolForm::LoadPicture(const QString&)
{
    return false;
}

bool TToolForm::OpenPicture(const QString&)
{
    return false;
}

bool TToolForm::OpenAlbumPictures(const QStringList&)
{
    return false;
}

void TToolForm::StopWork() {}
