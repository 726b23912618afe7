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

private:
    // Port number of each item of Comports.
    std::vector<std::uint8_t> numero;
};

inline TChoixSpectroDlg* ChoixSpectroDlg = nullptr;
