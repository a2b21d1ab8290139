/*
 * Keeps named text settings in the Settings table, matching names without regard to letter case. A
 * plain setting goes through writeRow inside a transaction. A secret one is sealed by the secret
 * store and split into numbered part rows under a head row; reading joins the parts in order
 * before opening them. GetSetting and SaveSetting run inside Trap so that their errors are
 * reported. SecretSettingProblem catches the error itself and answers its description.
 */
#include "common/settings.h"

#include "common/columnrules.h"
#include "common/recordkeys.h"
#include "common/secretstore.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QSqlQuery>
#include <optional>

namespace vl {

namespace {
constexpr const char* kUnit = "modVorlane";
}

namespace {

// A secret's head row holds this tag followed by the number of part rows.
const QString kSealedTag = QStringLiteral("sealed:secretbox:");

int settingNameWidth()
{
    return rules::TextWidth(QStringLiteral("Settings"), QStringLiteral("SettingName"));
}

void checkWidth(const QString& text, int width)
{
    // Widths count the QString's characters; longer text raises FieldTooLong before anything is
    // written.
    if (text.size() > width)
        raise(err::FieldTooLong,
              QStringLiteral("The field is too small to accept the amount of data you attempted to add."));
}

// The first value the database returns for the name; nothing when no row.
std::optional<QString> readRow(const QString& name)
{
    // When several rows share the name, whichever row the database returns first is read.
    QSqlQuery q = db::exec(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = ? COLLATE NOCASE"),
                           {name});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// The write rule: update every row of the name, insert one only when none.
void writeRow(const QString& name, const QString& value)
{
    checkWidth(name, settingNameWidth());
    checkWidth(value, SettingValueWidth());
    const QVariant rows =
        db::scalar(QStringLiteral("SELECT count(*) FROM Settings WHERE SettingName = ? COLLATE NOCASE"), {name});
    // A name held by several rows, in any letter case, has all of them updated.
    if (rows.toInt() == 0)
        db::exec(QStringLiteral("INSERT INTO Settings (gSettingsKey, SettingName, SettingValue) VALUES (?, ?, ?)"),
                 {NewRecordKey(), name, value});
    else
        db::exec(QStringLiteral("UPDATE Settings SET SettingValue = ? WHERE SettingName = ? COLLATE NOCASE"),
                 {value, name});
}

QString partName(const QString& name, int part)
{
    return name + QLatin1Char('#') + QString::number(part);
}

void saveSealed(const QString& name, const QString& value)
{
    const QString sealed = secretstore::seal(value);
    const int width = SettingValueWidth();
    QStringList parts;
    // Cuts the sealed text into pieces as wide as the column. With width 50, a text of 152
    // characters gives parts of 50, 50, 50 and 2, stored as name#1 to name#4 under a head holding
    // the tag and 4.
    for (qsizetype i = 0; i < sealed.size(); i += width)
        parts << sealed.mid(i, width);

    // The delete, the parts and the head share one transaction, so a failure leaves the earlier
    // secret as it was.
    db::Transaction t;
    // Parts of an earlier, longer value must not linger.
    const QString prefix = name + QLatin1Char('#');
    // substr compares the first prefix.size() characters of each name with the prefix, ignoring
    // case, so parts numbered beyond the new count are deleted too.
    db::exec(QStringLiteral("DELETE FROM Settings WHERE substr(SettingName, 1, ?) = ? COLLATE NOCASE"),
             {prefix.size(), prefix});
    for (int i = 0; i < parts.size(); ++i)
        writeRow(partName(name, i + 1), parts[i]);
    writeRow(name, kSealedTag + QString::number(parts.size()));
    t.commit();
}

QString readSealed(const QString& name, const QString& head)
{
    if (!head.startsWith(kSealedTag))
        raise(err::TypeMismatch, QStringLiteral("The stored password is not protected. Enter the password again."));
    bool ok = false;
    const int count = head.mid(kSealedTag.size()).toInt(&ok);
    // A count that is not a number, or lies outside 1 to 99, marks the head as damaged before any
    // part is read.
    if (!ok || count < 1 || count > 99)
        raise(err::TypeMismatch, QStringLiteral("The stored password is damaged. Enter the password again."));
    QString sealed;
    for (int i = 1; i <= count; ++i) {
        const std::optional<QString> part = readRow(partName(name, i));
        // The sealed text is opened only once every part has been found and joined in order.
        if (!part)
            raise(err::TypeMismatch, QStringLiteral("The stored password is damaged. Enter the password again."));
        sealed += *part;
    }
    return secretstore::open(sealed);
}

} // namespace

int SettingValueWidth()
{
    return rules::TextWidth(QStringLiteral("Settings"), QStringLiteral("SettingValue"));
}

bool IsSecretSetting(const QString& settingName)
{
    return settingName.compare(QLatin1String("SmtpPassword"), Qt::CaseInsensitive) == 0 ||
           settingName.compare(QLatin1String("FtpPassword"), Qt::CaseInsensitive) == 0;
}

QString SecretSettingProblem(const QString& settingName)
{
    try {
        // Reads the head and opens the secret only to see whether that raises; the opened value is
        // thrown away. Without a head row there is nothing to test.
        if (const std::optional<QString> head = readRow(settingName))
            readSealed(settingName, *head);
    } catch (const AppError& e) {
        return e.description();
    }
    return QString();
}

QString GetSetting(const QString& settingName)
{
    QString result;
    Trap(kUnit, "GetSetting", [&] {
        const std::optional<QString> value = readRow(settingName);
        if (!value)
            return;
        // A secret setting's own row holds only the head, so its value comes from the parts. On
        // any error the result stays empty.
        result = IsSecretSetting(settingName) ? readSealed(settingName, *value) : *value;
    });
    return result;
}

void SaveSetting(const QString& settingName, const QString& settingValue)
{
    Trap(kUnit, "SaveSetting", [&] {
        // Widths are checked on the plain value before sealing, so a secret is held to
        // SettingValue's width even though its sealed form is split.
        checkWidth(settingName, settingNameWidth());
        checkWidth(settingValue, SettingValueWidth());
        if (IsSecretSetting(settingName)) {
            saveSealed(settingName, settingValue);
            return;
        }
        db::Transaction t;
        writeRow(settingName, settingValue);
        t.commit();
    });
}

} // namespace vl
