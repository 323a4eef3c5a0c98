#include "ftpmessages.h"

QString ConnectFailureBoxText(FtpError error, const QString& hostText)
{
    switch (error) {
    case FtpError::HostNotFound:
        return "Unable to find ftp site " + hostText + ".\n"
               "Please ensure that it is correctly spelt.\n"
               "\n"
               "If this is an internet site please ensure that\n"
               "your internet connection is active.";
    case FtpError::LoginRefused:
        return "Either your username or password was rejected.\n"
               "Please ensure that they are correctly spelt.\n"
               "\n";
    default:
        return {};
    }
}

bool IsPlainName(const QString& name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!plain)
            return false;
    }
    return true;
}
