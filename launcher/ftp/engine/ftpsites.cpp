#include "ftpsites.h"

#include "regstore.h"

QStringList ListFtpSites()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly("\\" + FtpSitesKey))
        return {};
    return registry.GetKeyNames();
}

bool FtpSiteExists(const QString& host)
{
    TRegistry registry;
    return !host.isEmpty() && registry.OpenKeyReadOnly("\\" + FtpSitesKey + "\\" + host);
}

QString ReadFtpSiteUser(const QString& host)
{
    TRegistry registry;
    if (host.isEmpty() || !registry.OpenKeyReadOnly("\\" + FtpSitesKey + "\\" + host))
        return {};
    return registry.ReadString("User name", QString());
}

bool SaveFtpSiteUser(const QString& host, const QString& user, QString* error)
{
    TRegistry registry;
    if (!registry.OpenKey("\\" + FtpSitesKey + "\\" + host, true) || !registry.WriteString("User name", user)) {
        if (error)
            *error = registry.ErrorText();
        return false;
    }
    if (registry.ValueExists("Password"))
        registry.DeleteValue("Password");
    return true;
}

SecretKey FtpSiteSecret(const QString& host, const QString& user)
{
    return { "ftp", host, user };
}

QString FtpSiteSecretLabel(const QString& host, const QString& user)
{
    return "Morvell FTP password for " + user + " at " + host;
}
