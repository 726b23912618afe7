#pragma once
// The port and model dialog: which serial port to try first and which model is connected.

#include <QDialog>
#include <cstdint>
#include <vector>

class QDialogButtonBox;

namespace platform {
class RadioGroup;
}

class TChoixSpectroDlg : public QDialog {
    Q_OBJECT
public:
    explicit TChoixSpectroDlg(QWidget* parent = nullptr);
    ~TChoixSpectroDlg() override;

    platform::RadioGroup* Comports;
    platform::RadioGroup* JenwayRG;
    QDialogButtonBox* Boutons;

    // Lists the ports that may be tried, each as "COM" N with its device as tooltip, and selects
    // the configured port and model. Runs each time the dialog is shown.
    void FormActivate();
    // The selected port and model become spectro's. With no port listed the port stays as it was.
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Port number of each item of Comports.
    std::vector<std::uint8_t> numero;
};

inline TChoixSpectroDlg* ChoixSpectroDlg = nullptr;
