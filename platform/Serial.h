#pragma once
// What lies under the serial port component: devices reached by name and opened with line
// settings. Real ports and pseudo-terminals go through QSerialPort; other providers (the
// in-process simulated instrument) register themselves for the device names they own.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace platform {

enum class Parity { None, Odd, Even };

struct LineSettings {
    int baud = 1200;
    Parity parity = Parity::Odd;
    int dataBits = 7;
    int stopBits = 1;
    // Hardware flow options. Failures to drive or read modem lines are harmless (pseudo-terminals
    // and some adapters have none) and never stall the line.
    bool useDtr = true;
    bool useRts = true;
    bool requireDsr = true;
    bool requireCts = true;
};

// The serial component's one exception class.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by a link whose device has gone (unplugged, hung up, failed): it will never work again.
class SerialLinkLost : public SerialError {
public:
    using SerialError::SerialError;
};

// One open connection to a device.
class SerialLink {
public:
    virtual ~SerialLink() = default;
    // Both throw SerialLinkLost once the device has gone.
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes received since the last call; empty when none.
    virtual QByteArray takeReceived() = 0;
    // Set by the component: called on the main thread when bytes may be waiting.
    std::function<void()> onReadyRead;
};

enum class ProbeResult { Opens, Held, Absent };

class SerialProvider {
public:
    virtual ~SerialProvider() = default;
    virtual bool handles(const QString& device) const = 0;
    // Throws SerialError when the device cannot be opened.
    virtual std::unique_ptr<SerialLink> open(const QString& device, const LineSettings& settings) = 0;
    // Opens and closes the device at once: Held when another program holds it (busy or no
    // permission), Absent when it does not exist.
    virtual ProbeResult probe(const QString& device) = 0;
};

// Providers tried before QSerialPort, newest first (not owned).
void registerSerialProvider(SerialProvider* p);
void unregisterSerialProvider(SerialProvider* p);
// The provider for a device name: a registered one that handles it, or QSerialPort's.
SerialProvider& serialProviderFor(const QString& device);

}  // namespace platform
