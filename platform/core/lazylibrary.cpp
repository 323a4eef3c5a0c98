#include "lazylibrary.h"

#include <QByteArray>
#include <QtGlobal>
#include <dlfcn.h>
#include <mutex>

namespace {
std::mutex& OpenLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

bool LazyLibrary::Loaded()
{
    const std::lock_guard<std::mutex> guard(OpenLock());
    if (!m_tried) {
        m_tried = true;
        // Local: the library's names stay out of the program's own lookups.
        m_handle = dlopen(m_soname, RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle)
            qWarning("Cannot load %s: %s", m_soname, dlerror());
    }
    return m_handle != nullptr;
}

void* LazyLibrary::Symbol(const char* name)
{
    // dlsym on the library's own handle finds its definition even when the
    // program's stub of the same name comes first in the global lookup.
    return Loaded() ? dlsym(m_handle, name) : nullptr;
}
