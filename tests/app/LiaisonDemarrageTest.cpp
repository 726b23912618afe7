// What the start-up gives the link: the configuration file's section "Ports", and the port the
// simulated instrument takes.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Liaison.h"
#include "platform/PortMap.h"

TEST(DemarrageLiaison, TheSectionPortsNamesDevicesAndReservesNumbers)
{
    QTemporaryDir dossier;
    const QString ini = dossier.filePath(QStringLiteral("lumetra.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[IC6300]\r\nJenway=0\r\n[Ports]\r\n1=/dev/ttyUSB3\r\n2=\r\n50=/dev/ttyS7\r\n51=/dev/ttyS9\r\nx=/dev/ttyS8\r\n");
    f.close();

    platform::PortMap ports;
    ports.setSystemDevices({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1")});
    ports.addCommandLine({QStringLiteral("--port"), QStringLiteral("50=/dev/pts/4")});
    litPortsConfiguration(ini, ports);

    EXPECT_EQ(ports.device(1), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_TRUE(ports.isReserved(2));
    EXPECT_EQ(ports.device(2), QString());
    EXPECT_EQ(ports.device(50), QStringLiteral("/dev/pts/4")) << "the command line wins over the file";
    // The system's devices take the numbers left free.
    EXPECT_EQ(ports.device(3), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(ports.device(4), QStringLiteral("/dev/ttyS1"));
}

TEST(DemarrageLiaison, AMissingFileNamesNoPort)
{
    platform::PortMap ports;
    ports.setSystemDevices({});
    litPortsConfiguration(QStringLiteral("/nonexistent/lumetra.ini"), ports);
    for (int n = 1; n <= platform::PortMap::MaxPort; ++n) EXPECT_EQ(ports.device(n), QString()) << n;
}

TEST(DemarrageLiaison, TheSimulatorTakesTheConfiguredPortUnlessTheCommandLineNamesIt)
{
    struct Cas {
        int configure;
        std::map<int, QString> ligne;
        int attendu;
    };
    std::map<int, QString> tous;
    for (int n = 1; n <= 50; ++n) tous[n] = QStringLiteral("/dev/x");
    const Cas cas[] = {
        {1, {}, 1},
        {7, {{1, "/dev/a"}}, 7},
        {7, {{7, "/dev/a"}}, 1},
        {1, {{1, "/dev/a"}, {2, "/dev/b"}}, 3},
        {0, {}, 1},
        {60, {{1, "/dev/a"}}, 2},
        {3, tous, 0},
    };
    for (const Cas& c : cas) EXPECT_EQ(portDuSimulateur(c.configure, c.ligne), c.attendu) << c.configure;
}
