#pragma once
// Protection of secret settings at rest (the SMTP password).
//
// A secret is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a
// 32-byte key kept in a file of its own, "vorlane.key" in the program folder,
// created with mode 0600 on first use; a key file that group or others may
// read is set back to 0600 before its key is used (and refused when it
// cannot be). Anything but a regular file in its place (a link, a named
// pipe, a folder) is refused at once. The database holds only the sealed
// text, so a copy of the database file alone does not give the secret away;
// a database moved to another program folder cannot open its secrets and the
// user enters them again.
//
// Errors raise AppError with fixed texts: no message ever carries a secret.
#include <QString>

namespace vl::secretstore {

// The key file's full path.
QString keyFilePath();

// The plain text sealed under the key (created when missing): base64 text of
// nonce and box. The plain text is padded before sealing so that the sealed
// text does not tell its length.
QString seal(const QString& plain);

// The plain text of a sealed text. Raises AppError when the key file is
// missing or damaged or the text was not sealed under this key.
QString open(const QString& sealed);

} // namespace vl::secretstore
