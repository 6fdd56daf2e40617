/*
 * Exercises the rtl string, conversion and formatting routines against fixed expectations, mostly
 * as tables of cases looped under SCOPED_TRACE so a failure names its input. The Strings fixture
 * swaps the process-wide FormatSettings() for US-English settings in SetUp and restores the saved
 * copy in TearDown, so a test may assign FormatSettings() freely. Text is UTF-8: Length, Pos, Copy
 * and Format widths count code points, the Ansi routines fold case beyond ASCII while the plain
 * ones fold only ASCII, and bytes that are not valid UTF-8 pass through unchanged. Conversion
 * failures surface as EConvertError, whose message text is checked exactly.
 */
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The number routines follow FormatSettings(); these tests pin it to the US-English
// conventions and put back what the process had.
class Strings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copy must be taken before the assignment below, or TearDown would write back the
    // US-English values instead of what the process had.
    FSaved = FormatSettings();
    FormatSettings() = rtl::LocaleFormatSettings("en_US");
  }
  void TearDown() override { FormatSettings() = FSaved; }

 private:
  // Holds the process settings from SetUp until TearDown puts them back.
  TFormatSettings FSaved;
};

TEST_F(Strings, TrimRemovesBlanksAndControlCharactersAtTheEndsOnly) {
  // Only the ends are cut: the two blanks between a and b survive, and tab, CR and LF count as
  // blanks.
  EXPECT_EQ(Trim(" \t a  b \r\n"), "a  b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \x01"), "  a");
  EXPECT_EQ(Trim("   "), "");
  // Multi-byte characters at the ends are not taken for blanks.
  EXPECT_EQ(Trim(" 中文 "), "中文");
}

TEST_F(Strings, CaseMappingAsciiVersusUnicode) {
  // The plain forms map only ASCII letters, so the non-ASCII letter keeps its case while the rest
  // change.
  EXPECT_EQ(LowerCase("ÄBC"), "Äbc");
  EXPECT_EQ(UpperCase("äbc"), "äBC");
  // The Ansi forms map Latin, Greek, Cyrillic and full-width letters both ways and leave caseless
  // characters, such as the CJK one, as they are.
  EXPECT_EQ(AnsiLowerCase("ÄÖÜ ΣΩ ДЖ Ÿ Ａ 中"), "äöü σω дж ÿ ａ 中");
  EXPECT_EQ(AnsiUpperCase("äöü σω дж ÿ ａ 中"), "ÄÖÜ ΣΩ ДЖ Ÿ Ａ 中");
  // Bytes that are not UTF-8 pass through.
  EXPECT_EQ(AnsiUpperCase("a\xC4z"), "A\xC4Z");
}

TEST_F(Strings, Comparisons) {
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_NE(CompareText("ä", "Ä"), 0);  // ASCII only
  EXPECT_TRUE(SameText("Set", "SET"));
  // AnsiCompareText folds case beyond ASCII, so these compare equal where CompareText did not.
  EXPECT_EQ(AnsiCompareText("Äpfel", "äPFEL"), 0);
  EXPECT_TRUE(AnsiSameText("ΣΟΦΙΑ", "σοφια"));
  // An ASCII lead, then other characters; bytes that are not UTF-8 compare as themselves.
  EXPECT_EQ(AnsiCompareText("Song Ä.mp3", "song ä.MP3"), 0);
  // A string that is a prefix of the other sorts first, whatever the case.
  EXPECT_LT(AnsiCompareText("song", "SONGS"), 0);
  EXPECT_GT(AnsiCompareText("Zä", "aÄ"), 0);
  // Folding is to lower case: '_' (0x5F) then sorts below 'b' (0x62), whereas folding to upper
  // would put it above 'B' (0x42).
  EXPECT_LT(AnsiCompareText("a_", "Ab"), 0);
  EXPECT_EQ(AnsiCompareText("a\xC4", "A\xC4"), 0);
  // An invalid byte compares by its value, so the lower byte sorts first.
  EXPECT_LT(AnsiCompareText("a\xC4", "A\xC5"), 0);
  // AnsiCompareStr keeps case, and upper case sorts before lower.
  EXPECT_LT(AnsiCompareStr("A", "a"), 0);
  EXPECT_GT(AnsiCompareStr("b", "a"), 0);
}

TEST_F(Strings, PosCopyLengthCountCodePoints) {
  const std::string s = "背景音乐.mp3";
  // Four CJK characters plus four ASCII ones give 8, though the string holds more bytes than that.
  EXPECT_EQ(Length(s), 8);
  // Positions are 1-based code-point indexes, so the match starts at the third character; 0 means
  // not found.
  EXPECT_EQ(Pos("音乐", s), 3);
  EXPECT_EQ(Pos(".mp3", s), 5);
  EXPECT_EQ(Pos("x", s), 0);
  // An empty needle counts as not found rather than matching at 1.
  EXPECT_EQ(Pos("", s), 0);
  EXPECT_EQ(Copy(s, 3, 2), "音乐");
  // A count past the end is clipped to what remains.
  EXPECT_EQ(Copy(s, 5, 100), ".mp3");
  EXPECT_EQ(Copy(s, 0, 2), "背景");  // an index below 1 starts at the first character
  // A start past the last character, or a negative count, gives an empty string.
  EXPECT_EQ(Copy(s, 9, 1), "");
  EXPECT_EQ(Copy(s, 2, -1), "");
  EXPECT_EQ(Copy("hh:nn:ss", 4, 2), "nn");
  // An invalid byte counts as one character and is kept.
  EXPECT_EQ(Length("a\xFF" "b"), 3);
  // The invalid byte is the second character and is copied out unchanged.
  EXPECT_EQ(Copy("a\xFF" "b", 2, 1), "\xFF");
}

TEST_F(Strings, Utf8Decoding) {
  // Overlong forms, surrogates, truncated sequences and stray continuation bytes are invalid.
  EXPECT_EQ(rtl::ToValidUtf8("ok 中\xF0\x9F\x8E\xB5"), "ok 中\xF0\x9F\x8E\xB5");
  // Each byte of a rejected sequence becomes its own U+FFFD, so two rejected bytes give two
  // replacement characters and three give three; valid neighbours are kept.
  EXPECT_EQ(rtl::ToValidUtf8("a\xC0\xAF" "b"), "a\uFFFD\uFFFD" "b");
  EXPECT_EQ(rtl::ToValidUtf8("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(rtl::ToValidUtf8("x\xE4\xB8"), "x\uFFFD\uFFFD");
  EXPECT_EQ(rtl::ToValidUtf8("\x80z"), "\uFFFDz");
  // A valid four-byte sequence counts as a single character.
  EXPECT_EQ(Length("\xF0\x9F\x8E\xB5"), 1);
}

TEST_F(Strings, StringReplace) {
  // Without rfReplaceAll only the first match is replaced; {} is the empty flag set.
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", {}), "a+b-c");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
  EXPECT_EQ(StringReplace("Abc abc ABC", "abc", "x", {rfReplaceAll, rfIgnoreCase}), "x x x");
  // Without rfIgnoreCase only exact-case matches are replaced.
  EXPECT_EQ(StringReplace("Abc abc", "abc", "x", {rfReplaceAll}), "Abc x");
  // rfIgnoreCase folds case beyond ASCII, as the Ansi routines do.
  EXPECT_EQ(StringReplace("ÄÖ äö", "äö", "ae", {rfReplaceAll, rfIgnoreCase}), "ae ae");
  EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");  // no re-scan of the replacement
  // An empty search string leaves the text as it is.
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  EXPECT_EQ(StringReplace("a\\b\\c", "\\", "/", rfReplaceAll), "a/b/c");
}

TEST_F(Strings, Quoting) {
  // Embedded quotes are doubled and the whole is wrapped, so an empty string becomes two quotes.
  EXPECT_EQ(QuotedStr("It's"), "'It''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  // Dequoting halves doubled quotes; text that does not start with the quote comes back as given.
  EXPECT_EQ(AnsiDequotedStr("'It''s'", '\''), "It's");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  // An undoubled quote inside makes the text count as not quoted, so it is returned whole.
  EXPECT_EQ(AnsiDequotedStr("'a'b'", '\''), "'a'b'");
}

TEST_F(Strings, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  // The digit count is a minimum width: 255 in four digits is 00FF.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The int overload shows -1 as its 32-bit pattern, eight F digits, though only two were asked;
  // the int64_t overload shows sixteen.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
}

// One row of the integer table: the input, whether it parses, and its value when it does.
struct IntCase {
  const char* text;
  bool valid;
  int64_t value;
};

TEST_F(Strings, StrToIntTable) {
  // Leading blanks are allowed but trailing ones are not; '$' or 0x/0X after an optional sign
  // marks hex; hex is read as a 32-bit pattern, so $FFFFFFFF is -1 while $100000000, needing 33
  // bits, fails; decimal text must fit in int, so 2147483648 fails; a sign or prefix with no
  // digits, a decimal point and full-width digits all fail.
  const IntCase cases[] = {
      {"0", true, 0},           {"123", true, 123},      {"-123", true, -123},   {"+7", true, 7},
      {"  42", true, 42},       {"$1F", true, 31},       {"0x1f", true, 31},     {"0X10", true, 16},
      {"-$10", true, -16},      {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},              {"2147483648", false, 0}, {"$100000000", false, 0},
      {"", false, 0},           {" ", false, 0},         {"12 ", false, 0},      {"1.5", false, 0},
      {"abc", false, 0},        {"-", false, 0},         {"$", false, 0},        {"0x", false, 0},
      {"１２", false, 0},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    // v is an int, so TryStrToInt is held to the 32-bit range.
    int v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.valid);
    // StrToIntDef gives the default -99 for each invalid input instead of throwing.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.valid ? c.value : -99);
    if (c.valid) {
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        // The message quotes the input exactly as given, blanks included.
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid integer value");
      }
    }
  }
  // StrToInt64 takes the full 64-bit range; one past the maximum still throws.
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

TEST_F(Strings, StrToFloat) {
  EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
  // Blanks on both sides are allowed here, unlike the trailing blank StrToInt rejects.
  EXPECT_DOUBLE_EQ(StrToFloat(" -2.5e3 "), -2500.0);
  EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
  EXPECT_DOUBLE_EQ(StrToFloat("7"), 7.0);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 3.0), 3.0);
  double v = 0;
  // Rejected: empty text, a comma while the separator is '.', an exponent without digits, the NaN
  // and infinity names, hex, a value too large for double, and a doubled sign.
  for (const char* bad : {"", "abc", "1,5", "1e", "nan", "inf", "0x10", "1e999", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TryStrToFloat(bad, v));
  }
  try {
    StrToFloat("abc");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

TEST_F(Strings, FloatToStr) {
  // FloatToStr keeps 15 significant digits: 1/3 shows fifteen threes and 2/3 rounds its last digit
  // up to 7. Integers of up to 15 digits print plainly, the 16-digit one switches to an exponent,
  // and so do values below 0.0001, so 0.00001 becomes 1E-5; exponents carry no plus sign or
  // leading zeros.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-1.25e-10, "-1.25E-10"},
      {100.0, "100"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  // Streaming the value names the failing case.
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << value;
}

struct FormatFloatCase {
  const char* format;
  double value;
  const char* expected;
};

TEST_F(Strings, FloatToStrFInEachLayout) {
  // The currency layout is set explicitly so the cases do not rest on what the locale reports for
  // it.
  TFormatSettings zh = rtl::LocaleFormatSettings("zh_CN");
  zh.CurrencyString = "¥";
  zh.CurrencyFormat = 0;
  zh.NegCurrFormat = 2;
  struct Case {
    double Value;
    TFloatFormat Format;
    int Precision, Digits;
    const char* Expected;
  };
  // ffGeneral trims to Precision significant digits, so 1234.5678 at 6 is 1234.57; ffFixed and
  // ffNumber use Digits decimals, ffNumber adding separators; -0.001 fixed to two decimals loses
  // its minus; with CurrencyFormat 0 and NegCurrFormat 2 the symbol leads and the minus follows
  // it; ffExponent gives 3 significant digits and a signed exponent of at least 2 digits.
  const Case cases[] = {
      {1234.5678, ffGeneral, 15, 0, "1234.5678"}, {1234.5678, ffGeneral, 6, 0, "1234.57"},
      {0.1, ffGeneral, 7, 0, "0.1"},              {1234.5678, ffFixed, 15, 2, "1234.57"},
      {-0.001, ffFixed, 15, 2, "0.00"},           {1234567.5, ffNumber, 15, 1, "1,234,567.5"},
      {1234.5, ffCurrency, 15, 2, "¥1,234.50"},  {-1234.5, ffCurrency, 15, 2, "¥-1,234.50"},
      {12345, ffExponent, 3, 2, "1.23E+04"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits, zh), c.Expected) << c.Expected;
}

TEST_F(Strings, FixedPointTextHasItsDecimalsAndNoSeparators) {
  // A copy with the separators swapped, showing that ffFixed uses the decimal separator but never
  // the thousands one.
  TFormatSettings comma = FormatSettings();
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  struct Case {
    double Value;
    int Digits;
    // A pointer lets the US-English and swapped settings share one table.
    const TFormatSettings* Settings;
    const char* Expected;
  };
  const TFormatSettings& plain = FormatSettings();
  // Halves round away from zero (0.5 to 1, -0.5 to -1, 2.675 to 2.68), -0.004 gives 0.00 without a
  // minus, and 1e15 prints all sixteen digits.
  const Case cases[] = {
      {1, 2, &plain, "1.00"},          {10, 0, &plain, "10"},         {-3, 0, &plain, "-3"},
      {2.675, 2, &plain, "2.68"},      {0.5, 0, &plain, "1"},         {-0.5, 0, &plain, "-1"},
      {1234567, 1, &comma, "1234567,0"}, {-0.004, 2, &plain, "0.00"}, {1e15, 0, &plain, "1000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, ffFixed, 18, c.Digits, *c.Settings), c.Expected) << c.Expected;
}

TEST_F(Strings, FormatFloatTable) {
  // Sections split at ';' outside quotes choose the positive, negative and zero layouts; a value
  // that rounds to zero under the first section, such as 0.001 with 0.00, takes the zero section,
  // and an empty negative section falls back to the positive one with a minus. '#' is an optional
  // digit, so 0 under '#' is empty; surplus digits go left of a literal, so 123456 in 00-00 is
  // 1234-56. E+ always signs the exponent, E- only when negative; 9.99 rounding to 10.0 moves to
  // 1.0E+01. '%' is literal: 50 stays 50.
  const FormatFloatCase cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"0.00", 2.675, "2.68"},  // the decimal the user wrote, rounded half away from zero
      {"0.00", 1.005, "1.01"},
      {"0.00", -0.125, "-0.13"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"0.0", -0.01, "0.0"},  // no negative zero
      {"000", 7, "007"},
      {"#", 0, ""},
      {"#.##", 1, "1"},
      {"#.##", 1.5, "1.5"},
      {"0.0#", 1.5, "1.5"},
      {"0.00#", 1.5, "1.50"},
      {"0.0#", 2, "2.0"},
      {"0.0#", 1.555, "1.56"},
      {"#0", 12345, "12345"},
      {"0.###", 3.14159, "3.142"},
      {"00-00", 1234, "12-34"},
      {"00-00", 123456, "1234-56"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00e-0", 0.5, "5.00e-1"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0.0E+00", 9.99, "1.0E+01"},
      {"0.0E+00", 0, "0.0E+00"},
      {"0.00 'kg'", 2, "2.00 kg"},
      {"\"#\"0", 5, "#5"},
      {"0%", 50, "50%"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;(0.00)", 5, "5.00"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.00;(0.00);'zero'", -0.001, "zero"},
      {"0.00;;'zero'", -5, "-5.00"},
      {"0.00;-0.00", 0, "0.00"},
      {"'a;b' 0", 1, "a;b 1"},
      {"", 1.5, "1.5"},
      {"0", 1e20, "100000000000000000000"},
  };
  for (const FormatFloatCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " / " + std::to_string(c.value));
    EXPECT_EQ(FormatFloat(c.format, c.value), c.expected);
  }
}

TEST_F(Strings, FormatTable) {
  int value = 42;
  EXPECT_EQ(Format("%d", {42}), "42");
  EXPECT_EQ(Format("%d", {-42}), "-42");
  // Width pads with blanks on the left; '-' pads on the right instead.
  EXPECT_EQ(Format("%5d|", {42}), "   42|");
  EXPECT_EQ(Format("%-5d|", {42}), "42   |");
  // Precision on %d is a minimum digit count, placed after the sign.
  EXPECT_EQ(Format("%.4d", {-42}), "-0042");
  EXPECT_EQ(Format("%d", {int64_t{1} << 40}), "1099511627776");
  // %u and %x take an int as its 32-bit unsigned pattern, so -1 is 4294967295 or FFFFFFFF; hex
  // digits are upper case.
  EXPECT_EQ(Format("%u", {-1}), "4294967295");
  EXPECT_EQ(Format("%x", {255}), "FF");
  EXPECT_EQ(Format("%.4x", {255}), "00FF");
  EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
  EXPECT_EQ(Format("%s", {"abc"}), "abc");
  EXPECT_EQ(Format("%s", {std::string("音乐")}), "音乐");
  EXPECT_EQ(Format("%4s|", {"音乐"}), "  音乐|");  // width counts characters
  EXPECT_EQ(Format("%-4s|", {"ab"}), "ab  |");
  // Precision on %s cuts to that many characters, not bytes.
  EXPECT_EQ(Format("%.2s", {"音乐文件"}), "音乐");
  // %f defaults to two decimals and rounds halves away from zero, so 2.5 with none is 3.
  EXPECT_EQ(Format("%f", {1.0}), "1.00");
  EXPECT_EQ(Format("%.0f", {2.5}), "3");
  EXPECT_EQ(Format("%.3f", {-1.2345}), "-1.235");
  // A result that rounds to zero drops its minus sign.
  EXPECT_EQ(Format("%.1f", {-0.01}), "0.0");
  EXPECT_EQ(Format("%8.2f|", {3.14159}), "    3.14|");
  // %g follows FloatToStr's layout, its precision counting significant digits, so 1234.5 at 3 is
  // 1.23E3.
  EXPECT_EQ(Format("%g", {0.5}), "0.5");
  EXPECT_EQ(Format("%g", {1e20}), "1E20");
  EXPECT_EQ(Format("%.3g", {1234.5}), "1.23E3");
  // %e defaults to 15 significant digits with a signed exponent of at least three digits;
  // precision 3 gives -1.20E-004.
  EXPECT_EQ(Format("%e", {1234.5}), "1.23450000000000E+003");
  EXPECT_EQ(Format("%.3e", {-0.00012}), "-1.20E-004");
  // %n adds thousands separators and two decimals by default.
  EXPECT_EQ(Format("%n", {1234567.5}), "1,234,567.50");
  EXPECT_EQ(Format("%.0n", {-1234.5}), "-1,235");
  // '*' takes the width or precision from the next argument: 4 pads 7 to four characters, 1 rounds
  // 2.25 to 2.3.
  EXPECT_EQ(Format("%*d", {4, 7}), "   7");
  EXPECT_EQ(Format("%-*d|", {4, 7}), "7   |");
  EXPECT_EQ(Format("%.*f", {1, 2.25}), "2.3");
  // An index sets the argument position and a following plain specifier continues after it: %1:s
  // is b, %0:s is a, then %s takes index 1, b again.
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
  EXPECT_EQ(Format("%0:s-%0:s", {"x"}), "x-x");
  // %% writes one percent sign and takes no argument.
  EXPECT_EQ(Format("100%%", {}), "100%");
  EXPECT_EQ(Format("%s=%d", {"歌曲", 3}), "歌曲=3");
  // Specifier letters are accepted in upper case too.
  EXPECT_EQ(Format("%D %S", {1, "x"}), "1 x");
  EXPECT_EQ(Format("%p", {static_cast<const void*>(nullptr)}), "0000000000000000");
  // A char argument formats as a one-character string.
  EXPECT_EQ(Format("%s", {'c'}), "c");
  EXPECT_EQ(Format("%d", {static_cast<short>(-3)}), "-3");
  EXPECT_EQ(Format("%d", {value}), "42");
}

TEST_F(Strings, NumbersFollowTheFormatSettings) {
  const TFormatSettings china = rtl::LocaleFormatSettings("zh_CN");
  EXPECT_EQ(Format("%m", {1234.5}, china), "¥1,234.50");
  EXPECT_EQ(Format("%m", {-1234.5}, china), "¥-1,234.50");
  // -0.4 at no decimals rounds to zero and shows without a minus.
  EXPECT_EQ(Format("%.0m", {-0.4}, china), "¥0");
  // Under the fixture's US-English settings, negative currency is put in parentheses.
  EXPECT_EQ(Format("%m", {-2.0}), "($2.00)");
  EXPECT_EQ(Format("%m", {2.0}), "$2.00");

  // Swapped separators, the amount then a blank and the symbol (format 3), a leading minus for
  // negatives (format 8), and one currency decimal.
  TFormatSettings comma = rtl::LocaleFormatSettings("en_US");
  comma.DecimalSeparator = ",";
  comma.ThousandSeparator = ".";
  comma.CurrencyString = "EUR";
  comma.CurrencyFormat = 3;
  comma.NegCurrFormat = 8;
  comma.CurrencyDecimals = 1;
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, comma), "1.234.567,89");
  EXPECT_EQ(FormatFloat("0.00E+00", 1234.5, comma), "1,23E+03");
  EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
  // Parsing follows the given decimal separator, so '1.5' is rejected under these settings.
  EXPECT_DOUBLE_EQ(StrToFloat("1,5", comma), 1.5);
  EXPECT_THROW(StrToFloat("1.5", comma), EConvertError);
  // %f, %n and %e take the comma as decimal separator, %n adds the dot separators, and %m rounds
  // 1234.56 to the single currency decimal.
  EXPECT_EQ(Format("%.2f|%n|%e|%m|%m", {1.5, 1234.5, 1.5, 1234.56, -1.0}, comma),
            "1,50|1.234,50|1,50000000000000E+000|1.234,6 EUR|-1,0 EUR");

  // The process's settings are used when none are given.
  FormatSettings() = comma;
  // Calls without settings now read the comma settings; the fixture's TearDown restores the
  // originals.
  EXPECT_EQ(FormatFloat("0.0", 2.25), "2,3");
  EXPECT_EQ(Format("%.1f", {2.25}), "2,3");
  EXPECT_EQ(FloatToStr(0.5), "0,5");
}

TEST_F(Strings, FormatRejectsMismatchesAndMissingArguments) {
  // Runs one call that must throw EConvertError and checks that the message quotes the whole
  // format; SCOPED_TRACE names the case.
  const auto expectInvalid = [](const std::string& format, const std::function<std::string()>& run) {
    SCOPED_TRACE(format);
    try {
      run();
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Format '" + format + "' invalid or incompatible with argument");
    }
  };
  // Arguments are not converted: %d refuses strings, doubles and bool, %f an int, %s an int and %x
  // a double.
  expectInvalid("%d", [] { return Format("%d", {"x"}); });
  expectInvalid("%d", [] { return Format("%d", {1.5}); });
  expectInvalid("%f", [] { return Format("%f", {1}); });
  expectInvalid("%s", [] { return Format("%s", {1}); });
  expectInvalid("%d", [] { return Format("%d", {true}); });
  expectInvalid("%x", [] { return Format("%x", {2.0}); });
  // An unknown letter, a lone '%' and a width with no letter are invalid as well.
  expectInvalid("%q", [] { return Format("%q", {1}); });
  expectInvalid("%", [] { return Format("%", {1}); });
  expectInvalid("%5", [] { return Format("%5", {1}); });
  // A '*' argument must be an integer that fits in int, so a string or 1<<40 fails.
  expectInvalid("%*d", [] { return Format("%*d", {"a", 1}); });
  expectInvalid("%p", [] { return Format("%p", {1}); });
  expectInvalid("%*d", [] { return Format("%*d", {int64_t{1} << 40, 1}); });
  try {
    // Running out of arguments has its own message, which quotes the format.
    Format("%s and %s", {"one"});
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "No argument for format '%s and %s'");
  }
  // An explicit index beyond the arguments also throws.
  EXPECT_THROW(Format("%5:s", {"a"}), EConvertError);
}

}  // namespace

namespace {

// Letters of Latin, Cyrillic, Greek, Hebrew, CJK, kana, Hangul and full-width forms count; the CJK
// numeral for ten counts as a letter too.
TEST(LetterCodePoints, LettersOfEveryScriptButNoDigitsOrMarks) {
  for (char32_t c : {U'a', U'Z', U'é', U'Ж', U'λ', U'א', U'月', U'十', U'ア', U'한', U'Ａ'})
    EXPECT_TRUE(rtl::IsLetterCodePoint(c)) << static_cast<uint32_t>(c);
  // Digits of any script, full-width and Arabic-Indic included, blanks, punctuation, math signs
  // and NUL are not letters.
  for (char32_t c : {U'0', U'9', U' ', U'/', U':', U'-', U'×', U'÷', U'，', U'٣', U'０', U'\0'})
    EXPECT_FALSE(rtl::IsLetterCodePoint(c)) << static_cast<uint32_t>(c);
}

}  // namespace
