#pragma once
// Qt's own texts (file and print dialogs, the edits' context menus, standard buttons) in French,
// as the program's own are, whatever language the desktop speaks.

#include <QString>

namespace platform {

// Loads Qt's French catalogue from Qt's translations folder and installs it in the running
// application, once; later calls change nothing. False when the catalogue cannot be found (the
// standard dialogs then stay in English).
bool installeTraductionsQt();

// Where the catalogue is looked for.
QString dossierTraductionsQt();

}  // namespace platform
