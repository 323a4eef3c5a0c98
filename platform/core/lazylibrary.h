#pragma once
// A system library opened when one of its functions is first called, not at
// program start. The programs call a few C libraries only from one tool
// window (libcurl for FTP, SANE for scanners, libsecret for passwords);
// linked as usual, they and the dozens of libraries they pull in were
// loaded and relocated before the first window could show.
//
// Each such library has a file of stubs: functions with the library's own
// names and signatures that resolve the real function on first use and call
// it, so the code that uses the library is written as usual and does not
// link it. A library that cannot be opened makes each stub return the
// library's own failure value.
#include <QByteArray>

class LazyLibrary {
public:
    // soname: the library's run-time name, e.g. "libcurl.so.4".
    explicit LazyLibrary(const char* soname)
        : m_soname(soname)
    {
    }
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The library's function of that name (opening the library on first
    // use; thread-safe), or null when the library or the function is
    // missing.
    template <typename Function>
    Function Resolve(const char* name)
    {
        return reinterpret_cast<Function>(Symbol(name));
    }
    // Whether the library could be opened (opening it if not yet tried).
    bool Loaded();

private:
    void* Symbol(const char* name);

    const char* m_soname;
    void* m_handle = nullptr;
    bool m_tried = false;
};

// In a stub: `real`, the library's function of the stub's own name, resolved
// once per stub.
#define MORVELL_LAZY_FUNCTION(library, name)                                                                         \
    static const auto real = (library).Resolve<decltype(&name)>(#name)
