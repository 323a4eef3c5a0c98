#pragma once
// What may go to an FTP server: the host a user typed, the names of remote
// folders and files, and the remote paths built from them. Nothing that
// holds a line break or a NUL ever reaches a command or a URL.
#include <QString>
#include <QStringList>
#include <optional>

struct FtpAddress {
    QString host; // a name, an IPv4 address or an IPv6 address without brackets
    int port = 21;
};

// Reads "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 address.
// Refuses blanks, control characters and "/", "@", "?", "#", "\": a host
// text is never a URL, and user or password never ride in it.
std::optional<FtpAddress> ParseFtpHost(const QString& text, QString* why = nullptr);

// Why a remote name cannot be sent (empty when it can): empty, CR, LF or NUL.
QString FtpNameProblem(const QString& name);

// A remote folder as absolute path segments; {} is the root "/".
using RemotePath = QStringList;
// The folder that `path` names from `current`: absolute when it starts with
// "/", else relative; "." is dropped and ".." steps up (never above the root).
// Nothing when a segment cannot be sent.
std::optional<RemotePath> ResolveRemotePath(const RemotePath& current, const QString& path, QString* why = nullptr);
// "/a/b" for {"a","b"}, "/" for the root.
QString RemotePathText(const RemotePath& path);
// The absolute path that a PWD reply ("257 \"/a/b\" is current") names;
// doubled quotes inside stand for one. Nothing when the reply holds none.
std::optional<RemotePath> ParsePwdReply(const QString& reply);

// The URL of a folder (ending in "/") or of a file in it. Every segment is
// percent-encoded; the leading "%2F" makes the path absolute on the server.
QByteArray FtpFolderUrl(const FtpAddress& address, const RemotePath& folder);
QByteArray FtpFileUrl(const FtpAddress& address, const RemotePath& folder, const QString& name);
