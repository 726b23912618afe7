#pragma once
// Hints in two parts, "short|long": the short part is the tooltip, the long part goes to the
// status line. A hint without "|" is both; "|long" has no tooltip.

#include <QString>

class QAction;
class QWidget;

namespace platform {

QString shortHint(const QString& hint);
QString longHint(const QString& hint);

void setHint(QWidget* w, const QString& hint);
void setHint(QAction* a, const QString& hint);

}  // namespace platform
