// A writer killed in the middle of a save: writes <taille> bytes of 'n' to <cible> through the
// program's write function and kills itself (SIGKILL, nothing flushed or cleaned) just before
// the step named, at its <rang>-th time (blocks are counted from 1). With the step "aucune" the
// write runs to its end and the program exits with 0 on success.
//
//   ecrit-et-meurt <cible> <taille> <creation|bloc|synchronisation|fermeture|renommage|aucune> [rang]

#include <QByteArray>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/Ecriture.h"

using platform::EtapeEcriture;

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage : ecrit-et-meurt cible taille étape [rang]\n");
        return 2;
    }
    const QString cible = QString::fromLocal8Bit(argv[1]);
    const QByteArray octets(std::atoi(argv[2]), 'n');
    const int rang = argc > 4 ? std::atoi(argv[4]) : 1;
    const struct {
        const char* nom;
        EtapeEcriture etape;
    } etapes[] = {{"creation", EtapeEcriture::Creation},
                  {"bloc", EtapeEcriture::Bloc},
                  {"synchronisation", EtapeEcriture::Synchronisation},
                  {"fermeture", EtapeEcriture::Fermeture},
                  {"renommage", EtapeEcriture::Renommage}};
    bool tue = false;
    EtapeEcriture fatale{};
    for (const auto& e : etapes)
        if (std::strcmp(argv[3], e.nom) == 0) {
            tue = true;
            fatale = e.etape;
        }
    int vues = 0;
    platform::PanneEcriture mort([&](EtapeEcriture etape, const QString&) {
        if (tue && etape == fatale && ++vues == rang) ::kill(::getpid(), SIGKILL);
        return 0;
    });
    const platform::ResultatEcriture r = platform::EcritFichier(cible, octets);
    if (!r) std::fprintf(stderr, "%s\n", r.raison.toLocal8Bit().constData());
    return r ? 0 : 1;
}
