#pragma once
// Saved FTP sites: one subkey per host (named by the host text as typed)
// under the FTP sites key, holding the "User name". The password is kept in
// the desktop's secret store under the host and the user name, never in the
// settings store.
#include "secretstore.h"

#include <QString>
#include <QStringList>

inline const QString FtpSitesKey = "software\\Quorbin\\QBSFTP\\Sites";

// The saved hosts, in the order the settings store lists subkeys.
QStringList ListFtpSites();
// True when the host has a saved subkey.
bool FtpSiteExists(const QString& host);
// The saved user name ("" when none).
QString ReadFtpSiteUser(const QString& host);
// Writes "User name" and drops any password an older version kept in the
// clear. False with error when the store refused.
bool SaveFtpSiteUser(const QString& host, const QString& user, QString* error = nullptr);

// Where a site's password is in the secret store.
SecretKey FtpSiteSecret(const QString& host, const QString& user);
QString FtpSiteSecretLabel(const QString& host, const QString& user);
