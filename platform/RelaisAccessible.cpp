#include "RelaisAccessible.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSet>

#include "Retenue.h"

namespace platform {

namespace {

// Where Qt's bridge stands: its connection to the accessibility bus, and the root of the tree
// of objects it serves (every accessible object is a path below it).
const QString ConnexionPont = QStringLiteral("a11y");
const QString CheminPont = QStringLiteral("/org/a11y/atspi/accessible");

// A connection that is never open: a request performed later replies into it, since its caller
// had its answer when the request came.
QDBusConnection sansReponse() { return QDBusConnection(QStringLiteral("lumetra-sans-reponse")); }

// The object a request is addressed to, if it exists: the last part of the path is its id.
bool cibleExiste(const QString& chemin)
{
    bool ok = false;
    const auto id = chemin.section(QLatin1Char('/'), -1).toUInt(&ok);
    return ok && QAccessible::accessibleInterface(id) != nullptr;
}

}  // namespace

RelaisAccessible::RelaisAccessible() = default;

RelaisAccessible::~RelaisAccessible()
{
    QDBusConnection c(ConnexionPont);
    if (!c.isConnected() || c.objectRegisteredAt(CheminPont) != this) return;
    c.unregisterObject(CheminPont, QDBusConnection::UnregisterTree);
    if (pont_) c.registerVirtualObject(CheminPont, pont_, QDBusConnection::SubPath);
}

bool RelaisAccessible::enPlace() const
{
    QDBusConnection c(ConnexionPont);
    return c.isConnected() && c.objectRegisteredAt(CheminPont) == this;
}

void RelaisAccessible::prendPlace()
{
    QDBusConnection c(ConnexionPont);
    if (!c.isConnected()) return;
    QObject* present = c.objectRegisteredAt(CheminPont);
    if (present == this) return;
    auto* pont = qobject_cast<QDBusVirtualObject*>(present);
    if (!pont) return;
    c.unregisterObject(CheminPont, QDBusConnection::UnregisterTree);
    if (c.registerVirtualObject(CheminPont, this, QDBusConnection::SubPath)) {
        pont_ = pont;
    } else {
        c.registerVirtualObject(CheminPont, pont, QDBusConnection::SubPath);
    }
}

QString RelaisAccessible::introspect(const QString& path) const { return pont_ ? pont_->introspect(path) : QString(); }

bool RelaisAccessible::agit(const QString& interface, const QString& membre, const QVariantList& arguments)
{
    // A property set through the standard interface: only the value of a spin edit or slider
    // acts (the registry sets the application's id when it registers it).
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        return membre == QLatin1String("Set") && arguments.size() >= 2 &&
               arguments.at(1).toString() == QLatin1String("CurrentValue");
    // What the bridge performs: actions, focus, caret and selections, edited text, values,
    // table selections. Everything else reads.
    static const QSet<QString> actes = {
        QStringLiteral("DoAction"),           QStringLiteral("GrabFocus"),
        QStringLiteral("SetCaretOffset"),     QStringLiteral("AddSelection"),
        QStringLiteral("RemoveSelection"),    QStringLiteral("SetSelection"),
        QStringLiteral("SetTextContents"),    QStringLiteral("InsertText"),
        QStringLiteral("DeleteText"),         QStringLiteral("CutText"),
        QStringLiteral("PasteText"),          QStringLiteral("SetCurrentValue"),
        QStringLiteral("AddRowSelection"),    QStringLiteral("AddColumnSelection"),
        QStringLiteral("RemoveRowSelection"), QStringLiteral("RemoveColumnSelection"),
        QStringLiteral("SelectAll"),
    };
    return actes.contains(membre);
}

bool RelaisAccessible::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (!pont_) return false;
    if (!agit(message.interface(), message.member(), message.arguments()) || !cibleExiste(message.path()))
        return pont_->handleMessage(message, connection);

    // Acknowledged now, as the bridge would (a value set gets an empty reply, the rest "done").
    const bool vide = message.interface() == QLatin1String("org.freedesktop.DBus.Properties") ||
                      message.member() == QLatin1String("SetCurrentValue");
    connection.send(vide ? message.createReply() : message.createReply(true));
    QPointer<QDBusVirtualObject> pont = pont_;
    Retenue::differe(this, [pont, message] {
        if (pont) pont->handleMessage(message, sansReponse());
    });
    return true;
}

}  // namespace platform
