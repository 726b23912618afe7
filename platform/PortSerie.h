#pragma once
// The serial port component of the main window (VoieSerie): line settings, data triggers on the
// received byte stream, and the two events of the reply handlers, delivered on the main thread
// either from Qt's event loop or when the program calls ProcessCommunications in its waits.
//
// While a wait's hold is on (platform/Retenue.h) the deliveries from the event loop wait for it
// to end; ProcessCommunications still delivers at once.
//
// Received bytes go to the input buffer and through the data triggers as they arrive, so a
// trigger string may straddle two reads. Each arrival queues, in order: for every trigger that
// completes, a characters-available event counting the unread bytes up to and including the
// trigger's last byte, then the data event of that trigger; the bytes after the last match give
// one more characters-available event. The avail handler reads its Count characters with
// CharReady/GetChar, so it has taken every character of a line before the data handler of the
// line's terminator runs.
//
// Settings (ComNumber, Baud, Parity, DataBits, HWFlowOptions) take effect at open(); open() on a
// port that is already open with other settings closes it and opens it again with the new ones,
// and does nothing when they are the same.
//
// Hardware flow: DTR and RTS are raised when asked for (failures ignored: pseudo-terminals have
// no modem lines). "Require DSR" and "require CTS" are kept as settings but sending never waits
// for those lines, so a device without them cannot stall the program.

#include "Serial.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FlowOptions {
    bool useDTR = true;
    bool useRTS = true;
    bool requireDSR = true;
    bool requireCTS = true;
};

class PortSerie {
public:
    PortSerie();
    ~PortSerie();
    PortSerie(const PortSerie&) = delete;
    PortSerie& operator=(const PortSerie&) = delete;

    // Line settings, read by open().
    int ComNumber = 1;
    int Baud = 1200;
    platform::Parity Parity = platform::Parity::Odd;
    int DataBits = 7;
    static constexpr int StopBits = 1;
    FlowOptions HWFlowOptions;
    // Received bytes kept unread at most; the oldest go first (and the log says so).
    int InSize = 1024;
    // Longest string PutString accepts.
    int OutSize = 1024;

    // Trace of every byte sent and received, and log of the component's events; both are
    // recorded only while switched on, keep their latest TraceSize bytes / LogSize entries, and
    // reach their files only through writeTrace()/writeLog(). The names have no folder: the
    // files go to the current directory.
    bool Tracing = false;
    bool Logging = false;
    int TraceSize = 64000;
    int LogSize = 64000;
    QString TraceName = QStringLiteral("Lumetra.TRC");
    QString LogName = QStringLiteral("Lumetra.LOG");

    // Events, run on the main thread.
    std::function<void(int count)> OnTriggerAvail;
    std::function<void(int handle)> OnTriggerData;
    // The device went away (unplugged, hung up, read or write error): the port has closed
    // itself. Queued after the events of the bytes received before, and delivered like them,
    // unless the program closes or opens the port first.
    std::function<void()> OnLinkLost;

    // Opens "COM" ComNumber through the current port map and the provider of its device.
    // Throws SerialError: number out of 1..50, reserved or unknown port, device absent, busy
    // (held by another program, which is left alone) or refused.
    void open();
    // Drops unread bytes, queued events and the link. Triggers stay.
    void close();
    void setOpen(bool on) { on ? open() : close(); }
    bool isOpen() const { return link_ != nullptr; }
    // The device of the open port ("" when closed).
    QString device() const { return openDevice_; }
    // Why the port closed itself (link lost), "" when it did not; and the device it had open.
    std::string lastError() const { return lastError_; }
    QString lostDevice() const { return lostDevice_; }

    // A trigger on a byte string (not empty, else SerialError); with ignoreCase, ASCII letters
    // match in either case. Handles start at 1 and are never reused, so 0 can mean "none".
    int AddDataTrigger(const std::string& text, bool ignoreCase);
    // Removes a trigger and drops its queued events; false (and a log entry) for an unknown handle.
    bool RemoveTrigger(int handle);

    // Sends 8-bit bytes. Throws SerialError when the port is closed (with the reason when it
    // closed itself), when text is longer than OutSize, or when the device refuses them; a
    // device that has gone closes the port as a failed read does.
    void PutString(const std::string& text);
    // Discards every byte received so far, including what the link holds and has not yet
    // handed over, and every queued event; a trigger cannot match across the flush.
    void FlushInBuffer();
    // Whether an unread byte is waiting (takes in what the link holds).
    bool CharReady();
    // The oldest unread byte; throws SerialError when there is none.
    char GetChar();
    // Unread bytes in the input buffer.
    int InBuffUsed() const { return static_cast<int>(in_.size()); }

    // Takes in what the link holds and delivers the queued events, one at a time, until none is
    // left. Re-entrant: a handler may call it again (a nested wait), and the inner call carries
    // on with the next queued event; each event is delivered once, in order.
    void ProcessCommunications();

    // Write the trace / the log to TraceName / LogName; false when the file cannot be written.
    bool writeTrace() const;
    bool writeLog() const;

private:
    struct Trigger {
        int handle;
        std::string text;
        bool ignoreCase;
        std::size_t since;  // bytes received since its last match
    };
    struct Event {
        enum Kind { Avail, Data, Lost } kind;
        std::uint64_t end;  // Avail: stream position just past its last byte
        int handle;         // Data
    };
    struct TraceEntry {
        std::int64_t ms;
        bool sent;
        char byte;
    };
    struct LogEntry {
        std::int64_t ms;
        QString text;
    };

    LineSettings settings() const;
    QString portName() const;
    void pull();
    void receive(const QByteArray& bytes);
    bool matches(const Trigger& t) const;
    void deliver(const Event& e);
    void postDelivery();
    void deliverFromLoop();
    void linkLost(const std::string& why);
    void clearInput();
    void trace(bool sent, const char* bytes, std::size_t n);
    void log(const QString& text);

    std::unique_ptr<SerialLink> link_;
    QString openDevice_;
    LineSettings openSettings_;
    std::string lastError_;
    QString lostDevice_;

    std::vector<Trigger> triggers_;
    int nextHandle_ = 1;
    std::size_t longest_ = 0;
    std::string tail_;  // the last bytes received, as long as the longest trigger

    std::deque<char> in_;
    std::uint64_t head_ = 0;  // stream position of in_.front()
    std::deque<Event> events_;

    std::deque<TraceEntry> trace_;
    std::uint64_t traceDropped_ = 0;
    std::deque<LogEntry> log_;

    // Context of the queued calls that deliver events from the event loop; destroyed with the
    // component, which cancels them.
    QObject context_;
    bool posted_ = false;
    bool held_ = false;  // a delivery waits for the end of a hold
};

}  // namespace platform
