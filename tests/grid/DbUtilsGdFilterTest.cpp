// The filter row's parser over a table of typed texts (values, lists, operators, Null, two
// conditions, quotes, the comma rule under both decimal separators, and every error text),
// the expression written back as text, and the data-set adapter registry.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "grid/DbUtilsGd.h"
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace {

// Variants are compared by their printed form, so arrays and Null compare without a Variant
// equality.
std::string Show(const Variant& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// IN and NOT IN operands are variant arrays.
Variant List(std::vector<Variant> items) { return VarArrayOf(std::move(items)); }
const Variant Null = Variant::Null();

// The decimal separator for the time of a test.
struct TDecimalSeparator {
  // Initialised before the constructor body runs, so it holds the separator in force before the
  // test changes it.
  std::string Saved = FormatSettings().DecimalSeparator;
  explicit TDecimalSeparator(const char* Separator) { FormatSettings().DecimalSeparator = Separator; }
  // Puts the saved separator back when the guard leaves scope, even if the check failed.
  ~TDecimalSeparator() { FormatSettings().DecimalSeparator = Saved; }
};

// One row of the parse table; Decimal is the decimal separator in force while Text is parsed.
struct TParseCase {
  const char* Text;
  TFilterOperandType Type;
  const char* Decimal;
  // The error message, or empty for a text that parses into the fields below.
  std::string Error;
  // froNone and Null mean an absent part, so a case that gives only Op1 also expects no relation
  // and no second condition.
  TFilterRowOperator Op1 = froNone;
  Variant Operand1 = Variant::Null();
  TFilterRowOperator Relation = froNone;
  TFilterRowOperator Op2 = froNone;
  Variant Operand2 = Variant::Null();
};

// A case that must parse: its Error stays empty, and Decimal comes last so that most cases keep
// ".".
TParseCase Parses(const char* Text, TFilterOperandType Type, TFilterRowOperator Op1, Variant Operand1,
                  TFilterRowOperator Relation = froNone, TFilterRowOperator Op2 = froNone,
                  Variant Operand2 = Variant::Null(), const char* Decimal = ".") {
  return {Text, Type, Decimal, "", Op1, Operand1, Relation, Op2, Operand2};
}
// A case that must throw with exactly this message; the expression fields keep their defaults and
// are not read.
TParseCase Fails(const char* Text, TFilterOperandType Type, std::string Error, const char* Decimal = ".") {
  return {Text, Type, Decimal, std::move(Error)};
}

TEST(FilterParserTest, TableOfTexts) {
  // The same text changes with the separator: with "." the text "1,2,3" is an IN list of three
  // numbers, with "," the same text reads as one number and fails, while In(1,2) still splits at
  // its commas.
  const std::vector<TParseCase> cases = {
      Parses("", fotNumber, froNone, Null),
      Parses("abc", fotString, froLike, "abc"),
      Parses("5", fotNumber, froEqual, 5.0),
      Parses("  5  ", fotNumber, froEqual, 5.0),
      Parses("yes", fotBoolean, froEqual, "yes"),
      Parses("1,2,3", fotNumber, froIn, List({1.0, 2.0, 3.0})),
      Parses("1,5", fotNumber, froEqual, 1.5, froNone, froNone, Null, ","),
      Fails("1,2,3", fotNumber, "'1,2,3' is not a valid floating point value", ","),
      // with a decimal comma commas still separate the items of an IN list
      Parses("In(1,2)", fotNumber, froIn, List({1.0, 2.0}), froNone, froNone, Null, ","),
      Parses("in ( 1,2 )", fotNumber, froIn, List({1.0, 2.0})),
      Fails("In 1,2", fotNumber, "'(' expected: In 1,2"),
      Fails("In(1,2", fotNumber, "')' expected: In(1,2"),
      Parses("=Null", fotNumber, froIsNull, Null),
      Parses("<>Null", fotNumber, froIsNotNull, Null),
      Parses("!= null", fotString, froIsNotNull, Null),
      Fails(">Null", fotNumber, "Unexpected expression before Null: >Null"),
      Fails("Null", fotNumber, "Unexpected expression after operator: Null"),
      Fails("!Null", fotNumber, "Unexpected expression after operator: !Null"),
      Fails(">", fotNumber, "Unexpected expression after operator: >"),
      Fails("= NOT NULL", fotNumber, "Unexpected expression after operator: = NOT NULL"),
      // a value after the NULL word stands for nothing
      Parses("Null 5", fotNumber, froIsNull, Null),
      Parses("!~ab", fotString, froNotLike, "ab"),
      Parses("NOT LIKE ab", fotString, froNotLike, "ab"),
      Parses("~ab", fotString, froLike, "ab"),
      Parses("!In(1)", fotNumber, froNotIn, 1.0),
      Parses("NOT IN(1)", fotNumber, froNotIn, 1.0),
      Parses(">=2", fotNumber, froGreaterOrEqual, 2.0),
      Parses("<=2", fotNumber, froLessOrEqual, 2.0),
      Parses("<>2", fotNumber, froNotEqual, 2.0),
      Parses(">1 AND <5", fotNumber, froGreater, 1.0, froAnd, froLess, 5.0),
      Parses(">1 & <5", fotNumber, froGreater, 1.0, froAnd, froLess, 5.0),
      Parses(">1 | <5", fotNumber, froGreater, 1.0, froOr, froLess, 5.0),
      Parses(">1 or =Null", fotNumber, froGreater, 1.0, froOr, froIsNull, Null),
      Fails(">1 =5", fotNumber, "Unexpected AND or OR: >1 =5"),
      Parses(">1 XOR 5", fotString, froGreater, "1 XOR 5"),
      Parses(">1 AND", fotNumber, froGreater, 1.0, froAnd),
      Parses(">1 AND In(2,3", fotNumber, froGreater, 1.0, froAnd, froIn, List({2.0, 3.0})),
      Parses(">1 AND In(2,3) x", fotNumber, froGreater, 1.0, froAnd, froIn, List({2.0, 3.0})),
      Fails("=1 (x", fotNumber, "Incorrect expression: =1 (x"),
      Fails("(", fotNumber, "Error in expression: ("),
      Fails("NOT x", fotString, "Error in expression: NOT x"),
      Parses("New York", fotString, froLike, "New York"),
      Parses("New AND York", fotString, froLike, "New", froAnd, froLike, "York"),
      Parses("'a,b'", fotString, froLike, "a,b"),
      Parses("'a,b','c'", fotString, froIn, List({"a,b", "c"})),
      Parses("'x AND y'", fotString, froLike, "x AND y"),
      Fails("'abc", fotString, "Quote is absent: 'abc"),
      Fails("ab 'c", fotString, "Quote is absent: ab 'c"),
      // a doubled quote inside a quoted value is one quote
      Parses("'it''s'", fotString, froLike, "it's"),
      Parses("=''''", fotString, froEqual, "'"),
      // a list item may be empty only when quoted
      Fails("1,", fotNumber, "Error in expression: 1,"),
      Fails("a,", fotString, "Error in expression: a,"),
      Fails(",a", fotString, "Error in expression: ,a"),
      Fails("a,,b", fotString, "Error in expression: a,,b"),
      Fails("In(1,)", fotNumber, "Error in expression: In(1,)"),
      Fails(">1 AND In(2,,3)", fotNumber, "Error in expression: >1 AND In(2,,3)"),
      Parses("'a',''", fotString, froIn, List({"a", ""})),
      // AND and OR join conditions and are no condition's operator
      Fails("OR 1", fotNumber, "Error in expression: OR 1"),
      Fails("AND x", fotString, "Error in expression: AND x"),
      Fails("& x", fotString, "Error in expression: & x"),
      Fails("=1 AND OR 2", fotNumber, "Error in expression: =1 AND OR 2"),
      Fails("=1 | & 2", fotNumber, "Error in expression: =1 | & 2"),
      Fails(")", fotString, "Unexpected AND or OR: )"),
      // only IN and NOT IN take a list: any other operator compares with one value
      Fails("=a,b", fotString, "Unexpected expression after operator: =a,b"),
      Fails("<>1,5", fotNumber, "Unexpected expression after operator: <>1,5"),
      Fails("<x,y", fotString, "Unexpected expression after operator: <x,y"),
      Fails("NOT LIKE 'a','b'", fotString, "Unexpected expression after operator: NOT LIKE 'a','b'"),
      Fails(">1 AND =2,3", fotNumber, "Unexpected expression after operator: >1 AND =2,3"),
      Parses("='a,b'", fotString, froEqual, "a,b"),
      Parses("<>1,5", fotNumber, froNotEqual, 1.5, froNone, froNone, Null, ","),
      Parses(">1 AND 2,3", fotNumber, froGreater, 1.0, froAnd, froIn, List({2.0, 3.0})),
      // the error tail is the whole trimmed text
      Fails("   In 1 ", fotNumber, "'(' expected: In 1"),
  };
  for (const TParseCase& c : cases) {
    SCOPED_TRACE(std::string("text [") + c.Text + "] decimal " + c.Decimal);
    // The guard restores the separator at the end of each pass, so one case's separator never
    // leaks into the next.
    TDecimalSeparator decimal(c.Decimal);
    TFilterRowExpression e;
    e.OperandType = c.Type;
    // An error case must throw, and its message must match exactly; returning normally counts as a
    // failure.
    if (!c.Error.empty()) {
      try {
        ParseFilterRowText(c.Text, e);
        ADD_FAILURE() << "no error";
      } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), c.Error);
      }
      continue;
    }
    // A text that parses must fill every field, the absent ones as froNone and Null.
    ParseFilterRowText(c.Text, e);
    EXPECT_EQ(e.OperandType, c.Type);
    EXPECT_EQ(e.Operator1, c.Op1);
    EXPECT_EQ(Show(e.Operand1), Show(c.Operand1));
    EXPECT_EQ(e.Relation, c.Relation);
    EXPECT_EQ(e.Operator2, c.Op2);
    EXPECT_EQ(Show(e.Operand2), Show(c.Operand2));
  }
}

TEST(FilterParserTest, AFailedTextLeavesTheExpressionAsItWas) {
  TFilterRowExpression e;
  e.OperandType = fotNumber;
  // Seeds the expression with a full two-condition result, so any field a failed parse wrote would
  // show.
  ParseFilterRowText(">1 AND <5", e);
  // Each text fails at a different stage: Null after >, a non-number for a number operand, an
  // unclosed list, a missing AND or OR.
  for (const char* bad : {">Null", ">1 AND <x", "In(1", ">1 =5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseFilterRowText(bad, e), Exception);
    EXPECT_EQ(e.Operator1, froGreater);
    EXPECT_EQ(Show(e.Operand1), Show(1.0));
    EXPECT_EQ(e.Relation, froAnd);
    EXPECT_EQ(e.Operator2, froLess);
    EXPECT_EQ(Show(e.Operand2), Show(5.0));
  }
}

TEST(FilterParserTest, ALongPlainValueParsesWithoutRereadingItsWords) {
  // Each blank looks ahead for an operator; a text of many words is still one value.
  std::string text;
  // The text ends with a blank, so the expected operand is the trimmed text.
  for (int i = 0; i < 200; ++i) text += "word ";
  TFilterRowExpression e;
  e.OperandType = fotString;
  ParseFilterRowText(text, e);
  EXPECT_EQ(e.Operator1, froLike);
  EXPECT_EQ(e.Operand1.AsString(), Trim(text));
}

// Ten thousand ! or NOT marks, before "~a" or after ">1 AND ", must each end in an ordinary parse
// error.
TEST(FilterParserTest, ARunOfNotsIsRefusedWithoutExhaustingTheStack) {
  for (const std::string& unit : {std::string("!"), std::string("NOT ")}) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += unit;
    for (const std::string& tail : {std::string("~a"), std::string(">1 AND ")}) {
      // The run comes first in the first shape, and after the ">1 AND " prefix, with "~a" behind
      // it, in the second.
      const std::string whole = tail == "~a" ? text + tail : tail + text + "~a";
      TFilterRowExpression e;
      e.OperandType = fotString;
      try {
        ParseFilterRowText(whole, e);
        ADD_FAILURE() << "no error for " << unit << " before or after";
      } catch (const Exception& error) {
        // 21 is the length of "Error in expression: ", so only the message's prefix is checked.
        EXPECT_EQ(error.Message().substr(0, 21), "Error in expression: ");
      }
    }
  }
  // A short run keeps its meaning: NOT negates LIKE, IN and NULL only.
  TFilterRowExpression e;
  e.OperandType = fotString;
  // Two negations in a row are refused even when the run is short.
  EXPECT_THROW(ParseFilterRowText("!!~a", e), Exception);
  ParseFilterRowText("NOT LIKE a", e);
  EXPECT_EQ(e.Operator1, froNotLike);
}

// Every expression the parser accepts is written as a text that parses into it again.
TEST(FilterParserTest, EveryAcceptedExpressionReadsBackFromItsOwnText) {
  struct TCase {
    const char* Text;
    TFilterOperandType Type;
    const char* Decimal;
  } cases[] = {
      {"abc", fotString, "."},           {"New York", fotString, "."},
      {"'it''s'", fotString, "."},      {"'a,b','c'", fotString, "."},
      {"'a',''", fotString, "."},       {"=''", fotString, "."},
      {"!~ab", fotString, "."},         {"NOT IN('x', 'y')", fotString, "."},
      {"New AND York", fotString, "."}, {">1 XOR 5", fotString, "."},
      {"yes", fotBoolean, "."},         {"5", fotNumber, "."},
      {"-2.5", fotNumber, "."},         {"1,2,3", fotNumber, "."},
      {"1,5", fotNumber, ","},          {"In('1,5', 2)", fotNumber, ","},
      {">=1,25 AND <>3", fotNumber, ","}, {"In(1,2) | =Null", fotNumber, "."},
      {"<>Null", fotNumber, "."},       {">1 AND", fotNumber, "."},
      {">1 OR", fotString, "."},        {">1 AND In(2,3", fotNumber, "."},
      {"!In(1)", fotNumber, "."},       {"=2024-03-05", fotDateTime, "."},
      {">2024-03-05 08:30:15", fotDateTime, "."}, {"In(2024-03-05,2024-03-06 12:00:00)", fotDateTime, "."},
  };
  // ISO dates and times for the time of the test.
  struct TIsoDates {
    // Saves the whole settings record, so the destructor restores the date and time formats as
    // well as the separators.
    TFormatSettings Saved = FormatSettings();
    TIsoDates() {
      FormatSettings().ShortDateFormat = "yyyy-mm-dd";
      FormatSettings().LongTimeFormat = "hh:nn:ss";
      FormatSettings().DateSeparator = "-";
      FormatSettings().TimeSeparator = ":";
    }
    ~TIsoDates() { FormatSettings() = Saved; }
  } isoDates;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("text [") + c.Text + "] decimal " + c.Decimal);
    TDecimalSeparator decimal(c.Decimal);
    TFilterRowExpression first;
    first.OperandType = c.Type;
    ParseFilterRowText(c.Text, first);
    // The expression written back as text, then parsed again with the same type and separator.
    const std::string written = FilterExpressionAsText(first);
    SCOPED_TRACE("written [" + written + "]");
    TFilterRowExpression again;
    again.OperandType = c.Type;
    // ASSERT ends the whole test at the first case whose written text fails to parse.
    ASSERT_NO_THROW(ParseFilterRowText(written, again));
    EXPECT_EQ(again.Operator1, first.Operator1);
    EXPECT_EQ(Show(again.Operand1), Show(first.Operand1));
    EXPECT_EQ(again.Relation, first.Relation);
    EXPECT_EQ(again.Operator2, first.Operator2);
    EXPECT_EQ(Show(again.Operand2), Show(first.Operand2));
  }
}

// Every text of up to four pieces that the parser accepts is written as a text that parses
// into the same expression again.
TEST(FilterParserTest, EveryAcceptedTextOfSmallPiecesReadsBackFromItsOwnText) {
  // Sixteen pieces, including an operator, a bracket, a comma, AND, Null, a quoted value and a
  // blank.
  const std::vector<std::string> pieces = {"=", "<>", "<", "~",   "!~",   "In(", ")", "a",
                                           "1", ",",  "2,3", " AND ", "Null", "'x,y'", "!", " "};
  std::vector<std::string> texts{""};
  // Each round extends only the texts from the previous round, so the list holds 1 + 16 + 256 +
  // 4096 + 65536 = 69905 texts of up to four pieces.
  for (size_t from = 0, length = 0; length < 4; ++length) {
    // The end is fixed before the loop, because push_back keeps adding to texts while it is read.
    const size_t to = texts.size();
    for (size_t i = from; i < to; ++i)
      for (const std::string& piece : pieces) texts.push_back(texts[i] + piece);
    from = to;
  }
  std::vector<std::string> failures;
  int accepted = 0;
  // Every text is tried as a string and as a number operand, 139810 parses in all.
  for (TFilterOperandType type : {fotString, fotNumber}) {
    for (const std::string& text : texts) {
      TFilterRowExpression first;
      first.OperandType = type;
      try {
        ParseFilterRowText(text, first);
      } catch (const Exception&) {
        // Refused texts are skipped; only accepted ones must read back.
        continue;
      }
      ++accepted;
      std::string written;
      TFilterRowExpression again;
      again.OperandType = type;
      // A throw from writing or from the second parse is recorded; written stays empty if the
      // writing threw.
      try {
        written = FilterExpressionAsText(first);
        ParseFilterRowText(written, again);
      } catch (const Exception& error) {
        failures.push_back("[" + text + "] -> [" + written + "]: " + error.Message());
        continue;
      }
      if (again.Operator1 != first.Operator1 || Show(again.Operand1) != Show(first.Operand1) ||
          again.Relation != first.Relation || again.Operator2 != first.Operator2 ||
          Show(again.Operand2) != Show(first.Operand2))
        failures.push_back("[" + text + "] -> [" + written + "] reads back otherwise");
    }
  }
  // Makes sure the round trip covers many accepted texts and does not pass because the parser
  // refused almost all of them.
  EXPECT_GT(accepted, 1000);
  std::string first;
  // The message shows at most the first ten failures.
  for (size_t i = 0; i < failures.size() && i < 10; ++i) first += failures[i] + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " texts, the first:\n" << first;
}

TEST(FilterParserTest, OperandTypesOfFieldTypes) {
  EXPECT_EQ(FieldTypeOperandTypes[ftWideString], fotString);
  EXPECT_EQ(FieldTypeOperandTypes[ftGuid], fotString);
  EXPECT_EQ(FieldTypeOperandTypes[ftFMTBcd], fotNumber);
  EXPECT_EQ(FieldTypeOperandTypes[ftAutoInc], fotNumber);
  EXPECT_EQ(FieldTypeOperandTypes[ftTimeStamp], fotDateTime);
  EXPECT_EQ(FieldTypeOperandTypes[ftBoolean], fotBoolean);
  EXPECT_EQ(FieldTypeOperandTypes[ftBlob], fotOther);
  EXPECT_EQ(FieldTypeOperandTypes[ftVariant], fotOther);
  // The table holds an entry for each of 38 field types.
  EXPECT_EQ(FieldTypeOperandTypes.size(), 38u);
}

TEST(FilterParserTest, ConditionsWrittenAsTextParseBack) {
  // A quote in the value is doubled, and a blank follows the operator; Null conditions are written
  // with no blank.
  EXPECT_EQ(FilterConditionAsText(froLike, "it's"), "~ 'it''s'");
  EXPECT_EQ(FilterConditionAsText(froIsNull, Null), "=Null");
  EXPECT_EQ(FilterConditionAsText(froIsNotNull, Null), "<>Null");
  EXPECT_EQ(FilterConditionAsText(froNotIn, List({"a", "b'c"})), "!In ('a','b''c')");
  EXPECT_EQ(FilterConditionAsText(froGreater, 2.5), "> 2.5");
  // Each written condition must parse back to its operator and value, including a value made of
  // two quote characters and a list item that holds a comma.
  for (const auto& [op, value] : std::vector<std::pair<TFilterRowOperator, Variant>>{
           {froLike, "it's"}, {froEqual, "''"}, {froNotIn, List({"a", "b'c"})}, {froIn, List({"x,y", "z"})}}) {
    const std::string text = FilterConditionAsText(op, value);
    SCOPED_TRACE(text);
    TFilterRowExpression e;
    e.OperandType = fotString;
    ParseFilterRowText(text, e);
    EXPECT_EQ(e.Operator1, op);
    EXPECT_EQ(Show(e.Operand1), Show(value));
  }
}

TEST(FilterParserTest, LexemesAndPositions) {
  int pos = 1;
  TFilterRowOperator code;
  Variant value;
  // Positions start at 1. NOT LIKE is read as one operator, and pos ends on x at 10, past the
  // blank that follows it.
  ReadFilterLexeme("NOT LIKE x", pos, code, value, true);
  EXPECT_EQ(code, froNotLike);
  EXPECT_EQ(pos, 10);
  pos = 1;
  // With the last argument false, the comma does not split the text, so "a,b" comes back as one
  // value.
  ReadFilterLexeme("a,b", pos, code, value, false);
  EXPECT_EQ(code, froValue);
  EXPECT_EQ(value.AsString(), "a,b");
  // When only blanks remain to the end, the position stays at 3; between words, the blanks are
  // skipped to the b at 4.
  EXPECT_EQ(SkipFilterBlanks("ab   ", 3), 3);
  EXPECT_EQ(SkipFilterBlanks("a  b", 2), 4);
  // A position past the end gives '\0'.
  EXPECT_EQ(FilterCharAt("ab", 3), '\0');
  EXPECT_EQ(FilterCharAt("ab", 2), 'b');
}

// An adapter that does nothing and moves no records; the registry test uses it only for the class
// name it carries.
class TFakeAdapter : public TDataSetFeatureAdapter {
 public:
  using TDataSetFeatureAdapter::TDataSetFeatureAdapter;
  bool MoveRecords(TCustomDBGridGd*, const std::vector<TBookmark>&, int, int, bool) override { return false; }
  void ApplySorting(TCustomDBGridGd*, TDataSet*, bool) override {}
  void ApplyFilter(TCustomDBGridGd*, TDataSet*, bool) override {}
};

TEST(DataSetFeatureRegistryTest, TheNearestRegisteredClassServes) {
  TMemoryDataSet memory(nullptr);
  TADOQuery query(nullptr);
  // Nothing is registered yet, so the memory set finds no adapter.
  EXPECT_EQ(FindDataSetFeatures(&memory), nullptr);
  // Class names are matched ignoring case, and the distance counts the steps up from the query's
  // own class; a class outside the chain gives INT_MAX.
  EXPECT_EQ(ClassNameDistance(DataSetClassChain(query), "tcustomadodataset"), 1);
  EXPECT_EQ(ClassNameDistance(DataSetClassChain(query), "TMemoryDataSet"), INT_MAX);

  RegisterDataSetFeatures(std::make_unique<TFakeAdapter>("TDataSet"));
  RegisterDataSetFeatures(std::make_unique<TFakeAdapter>("TMemoryDataSet"));
  // A second registration under the same name in other letter case is refused.
  EXPECT_THROW(RegisterDataSetFeatures(std::make_unique<TFakeAdapter>("tdataset")), EListError);
  // The memory set's own class is nearer than TDataSet, so its own adapter wins; the query only
  // has TDataSet in its chain.
  EXPECT_EQ(FindDataSetFeatures(&memory)->DataSetClassName(), "TMemoryDataSet");
  EXPECT_EQ(FindDataSetFeatures(&query)->DataSetClassName(), "TDataSet");
  // Clearing removes every adapter registered here, so afterwards the query finds none.
  ClearDataSetFeatureRegistry();
  EXPECT_EQ(FindDataSetFeatures(&query), nullptr);
}

}  // namespace
