#pragma once
// Fonts are given as a face and a height in pixels, as the windows are laid out; a face the
// system lacks is substituted by fontconfig.

#include <QFont>
#include <QString>

namespace platform {

inline QFont police(const QString& face, int pixels, bool gras = false)
{
    QFont f(face);
    f.setPixelSize(pixels);
    f.setBold(gras);
    return f;
}

}  // namespace platform
