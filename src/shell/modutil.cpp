/*
 * Shows the shared message boxes through the messages() service and answers file and folder
 * existence tests, plus two small key and text helpers. Warning, information and question boxes
 * beep first; the plain box does not.
 */
#include "shell/modutil.h"

#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>

namespace vl {

void ShowWarning(const QString& prompt, const QString& title)
{
    messages().beep();
    messages().show(MessageKind::Warning, prompt, title);
}

void ShowInfo(const QString& prompt, const QString& title)
{
    messages().beep();
    messages().show(MessageKind::Information, prompt, title);
}

bool AskYesNo(const QString& prompt, const QString& title)
{
    messages().beep();
    return messages().show(MessageKind::Question, prompt, title);
}

void ShowPlainMessage(const QString& prompt, const QString& title)
{
    messages().show(MessageKind::Plain, prompt, title);
}

bool FileExists(const QString& path)
{
    // A path holding NUL is refused before it reaches QFileInfo.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QDir dir = fi.dir();
        if (!dir.exists())
            return false;
        return !dir.entryList({name}, QDir::Files | QDir::System).isEmpty();
    }
    return fi.isFile();
}

bool DirExists(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    return QFileInfo(path).isDir();
}

int UpperCaseKey(int keyCode)
{
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + 'A';
    return keyCode;
}

QString PadRight(const QString& text, int width)
{
    if (width <= 0)
        return {};
    // Longer text is cut to the width rather than left longer.
    if (text.size() > width)
        return text.left(width);
    return text.leftJustified(width, QLatin1Char(' '));
}

} // namespace vl
