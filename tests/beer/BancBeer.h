#pragma once
// The Beer-Lambert window shown off screen at its design size, among the program's windows, on
// the virtual clock, with scripted prompts and a configuration file of the test's own. Below it
// stands an instrument link whose readings the test lists in advance; it records what the
// window asks of it (the main window still takes the mode switch, as it does in the program).

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <ostream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Specmain.h"
#include "beer/Beer.h"
#include "beer/ModeBeer.h"
#include "instrument/Pilote.h"
#include "platform/Canvas.h"
#include "platform/PaintBox.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "tests/app/Environnement.h"
#include "tests/app/Fenetres.h"
#include "tests/support/ChainesLisibles.h"

class PiloteFactice : public TPiloteSpectro {
public:
    // The absorbances the next readings give, in order; PasDeMesure once they run out.
    std::deque<double> lectures;
    // The link goes away during the next reading.
    bool perdLaLiaison = false;
    // What the operator does while the next reading is awaited (the wait lets the window's
    // handlers run).
    std::function<void()> pendantLaLecture;
    bool liaison = true;
    // Everything asked, in order: "lambda 590", "zero", "lecture", "mode 3".
    std::vector<std::string> journal;
    Tmode mode = mNone;
    // Until the window moves it, the instrument stands wherever the window's wavelength says;
    // then at the last move, or wherever a test puts it (nullopt: unknown).
    bool suitLaFenetre = true;
    std::optional<int> position;

    void SetLambdaLoin(int lambda) override
    {
        journal.push_back("lambda " + std::to_string(lambda));
        position = lambda;
        suitLaFenetre = false;
    }
    void SetZeroProc() override { journal.push_back("zero"); }
    double getAbsorbance() override
    {
        journal.push_back("lecture");
        if (auto pendant = std::exchange(pendantLaLecture, {})) pendant();
        if (perdLaLiaison) liaison = false;
        if (!liaison || lectures.empty()) return PasDeMesure;
        const double A = lectures.front();
        lectures.pop_front();
        return A;
    }
    void SetMode(Tmode Acq) override
    {
        journal.push_back("mode " + std::to_string(Acq));
        mode = Acq;
        if (SpectreMain) SpectreMain->liaison().SetMode(Acq);
    }
    bool LiaisonOuverte() const override { return liaison; }
    std::optional<int> LambdaInstrument() const override
    {
        if (suitLaFenetre && BeerForm) return BeerForm->LambdaSE->value();
        return position;
    }

    int lecturesFaites() const
    {
        int n = 0;
        for (const std::string& s : journal) n += s == "lecture";
        return n;
    }
};

class BancBeer {
public:
    BancBeer()
    {
        fenetres.emplace();
        ouvre();
    }
    ~BancBeer()
    {
        fenetres.reset();
        PiloteSpectro = nullptr;
    }
    BancBeer(const BancBeer&) = delete;
    BancBeer& operator=(const BancBeer&) = delete;

    // The program ends and starts again over the same configuration file.
    void redemarre()
    {
        detruitFenetres();
        creeFenetres();
        ouvre();
    }

    TBeerForm& f() { return *BeerForm; }
    Tgraphe& g() { return *BeerForm->Graphe; }
    Tmonde& X() { return *BeerForm->Graphe->mondeX; }
    int N() { return g().NbrePoints; }
    platform::ScriptedPrompts& prompts() { return fenetres->prompts; }
    std::vector<QString> messages() const { return fenetres->prompts.messages(); }
    QImage& image() { return f().Oscillo->image(); }

    // The mode dialog as the operator uses it: the mode's radio button, what remplit types,
    // then OK (or Cancel).
    void choisitMode(TModeAcquisition mode, const std::function<void(TModeBeerDlg&)>& remplit = {}, bool ok = true)
    {
        QTimer::singleShot(0, ModeBeerDlg, [mode, remplit, ok] {
            TModeBeerDlg& d = *ModeBeerDlg;
            d.ModeAcqRG->button(mode)->click();
            if (remplit) remplit(d);
            (ok ? d.OKBtn : d.CancelBtn)->click();
        });
        f().ModeBtn0->click();
    }
    void choisitBeer(const char* concentrationMaxi)
    {
        choisitMode(maBeer, [concentrationMaxi](TModeBeerDlg& d) { d.EditMaxBeer->setText(concentrationMaxi); });
    }

    // Typed in the keyboard box, then Enter.
    void tape(const QString& texte)
    {
        f().ClavierEdit->setText(texte);
        QTest::keyClick(f().ClavierEdit, Qt::Key_Return);
    }
    // A standard: its concentration typed while the instrument will read A.
    void etalon(const QString& c, double A)
    {
        pilote.lectures.push_back(A);
        tape(c);
    }
    // The Beer mode up to 0,5 and three standards on the line of slope 2.
    void troisEtalons()
    {
        choisitBeer("0,5");
        etalon(QStringLiteral("0"), 0.002);
        etalon(QStringLiteral("0,1"), 0.2);
        etalon(QStringLiteral("0,2"), 0.4);
    }
    // "Concentration ?" while the instrument will read A.
    void inconnu(double A)
    {
        pilote.lectures.push_back(A);
        f().EnregistreBtn->click();
    }
    // The space bar, wherever the focus is in the window.
    void espace(QWidget* cible = nullptr) { QTest::keyClick(cible ? cible : f().Oscillo, Qt::Key_Space); }

    // Time goes on; the window's timer events run from the event loop.
    void avance(std::int64_t ms)
    {
        const std::int64_t fin = env.horloge.elapsedMs() + ms;
        while (env.horloge.elapsedMs() < fin) {
            QCoreApplication::processEvents();
            env.horloge.advance(10);
        }
        QCoreApplication::processEvents();
    }

    // The pixel of a world point on the plot as last drawn.
    QPoint pixel(double x, double y)
    {
        std::int32_t xi = 0, yi = 0;
        g().WindowXY(x, y, xi, yi);
        return {xi, yi};
    }
    platform::Color couleur(QPoint p) { return platform::fromQColor(image().pixelColor(p)); }

    QString cellule(QTableWidget* grille, int ligne, int colonne)
    {
        QTableWidgetItem* it = grille->item(ligne, colonne);
        return it ? it->text() : QString();
    }

    EnvironnementDeTest env;
    std::optional<FenetresDeTest> fenetres;
    PiloteFactice pilote;

private:
    void ouvre()
    {
        PiloteSpectro = &pilote;
        SpectreMain->show();
        BeerForm->show();
        // The layout settles over a few turns of the event loop; the plot is drawn at its size.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        BeerForm->FormActivate();
    }
};
