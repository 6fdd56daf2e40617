// The month calendar, its colours and its year spinner.
#include <algorithm>
#include <cmath>

#include "controls/base/FcGrafx.h"
#include "controls/input/FcPopups.h"
#include "platform/controls/Calendar.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

// Builds the name table on the first call and returns that same static object on every later call.
const classes::TEnumInfo& EnumInfo(TFcFirstDayOfWeek) {
  static const classes::TEnumInfo info{"TFcFirstDayOfWeek",
                                       {"fdowMonday", "fdowTuesday", "fdowWednesday", "fdowThursday", "fdowFriday",
                                        "fdowSaturday", "fdowSunday", "fdowLocale"}};
  return info;
}

const classes::TEnumInfo& EnumInfo(TFcCalendarElement) {
  static const classes::TEnumInfo info{"TFcCalendarElement",
                                       {"ceYear", "ceMonth", "ceArrows", "ceWeekNumbers", "ceDaysOfWeek", "ceFillDays",
                                        "ceTodayButton", "ceClearButton"}};
  return info;
}

// ---- TFcCalendarColors ----

TColor TFcCalendarColors::GetColor(int Index) const { return Index >= 0 && Index < 7 ? FColors[Index] : 0x1FFFFFFF; }

// Indexes outside 0..6 are ignored. Each accepted change repaints the owning control, if there is
// one.
void TFcCalendarColors::SetColor(int Index, TColor Value) {
  if (Index < 0 || Index >= 7) return;
  FColors[Index] = Value;
  if (FOwner) static_cast<TControl*>(FOwner)->Invalidate();
}

// Copies all seven colours through SetColor, so the owner is invalidated once per colour. Any
// other source type falls through to the inherited Assign.
void TFcCalendarColors::Assign(TPersistent* Source) {
  if (auto* colors = dynamic_cast<TFcCalendarColors*>(Source)) {
    for (int i = 0; i < 7; ++i) SetColor(i, colors->GetColor(i));
    return;
  }
  TPersistent::Assign(Source);
}

namespace {

// Uses floor rather than truncation, so a negative value such as -1.5 becomes -2 and not -1.
double WholeDay(TDateTime Value) { return std::floor(static_cast<double>(Value)); }

// Keeps the year and month and sets the day to 1. The time of day is dropped as a side effect.
TDateTime FirstOfMonth(TDateTime Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  return EncodeDate(y, m, 1);
}

// 0 Monday … 6 Sunday.
int MondayIndex(TDateTime Value) { return (DayOfWeek(Value) + 5) % 7; }


// Splits the spare space evenly. For example, an area 100 wide from Left 0 with W 40 gives Left 30
// and Right 70; an odd remainder goes to the right and bottom.
TRect Centered(const TRect& Area, int W, int H) {
  const int l = Area.Left + (Area.Width() - W) / 2, t = Area.Top + (Area.Height() - H) / 2;
  return {l, t, l + W, t + H};
}

}  // namespace

// ---- TFcYearSpinner ----

TFcYearSpinner::TFcYearSpinner(TFcCalendar* Calendar) : TFcSpinner(Calendar), FCalendar(Calendar) {
  // The spinner stays hidden until ShowYearSpinner places it over the title. Its 0..9999 range is
  // narrowed there when date limits are set.
  SetVisible(false);
  SetTabStop(false);
  SetMin(0);
  SetMax(9999);
  SetShowFocusRect(false);
}

void TFcYearSpinner::CreateParams(TCreateParams& Params) {
  TFcSpinner::CreateParams(Params);
  // The assignment replaces the class style inherited from the spinner instead of adding a bit to
  // it.
  Params.WindowClass.style = CS_SAVEBITS;
}

void TFcYearSpinner::KeyDown(WORD& Key, TShiftState Shift) {
  // Enter and Escape close the spinner and hand focus back to the calendar. Tab is swallowed so
  // focus does not leave the spinner by tabbing.
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    Key = 0;
    FCalendar->HideYearSpinner();
    return;
  }
  if (Key == VK_TAB) {
    Key = 0;
    return;
  }
  TFcSpinner::KeyDown(Key, Shift);
}

void TFcYearSpinner::KeyPress(char32_t& Key) {
  // These characters are eaten here, so the base spinner never sees them. Enter, Escape and Tab
  // arrive as characters as well as key-downs.
  if (Key == U'c' || Key == U'C' || Key == U'\r' || Key == 27 || Key == U'\t') {
    Key = 0;
    return;
  }
  TFcSpinner::KeyPress(Key);
}

void TFcYearSpinner::WMKillFocus(TMessage& Message) {
  // The flag check stops a second hide: HideYearSpinner clears the flag before it refocuses the
  // calendar, and that refocus is what ends here.
  TFcSpinner::WMKillFocus(Message);
  if (FCalendar->FYearSpinnerShown) FCalendar->HideYearSpinner();
}

// ---- TFcCalendar ----

TFcCalendar::TFcCalendar(TComponent* AOwner)
    : TFcCustomPanel(AOwner), FCalendarColors(std::make_unique<TFcCalendarColors>(this)) {
  // Child controls are refused and standard mouse events are kept.
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csSetCaption);
  style.Exclude(csNoStdEvents);
  style.Include(csReflector);
  SetControlStyle(style);
  // This size is only a starting point. The SetAutoSize call at the end of the constructor
  // replaces it with the size CanAutoSize computes.
  SetBounds(Left(), Top(), 147, 159);
  SetColor(clWindow);
  FBorderOuter = fsLowered;
  FFlatColorAdjustment = 0;
  SetTabStop(true);
  SetDoubleBuffered(true);
  // The order matters: FViewDate must be set before ComputeFirstVisible reads it. At design time
  // FDate is 0, meaning no date is selected.
  FFirstDay = LocaleFirstDayOfWeek();
  FToday = WholeDay(::Date());
  FDate = HasState(csDesigning) ? TDateTime(0) : FToday;
  FViewDate = FirstOfMonth(FToday);
  ComputeFirstVisible();
  FMonthMenu = std::make_unique<TPopupMenu>(nullptr);
  // Each menu item moves the view by the difference between its month and the viewed month. For
  // example, viewing March and choosing July calls MoveMonths(4).
  for (int m = 1; m <= 12; ++m) {
    auto* item = new TMenuItem(FMonthMenu.get());
    item->SetCaption(FormatSettings().LongMonthNames[m - 1]);
    item->SetTag(m);
    item->OnClick = [this, m](TObject*) {
      int y, vm, d;
      DecodeDate(FViewDate, y, vm, d);
      MoveMonths(m - vm);
    };
    FMonthMenu->Items()->Add(item);
  }
  FYearSpinner = new TFcYearSpinner(this);
  FYearSpinner->SetParent(this);
  // Going past the maximum lands on the maximum's month instead of being ignored. SetViewDate on
  // its own would refuse the move.
  FYearSpinner->OnIncrement = [this](TObject*, int Amount) {
    TDateTime view = IncYear(FViewDate, Amount);
    if (FMaxDate != 0 && view > FMaxDate) view = FirstOfMonth(FMaxDate);
    SetViewDate(view);
  };
  // Going to year 0 or earlier is refused. Going before the minimum is clamped to the minimum's
  // month.
  FYearSpinner->OnDecrement = [this](TObject*, int Amount) {
    int y, m, d;
    DecodeDate(FViewDate, y, m, d);
    if (y - Amount <= 0) return;
    TDateTime view = IncYear(FViewDate, -Amount);
    if (FMinDate != 0 && view < FirstOfMonth(FMinDate)) view = FirstOfMonth(FMinDate);
    SetViewDate(view);
  };
  // The timer checks the clock once a second and repaints only when the day has changed, so the
  // today frame moves at midnight. CreateWnd starts it.
  FTodayTimer = std::make_unique<TTimer>(nullptr);
  FTodayTimer->SetEnabled(false);
  FTodayTimer->SetInterval(1000);
  FTodayTimer->OnTimer = [this](TObject*) {
    const double today = WholeDay(::Date());
    if (today == FToday) return;
    FToday = today;
    Invalidate();
  };
  // The timer ticks every 50 ms while an arrow is held. ArrowTick decides which ticks actually
  // step a month.
  FArrowTimer = std::make_unique<TTimer>(nullptr);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(50);
  FArrowTimer->OnTimer = [this](TObject*) {
    ++FArrowTicks;
    ArrowTick();
  };
  // Measure must run before autosizing is turned on, because CanAutoSize reads the measured widths
  // and heights.
  Measure();
  SetAutoSize(true);
}

// Stops both timers, whose handlers capture this, before the members that own them are destroyed.
TFcCalendar::~TFcCalendar() {
  FArrowTimer->SetEnabled(false);
  FTodayTimer->SetEnabled(false);
}

// An empty custom caption falls back to the default button text.
std::string TFcCalendar::TodayText() const { return FCaptionToday.empty() ? SFcTodayBtn : FCaptionToday; }
std::string TFcCalendar::ClearText() const { return FCaptionClear.empty() ? SFcClearBtn : FCaptionClear; }

bool TFcCalendar::Flat() const {
  return BorderOuter() == fsFlat || BorderOuter() == fsFlatBold || BorderOuter() == fsFlatRounded;
}

// A limit of 0 means that side has no bound. Only the whole day is compared, so any time on the
// last allowed day still counts as in range.
bool TFcCalendar::InRange(TDateTime Value) const {
  const double day = WholeDay(Value);
  return (FMinDate == 0 || day >= FMinDate) && (FMaxDate == 0 || day <= FMaxDate);
}

// Applies the first day here because SetFirstDayOfWeek only stores the value while no handle
// exists.
void TFcCalendar::CreateWnd() {
  TFcCustomPanel::CreateWnd();
  FPressedElement = ceNone;
  ApplyFirstDay();
  FTodayTimer->SetEnabled(true);
}

// -- measuring and layout --

void TFcCalendar::Measure() {
  // The width of the digit "0" is the unit for the column margins and cell widths, and its height
  // is the unit for the row heights.
  const TSize digit = ScreenTextSize(Font(), "0");
  FDigitWidth = digit.cx;
  FTextHeight = digit.cy;
  FTodayWidth = ScreenTextSize(Font(), StripAccelerators(TodayText())).cx;
  FClearWidth = ScreenTextSize(Font(), StripAccelerators(ClearText())).cx;
}

// The order matters: new metrics first, then AdjustSize, which calls CanAutoSize with them, then a
// repaint.
void TFcCalendar::Remeasure() {
  Measure();
  AdjustSize();
  Invalidate();
}

void TFcCalendar::CMFontChanged(TMessage& Message) {
  TFcCustomPanel::CMFontChanged(Message);
  Remeasure();
}

// When FShowDays is false, only the height is set and NewWidth is left as it was.
bool TFcCalendar::CanAutoSize(int& NewWidth, int& NewHeight) {
  const int w = FDigitWidth, t = FTextHeight;
  const bool title = FElements.Contains(ceYear) || FElements.Contains(ceMonth);
  const bool today = FElements.Contains(ceTodayButton), clear = FElements.Contains(ceClearButton);
  // Worked example with t 13, a title, weekday names and one button: 22 + (7*13+16) + 30 = 159.
  int height = title ? t + 9 : 4;
  if (FShowDays) {
    height += FElements.Contains(ceDaysOfWeek) ? 7 * t + 16 : 6 * t + 13;
    if (today || clear) height += t + 17;
    int width = FElements.Contains(ceWeekNumbers) ? 16 * w + 40 : 14 * w + 35;
    const int buttons = today && clear ? FTodayWidth + FClearWidth + 39
                        : today        ? FTodayWidth + 34
                        : clear        ? FClearWidth + 34
                                       : 34;
    // Worked example with w 7, no week numbers and two buttons 30 wide each: max(133, 99) + 28 =
    // 161.
    NewWidth = std::max(width, buttons) + 4 * w;
  }
  NewHeight = height;
  return true;
}

// The layout is rebuilt from the client rectangle on every call and never cached. ElementRect,
// DateAt, DayRect and Paint each call it again.
TFcCalendar::TLayout TFcCalendar::Layout() {
  TLayout l;
  TRect r = ClientRect();
  const int w = FDigitWidth, t = FTextHeight;
  if (FElements.Contains(ceYear) || FElements.Contains(ceMonth)) {
    l.Title = {r.Left, r.Top, r.Right, r.Top + t + 5};
    const std::string year = FElements.Contains(ceYear) ? FormatDateTime(" yyyy", FViewDate) : "";
    const std::string title = FormatDateTime("mmmm", FViewDate) + year;
    const int centre = (l.Title.Left + l.Title.Right) / 2;
    // The month rectangle ends where the year text starts, so a click on the month name opens the
    // menu and a click on the year falls to the title and opens the spinner. For example, centre
    // 80, title width 100 and year width 40 give Right 90.
    l.Month = {l.Title.Left, l.Title.Top, centre + ScreenTextSize(Font(), title).cx / 2 - ScreenTextSize(Font(), year).cx,
               l.Title.Bottom};
    if (FElements.Contains(ceArrows)) {
      l.Left = {l.Title.Left, l.Title.Top, l.Title.Left + t + 5, l.Title.Bottom};
      l.Right = {l.Title.Right - (t + 5), l.Title.Top, l.Title.Right, l.Title.Bottom};
    }
    r.Top = l.Title.Bottom;
  }
  if (!FShowDays) return l;
  // Leaves a margin of about two digit widths on each side of the day area.
  r.Left += 2 * w - 1;
  r.Right -= 2 * w + 1;
  const bool today = FElements.Contains(ceTodayButton), clear = FElements.Contains(ceClearButton);
  if (today || clear) {
    l.Buttons = {r.Left, r.Bottom - (t + 18), r.Right, r.Bottom};
    TRect todayArea = l.Buttons, clearArea = l.Buttons;
    if (today && clear) {
      // The Today area ends at its own width plus half of the width left over. For example,
      // Buttons 10..150 with widths 40 and 50 give (160-90-5)/2 = 32, so Today ends at 72 and
      // Clear starts at 77.
      todayArea.Right = FTodayWidth + (l.Buttons.Left + l.Buttons.Right - FTodayWidth - FClearWidth - 5) / 2;
      clearArea.Left = todayArea.Right + 5;
    }
    if (today) l.Today = Centered(todayArea, FTodayWidth + 17, t + 7);
    if (clear) l.Clear = Centered(clearArea, FClearWidth + 17, t + 7);
    // In right-to-left reading the two buttons trade places.
    if (today && clear && UseRightToLeftReading()) std::swap(l.Today, l.Clear);
    r.Bottom = l.Buttons.Top + 1;
  }
  if (FElements.Contains(ceWeekNumbers)) {
    l.Week = {r.Left, r.Top, r.Left + 2 * w + 10, r.Bottom};
    r.Left = l.Week.Right;
  }
  const int rows = FElements.Contains(ceDaysOfWeek) ? 7 : 6;
  // The minimum of 1 keeps the divisions in DateAt away from zero on a tiny control.
  l.CellW = std::max(1, r.Width() / 7);
  // Takes 2 pixels off for the gap under the weekday names, or 1 without them. For example, a
  // height of 120 with 7 rows gives (120-2)/7 = 16.
  l.CellH = std::max(1, (r.Height() - (rows - 5)) / rows);
  if (FElements.Contains(ceDaysOfWeek)) {
    l.Names = {r.Left, r.Top, r.Right, r.Top + l.CellH};
    // The week-number column starts under the names row so its numbers line up with the day rows.
    if (!l.Week.IsEmpty()) l.Week.Top += l.CellH;
    r.Top = l.Names.Bottom + 2;
  }
  // The grid is always 6 rows of 7 cells, whichever month is shown.
  l.Grid = {r.Left, r.Top, r.Left + 7 * l.CellW, r.Top + 6 * l.CellH};
  return l;
}

// Codes with no matching case get an empty rectangle.
TRect TFcCalendar::ElementRect(int Code) {
  const TLayout l = Layout();
  switch (Code) {
    case ceTitle: return l.Title;
    case ceMonthName: return l.Month;
    case ceLeftArrow: return l.Left;
    case ceRightArrow: return l.Right;
    case ceWeekColumn: return l.Week;
    case ceGrid: return l.Grid;
    case ceDayNames: return l.Names;
    case ceToday: return l.Today;
    case ceClear: return l.Clear;
    default: return {};
  }
}

int TFcCalendar::ElementAt(TPoint P) {
  // Codes are scanned from highest to lowest, and the first non-empty rectangle holding the point
  // wins. Arrows and the month name therefore win over the title band that contains them.
  for (int code = ceClear; code >= ceTitle; --code) {
    if (code == ceNone) continue;
    const TRect r = ElementRect(code);
    if (!r.IsEmpty() && PtInRect(&r, P)) return code;
  }
  return ceNone;
}

TDateTime TFcCalendar::DateAt(TPoint P) {
  const TLayout l = Layout();
  if (!FShowDays || !PtInRect(&l.Grid, P)) return 0;
  // For example, with CellW 18, a point 40 pixels into the grid falls in column 2. The resulting
  // day may belong to the previous or next month.
  const int col = (P.X - l.Grid.Left) / l.CellW, row = (P.Y - l.Grid.Top) / l.CellH;
  const TDateTime day = FFirstVisible + row * 7 + col;
  const bool inView = FirstOfMonth(day) == FViewDate;
  if (!inView && !FElements.Contains(ceFillDays)) return 0;
  return day;
}

// Only the 42 visible cells have a rectangle. Days before or after them give an empty one.
TRect TFcCalendar::DayRect(TDateTime Value) {
  const TLayout l = Layout();
  const int index = static_cast<int>(WholeDay(Value) - FFirstVisible);
  if (index < 0 || index >= 42) return {};
  return Bounds(l.Grid.Left + (index % 7) * l.CellW, l.Grid.Top + (index / 7) * l.CellH, l.CellW, l.CellH);
}

// -- dates --

void TFcCalendar::ApplyFirstDay() {
  FFirstDay = FFirstDayOfWeek == fdowLocale ? LocaleFirstDayOfWeek() : static_cast<int>(FFirstDayOfWeek);
  ComputeFirstVisible();
}

void TFcCalendar::ComputeFirstVisible() {
  // The grid starts on the week that holds the previous month's last day. For example, with Monday
  // first and a month starting on Monday, the last day is Sunday (6), back is 6, and the whole
  // first row shows the previous month.
  const TDateTime last = FViewDate - 1;  // the previous month's last day
  const int back = (MondayIndex(last) - FFirstDay + 7) % 7;
  FFirstVisible = last - back;
}

void TFcCalendar::SetDate(TDateTime Value) {
  const double day = WholeDay(Value);
  // Unlike InternalSetDate, which quietly ignores out-of-range days, a public set outside the
  // limits throws.
  if (FMaxDate != 0 && day > FMaxDate) throw EFcCalendarError(::Format(SFcDateExceedsMax, {DateToStr(FMaxDate)}));
  if (FMinDate != 0 && day < FMinDate) throw EFcCalendarError(::Format(SFcDateBelowMin, {DateToStr(FMinDate)}));
  InternalSetDate(Value);
}

void TFcCalendar::InternalSetDate(TDateTime Value) {
  const double day = WholeDay(Value);
  // FForce skips both the unchanged-day check and the range check. Today, Clear and first-day
  // changes rely on this.
  if (!FForce && (day == FDate || !InRange(day))) return;
  FDate = day;
  // A cleared date (0) shows today's month.
  SetViewDate(day == 0 ? TDateTime(FToday) : TDateTime(day));
  // The control repaints whether or not the OnChange handler throws, and any exception is passed
  // on.
  try {
    Change();
  } catch (...) {
    Invalidate();
    throw;
  }
  Invalidate();
}

// A new minimum above the existing maximum throws. Otherwise the selected date is pulled up into
// the new range and the view follows it.
void TFcCalendar::SetMinDate(TDateTime Value) {
  const double day = WholeDay(Value);
  if (day != 0 && FMaxDate != 0 && day > FMaxDate)
    throw EFcCalendarError(::Format(SFcDateExceedsMax, {DateToStr(FMaxDate)}));
  if (day == FMinDate) return;
  // For example, a selected date of the 3rd with a new minimum of the 10th moves the selection to
  // the 10th.
  if (FDate != 0 && day != 0 && FDate < day) FDate = day;
  if (FDate != 0 && FMaxDate != 0 && FDate > FMaxDate) FDate = FMaxDate;
  FMinDate = day;
  if (FDate != 0) SetViewDate(FDate);
  Invalidate();
}

void TFcCalendar::SetMaxDate(TDateTime Value) {
  const double day = WholeDay(Value);
  if (day != 0 && FMinDate != 0 && day < FMinDate)
    throw EFcCalendarError(::Format(SFcDateBelowMin, {DateToStr(FMinDate)}));
  if (day == FMaxDate) return;
  if (FDate != 0 && day != 0 && FDate > day) FDate = day;
  if (FDate != 0 && FMinDate != 0 && FDate < FMinDate) FDate = FMinDate;
  FMaxDate = day;
  if (FDate != 0) SetViewDate(FDate);
  Invalidate();
}

// Only the month is kept. An unchanged month or a month outside the limits is ignored unless
// FForce is set.
void TFcCalendar::SetViewDate(TDateTime Value) {
  const TDateTime view = FirstOfMonth(Value);
  if (!FForce) {
    if (view == FViewDate) return;
    if (FMinDate != 0 && view < FirstOfMonth(FMinDate)) return;
    if (FMaxDate != 0 && view > FirstOfMonth(FMaxDate)) return;
  }
  FViewDate = view;
  // The event fires before FFirstVisible is recomputed, so handlers see the new month but the old
  // grid start.
  ViewDateChange();
  ComputeFirstVisible();
  Invalidate();
}

// Steps past the limits are silently refused by SetViewDate, so the arrows stop at the limit
// months.
void TFcCalendar::MoveMonths(int N) { SetViewDate(IncMonth(FViewDate, N)); }

void TFcCalendar::SetFirstDayOfWeek(TFcFirstDayOfWeek Value) {
  FFirstDayOfWeek = Value;
  // Without a handle the value is only stored, and CreateWnd applies it later. Forcing
  // InternalSetDate redraws the grid even though the date has not changed.
  if (!HandleAllocated()) return;
  ApplyFirstDay();
  FForce = true;
  try {
    InternalSetDate(FDate);
  } catch (...) {
    FForce = false;
    throw;
  }
  FForce = false;
}

void TFcCalendar::SetElements(TFcCalendarElements Value) {
  if (Value == FElements) return;
  FElements = Value;
  Remeasure();
}

void TFcCalendar::SetShowDays(bool Value) {
  if (Value == FShowDays) return;
  FShowDays = Value;
  Remeasure();
}

void TFcCalendar::SetCaptionClearBtn(const std::string& Value) {
  if (Value == FCaptionClear) return;
  FCaptionClear = Value;
  Remeasure();
}

void TFcCalendar::SetCaptionTodayBtn(const std::string& Value) {
  if (Value == FCaptionToday) return;
  FCaptionToday = Value;
  Remeasure();
}

void TFcCalendar::Change() {
  if (OnChange) OnChange(this);
}

// Bit d-1 of the mask marks day d as bold. Without a handler the mask is 0.
uint32_t TFcCalendar::GetBoldDays(int Year, int Month) {
  uint32_t mask = 0;
  if (OnGetBoldDays) OnGetBoldDays(this, static_cast<uint16_t>(Year), static_cast<uint16_t>(Month), mask);
  return mask;
}

// Clearing is allowed unless the OnClear handler sets the flag to false.
bool TFcCalendar::CanClear() {
  bool allow = true;
  if (OnClear) OnClear(this, allow);
  return allow;
}

bool TFcCalendar::CanToday() {
  bool allow = true;
  if (OnToday) OnToday(this, allow);
  return allow;
}

void TFcCalendar::ViewDateChange() {
  if (OnViewDateChange) OnViewDateChange(this, FViewDate);
}

// Reads the clock rather than FToday, which can lag by up to one timer interval.
void TFcCalendar::DoToday() {
  if (!CanToday()) return;
  FForce = true;
  try {
    InternalSetDate(WholeDay(::Date()));
  } catch (...) {
    FForce = false;
    throw;
  }
  FForce = false;
}

void TFcCalendar::DoClear() {
  if (!CanClear()) return;
  // The edits read the flag after the pop-up closes: it tells of a clear that took place.
  FCleared = true;
  // Forcing is needed because day 0 equals a cleared FDate and fails InRange whenever a minimum is
  // set.
  FForce = true;
  try {
    InternalSetDate(0);
  } catch (...) {
    FForce = false;
    throw;
  }
  FForce = false;
}

// -- mouse --

void TFcCalendar::SetHotElement(int Code) {
  if (Code == FHotElement) return;
  const bool repaint = Code == FPressedElement || FHotElement == FPressedElement;
  FHotElement = Code;
  if (repaint && FPressedElement != ceNone) InvalidateRect(Handle(), &FPressedRect, FALSE);
}

void TFcCalendar::SetPressedElement(int Code) {
  FPressedElement = Code;
  Invalidate();
}

void TFcCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseMove(Shift, X, Y);
  SetHotElement(ElementAt({X, Y}));
}

void TFcCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A click while the spinner is open only closes it and does nothing else.
  if (FYearSpinnerShown) {
    HideYearSpinner();
    return;
  }
  TFcCustomPanel::MouseDown(Button, Shift, X, Y);
  if (!HasState(csDesigning) && HandleAllocated() && IsWindowVisible(Handle()) && CanFocus() && !Focused()) SetFocus();
  if (Button != mbLeft) return;
  const TPoint p{X, Y};
  const TRect client = ClientRect();
  FHotElement = PtInRect(&client, p) ? ElementAt(p) : ceNone;
  FIgnoreClick = false;
  // Only the grid and the two buttons keep a rectangle for SetHotElement to repaint.
  FPressedRect = FHotElement == ceGrid || FHotElement == ceToday || FHotElement == ceClear ? ElementRect(FHotElement)
                                                                                         : TRect{};
  SetPressedElement(FHotElement);
  switch (FPressedElement) {
    case ceLeftArrow:
    case ceRightArrow:
      FArrowTicks = 0;
      ArrowTick();
      FArrowTimer->SetEnabled(true);
      break;
    case ceTitle:
      ShowYearSpinner();
      break;
    case ceMonthName:
      ShowMonthMenu(p);
      break;
    case ceGrid: {
      const TDateTime day = DateAt(p);
      // Empty cells and days outside the limits set FIgnoreClick, so Click does not pass the click
      // on.
      if (day == 0 || !InRange(day)) {
        FIgnoreClick = true;
      } else if (WholeDay(day) != FDate) {
        // The selection changes on press without moving the view. Click moves the view when the
        // chosen day is a fill day.
        FDate = WholeDay(day);
        Change();
      }
      Invalidate();
      break;
    }
    default:
      break;
  }
}

void TFcCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomPanel::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Stops the arrow auto-repeat whatever element was pressed.
  FArrowTimer->SetEnabled(false);
  SetPressedElement(ceNone);
}

void TFcCalendar::Click() {
  // Acts only when the pointer is still on the element it was pressed on, so it relies on
  // FPressedElement not yet being cleared.
  const int element = FPressedElement;
  if (element != FHotElement || (element != ceGrid && element != ceToday && element != ceClear)) return;
  if (element == ceToday) {
    DoToday();
  } else if (element == ceClear) {
    DoClear();
  } else if (FDate != 0 && FirstOfMonth(FDate) != FViewDate) {
    SetViewDate(FDate);
  }
  if (!FIgnoreClick) TFcCustomPanel::Click();
}

void TFcCalendar::DblClick() {
  SetPressedElement(FHotElement);
  if (FHotElement == ceGrid || FHotElement == ceToday || FHotElement == ceClear) TFcCustomPanel::DblClick();
}

// With 50 ms ticks, the month steps at press, then at ticks 5, 10 and 15, then every second tick
// up to 198, then on every tick.
void TFcCalendar::ArrowTick() {
  const int n = FArrowTicks;
  // Steps only while the pointer stays on the pressed arrow. In right-to-left reading the
  // direction is reversed.
  if (!((n <= 19 && n % 5 == 0) || (n >= 20 && n < 200 && n % 2 == 0) || n >= 200)) return;
  if (FHotElement != FPressedElement) return;
  int step = FPressedElement == ceLeftArrow ? -1 : 1;
  if (UseRightToLeftReading()) step = -step;
  MoveMonths(step);
}

void TFcCalendar::ShowMonthMenu(TPoint Client) {
  int y, m, d;
  DecodeDate(FViewDate, y, m, d);
  // Ticks only the item for the viewed month. The menu pops up at the click point in screen
  // coordinates.
  for (int i = 0; i < FMonthMenu->Items()->Count(); ++i) FMonthMenu->Items()->Items(i)->SetChecked(i + 1 == m);
  const TPoint p = ClientToScreen(Client);
  FMonthMenu->Popup(p.X, p.Y);
}

void TFcCalendar::ShowYearSpinner() {
  const TLayout l = Layout();
  int y, m, d;
  DecodeDate(FViewDate, y, m, d);
  // The limits narrow the spinner's range. Without limits the range set earlier stays as it was.
  if (FMaxDate != 0) {
    int my, mm, md;
    DecodeDate(FMaxDate, my, mm, md);
    FYearSpinner->SetMax(my);
    FYearSpinner->SetCheckRange(true);
  }
  if (FMinDate != 0) {
    int my, mm, md;
    DecodeDate(FMinDate, my, mm, md);
    FYearSpinner->SetMin(my);
    FYearSpinner->SetCheckRange(true);
  }
  FYearSpinner->SetValue(y);
  const int blank = ScreenTextSize(Font(), " ").cx, buttons = FYearSpinner->ButtonWidth();
  const int left = l.Month.Right - blank - buttons;
  // The spinner is wide enough for a space on each side of the year's digits plus two button
  // widths.
  const int width = 2 * blank + ScreenTextSize(Font(), std::to_string(y)).cx + 2 * buttons;
  FYearSpinner->SetBounds(left, l.Title.Top - 1, width, l.Title.Height() + 2);
  FYearSpinner->SetVisible(true);
  FYearSpinnerShown = true;
  if (FYearSpinner->CanFocus()) FYearSpinner->SetFocus();
}

void TFcCalendar::HideYearSpinner() {
  // The flag is cleared before focus moves, so the spinner's WMKillFocus does not hide it a second
  // time.
  FYearSpinnerShown = false;
  FYearSpinner->SetVisible(false);
  if (CanFocus()) SetFocus();
}

// -- keys --

void TFcCalendar::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomPanel::KeyDown(Key, Shift);
  // Only unmodified keys move the selection. With no date selected, moves start from the current
  // day.
  if (!Shift.Empty()) return;
  const TDateTime base = FDate != 0 ? TDateTime(FDate) : TDateTime(WholeDay(::Date()));
  int y, m, d;
  DecodeDate(base, y, m, d);
  switch (Key) {
    // InternalSetDate ignores moves outside the limits, so the selection stays put at a limit.
    case VK_LEFT: InternalSetDate(base - 1); break;
    case VK_RIGHT: InternalSetDate(base + 1); break;
    case VK_UP: InternalSetDate(base - 7); break;
    case VK_DOWN: InternalSetDate(base + 7); break;
    case VK_HOME: InternalSetDate(EncodeDate(y, m, 1)); break;
    case VK_END: InternalSetDate(EncodeDate(y, m, DaysInAMonth(y, m))); break;
    // Page Up and Page Down change the month only when the month is shown. Otherwise the key is
    // left unhandled.
    case VK_PRIOR:
      if (!FElements.Contains(ceMonth)) return;
      InternalSetDate(IncMonth(base, -1));
      break;
    case VK_NEXT:
      if (!FElements.Contains(ceMonth)) return;
      InternalSetDate(IncMonth(base, 1));
      break;
    case VK_RETURN:
      // Calls the base Click directly, which skips the element checks in this class's Click.
      TFcCustomPanel::Click();
      break;
    default: return;
  }
  Key = 0;
}

void TFcCalendar::CMDialogChar(TMessage& Message) {
  // Button accelerators fire only while the control is enabled, the days are shown and the
  // matching button element is present.
  const bool active = Enabled() && FShowDays;
  if (fc::RunAccelerator(static_cast<UINT>(Message.WParam),
                         {{active && FElements.Contains(ceClearButton), ClearText(), [this] { DoClear(); }},
                          {active && FElements.Contains(ceTodayButton), TodayText(), [this] { DoToday(); }}})) {
    Message.Result = 1;
    return;
  }
  TFcCustomPanel::CMDialogChar(Message);
}

void TFcCalendar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Claiming the arrow keys keeps them from the dialog, so they reach KeyDown and move the
    // selection.
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      return;
    case CM_ENTER:
    case CM_EXIT:
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      SetHotElement(ceNone);
      break;
  }
  TFcCustomPanel::WndProc(Message);
}

// -- painting --

void TFcCalendar::Paint() {
  // Painting goes in this order: frame, title, buttons, weekday names, week column, days, then the
  // line above the buttons.
  const TLayout l = Layout();
  TFcCustomPanel::Paint();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const TFcCalendarColors& colors = *FCalendarColors;
  const bool flat = Flat();

  // The title.
  if (!l.Title.IsEmpty()) {
    TRect band = l.Title;
    // The title band is filled as a button-coloured strip only when the days are shown and the
    // style is not flat.
    if (FShowDays && !flat) {
      band = PaintFrameStyle(canvas, band, fsPopup);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->Brush()->SetColor(FButtonColor);
      canvas->FillRect(band);
    }
    if (FElements.Contains(ceArrows)) {
      const bool enabled = Enabled();
      canvas->Font()->SetColor(FButtonFontColor);
      PaintDirectionalArrow(canvas, l.Left, 0, enabled, UseRightToLeftReading() ? ArrowRight : ArrowLeft);
      PaintDirectionalArrow(canvas, l.Right, 0, enabled, UseRightToLeftReading() ? ArrowLeft : ArrowRight);
    }
    std::string title = FormatDateTime("mmmm", FViewDate);
    if (FElements.Contains(ceYear)) title += FormatDateTime(" yyyy", FViewDate);
    canvas->Font()->SetColor(FButtonFontColor);
    canvas->Brush()->SetStyle(bsClear);
    TRect tr = l.Title;
    canvas->TextRect(tr, title, {tfCenter, tfVerticalCenter, tfSingleLine});
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (!FShowDays) return;

  // The buttons.
  auto button = [&](const TRect& R, int Code, const std::string& Caption) {
    if (R.IsEmpty()) return;
    DrawPopupButton(canvas, R, StripAccelerators(Caption), FThemeAware,
                    FPressedElement == Code && FHotElement == Code, flat, FButtonFontColor, FButtonColor);
  };
  canvas->Font()->Assign(Font());
  button(l.Today, ceToday, TodayText());
  button(l.Clear, ceClear, ClearText());

  // The weekday names and the line under them.
  if (!l.Names.IsEmpty()) {
    canvas->Font()->Assign(Font());
    canvas->Font()->SetSize(Font()->Size() - 1);
    canvas->Font()->SetColor(colors.DaysOfWeek());
    std::string names[7];
    int widest = 0;
    for (int i = 0; i < 7; ++i) {
      // Adds one to the Monday-based FFirstDay, so FFirstDay 6 reads entry 0 of the table.
      names[i] = FormatSettings().ShortDayNames[(FFirstDay + i + 1) % 7];
      widest = std::max(widest, canvas->TextWidth(names[i]));
    }
    const int width = l.CellW - 2;
    // Names that do not fit are cut to two letters, and to one letter if two still do not fit.
    if (widest > width) {
      for (auto& n : names) n = Copy(n, 1, 2);
      widest = 0;
      for (auto& n : names) widest = std::max(widest, canvas->TextWidth(n));
      if (widest > width)
        for (auto& n : names) n = Copy(n, 1, 1);
    }
    canvas->Brush()->SetStyle(bsClear);
    for (int i = 0; i < 7; ++i) {
      TRect cell = Bounds(l.Names.Left + i * l.CellW, l.Names.Top - 1, width, l.CellH);
      canvas->TextRect(cell, names[i], {tfRight, tfVerticalCenter, tfSingleLine});
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(colors.Lines());
    // With week numbers shown, the line starts at that column's divider.
    const int from = !l.Week.IsEmpty() ? l.Week.Right - 5 : l.Names.Left;
    canvas->MoveTo(from, l.Names.Bottom);
    canvas->LineTo(l.Names.Right, l.Names.Bottom);
  }
  if (!l.Week.IsEmpty()) {
    canvas->Pen()->SetColor(colors.Lines());
    canvas->MoveTo(l.Week.Right - 5, l.Week.Top);
    canvas->LineTo(l.Week.Right - 5, l.Week.Bottom);
  }

  // The days.
  canvas->Font()->Assign(Font());
  int vy, vm, vd;
  DecodeDate(FViewDate, vy, vm, vd);
  const bool fill = FElements.Contains(ceFillDays);
  const uint32_t bold = GetBoldDays(vy, vm);
  const TDateTime previous = IncMonth(FViewDate, -1), next = IncMonth(FViewDate, 1);
  int py, pm, pd, ny, nm, nd;
  DecodeDate(previous, py, pm, pd);
  DecodeDate(next, ny, nm, nd);
  // Bold masks for the neighbouring months are asked for only when fill days are drawn.
  const uint32_t boldPrevious = fill ? GetBoldDays(py, pm) : 0, boldNext = fill ? GetBoldDays(ny, nm) : 0;
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 7; ++col) {
      const TDateTime day = FFirstVisible + row * 7 + col;
      int y, m, d;
      DecodeDate(day, y, m, d);
      const bool inView = m == vm && y == vy;
      if (!inView && !fill) continue;
      TRect cell = Bounds(l.Grid.Left + col * l.CellW, l.Grid.Top + row * l.CellH, l.CellW, l.CellH);
      TColor back = Color(), fore = inView ? colors.Days() : colors.FillDays();
      TFontStyles style;
      // Fill days before the viewed month take the previous month's mask, and those after take the
      // next month's.
      const uint32_t mask = inView ? bold : (day < FViewDate ? boldPrevious : boldNext);
      // A day-format handler replaces the bold mask completely. The handler then decides the style
      // itself.
      if (OnGetDayFormat) {
        OnGetDayFormat(this, day, static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d), back,
                       fore, style);
        if (back != Color()) {
          canvas->Brush()->SetColor(back);
          // The fill reaches 2 pixels past the cell so adjacent custom backgrounds meet without a
          // gap.
          canvas->FillRect({cell.Left, cell.Top, cell.Right + 2, cell.Bottom});
        }
      } else if (mask & (1u << (d - 1))) {
        style.Include(fsBold);
      }
      // Selection overrides any handler colours for both the background and the text.
      if (WholeDay(day) == FDate) {
        canvas->Brush()->SetColor(colors.SelectedDateBack());
        canvas->FillRect(cell);
        fore = colors.SelectedDateFore();
        if (Focused()) canvas->DrawFocusRect(cell);
      }
      canvas->Font()->SetStyle(style);
      canvas->Font()->SetColor(fore);
      canvas->Brush()->SetStyle(bsClear);
      TRect text = cell;
      text.Right -= 3;
      std::string number = std::to_string(d);
      canvas->TextRect(text, number, {tfRight, tfVerticalCenter, tfSingleLine});
      canvas->Brush()->SetStyle(bsSolid);
      // Today gets a frame whether or not it is selected.
      if (WholeDay(day) == FToday) {
        canvas->Brush()->SetColor(colors.TodaysDateFrame());
        canvas->FrameRect(cell);
      }
      // Out-of-range days are repainted over in grey, keeping the selection background if the
      // selected day is one of them.
      if (!InRange(day) && (FMinDate != 0 || FMaxDate != 0)) {
        // Days outside the limits cannot be chosen: they are greyed.
        canvas->Font()->SetColor(clGrayText);
        canvas->Brush()->SetColor(WholeDay(day) == FDate ? colors.SelectedDateBack() : Color());
        canvas->FillRect({cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1});
        canvas->Brush()->SetStyle(bsClear);
        TRect grey = text;
        canvas->TextRect(grey, number, {tfRight, tfVerticalCenter, tfSingleLine});
        canvas->Brush()->SetStyle(bsSolid);
      }
    }
    if (!l.Week.IsEmpty()) {
      // The ISO number is taken from the row's second cell. The handler is given the first day of
      // the next row.
      const TDateTime second = FFirstVisible + row * 7 + 1;
      int week = IsoWeekNumber(second);
      if (OnGetWeekNumber) OnGetWeekNumber(this, FFirstVisible + (row + 1) * 7, week);
      canvas->Font()->SetStyle({});
      canvas->Font()->SetColor(colors.DaysOfWeek());
      canvas->Brush()->SetStyle(bsClear);
      TRect cell{l.Week.Left, l.Grid.Top + row * l.CellH, l.Week.Right - 5, l.Grid.Top + (row + 1) * l.CellH};
      std::string text = std::to_string(week);
      canvas->TextRect(cell, text, {tfCenter, tfVerticalCenter, tfSingleLine});
      canvas->Brush()->SetStyle(bsSolid);
    }
  }
  // Draws the line that separates the buttons from the grid.
  if (!l.Buttons.IsEmpty()) {
    canvas->Pen()->SetColor(colors.Lines());
    canvas->MoveTo(l.Buttons.Left, l.Buttons.Top);
    canvas->LineTo(l.Buttons.Right, l.Buttons.Top);
  }
}
