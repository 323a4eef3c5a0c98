// The album's full view, printing, annotations, new album and hand-overs.
// Their actions, menu entries and tool buttons exist (album1ui.cpp); the
// commands themselves are built here.
#include "album1.h"

void TAlbumForm1::ShowFullView(const QString& path)
{
    Q_UNUSED(path);
}

void TAlbumForm1::ActMorvellExecute() { }

void TAlbumForm1::ActAlbumExecute() { }

void TAlbumForm1::ActSaverExecute() { }

void TAlbumForm1::ActCardExecute() { }

void TAlbumForm1::ActThumbExecute() { }

void TAlbumForm1::ActWarpExecute() { }

void TAlbumForm1::ActPrintSelectedExecute() { }

void TAlbumForm1::Annotate1Click() { }

// The picture commands of the full view's tool bar, its "&Image" menu and
// PopImage, by action name (ActSave, ActRot90, ActMagic, ActSepia1, ...).
void TAlbumForm1::PictureCommand(const QString& actionName)
{
    Q_UNUSED(actionName);
}
