#pragma once
// What the running application is before any window opens: its name and version, its picture,
// the title of boxes given no caption, the desktop entry it belongs to, and Qt's own texts in
// French. The program and the window tests start the same way.

#include <QString>

// The application's title, shown by boxes given no caption.
QString titreApplication();
// The desktop entry's name without ".desktop" (also the AppStream identifier).
QString entreeBureau();

// To be called once the QApplication exists. False when Qt's French texts could not be loaded
// (the standard dialogs then stay in English); everything else is set in any case.
bool initialiseApplication();
