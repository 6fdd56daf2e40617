#pragma once
// Dates and times picked and typed: the readers of typed dates and times (TextToDate,
// TextToTime), the clock-face time picker (TFcTimePicker), the month calendar (TFcCalendar)
// and the pop-up containers that drop either of them under an edit (TFcPopupPanel, shown in a
// short-lived top-level TFcPopup while a small modal loop runs), and the date and time edit
// that drops them down (TFcDateTimeEdit).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/base/FcPanel.h"
#include "controls/input/FcEdit.h"
#include "controls/input/FcSpnEdt.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/DateTime.h"

namespace fc {
// A caption's accelerator and what it does (while Active).
struct TAccelAction {
  bool Active;
  std::string Caption;
  std::function<void()> Action;
};
// Runs the action of the first active caption whose accelerator Key is; false when none is.
bool RunAccelerator(UINT Key, std::initializer_list<TAccelAction> Actions);
}  // namespace fc

// ---- The library's texts ----
inline constexpr const char* SFcTodayBtn = "Today";
inline constexpr const char* SFcClearBtn = "Clear";
inline constexpr const char* SFcAM = "AM";
inline constexpr const char* SFcPM = "PM";
inline constexpr const char* SFcSetBtn = "Set";
inline constexpr const char* SFcClockHowToUse =
    "Left-click to set Hour\rRight-click to set Minute\r    Ctrl key restricts to %d minutes";
inline constexpr const char* SFcDateExceedsMax = "Date exceeds maximum of %s";
inline constexpr const char* SFcDateBelowMin = "Date is less than minimum of %s";
inline constexpr const char* SFcDateBeyondRange = "Date is beyond valid date range";
inline constexpr const char* SFcNotADate = "'%s' is not a valid date";
inline constexpr const char* SFcNotATime = "'%s' is not a valid time";

class EFcCalendarError : public Exception {
 public:
  using Exception::Exception;
};

// ---- Reading typed dates and times ----

// The letters of Letters in the order they first appear in Format (ASCII upper case):
// "yyyy-M-d" with "DMY" gives "YMD".
std::string ExtractFormatOrder(const std::string& Format, const std::string& Letters);
// 0 neither letter nor digit, -1 a letter (of any script), 1 an ASCII digit.
int TokenCharClass(char32_t Ch);
// Drops leading class-0 characters from Rest, moves the longest run of one class into Token
// and returns its class (0 with an empty token when nothing is left).
int ExtractToken(std::string& Rest, std::string& Token);
// The full name of Month (1..12) in the user's locale (0x0400) or in US English (0x0409).
std::string LocaleMonthName(uint32_t Locale, int Month);
// The month 1..12 whose short or long name (locale's, user's or US English) is Name, already
// upper-cased; -1 when none is.
int MonthFromName(const std::string& Name);
// -1 for an AM designator ("AM", "A" or the locale's), 1 for a PM one, 0 otherwise.
int AmPmIndicator(const std::string& Word);
// A typed date in the locale's field order, with any separators, month names, compact digit
// runs and a missing year or month taken from today. Empty text: 0 and true. Text whose fields
// form no date: 0 and false.
bool TextToDate(const std::string& Text, TDateTime& Date);
// A typed time of day in the locale's field order, with compact runs and AM/PM anywhere. A
// field out of range is corrected and the result is false with the corrected time; no time at
// all gives 0 and false.
bool TextToTime(const std::string& Text, TDateTime& Time);

// A push button of the pop-ups: the visual style's button with ThemeAware and styles on,
// else a classic (or, with Flat, flat) edge filled with ButtonColor; the caption centred in
// FontColor, pushed 2 pixels right and down while Down.
void DrawPopupButton(TCanvas* Canvas, const TRect& Rect, const std::string& Caption, bool ThemeAware, bool Down,
                     bool Flat, TColor FontColor, TColor ButtonColor);

// ---- Clock-face time picker ----

class TFcTimePicker;

// The five colours of the clock face; every change repaints the picker that owns them.
class TFcClockFaceColors : public TPersistent {
 public:
  explicit TFcClockFaceColors(TFcTimePicker* Owner = nullptr) : FOwner(Owner) {}
  TColor GetColor(int Index) const;
  void SetColor(int Index, TColor Value);
  TColor Face() const { return GetColor(0); }
  void SetFace(TColor Value) { SetColor(0, Value); }
  TColor Hands() const { return GetColor(1); }
  void SetHands(TColor Value) { SetColor(1, Value); }
  TColor Numbers() const { return GetColor(2); }
  void SetNumbers(TColor Value) { SetColor(2, Value); }
  TColor HourTicks() const { return GetColor(3); }
  void SetHourTicks(TColor Value) { SetColor(3, Value); }
  TColor MinuteTicks() const { return GetColor(4); }
  void SetMinuteTicks(TColor Value) { SetColor(4, Value); }
  void Assign(TPersistent* Source) override;

 private:
  TFcTimePicker* FOwner;
  TColor FColors[5] = {clBtnFace, clWindowText, clWindowText, clBtnShadow, clWindowText};
};

// An analogue clock on which the left button sets the hour and the right button the minute
// (snapped to RestrictMinutesBy with Ctrl or RestrictMinutes), with AM and PM items, a band
// showing the time and an optional Set button. Seconds are always 0.
class TFcTimePicker : public TFcCustomPanel {
 public:
  explicit TFcTimePicker(TComponent* AOwner);
  ~TFcTimePicker() override;

  TColor ButtonColor() const { return FButtonColor; }
  virtual void SetButtonColor(TColor Value) { Store(FButtonColor, Value); }
  TColor ButtonFontColor() const { return FButtonFontColor; }
  virtual void SetButtonFontColor(TColor Value) { Store(FButtonFontColor, Value); }
  // Empty: the library's "AM", "PM" and "Set".
  const std::string& CaptionAM() const { return FCaptionAM; }
  virtual void SetCaptionAM(const std::string& Value);
  const std::string& CaptionPM() const { return FCaptionPM; }
  virtual void SetCaptionPM(const std::string& Value);
  const std::string& CaptionSet() const { return FCaptionSet; }
  virtual void SetCaptionSet(const std::string& Value);
  TFcClockFaceColors* ClockFaceColors() const { return FClockFaceColors.get(); }
  virtual void SetClockFaceColors(TFcClockFaceColors* Value) { FClockFaceColors->Assign(Value); }
  // Empty: "h:mm ampm".
  const std::string& Format() const { return FFormat; }
  virtual void SetFormat(const std::string& Value) { Store(FFormat, Value); }
  const std::string& HowToUseMsg() const { return FHowToUseMsg; }
  void SetHowToUseMsg(const std::string& Value) { FHowToUseMsg = Value; }
  // A step below 1 is stored as 1.
  int RestrictMinutesBy() const { return FRestrictMinutesBy; }
  void SetRestrictMinutesBy(int Value) { FRestrictMinutesBy = Value < 1 ? 1 : Value; }
  bool RestrictMinutes() const { return FRestrictMinutes; }
  void SetRestrictMinutes(bool Value) { FRestrictMinutes = Value; }
  bool ShowHowToUseHint() const { return FShowHowToUseHint; }
  void SetShowHowToUseHint(bool Value) { FShowHowToUseHint = Value; }
  bool ShowSetButton() const { return FShowSetButton; }
  virtual void SetShowSetButton(bool Value) { Store(FShowSetButton, Value); }
  bool ShowTime() const { return FShowTime; }
  virtual void SetShowTime(bool Value) { Store(FShowTime, Value); }
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value) { Store(FThemeAware, Value); }
  TDateTime Time() const { return FTime; }
  // Hours and minutes of Value; OnChange when they differ from Time.
  virtual void SetTime(TDateTime Value);
  bool IsPM() const { return FPM; }
  // 1..12 from the face, or 0..23, in the present half of the day; the minute is kept.
  void SetHour(int Hour);
  void SetMinute(int Minute);
  void SetAM();
  void SetPM();
  void AddHours(int N);
  void AddMinutes(int N);
  // The hour (1..12) and minute (0..59) under a client point, as the face divides its sectors.
  int HourAt(int X, int Y) const;
  int MinuteAt(int X, int Y, bool Snap) const;
  // Set by the edits on the picker they drop down: the picker leaves the focus where it is.
  bool InPopup() const { return FInPopup; }
  void SetInPopup(bool Value) { FInPopup = Value; }
  // Layout (client coordinates).
  TRect ClockRect() const { return FClockRect; }
  TPoint ClockCenter() const { return FCenter; }
  int ClockRadius() const { return FRadius; }
  TRect AMRect() const { return FAMRect; }
  TRect PMRect() const { return FPMRect; }
  TRect SetRect() const { return FSetRect; }
  TRect TimeRect() const { return FTimeRect; }
  // The hint window is shown over the clock.
  bool HintShowing() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSetBtnClick;
  TNotifyEvent OnSetTime;

  void Invalidate() override;
  void Repaint() override;

 protected:
  virtual void DrawClockFace(const TRect& ClockRect, TPoint Center, int Radius);
  virtual void Change();
  virtual void DoSetBtnClick();
  void Paint() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

 private:
  enum TPressOn { poNone, poAM, poPM, poSet, poClock };
  void Measure();
  void Layout();
  void Remeasure();
  bool OnClock(int X, int Y) const;
  std::string AMText() const;
  std::string PMText() const;
  std::string SetText() const;
  bool Flat() const;
  void UpdateHint(int X, int Y);
  void HideHint();
  void StoreTime(int Hour, int Minute);

  TColor FButtonColor = clBtnFace;
  TColor FButtonFontColor = clWindowText;
  std::string FCaptionAM, FCaptionPM, FCaptionSet, FFormat, FHowToUseMsg;
  std::unique_ptr<TFcClockFaceColors> FClockFaceColors;
  int FRestrictMinutesBy = 5;
  bool FRestrictMinutes = false;
  bool FShowHowToUseHint = true;
  bool FShowSetButton = false;
  bool FShowTime = true;
  bool FThemeAware = true;
  TDateTime FTime = -1;
  bool FPM = false;
  bool FForce = false;
  bool FInPopup = false;
  TRect FTimeRect, FClockRect, FAMRect, FPMRect, FSetRect;
  TPoint FCenter;
  int FRadius = 0;
  int FDigitWidth = 7, FDigitHeight = 13;
  bool FLeftDown = false, FRightDown = false;
  TPressOn FPressOn = poNone;
  int FLastMinute = 0;
  THintWindow* FHint = nullptr;
  TPoint FHintPos{-1, -1};
  std::unique_ptr<TTimer> FHintTimer;
};

// ---- Month calendar ----

class TFcCalendar;

// The seven colours of the calendar; every change repaints the calendar that owns them.
class TFcCalendarColors : public TPersistent {
 public:
  explicit TFcCalendarColors(TFcCalendar* Owner = nullptr) : FOwner(Owner) {}
  TColor GetColor(int Index) const;
  void SetColor(int Index, TColor Value);
  TColor Days() const { return GetColor(0); }
  void SetDays(TColor Value) { SetColor(0, Value); }
  TColor FillDays() const { return GetColor(1); }
  void SetFillDays(TColor Value) { SetColor(1, Value); }
  TColor DaysOfWeek() const { return GetColor(2); }
  void SetDaysOfWeek(TColor Value) { SetColor(2, Value); }
  TColor Lines() const { return GetColor(3); }
  void SetLines(TColor Value) { SetColor(3, Value); }
  TColor SelectedDateBack() const { return GetColor(4); }
  void SetSelectedDateBack(TColor Value) { SetColor(4, Value); }
  TColor SelectedDateFore() const { return GetColor(5); }
  void SetSelectedDateFore(TColor Value) { SetColor(5, Value); }
  TColor TodaysDateFrame() const { return GetColor(6); }
  void SetTodaysDateFrame(TColor Value) { SetColor(6, Value); }
  void Assign(TPersistent* Source) override;

 private:
  TFcCalendar* FOwner;
  TColor FColors[7] = {clWindowText, clBtnShadow, clWindowText, clBtnShadow, clHighlight, clHighlightText, 0x000080};
};

enum TFcFirstDayOfWeek { fdowMonday, fdowTuesday, fdowWednesday, fdowThursday, fdowFriday, fdowSaturday, fdowSunday,
                         fdowLocale };
const classes::TEnumInfo& EnumInfo(TFcFirstDayOfWeek);
enum TFcCalendarElement { ceYear, ceMonth, ceArrows, ceWeekNumbers, ceDaysOfWeek, ceFillDays, ceTodayButton,
                          ceClearButton };
const classes::TEnumInfo& EnumInfo(TFcCalendarElement);
using TFcCalendarElements = TSet<TFcCalendarElement>;
inline constexpr TFcCalendarElements CalendarElementsDefault{ceYear,       ceMonth,       ceArrows,     ceDaysOfWeek,
                                                             ceFillDays,   ceTodayButton, ceClearButton};

using TFcGetBoldDaysEvent = std::function<void(TObject* Sender, uint16_t Year, uint16_t Month, uint32_t& Bitmask)>;
using TFcGetDayFormatEvent =
    std::function<void(TObject* Sender, TDateTime DayDate, uint16_t Year, uint16_t Month, uint16_t Day,
                       TColor& DayColor, TColor& DayFontColor, TFontStyles& DayFontStyle)>;
using TFcGetWeekNumberEvent = std::function<void(TObject* Sender, TDateTime WeekDate, int& WeekNumber)>;
using TFcViewDateChangeEvent = std::function<void(TObject* Sender, TDateTime ViewDate)>;
using TFcAllowEvent = std::function<void(TObject* Sender, bool& Allow)>;

// ---- Pop-up containers ----

// The window message that ends a pop-up's loop and frees the pop-up window.
inline constexpr UINT FcPopupCloseMessage = 9251;

// The framed panel with the pop-up look: a popup frame around a 2-pixel border ring.
class TFcCustomPopup : public TFcCustomPanel {
 public:
  explicit TFcCustomPopup(TComponent* AOwner);
};

class TFcPopup;

// Holds the content of a drop-down (a calendar or a time picker) and shows it under a control
// in a top-level TFcPopup while a modal loop runs: Popup returns true when Close ended it,
// false when the user dismissed it (Esc, a click outside, the application deactivated).
class TFcPopupPanel : public TFcCustomPopup {
 public:
  explicit TFcPopupPanel(TComponent* AOwner);
  ~TFcPopupPanel() override;

  bool Popup(TControl* Control) { return Popup(Control, -1, -1); }
  // At offset (X, Y) from the control's top-left corner; (-1, -1): under the control, lined
  // up as Alignment says.
  bool Popup(TControl* Control, int X, int Y);
  void Close();
  bool IsPoppedUp() const { return FPopup != nullptr; }
  // The window showing the content while it is up.
  TFcPopup* PopupWindow() const { return FPopup; }
  TControl* Control() const { return FControl; }

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

 protected:
  void DestroyWnd() override;

 private:
  friend class TFcPopup;
  void Show(TControl* Control, int X, int Y);
  bool RunLoop();
  void Hide();
  TFcPopup* FPopup = nullptr;
  TControl* FControl = nullptr;
};

// The short-lived top-level window (WS_POPUP) the content moves into while shown. Keys typed
// while it is up go to the content's first enabled and visible windowed child; Esc ends it
// as dismissed.
class TFcPopup : public TFcCustomPopup {
 public:
  TFcPopup(TFcPopupPanel* Panel);
  TFcPopupPanel* PopupPanel() const { return FPanel; }
  TControl* Target() const { return FTarget; }
  TWinControl* FirstChild() const { return FFirstChild; }
  bool Cancelled() const { return FCancelled; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  friend class TFcPopupPanel;
  TFcPopupPanel* FPanel;
  TControl* FTarget = nullptr;
  TWinControl* FFirstChild = nullptr;
  bool FCancelled = true;
};

class TFcCalendar;

// The year field of the calendar: a spinner shown over the title's year; Enter, Esc and the
// loss of the focus hide it.
class TFcYearSpinner : public TFcSpinner {
 public:
  explicit TFcYearSpinner(TFcCalendar* Calendar);
  TFcCalendar* Calendar() const { return FCalendar; }

 protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void WMKillFocus(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;

 private:
  TFcCalendar* FCalendar;
};

// One month as six weeks under a title (month, year, arrows), with weekday names, optional
// ISO week numbers and Today and Clear buttons. MinDate and MaxDate bound the days that can
// be chosen and the months that can be shown.
class TFcCalendar : public TFcCustomPanel {
 public:
  // Element codes (hit-test order 9 down to 0; 7 is none).
  enum { ceTitle = 0, ceMonthName = 1, ceLeftArrow = 2, ceRightArrow = 3, ceWeekColumn = 4, ceGrid = 5,
         ceDayNames = 6, ceNone = 7, ceToday = 8, ceClear = 9 };

  explicit TFcCalendar(TComponent* AOwner);
  ~TFcCalendar() override;

  TColor ButtonColor() const { return FButtonColor; }
  virtual void SetButtonColor(TColor Value) { Store(FButtonColor, Value); }
  TColor ButtonFontColor() const { return FButtonFontColor; }
  virtual void SetButtonFontColor(TColor Value) { Store(FButtonFontColor, Value); }
  TFcCalendarColors* CalendarColors() const { return FCalendarColors.get(); }
  virtual void SetCalendarColors(TFcCalendarColors* Value) { FCalendarColors->Assign(Value); }
  const std::string& CaptionClearBtn() const { return FCaptionClear; }
  virtual void SetCaptionClearBtn(const std::string& Value);
  const std::string& CaptionTodayBtn() const { return FCaptionToday; }
  virtual void SetCaptionTodayBtn(const std::string& Value);
  TDateTime Date() const { return FDate; }
  // EFcCalendarError outside MinDate..MaxDate.
  virtual void SetDate(TDateTime Value);
  TDateTime MinDate() const { return FMinDate; }
  virtual void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  virtual void SetMaxDate(TDateTime Value);
  TFcFirstDayOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  virtual void SetFirstDayOfWeek(TFcFirstDayOfWeek Value);
  TFcCalendarElements Elements() const { return FElements; }
  virtual void SetElements(TFcCalendarElements Value);
  bool ShowDays() const { return FShowDays; }
  virtual void SetShowDays(bool Value);
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value) { Store(FThemeAware, Value); }
  // The first day of the month shown, and the date in the top-left cell.
  TDateTime ViewDate() const { return FViewDate; }
  virtual void SetViewDate(TDateTime Value);
  TDateTime FirstVisibleDate() const { return FFirstVisible; }
  // 0 Monday … 6 Sunday.
  int EffectiveFirstDay() const { return FFirstDay; }
  // The Clear button cleared the date (never reset).
  bool Cleared() const { return FCleared; }
  int HotElement() const { return FHotElement; }
  int PressedElement() const { return FPressedElement; }
  // The element under a client point, and an element's rectangle.
  int ElementAt(TPoint P);
  TRect ElementRect(int Code);
  // The date of the drawn cell under a client point (0 for none).
  TDateTime DateAt(TPoint P);
  // The rectangle of the cell of Value (empty when it is not shown).
  TRect DayRect(TDateTime Value);
  TFcYearSpinner* YearSpinner() const { return FYearSpinner; }
  bool YearSpinnerShown() const { return FYearSpinnerShown; }
  // Today and Clear as their buttons do them.
  void DoToday();
  void DoClear();

  TNotifyEvent OnChange;
  TFcGetBoldDaysEvent OnGetBoldDays;
  TFcGetDayFormatEvent OnGetDayFormat;
  TFcGetWeekNumberEvent OnGetWeekNumber;
  TFcViewDateChangeEvent OnViewDateChange;
  TFcAllowEvent OnToday;
  TFcAllowEvent OnClear;

 protected:
  virtual void InternalSetDate(TDateTime Value);
  virtual void SetHotElement(int Code);
  virtual void SetPressedElement(int Code);
  virtual void Change();
  virtual uint32_t GetBoldDays(int Year, int Month);
  virtual bool CanClear();
  virtual bool CanToday();
  virtual void ViewDateChange();
  void Paint() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Click() override;
  void DblClick() override;
  void WndProc(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

 private:
  friend class TFcYearSpinner;
  struct TLayout {
    TRect Title, Month, Left, Right, Week, Grid, Names, Today, Clear, Buttons;
    int CellW = 0, CellH = 0;
  };
  void Measure();
  void Remeasure();
  TLayout Layout();
  bool Flat() const;
  bool InRange(TDateTime Value) const;
  void ApplyFirstDay();
  void ComputeFirstVisible();
  void ArrowTick();
  void MoveMonths(int N);
  void ShowYearSpinner();
  void HideYearSpinner();
  void ShowMonthMenu(TPoint Client);
  std::string TodayText() const;
  std::string ClearText() const;

  TColor FButtonColor = clBtnFace;
  TColor FButtonFontColor = clWindowText;
  std::unique_ptr<TFcCalendarColors> FCalendarColors;
  std::string FCaptionClear, FCaptionToday;
  TDateTime FDate = 0, FMinDate = 0, FMaxDate = 0;
  TFcFirstDayOfWeek FFirstDayOfWeek = fdowLocale;
  TFcCalendarElements FElements = CalendarElementsDefault;
  bool FShowDays = true;
  bool FThemeAware = true;
  TDateTime FViewDate = 0, FFirstVisible = 0;
  int FFirstDay = 0;
  int FDigitWidth = 7, FTextHeight = 13, FTodayWidth = 0, FClearWidth = 0;
  int FHotElement = ceNone, FPressedElement = ceNone;
  TRect FPressedRect;
  bool FIgnoreClick = false;
  bool FForce = false;
  bool FYearSpinnerShown = false;
  bool FCleared = false;
  TDateTime FToday = 0;
  std::unique_ptr<TTimer> FTodayTimer;
  std::unique_ptr<TTimer> FArrowTimer;
  int FArrowTicks = 0;
  std::unique_ptr<TPopupMenu> FMonthMenu;
  TFcYearSpinner* FYearSpinner = nullptr;
};

// ---- The date and time edit ----

enum TFcDTEditType { etDate, etTime };
const classes::TEnumInfo& EnumInfo(TFcDTEditType);
using TFcDateTimeChangeEvent = std::function<void(TObject* Sender, TDateTime DateTime)>;
using TFcInvalidDateEvent =
    std::function<void(TObject* Sender, bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewDate)>;
using TFcInvalidTimeEvent =
    std::function<void(TObject* Sender, bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewTime)>;

// The date-time edit's model on an edit class Base (the framed edit for TFcDateTimeEdit, the
// data-aware edit for TFcDBDateTimeEdit): one date (etDate) or time of day (etTime), shown in
// Format. Typed text is read at once; Up/Down, Page Up/Down and "+"/"-" step the value; the
// drop button opens a month calendar or a clock face under the edit. MinDate and MaxDate bound
// the dates. A descendant may refuse every change of the value (CanChangeValue). The member
// definitions are instantiated for the two edits in FcPopupsDateTimeEdit.
template <class Base>
class TFcDateTimeEditPart : public Base {
 public:
  explicit TFcDateTimeEditPart(TComponent* AOwner);
  ~TFcDateTimeEditPart() override;

  TFcDTEditType EditType() const { return FEditType; }
  virtual void SetEditType(TFcDTEditType Value);
  // Empty: "ddddd" for dates, "t" for times.
  const std::string& Format() const { return FFormat; }
  virtual void SetFormat(const std::string& Value);
  // The whole value (0: empty).
  TDateTime Value() const { return FValue; }
  // Shows Value through the setter of the edit's type; 0 clears the edit.
  void SetValue(TDateTime Value);
  virtual TDateTime GetDate() const { return DateOf(FValue); }
  TDateTime Date() const { return GetDate(); }
  // EFcCalendarError for a date outside MinDate..MaxDate; the edit becomes a date edit.
  virtual void SetDate(TDateTime Value);
  bool IsDateStored() const { return FEditType == etDate; }
  virtual TDateTime GetTime() const { return TimeOf(FValue); }
  TDateTime Time() const { return GetTime(); }
  // The edit becomes a time edit.
  virtual void SetTime(TDateTime Value);
  bool IsTimeStored() const { return FEditType == etTime; }
  TDateTime MinDate() const { return FMinDate; }
  virtual void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  virtual void SetMaxDate(TDateTime Value);
  bool IsMinDateStored() const { return FMinDate != 0; }
  bool IsMaxDateStored() const { return FMaxDate != 0; }
  TFcCalendarElements CalendarElements() const { return FCalendarElements; }
  void SetCalendarElements(TFcCalendarElements Value) { FCalendarElements = Value; }
  TFcFirstDayOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TFcFirstDayOfWeek Value) { FFirstDayOfWeek = Value; }
  // Captions of the pop-ups; empty: the library's own.
  const std::string& CaptionTodayBtn() const { return FCaptionToday; }
  void SetCaptionTodayBtn(const std::string& Value) { FCaptionToday = Value; }
  const std::string& CaptionClearBtn() const { return FCaptionClear; }
  void SetCaptionClearBtn(const std::string& Value) { FCaptionClear = Value; }
  const std::string& CaptionAM() const { return FCaptionAM; }
  void SetCaptionAM(const std::string& Value) { FCaptionAM = Value; }
  const std::string& CaptionPM() const { return FCaptionPM; }
  void SetCaptionPM(const std::string& Value) { FCaptionPM = Value; }
  const std::string& CaptionSet() const { return FCaptionSet; }
  void SetCaptionSet(const std::string& Value) { FCaptionSet = Value; }
  TFcCalendarColors* CalendarColors() const { return FCalendarColors.get(); }
  virtual void SetCalendarColors(TFcCalendarColors* Value) { FCalendarColors->Assign(Value); }
  TFcClockFaceColors* ClockFaceColors() const { return FClockFaceColors.get(); }
  virtual void SetClockFaceColors(TFcClockFaceColors* Value) { FClockFaceColors->Assign(Value); }
  TColor PopupButtonColor() const { return FPopupButtonColor; }
  void SetPopupButtonColor(TColor Value) { FPopupButtonColor = Value; }
  TColor PopupButtonFontColor() const { return FPopupButtonFontColor; }
  void SetPopupButtonFontColor(TColor Value) { FPopupButtonFontColor = Value; }
  bool RestrictMinutes() const { return FRestrictMinutes; }
  void SetRestrictMinutes(bool Value) { FRestrictMinutes = Value; }
  bool ShowHowToUseHint() const { return FShowHowToUseHint; }
  void SetShowHowToUseHint(bool Value) { FShowHowToUseHint = Value; }
  const std::string& HowToUseMsg() const { return FHowToUseMsg; }
  void SetHowToUseMsg(const std::string& Value) { FHowToUseMsg = Value; }
  // The pop-up panel while the calendar or clock is dropped down.
  TFcPopupPanel* PopupPanel() const { return FPopupPanel; }
  // Empties the text and the value.
  virtual void Clear();

  TFcDateTimeChangeEvent OnDateTimeChange;
  TFcInvalidDateEvent OnInvalidDate;
  TFcInvalidTimeEvent OnInvalidTime;
  TFcGetBoldDaysEvent OnGetBoldDays;
  TFcGetDayFormatEvent OnGetDayFormat;
  TFcGetWeekNumberEvent OnGetWeekNumber;
  TFcViewDateChangeEvent OnViewDateChange;

  void Loaded() override;

 protected:
  // Whether the value may change now (stepping, setting, clearing); true here.
  virtual bool CanChangeValue() { return true; }
  // Shows Value as one that was not entered (as a value read from elsewhere).
  void ShowValue(TDateTime Value);
  // Reads the text when the edit is left: the invalid-text events decide on text that does
  // not read; a date outside the limits gets the range message. A refused text (a date outside
  // the limits, or what RefusalOfText names) is reported in a message box, TextRefused runs
  // and the edit takes the focus back. False when the focus or the invalid text stays.
  bool ValidateOnExit();
  // The message that refuses the text as it stands when the edit is left; empty (here always)
  // when the text goes on to the invalid-text events and the range test.
  virtual std::string RefusalOfText() { return {}; }
  // After the edit's text was refused on leaving; the edit keeps its value here.
  virtual void TextRefused() {}
  // EFcCalendarError when the date of Value lies outside MinDate..MaxDate.
  void CheckDateRange(TDateTime Value) const;
  virtual void DropDownCalendar();
  virtual void DropDownTimePicker();
  virtual void DoDateTimeChange(TDateTime DateTime);
  virtual void DoInvalidDate(bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewDate);
  virtual void DoInvalidTime(bool& KeepFocused, bool& KeepInvalidText, TDateTime& NewTime);
  void DropDown() override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void WndProc(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  // Fires OnDateTimeChange when the value's date (etDate) or time of day (etTime) differs from
  // the one last reported.
  void ReportChange();
  // Writes the value into the text in the edit's format.
  void UpdateText();
  // Reads the text into the value (as typing does).
  void ParseText();
  // Reads the text, lets the invalid-text events decide on what cannot be read, and tests a
  // date against the limits (EFcCalendarError).
  bool ValidateText();

 private:
  // Moves a date into MinDate..MaxDate.
  void ClampDate(TDateTime NewMin, TDateTime NewMax);
  void Step(int Amount, bool Months, bool Years, bool Hours);
  // The pop-up panel with the edit's font, on the edit's parent.
  std::unique_ptr<TFcPopupPanel> MakePopupPanel();

  TFcDTEditType FEditType = etDate;
  std::string FFormat;
  TDateTime FValue = 0;
  TDateTime FReportedValue = 0;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  bool FDateEntered = false, FTimeEntered = false;
  bool FSettingDate = false, FSettingTime = false;
  bool FDateFromPopup = false, FTimeFromPopup = false;
  bool FFormattingText = false;
  bool FSuppressExitValidation = false;
  TFcCalendarElements FCalendarElements = CalendarElementsDefault;
  TFcFirstDayOfWeek FFirstDayOfWeek = fdowLocale;
  std::string FCaptionToday, FCaptionClear, FCaptionAM, FCaptionPM, FCaptionSet;
  std::unique_ptr<TFcCalendarColors> FCalendarColors;
  std::unique_ptr<TFcClockFaceColors> FClockFaceColors;
  TColor FPopupButtonColor = clBtnFace;
  TColor FPopupButtonFontColor = clWindowText;
  bool FRestrictMinutes = false;
  bool FShowHowToUseHint = true;
  std::string FHowToUseMsg;
  TFcPopupPanel* FPopupPanel = nullptr;
};

class TFcDateTimeEdit : public TFcDateTimeEditPart<TFcCustomEdit> {
 public:
  explicit TFcDateTimeEdit(TComponent* AOwner) : TFcDateTimeEditPart<TFcCustomEdit>(AOwner) {}
};

extern template class TFcDateTimeEditPart<TFcCustomEdit>;

namespace fc {
// Publishes the settings and events of a date-time edit E.
template <class E>
void PublishDateTimeEdit(classes::TPublisher<E>& p) {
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
}
}  // namespace fc
