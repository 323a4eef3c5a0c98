#include "lasterror.h"

#include <cstring>

namespace {
struct LastError {
    int code = 0;
    QString text;
};

LastError& lastError()
{
    thread_local LastError error;
    return error;
}
} // namespace

void SetLastPlatformError(int errnoCode)
{
    lastError().code = errnoCode;
    lastError().text = QString::fromLocal8Bit(std::strerror(errnoCode));
}

void SetLastPlatformError(const QString& text)
{
    lastError().code = 0;
    lastError().text = text;
}

int LastPlatformErrorCode()
{
    return lastError().code;
}

QString LastPlatformErrorText()
{
    const LastError& error = lastError();
    if (error.text.isEmpty())
        return QString::fromLocal8Bit(std::strerror(error.code));
    return error.text;
}
