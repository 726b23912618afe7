#include "Serial.h"

#include "QtSerial.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::vector<SerialProvider*>& providers()
{
    static std::vector<SerialProvider*> list;
    return list;
}
}  // namespace

void registerSerialProvider(SerialProvider* p)
{
    if (!p) return;
    auto& list = providers();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
    list.insert(list.begin(), p);
}

void unregisterSerialProvider(SerialProvider* p)
{
    auto& list = providers();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

SerialProvider& serialProviderFor(const QString& device)
{
    for (SerialProvider* p : providers())
        if (p->handles(device)) return *p;
    return QtSerialProvider::instance();
}

}  // namespace platform
