#pragma once
// What the writers of the clipboard texts and of the files share about a graph's points: the
// point count they may read, and a value written with a point whatever the locale.

#include <QString>
#include <algorithm>

#include "graph/Graphker.h"
#include "util/Outils.h"

// Seven significant digits with "." whatever the locale (FormatGeneral(x, 7, 2)).
inline QString point7(double x) { return QString::fromStdString(ReelToStrPoint(x)); }

// The graph's points that its vectors hold, whatever NbrePoints says.
inline int nombrePoints(const Tgraphe& g) { return std::clamp(g.NbrePoints, 0, TailleVecteur); }
