#pragma once
// The program's version in its three texts.
#include <QString>

namespace vl::version {

int major();
int minor();
int revision();
// "01.02.0009": the stamp written into DbVersion (GetAppVersion).
QString stampText();
// "1.2.9": title, splash and About box.
QString displayText();
// "1.2.0009": the version written into exchange files.
QString exchangeText();

} // namespace vl::version
