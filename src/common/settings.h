#pragma once
// The settings store: named text settings in the table Settings, one row per
// name, names compared without regard to letter case. Both procedures report
// their own errors (unit modVorlane); no message or log line carries a value.
//
// Secret settings (SmtpPassword, FtpPassword) are sealed by the secret store before they
// reach the database. The sealed text is wider than SettingValue, so it is
// kept in numbered part rows ("SmtpPassword#1", "SmtpPassword#2", ...) under
// a head row "SmtpPassword" that holds only the format tag and the number of
// parts. The width of SettingValue limits the plain value the caller gives.
#include <QString>

namespace vl {

// The value stored under the name; empty text when no row holds it or when
// reading fails (reported).
QString GetSetting(const QString& settingName);

// Stores the value under the name: every row of the name is updated, a row
// is inserted only when there is none. A name or value wider than its
// column is refused (reported) and the stored value stays as it was.
void SaveSetting(const QString& settingName, const QString& settingValue);

// The characters a setting's value holds: the width of SettingValue.
int SettingValueWidth();

// True for the names whose values are kept sealed.
bool IsSecretSetting(const QString& settingName);

// Why the secret stored under the name cannot be opened (the key file is
// missing, or it holds another key, or the sealed text is damaged), in the
// secret store's words, which ask for the secret again; empty when none is
// stored or it opens. Reports nothing and answers nothing of the secret.
QString SecretSettingProblem(const QString& settingName);

} // namespace vl
