#pragma once
// The checks of e-mail addresses (modEmail): the rules an address typed into
// the settings must meet, and the stricter form an address must have before
// it goes into a message's envelope and headers.
#include <QString>

namespace vl::mail {

// True when the ending (with or without its leading ".") is one whole entry
// of the list of accepted endings (the generic ones .COM .EDU .GOV .NET .BIZ
// .ORG .TV and the two-letter country codes), or any other top-level domain:
// 2 to 63 letters, or an internationalised one in its "xn--" form. Letter
// case does not matter.
bool HasValidEmailEnding(const QString& ending);

// True when the address is not empty, holds exactly one "@" that is neither
// its first nor its last character, ends in an accepted ending (the text
// after its last "."), is at least 6 characters long, and holds no control
// character (CR, LF, tab and the like). It is not trimmed.
bool IsValidEmailAddress(const QString& address);

// True when the text holds a control character (any below 32, DEL, the C1
// range, the Unicode line and paragraph separators): such text must never
// go into a message header.
bool HasControlCharacters(const QString& text);

// True when the address can stand as one mailbox in the envelope and the
// To, From and Cc headers: a valid address (above, so any top-level domain
// will do), plain ASCII, with no blank and none of the characters that would
// end or split the mailbox there: < > ( ) [ ] , ; : \ ".
bool IsSendableAddress(const QString& address);

} // namespace vl::mail
