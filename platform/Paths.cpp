#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
ConfigLocation& chosen()
{
    static ConfigLocation location;
    return location;
}
}  // namespace

bool folderWritable(const QString& dir)
{
    const QFileInfo fi(dir);
    constexpr auto ecriture = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return fi.isDir() && fi.isWritable() && (fi.permissions() & ecriture);
}

QString configFileBeside(const QString& executable)
{
    const QFileInfo fi(executable);
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    return QDir(fi.absolutePath()).filePath(base + QStringLiteral(".ini"));
}

ConfigLocation locateConfigFile(const QString& executable, const QString& userConfigDir, const QString& overrideFile,
                                const std::function<bool(const QString& dir)>& dirWritable)
{
    if (!overrideFile.isEmpty()) return {QFileInfo(overrideFile).absoluteFilePath(), {}};
    const QString beside = configFileBeside(executable);
    const QFileInfo fi(beside);
    if (dirWritable(fi.absolutePath())) return {beside, {}};
    return {QDir(userConfigDir).filePath(fi.fileName()), beside};
}

QString chooseConfigFile(const QString& overrideFile)
{
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString exe = QCoreApplication::applicationFilePath();
    if (exe.isEmpty()) exe = QDir::current().filePath(QStringLiteral("lumetra"));
    const ConfigLocation location = locateConfigFile(exe, userDir, overrideFile, folderWritable);
    // A fresh account may have no configuration folder yet; the writer needs it at the end.
    if (!location.shared.isEmpty()) QDir().mkpath(userDir);
    setConfigLocation(location);
    return location.file;
}

QString configFile()
{
    if (chosen().file.isEmpty()) return chooseConfigFile();
    return chosen().file;
}

void setConfigFile(const QString& path) { chosen() = {path, {}}; }

void setConfigLocation(const ConfigLocation& location) { chosen() = location; }

QString configSource(const QString& path)
{
    const ConfigLocation& c = chosen();
    if (c.shared.isEmpty() || QFileInfo::exists(path)) return path;
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(c.file).absoluteFilePath()) return path;
    return QFileInfo::exists(c.shared) ? c.shared : path;
}

}  // namespace platform
