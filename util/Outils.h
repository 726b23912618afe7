#pragma once
// Number, time and text helpers shared by every part of the program. They keep no state; the
// decimal and time separators are read from platform::Locale at each call.

#include <cstdint>
#include <string>

// The no-value marker: a slot with no measurement, a reading that did not arrive, a text that is
// not a number. Always compared by exact equality.
inline constexpr double PasDeMesure = 1e-26;  // bit pattern 3A88C240C4AECB14
// First characters of the keyword lines of the analysis program's data file.
inline constexpr char16_t MarqueEntete = u'\u00A3';  // "£"
inline constexpr char MarqueDonnees = '&';

// General number format: P significant digits (2..18), at least D exponent digits (0..4).
std::string FormatGeneral(double value, int P, int D);
// Fixed number format: at most P significant digits, exactly D decimals (0..18).
std::string FormatFixe(double value, int P, int D);
// Reads a number written with "," or "." as decimal separator; PasDeMesure on failure.
double StrToReel(const std::string& text);
// Reads a number written with the locale's decimal separator only (no "," / "." swap, so 0.5 is
// not a number where the separator is ","); defaut when the text is not such a number.
double StrToReelLocale(const std::string& text, double defaut);
// Numbers of the command line and of commands typed to the programs: a point or a comma as
// decimal separator whatever the locale (0.1 and 0,1 alike), spaces around; false when text is
// not such a number, and out is left alone.
bool LitReelOption(const std::string& text, double& out);
// A signed decimal integer, nothing around it, within the range of int.
bool LitEntierOption(const std::string& text, int& out);
// FormatGeneral(x, 7, 2) with "." whatever the locale.
std::string ReelToStrPoint(double x);
// FormatGeneral(x, 4, D) with D = 2 for |x| < 1e-10 or |x| >= 1e10, else 1.
std::string ReelToStr4(double x);
// s seconds after midnight as a time of day (fraction of a day); throws std::range_error
// outside 0..86399.
double SecondesToHeure(int s);
// Whole seconds elapsed from the time of day t to now (platform::Clock::current()); a now
// earlier in the day than t counts as the next day.
int SecondesDepuis(double t);
double PuissanceDix(int n);
void MinMaxTableau(const double* values, std::uint16_t n, double& mini, double& maxi);
void Ordonne(double& a, double& b);
// 1-based position of pattern in text after the first n characters; 0 when absent.
int PosApres(const std::string& pattern, const std::string& text, int n);
// Removes every character whose code is 32 or less.
void SupprimeEspaces(std::string& text);
// A duration typed by the operator, in whole seconds, at least 1.
int StrToDuree(const std::string& text);
// Rounds |x| to 1, 2, 5 or 10 times a power of ten.
int PasArrondi(double x);
// Round to nearest, halves to even.
std::int64_t Arrondi(double x);
