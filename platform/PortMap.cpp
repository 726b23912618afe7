#include "PortMap.h"

#include "Serial.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <set>
#include <tuple>

namespace platform {

namespace {

PortMap* installed = nullptr;

PortMap& ownMap()
{
    static PortMap map;
    return map;
}

struct DeviceKey {
    int family;
    QString prefix;
    long long number;  // -1: the name ends without a number
    QString path;
};

DeviceKey keyOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit()) --digits;
    DeviceKey k;
    k.prefix = name.left(digits);
    k.number = digits < name.size() ? name.mid(digits).toLongLong() : -1;
    k.family = k.prefix == QLatin1String("ttyS") ? 0
             : k.prefix == QLatin1String("ttyUSB") ? 1
             : k.prefix == QLatin1String("ttyACM") ? 2
                                                   : 3;
    k.path = path;
    return k;
}

}  // namespace

std::optional<int> PortMap::portNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > MaxPort) return std::nullopt;
    return n;
}

bool PortMap::addPortOption(const QString& option)
{
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    const auto n = portNumber(option.left(eq));
    if (!n) return false;
    commandLine_[*n] = option.mid(eq + 1).trimmed();
    assigned_.reset();
    return true;
}

QStringList PortMap::addCommandLine(const QStringList& arguments)
{
    QStringList rejected;
    const QString flag = QStringLiteral("--port");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString value;
        if (a == flag) {
            if (i + 1 >= arguments.size()) {
                rejected << a;
                break;
            }
            value = arguments[++i];
        } else if (a.startsWith(flag + QLatin1Char('='))) {
            value = a.mid(flag.size() + 1);
        } else {
            continue;
        }
        if (!addPortOption(value)) rejected << value;
    }
    return rejected;
}

void PortMap::addIniEntries(const std::vector<std::pair<QString, QString>>& entries)
{
    for (const auto& [key, value] : entries)
        if (const auto n = portNumber(key)) ini_[*n] = value.trimmed();
    assigned_.reset();
}

void PortMap::clearEntries()
{
    commandLine_.clear();
    ini_.clear();
    assigned_.reset();
}

void PortMap::setSystemDevices(const QStringList& devices)
{
    system_ = sortedDevices(devices);
    assigned_.reset();
}

void PortMap::refreshSystemDevices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) devices << info.systemLocation();
    setSystemDevices(devices);
}

QStringList PortMap::sortedDevices(QStringList devices)
{
    std::vector<DeviceKey> keys;
    for (const QString& d : devices) keys.push_back(keyOf(d));
    std::sort(keys.begin(), keys.end(), [](const DeviceKey& a, const DeviceKey& b) {
        return std::tie(a.family, a.prefix, a.number, a.path) < std::tie(b.family, b.prefix, b.number, b.path);
    });
    devices.clear();
    for (const DeviceKey& k : keys) devices << k.path;
    devices.removeDuplicates();
    return devices;
}

const std::map<int, QString>& PortMap::assigned() const
{
    if (assigned_) return *assigned_;
    if (!system_) const_cast<PortMap*>(this)->refreshSystemDevices();

    std::map<int, QString> map = ini_;
    for (const auto& [n, device] : commandLine_) map[n] = device;
    std::set<QString> named;
    for (const auto& entry : map) named.insert(entry.second);

    int n = 1;
    for (const QString& device : *system_) {
        if (named.count(device)) continue;
        while (n <= MaxPort && map.count(n)) ++n;
        if (n > MaxPort) break;
        map[n] = device;
    }
    assigned_ = std::move(map);
    return *assigned_;
}

QString PortMap::device(int n) const
{
    const auto& map = assigned();
    const auto it = map.find(n);
    return it == map.end() ? QString() : it->second;
}

bool PortMap::isReserved(int n) const
{
    const auto& map = assigned();
    const auto it = map.find(n);
    return it != map.end() && it->second.isEmpty();
}

PortMap& PortMap::current() { return installed ? *installed : ownMap(); }
void PortMap::setCurrent(PortMap* m) { installed = m; }

QString NomPeripheriqueCom(int n) { return PortMap::current().device(n); }

bool PortComDisponible(int n)
{
    const PortMap& map = PortMap::current();
    if (n == 0 || map.isReserved(n)) return false;
    const QString device = map.device(n);
    if (device.isEmpty()) return false;
    return serialProviderFor(device).probe(device) != ProbeResult::Absent;
}

}  // namespace platform
