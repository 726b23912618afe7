#include "PortSerie.h"

#include "Clock.h"
#include "Ecriture.h"
#include "PortMap.h"
#include "Retenue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {

namespace {

bool sameSettings(const LineSettings& a, const LineSettings& b)
{
    return a.baud == b.baud && a.parity == b.parity && a.dataBits == b.dataBits && a.stopBits == b.stopBits &&
           a.useDtr == b.useDtr && a.useRts == b.useRts && a.requireDsr == b.requireDsr &&
           a.requireCts == b.requireCts;
}

const char* parityName(Parity p)
{
    switch (p) {
    case Parity::None: return "sans parité";
    case Parity::Odd: return "parité impaire";
    case Parity::Even: return "parité paire";
    }
    return "";
}

// Bytes as a reader of the trace wants them: printable ASCII as it is, the usual control
// characters by their C escapes, everything else in hexadecimal.
std::string escaped(const char* bytes, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c >= 0x20 && c < 0x7f) {
                out += static_cast<char>(c);
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out;
}

std::string stamp(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%7lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text;
}

bool save(const QString& name, const std::string& text)
{
    return static_cast<bool>(EcritFichier(name, QByteArray::fromStdString(text)));
}

}  // namespace

PortSerie::PortSerie() = default;

PortSerie::~PortSerie() { close(); }

LineSettings PortSerie::settings() const
{
    LineSettings s;
    s.baud = Baud;
    s.parity = Parity;
    s.dataBits = DataBits;
    s.stopBits = StopBits;
    s.useDtr = HWFlowOptions.useDTR;
    s.useRts = HWFlowOptions.useRTS;
    s.requireDsr = HWFlowOptions.requireDSR;
    s.requireCts = HWFlowOptions.requireCTS;
    return s;
}

QString PortSerie::portName() const { return QStringLiteral("COM%1").arg(ComNumber); }

void PortSerie::open()
{
    const LineSettings wanted = settings();
    const PortMap& map = PortMap::current();
    const QString device = map.device(ComNumber);
    if (link_ && device == openDevice_ && sameSettings(wanted, openSettings_)) return;
    close();
    lastError_.clear();
    lostDevice_.clear();

    auto fail = [this](const QString& why) {
        log(QStringLiteral("échec d'ouverture : ") + why);
        throw SerialError(why.toStdString());
    };
    if (ComNumber < 1 || ComNumber > PortMap::MaxPort)
        fail(QStringLiteral("%1 : numéro de port hors de 1 à %2").arg(portName()).arg(PortMap::MaxPort));
    if (map.isReserved(ComNumber)) fail(QStringLiteral("%1 : port réservé").arg(portName()));
    if (device.isEmpty()) fail(QStringLiteral("%1 : aucun périphérique pour ce port").arg(portName()));

    try {
        link_ = serialProviderFor(device).open(device, wanted);
    } catch (const SerialError& e) {
        fail(portName() + QStringLiteral(" : ") + QString::fromStdString(e.what()));
    }
    link_->onReadyRead = [this] { postDelivery(); };
    openDevice_ = device;
    openSettings_ = wanted;
    clearInput();
    log(QStringLiteral("%1 ouvert sur %2 : %3 bauds, %4 bits, %5, %6 bit d'arrêt")
            .arg(portName(), device)
            .arg(wanted.baud)
            .arg(wanted.dataBits)
            .arg(QString::fromUtf8(parityName(wanted.parity)))
            .arg(wanted.stopBits));
}

void PortSerie::close()
{
    if (!link_) return;
    link_->onReadyRead = nullptr;
    link_.reset();
    log(QStringLiteral("%1 fermé").arg(portName()));
    openDevice_.clear();
    clearInput();
}

void PortSerie::clearInput()
{
    head_ += in_.size();
    in_.clear();
    events_.clear();
    tail_.clear();
    for (Trigger& t : triggers_) t.since = 0;
}

void PortSerie::linkLost(const std::string& why)
{
    lastError_ = why;
    lostDevice_ = openDevice_;
    log(QStringLiteral("liaison perdue : ") + QString::fromStdString(why));
    close();
    events_.push_back({Event::Lost, head_, 0});
    postDelivery();
}

int PortSerie::AddDataTrigger(const std::string& text, bool ignoreCase)
{
    if (text.empty()) throw SerialError("déclencheur vide");
    const int handle = nextHandle_++;
    triggers_.push_back({handle, text, ignoreCase, 0});
    longest_ = std::max(longest_, text.size());
    log(QStringLiteral("déclencheur %1 ajouté : \"%2\" (%3)")
            .arg(handle)
            .arg(QString::fromStdString(escaped(text.data(), text.size())))
            .arg(ignoreCase ? QStringLiteral("casse ignorée") : QStringLiteral("casse exacte")));
    return handle;
}

bool PortSerie::RemoveTrigger(int handle)
{
    const auto it = std::find_if(triggers_.begin(), triggers_.end(), [&](const Trigger& t) { return t.handle == handle; });
    if (it == triggers_.end()) {
        log(QStringLiteral("retrait d'un déclencheur inconnu : %1").arg(handle));
        return false;
    }
    triggers_.erase(it);
    // A data event of a removed trigger would reach a handler that no longer knows the handle.
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [&](const Event& e) { return e.kind == Event::Data && e.handle == handle; }),
                  events_.end());
    longest_ = 0;
    for (const Trigger& t : triggers_) longest_ = std::max(longest_, t.text.size());
    if (tail_.size() > longest_) tail_.erase(0, tail_.size() - longest_);
    log(QStringLiteral("déclencheur %1 retiré").arg(handle));
    return true;
}

void PortSerie::PutString(const std::string& text)
{
    if (!link_) {
        const std::string why = lastError_.empty() ? portName().toStdString() + " : port fermé" : lastError_;
        log(QStringLiteral("émission refusée : ") + QString::fromStdString(why));
        throw SerialError(why);
    }
    if (OutSize > 0 && text.size() > static_cast<std::size_t>(OutSize)) {
        const std::string why = portName().toStdString() + " : chaîne plus longue que le tampon de sortie";
        log(QStringLiteral("émission refusée : ") + QString::fromStdString(why));
        throw SerialError(why);
    }
    try {
        link_->write(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const SerialLinkLost& e) {
        linkLost(e.what());
        throw;
    } catch (const SerialError& e) {
        log(QStringLiteral("émission refusée : ") + QString::fromStdString(e.what()));
        throw;
    }
    trace(true, text.data(), text.size());
}

void PortSerie::FlushInBuffer()
{
    std::size_t bytes = in_.size();
    const std::size_t events = events_.size();
    if (link_) {
        try {
            const QByteArray waiting = link_->takeReceived();
            trace(false, waiting.constData(), static_cast<std::size_t>(waiting.size()));
            bytes += static_cast<std::size_t>(waiting.size());
        } catch (const SerialError& e) {
            linkLost(e.what());
        }
    }
    clearInput();
    if (bytes || events)
        log(QStringLiteral("tampon d'entrée vidé : %1 octets, %2 événements écartés").arg(bytes).arg(events));
}

bool PortSerie::CharReady()
{
    if (in_.empty()) pull();
    return !in_.empty();
}

char PortSerie::GetChar()
{
    if (in_.empty()) pull();
    if (in_.empty()) throw SerialError(portName().toStdString() + " : aucun caractère reçu");
    const char c = in_.front();
    in_.pop_front();
    ++head_;
    return c;
}

void PortSerie::ProcessCommunications()
{
    pull();
    while (!events_.empty()) {
        // Taken off the queue before it runs, so that a nested call goes on with the next one.
        const Event e = events_.front();
        events_.pop_front();
        deliver(e);
    }
}

void PortSerie::pull()
{
    if (!link_) return;
    QByteArray bytes;
    try {
        bytes = link_->takeReceived();
    } catch (const SerialError& e) {
        linkLost(e.what());
        return;
    }
    if (bytes.isEmpty()) return;
    receive(bytes);
    // Bytes taken in outside ProcessCommunications (CharReady, GetChar) still get their events.
    if (!events_.empty()) postDelivery();
}

bool PortSerie::matches(const Trigger& t) const
{
    const std::size_t n = t.text.size();
    if (t.since < n || tail_.size() < n) return false;
    const char* end = tail_.data() + tail_.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(end[i]);
        const auto b = static_cast<unsigned char>(t.text[i]);
        if (a == b) continue;
        if (!t.ignoreCase || a >= 0x80 || b >= 0x80 || std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

void PortSerie::receive(const QByteArray& bytes)
{
    trace(false, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    auto queueAvail = [this](std::uint64_t end) {
        if (!events_.empty() && events_.back().kind == Event::Avail)
            events_.back().end = end;
        else
            events_.push_back({Event::Avail, end, 0});
    };
    std::uint64_t pos = head_ + in_.size();
    bool lastMatched = false;
    for (const char b : bytes) {
        in_.push_back(b);
        ++pos;
        if (longest_ > 0) {
            tail_.push_back(b);
            if (tail_.size() > longest_) tail_.erase(0, tail_.size() - longest_);
        }
        lastMatched = false;
        for (Trigger& t : triggers_) {
            ++t.since;
            if (!matches(t)) continue;
            if (!lastMatched) queueAvail(pos);
            lastMatched = true;
            events_.push_back({Event::Data, pos, t.handle});
            t.since = 0;
        }
    }
    if (!lastMatched) queueAvail(pos);

    std::size_t dropped = 0;
    while (InSize > 0 && in_.size() > static_cast<std::size_t>(InSize)) {
        in_.pop_front();
        ++head_;
        ++dropped;
    }
    if (dropped) log(QStringLiteral("tampon d'entrée plein : %1 octets les plus anciens perdus").arg(dropped));
}

void PortSerie::deliver(const Event& e)
{
    if (e.kind == Event::Lost) {
        if (OnLinkLost) OnLinkLost();
        return;
    }
    if (e.kind == Event::Avail) {
        // Every unread byte up to this event's last one, leftovers of earlier events included,
        // so that the handler never lags behind the stream.
        if (OnTriggerAvail && e.end > head_) OnTriggerAvail(static_cast<int>(e.end - head_));
        return;
    }
    const bool known = std::any_of(triggers_.begin(), triggers_.end(), [&](const Trigger& t) { return t.handle == e.handle; });
    if (!known) return;
    log(QStringLiteral("déclencheur %1 atteint").arg(e.handle));
    if (OnTriggerData) OnTriggerData(e.handle);
}

void PortSerie::postDelivery()
{
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(&context_, [this] { deliverFromLoop(); }, Qt::QueuedConnection);
}

void PortSerie::deliverFromLoop()
{
    posted_ = false;
    // Inside a sleep the events wait for the event loop proper (or for the wait's own
    // ProcessCommunications), as they would if the sleep processed nothing.
    if (Retenue::active()) {
        if (!held_) {
            held_ = true;
            Retenue::differe(&context_, [this] {
                held_ = false;
                deliverFromLoop();
            });
        }
        return;
    }
    // Nothing may leave a slot of the event loop: the error is kept in the log, and the next
    // PutString reports a closed port.
    try {
        ProcessCommunications();
    } catch (const SerialError& e) {
        log(QStringLiteral("erreur pendant la remise des événements : ") + QString::fromStdString(e.what()));
    }
}

void PortSerie::trace(bool sent, const char* bytes, std::size_t n)
{
    if (!Tracing || TraceSize <= 0 || n == 0) return;
    // The wall clock's: under a time scale, the stamps still say when the bytes went by.
    const std::int64_t ms = Clock::current().wallElapsedMs();
    for (std::size_t i = 0; i < n; ++i) trace_.push_back({ms, sent, bytes[i]});
    while (trace_.size() > static_cast<std::size_t>(TraceSize)) {
        trace_.pop_front();
        ++traceDropped_;
    }
}

void PortSerie::log(const QString& text)
{
    if (!Logging || LogSize <= 0) return;
    log_.push_back({Clock::current().wallElapsedMs(), text});
    while (log_.size() > static_cast<std::size_t>(LogSize)) log_.pop_front();
}

bool PortSerie::writeTrace() const
{
    std::string out = "# Trace de la voie série : Tx octets émis, Rx octets reçus ; secondes de la montre depuis le lancement\n";
    if (traceDropped_)
        out += "# " + std::to_string(traceDropped_) + " octets plus anciens non conservés\n";
    // One line per run of bytes going the same way in the same millisecond, 16 at most.
    for (std::size_t i = 0; i < trace_.size();) {
        std::size_t j = i;
        std::string hex, bytes;
        while (j < trace_.size() && j - i < 16 && trace_[j].sent == trace_[i].sent && trace_[j].ms == trace_[i].ms) {
            char h[4];
            std::snprintf(h, sizeof h, "%02X ", static_cast<unsigned char>(trace_[j].byte));
            hex += h;
            bytes += trace_[j].byte;
            ++j;
        }
        hex.resize(48, ' ');
        out += stamp(trace_[i].ms) + (trace_[i].sent ? " Tx " : " Rx ") + hex + escaped(bytes.data(), bytes.size()) + "\n";
        i = j;
    }
    return save(TraceName, out);
}

bool PortSerie::writeLog() const
{
    std::string out = "# Journal de la voie série ; secondes de la montre depuis le lancement\n";
    for (const LogEntry& e : log_) out += stamp(e.ms) + " " + e.text.toStdString() + "\n";
    return save(LogName, out);
}

}  // namespace platform
