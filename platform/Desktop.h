#pragma once
// Opening an address (a web page) with the user's desktop, as the shell's "open" verb did.
// Tests install a recording opener that answers as told.

#include <QUrl>
#include <vector>

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    // True when the desktop accepted to open the address.
    virtual bool openUrl(const QUrl& url) = 0;

    static Desktop& current();
    // Installs d (not owned); nullptr restores the system's desktop.
    static void setCurrent(Desktop* d);
};

class QtDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
};

// Records every address asked for and answers `succeeds`.
class RecordingDesktop : public Desktop {
public:
    explicit RecordingDesktop(bool succeeds = true) : succeeds(succeeds) { Desktop::setCurrent(this); }
    ~RecordingDesktop() override { Desktop::setCurrent(nullptr); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return succeeds;
    }

    bool succeeds;
    std::vector<QUrl> opened;
};

}  // namespace platform
