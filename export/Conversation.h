#pragma once
// A conversation with another program on the session bus. The conversation (service S, topic T)
// is the object "/" + T owned by the name "dde." + S, with the interface dde.Conversation:
// Execute(s command) -> b, true when the command is accepted (queued by the peer, which answers
// before carrying it out); the signal Advise(s item, s data) carries the items a client
// subscribes to.

#include <QDBusMessage>
#include <QString>

class QDBusConnection;

namespace conversation {

inline const QString Interface = QStringLiteral("dde.Conversation");
inline const QString Item = QStringLiteral("ServeurItem");
// The longest a caller waits for any answer on the bus, in program time.
constexpr int DelaiReponseMs = 2000;

inline QString nomBus(const QString& service) { return QStringLiteral("dde.") + service; }
inline QString objet(const QString& sujet) { return QLatin1Char('/') + sujet; }

// The service this program answers under: its executable's file name up to the first ".".
QString serviceDuProgramme(const QString& executable);

// Sends the call m and waits for its answer on the program's clock, at most delaiMs; a call left
// unanswered by then gives an error message, like any other failure.
QDBusMessage appelle(const QDBusConnection& bus, const QDBusMessage& m, int delaiMs = DelaiReponseMs);

// Lifts the bus library's limit on what a connection holds of the messages it received and has
// not freed yet. Past that limit the library stops reading, and starts again from whichever
// thread frees the message that brings it back under: with Qt 6.4 that is the main thread, where
// the reader cannot be woken ("QSocketNotifier: Socket notifiers cannot be enabled or disabled
// from another thread"), and the connection stays deaf for good. A burst of large calls from any
// program on the bus reaches that limit (63 MB by default). Once for each connection; nothing
// when the library is not there.
void recoitSansLimite(const QDBusConnection& bus);

// Asks the bus daemon itself.
QDBusMessage appelleLeBus(const QDBusConnection& bus, const QString& methode, const QVariantList& arguments);

}  // namespace conversation
