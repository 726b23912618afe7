#pragma once
// Every control a user can press has an accessible name: its caption without the "&" of its
// accelerator ("&&" stands for one "&"). Screen readers and test drivers find controls by it.

#include <QString>
#include <QWidget>

namespace platform {

inline QString sansAccelerateur(const QString& caption)
{
    QString s;
    s.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            s.append(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            s.append(QLatin1Char('&'));
            ++i;
        }
    }
    return s;
}

inline void nommeAccessible(QWidget* w, const QString& caption) { w->setAccessibleName(sansAccelerateur(caption)); }

}  // namespace platform
