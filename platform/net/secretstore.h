#pragma once
// Passwords in the desktop's secret store: the Secret Service (GNOME
// Keyring, KeePassXC, KWallet's bridge...) reached through libsecret. A
// password is found by a service ("ftp"), a host and a user name. Nothing
// here keeps or logs a password; where no secret service answers, the
// caller is told so and nothing is remembered.
#include <QString>
#include <functional>

class QObject;

enum class SecretStatus {
    Ok,          // stored, removed, or found
    NotFound,    // the store answered and holds no such password
    Unavailable, // no secret service answered (or it refused); see error
    Cancelled,   // the desktop's prompt was dismissed, or the wait ran out
};

struct SecretLookup {
    SecretStatus status = SecretStatus::Unavailable;
    QString password;
    QString error;
};

struct SecretKey {
    QString service;
    QString host;
    QString user;
};

class SecretStore {
public:
    // Every call waits for the service at most this long (an unlock prompt
    // of the desktop counts in it).
    static constexpr int TimeoutMs = 30000;

    static SecretLookup Lookup(const SecretKey& key);
    // label is what the desktop's password manager shows for the entry.
    static SecretStatus Store(const SecretKey& key, const QString& label, const QString& password,
                              QString* error = nullptr);
    static SecretStatus Remove(const SecretKey& key, QString* error = nullptr);

    // The same calls without waiting: they run one after another on a thread
    // of the store's own, so a prompt of the desktop (a new keyring's
    // password) never stops the program's windows. `done` is called on
    // application's thread (the thread of the context), and not at all once
    // context is gone.
    static void LookupLater(const SecretKey& key, QObject* context, std::function<void(const SecretLookup&)> done);
    static void StoreLater(const SecretKey& key, const QString& label, const QString& password, QObject* context,
                           std::function<void(SecretStatus, const QString& error)> done);
};

// One short sentence for the user about a password that could not be kept
// or found (the raw error belongs in a trace): "The password is not
// remembered because no secret store is running." and the like.
QString SecretProblemSentence(SecretStatus status, bool storing);
