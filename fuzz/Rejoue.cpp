// The replay driver: every file of the folders (or the files) given on the command line goes
// once through the target's entry point, as libFuzzer would hand it over. Built with the
// ordinary compiler, so that the normal test run keeps every input a campaign found.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "Verifie.h"

int main(int argc, char** argv)
{
    QStringList fichiers;
    for (int i = 1; i < argc; ++i) {
        const QString chemin = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(chemin).isDir()) {
            QDirIterator it(chemin, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) fichiers << it.next();
        } else {
            fichiers << chemin;
        }
    }
    fichiers.sort();
    if (fichiers.isEmpty()) {
        std::fprintf(stderr, "aucune entrée à rejouer\n");
        return 1;
    }
    for (const QString& nom : fichiers) {
        QFile f(nom);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s : illisible\n", qPrintable(nom));
            return 1;
        }
        const QByteArray octets = f.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(nom));
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(octets.constData()),
                               static_cast<std::size_t>(octets.size()));
    }
    std::fprintf(stderr, "%lld entrées rejouées\n", static_cast<long long>(fichiers.size()));
    return 0;
}
