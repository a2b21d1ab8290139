#include "platform/files.h"

#include "platform/keyfilters.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vl {

bool FileExists(const QString& path)
{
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

QString SplitPath(const QString& path, int part)
{
    if (part < 1 || part > 4) {
        ShowPlainMessage(QStringLiteral("Invalid Return Type"), QStringLiteral("Function-SplitPath"));
        return {};
    }
    if (part == 1)
        return {};
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (part == 2)
        return slash < 0 ? QString() : path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (part == 3)
        return dot < 0 ? name : name.left(dot);
    return dot < 0 ? QString() : name.mid(dot);
}

bool IsValidPathName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("."))
        return false;
    static const QString forbidden = QStringLiteral("\\:*?<>|\"\t");
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.toUtf8().size() > 255)
            return false;
        for (const QChar c : part)
            if (c.unicode() == 0 || forbidden.contains(c))
                return false;
    }
    return true;
}

bool IsSafeFileNameComponent(const QString& name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
            return false;
        if (c.unicode() < 128 && FileNameKeyFilter(c.unicode()) == 0)
            return false;
    }
    return true;
}

} // namespace vl
