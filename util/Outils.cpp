#include "Outils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/Locale.h"

namespace {

char separateurDecimal() { return platform::Locale::current().decimalSeparator; }

// The significant digits of a positive value, without trailing zeros, and its exponent E such
// that the value is 0.d1d2... x 10^E. An empty digit string stands for zero.
struct Chiffres {
    std::string d;
    int E = 0;
    bool zero() const { return d.empty(); }
};

// Adds one unit at the last digit; a carry out of the first digit gives "1" one decade higher.
void incremente(Chiffres& c)
{
    int i = static_cast<int>(c.d.size()) - 1;
    while (i >= 0 && c.d[i] == '9') c.d[i--] = '0';
    if (i >= 0) {
        ++c.d[i];
    } else {
        c.d.insert(c.d.begin(), '1');
        c.d.pop_back();
        ++c.E;
    }
}

void retireZerosFinaux(Chiffres& c)
{
    const auto last = c.d.find_last_not_of('0');
    c.d.erase(last == std::string::npos ? 0 : last + 1);
}

// abs(v) to 18 significant digits, halves to even. The exact decimal expansion of a double has
// at most 767 significant digits, so asking for 767 decimals of the scientific form gives it
// exactly, and the rounding here is ours rather than the library's.
Chiffres chiffres18(double v)
{
    Chiffres c;
    const double a = std::fabs(v);
    if (a == 0 || !std::isfinite(a)) return c;
    char buf[800];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 767);
    const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto ePos = s.find('e');
    std::string exact;
    exact.reserve(ePos);
    for (char ch : s.substr(0, ePos))
        if (ch != '.') exact.push_back(ch);
    int exp10 = 0;
    const std::string_view es = s.substr(ePos + 1);
    std::from_chars(es.data() + (es.front() == '+' ? 1 : 0), es.data() + es.size(), exp10);
    c.E = exp10 + 1;

    constexpr std::size_t kept = 18;
    c.d = exact.substr(0, kept);
    bool up = false;
    if (exact.size() > kept) {
        const char first = exact[kept];
        if (first > '5') {
            up = true;
        } else if (first == '5') {
            const bool restNonZero = exact.find_first_not_of('0', kept + 1) != std::string::npos;
            up = restNonZero || ((c.d.back() - '0') % 2 == 1);
        }
    }
    if (up) incremente(c);
    retireZerosFinaux(c);
    return c;
}

// Keeps K significant digits, the first dropped digit rounding half up with carry. K = 0 keeps
// nothing but may round up to one unit of the next decade; K < 0 gives zero.
Chiffres garde(Chiffres c, int K)
{
    if (c.zero() || K >= static_cast<int>(c.d.size())) return c;
    if (K < 0) return {};
    const bool up = c.d[static_cast<std::size_t>(K)] >= '5';
    if (K == 0) {
        if (!up) return {};
        return {"1", c.E + 1};
    }
    c.d.resize(static_cast<std::size_t>(K));
    if (up) incremente(c);
    retireZerosFinaux(c);
    return c;
}

std::string nonFini(double v)
{
    if (std::isnan(v)) return "NAN";
    return v > 0 ? "INF" : "-INF";
}

bool estChiffre(char c) { return c >= '0' && c <= '9'; }

// Reads text as a decimal number written with separator sep: optional spaces around it, an
// optional sign, digits with at most one separator, an optional exponent; nothing else.
bool litNombre(const std::string& text, char sep, double& out)
{
    const auto b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    const auto e = text.find_last_not_of(' ');
    const std::string s = text.substr(b, e - b + 1);

    std::size_t i = 0;
    bool negatif = false;
    if (s[i] == '+' || s[i] == '-') negatif = s[i++] == '-';
    std::string entier, fraction;
    while (i < s.size() && estChiffre(s[i])) entier.push_back(s[i++]);
    if (i < s.size() && s[i] == sep) {
        ++i;
        while (i < s.size() && estChiffre(s[i])) fraction.push_back(s[i++]);
    }
    if (entier.empty() && fraction.empty()) return false;
    long long exposant = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegatif = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegatif = s[i++] == '-';
        if (i >= s.size() || !estChiffre(s[i])) return false;
        while (i < s.size() && estChiffre(s[i])) {
            exposant = std::min<long long>(exposant * 10 + (s[i++] - '0'), 1000000);
        }
        if (expNegatif) exposant = -exposant;
    }
    if (i != s.size()) return false;

    const std::string normal = entier + "." + fraction + "e" + std::to_string(exposant);
    double v = 0;
    const auto r = std::from_chars(normal.data(), normal.data() + normal.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is not a number.
        const auto premier = entier.find_first_not_of('0');
        long long ordre;
        if (premier != std::string::npos) {
            ordre = static_cast<long long>(entier.size() - premier) - 1 + exposant;
        } else {
            const auto k = fraction.find_first_not_of('0');
            ordre = -static_cast<long long>(k + 1) + exposant;
        }
        if (ordre >= 0) return false;
        v = 0;
    } else if (r.ec != std::errc() || r.ptr != normal.data() + normal.size()) {
        return false;
    }
    out = negatif ? -v : v;
    return true;
}

// Signed decimal integer, nothing around it, within the range of int.
bool litEntier(const std::string& s, int& out)
{
    if (s.empty()) return false;
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i >= s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!estChiffre(s[k])) return false;
    long long v = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        v = v * 10 + (s[k] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (s[0] == '-') v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    out = static_cast<int>(v);
    return true;
}

// "h:m" or "h:m:s" as a time of day. The parts are separated by the locale's time separator or by
// ":", which is how the text was recognised as a time in the first place.
bool litHeure(const std::string& s, char sep, long long& secondes)
{
    long long parts[3] = {0, 0, 0};
    int n = 0;
    std::size_t i = 0;
    while (true) {
        if (n == 3) return false;
        std::size_t debut = i;
        long long v = 0;
        while (i < s.size() && estChiffre(s[i])) {
            v = std::min<long long>(v * 10 + (s[i] - '0'), 1000000);
            ++i;
        }
        if (i == debut) return false;
        parts[n++] = v;
        if (i == s.size()) break;
        if (s[i] != sep && s[i] != ':') return false;
        ++i;
    }
    if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    secondes = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
}

}  // namespace

std::string FormatGeneral(double value, int P, int D)
{
    if (value == 0) return "0";
    if (!std::isfinite(value)) return nonFini(value);
    P = std::clamp(P, 1, 18);
    const Chiffres c = garde(chiffres18(value), P);
    const char sep = separateurDecimal();
    const int n = static_cast<int>(c.d.size());
    std::string t = value < 0 ? "-" : "";
    if (c.E >= -3 && c.E <= P) {
        if (c.E <= 0) {
            t += '0';
            t += sep;
            t.append(static_cast<std::size_t>(-c.E), '0');
            t += c.d;
        } else {
            for (int i = 0; i < c.E; ++i) t += i < n ? c.d[i] : '0';
            if (n > c.E) {
                t += sep;
                t += c.d.substr(static_cast<std::size_t>(c.E));
            }
        }
    } else {
        t += c.d[0];
        if (n > 1) {
            t += sep;
            t += c.d.substr(1);
        }
        t += 'E';
        const int exposant = c.E - 1;
        if (exposant < 0) t += '-';
        std::string chiffres = std::to_string(std::abs(exposant));
        if (static_cast<int>(chiffres.size()) < D) chiffres.insert(0, static_cast<std::size_t>(D) - chiffres.size(), '0');
        t += chiffres;
    }
    return t;
}

std::string FormatFixe(double value, int P, int D)
{
    if (!std::isfinite(value)) return nonFini(value);
    D = std::max(D, 0);
    const Chiffres exact = chiffres18(value);
    const Chiffres c = exact.zero() ? exact : garde(exact, std::min(exact.E + D, P));
    if (!c.zero() && c.E > P) return FormatGeneral(value, P, D);

    const int n = static_cast<int>(c.d.size());
    std::string t = (value < 0 && !c.zero()) ? "-" : "";
    if (c.zero() || c.E <= 0) {
        t += '0';
    } else {
        for (int i = 0; i < c.E; ++i) t += i < n ? c.d[i] : '0';
    }
    if (D > 0) {
        t += separateurDecimal();
        for (int i = 0; i < D; ++i) {
            const int k = c.E + i;
            t += (c.zero() || k < 0 || k >= n) ? '0' : c.d[k];
        }
    }
    return t;
}

double StrToReelLocale(const std::string& text, double defaut)
{
    double v = 0;
    return litNombre(text, separateurDecimal(), v) ? v : defaut;
}

double StrToReel(const std::string& text)
{
    const char sep = separateurDecimal();
    std::string s = text;
    const auto pos = s.find(sep != ',' ? ',' : '.');
    if (pos != std::string::npos) s[pos] = sep;
    double v = 0;
    return litNombre(s, sep, v) ? v : PasDeMesure;
}

bool LitReelOption(const std::string& text, double& out)
{
    std::string s = text;
    if (const auto virgule = s.find(','); virgule != std::string::npos) s[virgule] = '.';
    return litNombre(s, '.', out);
}

bool LitEntierOption(const std::string& text, int& out) { return litEntier(text, out); }

std::string ReelToStrPoint(double x)
{
    std::string t = FormatGeneral(x, 7, 2);
    const char sep = separateurDecimal();
    if (sep != '.') {
        const auto pos = t.find(sep);
        if (pos != std::string::npos) t[pos] = '.';
    }
    return t;
}

std::string ReelToStr4(double x)
{
    const double a = std::fabs(x);
    return FormatGeneral(x, 4, (a < 1e-10 || a >= 1e10) ? 2 : 1);
}

double SecondesToHeure(int s)
{
    if (s < 0 || s > 86399)
        throw std::range_error("SecondesToHeure : " + std::to_string(s) + " n'est pas une heure valide");
    const int h = s / 3600;
    const int m = (s % 3600) / 60;
    const int c = s % 60;
    return ((h * 60 + m) * 60 + c) * 1000.0 / 86400000.0;
}

int SecondesDepuis(double t)
{
    double d = platform::Clock::current().timeOfDay() - t;
    // A clock reading below t means midnight has passed since t: the day wrapped.
    if (d < 0) d += 1;
    const std::int64_t ms = Arrondi(d * 86400000.0) % 86400000;
    return static_cast<int>(ms / 1000);
}

double PuissanceDix(int n)
{
    // Parsing the decimal text gives the double nearest the exact power.
    const std::string t = "1e" + std::to_string(n);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc::result_out_of_range) return n > 0 ? HUGE_VAL : 0.0;
    return v;
}

void MinMaxTableau(const double* values, std::uint16_t n, double& mini, double& maxi)
{
    mini = values[0];
    maxi = values[0];
    for (std::uint16_t i = 1; i < n; ++i) {
        const double x = values[i];
        if (x > maxi)
            maxi = x;
        else if (x < mini)
            mini = x;
    }
}

void Ordonne(double& a, double& b)
{
    if (b < a) std::swap(a, b);
}

int PosApres(const std::string& pattern, const std::string& text, int n)
{
    if (pattern.empty()) return 0;
    const std::size_t debut = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (debut > text.size()) return 0;
    const auto p = text.find(pattern, debut);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

void SupprimeEspaces(std::string& text)
{
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

int StrToDuree(const std::string& text)
{
    std::string s = text;
    SupprimeEspaces(s);
    // Each term is bounded so that the sum cannot overflow.
    constexpr std::int64_t borne = std::int64_t{1} << 40;
    std::int64_t total = 0;
    const auto ajoute = [&](std::int64_t v) { total = std::clamp(total + std::clamp(v, -borne, borne), -borne, borne); };

    if (s.find(':') != std::string::npos) {
        if (PosApres(":", s, 2) == 0) s.insert(0, "0:");
        long long secondes = 0;
        if (litHeure(s, platform::Locale::current().timeSeparator, secondes)) ajoute(secondes);
    }
    auto p = s.find('h');
    if (p != std::string::npos) {
        int heures = 0;
        if (p > 0 && litEntier(s.substr(0, p), heures)) ajoute(std::int64_t{heures} * 3600);
        s.erase(0, p + 1);
    }
    p = s.find("min");
    if (p != std::string::npos) {
        if (p > 0) ajoute(Arrondi(StrToReel(s.substr(0, p)) * 60));
        s.erase(0, p + 3);
    }
    p = s.find('s');
    if (p != std::string::npos) s.erase(p, 1);
    if (!s.empty()) ajoute(Arrondi(StrToReel(s)));

    // A duration is never shorter than one second, whatever was typed.
    if (total <= 0) return 1;
    return static_cast<int>(std::min<std::int64_t>(total, INT_MAX));
}

int PasArrondi(double x)
{
    const double a = std::fabs(x);
    if (!(a >= 1e-6) || !std::isfinite(a)) return 0;
    const int e = static_cast<int>(std::floor(std::log10(a)));
    const double c = PuissanceDix(e);
    std::int64_t d = Arrondi(a / c);
    if (d > 2) d = d < 6 ? 5 : 10;
    return static_cast<int>(std::clamp<std::int64_t>(Arrondi(static_cast<double>(d) * c), INT_MIN, INT_MAX));
}

std::int64_t Arrondi(double x)
{
    if (std::isnan(x)) return 0;
    constexpr double deuxPuissance63 = 9223372036854775808.0;
    if (x >= deuxPuissance63) return INT64_MAX;
    if (x < -deuxPuissance63) return INT64_MIN;
    return static_cast<std::int64_t>(std::nearbyint(x));
}
