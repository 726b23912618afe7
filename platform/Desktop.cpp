#include "Desktop.h"

#include <QDesktopServices>

namespace platform {

namespace {
Desktop* installed = nullptr;
}

Desktop& Desktop::current()
{
    static QtDesktop qt;
    return installed ? *installed : qt;
}

void Desktop::setCurrent(Desktop* d) { installed = d; }

bool QtDesktop::openUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

}  // namespace platform
