#pragma once
// Where the configuration file lives. Every reader and writer of the file asks configFile(),
// so they all agree on one spelling and one place.

#include <QString>
#include <functional>

namespace platform {

// The file beside the executable: its path with the extension replaced by ".ini" (one added
// when it has none), lower case, whatever case the executable's name uses for its extension.
QString configFileBeside(const QString& executable);

struct ConfigLocation {
    // The file the program reads and writes.
    QString file;
    // A file read in its place while `file` does not exist yet: the file beside an executable
    // whose folder cannot be written (a lab's shared defaults). Empty when there is none to use.
    QString shared;
};

// The rule: overrideFile when given; else the file beside the executable when its folder can be
// written; else the same file name in userConfigDir, read from the file beside the executable
// until it exists.
ConfigLocation locateConfigFile(const QString& executable, const QString& userConfigDir, const QString& overrideFile,
                                const std::function<bool(const QString& dir)>& dirWritable);

// A folder the program may write in: writable for this user, and not marked read-only (no write
// permission for anyone) by whoever set it up, even for an administrator's account.
bool folderWritable(const QString& dir);

// The rule applied to the running program and the user's configuration folder (created when it
// is needed and missing); the result becomes configFile().
QString chooseConfigFile(const QString& overrideFile = QString());

// The file chosen at start; before any choice, the rule without override.
QString configFile();
void setConfigFile(const QString& path);
void setConfigLocation(const ConfigLocation& location);

// The file that holds path's content as things stand: the shared file while path is the
// configuration file and does not exist yet; path itself otherwise.
QString configSource(const QString& path);

}  // namespace platform
