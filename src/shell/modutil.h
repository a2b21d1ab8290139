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

// True when the path names at least one file (a name may hold the wildcards
// * and ?); false when it names none, names a folder, or cannot be read.
bool FileExists(const QString& path);
// True when the path names a folder; false otherwise or when it cannot be read.
bool DirExists(const QString& path);
// "a"-"z" become "A"-"Z"; every other key code passes unchanged.
int UpperCaseKey(int keyCode);
// The first width characters, or the text filled with blanks to the width.
QString PadRight(const QString& text, int width);

} // namespace vl
