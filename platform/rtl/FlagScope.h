#pragma once
// A flag raised for the life of a scope: the constructor sets it, the destructor puts back the
// value it had, also when an exception leaves the scope. The usual guard against re-entry and
// against hearing one's own changes; nested scopes leave the flag raised until the outer ends.

namespace rtl {

class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag, bool Value = true) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

}  // namespace rtl
