#pragma once
// What every whole-window test bench installs first and takes away last: the virtual clock, a
// port map of its own with no system device, and a temporary current folder that receives the
// port's trace and log files.

#include <QDir>
#include <QTemporaryDir>

#include "platform/Clock.h"
#include "platform/PortMap.h"

class EnvironnementDeTest {
public:
    EnvironnementDeTest()
    {
        platform::Clock::setCurrent(&horloge);
        ports.setSystemDevices({});
        platform::PortMap::setCurrent(&ports);
        dossierPrecedent_ = QDir::currentPath();
        QDir::setCurrent(dossier.path());
    }
    ~EnvironnementDeTest()
    {
        QDir::setCurrent(dossierPrecedent_);
        platform::PortMap::setCurrent(nullptr);
        platform::Clock::setCurrent(nullptr);
    }
    EnvironnementDeTest(const EnvironnementDeTest&) = delete;
    EnvironnementDeTest& operator=(const EnvironnementDeTest&) = delete;

    platform::VirtualClock horloge;
    platform::PortMap ports;
    QTemporaryDir dossier;

private:
    QString dossierPrecedent_;
};
