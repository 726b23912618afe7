#pragma once
// Pictures of buttons whose disabled state is drawn in grey, as their captions are. Qt's own
// disabled images keep dark pictures dark (a black arrow turns dark grey), so a disabled tool
// button looks clickable beside its grey caption.

#include <QIcon>
#include <QList>
#include <QPalette>

namespace platform {

// The icon with disabled images of its own at each size: the darkest parts take the palette's
// disabled text colour, the lightest fade to its window colour, transparency is kept. The
// normal images are the icon's own.
QIcon avecImagesInactivesGrises(const QIcon& icone, const QPalette& palette, const QList<int>& tailles = {16, 24, 32});

}  // namespace platform
