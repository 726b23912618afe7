// The QSerialPort provider on real pseudo-terminals: the test holds the master side and plays
// the instrument. Waits are on the descriptors (poll), which return as soon as bytes are there.
#include "platform/PortMap.h"
#include "platform/PortSerie.h"

#include <QCoreApplication>
#include <cerrno>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using platform::PortMap;
using platform::PortSerie;
using platform::SerialError;

namespace {

class SerialOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[256];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        device = QString::fromLocal8Bit(name);
        map.setSystemDevices({});
        map.addIniEntries({{"1", device}, {"2", "/dev/ttyLumetraAbsent"}});
        PortMap::setCurrent(&map);
        port.ComNumber = 1;
        port.OnTriggerAvail = [this](int count) {
            for (int i = 0; i < count && port.CharReady(); ++i) line += port.GetChar();
        };
        port.OnTriggerData = [this](int handle) {
            events.push_back(line + "#" + std::to_string(handle));
            line.clear();
        };
    }
    void TearDown() override
    {
        port.close();
        PortMap::setCurrent(nullptr);
        if (master >= 0) ::close(master);
        ::close(slave);
    }

    bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 5000) == 1;
    }
    std::string readMaster(std::size_t n)
    {
        std::string got;
        char buf[256];
        while (got.size() < n && readable(master)) {
            const ssize_t r = ::read(master, buf, sizeof buf);
            if (r <= 0) break;
            got.append(buf, std::size_t(r));
        }
        return got;
    }
    void writeMaster(const std::string& s) { ASSERT_EQ(::write(master, s.data(), s.size()), ssize_t(s.size())); }
    // Delivers events while bytes wait on the terminal, until `count` events were seen.
    void processUntil(std::size_t count)
    {
        while (events.size() < count && readable(slave)) port.ProcessCommunications();
    }

    int master = -1;
    int slave = -1;
    QString device;
    PortMap map;
    PortSerie port;
    std::string line;
    std::vector<std::string> events;
};

TEST_F(SerialOnPty, BytesCrossBothWaysWithEveryFlowOptionOn)
{
    ASSERT_TRUE(port.HWFlowOptions.useDTR && port.HWFlowOptions.useRTS && port.HWFlowOptions.requireDSR &&
                port.HWFlowOptions.requireCTS);
    port.open();
    const int cr = port.AddDataTrigger("\r", false);
    const int ok = port.AddDataTrigger("OK", false);
    port.PutString("A\r");
    EXPECT_EQ(readMaster(2), "A\r");

    writeMaster("0.250\t500\rOK");
    processUntil(2);
    EXPECT_EQ(events, (std::vector<std::string>{"0.250\t500\r#" + std::to_string(cr), "OK#" + std::to_string(ok)}));
}

TEST_F(SerialOnPty, EventsComeFromTheEventLoopToo)
{
    port.open();
    port.AddDataTrigger("\r", false);
    writeMaster("1.5\t600\r");
    // Once the bytes are on the terminal, the read notifier takes them in and posts the
    // delivery, which a later round of the loop runs.
    ASSERT_TRUE(readable(slave));
    for (int round = 0; round < 10 && events.empty(); ++round) QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"1.5\t600\r#1"}));
}

// Bytes taken in by a wait of the program (a read that polls) in the same turn of the event
// loop as the read notifier: Qt's own read then finds nothing and reports the error errno
// happens to hold; with EAGAIN it stops watching the device. The port must go on hearing it
// from the event loop, or a run that waits for its next reply there hangs.
TEST_F(SerialOnPty, AReadThatFindsNothingDoesNotDeafenThePort)
{
    port.open();
    port.AddDataTrigger("\r", false);
    for (int tour = 0; tour < 5; ++tour) {
        SCOPED_TRACE(tour);
        const std::size_t avant = events.size();
        writeMaster("0.1\t500\r");
        ASSERT_TRUE(readable(slave));
        // errno as another call left it: Qt reads the stale value as the cause of its empty read.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                port.ProcessCommunications();
                errno = EAGAIN;
            },
            Qt::QueuedConnection);
        QCoreApplication::processEvents();
        ASSERT_EQ(events.size(), avant + 1);
        // Whatever the port posted runs now, before the next reply: only the event loop's watch
        // of the device can bring that one in.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        // The next reply comes while the program waits in the event loop only.
        writeMaster("0.2\t502\r");
        ASSERT_TRUE(readable(slave));
        for (int i = 0; i < 20 && events.size() == avant + 1; ++i) {
            pollfd p{slave, POLLIN, 0};
            ::poll(&p, 1, 50);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(events.size(), avant + 2) << "the event loop no longer hears the device";
        EXPECT_TRUE(port.isOpen());
    }
}

TEST_F(SerialOnPty, AHeldTerminalIsAvailableButCannotBeOpenedTwice)
{
    EXPECT_TRUE(platform::PortComDisponible(1));
    EXPECT_FALSE(platform::PortComDisponible(2));

    port.open();
    EXPECT_TRUE(platform::PortComDisponible(1));
    PortSerie second;
    second.ComNumber = 1;
    try {
        second.open();
        ADD_FAILURE() << "opened twice";
    } catch (const SerialError& e) {
        EXPECT_NE(std::string(e.what()).find("COM1 : " + device.toStdString() + " : port occupé par un autre programme"),
                  std::string::npos)
            << e.what();
    }
    // The first user keeps its port.
    port.PutString("Z");
    EXPECT_EQ(readMaster(1), "Z");

    port.close();
    second.open();
    EXPECT_TRUE(second.isOpen());
}

// Before it opens a device, QSerialPort takes the lock file LCK..<name> in the first of these
// folders it may write to. Another program searching the same ports holds it for a moment (the
// test programs do, run side by side). Held here in every one of them, so the opening meets it.
std::vector<std::unique_ptr<QLockFile>> verrousDe(const QString& nom)
{
    std::vector<std::unique_ptr<QLockFile>> verrous;
    for (const QString& dossier : {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
                                   QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"), QDir::tempPath()}) {
        if (!QFileInfo(dossier).isWritable()) continue;
        auto v = std::make_unique<QLockFile>(dossier + QStringLiteral("/LCK..") + nom);
        if (v->tryLock(0)) verrous.push_back(std::move(v));
    }
    return verrous;
}

TEST_F(SerialOnPty, AnAbsentDeviceIsReportedAsSuch)
{
    // A name of this process's own, so that the lock held here meets no copy of this test.
    const QString nom = QStringLiteral("ttyLumetraAbsent%1").arg(::getpid());
    map.addIniEntries({{"3", QStringLiteral("/dev/") + nom}});
    for (const bool verrouille : {false, true}) {
        SCOPED_TRACE(verrouille ? "while another program tries it" : "alone");
        const auto verrous = verrouille ? verrousDe(nom) : std::vector<std::unique_ptr<QLockFile>>{};
        if (verrouille) {
            ASSERT_FALSE(verrous.empty());
        }
        EXPECT_FALSE(platform::PortComDisponible(3));
        port.ComNumber = 3;
        try {
            port.open();
            ADD_FAILURE() << "opened";
        } catch (const SerialError& e) {
            EXPECT_EQ(std::string(e.what()), "COM3 : /dev/" + nom.toStdString() + " : périphérique introuvable");
        }
    }
}

TEST_F(SerialOnPty, AHungUpTerminalClosesThePortAndSaysSoOnce)
{
    port.open();
    port.AddDataTrigger("\r", false);
    int pertes = 0;
    port.OnLinkLost = [&] {
        ++pertes;
        EXPECT_FALSE(port.isOpen());
    };
    writeMaster("0.1\t500\r");
    processUntil(1);
    ::close(master);
    master = -1;
    for (int i = 0; i < 10 && port.isOpen(); ++i) {
        readable(slave);
        port.ProcessCommunications();
    }
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.lastError().find("liaison perdue"), std::string::npos) << port.lastError();
    EXPECT_EQ(port.lostDevice(), device);
    EXPECT_EQ(events, (std::vector<std::string>{"0.1\t500\r#1"}));
    EXPECT_EQ(pertes, 1);
    EXPECT_THROW(port.PutString("A\r"), SerialError);
    port.ProcessCommunications();
    EXPECT_EQ(pertes, 1);
}

TEST_F(SerialOnPty, AWriteToAHungUpTerminalClosesThePortToo)
{
    port.open();
    int pertes = 0;
    port.OnLinkLost = [&] { ++pertes; };
    ::close(master);
    master = -1;
    EXPECT_THROW(port.PutString("A\r"), SerialError);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lostDevice(), device);
    port.ProcessCommunications();
    EXPECT_EQ(pertes, 1);
}

}  // namespace
