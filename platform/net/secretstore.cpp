// GLib's headers use the word "signals", which Qt defines: they come first.
#include <libsecret/secret.h>

#include "secretstore.h"
#include "secretstubs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace {

// The three string attributes match the keys Attributes() fills. The entry with a null name ends
// the attribute list, and the trailing zeros and nulls fill the schema's remaining fields. The
// static is built once and shared by every call.
const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.quorbin.Morvell.Password",
        SECRET_SCHEMA_NONE,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "host", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "user", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// One call to the service, run to its end on a main context of its own, so
// no event of the program is handled meanwhile; a timer cancels it.
class BoundedCall {
public:
    // The new context becomes this thread's default before any async call starts, so libsecret
    // delivers its completion (Ready) on it and Wait() can iterate this context alone.
    BoundedCall()
        : m_context(g_main_context_new())
        , m_cancel(g_cancellable_new())
    {
        g_main_context_push_thread_default(m_context);
    }
    ~BoundedCall()
    {
        // m_result holds the reference taken in Ready and is released before the context is
        // popped.
        if (m_result)
            g_object_unref(m_result);
        g_main_context_pop_thread_default(m_context);
        // Let the cancelled call's last callbacks run before the context goes.
        while (g_main_context_iteration(m_context, FALSE)) { }
        g_main_context_unref(m_context);
        g_object_unref(m_cancel);
    }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    GCancellable* cancellable() const { return m_cancel; }
    // Takes its own reference on the result, which is needed past the callback. A non-null
    // m_result is what ends Wait()'s loop.
    static void Ready(GObject*, GAsyncResult* result, gpointer self)
    {
        auto* call = static_cast<BoundedCall*>(self);
        call->m_result = G_ASYNC_RESULT(g_object_ref(result));
    }
    GAsyncResult* Wait()
    {
        // The timer only cancels. The loop still runs until Ready delivers a result, which after
        // cancellation carries G_IO_ERROR_CANCELLED, so Failed() reports a time-out as Cancelled.
        GSource* timer = g_timeout_source_new(SecretStore::TimeoutMs);
        g_source_set_callback(timer, Cancel, m_cancel, nullptr);
        g_source_attach(timer, m_context);
        while (!m_result)
            g_main_context_iteration(m_context, TRUE);
        // Destroying the timer detaches it if it has not fired yet, so it cannot touch m_cancel
        // after this call object is gone.
        g_source_destroy(timer);
        g_source_unref(timer);
        return m_result;
    }

private:
    // Returning G_SOURCE_REMOVE makes the time-out fire at most once.
    static gboolean Cancel(gpointer cancellable)
    {
        g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
        return G_SOURCE_REMOVE;
    }
    GMainContext* m_context;
    GCancellable* m_cancel;
    GAsyncResult* m_result = nullptr;
};

// The table owns copies of keys and values (g_free on removal), so each temporary UTF-8 buffer may
// end right after its insert. Callers unref the table once the call has been started.
GHashTable* Attributes(const SecretKey& key)
{
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strdup(key.service.toUtf8().constData()));
    g_hash_table_insert(table, g_strdup("host"), g_strdup(key.host.toUtf8().constData()));
    g_hash_table_insert(table, g_strdup("user"), g_strdup(key.user.toUtf8().constData()));
    return table;
}

// Takes ownership of error and frees it. A null error, such as a store that returned FALSE without
// one, gives the generic text and Unavailable.
SecretStatus Failed(GError* error, QString* text)
{
    if (text)
        *text = error ? QString::fromUtf8(error->message) : QString("The secret store did not answer.");
    // A dismissed prompt and the time-out both end as a cancelled call.
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (error)
        g_error_free(error);
    return cancelled ? SecretStatus::Cancelled : SecretStatus::Unavailable;
}

// Without libsecret no secret service can be reached.
SecretStatus Missing(QString* text)
{
    if (text)
        *text = QStringLiteral("libsecret is not installed.");
    return SecretStatus::Unavailable;
}

// The thread the later calls run on, one at a time.
QThreadPool& SecretThread()
{
    // One thread that never expires (-1), so queued Later calls run in the order they were
    // started, on the same thread. The pool is made on first use and kept for the program's life.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

} // namespace

// An error takes precedence. A null password without an error means the store answered with no
// match, which becomes NotFound. The password is copied into a QString, then freed with
// secret_password_free.
SecretLookup SecretStore::Lookup(const SecretKey& key)
{
    SecretLookup found;
    if (!SecretLibraryLoaded()) {
        found.status = Missing(&found.error);
        return found;
    }
    BoundedCall call;
    GHashTable* attributes = Attributes(key);
    secret_password_lookupv(Schema(), attributes, call.cancellable(), &BoundedCall::Ready, &call);
    g_hash_table_unref(attributes);
    GError* error = nullptr;
    gchar* password = secret_password_lookup_finish(call.Wait(), &error);
    if (error) {
        found.status = Failed(error, &found.error);
        return found;
    }
    if (!password) {
        found.status = SecretStatus::NotFound;
        return found;
    }
    found.status = SecretStatus::Ok;
    found.password = QString::fromUtf8(password);
    secret_password_free(password);
    return found;
}

SecretStatus SecretStore::Store(const SecretKey& key, const QString& label, const QString& password, QString* errorText)
{
    if (!SecretLibraryLoaded())
        return Missing(errorText);
    BoundedCall call;
    GHashTable* attributes = Attributes(key);
    const QByteArray secret = password.toUtf8();
    secret_password_storev(Schema(), attributes, SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                           secret.constData(), call.cancellable(), &BoundedCall::Ready, &call);
    g_hash_table_unref(attributes);
    GError* error = nullptr;
    // Success needs TRUE and no error. FALSE without an error still fails, as Unavailable with the
    // generic text.
    const gboolean stored = secret_password_store_finish(call.Wait(), &error);
    if (!stored || error)
        return Failed(error, errorText);
    return SecretStatus::Ok;
}

SecretStatus SecretStore::Remove(const SecretKey& key, QString* errorText)
{
    if (!SecretLibraryLoaded())
        return Missing(errorText);
    BoundedCall call;
    GHashTable* attributes = Attributes(key);
    secret_password_clearv(Schema(), attributes, call.cancellable(), &BoundedCall::Ready, &call);
    g_hash_table_unref(attributes);
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_finish(call.Wait(), &error);
    if (error)
        return Failed(error, errorText);
    // FALSE without an error means nothing matched, reported as NotFound rather than as a failure.
    return removed ? SecretStatus::Ok : SecretStatus::NotFound;
}

void SecretStore::LookupLater(const SecretKey& key, QObject* context, std::function<void(const SecretLookup&)> done)
{
    // The QPointer becomes null when context is deleted. It is only read in the queued lambda, not
    // on the pool thread.
    QPointer<QObject> target(context);
    SecretThread().start([key, target, done = std::move(done)] {
        // Blocks only this pool thread, for up to TimeoutMs.
        const SecretLookup found = Lookup(key);
        // Checked on the application's thread, where the context is deleted.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [target, found, done] { if (target) done(found); }, Qt::QueuedConnection);
    });
}

void SecretStore::StoreLater(const SecretKey& key, const QString& label, const QString& password, QObject* context,
                             std::function<void(SecretStatus, const QString&)> done)
{
    QPointer<QObject> target(context);
    SecretThread().start([key, label, password, target, done = std::move(done)] {
        QString error;
        const SecretStatus status = Store(key, label, password, &error);
        // The result is posted to the application object's thread, and done is dropped if the
        // target was deleted meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [target, status, error, done] { if (target) done(status, error); },
            Qt::QueuedConnection);
    });
}

// Only Cancelled and Unavailable give a sentence; Ok and NotFound give an empty string. For
// example, (Unavailable, true) gives "The password is not remembered because no secret store is
// running."
QString SecretProblemSentence(SecretStatus status, bool storing)
{
    const QString what = storing ? "The password is not remembered" : "Saved passwords cannot be filled in";
    switch (status) {
    case SecretStatus::Cancelled:
        return what + " because the secret store's prompt was cancelled.";
    case SecretStatus::Unavailable:
        return what + " because no secret store is running.";
    default:
        return {};
    }
}
