#include "QtSerial.h"

#include "Ecriture.h"

#include <poll.h>

#include <QFileInfo>
#include <QSerialPort>

namespace platform {

namespace {

// Opening fails with PermissionError both when another program holds the port (Qt's lock file,
// TIOCEXCL, EBUSY) and when we may not use the device at all; the file's mode tells them apart.
bool lacksPermission(const QString& device)
{
    const QFileInfo info(device);
    return info.exists() && (!info.isReadable() || !info.isWritable());
}

// QSerialPort takes a lock file before it opens the device, so an opening that fails because
// another program is trying the same name at that moment (a search over the same ports) says
// PermissionError even when no such device exists: the device file decides.
bool absent(const QString& device) { return !QFileInfo::exists(device); }

QString openFailure(const QString& device, const QSerialPort& port)
{
    if (absent(device)) return QStringLiteral("%1 : périphérique introuvable").arg(device);
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("%1 : périphérique introuvable").arg(device);
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        if (lacksPermission(device))
            return QStringLiteral("%1 : accès refusé (droits insuffisants sur le périphérique)").arg(device);
        return QStringLiteral("%1 : port occupé par un autre programme").arg(device);
    default:
        return QStringLiteral("%1 : ouverture impossible (%2)").arg(device, raisonDeQt(port.errorString()));
    }
}

bool applySettings(QSerialPort& port, const LineSettings& s)
{
    QSerialPort::DataBits bits;
    switch (s.dataBits) {
    case 5: bits = QSerialPort::Data5; break;
    case 6: bits = QSerialPort::Data6; break;
    case 7: bits = QSerialPort::Data7; break;
    case 8: bits = QSerialPort::Data8; break;
    default: return false;
    }
    QSerialPort::StopBits stop;
    switch (s.stopBits) {
    case 1: stop = QSerialPort::OneStop; break;
    case 2: stop = QSerialPort::TwoStop; break;
    default: return false;
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    if (s.parity == Parity::Odd) parity = QSerialPort::OddParity;
    if (s.parity == Parity::Even) parity = QSerialPort::EvenParity;
    if (s.baud <= 0) return false;
    // Hardware flow is never handed to the driver: a device without modem lines (pseudo-terminal,
    // three-wire cable) would never see CTS and the line would stall.
    return port.setBaudRate(s.baud) && port.setDataBits(bits) && port.setParity(parity) &&
           port.setStopBits(stop) && port.setFlowControl(QSerialPort::NoFlowControl);
}

class QtSerialLink : public SerialLink {
public:
    QtSerialLink(const QString& device, const LineSettings& settings) : device_(device)
    {
        port_.setPortName(device);
        if (!applySettings(port_, settings))
            throw SerialError(QStringLiteral("%1 : réglages de ligne refusés").arg(device).toStdString());
        if (!port_.open(QIODevice::ReadWrite)) throw SerialError(openFailure(device, port_).toStdString());
        // Pseudo-terminals and many adapters have no modem lines: failing to drive them is harmless.
        port_.setDataTerminalReady(settings.useDtr);
        port_.setRequestToSend(settings.useRts);
        port_.clearError();

        QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
            if (onReadyRead) onReadyRead();
        });
        QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError e) {
            // A cable pulled, an adapter unplugged, a terminal hung up (reads then return nothing
            // and Qt reports a read error): the device must be closed, or its notifier keeps
            // firing on the dead descriptor and the CPU never goes quiet. Not from inside
            // QSerialPort's own call, which still uses its buffers after signalling.
            if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError) return;
            // Qt also reports a read or resource error for a spurious wake-up of its read notifier
            // (read() finds nothing: EAGAIN, or a stale errno), which happens on busy pseudo-terminals.
            // Only a device that has hung up or failed is lost.
            // Qt stops watching the device after such a read when errno happened to say EAGAIN,
            // and would never see the next reply while the program waits in the event loop: the
            // component reads again (a read turns Qt's watch back on).
            if (e != QSerialPort::WriteError && !hungUp()) {
                port_.clearError();
                if (onReadyRead) onReadyRead();
                return;
            }
            if (!failure_.isEmpty()) return;
            failure_ = QStringLiteral("%1 : liaison perdue (%2)").arg(device_, raisonDeQt(port_.errorString()));
            QMetaObject::invokeMethod(&port_, [this] { port_.close(); }, Qt::QueuedConnection);
            if (onReadyRead) onReadyRead();
        });
    }

    void write(const QByteArray& bytes) override
    {
        failIfLost();
        if (port_.write(bytes) != bytes.size()) {
            const QString why = QStringLiteral("%1 : écriture impossible (%2)").arg(device_, raisonDeQt(port_.errorString()));
            port_.clearError();
            throw SerialError(why.toStdString());
        }
        pushOut();
        failIfLost();
    }

    QByteArray takeReceived() override
    {
        // What the device sent before it went is handed over first; the loss at the next call.
        if (!failure_.isEmpty() && port_.isOpen() && port_.bytesAvailable() > 0) return port_.readAll();
        failIfLost();
        pushOut();
        // A zero timeout only polls; it reports a time-out when nothing is waiting.
        port_.waitForReadyRead(0);
        if (port_.error() == QSerialPort::TimeoutError) port_.clearError();
        // Even when nothing came: reading turns Qt's watch of the device back on.
        const QByteArray recu = port_.readAll();
        if (recu.isEmpty()) failIfLost();
        return recu;
    }

private:
    bool hungUp()
    {
        pollfd p{static_cast<int>(port_.handle()), POLLIN, 0};
        if (p.fd < 0) return true;
        return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    void failIfLost()
    {
        if (failure_.isEmpty()) return;
        port_.close();
        throw SerialLinkLost(failure_.toStdString());
    }

    // Writes what the device takes now; the rest goes on the next call or from the event loop.
    void pushOut()
    {
        qint64 left = port_.bytesToWrite();
        while (left > 0 && port_.flush()) {
            const qint64 now = port_.bytesToWrite();
            if (now >= left) break;
            left = now;
        }
    }

    QString device_;
    QString failure_;
    QSerialPort port_;
};

}  // namespace

QtSerialProvider& QtSerialProvider::instance()
{
    static QtSerialProvider provider;
    return provider;
}

bool QtSerialProvider::handles(const QString&) const { return true; }

std::unique_ptr<SerialLink> QtSerialProvider::open(const QString& device, const LineSettings& settings)
{
    return std::make_unique<QtSerialLink>(device, settings);
}

ProbeResult QtSerialProvider::probe(const QString& device)
{
    QSerialPort port(device);
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return ProbeResult::Opens;
    }
    if (absent(device)) return ProbeResult::Absent;
    switch (port.error()) {
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return ProbeResult::Held;
    default:
        return ProbeResult::Absent;
    }
}

}  // namespace platform
