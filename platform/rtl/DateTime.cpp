/*
 * Converts date-times, held as days since 1899-12-30 with the time of day as the fraction, to and
 * from calendar fields, shifts them, and formats and parses them as text. Arithmetic goes through
 * a straight millisecond line: DateTimeToTimeStamp splits a value into whole days and
 * milliseconds, and FromLinearMs and TimeStampToDateTime turn a line position back into a value.
 * FormatDateTime decodes the fields once and a Formatter walks the format string, expanding the
 * settings' named formats inside it. Parsing scans a date and then a time, each moving the
 * position only when it succeeds, and the public Try functions then require that only blanks are
 * left.
 */
#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Clock.h"

namespace rtl {

namespace {

// Kept integral so that day and millisecond arithmetic stays exact in 64 bits.
constexpr int64_t kMsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as days since 1899-12-30.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;
// 1899-12-30 as days since 1970-01-01.
constexpr int64_t kEpochShift = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date (Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the end of a counted year.
  y -= m <= 2;
  // Floors the division for negative years, so each 400-year era starts at a multiple of 400.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from March 1: March 1 gives (153*0+2)/5 + 1 - 1 = 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years; 719468 moves the origin from 0000-03-01
  // to 1970-01-01.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: days since 1970-01-01 back to year, month and day.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The year of the era, with the leap days of 4, 100 and 400 years taken out before dividing by
  // 365.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next counted year again.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// A date-time as milliseconds on a straight time line (0 = 1899-12-30 00:00).
bool ToLinearMs(TDateTime dt, int64_t& ms) {
  TimeStamp ts;
  if (!DateTimeToTimeStamp(dt, ts)) return false;
  // Days plus TimeMs is a true position on the line for negative values too: -1.25 gives Days -1
  // and TimeMs 6 h, that is -18 h, which is 1899-12-29 06:00.
  ms = ts.Days * kMsPerDay + ts.TimeMs;
  return true;
}

TDateTime FromLinearMs(int64_t ms) {
  TimeStamp ts;
  // Floor division. For -18 h, Days = -1 and TimeMs = +6 h, which TimeStampToDateTime turns back
  // into -1.25.
  ts.Days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  ts.TimeMs = ms - ts.Days * kMsPerDay;
  // A result outside 0001-01-01..9999-12-31 throws.
  if (ts.Days < kMinDay || ts.Days > kMaxDay) throw EConvertError("Invalid argument to date encode");
  return TimeStampToDateTime(ts);
}

TDateTime IncLinear(TDateTime dt, int64_t count, int64_t unitMs) {
  int64_t ms;
  // A value the calendar cannot hold is shifted as a plain double, with no range check.
  if (!ToLinearMs(dt, ms)) return TDateTime(dt.Value + static_cast<double>(count) * unitMs / kMsPerDay);
  int64_t step, result;
  // An overflowing step or sum throws rather than wrapping.
  if (__builtin_mul_overflow(count, unitMs, &step) || __builtin_add_overflow(ms, step, &result))
    throw EConvertError("Invalid argument to date encode");
  return FromLinearMs(result);
}

int64_t MsBetween(TDateTime a, TDateTime b) {
  int64_t ma, mb;
  // Exact whole milliseconds when both values are in the calendar; the distance is never negative.
  if (ToLinearMs(a, ma) && ToLinearMs(b, mb)) return std::llabs(ma - mb);
  double span = std::fabs(a.Value - b.Value) * kMsPerDay;
  // Values outside the calendar (or not numbers) give the largest distance.
  return span < 9.2e18 ? static_cast<int64_t>(span) : INT64_MAX;
}

// ---- formatting -------------------------------------------------------------------

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Compares ASCII-case-insensitively; false when s ends before the prefix does.
bool StartsWithNoCase(const std::string& s, size_t pos, const char* prefix) {
  for (size_t k = 0; prefix[k]; ++k)
    if (pos + k >= s.size() || Upper(s[pos + k]) != Upper(prefix[k])) return false;
  return true;
}

// True when an am/pm letter follows somewhere after pos (outside quoted text).
bool AmPmFollows(const std::string& f, size_t pos) {
  // Tracks the quote character, so letters inside '...' or "..." are not counted.
  char quote = 0;
  for (size_t i = pos; i < f.size(); ++i) {
    char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (Upper(c) == 'A' &&  // each of the three starts with it
               (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm"))) {
      return true;
    }
  }
  return false;
}

// The value in decimal with leading zeros up to width digits (a minus sign counts as one).
std::string Padded(int value, int width) {
  char digits[16];
  // Eleven characters at most for an int, so 16 always fit.
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const bool negative = value < 0;
  const int length = static_cast<int>(end - digits);
  // A value wider than width is never cut. Padded(-5, 3) gives "-05": the sign goes first and the
  // digits fill from the right.
  if (length >= width) return std::string(digits, static_cast<size_t>(length));
  std::string out(static_cast<size_t>(width), '0');
  if (negative) out[0] = '-';
  const int tail = length - (negative ? 1 : 0);
  std::copy(end - tail, end, out.end() - tail);
  return out;
}

// All zero when the value could not be decoded.
struct Fields {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0, Dow = 0;  // Dow 0 = Sunday
};

// Holds references to the fields and the settings, so it must not outlive either.
class Formatter {
 public:
  Formatter(const Fields& f, const TFormatSettings& s) : F(f), S(s) {}

  void Append(std::string& out, const std::string& fmt, int depth) {
    // Formats that name each other ("c" inside the short date format) stop here.
    if (depth > 2) return;
    // The previous letter, kept across separators, so "hh:mm" reads its "mm" as minutes.
    char last = 0;
    size_t i = 0;
    while (i < fmt.size()) {
      char c = fmt[i];
      // Quoted text is copied as it is; a quote left open runs to the end of the format.
      if (c == '\'' || c == '"') {
        size_t end = fmt.find(c, i + 1);
        if (end == std::string::npos) end = fmt.size();
        out.append(fmt, i + 1, end - i - 1);
        i = end + 1;
        continue;
      }
      // The settings' separators replace '/' and ':', whatever the separator strings hold.
      if (c == '/') { out += S.DateSeparator; ++i; continue; }
      if (c == ':') { out += S.TimeSeparator; ++i; continue; }
      if (!IsAsciiLetter(c)) { out += c; ++i; continue; }
      char u = Upper(c);
      // A run of one letter, in any case mixture, is taken as one token: "Dd" counts 2.
      size_t count = 1;
      while (i + count < fmt.size() && Upper(fmt[i + count]) == u) ++count;
      switch (u) {
        case 'C':
          Append(out, S.ShortDateFormat, depth + 1);
          // Midnight prints the date alone; milliseconds alone do not bring the time in.
          if (F.Hour || F.Min || F.Sec) {
            out += ' ';
            Append(out, S.LongTimeFormat, depth + 1);
          }
          break;
        case 'D':
          // d and dd print the day number, ddd and dddd the day name, ddddd the short date format
          // and six or more letters the long one.
          if (count == 1) out += std::to_string(F.Day);
          else if (count == 2) out += Padded(F.Day, 2);
          else if (count == 3) out += S.ShortDayNames[F.Dow];
          else if (count == 4) out += S.LongDayNames[F.Dow];
          else if (count == 5) Append(out, S.ShortDateFormat, depth + 1);
          else Append(out, S.LongDateFormat, depth + 1);
          break;
        case 'M':
          // m or mm right after an hour token means minutes; mmm and longer are always month
          // names.
          if (last == 'H' && count <= 2) {
            out += count == 1 ? std::to_string(F.Min) : Padded(F.Min, 2);
          } else if (count == 1) {
            out += std::to_string(F.Month);
          } else if (count == 2) {
            out += Padded(F.Month, 2);
          } else {
            const auto& names = count == 3 ? S.ShortMonthNames : S.LongMonthNames;
            // Prints nothing for month 0 (an undecodable value).
            if (F.Month >= 1) out += names[F.Month - 1];
          }
          break;
        case 'Y':
          // yy gives the last two digits (2024 gives "24"); three or more letters give four
          // digits.
          out += count <= 2 ? Padded(F.Year % 100, 2) : Padded(F.Year, 4);
          break;
        case 'H': {
          int h = F.Hour;
          // Any am/pm marker later in the format, not only the next one, switches to a 12-hour
          // clock: hour 0 prints 12 and hour 13 prints 1.
          if (AmPmFollows(fmt, i + count)) {
            h %= 12;
            if (h == 0) h = 12;
          }
          out += count == 1 ? std::to_string(h) : Padded(h, 2);
          // Only the first two letters are the hour; "hhh" prints the rest as an hour again.
          count = std::min<size_t>(count, 2);
          break;
        }
        case 'N':
          out += count == 1 ? std::to_string(F.Min) : Padded(F.Min, 2);
          count = std::min<size_t>(count, 2);
          break;
        case 'S':
          out += count == 1 ? std::to_string(F.Sec) : Padded(F.Sec, 2);
          count = std::min<size_t>(count, 2);
          break;
        case 'Z':
          out += count == 1 ? std::to_string(F.MSec) : Padded(F.MSec, 3);
          count = std::min<size_t>(count, 3);
          break;
        case 'T':
          // t is the short time format and tt the long one; a third t starts a new token.
          Append(out, count == 1 ? S.ShortTimeFormat : S.LongTimeFormat, depth + 1);
          count = std::min<size_t>(count, 2);
          break;
        case 'A':
          if (StartsWithNoCase(fmt, i, "am/pm")) {
            // Copies the format's own letters, so "AM/PM" at 13:00 prints "PM" and "am/pm" prints
            // "pm"; i + 3 is where the second half starts.
            out.append(fmt, F.Hour >= 12 ? i + 3 : i, 2);
            count = 5;
          } else if (StartsWithNoCase(fmt, i, "a/p")) {
            out += fmt[F.Hour >= 12 ? i + 2 : i];
            count = 3;
          } else if (StartsWithNoCase(fmt, i, "ampm")) {
            out += F.Hour >= 12 ? S.TimePMString : S.TimeAMString;
            count = 4;
          } else {
            // An 'a' that starts no marker is copied, one letter at a time.
            out += c;
            count = 1;
          }
          break;
        default:
          // Letters with no meaning are copied, the whole run at once.
          out.append(fmt, i, count);
          break;
      }
      last = u;
      i += count;
    }
  }

 private:
  const Fields& F;
  const TFormatSettings& S;
};

// ---- parsing ----------------------------------------------------------------------

void SkipBlanks(const std::string& s, size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
}

// Reads at most nine digits, so the value fits an int; a tenth digit makes it fail. pos may
// already have moved by then, so callers scan on a copy.
bool ScanNumber(const std::string& s, size_t& pos, int& value, int& digits) {
  size_t start = pos;
  int64_t v = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    if (pos - start >= 9) return false;
    v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  digits = static_cast<int>(pos - start);
  value = static_cast<int>(v);
  return digits > 0;
}

bool ScanText(const std::string& s, size_t& pos, const std::string& text) {
  // An empty separator never matches, so a date or time then has only one number.
  if (text.empty() || s.compare(pos, text.size(), text) != 0) return false;
  pos += text.size();
  return true;
}

// 0 none, 1 AM, 2 PM; the settings' strings first, then the English ones.
int ScanAmPm(const std::string& s, size_t& pos, const TFormatSettings& st) {
  // AM strings sit at even indexes and PM strings at odd ones, which the return value relies on.
  const std::string* candidates[4] = {&st.TimeAMString, &st.TimePMString, nullptr, nullptr};
  static const std::string kAm = "AM", kPm = "PM";
  candidates[2] = &kAm;
  candidates[3] = &kPm;
  for (int k = 0; k < 4; ++k) {
    const std::string& text = *candidates[k];
    // Case-insensitive, the settings' strings before the English ones.
    if (!text.empty() && StartsWithNoCase(s, pos, text.c_str())) {
      pos += text.size();
      return k % 2 == 0 ? 1 : 2;
    }
  }
  return 0;
}

enum class DateOrder { YMD, DMY, MDY };

// The first of Y, D or M outside quotes picks the order; a format with none of them counts as
// month first.
DateOrder OrderOf(const std::string& shortDateFormat) {
  char quote = 0;
  for (char c : shortDateFormat) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') { quote = c; continue; }
    switch (Upper(c)) {
      case 'Y': return DateOrder::YMD;
      case 'D': return DateOrder::DMY;
      case 'M': return DateOrder::MDY;
      default: break;
    }
  }
  return DateOrder::MDY;
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

// With no window, the year joins the current century. For current year 2024 and window 50, the
// threshold is 1974: 30 becomes 1930, which is below 1974 and so turns into 2030, and 80 becomes
// 1980.
int ExpandYear(int year, int window) {
  int current = CurrentYear();
  if (window <= 0) return year + current / 100 * 100;
  int threshold = current - window;
  year += threshold / 100 * 100;
  if (year < threshold) year += 100;
  return year;
}

bool ScanDate(const std::string& s, size_t& pos, const TFormatSettings& st, TDateTime& result) {
  SkipBlanks(s, pos);
  int n[3] = {0, 0, 0};
  int len[3] = {0, 0, 0};
  int found = 0;
  size_t p = pos;
  // Up to three numbers joined by the date separator. A separator with no number after it ends the
  // scan at the number before, and the separator is left unread.
  while (found < 3) {
    if (found > 0) {
      size_t q = p;
      if (!ScanText(s, q, st.DateSeparator)) break;
      if (!ScanNumber(s, q, n[found], len[found])) break;
      p = q;
    } else if (!ScanNumber(s, p, n[0], len[0])) {
      return false;
    }
    ++found;
  }
  // A single number is no date.
  if (found < 2) return false;
  DateOrder order = OrderOf(st.ShortDateFormat);
  int y, m, d;
  int yearDigits = 4;
  // Two numbers are day and month in the current year; a year-first order reads them as month and
  // day.
  if (found == 2) {
    y = CurrentYear();
    if (order == DateOrder::DMY) { d = n[0]; m = n[1]; }
    else { m = n[0]; d = n[1]; }
  } else if (order == DateOrder::YMD || len[0] > 2) {
    y = n[0]; m = n[1]; d = n[2]; yearDigits = len[0];
  } else if (order == DateOrder::MDY) {
    m = n[0]; d = n[1]; y = n[2]; yearDigits = len[2];
  } else {
    d = n[0]; m = n[1]; y = n[2]; yearDigits = len[2];
  }
  // Only one or two written digits are expanded; "0024" stays year 24.
  if (yearDigits <= 2) y = ExpandYear(y, st.TwoDigitYearCenturyWindow);
  if (!TryEncodeDate(y, m, d, result)) return false;
  // The position moves only once the date is valid.
  pos = p;
  return true;
}

// The AM/PM marker may come before the hour or after the time.
bool ScanTime(const std::string& s, size_t& pos, const TFormatSettings& st, TDateTime& result) {
  size_t p = pos;
  SkipBlanks(s, p);
  int ampm = ScanAmPm(s, p, st);
  SkipBlanks(s, p);
  int hour = 0, min = 0, sec = 0, msec = 0, digits = 0;
  if (!ScanNumber(s, p, hour, digits)) return false;
  bool hasMinutes = false;
  if (ScanText(s, p, st.TimeSeparator)) {
    if (!ScanNumber(s, p, min, digits)) return false;
    hasMinutes = true;
    if (ScanText(s, p, st.TimeSeparator)) {
      if (!ScanNumber(s, p, sec, digits)) return false;
      // After the seconds, either the decimal separator or '.' starts a fraction.
      if (ScanText(s, p, st.DecimalSeparator) || ScanText(s, p, ".")) {
        // The digits are a fraction of the second: ".5" is 500 ms.
        int fraction = 0;
        if (!ScanNumber(s, p, fraction, digits)) return false;
        // Scales to three digits: ".5" gives 500 and ".1234" gives 123 ms.
        while (digits > 3) { fraction /= 10; --digits; }
        while (digits < 3) { fraction *= 10; ++digits; }
        msec = fraction;
      }
    }
  }
  SkipBlanks(s, p);
  if (ampm == 0) ampm = ScanAmPm(s, p, st);
  // A bare number is a time only with a marker: "3 pm" parses and "3" does not.
  if (!hasMinutes && ampm == 0) return false;
  if (ampm != 0) {
    // 12 AM is hour 0 and 12 PM stays 12; an hour above 12 with a marker fails.
    if (hour > 12) return false;
    if (ampm == 1 && hour == 12) hour = 0;
    if (ampm == 2 && hour < 12) hour += 12;
  }
  if (!TryEncodeTime(hour, min, sec, msec, result)) return false;
  pos = p;
  return true;
}

// pos is a copy; the caller's position stays as it was.
bool AtEnd(const std::string& s, size_t pos) {
  SkipBlanks(s, pos);
  return pos == s.size();
}

}  // namespace

// Splits the absolute value, rounded to the nearest millisecond, so the time part of a negative
// value is its fraction as written. Rounding can carry into the next day: a value one nanosecond
// short of 1.0 gives Days 1, TimeMs 0.
bool DateTimeToTimeStamp(TDateTime dt, TimeStamp& ts) {
  double v = dt.Value;
  // Checks the bounds loosely before llround so the conversion cannot overflow; the exact day
  // range is checked after it.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(kMaxDay + 1) ||
      v < static_cast<double>(kMinDay - 1))
    return false;
  int64_t total = std::llround(std::fabs(v) * static_cast<double>(kMsPerDay));
  int64_t days = total / kMsPerDay;
  ts.TimeMs = total % kMsPerDay;
  ts.Days = v < 0 ? -days : days;
  return ts.Days >= kMinDay && ts.Days <= kMaxDay;
}

// For negative days the fraction is subtracted, the inverse of the split above.
TDateTime TimeStampToDateTime(const TimeStamp& ts) {
  double fraction = static_cast<double>(ts.TimeMs) / static_cast<double>(kMsPerDay);
  double days = static_cast<double>(ts.Days);
  return TDateTime(ts.Days >= 0 ? days + fraction : days - fraction);
}

}  // namespace rtl

using rtl::kMsPerDay;

TDateTime Now() { return rtl::CurrentClock().WallNow(); }
// Truncation toward zero keeps the day part of a negative value as well.
TDateTime Date() { return TDateTime(std::trunc(Now().Value)); }
TDateTime Time() {
  double v = Now().Value;
  return TDateTime(v - std::trunc(v));
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Returns 0 for a month out of range, and TryEncodeDate then rejects every day.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  // Moves the origin to 1899-12-30: 1970-01-01 gives 25569.
  result = TDateTime(static_cast<double>(rtl::DaysFromCivil(year, month, day) - rtl::kEpochShift));
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  // Computed in 64 bits, then divided into a fraction of a day.
  int64_t ms = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
  result = TDateTime(static_cast<double>(ms) / static_cast<double>(kMsPerDay));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError("Invalid argument to date encode");
  return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, min, sec, msec, result)) throw EConvertError("Invalid argument to time encode");
  return result;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  rtl::TimeStamp ts;
  if (!rtl::DateTimeToTimeStamp(dt, ts)) {
    // An undecodable value gives all zeros.
    year = month = day = 0;
    return;
  }
  rtl::CivilFromDays(ts.Days + rtl::kEpochShift, year, month, day);
}

void DecodeDate(TDateTime dt, uint16_t& year, uint16_t& month, uint16_t& day) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  // Narrowed; all values from a valid date fit.
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m);
  day = static_cast<uint16_t>(d);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  rtl::TimeStamp ts;
  if (!rtl::DateTimeToTimeStamp(dt, ts)) {
    hour = min = sec = msec = 0;
    return;
  }
  int64_t t = ts.TimeMs;
  msec = static_cast<int>(t % 1000);
  t /= 1000;
  sec = static_cast<int>(t % 60);
  t /= 60;
  min = static_cast<int>(t % 60);
  hour = static_cast<int>(t / 60);
}

void DecodeTime(TDateTime dt, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
  int h, m, s, ms;
  DecodeTime(dt, h, m, s, ms);
  hour = static_cast<uint16_t>(h);
  min = static_cast<uint16_t>(m);
  sec = static_cast<uint16_t>(s);
  msec = static_cast<uint16_t>(ms);
}

// 1 is Sunday and 7 is Saturday: day 0 gives (0+6)%7+1 = 7 and day -1 gives 6, Friday. An
// undecodable value gives 0.
int DayOfWeek(TDateTime dt) {
  rtl::TimeStamp ts;
  if (!rtl::DateTimeToTimeStamp(dt, ts)) return 0;
  // 1899-12-30 was a Saturday.
  return static_cast<int>(((ts.Days + 6) % 7 + 7) % 7) + 1;
}

TDateTime IncMilliSecond(TDateTime dt, int64_t count) { return rtl::IncLinear(dt, count, 1); }
TDateTime IncSecond(TDateTime dt, int64_t count) { return rtl::IncLinear(dt, count, 1000); }
TDateTime IncMinute(TDateTime dt, int64_t count) { return rtl::IncLinear(dt, count, 60000); }
TDateTime IncHour(TDateTime dt, int64_t count) { return rtl::IncLinear(dt, count, 3600000); }
// A whole number of days on the millisecond line, so the time of day is kept.
TDateTime IncDay(TDateTime dt, int count) { return rtl::IncLinear(dt, count, kMsPerDay); }
TDateTime IncWeek(TDateTime dt, int count) { return rtl::IncLinear(dt, count, 7 * kMsPerDay); }

// Month arithmetic on year*12 + month; the time of day (TimeMs) is kept.
TDateTime IncMonth(TDateTime dt, int count) {
  rtl::TimeStamp ts;
  if (!rtl::DateTimeToTimeStamp(dt, ts)) throw EConvertError("Invalid argument to date encode");
  int y, m, d;
  rtl::CivilFromDays(ts.Days + rtl::kEpochShift, y, m, d);
  int64_t months = static_cast<int64_t>(y) * 12 + (m - 1) + count;
  // A negative month total is sent to -1, so it fails the year check.
  int64_t ny = months >= 0 ? months / 12 : -1;
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  int newYear = static_cast<int>(ny);
  // months is at least 12 here, so the remainder is never negative.
  int newMonth = static_cast<int>(months % 12) + 1;
  // Clamps to the end of the month: January 31 plus one month is February 28, or 29 in a leap
  // year.
  int newDay = std::min(d, DaysInAMonth(newYear, newMonth));
  ts.Days = rtl::DaysFromCivil(newYear, newMonth, newDay) - rtl::kEpochShift;
  return rtl::TimeStampToDateTime(ts);
}

TDateTime IncYear(TDateTime dt, int count) { return IncMonth(dt, count * 12); }

int64_t MilliSecondsBetween(TDateTime a, TDateTime b) { return rtl::MsBetween(a, b); }
// Whole units of a distance that is never negative, cut toward zero.
int64_t SecondsBetween(TDateTime a, TDateTime b) { return rtl::MsBetween(a, b) / 1000; }
int64_t MinutesBetween(TDateTime a, TDateTime b) { return rtl::MsBetween(a, b) / 60000; }
int64_t DaysBetween(TDateTime a, TDateTime b) { return rtl::MsBetween(a, b) / kMsPerDay; }

TDateTime DateOf(TDateTime dt) { return TDateTime(std::trunc(dt.Value)); }
TDateTime TimeOf(TDateTime dt) { return TDateTime(dt.Value - std::trunc(dt.Value)); }

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  double t = std::fabs(time.Value - std::trunc(time.Value));
  double d = std::trunc(date.Value);
  return TDateTime(d < 0 ? d - t : d + t);
}

// An undecodable value formats with all-zero fields; an empty format means "c".
std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& settings) {
  rtl::Fields f;
  rtl::TimeStamp ts;
  if (rtl::DateTimeToTimeStamp(dt, ts)) {
    rtl::CivilFromDays(ts.Days + rtl::kEpochShift, f.Year, f.Month, f.Day);
    DecodeTime(dt, f.Hour, f.Min, f.Sec, f.MSec);
    // Zero-based, as the day-name arrays are indexed.
    f.Dow = DayOfWeek(dt) - 1;
  }
  std::string out;
  rtl::Formatter(f, settings).Append(out, format.empty() ? std::string("c") : format, 0);
  return out;
}

std::string FormatDateTime(const std::string& format, TDateTime dt) {
  return FormatDateTime(format, dt, FormatSettings());
}

void DateTimeToString(std::string& result, const std::string& format, TDateTime dt, const TFormatSettings& settings) {
  result = FormatDateTime(format, dt, settings);
}

void DateTimeToString(std::string& result, const std::string& format, TDateTime dt) {
  result = FormatDateTime(format, dt, FormatSettings());
}

// "ddddd" is the short date format and "tt" the long time format.
std::string DateToStr(TDateTime dt, const TFormatSettings& settings) { return FormatDateTime("ddddd", dt, settings); }
std::string DateToStr(TDateTime dt) { return DateToStr(dt, FormatSettings()); }
std::string TimeToStr(TDateTime dt, const TFormatSettings& settings) { return FormatDateTime("tt", dt, settings); }
std::string TimeToStr(TDateTime dt) { return TimeToStr(dt, FormatSettings()); }
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& settings) { return FormatDateTime("c", dt, settings); }
std::string DateTimeToStr(TDateTime dt) { return DateTimeToStr(dt, FormatSettings()); }

bool TryStrToDate(const std::string& s, TDateTime& result, const TFormatSettings& settings) {
  size_t pos = 0;
  TDateTime value;
  // Only blanks may follow the date; result is written only on success.
  if (!rtl::ScanDate(s, pos, settings, value) || !rtl::AtEnd(s, pos)) return false;
  result = value;
  return true;
}

bool TryStrToTime(const std::string& s, TDateTime& result, const TFormatSettings& settings) {
  size_t pos = 0;
  TDateTime value;
  if (!rtl::ScanTime(s, pos, settings, value) || !rtl::AtEnd(s, pos)) return false;
  result = value;
  return true;
}

bool TryStrToDateTime(const std::string& s, TDateTime& result, const TFormatSettings& settings) {
  size_t pos = 0;
  TDateTime date;
  // Once a date is read, text after it must be a time; only when no date is found is the whole
  // string tried as a time.
  if (rtl::ScanDate(s, pos, settings, date)) {
    if (rtl::AtEnd(s, pos)) {
      result = date;
      return true;
    }
    TDateTime time;
    if (!rtl::ScanTime(s, pos, settings, time) || !rtl::AtEnd(s, pos)) return false;
    result = ComposeDateTime(date, time);
    return true;
  }
  return TryStrToTime(s, result, settings);
}

bool TryStrToDate(const std::string& s, TDateTime& result) { return TryStrToDate(s, result, FormatSettings()); }
bool TryStrToTime(const std::string& s, TDateTime& result) { return TryStrToTime(s, result, FormatSettings()); }
bool TryStrToDateTime(const std::string& s, TDateTime& result) { return TryStrToDateTime(s, result, FormatSettings()); }

TDateTime StrToDate(const std::string& s, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToDate(s, result, settings)) throw EConvertError("'" + s + "' is not a valid date");
  return result;
}

TDateTime StrToTime(const std::string& s, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToTime(s, result, settings)) throw EConvertError("'" + s + "' is not a valid time");
  return result;
}

TDateTime StrToDateTime(const std::string& s, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToDateTime(s, result, settings)) throw EConvertError("'" + s + "' is not a valid date and time");
  return result;
}

TDateTime StrToDate(const std::string& s) { return StrToDate(s, FormatSettings()); }
TDateTime StrToTime(const std::string& s) { return StrToTime(s, FormatSettings()); }
TDateTime StrToDateTime(const std::string& s) { return StrToDateTime(s, FormatSettings()); }

// def keeps its value unless parsing succeeds, because the Try functions write their result only
// on success.
TDateTime StrToDateDef(const std::string& s, TDateTime def) {
  TryStrToDate(s, def);
  return def;
}

TDateTime StrToTimeDef(const std::string& s, TDateTime def) {
  TryStrToTime(s, def);
  return def;
}

TDateTime StrToDateTimeDef(const std::string& s, TDateTime def) {
  TryStrToDateTime(s, def);
  return def;
}
