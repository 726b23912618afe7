#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
QString& chosen()
{
    static QString path;
    return path;
}

bool writableDir(const QString& dir)
{
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}
}  // namespace

QString configFileBeside(const QString& executable)
{
    const QFileInfo fi(executable);
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    return QDir(fi.absolutePath()).filePath(base + QStringLiteral(".ini"));
}

QString locateConfigFile(const QString& executable, const QString& userConfigDir, const QString& overrideFile,
                         const std::function<bool(const QString& dir)>& dirWritable)
{
    if (!overrideFile.isEmpty()) return QFileInfo(overrideFile).absoluteFilePath();
    const QString beside = configFileBeside(executable);
    const QFileInfo fi(beside);
    if (dirWritable(fi.absolutePath())) return beside;
    return QDir(userConfigDir).filePath(fi.fileName());
}

QString chooseConfigFile(const QString& overrideFile)
{
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString exe = QCoreApplication::applicationFilePath();
    if (exe.isEmpty()) exe = QDir::current().filePath(QStringLiteral("lumetra"));
    const QString path = locateConfigFile(exe, userDir, overrideFile, writableDir);
    // A fresh account may have no configuration folder yet; the writer needs it at the end.
    if (overrideFile.isEmpty() && !writableDir(QFileInfo(path).absolutePath())) QDir().mkpath(userDir);
    setConfigFile(path);
    return path;
}

QString configFile()
{
    if (chosen().isEmpty()) return chooseConfigFile();
    return chosen();
}

void setConfigFile(const QString& path) { chosen() = path; }

}  // namespace platform
