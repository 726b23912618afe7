#pragma once
// The hourglass over the whole program while an object of this class lives: the application's
// cursor, whichever window the mouse is over, put back when the object goes (every return of
// the procedure that waits). Nested hourglasses stack.

#include <QApplication>
#include <QCursor>

namespace platform {

class Sablier {
public:
    Sablier() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~Sablier() { QApplication::restoreOverrideCursor(); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;
};

}  // namespace platform
