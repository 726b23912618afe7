#pragma once
// The lines of a file the program wrote with CR LF after each of them.

#include <QFile>
#include <QString>
#include <string>
#include <vector>

// Every line without its CR LF; bytes after the last CR LF come as one more line marked
// "(no CR LF)". Nothing when the file cannot be read.
inline std::vector<std::string> lignesFichier(const QString& nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const std::string s = f.readAll().toStdString();
    std::vector<std::string> out;
    std::size_t debut = 0;
    for (std::size_t p; (p = s.find("\r\n", debut)) != std::string::npos; debut = p + 2)
        out.push_back(s.substr(debut, p - debut));
    if (debut != s.size()) out.push_back("(no CR LF) " + s.substr(debut));
    return out;
}
