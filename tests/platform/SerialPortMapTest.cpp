/*
 * Checks how the port map numbers serial devices from 1 to 50: the order it gives the system's
 * devices, how file entries and --port options claim numbers ahead of them, and which numbers
 * PortComDisponible probes. Each test that goes through the free functions installs its map with
 * PortMap::setCurrent and removes it before it ends, so no later test sees a map that was on the
 * stack.
 */
#include "SerialFakeProvider.h"

#include "platform/PortMap.h"

#include <gtest/gtest.h>

using platform::PortMap;
using serialtest::FakeProvider;

namespace {

TEST(PortMap, SystemDevicesAreOrderedByFamilyThenNumber)
{
    // The duplicate /dev/ttyS2 comes out once, ttyS10 sorts after ttyS2 by number rather than by
    // text, and names outside the ttyS, ttyUSB, ttyACM and rfcomm families come last.
    const QStringList found = {"/dev/ttyUSB1", "/dev/ttyS10", "/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyAMA0",
                               "/dev/ttyUSB0", "/dev/rfcomm0", "/dev/ttyS0",  "/dev/ttyS2", "/dev/serial"};
    EXPECT_EQ(PortMap::sortedDevices(found),
              (QStringList{"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0",
                           "/dev/rfcomm0", "/dev/serial", "/dev/ttyAMA0"}));
}

TEST(PortMap, EntriesWinAndSystemDevicesFillTheFreeNumbers)
{
    PortMap map;
    map.setSystemDevices({"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS0"});
    // Entry 2 names no device and so reserves its number; the keys x and 99 name no number from 1
    // to 50 and claim none.
    map.addIniEntries({{"1", "/dev/ttyUSB0"}, {"2", ""}, {"4", "sim:6300"}, {"x", "/dev/junk"}, {"99", "/dev/junk"}});
    // Only values after --port, or inside --port=, are read, so -v and the program name are passed
    // over; a number outside 1 to 50, a value without '=' and a trailing --port with nothing after
    // it come back as rejected.
    const QStringList rejected = map.addCommandLine(
        {"lumetra", "--port", "4=/dev/pts/7", "--port=5=", "-v", "--port", "0=/dev/x", "--port", "bad", "--port"});
    EXPECT_EQ(rejected, (QStringList{"0=/dev/x", "bad", "--port"}));

    struct Expected {
        int n;
        const char* device;
        bool reserved;
    };
    // The free numbers 3 and 6 go to ttyS0 and ttyS1 in sorted order; ttyUSB0 is skipped because
    // entry 1 already names it.
    const Expected expected[] = {
        {0, "", false},
        {1, "/dev/ttyUSB0", false},  // from the file; not handed out again
        {2, "", true},
        {3, "/dev/ttyS0", false},
        {4, "/dev/pts/7", false},  // the command line wins over the file
        {5, "", true},
        {6, "/dev/ttyS1", false},
        {7, "", false},
        {51, "", false},
    };
    PortMap::setCurrent(&map);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.n);
        EXPECT_EQ(map.device(e.n), e.device);
        EXPECT_EQ(platform::NomPeripheriqueCom(e.n), e.device);
        EXPECT_EQ(map.isReserved(e.n), e.reserved);
    }
    PortMap::setCurrent(nullptr);

    map.clearEntries();
    EXPECT_EQ(map.device(1), "/dev/ttyS0");
}

TEST(PortMap, AtMostFiftyNumbersAreHandedOut)
{
    PortMap map;
    QStringList many;
    for (int i = 0; i < 60; ++i) many << QStringLiteral("/dev/ttyUSB%1").arg(i);
    map.setSystemDevices(many);
    map.addPortOption("50=sim:a");
    EXPECT_EQ(map.device(49), "/dev/ttyUSB48");
    EXPECT_EQ(map.device(50), "sim:a");
    EXPECT_EQ(map.device(51), "");
}

TEST(PortMap, PortComDisponibleProbesOnlyPortsThatHaveADevice)
{
    FakeProvider provider;
    provider.results["fake:held"] = platform::ProbeResult::Held;
    provider.results["fake:absent"] = platform::ProbeResult::Absent;
    PortMap map;
    map.setSystemDevices({});
    map.addIniEntries({{"1", "fake:opens"}, {"2", "fake:held"}, {"3", "fake:absent"}, {"4", ""}});
    PortMap::setCurrent(&map);

    struct Case {
        int n;
        bool available;
        bool probed;
    };
    const Case cases[] = {{0, false, false}, {1, true, true},  {2, true, true},   {3, false, true},
                          {4, false, false}, {5, false, false}, {51, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        provider.probed.clear();
        EXPECT_EQ(platform::PortComDisponible(c.n), c.available);
        EXPECT_EQ(provider.probed.size(), c.probed ? 1 : 0);
    }
    EXPECT_TRUE(provider.opened.isEmpty());
    PortMap::setCurrent(nullptr);
}

}  // namespace
