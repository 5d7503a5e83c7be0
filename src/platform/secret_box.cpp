/*
 * Encrypts setting values with libsodium under a key read from a file, and hashes and checks
 * passwords. seal() and open() both fetch the key through key(), but only seal() lets it create
 * one. Sealed text carries its own nonce, so the key file is all that open() needs besides. The
 * password functions use no key: the salt and the cost settings are part of the hash string.
 */
#include "secret_box.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

namespace kadrel {

namespace {

const QString sealedPrefix = QStringLiteral("enc:");

// sodium_init() returns 1 when the library is already set up, so only a negative result is a
// failure and this may run before each use.
void initSodium()
{
    if (sodium_init() < 0)
        throw Error(QStringLiteral("libsodium cannot be initialised"));
}

} // namespace

SecretBox::SecretBox(QString keyFile) : m_keyFile(std::move(keyFile))
{
    if (m_keyFile.isEmpty())
        m_keyFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/kadrel/secret.key");
}

bool SecretBox::isSealed(const QString &stored)
{
    return stored.startsWith(sealedPrefix);
}

// Reads the file again on each call; nothing is cached. With create false, a missing file or one
// of the wrong size throws. With create true, both end in a new key written to m_keyFile.
QByteArray SecretBox::key(bool create)
{
    initSodium();
    QFile file(m_keyFile);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (bytes.size() == crypto_secretbox_KEYBYTES)
            return bytes;
        if (!create)
            throw Error(QStringLiteral("The key file %1 is damaged").arg(m_keyFile));
    }
    if (!create)
        throw Error(QStringLiteral("The key file %1 is missing").arg(m_keyFile));
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray bytes(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(bytes.data()));
    textfile::writeBytes(m_keyFile, bytes, textfile::FileWriter::Access::OwnerOnly);
    return bytes;
}

QString SecretBox::seal(const QString &plain)
{
    const QByteArray k = key(true);
    const QByteArray message = plain.toUtf8();
    // Layout: nonce, then MAC, then ciphertext as long as the message. A 10-byte message takes 24
    // + 16 + 10 = 50 bytes, which is 68 characters in base64 and 72 with the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A key must not encrypt two messages under one nonce, so each call draws a new one; sealing
    // the same text twice therefore gives different results. The nonce is no secret and is stored
    // in front of the box.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(k.constData()));
    return sealedPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretBox::open(const QString &stored)
{
    if (!isSealed(stored))
        return stored;
    const QByteArray k = key(false);
    const QByteArray box = QByteArray::fromBase64(stored.mid(sealedPrefix.size()).toLatin1());
    // Guards the subtraction below, which would give a negative size for a shorter box. Exactly
    // nonce plus MAC, 40 bytes, is valid: a sealed empty string.
    if (box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        throw Error(QStringLiteral("A protected setting cannot be read"));
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The MAC is checked before anything is decrypted, so a wrong key or a single altered byte
    // ends here and not in garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData()))
        != 0)
        throw Error(QStringLiteral("A protected setting cannot be read"));
    return QString::fromUtf8(plain);
}

namespace password {

bool isHash(const QString &stored)
{
    // Covers the strings of both variants, argon2i and argon2id.
    return stored.startsWith(QLatin1String("$argon2"));
}

QString hash(const QString &plain)
{
    initSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // A random salt is drawn inside, so two hashes of one password differ and can be compared only
    // through verify(). The string is ASCII and zero-terminated within crypto_pwhash_STRBYTES. The
    // call fails when the memory it works in cannot be had.
    if (crypto_pwhash_str(out, bytes.constData(), size_t(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Error(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &entry)
{
    // Must come first: an empty stored value would otherwise equal an empty entry in the plain
    // comparison below.
    if (stored.isEmpty())
        return false;
    if (!isHash(stored))
        return stored == entry;
    initSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray e = entry.toUtf8();
    // Hashes the entry again with the salt and cost read from h, so hashes made with other cost
    // settings still verify.
    return crypto_pwhash_str_verify(h.constData(), e.constData(), size_t(e.size())) == 0;
}

} // namespace password

} // namespace kadrel
