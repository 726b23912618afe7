#include "Hint.h"

#include <QAction>
#include <QWidget>

namespace platform {

QString shortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void setHint(QWidget* w, const QString& hint)
{
    w->setToolTip(shortHint(hint));
    w->setStatusTip(longHint(hint));
}

void setHint(QAction* a, const QString& hint)
{
    a->setToolTip(shortHint(hint));
    a->setStatusTip(longHint(hint));
}

}  // namespace platform
