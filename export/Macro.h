#pragma once
// The commands Mesurion sends to this program, read without any window or bus, so they can be
// tested and fuzzed on their own.

#include <QString>

enum TReponseMacro {
    rmIgnoree,   // not one line, or an unknown word
    rmAcceptee,  // CONFIG|LOAD, CONFIG|SAVE: accepted, nothing to do
    rmFocus,     // FOCUS, GETDATA: the main window comes to the front
};

// One line only (a line break at the very end does not start another); its word is the text
// before the first "(", compared without regard to the case of ASCII letters.
TReponseMacro AnalyseMacro(const QString& commande);
