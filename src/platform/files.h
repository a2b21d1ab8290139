#pragma once
// Files and paths: existence tests, splitting a path into its parts,
// checking names that will name a file, and writing a file whole.
#include "platform/apperror.h"

#include <QFile>
#include <QString>

class QByteArray;
class QIODevice;
class QSaveFile;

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

// Writing a file whole or not at all. A writer builds the file under a
// temporary name in the target's folder and puts it in place by one rename
// once every byte is on disk, so the target holds either the whole new file
// or, after a failure, what it held before. Every failure carries the
// system's own reason ("No space left on device").

// Writes every byte to the device. False when it took fewer; *error then
// holds the system's reason for the failed write.
bool WriteAll(QIODevice& out, const QByteArray& bytes, QString* error);

// Puts a file written through a QSaveFile in place of its target. The file
// is flushed first and committed only when that and every earlier write
// succeeded: on a full disk commit() alone may answer true and leave an empty
// or cut file. False: the target is untouched, the temporary file is gone
// and *error holds the reason.
bool CommitSaveFile(QSaveFile& file, QString* error);

// Creates a new, empty file beside target (in its folder, named "." + its
// name + "." + random letters) with the permissions any new file gets under
// the user's umask. Answers its path, or empty text with *error holding the
// reason when the folder cannot take it.
QString CreateFileBeside(const QString& target, QString* error);

// Removes the files CreateFileBeside made for this target that are still
// there: an earlier writer that was stopped (killed, or the machine went
// down) before it put its file in place or removed it. Other files stay.
void RemoveFilesLeftBeside(const QString& target);

// Flushes the file at path to the disk and puts it in place of target by
// one rename. False with *error holding the reason; the file at path is
// then left for the caller to remove.
bool ReplaceWithFile(const QString& path, const QString& target, QString* error);

// A write to a file that failed: it ends the whole file, not a part of it.
// The description is the system's reason ("No space left on device").
class FileWriteError : public AppError {
public:
    explicit FileWriteError(const QString& reason) : AppError(err::FileIo, reason) {}
};

// WriteAll, raising FileWriteError when the device took fewer bytes.
void WriteOrRaise(QIODevice& out, const QByteArray& bytes);

// The one way an export writes a file whole or not at all. The file is
// built beside its target (CreateFileBeside) and put in place by one rename
// once every byte is on disk (ReplaceWithFile), so the target holds the
// earlier file, byte for byte, until the new one is whole. A file that is
// not committed, also after a failure or an exception, is dropped and the
// target stays as it was. A new file gets the permissions of any new file
// under the umask; a file that replaces one keeps the earlier file's.
class WholeFile {
public:
    explicit WholeFile(QString target);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Removes what an interrupted earlier writer left beside the target and
    // creates the file; raises AppError FileIo ("Could not create <target>:
    // <reason>") when the folder cannot take it.
    QIODevice& open();
    bool isOpen() const { return m_file.isOpen(); }
    QIODevice& device() { return m_file; }
    const QString& target() const { return m_target; }
    // Writes the bytes through to the file, so that a full disk shows at
    // this write. When they cannot all be written the file is lost: what was
    // written is dropped (the target stays as it was) and FileWriteError is
    // raised with the system's reason; so is it for every later write.
    void write(const QByteArray& bytes);
    // True once a write failed: the file can no longer be put in place.
    bool lost() const { return m_lost; }
    // Flushes the file to the disk and puts it in place of the target;
    // raises FileWriteError with the reason when it cannot, the target then
    // left as it was.
    void commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // "Could not write <target>: <reason>", the words of a failed write.
    QString failureText(const QString& reason) const;

private:
    QString m_target;
    QString m_temp;
    QFile m_file;
    bool m_lost = false;
    QString m_lostReason;
};

} // namespace vl
