/*
 * Implements the key filters, path splitting and the nesting wait cursor. The cursor state is one
 * global count plus one replaceable hook, so each HourglassOn needs a matching HourglassOff; the
 * hook hears true on every On and false only when the count comes back to 0.
 */
#include "shell/moddll.h"

#include "shell/modutil.h"

namespace vl {

int glHourglassCount = 0;

namespace {
HourglassHook g_hook;
}

int DigitKeyFilter(int keyCode)
{
    if ((keyCode >= '0' && keyCode <= '9') || keyCode == 8)
        return keyCode;
    return 0;
}

int DecimalKeyFilter(int keyCode)
{
    if ((keyCode >= '0' && keyCode <= '9') || keyCode == '.' || keyCode == 8)
        return keyCode;
    return 0;
}

int FileNameKeyFilter(int keyCode)
{
    switch (keyCode) {
    case '\\':
    case '/':
    case '?':
    case '%':
    case '*':
    case ':':
    case '|':
    case '"':
    case '<':
    case '>':
    case '.':
    case ',':
    case '=':
        return 0;
    default:
        return keyCode;
    }
}

QString SplitPath(const QString& path, int part)
{
    if (part < 1 || part > 4) {
        ShowPlainMessage(QStringLiteral("Invalid Return Type"), QStringLiteral("Function-SplitPath"));
        return {};
    }
    if (part == 1)
        return {};
    // With no "/" the slash is -1, so the name below is the whole path: "a/b.tar.gz" gives "a/"
    // for part 2, "b" for part 3 and ".tar.gz" for part 4.
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (part == 2)
        return slash < 0 ? QString() : path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (part == 3)
        return dot < 0 ? name : name.left(dot);
    return dot < 0 ? QString() : name.mid(dot);
}

void HourglassOn()
{
    ++glHourglassCount;
    if (g_hook)
        g_hook(true);
}

void HourglassOff()
{
    --glHourglassCount;
    // An unmatched Off resets the count to 0 and calls the hook with false again.
    if (glHourglassCount <= 0) {
        glHourglassCount = 0;
        if (g_hook)
            g_hook(false);
    }
}

HourglassHook setHourglassHook(HourglassHook hook)
{
    // The old hook is handed back so the caller can put it back later.
    HourglassHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

} // namespace vl
