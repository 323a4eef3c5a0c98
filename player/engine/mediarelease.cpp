#include "mediarelease.h"

#include <QMediaPlayer>
#include <QUrl>

void ReleaseMediaPlayer(QMediaPlayer* player)
{
    if (!player)
        return;
    player->disconnect();
    player->stop();
    player->setSource(QUrl());
    player->deleteLater();
}
