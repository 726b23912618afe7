#pragma once
// The About box: version, what the program serves, and a button opening the update page.

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // The update page used when the configuration file names none.
    static QString pageParDefaut();
    // The update page named in the configuration file (section "Lumetra", key
    // "PageMiseAJour"), or the default one.
    static QString lirePageMiseAJour(const QString& fichierIni);

    void VersionBtnClick();
    QString pageMiseAJour() const { return page_; }

    QLabel* ProgramIcon;
    QLabel* Version;
    QLabel* ProductName;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* Trace;
    QLabel* AdresseLabel;
    QPushButton* OKButton;
    QPushButton* VersionBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString page_;
};

inline TAboutBox* AboutBox = nullptr;

// The program's picture: a band of the visible spectrum.
QIcon iconeProgramme();
