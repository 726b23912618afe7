#pragma once
// Where the configuration file lives. Every reader and writer of the file asks configFile(),
// so they all agree on one spelling and one place.

#include <QString>
#include <functional>

namespace platform {

// The file beside the executable: its path with the extension replaced by ".ini" (one added
// when it has none), lower case, whatever case the executable's name uses for its extension.
QString configFileBeside(const QString& executable);

// The rule: overrideFile when given; else the file beside the executable when its folder can be
// written; else the same file name in userConfigDir.
QString locateConfigFile(const QString& executable, const QString& userConfigDir, const QString& overrideFile,
                         const std::function<bool(const QString& dir)>& dirWritable);

// The rule applied to the running program and the user's configuration folder (created when it
// is needed and missing); the result becomes configFile().
QString chooseConfigFile(const QString& overrideFile = QString());

// The file chosen at start; before any choice, the rule without override.
QString configFile();
void setConfigFile(const QString& path);

}  // namespace platform
