// The filter row's expression parser: a lexer over the typed text (operators, words, quoted
// and plain values, comma lists), the grammar of at most two conditions joined by AND or OR,
// the conversion of values to the column's kind, the texts to write an expression back, and
// the registry of data-set adapters.
#include <climits>

#include "grid/DbUtilsGd.h"
#include "platform/data/ADODB.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

const std::array<TFilterOperandType, ftFMTBcd + 1> FieldTypeOperandTypes = [] {
  std::array<TFilterOperandType, ftFMTBcd + 1> t{};
  t.fill(fotOther);
  for (TFieldType f : {ftString, ftMemo, ftFmtMemo, ftFixedChar, ftWideString, ftGuid}) t[f] = fotString;
  for (TFieldType f : {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint, ftFMTBcd})
    t[f] = fotNumber;
  for (TFieldType f : {ftDate, ftTime, ftDateTime, ftTimeStamp}) t[f] = fotDateTime;
  t[ftBoolean] = fotBoolean;
  return t;
}();

const std::array<std::string_view, 16> FilterOperatorDisplayText = {
    "", "=", "<>", ">", "<", ">=", "<=", "~", "!~", "In", "!In", "Null", "Null", "AND", "OR", ""};
const std::array<std::string_view, 16> FilterOperatorSQLText = {
    "", "=", "<>", ">", "<", ">=", "<=", "LIKE", "NOT LIKE", "IN", "NOT IN", "IS NULL", "IS NOT NULL", "AND", "OR", ""};

namespace grid {
namespace {

constexpr const char* ErrorInExpression = "Error in expression: ";
constexpr const char* UnexpectedBeforeNull = "Unexpected expression before Null: ";
constexpr const char* UnexpectedAfterOperator = "Unexpected expression after operator: ";
constexpr const char* CloseBracketExpected = "')' expected: ";
constexpr const char* OpenBracketExpected = "'(' expected: ";
constexpr const char* QuoteIsAbsent = "Quote is absent: ";
constexpr const char* UnexpectedAndOr = "Unexpected AND or OR: ";
constexpr const char* IncorrectExpression = "Incorrect expression: ";

// Raw lexeme codes of the operator characters and words, and the operator each stands for.
enum : int { rawNot = 12, rawAnd = 9, rawOr = 10, rawLike = 7, rawIn = 8, rawBracket = 14, rawNull = 17 };
constexpr TFilterRowOperator RawToOperator[18] = {
    froNone, froEqual, froNotEqual, froGreater, froLess, froGreaterOrEqual, froLessOrEqual, froLike, froIn,
    froAnd,  froOr,    froValue,    froNone,    froNone, froNone,           froNone,           froNone, froIsNull};

bool IsWordDelimiter(char c) {
  if (static_cast<unsigned char>(c) < 32) return true;
  return std::string_view(" !\"&'()+,-.<=>|~").find(c) != std::string_view::npos;
}

int OperatorWordCode(const std::string& Word) {
  const std::string w = AnsiUpperCase(Word);
  if (w == "NOT") return rawNot;
  if (w == "AND") return rawAnd;
  if (w == "OR") return rawOr;
  if (w == "LIKE") return rawLike;
  if (w == "IN") return rawIn;
  if (w == "NULL") return rawNull;
  return 0;
}

// How many NOTs may follow each other before the text is refused.
constexpr int MaxNotDepth = 16;

// One parse of one text: the text, the error texts' tail and the comma rule in force.
class TFilterLexer {
 public:
  TFilterLexer(const std::string& Text, bool CommaSeparates) : FText(Text), FCommas(CommaSeparates) {}

  const std::string& Text() const { return FText; }
  bool CommaSeparates() const { return FCommas; }
  void SetCommaSeparates(bool Value) { FCommas = Value; }

  [[noreturn]] void Fail(const char* Message) const { throw Exception(Message + FText); }
  char At(int Pos) const { return FilterCharAt(FText, Pos); }
  bool Beyond(int Pos) const { return Pos > static_cast<int>(FText.size()); }

  // The lexeme at Pos. Probe: only the code matters (is an operator ahead?), so values are
  // not read, only checked where reading them would fail at once; this keeps the look-ahead
  // at each blank of a long plain value from reading the rest of the text again and again.
  TFilterRowOperator Lexeme(int& Pos, Variant& Value, bool Probe, int NotDepth = 0) {
    Value = std::string();
    if (Beyond(Pos)) return froNone;
    int raw = 0;
    const char c = At(Pos);
    const char next = At(Pos + 1);
    switch (c) {
      case '!':
        raw = next == '=' ? 2 : rawNot;
        Pos += raw == 2 ? 2 : 1;
        break;
      case '&': raw = rawAnd; ++Pos; break;
      case '|': raw = rawOr; ++Pos; break;
      case '(': raw = rawBracket; ++Pos; break;
      case '=': raw = 1; ++Pos; break;
      case '~': raw = rawLike; ++Pos; break;
      case '<':
        raw = next == '=' ? 6 : next == '>' ? 2 : 4;
        Pos += raw == 4 ? 1 : 2;
        break;
      case '>':
        raw = next == '=' ? 5 : 3;
        Pos += raw == 5 ? 2 : 1;
        break;
      case '\'':
        if (Probe) {
          int p = Pos;
          QuotedValue(p);
        } else {
          Value = Values(Pos);
        }
        return froValue;
      default: {
        int end = Pos;
        while (!Beyond(end) && !IsWordDelimiter(At(end))) ++end;
        raw = OperatorWordCode(FText.substr(Pos - 1, end - Pos));
        if (raw != 0) Pos = end;
      }
    }
    if (raw == 0) {
      if (Probe) return froValue;  // something stands here, so a value is read
      Value = Values(Pos);
      return VarIsNull(Value) ? froNone : froValue;
    }
    Pos = SkipFilterBlanks(FText, Pos);
    if (raw == rawNot) {
      // NOT only negates LIKE, IN and NULL, so a run of NOTs is never a condition; it is
      // refused before its depth could exhaust the stack.
      if (NotDepth >= MaxNotDepth) Fail(ErrorInExpression);
      Variant ignored;
      switch (Lexeme(Pos, ignored, Probe, NotDepth + 1)) {
        case froLike: return froNotLike;
        case froIn: return froNotIn;
        case froIsNull: return froIsNotNull;
        default: return froNone;
      }
    }
    if (raw == rawIn) {
      if (At(Pos) != '(') Fail(OpenBracketExpected);
      ++Pos;
      return froIn;
    }
    return RawToOperator[raw];
  }

  // One value or, while commas separate items, a comma list of them (an array when more
  // than one was read). An empty item of a list (",1", "1,,2", "1,") is refused: only a
  // quoted value may be empty.
  Variant Values(int& Pos) {
    std::vector<Variant> items;
    for (;;) {
      const bool quoted = At(Pos) == '\'';
      items.push_back(OneValue(Pos));
      const bool more = FCommas && At(Pos) == ',';
      const bool empty = !quoted && (VarIsNull(items.back()) || items.back().AsString().empty());
      if (empty && (more || items.size() > 1)) Fail(ErrorInExpression);
      if (VarIsNull(items.back()) || !more) break;
      ++Pos;
    }
    return items.size() > 1 ? VarArrayOf(std::move(items)) : items.front();
  }

 private:
  // A quoted value from the quote at Pos; a doubled quote inside stands for one quote.
  std::string QuotedValue(int& Pos) const {
    std::string value;
    for (int p = Pos + 1;; ++p) {
      if (Beyond(p)) Fail(QuoteIsAbsent);
      if (At(p) == '\'') {
        if (At(p + 1) != '\'') {
          Pos = p + 1;
          return value;
        }
        ++p;
      }
      value += At(p);
    }
  }

  bool OperatorAhead(int Pos) {
    Variant ignored;
    const TFilterRowOperator code = Lexeme(Pos, ignored, true);
    return code >= froEqual && code <= froOr;
  }

  Variant OneValue(int& Pos) {
    if (Beyond(Pos)) return Variant::Null();
    if (At(Pos) == '\'') return QuotedValue(Pos);
    const int start = Pos;
    while (!Beyond(Pos)) {
      const char c = At(Pos);
      if (c == '(' || c == ')' || (c == ',' && FCommas)) break;
      if (c == ' ') {
        const int ahead = SkipFilterBlanks(FText, Pos);
        if (ahead != Pos && OperatorAhead(ahead)) break;
      }
      ++Pos;
    }
    return FText.substr(start - 1, Pos - start);
  }

  const std::string& FText;
  bool FCommas;
};

bool CommaListRule(TFilterOperandType OperandType) {
  return !(OperandType == fotNumber && FormatSettings().DecimalSeparator == ",");
}

// A condition from its first lexeme: a bare value takes IN, LIKE or =; an operator takes its
// value (or Null, or an IN list). FirstCondition: an IN list must be closed by ")".
void ReadCondition(TFilterLexer& Lexer, int& Pos, TFilterRowOperator Code, Variant Value, TFilterOperandType Type,
                   bool FirstCondition, TFilterRowOperator& Operator, Variant& Operand) {
  if (Code == froValue) {
    Operator = VarIsArray(Value) ? froIn : Type == fotString ? froLike : froEqual;
    Operand = std::move(Value);
    return;
  }
  // AND and OR join conditions; neither is a condition's operator.
  if (Code == froNone || Code == froAnd || Code == froOr) Lexer.Fail(ErrorInExpression);
  const bool list = Code == froIn || Code == froNotIn;
  if (list) Lexer.SetCommaSeparates(true);
  Pos = SkipFilterBlanks(Lexer.Text(), Pos);
  Variant operand;
  const TFilterRowOperator next = Lexer.Lexeme(Pos, operand, false);
  Operator = Code;
  if (next == froIsNull) {
    if (Code == froEqual)
      Operator = froIsNull;
    else if (Code == froNotEqual)
      Operator = froIsNotNull;
    else
      Lexer.Fail(UnexpectedBeforeNull);
    return;
  }
  if (next != froValue) Lexer.Fail(UnexpectedAfterOperator);
  // Only IN and NOT IN take a list; any other operator compares with one value ("=a,b" is
  // refused: quoted, 'a,b' is the one value).
  if (!list && VarIsArray(operand)) Lexer.Fail(UnexpectedAfterOperator);
  Operand = std::move(operand);
  if (list && FirstCondition) {
    Pos = SkipFilterBlanks(Lexer.Text(), Pos);
    if (Lexer.At(Pos) != ')') Lexer.Fail(CloseBracketExpected);
    ++Pos;
    Lexer.SetCommaSeparates(CommaListRule(Type));
  }
}

}  // namespace
}  // namespace grid

int SkipFilterBlanks(const std::string& Text, int Pos) {
  int p = std::max(Pos, 1);
  while (p <= static_cast<int>(Text.size()) && Text[p - 1] == ' ') ++p;
  return p > static_cast<int>(Text.size()) ? Pos : p;
}

char FilterCharAt(const std::string& Text, int Pos) {
  return Pos >= 1 && Pos <= static_cast<int>(Text.size()) ? Text[Pos - 1] : '\0';
}

void ClearFilterRowExpression(TFilterRowExpression& Expression) {
  Expression.Operator1 = froNone;
  Expression.Operand1 = Variant::Null();
  Expression.Relation = froNone;
  Expression.Operator2 = froNone;
  Expression.Operand2 = Variant::Null();
}

void ReadFilterLexeme(const std::string& Text, int& Pos, TFilterRowOperator& Code, Variant& Value,
                      bool CommaSeparates) {
  grid::TFilterLexer lexer(Text, CommaSeparates);
  Code = lexer.Lexeme(Pos, Value, false);
}

Variant ConvertFilterOperand(const Variant& Value, TFilterOperandType OperandType) {
  if (VarIsNull(Value)) return Value;
  if (VarIsArray(Value)) {
    std::vector<Variant> items;
    for (int i = Value.LowBound(); i <= Value.HighBound(); ++i)
      items.push_back(ConvertFilterOperand(Value[i], OperandType));
    return VarArrayOf(std::move(items));
  }
  switch (OperandType) {
    case fotNumber: return StrToFloat(Value.AsString());
    case fotDateTime: return StrToDateTime(Value.AsString());
    default: return Value;
  }
}

void ParseFilterRowText(const std::string& Text, TFilterRowExpression& Expression) {
  using namespace grid;
  // Parsed into a copy: a text with an error leaves the caller's expression as it was.
  TFilterRowExpression parsed = Expression;
  ClearFilterRowExpression(parsed);
  const std::string text = Trim(Text);
  if (!text.empty()) {
    const TFilterOperandType type = parsed.OperandType;
    TFilterLexer lexer(text, CommaListRule(type));
    Variant value;
    int pos = SkipFilterBlanks(text, 1);
    TFilterRowOperator code = lexer.Lexeme(pos, value, false);
    ReadCondition(lexer, pos, code, value, type, true, parsed.Operator1, parsed.Operand1);
    pos = SkipFilterBlanks(text, pos);
    code = lexer.Lexeme(pos, value, false);
    if (code == froNone) {
      if (pos != static_cast<int>(text.size()) + 1) lexer.Fail(IncorrectExpression);
    } else if (code != froAnd && code != froOr) {
      lexer.Fail(UnexpectedAndOr);
    } else {
      parsed.Relation = code;
      pos = SkipFilterBlanks(text, pos);
      code = lexer.Lexeme(pos, value, false);
      if (code != froNone) ReadCondition(lexer, pos, code, value, type, false, parsed.Operator2, parsed.Operand2);
    }
    const auto convert = [type](TFilterRowOperator op, const Variant& operand) {
      return op >= froEqual && op <= froNotIn ? ConvertFilterOperand(operand, type) : Variant::Null();
    };
    parsed.Operand1 = convert(parsed.Operator1, parsed.Operand1);
    parsed.Operand2 = convert(parsed.Operator2, parsed.Operand2);
  }
  Expression = std::move(parsed);
}

std::string FilterValueAsText(const Variant& Value) {
  const auto quoted = [](const std::string& Text) { return "'" + StringReplace(Text, "'", "''", {rfReplaceAll}) + "'"; };
  if (VarType(Value) == varDouble) {
    // With a decimal comma a number is quoted, so that no list reads its comma as a separator.
    const std::string text = FloatToStr(Value.AsDouble());
    return text.find(',') == std::string::npos ? text : quoted(text);
  }
  // The time of day too when there is one, so that the text reads back as the same value.
  if (VarType(Value) == varDate) return DateTimeToStr(Value.AsDateTime());
  return quoted(VarToStr(Value));
}

std::string FilterConditionAsText(TFilterRowOperator Operator, const Variant& Value) {
  if (Operator == froIsNull) return "=Null";
  if (Operator == froIsNotNull) return "<>Null";
  std::string text(FilterOperatorDisplayText[Operator]);
  if (Operator == froIn || Operator == froNotIn) {
    std::string items;
    if (VarIsArray(Value)) {
      for (int i = Value.LowBound(); i <= Value.HighBound(); ++i) items += FilterValueAsText(Value[i]) + ",";
      if (!items.empty()) items.pop_back();
    } else {
      items = FilterValueAsText(Value);
    }
    return text + " (" + items + ")";
  }
  return text + " " + FilterValueAsText(Value);
}

std::string FilterExpressionAsText(const TFilterRowExpression& Expression) {
  if (Expression.Operator1 == froNone) return {};
  std::string text = FilterConditionAsText(Expression.Operator1, Expression.Operand1);
  if (Expression.Relation != froNone) text += " " + std::string(FilterOperatorDisplayText[Expression.Relation]);
  if (Expression.Relation != froNone && Expression.Operator2 != froNone)
    text += " " + FilterConditionAsText(Expression.Operator2, Expression.Operand2);
  return text;
}

// ---- data-set adapters ----

std::vector<std::string> DataSetClassChain(const TDataSet& DataSet) {
  std::vector<std::string> chain{DataSet.ClassName()};
  const auto add = [&chain](const char* Name) {
    if (!SameText(chain.back(), Name)) chain.push_back(Name);
  };
  if (dynamic_cast<const TADOQuery*>(&DataSet)) add("TADOQuery");
  if (dynamic_cast<const TADOTable*>(&DataSet)) add("TADOTable");
  if (dynamic_cast<const TCustomADODataSet*>(&DataSet)) add("TCustomADODataSet");
  if (dynamic_cast<const TMemoryDataSet*>(&DataSet)) add("TMemoryDataSet");
  add("TDataSet");
  return chain;
}

int ClassNameDistance(const std::vector<std::string>& Chain, const std::string& Name) {
  for (size_t i = 0; i < Chain.size(); ++i)
    if (SameText(Chain[i], Name)) return static_cast<int>(i);
  return INT_MAX;
}

namespace grid {
namespace {
std::vector<std::unique_ptr<TDataSetFeatureAdapter>>& DataSetFeatureRegistry() {
  static std::vector<std::unique_ptr<TDataSetFeatureAdapter>> registry;
  return registry;
}
}  // namespace
}  // namespace grid

void RegisterDataSetFeatures(std::unique_ptr<TDataSetFeatureAdapter> Adapter) {
  auto& registry = grid::DataSetFeatureRegistry();
  for (const auto& a : registry)
    if (SameText(a->DataSetClassName(), Adapter->DataSetClassName()))
      throw EListError("List does not allow duplicates");
  registry.push_back(std::move(Adapter));
}

TDataSetFeatureAdapter* FindDataSetFeaturesForClass(const std::vector<std::string>& Chain) {
  TDataSetFeatureAdapter* best = nullptr;
  int bestDistance = INT_MAX;
  for (const auto& a : grid::DataSetFeatureRegistry()) {
    const int d = ClassNameDistance(Chain, a->DataSetClassName());
    if (d < bestDistance) {
      best = a.get();
      bestDistance = d;
    }
  }
  return best;
}

TDataSetFeatureAdapter* FindDataSetFeatures(const TDataSet* DataSet) {
  return DataSet ? FindDataSetFeaturesForClass(DataSetClassChain(*DataSet)) : nullptr;
}

void ClearDataSetFeatureRegistry() { grid::DataSetFeatureRegistry().clear(); }
