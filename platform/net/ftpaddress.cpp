#include "ftpaddress.h"

#include <QUrl>

namespace {

bool Refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

bool PortFrom(const QString& text, int* port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > 65535 || text.startsWith('+') || text.startsWith('-'))
        return false;
    *port = value;
    return true;
}

bool PlainHostName(const QString& host)
{
    for (const QChar c : host) {
        if (c.isLetterOrNumber() || c == '.' || c == '-' || c == '_')
            continue;
        return false;
    }
    return !host.isEmpty();
}

bool Ipv6Text(const QString& host)
{
    for (const QChar c : host) {
        if (c.isDigit() || (c.toLower() >= 'a' && c.toLower() <= 'f') || c == ':' || c == '.')
            continue;
        return false;
    }
    return host.count(':') >= 2;
}

QByteArray Prefix(const FtpAddress& address)
{
    QByteArray url = "ftp://";
    const QByteArray host = QUrl::toAce(address.host);
    if (address.host.contains(':'))
        url += "[" + address.host.toLatin1() + "]";
    else
        url += host.isEmpty() ? address.host.toUtf8() : host;
    url += ":" + QByteArray::number(address.port) + "/%2F";
    return url;
}

} // namespace

std::optional<FtpAddress> ParseFtpHost(const QString& typed, QString* why)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        Refuse(why, "No host name was given.");
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control || QStringLiteral("/@?#\\").contains(c)) {
            Refuse(why, QString("The host name \"%1\" holds characters a host name cannot hold.").arg(text));
            return std::nullopt;
        }
    }
    FtpAddress address;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0) {
            Refuse(why, QString("The host name \"%1\" is not complete.").arg(text));
            return std::nullopt;
        }
        address.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!Ipv6Text(address.host) || (!rest.isEmpty() && (!rest.startsWith(':') || !PortFrom(rest.mid(1), &address.port)))) {
            Refuse(why, QString("The host name \"%1\" is not a valid address.").arg(text));
            return std::nullopt;
        }
        return address;
    }
    if (text.count(':') >= 2) {
        if (!Ipv6Text(text)) {
            Refuse(why, QString("The host name \"%1\" is not a valid address.").arg(text));
            return std::nullopt;
        }
        address.host = text;
        return address;
    }
    const qsizetype colon = text.indexOf(':');
    address.host = colon < 0 ? text : text.left(colon);
    if (colon >= 0 && !PortFrom(text.mid(colon + 1), &address.port)) {
        Refuse(why, QString("The port in \"%1\" is not a number from 1 to 65535.").arg(text));
        return std::nullopt;
    }
    if (!PlainHostName(address.host)) {
        Refuse(why, QString("The host name \"%1\" holds characters a host name cannot hold.").arg(text));
        return std::nullopt;
    }
    return address;
}

QString FtpNameProblem(const QString& name)
{
    if (name.isEmpty())
        return "The name is empty.";
    if (name.contains('\r') || name.contains('\n'))
        return QString("The name \"%1\" holds a line break.").arg(QString(name).replace('\r', ' ').replace('\n', ' '));
    if (name.contains(QChar(0)))
        return "The name holds a NUL character.";
    return {};
}

std::optional<RemotePath> ResolveRemotePath(const RemotePath& current, const QString& path, QString* why)
{
    const QString problem = path.isEmpty() ? QString() : FtpNameProblem(path);
    if (!problem.isEmpty()) {
        Refuse(why, problem);
        return std::nullopt;
    }
    RemotePath result = path.startsWith('/') ? RemotePath {} : current;
    for (const QString& segment : path.split('/', Qt::SkipEmptyParts)) {
        if (segment == ".")
            continue;
        if (segment == "..") {
            if (!result.isEmpty())
                result.removeLast();
            continue;
        }
        result.append(segment);
    }
    return result;
}

QString RemotePathText(const RemotePath& path)
{
    return "/" + path.join('/');
}

std::optional<RemotePath> ParsePwdReply(const QString& reply)
{
    const qsizetype open = reply.indexOf('"');
    if (open < 0)
        return std::nullopt;
    QString folder;
    qsizetype i = open + 1;
    for (; i < reply.size(); ++i) {
        if (reply[i] == '"') {
            if (i + 1 < reply.size() && reply[i + 1] == '"') {
                folder += '"';
                ++i;
                continue;
            }
            break;
        }
        folder += reply[i];
    }
    if (i >= reply.size())
        return std::nullopt;
    return ResolveRemotePath({}, folder.startsWith('/') ? folder : "/" + folder);
}

QByteArray FtpFolderUrl(const FtpAddress& address, const RemotePath& folder)
{
    // "%2F" is the root; each folder follows with its own "/".
    QByteArray url = Prefix(address);
    for (const QString& segment : folder)
        url += QUrl::toPercentEncoding(segment) + "/";
    return url;
}

QByteArray FtpFileUrl(const FtpAddress& address, const RemotePath& folder, const QString& name)
{
    return FtpFolderUrl(address, folder) + QUrl::toPercentEncoding(name);
}
