/*
 * Builds the program's three version strings from the build's major, minor and patch numbers. The
 * strings differ only in how each part is zero-padded.
 */
#include "platform/version.h"

#include "vorlane_version.h"

namespace vl::version {

int major() { return VORLANE_VERSION_MAJOR; }
int minor() { return VORLANE_VERSION_MINOR; }
int revision() { return VORLANE_VERSION_PATCH; }

QString stampText()
{
    // The width 2 and 4 fields with '0' fill set a minimum width only, so a part wider than its
    // field is written in full.
    return QStringLiteral("%1.%2.%3")
        .arg(major(), 2, 10, QLatin1Char('0'))
        .arg(minor(), 2, 10, QLatin1Char('0'))
        .arg(revision(), 4, 10, QLatin1Char('0'));
}

QString displayText()
{
    return QStringLiteral("%1.%2.%3").arg(major()).arg(minor()).arg(revision());
}

QString exchangeText()
{
    // Only the revision is padded here, to four digits. Major and minor are written as they are.
    return QStringLiteral("%1.%2.%3").arg(major()).arg(minor()).arg(revision(), 4, 10, QLatin1Char('0'));
}

} // namespace vl::version
