#include "simulator/Instrument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace sim {

namespace {

constexpr FormatLigne Ligne63{1200, 'O', 7, 1};
constexpr FormatLigne Ligne73{9600, 'N', 8, 1};

// The 6320's motor is slow and its readings take long to settle: the program waits 2500 ms
// after each of its moves instead of 1200 ms.
const FicheModele Fiches[NbreModeles] = {
    {Modele::j6300, "j6300", "6300", Famille::f6300, Ligne63, 320, 1000, 500, 10, 300, 60, 400, FormatReponse::Tabulation},
    {Modele::j6305, "j6305", "6305", Famille::f6300, Ligne63, 198, 1000, 500, 10, 300, 60, 400, FormatReponse::Tabulation},
    {Modele::j6310, "j6310", "6310", Famille::f6310, Ligne63, 320, 1000, 500, 8, 250, 50, 400, FormatReponse::Tabulation},
    {Modele::j6315, "j6315", "6315", Famille::f6310, Ligne63, 198, 1000, 500, 8, 250, 50, 400, FormatReponse::Tabulation},
    {Modele::j6320, "j6320", "6320", Famille::f6300, Ligne63, 320, 1000, 500, 15, 1500, 80, 600, FormatReponse::Tabulation},
    {Modele::genova, "genova", "Genova", Famille::f6300, Ligne63, 320, 1000, 500, 5, 200, 40, 300, FormatReponse::Tabulation},
    {Modele::j7300, "j7300", "7300", Famille::f7300, Ligne73, 320, 1000, 500, 5, 250, 100, 0, FormatReponse::Tabulation},
    {Modele::j7305, "j7305", "7305", Famille::f7300, Ligne73, 198, 1000, 500, 5, 250, 100, 0, FormatReponse::Courant},
};

// Absorbances outside this window do not fit the display's x.xxx form.
constexpr double AbsMiniAffichee = -0.999;
constexpr double AbsMaxiAffichee = 3.999;
constexpr std::size_t LigneMaxi = 256;
constexpr int PasCourtMaxi = 10;  // nm: a blank's or spectrum's step

bool chiffres(const std::string& s, std::size_t debut, std::size_t fin, int& valeur)
{
    if (fin <= debut || fin - debut > 4) return false;
    valeur = 0;
    for (std::size_t i = debut; i < fin; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        valeur = valeur * 10 + (s[i] - '0');
    }
    return true;
}

// "a:b:s" with three numbers of digits.
bool plage(const std::string& s, std::size_t debut, std::vector<int>& valeurs)
{
    valeurs.clear();
    std::size_t i = debut;
    for (int n = 0; n < 3; ++n) {
        const std::size_t fin = n < 2 ? s.find(':', i) : s.size();
        if (fin == std::string::npos) return false;
        int v;
        if (!chiffres(s, i, fin, v)) return false;
        valeurs.push_back(v);
        i = fin + 1;
    }
    return true;
}

std::string fixe(double v, int decimales)
{
    // std::to_chars ignores the C locale, which Qt sets from the environment: the instrument
    // writes a point whatever the computer's language.
    char tampon[64];
    auto r = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed, decimales);
    std::string s(tampon, r.ptr);
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

}  // namespace

const FicheModele& fiche(Modele m) { return Fiches[static_cast<int>(m)]; }

std::optional<Modele> modeleParNom(const std::string& nom)
{
    for (const FicheModele& f : Fiches)
        if (nom == f.nom) return f.modele;
    return std::nullopt;
}

const std::vector<Commande>& commandes(Famille f)
{
    static const std::vector<Commande> c6300{
        {"A", Operation::Lecture, Argument::Aucun},
        {"G", Operation::Deplacement, Argument::Longueur},
        {"Z", Operation::Zero, Argument::Aucun},
    };
    static const std::vector<Commande> c6310{
        {"ABS", Operation::Lecture, Argument::Aucun},
        {"GOTO", Operation::Deplacement, Argument::Longueur},
        {"ZERO", Operation::Zero, Argument::Aucun},
    };
    static const std::vector<Commande> c7300{
        {"CONNECT", Operation::Connexion, Argument::Aucun},
        {"MEASURE WITH LAMP", Operation::Lampe, Argument::Aucun},
        {"MEASURE NO LAMP", Operation::Obscurite, Argument::Aucun},
        {"GOTO", Operation::Deplacement, Argument::Longueur},
        {"SCAN:", Operation::Balayage, Argument::Plage},
        {"DISCONNECT", Operation::Deconnexion, Argument::Aucun},
    };
    switch (f) {
    case Famille::f6300: return c6300;
    case Famille::f6310: return c6310;
    case Famille::f7300: break;
    }
    return c7300;
}

Instrument::Instrument(Modele m, Ordonnanceur& ordonnanceur, std::uint64_t graine)
    : fiche_(sim::fiche(m)),
      ordonnanceur_(ordonnanceur),
      optique_(graine),
      parasites_(graine ^ 0x5A5A5A5A5A5A5A5Aull),
      depart_(fiche_.lambdaDepart),
      cible_(fiche_.lambdaDepart)
{
    optique_.setLampeUV(fiche_.lambdaMin < 320);
    optique_.remplit(Contenu::Solvant, tS());
    // Zeroed on the solvent at power-on.
    reference_ = optique_.courantAttendu(cible_, tS(), true) - optique_.courantObscurite();
    derniereRequete_ = ordonnanceur_.maintenantMs();
}

bool Instrument::ligneConforme(const FormatLigne& f) const
{
    // A receiver reads frames with one or two stop bits alike.
    return f.baud == fiche_.ligne.baud && f.parite == fiche_.ligne.parite && f.bitsDonnees == fiche_.ligne.bitsDonnees;
}

void Instrument::remplit(Contenu c) { changeCuve(c); }

void Instrument::changeCuve(Contenu c)
{
    const bool change = c != optique_.contenu();
    optique_.remplit(c, tS());
    if (change && surChangementCuve) surChangementCuve(c);
}

double Instrument::position() const
{
    const std::int64_t t = ordonnanceur_.maintenantMs();
    if (t >= arriveeA_ || arriveeA_ == departA_) return cible_;
    return depart_ + (cible_ - depart_) * double(t - departA_) / double(arriveeA_ - departA_);
}

bool Instrument::enMouvement() const { return ordonnanceur_.maintenantMs() < arriveeA_; }

void Instrument::recoit(char octet, bool lisible)
{
    if (debranche_) return;
    // A frame read at the wrong speed or parity fails the UART's framing or parity check, and
    // the instrument drops it.
    if (!lisible) return;
    if (octet == '\n' || octet == '\0') return;
    if (octet != '\r') {
        if (tampon_.size() < LigneMaxi) tampon_ += octet;
        else ligneAbimee_ = true;
        return;
    }
    std::string ligne;
    ligne.swap(tampon_);
    if (ligneAbimee_) {
        ligneAbimee_ = false;
        return;
    }
    if (pannes_.echo && pannesActives() && envoie) envoie(ligne + '\r');
    executeLigne(ligne);
}

void Instrument::executeLigne(const std::string& brute)
{
    const std::size_t d = brute.find_first_not_of(' ');
    const std::size_t f = brute.find_last_not_of(' ');
    const std::string ligne = d == std::string::npos ? std::string() : brute.substr(d, f - d + 1);
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    for (const Commande& c : commandes(fiche_.famille)) {
        const std::string texte = c.texte;
        std::vector<int> arguments;
        bool ok = false;
        switch (c.argument) {
        case Argument::Aucun: ok = ligne == texte; break;
        case Argument::Longueur: {
            int v;
            ok = ligne.compare(0, texte.size(), texte) == 0 && chiffres(ligne, texte.size(), ligne.size(), v);
            if (ok) arguments.push_back(v);
            break;
        }
        case Argument::Plage: ok = ligne.compare(0, texte.size(), texte) == 0 && plage(ligne, texte.size(), arguments); break;
        }
        if (!ok) continue;
        // The 7300 family listens only between "CONNECT" and "DISCONNECT".
        const bool ecoute = fiche_.famille != Famille::f7300 || connecte_ || c.operation == Operation::Connexion;
        historique_.push_back({ligne, maintenant, ecoute});
        if (!ecoute) return;
        lance(c, arguments);
        derniereRequete_ = maintenant;
        apresMouvement_ = c.operation == Operation::Deplacement;
        return;
    }
    historique_.push_back({ligne, maintenant, false});
}

void Instrument::apresOccupation(std::int64_t dureeMs, Ordonnanceur::Action action)
{
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    const std::int64_t fin = std::max(maintenant, libreA_) + dureeMs;
    libreA_ = fin;
    ordonnanceur_.apres(fin - maintenant, std::move(action));
}

void Instrument::lance(const Commande& c, const std::vector<int>& arguments)
{
    if (balayage_ && fiche_.lecture == FormatReponse::Courant) {
        balayage_.reset();
        ++generationBalayage_;
    }
    switch (c.operation) {
    case Operation::Lecture:
    case Operation::Lampe:
        cuveAvantMesure();
        apresOccupation(fiche_.mesureMs, [this, op = c.operation] {
            mesures_.push_back({op, static_cast<int>(std::lround(position())), ordonnanceur_.maintenantMs()});
            if (fiche_.lecture == FormatReponse::Courant) {
                repondLigne(texteCourant(optique_.litCourant(position(), tS(), true)), false);
                return;
            }
            if (zeroArme_) {
                // The 7300's zero: the first lamp reading after the dark current is the reference.
                zeroArme_ = false;
                zero();
                repondLigne(texteTabulation(0.0, static_cast<int>(std::lround(position()))), true);
                return;
            }
            repondLigne(texteTabulation(absorbanceLue(), static_cast<int>(std::lround(position()))), true);
        });
        break;
    case Operation::Obscurite:
        cuveApresZero();
        zeroArme_ = true;
        apresOccupation(fiche_.mesureMs,
                        [this] { repondLigne(texteCourant(optique_.litCourant(position(), tS(), false)), false); });
        break;
    case Operation::Zero:
        cuveApresZero();
        apresOccupation(fiche_.zeroMs, [this] {
            mesures_.push_back({Operation::Zero, static_cast<int>(std::lround(position())), ordonnanceur_.maintenantMs()});
            zero();
        });
        break;
    case Operation::Deplacement: {
        const int lambda = arguments[0];
        if (lambda < fiche_.lambdaMin || lambda > fiche_.lambdaMax) break;
        apresOccupation(0, [this, lambda] {
            cuveAvantMouvement(position(), lambda);
            deplace(lambda, true);
        });
        break;
    }
    case Operation::Connexion:
        connecte_ = true;
        apresOccupation(50, [this] { repondLigne(fiche_.texteModele, false); });
        break;
    case Operation::Deconnexion: connecte_ = false; break;
    case Operation::Balayage: {
        const int a = arguments[0], b = arguments[1], pas = arguments[2];
        if (a < fiche_.lambdaMin || b > fiche_.lambdaMax || a > b || pas < 1) break;
        plage_ = arguments;
        if (fiche_.lecture != FormatReponse::Courant) break;
        cuveAvantMesure();
        if (cuveAuto_ && optique_.contenu() == Contenu::Solvant && balayeDepuisZero_) changeCuve(Contenu::Echantillon);
        balayage_ = Balayage{b, pas};
        const std::uint64_t g = ++generationBalayage_;
        apresOccupation(0, [this, a, g] { pointBalayage(a, g); });
        break;
    }
    }
}

void Instrument::deplace(int lambda, bool avecOK)
{
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    depart_ = position();
    departA_ = maintenant;
    cible_ = lambda;
    arriveeA_ = maintenant + static_cast<std::int64_t>(std::lround(std::abs(lambda - depart_) * fiche_.msParNm));
    const std::uint64_t g = ++generationMouvement_;
    if (!avecOK) return;
    ordonnanceur_.apres(arriveeA_ - maintenant + fiche_.stabilisationMs, [this, g] {
        if (g == generationMouvement_) repondOK();
    });
}

void Instrument::pointBalayage(int lambda, std::uint64_t generation)
{
    if (generation != generationBalayage_) return;
    deplace(lambda, false);
    const std::int64_t attente = arriveeA_ - ordonnanceur_.maintenantMs() + fiche_.stabilisationMs + fiche_.mesureMs;
    ordonnanceur_.apres(attente, [this, lambda, generation] {
        if (generation != generationBalayage_) return;
        repondLigne(texteCourant(optique_.litCourant(position(), tS(), true)), false);
        const int suivant = lambda + balayage_->pas;
        if (suivant <= balayage_->fin) {
            pointBalayage(suivant, generation);
        } else {
            balayage_.reset();
            balayeDepuisZero_ = true;
        }
    });
}

void Instrument::zero()
{
    reference_ = optique_.litCourant(position(), tS(), true) - optique_.courantObscurite();
}

double Instrument::absorbanceLue()
{
    const double net = optique_.litCourant(position(), tS(), true) - optique_.courantObscurite();
    if (net <= 0 || reference_ <= 0) return AbsMaxiAffichee;
    return std::clamp(-std::log10(net / reference_), AbsMiniAffichee, AbsMaxiAffichee);
}

std::string Instrument::texteTabulation(double absorbance, int lambda)
{
    return fixe(absorbance, 3) + '\t' + std::to_string(lambda);
}

std::string Instrument::texteCourant(double courant) { return fixe(courant, 2); }

void Instrument::repondLigne(std::string corps, bool porteLongueur)
{
    bool avecCR = true;
    if (pannesActives()) {
        if (porteLongueur && pannes_.lambdaFausse > 0) {
            --pannes_.lambdaFausse;
            const std::size_t tab = corps.find('\t');
            corps = corps.substr(0, tab + 1) + std::to_string(std::stoi(corps.substr(tab + 1)) + pannes_.ecartLambda);
        }
        if (pannes_.deuxCaracteres && corps.size() > 2) corps.resize(2);
        if (pannes_.sansCR > 0) {
            --pannes_.sansCR;
            avecCR = false;
        }
    }
    emet(avecCR ? corps + '\r' : corps);
}

void Instrument::repondOK()
{
    if (!pannesActives()) {
        emet("OK");
        return;
    }
    if (pannes_.sansOK) return;
    const std::string ok = pannes_.okAvecCR ? "OK\r" : "OK";
    const std::int64_t retard = std::max(pannes_.okRetardMs, 0);
    if (retard > 0)
        ordonnanceur_.apres(retard, [this, ok] { emet(ok); });
    else
        emet(ok);
    if (pannes_.okRepeteMs >= 0) ordonnanceur_.apres(retard + pannes_.okRepeteMs, [this, ok] { emet(ok); });
}

void Instrument::debrancheMaintenant()
{
    if (debranche_) return;
    debranche_ = true;
    balayage_.reset();
    ++generationBalayage_;
    if (surDebranchement) surDebranchement();
}

std::string Instrument::bruit(int n)
{
    std::string b;
    for (int i = 0; i < n; ++i) {
        char c;
        do {
            c = static_cast<char>(1 + parasites_.entier() % 255);
        } while (c == '\r');
        b += c;
    }
    return b;
}

void Instrument::emet(std::string octets)
{
    if (debranche_ || !envoie) return;
    const bool pannes = pannesActives();
    if (pannes && pannes_.muet) return;
    if (pannes_.debranchementApres == 0) {
        // The cable is pulled: this reply and every later one are lost.
        pannes_.debranchementApres = -1;
        debrancheMaintenant();
        return;
    }
    if (pannes_.debranchementApres > 0) --pannes_.debranchementApres;
    ++reponses_;
    if (pannes) {
        std::string avant;
        if (pannes_.deluge > 0) avant = bruit(std::exchange(pannes_.deluge, 0));
        if (pannes_.parasites > 0 && pannes_.reponsesParasitees != 0) {
            avant += bruit(pannes_.parasites);
            if (pannes_.reponsesParasitees > 0) --pannes_.reponsesParasitees;
        }
        octets = avant + octets;
    }
    if (pannes && pannes_.coupureMs > 0 && octets.size() >= 2) {
        const std::size_t moitie = octets.size() / 2;
        envoie(octets.substr(0, moitie));
        ordonnanceur_.apres(pannes_.coupureMs, [this, reste = octets.substr(moitie)] {
            if (!debranche_ && envoie) envoie(reste);
        });
        return;
    }
    envoie(octets);
}

void Instrument::cuveApresZero()
{
    if (!cuveAuto_) return;
    changeCuve(Contenu::Solvant);
    zeroFait_ = true;
    balayeDepuisZero_ = false;
    montees_ = 0;
}

void Instrument::cuveAvantMesure()
{
    if (!cuveAuto_) return;
    // A reading after a move belongs to a sweep, however long the program waited for the move
    // (the 6320's steps take five seconds).
    if (optique_.contenu() == Contenu::Solvant && zeroFait_ && !apresMouvement_ &&
        ordonnanceur_.maintenantMs() - derniereRequete_ >= PauseOperateurMs)
        changeCuve(Contenu::Echantillon);
}

void Instrument::cuveAvantMouvement(double depuis, int vers)
{
    if (!cuveAuto_) return;
    const double ecart = vers - depuis;
    if (std::abs(ecart) > PasCourtMaxi) {
        if (optique_.contenu() == Contenu::Solvant && balayeDepuisZero_) changeCuve(Contenu::Echantillon);
        montees_ = 0;
    } else if (ecart > 0.5) {
        if (++montees_ >= 3) balayeDepuisZero_ = true;
    } else if (ecart < -0.5) {
        montees_ = 0;
    }
}

}  // namespace sim
