/*
 * Makes and checks record keys. A new key comes from a random QUuid: GuidMemoryBytes puts its
 * bytes in memory order, GuidKeyFromBytes writes them as upper-case braced hex, and NewRecordKey
 * raises when no key results. IsRecordKey checks only the shape, not where any digit came from.
 */
#include "common/recordkeys.h"

#include "platform/apperror.h"
#include "platform/textrules.h"

#include <cctype>
#include <iterator>

namespace vl {

namespace {
// The hex digits of the groups of a record key, "{8-4-4-4-12}".
constexpr int kKeyGroups[] = {8, 4, 4, 4, 12};
constexpr qsizetype keyLength()
{
    // Two braces and four hyphens, plus 8+4+4+4+12 = 32 digits, gives 38.
    qsizetype n = 2 + std::size(kKeyGroups) - 1; // the braces and the hyphens
    for (int g : kKeyGroups)
        n += g;
    return n;
}
static_assert(keyLength() == rules::kKeyLength);
} // namespace

QByteArray GuidMemoryBytes(const QUuid& uuid)
{
    // For the text form {00112233-4455-6677-8899-AABBCCDDEEFF} the bytes come out as 33221100 5544
    // 7766 8899AABBCCDDEEFF: the first three fields reversed, the last eight bytes kept as they
    // are.
    const QByteArray rfc = uuid.toRfc4122(); // the fields big-endian, as the text form reads
    QByteArray out(16, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = rfc[3 - i];
    out[4] = rfc[5];
    out[5] = rfc[4];
    out[6] = rfc[7];
    out[7] = rfc[6];
    for (int i = 8; i < 16; ++i)
        out[i] = rfc[i];
    return out;
}

QString GuidKeyFromBytes(const QByteArray& memoryOrder)
{
    // Any other length answers empty text, which NewRecordKey treats as failure.
    if (memoryOrder.size() != 16)
        return {};
    const QString hex = QString::fromLatin1(memoryOrder.toHex().toUpper());
    return QLatin1Char('{') + hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12) + QLatin1Char('}');
}

QString NewGuidKey()
{
    const QUuid uuid = QUuid::createUuid();
    if (uuid.isNull())
        return {};
    return GuidKeyFromBytes(GuidMemoryBytes(uuid));
}

QString NewRecordKey()
{
    const QString key = NewGuidKey();
    if (key.isEmpty())
        raise(err::Unexpected, QStringLiteral("No record key could be made."));
    return key;
}

bool IsRecordKey(QByteArrayView t)
{
    if (t.size() != keyLength() || t.front() != '{' || t.back() != '}')
        return false;
    qsizetype i = 1;
    for (size_t g = 0; g < std::size(kKeyGroups); ++g) {
        if (g > 0 && t.at(i++) != '-')
            return false;
        for (int d = 0; d < kKeyGroups[g]; ++d) {
            if (!std::isxdigit(uchar(t.at(i++))))
                return false;
        }
    }
    return true;
}

bool IsRecordKey(const QString& text)
{
    // The length test comes first, so text of the wrong size is never converted.
    return text.size() == keyLength() && IsRecordKey(QByteArrayView(text.toLatin1()));
}

} // namespace vl
