#pragma once
// Real serial ports and pseudo-terminals, through QSerialPort. The program's waits do not run
// Qt's event loop, so the link also moves bytes whenever the component asks for what has
// arrived: reading polls the device without blocking and pushes out what is still to be sent.

#include "Serial.h"

namespace platform {

class QtSerialProvider : public SerialProvider {
public:
    static QtSerialProvider& instance();

    // Every device name: QSerialPort is the provider of last resort.
    bool handles(const QString& device) const override;
    std::unique_ptr<SerialLink> open(const QString& device, const LineSettings& settings) override;
    ProbeResult probe(const QString& device) override;
};

}  // namespace platform
