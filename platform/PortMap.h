#pragma once
// Port numbers "COM" N (1 to 50) and the devices they stand for. Entries come from the command
// line (--port N=DEVICE) and from the configuration file's section "Ports" (key N, value the
// device); an empty device marks the number reserved: it is never listed nor tried. Command-line
// entries win over the file's. Numbers without an entry take the system's serial devices,
// ordered by sortedDevices() and handed out to the free numbers in increasing order; a device
// that an entry already names is not handed out again.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class PortMap {
public:
    static constexpr int MaxPort = 50;

    // "N=DEVICE" (the value of one --port option). False, and nothing changes, when N is not a
    // number from 1 to 50.
    bool addPortOption(const QString& option);
    // Reads every "--port N=DEVICE" and "--port=N=DEVICE" of a command line; returns the values
    // that could not be read, for the caller to warn about. Other arguments are left alone.
    QStringList addCommandLine(const QStringList& arguments);
    // The key/value pairs of the section "Ports"; keys that are not a number from 1 to 50 are
    // ignored, as configuration reading falls back silently.
    void addIniEntries(const std::vector<std::pair<QString, QString>>& entries);
    void clearEntries();

    // The system's devices, by default QSerialPortInfo::availablePorts() taken at first use;
    // tests and the port dialog may set or refresh them. Numbers stay the same between two
    // refreshes even when an adapter is plugged in meanwhile.
    void setSystemDevices(const QStringList& devices);
    void refreshSystemDevices();

    // The device for N; empty when N is out of range, reserved or has no device.
    QString device(int n) const;
    bool isReserved(int n) const;

    // The order in which system devices take numbers: by family, /dev/ttyS* first, then
    // /dev/ttyUSB*, /dev/ttyACM*, then every other family in alphabetical order of its name;
    // within a family by the number that ends the name, compared as a number (ttyS2 before
    // ttyS10); names without a number first; equal keys by the full path.
    static QStringList sortedDevices(QStringList devices);

    // The map every opening and probe uses.
    static PortMap& current();
    // Installs m (not owned) as the current map; nullptr restores the program's own.
    static void setCurrent(PortMap* m);

private:
    const std::map<int, QString>& assigned() const;
    static std::optional<int> portNumber(const QString& text);

    std::map<int, QString> commandLine_;
    std::map<int, QString> ini_;
    std::optional<QStringList> system_;
    mutable std::optional<std::map<int, QString>> assigned_;
};

// The device that "COM" N names ("" when none).
QString NomPeripheriqueCom(int n);
// Whether port N may be listed and tried: false when reserved, 0 or without a device; otherwise
// the device is opened and closed at once, and it is available when it opens or when another
// program holds it (busy or permission refused), not when it is absent.
bool PortComDisponible(int n);

}  // namespace platform
