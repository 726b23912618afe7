#pragma once
// Accessibility requests (AT-SPI over D-Bus: screen readers, test drivers). Qt's bridge answers
// them on the main thread, from the event loop, and performs an action (a press, a new value,
// typed text, the focus) inside the request itself: a press on a tool button that opens a dialog
// or waits for the instrument would keep its caller without an answer until all of it is over,
// and a press during one of the link's sleeps would run inside the sleep. The relay takes the
// bridge's place on the accessibility bus: a request that only reads (names, roles, states,
// children, extents) goes straight to the bridge, so a sleep's slices answer it; a request that
// acts is acknowledged at once and performed at the next event processing, as a mouse click
// is, after the end of the sleep when one is under way (platform/Retenue.h).

#include <QDBusVirtualObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace platform {

class RelaisAccessible : public QDBusVirtualObject {
    Q_OBJECT
public:
    RelaisAccessible();
    // Gives the bridge its place back.
    ~RelaisAccessible() override;

    // Takes the bridge's place when the bridge is on the bus and the relay is not there yet
    // (the bridge connects some time after start, and again if accessibility is switched off
    // and on). Cheap when there is nothing to do.
    void prendPlace();
    bool enPlace() const;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

    // Whether a request acts on the program rather than reads it.
    static bool agit(const QString& interface, const QString& membre, const QVariantList& arguments);

private:
    QPointer<QDBusVirtualObject> pont_;
};

}  // namespace platform
