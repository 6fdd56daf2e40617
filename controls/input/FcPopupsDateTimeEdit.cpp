// The date and time edit.
#include <cmath>

#include "controls/input/FcPopups.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

const classes::TEnumInfo& EnumInfo(TFcDTEditType) {
  static const classes::TEnumInfo info{"TFcDTEditType", {"etDate", "etTime"}};
  return info;
}

namespace {

// Sets a flag for a scope.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

double WholeDays(TDateTime Value) { return std::trunc(static_cast<double>(Value)); }

std::string RangeMessage(const char* Message, TDateTime Bound) { return ::Format(Message, {DateToStr(Bound)}); }

}  // namespace

TFcDateTimeEdit::TFcDateTimeEdit(TComponent* AOwner)
    : TFcCustomEdit(AOwner),
      FCalendarColors(std::make_unique<TFcCalendarColors>()),
      FClockFaceColors(std::make_unique<TFcClockFaceColors>()) {
  SetDropButtonVisible(true);
}

TFcDateTimeEdit::~TFcDateTimeEdit() = default;

void TFcDateTimeEdit::Loaded() {
  TFcCustomEdit::Loaded();
  UpdateText();
}

// -- value --

void TFcDateTimeEdit::ReportChange() {
  const bool changed = FEditType == etTime ? TimeOf(FValue) != TimeOf(FReportedValue)
                                           : WholeDays(FValue) != WholeDays(FReportedValue);
  if (!changed) return;
  FReportedValue = FValue;
  DoDateTimeChange(FValue);
}

void TFcDateTimeEdit::DoDateTimeChange(TDateTime DateTime) {
  if (OnDateTimeChange) OnDateTimeChange(this, DateTime);
}

void TFcDateTimeEdit::DoInvalidDate(bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewDate) {
  if (OnInvalidDate) OnInvalidDate(this, KeepFocused, KeepInvalidText, NewDate);
}

void TFcDateTimeEdit::DoInvalidTime(bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewTime) {
  if (OnInvalidTime) OnInvalidTime(this, KeepFocused, KeepInvalidText, NewTime);
}

void TFcDateTimeEdit::SetDate(TDateTime Value) {
  TFlagScope setting(FSettingDate);
  const double day = WholeDays(Value);
  if (FMaxDate != 0 && day > FMaxDate) throw EFcCalendarError(RangeMessage(SFcDateExceedsMax, FMaxDate));
  if (FMinDate != 0 && day < FMinDate) throw EFcCalendarError(RangeMessage(SFcDateBelowMin, FMinDate));
  FValue = Value;
  FDateEntered = true;
  SetEditType(etDate);
  ReportChange();
  UpdateText();
}

void TFcDateTimeEdit::SetTime(TDateTime Value) {
  TFlagScope setting(FSettingTime);
  FValue = Value;
  FTimeEntered = true;
  SetEditType(etTime);
  ReportChange();
  UpdateText();
}

void TFcDateTimeEdit::SetValue(TDateTime Value) {
  if (Value == 0) Clear();
  else if (FEditType == etTime) SetTime(Value);
  else SetDate(Value);
}

void TFcDateTimeEdit::Clear() {
  {
    TFlagScope formatting(FFormattingText);
    SetText("");
  }
  FValue = 0;
  ReportChange();
  FDateEntered = false;
  FTimeEntered = false;
  UpdateText();
}

void TFcDateTimeEdit::ClampDate(TDateTime NewMin, TDateTime NewMax) {
  if (FEditType != etDate || FValue == 0) return;
  if (NewMin != 0 && WholeDays(FValue) < NewMin) SetDate(NewMin);
  if (NewMax != 0 && WholeDays(FValue) > NewMax) SetDate(NewMax);
}

void TFcDateTimeEdit::SetMinDate(TDateTime Value) {
  const double day = WholeDays(Value);
  if (day != 0 && FMaxDate != 0 && day > FMaxDate) throw EFcCalendarError(RangeMessage(SFcDateExceedsMax, FMaxDate));
  if (day == FMinDate) return;
  FMinDate = 0;  // the new bound is the one the date must meet
  ClampDate(day, FMaxDate);
  FMinDate = day;
}

void TFcDateTimeEdit::SetMaxDate(TDateTime Value) {
  const double day = WholeDays(Value);
  if (day != 0 && FMinDate != 0 && day < FMinDate) throw EFcCalendarError(RangeMessage(SFcDateBelowMin, FMinDate));
  if (day == FMaxDate) return;
  FMaxDate = 0;
  ClampDate(FMinDate, day);
  FMaxDate = day;
}

void TFcDateTimeEdit::SetEditType(TFcDTEditType Value) {
  if (Value == FEditType) return;
  FEditType = Value;
  if (!HasState(csLoading) && !FSettingDate && !FSettingTime) ValidateText();
}

void TFcDateTimeEdit::SetFormat(const std::string& Value) {
  if (Value == FFormat) return;
  if (!HasState(csLoading)) ParseText();
  FFormat = Value;
  UpdateText();
}

// -- text --

void TFcDateTimeEdit::UpdateText() {
  const std::string format = !FFormat.empty() ? FFormat : FEditType == etTime ? "t" : "ddddd";
  {
    TFlagScope formatting(FFormattingText);
    const bool time = FEditType == etTime;
    const bool setting = time ? FSettingTime : FSettingDate;
    const bool entered = time ? FTimeEntered : FDateEntered;
    const bool fromPopup = time ? FTimeFromPopup : FDateFromPopup;
    std::string text;
    if (setting || FValue != 0 || (entered && !(Text().empty() && !fromPopup))) text = FormatDateTime(format, FValue);
    if (text != Text()) SetText(text);
  }
  SetModified(false);
}

void TFcDateTimeEdit::ParseText() {
  SetModified(false);
  TDateTime value;
  if (FEditType == etTime) {
    TextToTime(Text(), value);
    FTimeEntered = true;
  } else {
    TextToDate(Text(), value);
    FDateEntered = true;
  }
  FValue = value;
  ReportChange();
}

void TFcDateTimeEdit::Change() {
  if (!FFormattingText && Modified()) {
    ParseText();
    DoDateTimeChange(FValue);
  }
  TFcCustomEdit::Change();
}

void TFcDateTimeEdit::ValidateText() {
  const std::string saved = Text();
  ParseText();
  bool keepFocused = false, keepInvalidText = false;
  TDateTime value;
  const bool time = FEditType == etTime;
  if (!(time ? TextToTime(saved, value) : TextToDate(saved, value))) {
    if (time) {
      DoInvalidTime(keepFocused, keepInvalidText, value);
    } else {
      value = 0;
      DoInvalidDate(keepFocused, keepInvalidText, value);
    }
    FValue = value;
    if ((keepFocused || keepInvalidText) && CanFocus()) SetFocus();
    TFlagScope formatting(FFormattingText);
    if (keepInvalidText) SetText(saved);
    else if (FValue == 0) SetText("");
    (time ? FTimeEntered : FDateEntered) = false;
  }
  if (!time && FValue != 0) {
    const double day = WholeDays(FValue);
    if (FMaxDate != 0 && day > FMaxDate) throw EFcCalendarError(RangeMessage(SFcDateExceedsMax, FMaxDate));
    if (FMinDate != 0 && day < FMinDate) throw EFcCalendarError(RangeMessage(SFcDateBelowMin, FMinDate));
  }
  if (!keepFocused && !keepInvalidText) UpdateText();
}

void TFcDateTimeEdit::CMEnter(TMessage& Message) {
  TFcCustomEdit::CMEnter(Message);
  UpdateText();
}

void TFcDateTimeEdit::CMExit(TMessage& Message) {
  TFcCustomEdit::CMExit(Message);
  if (FSuppressExitValidation || HasState(csDestroying)) return;
  bool outOfRange = false;
  {
    TFlagScope suppress(FSuppressExitValidation);
    try {
      ValidateText();
    } catch (const EFcCalendarError&) {
      outOfRange = true;
    }
  }
  if (outOfRange) {
    Application->MessageBox(SFcDateBeyondRange, Application->Title(), MB_ICONERROR);
    if (CanFocus()) SetFocus();
  }
}

void TFcDateTimeEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  TFcCustomEdit::WndProc(Message);
}

// -- keys --

void TFcDateTimeEdit::Step(int Amount, bool Months, bool Years, bool Hours) {
  TDateTime value;
  if (FEditType == etDate) {
    const TDateTime base = FValue == 0 ? ::Date() : FValue;
    value = Years ? IncYear(base, Amount) : Months ? IncMonth(base, Amount) : IncDay(base, Amount);
    FDateEntered = true;
  } else {
    const TDateTime base = FValue == 0 ? Now() : FValue;
    value = Hours ? IncHour(base, Amount) : IncMinute(base, Amount);
    if (value < 0) value = value + 1;
    FTimeEntered = true;
  }
  FValue = value;
  ReportChange();
  UpdateText();
}

void TFcDateTimeEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomEdit::KeyDown(Key, Shift);
  if (ReadOnly() || Key == 0) return;
  const bool date = FEditType == etDate;
  switch (Key) {
    case VK_PRIOR: Step(1, date, date && Shift.Contains(ssShift), true); break;
    case VK_NEXT: Step(-1, date, date && Shift.Contains(ssShift), true); break;
    case VK_UP: Step(1, false, false, false); break;
    case VK_DOWN: Step(-1, false, false, false); break;
    default: return;
  }
  Key = 0;
}

void TFcDateTimeEdit::KeyPress(char32_t& Key) {
  const bool stepKey = Key == U'+' || Key == U'-' || Key == U'=' || Key == U'_';
  if (ReadOnly() && stepKey) {
    Key = 0;
    return;
  }
  if (FEditType == etTime && rtl::IsLetterCodePoint(Key)) {
    const char32_t upper = rtl::UpperCodePoint(Key);
    if (upper != U'A' && upper != U'M' && upper != U'P') {
      Key = 0;
      InvalidKeyBeep();
      return;
    }
  }
  if (stepKey && !ReadOnly()) {
    std::string typed;
    rtl::AppendUtf8(typed, Key);
    const std::string& separator = FEditType == etDate ? FormatSettings().DateSeparator : FormatSettings().TimeSeparator;
    if (typed != separator) {
      Step(Key == U'+' || Key == U'=' ? 1 : -1, false, false, true);
      Key = 0;
      return;
    }
  }
  TFcCustomEdit::KeyPress(Key);
}

// -- drop-downs --

void TFcDateTimeEdit::DropDown() {
  if (IsReadOnly()) return;
  // The button's press captured the mouse; the pop-up needs the clicks.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  TFcCustomEdit::DropDown();
  TNotifyEvent onEnter = std::move(OnEnter), onExit = std::move(OnExit);
  OnEnter = nullptr;
  OnExit = nullptr;
  try {
    if (FEditType == etDate) DropDownCalendar();
    else DropDownTimePicker();
  } catch (...) {
    // A failure inside the pop-up leaves the edit as it was.
  }
  OnEnter = std::move(onEnter);
  OnExit = std::move(onExit);
}

std::unique_ptr<TFcPopupPanel> TFcDateTimeEdit::MakePopupPanel() {
  auto panel = std::make_unique<TFcPopupPanel>(this);
  panel->SetParent(Parent());
  panel->Font()->SetName(Font()->Name());
  panel->Font()->SetColor(Font()->Color());
  panel->Font()->SetSize(Font()->Size());
  return panel;
}

void TFcDateTimeEdit::DropDownTimePicker() {
  if (!Parent()) return;
  std::unique_ptr<TFcPopupPanel> panel = MakePopupPanel();
  auto* picker = new TFcTimePicker(panel.get());
  picker->SetInPopup(true);
  picker->SetThemeAware(UseThemes());
  picker->SetColor(Color());
  picker->SetButtonColor(FPopupButtonColor);
  picker->SetButtonFontColor(FPopupButtonFontColor);
  picker->SetCaptionAM(FCaptionAM);
  picker->SetCaptionPM(FCaptionPM);
  picker->SetCaptionSet(FCaptionSet);
  picker->SetTime(GetTime());
  if ((FrameVisible() && !UseThemes() && FrameStyle() == fsFlat) || FrameStyle() == fsFlatBold) {
    picker->SetBorderOuter(fsFlat);
    picker->SetFlatColor(FrameColor());
  }
  picker->SetClockFaceColors(FClockFaceColors.get());
  picker->SetFormat(FFormat);
  picker->SetShowSetButton(true);
  picker->SetShowHowToUseHint(FShowHowToUseHint);
  picker->SetHowToUseMsg(FHowToUseMsg);
  picker->SetRestrictMinutes(FRestrictMinutes);
  const TRect client = panel->ClientRect();
  picker->SetBounds(client.Left, client.Top, picker->Width(), picker->Height());
  picker->SetParent(panel.get());
  TFcPopupPanel* p = panel.get();
  picker->OnSetBtnClick = [p](TObject*) { p->Close(); };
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
    TFlagScope fromPopup(FTimeFromPopup);
    SetTime(picker->Time());
  }
}

void TFcDateTimeEdit::DropDownCalendar() {
  if (!Parent()) return;
  const bool autoSelect = AutoSelect();
  SetAutoSelect(false);
  std::unique_ptr<TFcPopupPanel> panel;
  try {
    panel = MakePopupPanel();
    auto* calendar = new TFcCalendar(panel.get());
    calendar->SetThemeAware(UseThemes());
    calendar->SetColor(Color());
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
    const double day = WholeDays(FValue);
    if (day == 0) calendar->SetDate(::Date());
    else if (FMaxDate != 0 && day > FMaxDate) calendar->SetDate(FMaxDate);
    else if (FMinDate != 0 && day < FMinDate) calendar->SetDate(FMinDate);
    else calendar->SetDate(day);
    if ((FrameVisible() && !UseThemes() && FrameStyle() == fsFlat) || FrameStyle() == fsFlatBold) {
      calendar->SetBorderOuter(fsFlat);
      calendar->SetFlatColor(FrameColor());
    }
    const TRect client = panel->ClientRect();
    calendar->SetBounds(client.Left, client.Top, calendar->Width(), calendar->Height());
    calendar->SetParent(panel.get());
    TFcPopupPanel* p = panel.get();
    calendar->OnClick = [p](TObject*) { p->Close(); };
    FPopupPanel = p;
    bool accepted;
    {
      TFlagScope suppress(FSuppressExitValidation);
      accepted = panel->Popup(this);
    }
    FPopupPanel = nullptr;
    if (accepted) {
      TFlagScope fromPopup(FDateFromPopup);
      if (calendar->Cleared()) Clear();
      else SetDate(calendar->Date());
    }
  } catch (...) {
    FPopupPanel = nullptr;
    SetAutoSelect(autoSelect);
    throw;
  }
  SetAutoSelect(autoSelect);
}

static const classes::TPublished<TFcClockFaceColors, TPersistent> FcClockFaceColorsInfo([](auto& p) {
  using C = TFcClockFaceColors;
  p.Int("Face", &C::Face, &C::SetFace).Default(clBtnFace).Idents(ColorIdents());
  p.Int("Hands", &C::Hands, &C::SetHands).Default(clWindowText).Idents(ColorIdents());
  p.Int("Numbers", &C::Numbers, &C::SetNumbers).Default(clWindowText).Idents(ColorIdents());
  p.Int("HourTicks", &C::HourTicks, &C::SetHourTicks).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("MinuteTicks", &C::MinuteTicks, &C::SetMinuteTicks).Default(clWindowText).Idents(ColorIdents());
});

static const classes::TPublished<TFcCalendarColors, TPersistent> FcCalendarColorsInfo([](auto& p) {
  using C = TFcCalendarColors;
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
  using E = TFcDateTimeEdit;
  p.Enum("EditType", &E::EditType, &E::SetEditType).Default(etDate);
  p.String("Format", &E::Format, &E::SetFormat);
  p.Float("Date", &E::Date, &E::SetDate).Stored(&E::IsDateStored);
  p.Float("Time", &E::Time, &E::SetTime).Stored(&E::IsTimeStored);
  p.Float("MinDate", &E::MinDate, &E::SetMinDate).Stored(&E::IsMinDateStored);
  p.Float("MaxDate", &E::MaxDate, &E::SetMaxDate).Stored(&E::IsMaxDateStored);
  p.template Set<TFcCalendarElement>("CalendarElements", &E::CalendarElements, &E::SetCalendarElements)
      .Default(CalendarElementsDefault);
  p.Enum("FirstDayOfWeek", &E::FirstDayOfWeek, &E::SetFirstDayOfWeek).Default(fdowLocale);
  p.String("CaptionTodayBtn", &E::CaptionTodayBtn, &E::SetCaptionTodayBtn);
  p.String("CaptionClearBtn", &E::CaptionClearBtn, &E::SetCaptionClearBtn);
  p.String("CaptionAM", &E::CaptionAM, &E::SetCaptionAM);
  p.String("CaptionPM", &E::CaptionPM, &E::SetCaptionPM);
  p.String("CaptionSet", &E::CaptionSet, &E::SetCaptionSet);
  p.Object("CalendarColors", &E::CalendarColors, &E::SetCalendarColors);
  p.Object("ClockFaceColors", &E::ClockFaceColors, &E::SetClockFaceColors);
  p.Int("PopupButtonColor", &E::PopupButtonColor, &E::SetPopupButtonColor).Default(clBtnFace).Idents(ColorIdents());
  p.Int("PopupButtonFontColor", &E::PopupButtonFontColor, &E::SetPopupButtonFontColor)
      .Default(clWindowText)
      .Idents(ColorIdents());
  p.Bool("RestrictMinutes", &E::RestrictMinutes, &E::SetRestrictMinutes).Default(false);
  p.Bool("ShowHowToUseHint", &E::ShowHowToUseHint, &E::SetShowHowToUseHint).Default(true);
  p.String("HowToUseMsg", &E::HowToUseMsg, &E::SetHowToUseMsg);
  p.Bool("DropButtonVisible", &E::DropButtonVisible, &E::SetDropButtonVisible).Default(true);
  p.Bool("BeepOnInvalidKey", &E::BeepOnInvalidKey, &E::SetBeepOnInvalidKey).Default(true);
  p.Event("OnDateTimeChange", &E::OnDateTimeChange);
  p.Event("OnInvalidDate", &E::OnInvalidDate);
  p.Event("OnInvalidTime", &E::OnInvalidTime);
  p.Event("OnGetBoldDays", &E::OnGetBoldDays);
  p.Event("OnGetDayFormat", &E::OnGetDayFormat);
  p.Event("OnGetWeekNumber", &E::OnGetWeekNumber);
  p.Event("OnViewDateChange", &E::OnViewDateChange);
  p.Event("OnDropDown", &E::OnDropDown);
  p.Event("OnCloseUp", &E::OnCloseUp);
});
