// libsecret and the few GIO and GObject functions the secret store calls,
// opened on first use (lazylibrary.h): GIO and GObject come with libsecret
// and are found through it. The stubs keep the libraries' own names and
// signatures. GLib itself is linked as usual (Qt loads it anyway).
// GLib's headers use the word "signals", which Qt defines: they come first.
#include <libsecret/secret.h>

#include "lazylibrary.h"
#include "secretstubs.h"

namespace {
LazyLibrary& Secret()
{
    static LazyLibrary library("libsecret-1.so.0");
    return library;
}
} // namespace

bool SecretLibraryLoaded()
{
    return Secret().Loaded();
}

// The secret store asks SecretLibraryLoaded() first, so only the calls that
// clean up meet a missing library; the others return nothing there.
extern "C" {

void secret_password_lookupv(const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
    GAsyncReadyCallback callback, gpointer data)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_lookupv);
    if (real)
        real(schema, attributes, cancellable, callback, data);
}

gchar* secret_password_lookup_finish(GAsyncResult* result, GError** error)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_lookup_finish);
    return real ? real(result, error) : nullptr;
}

void secret_password_storev(const SecretSchema* schema, GHashTable* attributes, const gchar* collection,
    const gchar* label, const gchar* password, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_storev);
    if (real)
        real(schema, attributes, collection, label, password, cancellable, callback, data);
}

gboolean secret_password_store_finish(GAsyncResult* result, GError** error)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_store_finish);
    return real ? real(result, error) : FALSE;
}

void secret_password_clearv(const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
    GAsyncReadyCallback callback, gpointer data)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_clearv);
    if (real)
        real(schema, attributes, cancellable, callback, data);
}

gboolean secret_password_clear_finish(GAsyncResult* result, GError** error)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_clear_finish);
    return real ? real(result, error) : FALSE;
}

void secret_password_free(gchar* password)
{
    MORVELL_LAZY_FUNCTION(Secret(), secret_password_free);
    if (real)
        real(password);
}

GCancellable* g_cancellable_new()
{
    MORVELL_LAZY_FUNCTION(Secret(), g_cancellable_new);
    return real ? real() : nullptr;
}

void g_cancellable_cancel(GCancellable* cancellable)
{
    MORVELL_LAZY_FUNCTION(Secret(), g_cancellable_cancel);
    if (real)
        real(cancellable);
}

GQuark g_io_error_quark()
{
    MORVELL_LAZY_FUNCTION(Secret(), g_io_error_quark);
    return real ? real() : 0;
}

GType g_async_result_get_type()
{
    MORVELL_LAZY_FUNCTION(Secret(), g_async_result_get_type);
    return real ? real() : 0;
}

// In parentheses: GLib also has a macro of this name.
gpointer(g_object_ref)(gpointer object)
{
    MORVELL_LAZY_FUNCTION(Secret(), g_object_ref);
    return real ? real(object) : object;
}

void g_object_unref(gpointer object)
{
    MORVELL_LAZY_FUNCTION(Secret(), g_object_unref);
    if (real)
        real(object);
}

GTypeInstance* g_type_check_instance_cast(GTypeInstance* instance, GType type)
{
    MORVELL_LAZY_FUNCTION(Secret(), g_type_check_instance_cast);
    return real ? real(instance, type) : instance;
}

} // extern "C"
