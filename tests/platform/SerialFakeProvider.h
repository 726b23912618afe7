#pragma once
// A provider of devices named "fake:...", for the tests of the port component and the port map:
// links that keep what was written and hand over what the test feeds them, and probe results
// set per device.

#include "platform/Serial.h"

#include <QStringList>
#include <map>

namespace serialtest {

class FakeProvider;

class FakeLink : public platform::SerialLink {
public:
    FakeLink(FakeProvider& owner, const QString& device, const platform::LineSettings& s);
    ~FakeLink() override;

    void write(const QByteArray& bytes) override
    {
        if (!failure.empty()) throw platform::SerialError(failure);
        written += bytes;
        if (onWrite) onWrite(bytes);
    }
    QByteArray takeReceived() override
    {
        if (!failure.empty()) throw platform::SerialError(failure);
        QByteArray out = pending;
        pending.clear();
        return out;
    }
    // Bytes arriving from the device, announced as the real links do.
    void feed(const QByteArray& bytes)
    {
        pending += bytes;
        if (onReadyRead) onReadyRead();
    }

    FakeProvider& owner;
    QString device;
    platform::LineSettings settings;
    QByteArray written;
    QByteArray pending;
    std::string failure;  // set: every call throws it, as a lost link does
    std::function<void(const QByteArray&)> onWrite;
};

class FakeProvider : public platform::SerialProvider {
public:
    FakeProvider() { platform::registerSerialProvider(this); }
    ~FakeProvider() override { platform::unregisterSerialProvider(this); }

    bool handles(const QString& device) const override { return device.startsWith(QLatin1String("fake:")); }
    std::unique_ptr<platform::SerialLink> open(const QString& device, const platform::LineSettings& s) override
    {
        opened << device;
        switch (result(device)) {
        case platform::ProbeResult::Held: throw platform::SerialError("occupé par un autre programme");
        case platform::ProbeResult::Absent: throw platform::SerialError("périphérique introuvable");
        case platform::ProbeResult::Opens: break;
        }
        return std::make_unique<FakeLink>(*this, device, s);
    }
    platform::ProbeResult probe(const QString& device) override
    {
        probed << device;
        return result(device);
    }
    platform::ProbeResult result(const QString& device) const
    {
        const auto it = results.find(device);
        return it == results.end() ? platform::ProbeResult::Opens : it->second;
    }

    std::map<QString, platform::ProbeResult> results;
    QStringList opened;
    QStringList probed;
    FakeLink* link = nullptr;  // the open link, if any
};

inline FakeLink::FakeLink(FakeProvider& o, const QString& d, const platform::LineSettings& s)
    : owner(o), device(d), settings(s)
{
    owner.link = this;
}

inline FakeLink::~FakeLink()
{
    if (owner.link == this) owner.link = nullptr;
}

}  // namespace serialtest
