#include "stitchsettings.h"

#include "regstore.h"

QString ReadStitchPictureFolder()
{
    const TRegIniFile designer(QStringLiteral("\\Software\\Quorbin\\slide show\\create show"), false);
    return designer.ReadString(QString(), QStringLiteral("picture directory"), QString());
}
