#pragma once
// How failure messages show Qt's strings: quoted, with TAB, CR and LF made visible. One
// definition for every test program, whichever benches it brings together.

#include <QByteArray>
#include <QString>
#include <ostream>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os)
{
    std::string out;
    for (char c : s.toStdString()) {
        if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    *os << '"' << out << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) { PrintTo(QString::fromLatin1(b), os); }
