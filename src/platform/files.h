#pragma once
// Files and paths: existence tests, splitting a path into its parts and
// checking names that will name a file.
#include <QString>

namespace vl {

// True when the path names at least one file (a name may hold the wildcards
// * and ?); false when it names none, names a folder, or cannot be read.
bool FileExists(const QString& path);
// True when the path names a folder; false otherwise or when it cannot be read.
bool DirExists(const QString& path);

// One part of a path: 1 the drive (always empty here: paths have no drive),
// 2 the folder with its trailing "/", 3 the file name up to its first ".",
// 4 the rest of the name from that "." on. Another part number shows
// "Invalid Return Type" and answers empty text.
QString SplitPath(const QString& path, int part);

// True when the name can name a file or folder here and in an exchange with
// Windows peers: not empty, not ".", "/" separates the parts (empty parts
// are allowed), every part at most 255 bytes, and no part holds NUL or one
// of \ : * ? < > | " and tab.
bool IsValidPathName(const QString& name);

// True when the text is one safe file-name component, for names that arrive
// in data (shoot and aggregate names of an imported file) and later name a
// file: not empty or blank, not "." or "..", at most 255 bytes, no control
// characters and none of the characters the shoot-name key filter drops
// (which include both separators).
bool IsSafeFileNameComponent(const QString& name);

} // namespace vl
