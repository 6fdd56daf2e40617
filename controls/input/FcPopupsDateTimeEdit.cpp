// The date and time edit.
#include <cmath>

#include "controls/input/FcPopups.h"

#include "controls/input/FcDBEdit.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Forms.h"
#include "platform/os/WaitLoop.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

// Maps the two edit types to their streamed names, etDate then etTime; the table is a
// function-local static, built on the first call and shared by every later one.
const classes::TEnumInfo& EnumInfo(TFcDTEditType) {
  static const classes::TEnumInfo info{"TFcDTEditType", {"etDate", "etTime"}};
  return info;
}

namespace {

// Truncates toward zero, so only the day count is left: 45000.75 gives 45000; negative values also
// move toward zero, -1.25 giving -1.
double WholeDays(TDateTime Value) { return std::trunc(static_cast<double>(Value)); }

// Fills the message's single argument with the bound formatted as a date.
std::string RangeMessage(const char* Message, TDateTime Bound) { return ::Format(Message, {DateToStr(Bound)}); }

// A date stepped Amount days, months or years from Base. A step past the dates the platform
// holds (the steps raise there) stops at the first or last one, 0001-01-01 or 9999-12-31, with
// Base's time of day.
TDateTime StepDate(TDateTime Base, int Amount, bool Months, bool Years) {
  try {
    // Years takes precedence over Months when both are set; with neither flag the step is in days.
    return Years ? IncYear(Base, Amount) : Months ? IncMonth(Base, Amount) : IncDay(Base, Amount);
  } catch (const EConvertError&) {
    // Amount 0 or negative lands on the first date and a positive Amount on the last;
    // ComposeDateTime keeps Base's fraction as the time of day.
    return ComposeDateTime(Amount > 0 ? EncodeDate(9999, 12, 31) : EncodeDate(1, 1, 1), Base);
  }
}

}  // namespace

// The edit owns both colour sets through unique_ptr; the drop-down pop-ups only borrow raw
// pointers to them.
template <class Base>
TFcDateTimeEditPart<Base>::TFcDateTimeEditPart(TComponent* AOwner)
    : Base(AOwner),
      FCalendarColors(std::make_unique<TFcCalendarColors>()),
      FClockFaceColors(std::make_unique<TFcClockFaceColors>()) {
  // The drop button opens the calendar or the time picker, chosen by the edit type in DropDown.
  this->SetDropButtonVisible(true);
}

template <class Base>
TFcDateTimeEditPart<Base>::~TFcDateTimeEditPart() = default;

template <class Base>
void TFcDateTimeEditPart<Base>::Loaded() {
  Base::Loaded();
  // Setters skip parsing and validating while csLoading is set, so the text is rebuilt here once
  // the streamed value, type and format are all in place.
  UpdateText();
}

// -- value --

template <class Base>
void TFcDateTimeEditPart<Base>::ReportChange() {
  // Only the part the edit type shows counts: the time of day for etTime, the whole day otherwise.
  // In date mode 45000.2 against 45000.9 is the same day, so no event fires and FReportedValue
  // keeps the last value announced.
  const bool changed = FEditType == etTime ? TimeOf(FValue) != TimeOf(FReportedValue)
                                           : WholeDays(FValue) != WholeDays(FReportedValue);
  if (!changed) return;
  FReportedValue = FValue;
  DoDateTimeChange(FValue);
}

template <class Base>
void TFcDateTimeEditPart<Base>::DoDateTimeChange(TDateTime DateTime) {
  if (OnDateTimeChange) OnDateTimeChange(this, DateTime);
}

template <class Base>
void TFcDateTimeEditPart<Base>::DoInvalidDate(bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewDate) {
  // The handler may change all three by-reference arguments; ValidateText reads them back to
  // decide focus, text and the new value.
  if (OnInvalidDate) OnInvalidDate(this, KeepFocused, KeepInvalidText, NewDate);
}

template <class Base>
void TFcDateTimeEditPart<Base>::DoInvalidTime(bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewTime) {
  if (OnInvalidTime) OnInvalidTime(this, KeepFocused, KeepInvalidText, NewTime);
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetDate(TDateTime Value) {
  // The flag stays set until the end of this call, so SetEditType skips validating the old text
  // and UpdateText formats the value even when it is 0.
  if (!CanChangeValue()) return;
  rtl::TFlagScope setting(FSettingDate);
  // Throws EFcCalendarError before anything is stored, so an out-of-range date leaves value, text
  // and flags as they were.
  CheckDateRange(Value);
  FValue = Value;
  FDateEntered = true;
  SetEditType(etDate);
  // Runs before UpdateText, so an OnDateTimeChange handler sees the new value while the text still
  // shows the old one.
  ReportChange();
  UpdateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetTime(TDateTime Value) {
  if (!CanChangeValue()) return;
  rtl::TFlagScope setting(FSettingTime);
  // No range check applies here: MinDate and MaxDate only bind dates.
  FValue = Value;
  FTimeEntered = true;
  SetEditType(etTime);
  ReportChange();
  UpdateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetValue(TDateTime Value) {
  // Zero stands for an empty edit; other values follow the current type, so a time passed in date
  // mode goes through SetDate and its range check.
  if (Value == 0) Clear();
  else if (FEditType == etTime) SetTime(Value);
  else SetDate(Value);
}

template <class Base>
void TFcDateTimeEditPart<Base>::ShowValue(TDateTime Value) {
  // Both fields are set together so ReportChange sees no difference and no event fires;
  // CanChangeValue is not consulted.
  FValue = FReportedValue = Value;
  FDateEntered = FTimeEntered = false;
  UpdateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::Clear() {
  if (!CanChangeValue()) return;
  {
    rtl::TFlagScope formatting(FFormattingText);
    // The empty text is written under FFormattingText so Change does not parse it back into a
    // value.
    this->SetText("");
  }
  FValue = 0;
  // Fires the change event only when the previous value had a non-zero day (or time of day in time
  // mode).
  ReportChange();
  // With both entered flags cleared and the value 0, UpdateText leaves the text empty.
  FDateEntered = false;
  FTimeEntered = false;
  UpdateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::CheckDateRange(TDateTime Value) const {
  // Bounds of 0 mean no bound. Whole days are compared, so with MaxDate 45000 a value of 45000.9
  // passes.
  const double day = WholeDays(Value);
  if (FMaxDate != 0 && day > FMaxDate) throw EFcCalendarError(RangeMessage(SFcDateExceedsMax, FMaxDate));
  if (FMinDate != 0 && day < FMinDate) throw EFcCalendarError(RangeMessage(SFcDateBelowMin, FMinDate));
}

template <class Base>
void TFcDateTimeEditPart<Base>::ClampDate(TDateTime NewMin, TDateTime NewMax) {
  // Only a date-mode edit holding a value is moved; SetDate stores the bare bound, so any time of
  // day is dropped.
  if (FEditType != etDate || FValue == 0) return;
  if (NewMin != 0 && WholeDays(FValue) < NewMin) SetDate(NewMin);
  if (NewMax != 0 && WholeDays(FValue) > NewMax) SetDate(NewMax);
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetMinDate(TDateTime Value) {
  const double day = WholeDays(Value);
  // A min after the current max is refused; a day of 0 removes the bound and skips this test.
  if (day != 0 && FMaxDate != 0 && day > FMaxDate) throw EFcCalendarError(RangeMessage(SFcDateExceedsMax, FMaxDate));
  if (day == FMinDate) return;
  FMinDate = 0;  // the new bound is the one the date must meet
  // With MinDate 45010 and a value of 45005, the value becomes 45010 through SetDate.
  ClampDate(day, FMaxDate);
  FMinDate = day;
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetMaxDate(TDateTime Value) {
  const double day = WholeDays(Value);
  if (day != 0 && FMinDate != 0 && day < FMinDate) throw EFcCalendarError(RangeMessage(SFcDateBelowMin, FMinDate));
  if (day == FMaxDate) return;
  // Same order as SetMinDate: the old max is cleared before clamping and the new one stored only
  // afterwards.
  FMaxDate = 0;
  ClampDate(FMinDate, day);
  FMaxDate = day;
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetEditType(TFcDTEditType Value) {
  if (Value == FEditType) return;
  FEditType = Value;
  // Re-validates the current text under the new type; skipped while loading and inside SetDate or
  // SetTime, which write the value themselves.
  if (!this->HasState(csLoading) && !FSettingDate && !FSettingTime) ValidateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::SetFormat(const std::string& Value) {
  if (Value == FFormat) return;
  // The current text is parsed before the format changes so the value reflects what is shown, then
  // reformatted below.
  if (!this->HasState(csLoading)) ParseText();
  FFormat = Value;
  UpdateText();
}

// -- text --

template <class Base>
void TFcDateTimeEditPart<Base>::UpdateText() {
  // A non-empty Format overrides both types; otherwise each type has its own default format.
  const std::string format = !FFormat.empty() ? FFormat : FEditType == etTime ? "t" : "ddddd";
  {
    rtl::TFlagScope formatting(FFormattingText);
    const bool time = FEditType == etTime;
    const bool setting = time ? FSettingTime : FSettingDate;
    const bool entered = time ? FTimeEntered : FDateEntered;
    const bool fromPopup = time ? FTimeFromPopup : FDateFromPopup;
    std::string text;
    // A value set by code or a non-zero value is always formatted. A zero the user entered by
    // emptying the text stays empty, while a zero picked from a pop-up is shown formatted.
    if (setting || FValue != 0 || (entered && !(this->Text().empty() && !fromPopup))) text = FormatDateTime(format, FValue);
    // Writing only on a difference avoids a needless Change notification.
    if (text != this->Text()) this->SetText(text);
  }
  // Cleared so the next Change does not treat the formatted text as a user edit.
  this->SetModified(false);
}

template <class Base>
void TFcDateTimeEditPart<Base>::ParseText() {
  // Cleared first so a Change raised while the value is stored does not parse again.
  this->SetModified(false);
  TDateTime value;
  if (FEditType == etTime) {
    // The conversion result is not checked here; ValidateText re-parses the same text to learn
    // whether it was valid.
    TextToTime(this->Text(), value);
    FTimeEntered = true;
  } else {
    TextToDate(this->Text(), value);
    FDateEntered = true;
  }
  FValue = value;
  ReportChange();
}

template <class Base>
void TFcDateTimeEditPart<Base>::Change() {
  // Text written by code runs under FFormattingText, and only user edits set Modified, so only
  // typing is parsed here.
  if (!FFormattingText && this->Modified()) {
    ParseText();
    // Fires on every parsed user edit, in addition to any event ReportChange raised for a new day
    // or time.
    DoDateTimeChange(FValue);
  }
  Base::Change();
}

template <class Base>
bool TFcDateTimeEditPart<Base>::ValidateText() {
  // Kept so the invalid text can be restored when the handler asks for it.
  const std::string saved = this->Text();
  ParseText();
  bool keepFocused = false, keepInvalidText = false;
  TDateTime value;
  const bool time = FEditType == etTime;
  // The saved text is parsed a second time only to learn whether it was valid.
  if (!(time ? TextToTime(saved, value) : TextToDate(saved, value))) {
    if (time) {
      DoInvalidTime(keepFocused, keepInvalidText, value);
    } else {
      // The date handler is offered 0 as its new date; the time handler gets the value left by the
      // failed parse.
      value = 0;
      DoInvalidDate(keepFocused, keepInvalidText, value);
    }
    // Whatever the handler left in value becomes the stored value.
    FValue = value;
    if ((keepFocused || keepInvalidText) && this->CanFocus()) this->SetFocus();
    rtl::TFlagScope formatting(FFormattingText);
    // Either the invalid text is restored or a zero value empties the text; both writes run under
    // FFormattingText so Change ignores them.
    if (keepInvalidText) this->SetText(saved);
    else if (FValue == 0) this->SetText("");
    (time ? FTimeEntered : FDateEntered) = false;
  }
  // Can throw EFcCalendarError; ValidateOnExit turns that into its range message.
  if (!time && FValue != 0) CheckDateRange(FValue);
  // False tells the caller the user must keep editing; the text is left as it stands.
  if (keepFocused || keepInvalidText) return false;
  UpdateText();
  return true;
}

template <class Base>
void TFcDateTimeEditPart<Base>::CMEnter(TMessage& Message) {
  Base::CMEnter(Message);
  // Reformats on entry so the text matches the stored value.
  UpdateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::CMExit(TMessage& Message) {
  Base::CMExit(Message);
  ValidateOnExit();
}

template <class Base>
bool TFcDateTimeEditPart<Base>::ValidateOnExit() {
  // The flag stops re-entry while a validation runs or a calendar pop-up is open; a control being
  // destroyed is not validated.
  if (FSuppressExitValidation || this->HasState(csDestroying)) return true;
  std::string refusal;
  bool kept = false;
  {
    rtl::TFlagScope suppress(FSuppressExitValidation);
    // A non-empty result is a message refusing the text, shown below instead of validating.
    refusal = RefusalOfText();
    if (refusal.empty()) {
      try {
        kept = !ValidateText();
      } catch (const EFcCalendarError&) {
        refusal = SFcDateBeyondRange;
      }
    }
  }
  // True when the text was accepted, false when an invalid-input handler kept the focus.
  if (refusal.empty()) return !kept;
  Application->MessageBox(refusal, Application->Title(), MB_ICONERROR);
  TextRefused();
  // Returns true when focus cannot be restored.
  if (!this->CanFocus()) return true;
  this->SetFocus();
  return false;
}

template <class Base>
void TFcDateTimeEditPart<Base>::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Arrow keys and characters are delivered to the edit instead of moving focus within the
    // dialog.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  Base::WndProc(Message);
}

// -- keys --

template <class Base>
void TFcDateTimeEditPart<Base>::Step(int Amount, bool Months, bool Years, bool Hours) {
  if (!CanChangeValue()) return;
  TDateTime value;
  if (FEditType == etDate) {
    // An empty date steps from today.
    value = StepDate(FValue == 0 ? ::Date() : FValue, Amount, Months, Years);
    FDateEntered = true;
  } else {
    // An empty time steps from the current date and time.
    const TDateTime base = FValue == 0 ? Now() : FValue;
    value = Hours ? IncHour(base, Amount) : IncMinute(base, Amount);
    // A step back past midnight of day 0 gives that time of day on day 0.
    if (value < 0) value = ComposeDateTime(0, value);
    FTimeEntered = true;
  }
  FValue = value;
  ReportChange();
  UpdateText();
}

template <class Base>
void TFcDateTimeEditPart<Base>::KeyDown(WORD& Key, TShiftState Shift) {
  Base::KeyDown(Key, Shift);
  // A key the base class consumed (set to 0) is not handled again.
  if (this->ReadOnly() || Key == 0) return;
  const bool date = FEditType == etDate;
  switch (Key) {
    // In date mode PageUp and PageDown step months, or years with Shift; in time mode they step
    // hours.
    case VK_PRIOR: Step(1, date, date && Shift.Contains(ssShift), true); break;
    case VK_NEXT: Step(-1, date, date && Shift.Contains(ssShift), true); break;
    // Up and Down step days in date mode and minutes in time mode.
    case VK_UP: Step(1, false, false, false); break;
    case VK_DOWN: Step(-1, false, false, false); break;
    default: return;
  }
  // Marked consumed so the base edit does not move the caret.
  Key = 0;
}

template <class Base>
void TFcDateTimeEditPart<Base>::KeyPress(char32_t& Key) {
  // Plus and equals step up; minus and underscore step down.
  const bool stepKey = Key == U'+' || Key == U'-' || Key == U'=' || Key == U'_';
  // A read-only edit swallows the step keys without a beep.
  if (this->ReadOnly() && stepKey) {
    Key = 0;
    return;
  }
  // In time mode only the letters A, M and P may be typed; any other letter beeps and is dropped.
  if (FEditType == etTime && rtl::IsLetterCodePoint(Key)) {
    const char32_t upper = rtl::UpperCodePoint(Key);
    if (upper != U'A' && upper != U'M' && upper != U'P') {
      Key = 0;
      this->InvalidKeyBeep();
      return;
    }
  }
  if (stepKey && !this->ReadOnly()) {
    std::string typed;
    rtl::AppendUtf8(typed, Key);
    const std::string& separator = FEditType == etDate ? FormatSettings().DateSeparator : FormatSettings().TimeSeparator;
    // A step key that matches the current date or time separator is typed as text instead: with a
    // date separator of '-', minus types rather than steps.
    if (typed != separator) {
      // Hours is true, so these keys step hours in time mode and days in date mode.
      Step(Key == U'+' || Key == U'=' ? 1 : -1, false, false, true);
      Key = 0;
      return;
    }
  }
  Base::KeyPress(Key);
}

// -- drop-downs --

template <class Base>
void TFcDateTimeEditPart<Base>::DropDown() {
  // A read-only edit opens no pop-up.
  if (this->IsReadOnly()) return;
  // The button's press captured the mouse; the pop-up needs the clicks.
  if (this->HandleAllocated() && GetCapture() == this->Handle()) ReleaseCapture();
  Base::DropDown();
  // The user's OnEnter and OnExit are detached while the pop-up runs, so focus passing to the
  // pop-up and back does not fire them.
  TNotifyEvent onEnter = std::move(this->OnEnter), onExit = std::move(this->OnExit);
  this->OnEnter = nullptr;
  this->OnExit = nullptr;
  try {
    if (FEditType == etDate) DropDownCalendar();
    else DropDownTimePicker();
  } catch (const os::EGoneDuringWait&) {
    // Rethrown at once; the detached handlers are not put back on this path.
    throw;
  } catch (...) {
    // A failure inside the pop-up leaves the edit as it was.
  }
  // Any other failure was swallowed above, so the handlers are put back here.
  this->OnEnter = std::move(onEnter);
  this->OnExit = std::move(onExit);
}

template <class Base>
std::unique_ptr<TFcPopupPanel> TFcDateTimeEditPart<Base>::MakePopupPanel() {
  // The panel is owned by the edit and shares its parent; only the font's name, colour and size
  // are copied.
  auto panel = std::make_unique<TFcPopupPanel>(this);
  panel->SetParent(this->Parent());
  panel->Font()->SetName(this->Font()->Name());
  panel->Font()->SetColor(this->Font()->Color());
  panel->Font()->SetSize(this->Font()->Size());
  return panel;
}

template <class Base>
void TFcDateTimeEditPart<Base>::DropDownTimePicker() {
  // Without a parent there is nowhere to place the panel.
  if (!this->Parent()) return;
  std::unique_ptr<TFcPopupPanel> panel = MakePopupPanel();
  // Owned by the panel, so it goes away with the panel when the unique_ptr is released at the end
  // of the method.
  auto* picker = new TFcTimePicker(panel.get());
  picker->SetInPopup(true);
  picker->SetThemeAware(this->UseThemes());
  picker->SetColor(this->Color());
  picker->SetButtonColor(FPopupButtonColor);
  picker->SetButtonFontColor(FPopupButtonFontColor);
  picker->SetCaptionAM(FCaptionAM);
  picker->SetCaptionPM(FCaptionPM);
  picker->SetCaptionSet(FCaptionSet);
  picker->SetTime(GetTime());
  // The picker takes a flat border when the edit shows a visible flat frame without themes, or a
  // bold flat frame.
  if ((this->FrameVisible() && !this->UseThemes() && this->FrameStyle() == fsFlat) || this->FrameStyle() == fsFlatBold) {
    picker->SetBorderOuter(fsFlat);
    picker->SetFlatColor(this->FrameColor());
  }
  picker->SetClockFaceColors(FClockFaceColors.get());
  picker->SetFormat(FFormat);
  picker->SetShowSetButton(true);
  picker->SetShowHowToUseHint(FShowHowToUseHint);
  picker->SetHowToUseMsg(FHowToUseMsg);
  picker->SetRestrictMinutes(FRestrictMinutes);
  const TRect client = panel->ClientRect();
  // Placed at the panel's client origin while keeping its own size.
  picker->SetBounds(client.Left, client.Top, picker->Width(), picker->Height());
  picker->SetParent(panel.get());
  TFcPopupPanel* p = panel.get();
  // The Set button closes the panel; the Popup call below returns whether the choice was accepted.
  picker->OnSetBtnClick = [p](TObject*) { p->Close(); };
  // FPopupPanel points to the panel only while Popup runs and is cleared on both the normal and
  // the throwing path.
  FPopupPanel = p;
  bool accepted = false;
  try {
    accepted = panel->Popup(this);
  } catch (...) {
    FPopupPanel = nullptr;
    throw;
  }
  FPopupPanel = nullptr;
  if (accepted) {
    // While set, UpdateText shows the chosen time even when its value is 0 (midnight).
    rtl::TFlagScope fromPopup(FTimeFromPopup);
    SetTime(picker->Time());
  }
}

template <class Base>
void TFcDateTimeEditPart<Base>::DropDownCalendar() {
  if (!this->Parent()) return;
  // AutoSelect is off for the whole pop-up and restored on both the normal and the throwing path.
  const bool autoSelect = this->AutoSelect();
  this->SetAutoSelect(false);
  std::unique_ptr<TFcPopupPanel> panel;
  try {
    panel = MakePopupPanel();
    auto* calendar = new TFcCalendar(panel.get());
    calendar->SetThemeAware(this->UseThemes());
    calendar->SetColor(this->Color());
    calendar->SetButtonColor(FPopupButtonColor);
    calendar->SetButtonFontColor(FPopupButtonFontColor);
    calendar->SetElements(FCalendarElements);
    calendar->SetFirstDayOfWeek(FFirstDayOfWeek);
    calendar->SetCaptionTodayBtn(FCaptionToday);
    calendar->SetCaptionClearBtn(FCaptionClear);
    calendar->OnGetBoldDays = OnGetBoldDays;
    calendar->OnGetDayFormat = OnGetDayFormat;
    calendar->OnGetWeekNumber = OnGetWeekNumber;
    calendar->OnViewDateChange = OnViewDateChange;
    calendar->SetMinDate(FMinDate);
    calendar->SetMaxDate(FMaxDate);
    calendar->SetCalendarColors(FCalendarColors.get());
    // The calendar opens at today for an empty edit; a value outside the bounds opens at the
    // nearer bound (MaxDate 45000 with a value of 45010 opens at 45000).
    const double day = WholeDays(FValue);
    if (day == 0) calendar->SetDate(::Date());
    else if (FMaxDate != 0 && day > FMaxDate) calendar->SetDate(FMaxDate);
    else if (FMinDate != 0 && day < FMinDate) calendar->SetDate(FMinDate);
    else calendar->SetDate(day);
    if ((this->FrameVisible() && !this->UseThemes() && this->FrameStyle() == fsFlat) || this->FrameStyle() == fsFlatBold) {
      calendar->SetBorderOuter(fsFlat);
      calendar->SetFlatColor(this->FrameColor());
    }
    const TRect client = panel->ClientRect();
    calendar->SetBounds(client.Left, client.Top, calendar->Width(), calendar->Height());
    calendar->SetParent(panel.get());
    TFcPopupPanel* p = panel.get();
    // A click on a day closes the panel.
    calendar->OnClick = [p](TObject*) { p->Close(); };
    FPopupPanel = p;
    bool accepted;
    {
      // Exit validation is suppressed while the calendar holds the focus, so leaving the edit for
      // the pop-up does not validate it.
      rtl::TFlagScope suppress(FSuppressExitValidation);
      accepted = panel->Popup(this);
    }
    FPopupPanel = nullptr;
    if (accepted) {
      rtl::TFlagScope fromPopup(FDateFromPopup);
      // The calendar's clear choice empties the edit; otherwise SetDate applies the range check,
      // and the calendar was given the same bounds.
      if (calendar->Cleared()) Clear();
      else SetDate(calendar->Date());
    }
  } catch (...) {
    FPopupPanel = nullptr;
    this->SetAutoSelect(autoSelect);
    throw;
  }
  this->SetAutoSelect(autoSelect);
}

static const classes::TPublished<TFcClockFaceColors, TPersistent> FcClockFaceColorsInfo([](auto& p) {
  using C = TFcClockFaceColors;
  // Colours stream as integers with colour-name identifiers; a value equal to its Default is not
  // written.
  p.Int("Face", &C::Face, &C::SetFace).Default(clBtnFace).Idents(ColorIdents());
  p.Int("Hands", &C::Hands, &C::SetHands).Default(clWindowText).Idents(ColorIdents());
  p.Int("Numbers", &C::Numbers, &C::SetNumbers).Default(clWindowText).Idents(ColorIdents());
  p.Int("HourTicks", &C::HourTicks, &C::SetHourTicks).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("MinuteTicks", &C::MinuteTicks, &C::SetMinuteTicks).Default(clWindowText).Idents(ColorIdents());
});

static const classes::TPublished<TFcCalendarColors, TPersistent> FcCalendarColorsInfo([](auto& p) {
  using C = TFcCalendarColors;
  // Same scheme for the calendar colours.
  p.Int("Days", &C::Days, &C::SetDays).Default(clWindowText).Idents(ColorIdents());
  p.Int("FillDays", &C::FillDays, &C::SetFillDays).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("DaysOfWeek", &C::DaysOfWeek, &C::SetDaysOfWeek).Default(clWindowText).Idents(ColorIdents());
  p.Int("Lines", &C::Lines, &C::SetLines).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("SelectedDateBack", &C::SelectedDateBack, &C::SetSelectedDateBack).Default(clHighlight).Idents(ColorIdents());
  p.Int("SelectedDateFore", &C::SelectedDateFore, &C::SetSelectedDateFore)
      .Default(clHighlightText)
      .Idents(ColorIdents());
  p.Int("TodaysDateFrame", &C::TodaysDateFrame, &C::SetTodaysDateFrame).Default(0x000080).Idents(ColorIdents());
});

static const classes::TPublished<TFcDateTimeEdit, TFcCustomEdit> FcDateTimeEditInfo([](auto& p) {
  // The date-time edit's properties come from the shared publishing function.
  fc::PublishDateTimeEdit(p);
});

// Members are defined only in this file, so these explicit instantiations are the only bases the
// template can be used with.
template class TFcDateTimeEditPart<TFcCustomEdit>;
template class TFcDateTimeEditPart<TFcDBEdit>;
