#pragma once
// The user's regional settings as the helpers need them. Read from the system at first use;
// tests set them. Helpers read them again at every call.

#include <string>

namespace platform {

struct LocaleSettings {
    char decimalSeparator = '.';
    char timeSeparator = ':';
    // Patterns in Qt's date/time format syntax, without any time-zone part.
    std::string shortDateFormat = "dd/MM/yyyy";
    std::string longTimeFormat = "HH:mm:ss";
};

class Locale {
public:
    static const LocaleSettings& current();
    static void set(const LocaleSettings& s);
    // Back to the system's settings (QLocale::system()).
    static void useSystem();
    static LocaleSettings fromSystem();
};

// Sets the locale for a scope and restores the previous one afterwards (tests).
class ScopedLocale {
public:
    explicit ScopedLocale(const LocaleSettings& s) : saved_(Locale::current()) { Locale::set(s); }
    explicit ScopedLocale(char decimalSeparator) : saved_(Locale::current())
    {
        LocaleSettings s = saved_;
        s.decimalSeparator = decimalSeparator;
        Locale::set(s);
    }
    ~ScopedLocale() { Locale::set(saved_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    LocaleSettings saved_;
};

}  // namespace platform
