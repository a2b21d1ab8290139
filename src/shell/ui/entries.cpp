/*
 * Builds this process's command table once: each subsystem fills its own slots, and then the About
 * slot is set here.
 */
#include "shell/ui/entries.h"

#include "exchange/ui/exchangeentries.h"
#include "registration/ui/registrationentries.h"
#include "scoring/ui/scoringentries.h"
#include "setup/ui/setupentries.h"
#include "shell/ui/aboutbox.h"

namespace vl {
namespace {
Entries makeEntries()
{
    Entries e;
    fillSetupEntries(e);
    fillRegistrationEntries(e);
    fillScoringEntries(e);
    fillExchangeEntries(e);
    // This is set after the fillers, so the slot holds ShowModal whatever a filler put there.
    e.frmAbout_Show = [] { frmAbout::ShowModal(); };
    return e;
}
} // namespace

Entries& entries()
{
    // The table is built on the first call; later calls get the same table.
    static Entries e = makeEntries();
    return e;
}

QString notAvailableText()
{
    return QStringLiteral("This function is not available yet.");
}

} // namespace vl
