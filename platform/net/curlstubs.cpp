// libcurl, opened when the FTP client first calls it (lazylibrary.h). The
// stubs keep libcurl's own names and signatures.
#define CURL_DISABLE_TYPECHECK // the checking macros would rename the stubs below
#include "lazylibrary.h"

#include <cstdarg>
#include <curl/curl.h>

namespace {
LazyLibrary& Curl()
{
    static LazyLibrary library("libcurl.so.4");
    return library;
}

// Every option and every piece of information takes one argument, a long,
// a curl_off_t or a pointer: one machine word, passed on as it came.
static_assert(sizeof(long) == sizeof(void*) && sizeof(curl_off_t) == sizeof(void*));
template <typename Real, typename Key>
CURLcode PassOneWord(Real real, CURL* curl, Key key, va_list arguments)
{
    void* value = va_arg(arguments, void*);
    return real ? real(curl, key, value) : CURLE_FAILED_INIT;
}
} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_easy_init);
    return real ? real() : nullptr;
}

void curl_easy_cleanup(CURL* curl)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_easy_cleanup);
    if (real)
        real(curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_easy_setopt);
    va_list arguments;
    va_start(arguments, option);
    const CURLcode code = PassOneWord(real, curl, option, arguments);
    va_end(arguments);
    return code;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_easy_getinfo);
    va_list arguments;
    va_start(arguments, info);
    const CURLcode code = PassOneWord(real, curl, info, arguments);
    va_end(arguments);
    return code;
}

const char* curl_easy_strerror(CURLcode code)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_easy_strerror);
    return real ? real(code) : "libcurl is not installed";
}

CURLM* curl_multi_init()
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_cleanup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_add_handle);
    return real ? real(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_remove_handle);
    return real ? real(multi, curl) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_perform);
    return real ? real(multi, running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_poll);
    return real ? real(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_multi_info_read);
    return real ? real(multi, left) : nullptr;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_slist_append);
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    MORVELL_LAZY_FUNCTION(Curl(), curl_slist_free_all);
    if (real)
        real(list);
}

} // extern "C"
