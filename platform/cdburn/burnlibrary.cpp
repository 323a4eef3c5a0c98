#include "burnlibrary.h"

#include <cstdint>
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>
#include <mutex>

namespace {
std::mutex g_mutex;
int g_users = 0;
bool g_started = false;

char* cstr(const char* text)
{
    return const_cast<char*>(text);
}
} // namespace

BurnLibraries::BurnLibraries()
{
    std::lock_guard lock(g_mutex);
    if (g_users++ == 0 && !g_started) {
        g_started = iso_init() >= 0;
        if (g_started && !burn::burn_initialize()) {
            iso_finish();
            g_started = false;
        }
        if (g_started) {
            // File names come from Qt as UTF-8 whatever the locale.
            iso_set_local_charset(cstr("UTF-8"), 0);
            iso_set_msgs_severities(cstr("SORRY"), cstr("NEVER"), cstr("libisofs: "));
            burn::burn_msgs_set_severities(cstr("SORRY"), cstr("NEVER"), cstr("libburn: "));
        }
    }
    m_ok = g_started;
}

BurnLibraries::~BurnLibraries()
{
    // The libraries stay started for the rest of the process: their
    // detached threads (drive scan, fifo, writer) may still be ending after
    // the last burner is gone, and ending the libraries under them leaves
    // them posting messages to a freed message queue.
    std::lock_guard lock(g_mutex);
    --g_users;
}

QString BurnLibraries::takeErrors()
{
    QString text;
    char message[4096 + 1];
    char severity[81];
    int code = 0;
    int osErrno = 0;
    while (burn::burn_msgs_obtain(cstr("SORRY"), &code, message, &osErrno, severity) == 1) {
        if (text.isEmpty())
            text = QString::fromLocal8Bit(message);
    }
    int imageId = 0;
    while (iso_obtain_msgs(cstr("SORRY"), &code, &imageId, message, severity) == 1) {
        if (text.isEmpty())
            text = QString::fromLocal8Bit(message);
    }
    return text;
}
