#include "shell/ui/entries.h"

namespace vl {
namespace {
Entries makeEntries()
{
    Entries e;
    fillSetupEntries(e);
    fillRegistrationEntries(e);
    fillScoringEntries(e);
    fillExchangeEntries(e);
    return e;
}
} // namespace

Entries& entries()
{
    static Entries e = makeEntries();
    return e;
}

QString notAvailableText()
{
    return QStringLiteral("This function is not available yet.");
}

} // namespace vl
