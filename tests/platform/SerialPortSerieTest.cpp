/*
 * Exercises the buffered port over the fake provider: how data triggers cut the received stream
 * into availability and data events, how those events come from ProcessCommunications, from nested
 * calls and from the event loop, and how flushing, trigger removal, the input bound, open
 * failures, lost links, reopening, tracing and logging behave. The fixture installs a virtual
 * clock and a map whose COM1 and COM2 are fake devices, COM3 is reserved, COM4 is unmapped, and
 * COM5 and COM6 fail to open. Tests reach the bytes through provider.link, which the FakeLink
 * constructor points at the newest link.
 */
#include "SerialFakeProvider.h"

#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PortSerie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::PortSerie;
using platform::SerialError;
using serialtest::FakeProvider;

namespace {

// A port on "fake:a" (COM1), with handlers that read what is available, as the main window's
// avail handler does, and record the events; consecutive reads are merged so that the record
// does not depend on how the bytes were cut.
class PortSerieTest : public ::testing::Test {
protected:
    // The clock and the map are made current before any port opens; TearDown removes them only
    // after the port is closed.
    void SetUp() override
    {
        platform::Clock::setCurrent(&clock);
        map.setSystemDevices({});
        map.addIniEntries({{"1", "fake:a"}, {"2", "fake:b"}, {"3", ""}, {"5", "fake:held"}, {"6", "fake:gone"}});
        platform::PortMap::setCurrent(&map);
        provider.results["fake:held"] = platform::ProbeResult::Held;
        provider.results["fake:gone"] = platform::ProbeResult::Absent;
        attach(port);
    }
    void attach(PortSerie& p)
    {
        p.OnTriggerAvail = [this, &p](int count) {
            std::string s;
            for (int i = 0; i < count; ++i)
                if (p.CharReady()) s += p.GetChar();
            // rfind at position 0 tests whether the last entry starts with A:, so reads cut into
            // any number of pieces, such as O then K, end as the single entry A:OK.
            if (!events.empty() && events.back().rfind("A:", 0) == 0)
                events.back() += s;
            else
                events.push_back("A:" + s);
        };
        p.OnTriggerData = [this](int handle) { events.push_back("D" + std::to_string(handle)); };
    }
    void TearDown() override
    {
        port.close();
        platform::PortMap::setCurrent(nullptr);
        platform::Clock::setCurrent(nullptr);
    }

    void openCom1()
    {
        port.ComNumber = 1;
        port.open();
        // ASSERT_NE here leaves only this helper, so the calling test goes on after a failed open.
        ASSERT_NE(provider.link, nullptr);
    }
    // The explicit length keeps embedded NUL bytes, which the garbage framing case needs.
    void feed(const std::string& bytes) { provider.link->feed(QByteArray(bytes.data(), qsizetype(bytes.size()))); }
    void arrive(const std::string& bytes)
    {
        feed(bytes);
        port.ProcessCommunications();
    }
    static std::string readFile(const QString& name)
    {
        QFile f(name);
        // A missing or unreadable file gives an empty string, so the find checks that follow fail
        // instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    platform::VirtualClock clock;
    platform::PortMap map;
    FakeProvider provider;
    // Declared after the provider so that it is destroyed first, and the link it owns is gone
    // before the provider it points back to unregisters.
    PortSerie port;
    std::vector<std::string> events;
};

struct FramingCase {
    const char* name;
    // The bool asks for a match that ignores case.
    std::vector<std::pair<std::string, bool>> triggers;  // handles 1, 2, ... in this order
    std::string stream;
    std::vector<std::string> expected;
};

// In each record an A: entry holds the bytes up to the end of a match and its D entry follows;
// bytes after the last match still come out in a closing A: entry, like the trailing LF of the
// stray CR and LF case. In the last case AA matches at bytes 0-1 and 2-3 only, so the fifth A
// stays unmatched.
const std::vector<FramingCase> framingCases = {
    {"reading reply", {{"\r", false}, {"OK", false}}, "0.123\t500\r", {"A:0.123\t500\r", "D1"}},
    {"move acknowledged, then a reading",
     {{"\r", false}, {"OK", false}},
     "OK\r1.000\t320\r",
     {"A:OK", "D2", "A:\r", "D1", "A:1.000\t320\r", "D1"}},
    {"stray CR and LF", {{"\r", false}, {"OK", false}}, "\n\r\r\n", {"A:\n\r", "D1", "A:\r", "D1", "A:\n"}},
    {"garbage without a terminator", {{"\r", false}, {"OK", false}}, std::string("\0\xff" "A#?", 5),
     {std::string("A:\0\xff" "A#?", 7)}},
    {"ignore-case trigger", {{"ok", true}, {"\r", false}}, "Ok oK\r", {"A:Ok", "D1", "A: oK", "D1", "A:\r", "D2"}},
    {"exact-case trigger refuses other cases", {{"OK", false}}, "ok Ok OK", {"A:ok Ok OK", "D1"}},
    {"two triggers ending on one byte fire in handle order", {{"\r", false}, {"OK\r", false}}, "OK\r",
     {"A:OK\r", "D1", "D2"}},
    {"a trigger's matches do not overlap", {{"AA", false}}, "AAAAA", {"A:AA", "D1", "A:AA", "D1", "A:A"}},
};

TEST_F(PortSerieTest, TriggersFrameTheStreamHoweverItIsCut)
{
    for (const FramingCase& c : framingCases) {
        const std::size_t n = c.stream.size();
        // Cut points: none, each single boundary, and every boundary at once.
        std::vector<std::vector<std::size_t>> cuts = {{}};
        // For the four-byte stray CR and LF stream this adds {1}, {2} and {3}, and the set built
        // next adds {1, 2, 3}, five ways in all.
        for (std::size_t k = 1; k < n; ++k) cuts.push_back({k});
        std::vector<std::size_t> every;
        for (std::size_t k = 1; k < n; ++k) every.push_back(k);
        cuts.push_back(every);

        for (const auto& cut : cuts) {
            SCOPED_TRACE(std::string(c.name) + ", cut in " + std::to_string(cut.size() + 1) + " pieces at " +
                         (cut.empty() ? std::string("-") : std::to_string(cut.front())));
            // A new port per cut, so trigger state, handles and buffered bytes cannot carry over;
            // it opens on its default number, which the fixture's map must give a fake device, and
            // events are cleared after the open so only this cut is compared.
            PortSerie fresh;
            attach(fresh);
            for (const auto& [text, ignoreCase] : c.triggers) fresh.AddDataTrigger(text, ignoreCase);
            fresh.open();
            events.clear();
            std::size_t from = 0;
            // Each piece is fed and processed before the next, so a trigger split across pieces
            // has to be matched across calls.
            for (std::size_t k : cut) {
                feed(c.stream.substr(from, k - from));
                fresh.ProcessCommunications();
                from = k;
            }
            feed(c.stream.substr(from));
            fresh.ProcessCommunications();
            EXPECT_EQ(events, c.expected);
        }
    }
}

TEST_F(PortSerieTest, NestedProcessCommunicationsCarriesOnWithTheNextEventOnce)
{
    openCom1();
    const int cr = port.AddDataTrigger("\r", false);
    std::string line;
    std::vector<std::string> seen;
    int depth = 0;
    port.OnTriggerAvail = [&](int count) {
        for (int i = 0; i < count && port.CharReady(); ++i) line += port.GetChar();
    };
    port.OnTriggerData = [&](int handle) {
        ASSERT_EQ(handle, cr);
        seen.push_back(line + "@" + std::to_string(depth));
        line.clear();
        // Only the outermost handler nests: the inner call delivers the y and z events at depth 1,
        // and the expected record shows the outer call does not deliver them again when it
        // resumes.
        if (depth == 0) {
            ++depth;
            port.ProcessCommunications();
            --depth;
        }
    };
    arrive("x\ry\rz\r");
    EXPECT_EQ(seen, (std::vector<std::string>{"x\r@0", "y\r@1", "z\r@1"}));
    // The handlers read all six bytes, leaving none behind.
    EXPECT_FALSE(port.CharReady());
}

// The reply handlers of a run move the instrument and wait for its answer inside their own
// handler: each answer arrives, on the line's time, during the wait of the handler before it.
TEST_F(PortSerieTest, HandlersWaitingForTheNextReplyNestAndSeeEachReplyOnce)
{
    openCom1();
    int replies = 0;
    // Each write makes the fake instrument answer L1, L2 and so on, scheduled 50 virtual ms after
    // the write, so it lands within the next 100 ms sleep.
    provider.link->onWrite = [&](const QByteArray&) {
        const std::string reply = "L" + std::to_string(++replies) + "\r";
        clock.schedule(clock.elapsedMs() + 50, [this, reply] { feed(reply); });
    };
    port.AddDataTrigger("\r", false);
    std::string line;
    std::vector<std::string> record;
    int depth = 0;
    port.OnTriggerAvail = [&](int count) {
        for (int i = 0; i < count && port.CharReady(); ++i) line += port.GetChar();
    };
    port.OnTriggerData = [&](int) {
        // Copied and cleared before the nested wait, because the nested handler gathers its own
        // reply in the same line.
        const std::string mine = line;
        line.clear();
        record.push_back("enter " + mine);
        // L4 is the last reply: its handler sends nothing, and the chain of waits unwinds from
        // there.
        if (mine != "L4\r") {
            const std::size_t before = record.size();
            ++depth;
            port.PutString("A\r");
            // Waits until a nested handler has recorded its enter entry, for at most six 100 ms
            // steps, so a reply that never comes fails the check instead of hanging.
            for (int step = 0; step < 6 && record.size() == before; ++step) {
                clock.sleep(100);
                port.ProcessCommunications();
            }
            --depth;
        }
        record.push_back("leave " + mine);
    };
    port.PutString("A\r");
    for (int step = 0; step < 6 && record.empty(); ++step) {
        clock.sleep(100);
        port.ProcessCommunications();
    }
    EXPECT_EQ(record, (std::vector<std::string>{"enter L1\r", "enter L2\r", "enter L3\r", "enter L4\r",
                                                "leave L4\r", "leave L3\r", "leave L2\r", "leave L1\r"}));
    // Four writes: the first request and one from each of the handlers for L1, L2 and L3.
    EXPECT_EQ(provider.link->written, "A\rA\rA\rA\r");
}

TEST_F(PortSerieTest, FlushDiscardsReceivedBytesAndTheirQueuedEvents)
{
    openCom1();
    port.AddDataTrigger("\r", false);
    const int ok = port.AddDataTrigger("OK", false);
    // Keeps the fixture's recorder, then flushes once the record holds A:1\r and D1, which
    // discards 2\r3\r and the events already queued for them; later D entries land at other sizes
    // and flush nothing.
    auto record = port.OnTriggerData;
    port.OnTriggerData = [&](int handle) {
        record(handle);
        if (events.size() == 2) port.FlushInBuffer();
    };

    arrive("1\r2\r3\r");
    EXPECT_EQ(events, (std::vector<std::string>{"A:1\r", "D1"}));
    EXPECT_FALSE(port.CharReady());

    // Bytes the link holds but has not yet handed over go too.
    provider.link->pending = "4\r";
    // Setting pending directly skips onReadyRead, so these bytes sit only in the link; the flush
    // must drain them there, and processing afterwards adds no event.
    port.FlushInBuffer();
    port.ProcessCommunications();
    EXPECT_EQ(events.size(), 2u);

    // A trigger cannot match across a flush; the stream goes on normally afterwards.
    arrive("O");
    // The O was already read and recorded; the flush drops the half-made OK match, so K5\r ends
    // only the \r trigger and the recorder merges the reads into A:OK5\r.
    port.FlushInBuffer();
    arrive("K5\r");
    EXPECT_EQ(events, (std::vector<std::string>{"A:1\r", "D1", "A:OK5\r", "D1"}));
    arrive("OK");
    // A whole OK arriving after the flush still fires its own trigger.
    EXPECT_EQ(events.back(), "D" + std::to_string(ok));
}

TEST_F(PortSerieTest, RemovedTriggerLosesItsQueuedEvents)
{
    openCom1();
    const int cr = port.AddDataTrigger("\r", false);
    auto record = port.OnTriggerData;
    port.OnTriggerData = [&](int handle) {
        record(handle);
        // The first delivery removes the \r trigger, so the queued event for b\r is dropped while
        // its bytes still reach the availability handler.
        EXPECT_TRUE(port.RemoveTrigger(cr));
    };
    arrive("a\rb\r");
    EXPECT_EQ(events, (std::vector<std::string>{"A:a\r", "D1", "A:b\r"}));
    EXPECT_FALSE(port.RemoveTrigger(cr));
    // A handle already removed is not found a second time, and 0 was never handed out.
    EXPECT_FALSE(port.RemoveTrigger(0));
}

TEST_F(PortSerieTest, EventsAreDeliveredFromTheEventLoopOnceAndInOrder)
{
    openCom1();
    port.AddDataTrigger("\r", false);
    port.AddDataTrigger("OK", false);
    feed("0.5");
    feed("\t400\r");
    feed("OK");
    // Feeding only announces the bytes; nothing is delivered until the event loop runs the posted
    // delivery, which then reports the three pieces in one ordered pass.
    EXPECT_TRUE(events.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"A:0.5\t400\r", "D1", "A:OK", "D2"}));
    QCoreApplication::processEvents();
    // A second loop pass and a direct ProcessCommunications add nothing, so each event came
    // exactly once.
    port.ProcessCommunications();
    EXPECT_EQ(events.size(), 4u);

    // Bytes taken in by CharReady outside any delivery still get their events.
    provider.link->pending = "7\r";
    // CharReady takes the bytes from the link itself and must still leave a delivery posted for
    // their D1 event.
    EXPECT_TRUE(port.CharReady());
    QCoreApplication::processEvents();
    EXPECT_EQ(events.back(), "D1");
}

TEST_F(PortSerieTest, DeliveryPostedForADestroyedPortIsDropped)
{
    int delivered = 0;
    {
        // COM2 maps to fake:b; its link is the newest, so provider.link feeds this port, which is
        // destroyed with that delivery still posted.
        PortSerie other;
        other.ComNumber = 2;
        other.open();
        other.AddDataTrigger("\r", false);
        other.OnTriggerData = [&](int) { ++delivered; };
        provider.link->feed("x\r");
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

TEST_F(PortSerieTest, UnreadInputIsBoundedAndKeepsTheNewestBytes)
{
    openCom1();
    port.Logging = true;
    port.AddDataTrigger("\r", false);
    port.OnTriggerAvail = nullptr;
    // With no availability handler nothing is read, so 3004 bytes pile up; only the newest InSize
    // of them are kept, and the trigger in END\r still fires.
    for (int i = 0; i < 30; ++i) arrive(std::string(100, 'x'));
    arrive("END\r");
    EXPECT_EQ(port.InBuffUsed(), port.InSize);
    EXPECT_EQ(events, (std::vector<std::string>{"D1"}));
    std::string all;
    while (port.CharReady()) all += port.GetChar();
    EXPECT_EQ(all.substr(all.size() - 4), "END\r");
    EXPECT_EQ(all.size(), 1024u);

    QTemporaryDir dir;
    port.LogName = dir.filePath("log");
    ASSERT_TRUE(port.writeLog());
    // With Logging on, the log reports that the oldest bytes were lost.
    EXPECT_NE(readFile(port.LogName).find("octets les plus anciens perdus"), std::string::npos);
}

TEST_F(PortSerieTest, ALineThatNeverEndsLeavesNothingBehindWhenRead)
{
    openCom1();
    port.AddDataTrigger("\r", false);
    // The handler reads each 100-byte piece as it comes, so the bound holds only for unread bytes:
    // all 10000 bytes pass, none stay buffered, and they merge into one A: entry of 2 + 10000
    // characters.
    for (int i = 0; i < 100; ++i) arrive(std::string(100, 'y'));
    EXPECT_EQ(port.InBuffUsed(), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 2u + 10000u);
}

struct OpenFailure {
    int com;
    const char* message;
};

TEST_F(PortSerieTest, OpenFailuresSayWhyAndLeaveThePortClosed)
{
    // 0 and 51 fall outside 1 to 50, 3 has an empty entry, 4 has no entry and there are no system
    // devices, while 5 and 6 reach the provider, whose message follows the COM prefix.
    const std::vector<OpenFailure> cases = {
        {0, "COM0 : numéro de port hors de 1 à 50"},
        {51, "COM51 : numéro de port hors de 1 à 50"},
        {3, "COM3 : port réservé"},
        {4, "COM4 : aucun périphérique pour ce port"},
        {5, "COM5 : occupé par un autre programme"},
        {6, "COM6 : périphérique introuvable"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.com);
        // Each case starts from an open COM1, so a failed open must also close the port that was
        // open and destroy its link.
        openCom1();
        port.ComNumber = c.com;
        try {
            port.open();
            ADD_FAILURE() << "opened";
        } catch (const SerialError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(provider.link, nullptr);
    }
    // An empty trigger text is refused with a SerialError.
    EXPECT_THROW(port.AddDataTrigger("", false), SerialError);
}

TEST_F(PortSerieTest, SendingFailsOnAClosedPortAndOnALostLink)
{
    EXPECT_THROW(port.PutString("A\r"), SerialError);

    openCom1();
    // The oversized string is refused whole: after the exact-size write the link holds OutSize
    // bytes, none of them from the refused call.
    EXPECT_THROW(port.PutString(std::string(port.OutSize + 1, 'x')), SerialError);
    port.PutString(std::string(port.OutSize, 'x'));
    EXPECT_EQ(provider.link->written.size(), port.OutSize);

    provider.link->failure = "fake:a : liaison perdue";
    // The next read throws the link's failure; the port closes and keeps the message, later sends
    // rethrow it, and a new open clears it.
    port.ProcessCommunications();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.lastError(), "fake:a : liaison perdue");
    try {
        port.PutString("A\r");
        ADD_FAILURE() << "sent";
    } catch (const SerialError& e) {
        EXPECT_EQ(std::string(e.what()), "fake:a : liaison perdue");
    }
    openCom1();
    EXPECT_EQ(port.lastError(), "");
}

TEST_F(PortSerieTest, OpenAppliesNewSettingsByReopeningAndKeepsTriggers)
{
    openCom1();
    const int cr = port.AddDataTrigger("\r", false);
    // Opening again with unchanged settings makes no second open on the provider, and the defaults
    // of 1200 baud, odd parity and 7 data bits stay in force.
    port.open();
    EXPECT_EQ(provider.opened, QStringList{"fake:a"});
    EXPECT_EQ(provider.link->settings.baud, 1200);
    EXPECT_EQ(provider.link->settings.parity, platform::Parity::Odd);
    EXPECT_EQ(provider.link->settings.dataBits, 7);

    port.ComNumber = 2;
    port.Baud = 9600;
    port.Parity = platform::Parity::None;
    port.DataBits = 8;
    port.HWFlowOptions.requireCTS = false;
    // A changed number and changed settings reopen on fake:b; flow options left untouched keep
    // DTR, RTS and DSR on, and the trigger added earlier still fires afterwards.
    port.open();
    EXPECT_EQ(provider.opened, (QStringList{"fake:a", "fake:b"}));
    ASSERT_NE(provider.link, nullptr);
    const platform::LineSettings& s = provider.link->settings;
    EXPECT_EQ(provider.link->device, "fake:b");
    EXPECT_EQ(port.device(), "fake:b");
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.parity, platform::Parity::None);
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, 1);
    EXPECT_TRUE(s.useDtr && s.useRts && s.requireDsr);
    EXPECT_FALSE(s.requireCts);

    arrive("\r");
    EXPECT_EQ(events.back(), "D" + std::to_string(cr));
}

class InDirectory {
public:
    // Declared after the temporary directory it enters, so the old current directory comes back
    // before that directory is removed.
    explicit InDirectory(const QString& dir) : saved_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~InDirectory() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

TEST_F(PortSerieTest, TraceAndLogGoToTheirFilesInTheCurrentDirectory)
{
    QTemporaryDir dir;
    InDirectory here(dir.path());
    port.Tracing = true;
    port.Logging = true;
    // Times are virtual: the open and the Tx line at 1.500 s, the reply at 1.550 s, the close at
    // 3.550 s.
    clock.advance(1500);
    openCom1();
    port.AddDataTrigger("\r", false);
    port.PutString("A\r");
    clock.advance(50);
    arrive(std::string("0.250\t500\r\x01\xe9", 12));
    clock.advance(2000);
    port.close();

    ASSERT_TRUE(port.writeTrace());
    ASSERT_TRUE(port.writeLog());
    const std::string trace = readFile("Lumetra.TRC");
    // The twelve received bytes take 35 columns of hex, so 13 spaces pad them to 48 before the
    // escaped text.
    auto traceLine = [](std::string time, std::string hex, const std::string& text) {
        hex.resize(48, ' ');
        return time + hex + text + "\n";
    };
    for (const std::string& line : {traceLine("      1.500 Tx ", "41 0D", "A\\r"),
                                    traceLine("      1.550 Rx ", "30 2E 32 35 30 09 35 30 30 0D 01 E9",
                                              "0.250\\t500\\r\\x01\\xE9")})
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
    const std::string log = readFile("Lumetra.LOG");
    for (const char* entry : {"      1.500 COM1 ouvert sur fake:a : 1200 bauds, 7 bits, parité impaire, 1 bit d'arrêt\n",
                              "      1.500 déclencheur 1 ajouté : \"\\r\" (casse exacte)\n",
                              "      1.550 déclencheur 1 atteint\n", "      3.550 COM1 fermé\n"})
        EXPECT_NE(log.find(entry), std::string::npos) << entry << "\n" << log;
}

TEST_F(PortSerieTest, TraceKeepsTheLatestBytesAndOnlyWhileSwitchedOn)
{
    QTemporaryDir dir;
    port.TraceName = dir.filePath("t.trc");
    openCom1();
    // Sent before Tracing is switched on, so it must not appear in the trace.
    port.PutString("untraced");
    port.Tracing = true;
    // With room for three bytes, ABCDE keeps C, D and E and reports the two older bytes as not
    // kept.
    port.TraceSize = 3;
    port.PutString("ABCDE");
    ASSERT_TRUE(port.writeTrace());
    const std::string trace = readFile(port.TraceName);
    EXPECT_NE(trace.find("# 2 octets plus anciens non conservés\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" Tx 43 44 45 "), std::string::npos) << trace;
    EXPECT_EQ(trace.find("41"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("untraced"), std::string::npos) << trace;

    port.TraceName = dir.filePath("missing/t.trc");
    EXPECT_FALSE(port.writeTrace());
}

}  // namespace
