#pragma once
// The three shared message boxes. Each beeps first. They trap nothing.
#include <QString>

namespace vl {

void ShowWarning(const QString& prompt, const QString& title);
void ShowInfo(const QString& prompt, const QString& title);
// True on Yes; Yes is the default button and there is no Cancel.
bool AskYesNo(const QString& prompt, const QString& title);
// A plain box with no icon and no beep (used by SplitPath and the folder chooser).
void ShowPlainMessage(const QString& prompt, const QString& title);

} // namespace vl
