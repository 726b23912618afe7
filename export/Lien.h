#pragma once
// What sending an order needs of the system to reach Mesurion: whether it runs, starting it,
// a conversation (service, topic) with it, and one execute transaction. TFormDDE::Execute keeps
// the sequence (probe, start, waits, second attempt, messages); the link does the talking. The
// program's link goes over the session bus; tests install one that records what it is asked.

#include <QString>

class LienMesurion {
public:
    virtual ~LienMesurion() = default;

    // Mesurion is running (its named semaphore exists).
    virtual bool enCours() = 0;
    // Starts the program at chemin as the shell's "open" would; true when it was started.
    virtual bool lance(const QString& chemin) = 0;
    // Opens the conversation; when no server answers and chemin is not empty, starts chemin
    // (without raising its window) and tries once more. True when the conversation is open.
    virtual bool ouvre(const QString& service, const QString& sujet, const QString& chemin) = 0;
    // The execute transaction on the open conversation: true when the server accepted it.
    virtual bool execute(const QString& commande) = 0;
    virtual void ferme() = 0;

    // The link every order uses; setCurrent(nullptr) restores the program's own.
    static LienMesurion& current();
    static void setCurrent(LienMesurion* lien);
};

// Mesurion's executable as the user's settings name it: the value "Path" of the organisation
// "Mesurion", replaced by the value "Path" of its application "Mesurion" when that one is there
// (user scope only: the registry on Windows, ~/.config/Mesurion.conf and
// ~/.config/Mesurion/Mesurion.conf here). Nothing named: "mesurion" ("mesurion.exe" on Windows).
QString CheminMesurion();
