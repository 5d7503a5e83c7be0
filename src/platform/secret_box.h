#pragma once

// Protected setting values. Recoverable secrets (FTP passwords) are sealed
// with a secret-key box under a per-user key kept in a 0600 file in the
// user's XDG config folder; the administrator password is kept as a salted
// one-way hash.

#include <QString>

namespace kadrel {

class SecretBox {
public:
    // keyFile empty: "$XDG_CONFIG_HOME/kadrel/secret.key".
    explicit SecretBox(QString keyFile = {});

    static bool isSealed(const QString &stored); // "enc:" + base64(nonce | box)
    QString seal(const QString &plain);          // creates the key on first need
    // A sealed value is opened; any other value is taken as plain text from an
    // older file. Throws kadrel::Error when a sealed value cannot be opened.
    QString open(const QString &stored);

    QString keyFile() const { return m_keyFile; }

private:
    QByteArray key(bool create);
    QString m_keyFile;
};

namespace password {
bool isHash(const QString &stored); // a libsodium password hash string
QString hash(const QString &plain);
// stored may be a hash, or a plain value from an older file. An empty stored
// value (no password set) refuses every entry.
bool verify(const QString &stored, const QString &entry);
} // namespace password

} // namespace kadrel
