#include "Locale.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace platform {

namespace {
std::optional<LocaleSettings>& settings()
{
    static std::optional<LocaleSettings> s;
    return s;
}

// The time format of a locale without its time-zone and AM/PM-free parts' surroundings.
QString withoutTimeZone(QString f)
{
    f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return f.trimmed();
}

char firstAsciiOr(const QString& s, char fallback)
{
    for (QChar c : s)
        if (c.unicode() > 32 && c.unicode() < 128) return static_cast<char>(c.unicode());
    return fallback;
}
}  // namespace

LocaleSettings Locale::fromSystem()
{
    const QLocale loc = QLocale::system();
    LocaleSettings s;
    s.decimalSeparator = firstAsciiOr(loc.decimalPoint(), '.');
    const QString timeFormat = withoutTimeZone(loc.timeFormat(QLocale::LongFormat));
    // The separator is the first character of the pattern that is not a field letter.
    static const QRegularExpression notField(QStringLiteral("[^HhmsapAPz ]"));
    const auto m = notField.match(timeFormat);
    s.timeSeparator = m.hasMatch() ? firstAsciiOr(m.captured(0), ':') : ':';
    s.shortDateFormat = loc.dateFormat(QLocale::ShortFormat).toStdString();
    s.longTimeFormat = timeFormat.toStdString();
    return s;
}

const LocaleSettings& Locale::current()
{
    if (!settings()) settings() = fromSystem();
    return *settings();
}

void Locale::set(const LocaleSettings& s) { settings() = s; }

void Locale::useSystem() { settings() = fromSystem(); }

}  // namespace platform
