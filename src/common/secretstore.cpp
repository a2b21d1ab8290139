/*
 * Seals and opens secret settings with libsodium's secretbox, under a key kept in a file of its
 * own. seal loads the key, creating the file when it is missing, pads the UTF-8 text to a block
 * size and answers nonce and box as base64. open only reads an existing key and undoes those
 * steps. Key bytes and plain text live in SecureBytes buffers, which are zeroed when destroyed.
 * Both entry points call ensureSodium first, since libsodium must be started before any other
 * call.
 */
#include "common/secretstore.h"

#include "platform/appenv.h"
#include "platform/apperror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::secretstore {

namespace {

constexpr const char* kKeyFileName = "vorlane.key";
// The sealed text's length only tells in which block of this size the plain
// text's length lies.
constexpr size_t kPadBlock = 64;

void ensureSodium()
{
    // sodium_init runs once per process; a failure is remembered and raised again on every later
    // call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        raise(err::Unexpected, QStringLiteral("The encryption library could not be started."));
}

[[noreturn]] void keyFileError()
{
    raise(err::FileIo, QStringLiteral("The key file for stored passwords cannot be read."));
}

// A buffer that is wiped when it goes.
struct SecureBytes {
    QByteArray bytes;
    // Zero-filled to n bytes; data() gives the unsigned pointer that the libsodium calls take.
    explicit SecureBytes(qsizetype n = 0) : bytes(n, '\0') {}
    ~SecureBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes.data()); }
};

// Answers false only when the file does not exist, and raises on any other failure. On true the
// buffer holds exactly one key.
bool readKey(const QString& path, SecureBytes& key)
{
    // No link is followed, and opening never waits: a named pipe or a device
    // in the key file's place is refused below instead of holding the
    // program up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is not an error here: loadOrCreateKey then makes one, and open raises its
        // own message.
        if (errno == ENOENT)
            return false;
        keyFileError();
    }
    // The key is for its owner alone: a plain file, and one that group or
    // others could read is closed to them before its key is used.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        keyFileError();
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        raise(err::FileIo, QStringLiteral("The key file for stored passwords is open to other users and cannot be "
                                          "closed to them."));
    }
    // One byte more than a key is read so that a longer file is caught. With a 32-byte key, a
    // 40-byte file stops the loop at 33 bytes and fails the length test below.
    key.bytes = QByteArray(crypto_secretbox_KEYBYTES + 1, '\0');
    ssize_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, key.data() + total, size_t(key.bytes.size() - total));
        // A read cut short by a signal is retried; end of file or an error ends the loop.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
        if (total == key.bytes.size())
            break;
    }
    ::close(fd);
    if (total != ssize_t(crypto_secretbox_KEYBYTES))
        keyFileError();
    // Drops the spare byte so the buffer is exactly one key long.
    key.bytes.truncate(crypto_secretbox_KEYBYTES);
    return true;
}

// Creates the key file with a new key, readable by the owner only. When
// another process made it first, its key is used.
void loadOrCreateKey(SecureBytes& key)
{
    const QString path = keyFilePath();
    // An existing key always wins; a new key is made only when the file is missing.
    if (readKey(path, key))
        return;
    SecureBytes fresh(crypto_secretbox_KEYBYTES);
    randombytes_buf(fresh.data(), crypto_secretbox_KEYBYTES);
    // O_EXCL makes creation fail when another process created the file in between; that file's key
    // is then read instead of being overwritten.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST && readKey(path, key))
            return;
        raise(err::FileIo, QStringLiteral("The key file for stored passwords cannot be created."));
    }
    // The mode is set again on the open file because the process umask can take bits away from
    // 0600 at creation, such as the owner's read bit.
    bool ok = ::fchmod(fd, 0600) == 0;
    ssize_t written = 0;
    // A short write continues where it stopped. A zero-length or failed write, other than a signal
    // interruption, ends the loop as a failure.
    while (ok && written < ssize_t(crypto_secretbox_KEYBYTES)) {
        const ssize_t n = ::write(fd, fresh.data() + written, crypto_secretbox_KEYBYTES - size_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += n;
    }
    // The key is flushed to disk before use, and a failed close also counts. On any failure the
    // partly written file is removed, so a later call does not find a short key.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        QFile::remove(path);
        raise(err::FileIo, QStringLiteral("The key file for stored passwords cannot be created."));
    }
    // Copies the new key into the caller's buffer; fresh is wiped when it goes.
    key.bytes = fresh.bytes;
}

} // namespace

QString keyFilePath()
{
    return QDir(appenv::programFolder()).filePath(QString::fromLatin1(kKeyFileName));
}

QString seal(const QString& plain)
{
    ensureSodium();
    SecureBytes key;
    loadOrCreateKey(key);

    SecureBytes text;
    text.bytes = plain.toUtf8();
    const size_t unpadded = size_t(text.bytes.size());
    size_t padded = 0;
    // Rounds up to the next whole block above the text length: 10 bytes gives 64, and exactly 64
    // bytes gives 128, because sodium_pad always adds at least one byte of padding.
    SecureBytes message(qsizetype((unpadded / kPadBlock + 1) * kPadBlock));
    memcpy(message.data(), text.data(), unpadded);
    if (sodium_pad(&padded, message.data(), unpadded, kPadBlock, size_t(message.bytes.size())) != 0)
        raise(err::Unexpected, QStringLiteral("The password could not be protected."));

    // Nonce first, then the tag and the ciphertext as crypto_secretbox_easy writes them. For a
    // 10-byte text this is 24 + 16 + 64 = 104 bytes before base64.
    QByteArray out(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + padded), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh random nonce for each seal, so sealing the same text twice gives different results.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, message.data(), padded, nonce, key.data()) != 0)
        raise(err::Unexpected, QStringLiteral("The password could not be protected."));
    return QString::fromLatin1(out.toBase64());
}

QString open(const QString& sealed)
{
    ensureSodium();
    const QString path = keyFilePath();
    SecureBytes key;
    // open never creates a key: without the file, nothing sealed earlier can be opened.
    if (!readKey(path, key))
        raise(err::FileIo, QStringLiteral("The key file for stored passwords is missing. Enter the password again."));

    const QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());
    const size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Text no longer than the nonce and tag together carries no message and is refused as damaged.
    if (size_t(raw.size()) <= overhead)
        raise(err::TypeMismatch, QStringLiteral("The stored password is damaged. Enter the password again."));
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    // boxLen is the tag plus the ciphertext; the message buffer is that length without the tag.
    const size_t boxLen = size_t(raw.size()) - crypto_secretbox_NONCEBYTES;
    SecureBytes message(qsizetype(boxLen - crypto_secretbox_MACBYTES));
    // The tag check fails for a different key as well as for altered text, so both get the same
    // message.
    if (crypto_secretbox_open_easy(message.data(), nonce + crypto_secretbox_NONCEBYTES, boxLen, nonce, key.data()) !=
        0)
        raise(err::TypeMismatch,
              QStringLiteral("The stored password cannot be read with this program's key. Enter the password again."));
    size_t unpadded = 0;
    // Strips the padding back to the length seal started from: the 64-byte message of a 10-byte
    // text gives unpadded = 10.
    if (sodium_unpad(&unpadded, message.data(), size_t(message.bytes.size()), kPadBlock) != 0)
        raise(err::TypeMismatch, QStringLiteral("The stored password is damaged. Enter the password again."));
    return QString::fromUtf8(message.bytes.constData(), qsizetype(unpadded));
}

} // namespace vl::secretstore
