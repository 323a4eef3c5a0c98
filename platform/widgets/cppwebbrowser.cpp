#include "cppwebbrowser.h"

#include <QDir>

QUrl AddressToUrl(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    // Relative paths are taken from the working folder, as a typed path would be.
    return QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
}
