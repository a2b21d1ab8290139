/*
 * Key filters that answer the typed character code, an upper-case replacement, or 0 to drop the
 * key.
 */
#include "platform/keyfilters.h"

namespace vl {

int DigitKeyFilter(int keyCode)
{
    // Code 8 is Backspace; it passes so a digits-only field can still be erased.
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
    // Besides the separators and wildcards, ".", "," and "=" are dropped as well.
    case '.':
    case ',':
    case '=':
        return 0;
    default:
        return keyCode;
    }
}

int UpperCaseKey(int keyCode)
{
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + 'A';
    return keyCode;
}

} // namespace vl
