/*
 * Implements the accelerator dispatch, the readers of typed dates and times, the pop-up button
 * painter and the pop-up containers. TextToDate and TextToTime upper-case the text and split it
 * with ExtractToken. Letter runs go to the month-name or AM/PM lookups. Digit runs fill the fields
 * still missing, in the order ExtractFormatOrder reads from the locale's format. For a pop-up,
 * Popup creates a TFcPopup, Show moves the panel's children into it and places it, RunLoop pumps
 * messages until the pop-up ends, and Hide moves the children back. FCancelled is set true by Show
 * and cleared only by Close, and that flag becomes Popup's result.
 */
#include "controls/input/FcPopups.h"

#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/os/WindowPos.h"

#include <algorithm>
#include <cstdint>

#include "controls/base/FcGrafx.h"
#include "platform/controls/Forms.h"
#include "platform/os/MessageLoop.h"
#include "platform/os/SystemMetrics.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

// Actions are tried in list order, so when two active captions share an accelerator, only the
// first one's action runs.
bool fc::RunAccelerator(UINT Key, std::initializer_list<TAccelAction> Actions) {
  for (const TAccelAction& a : Actions) {
    if (a.Active && IsAccel(Key, a.Caption)) {
      a.Action();
      return true;
    }
  }
  return false;
}

// ---- Reading typed dates and times ----

std::string ExtractFormatOrder(const std::string& Format, const std::string& Letters) {
  // Each letter is kept once, at its first appearance, and the format is upper-cased first:
  // "dd.MM.yy" with "DMY" gives "DMY". Letters must be upper case to match.
  std::string result;
  for (char c : UpperCase(Format)) {
    if (Letters.find(c) != std::string::npos && result.find(c) == std::string::npos) result += c;
  }
  return result;
}

int TokenCharClass(char32_t Ch) {
  if (Ch >= U'0' && Ch <= U'9') return 1;
  return rtl::IsLetterCodePoint(Ch) ? -1 : 0;
}

// Example: Rest "12.MAR" gives token "12" (class 1) and leaves ".MAR". The next call skips the
// ".", gives "MAR" (class -1) and leaves Rest empty. NextCodePoint advances over a whole code
// point, so multibyte letters stay in one token.
int ExtractToken(std::string& Rest, std::string& Token) {
  Token.clear();
  size_t pos = 0;
  int cls = 0;
  while (pos < Rest.size()) {
    size_t next = pos;
    cls = TokenCharClass(rtl::NextCodePoint(Rest, next));
    if (cls != 0) break;
    pos = next;
  }
  if (pos >= Rest.size()) {
    // Only separators were left, so they are dropped and every later call also returns 0 at once.
    Rest.clear();
    return 0;
  }
  size_t end = pos;
  while (end < Rest.size()) {
    size_t next = end;
    if (TokenCharClass(rtl::NextCodePoint(Rest, next)) != cls) break;
    end = next;
  }
  Token = Rest.substr(pos, end - pos);
  // The separators before the token are erased together with it.
  Rest.erase(0, end);
  return cls;
}

std::string LocaleMonthName(uint32_t Locale, int Month) {
  if (Month < 1 || Month > 12) return {};
  // Any locale value other than 0x0409 falls through to the current format settings. The en_US
  // settings are built once, on first use.
  if (Locale == 0x0409) {
    static const TFormatSettings english = rtl::LocaleFormatSettings("en_US");
    return english.LongMonthNames[Month - 1];
  }
  return FormatSettings().LongMonthNames[Month - 1];
}

int MonthFromName(const std::string& Name) {
  const TFormatSettings& settings = FormatSettings();
  // Months are tried from 1 to 12 and the first one whose name matches wins. Name must already be
  // upper-cased, since every candidate is.
  for (int m = 1; m <= 12; ++m) {
    if (Name == AnsiUpperCase(settings.ShortMonthNames[m - 1]) || Name == AnsiUpperCase(settings.LongMonthNames[m - 1]) ||
        Name == AnsiUpperCase(LocaleMonthName(0x0400, m)) || Name == AnsiUpperCase(LocaleMonthName(0x0409, m)))
      return m;
  }
  return -1;
}

int AmPmIndicator(const std::string& Word) {
  const TFormatSettings& settings = FormatSettings();
  // The AM forms are tested before the PM forms.
  if (Word == settings.TimeAMString || Word == "AM" || Word == "A") return -1;
  if (Word == settings.TimePMString || Word == "PM" || Word == "P") return 1;
  return 0;
}

namespace {

// A digit run as a field value: false for a value that does not fit a field (above 65535),
// so that a long run is refused instead of wrapping around.
bool FieldValue(const std::string& Digits, int& Value) {
  if (Digits.empty()) return false;
  uint64_t v = 0;
  for (char c : Digits) {
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // The check runs after each digit, so v stays far below the uint64_t limit. The caller passes
    // only class-1 tokens, so every char is an ASCII digit.
    if (v > 65535) return false;
  }
  Value = static_cast<int>(v);
  return true;
}

void RemoveLetter(std::string& Order, char Letter) {
  const size_t at = Order.find(Letter);
  // A letter that is absent, or was already removed, leaves Order unchanged.
  if (at != std::string::npos) Order.erase(at, 1);
}

}  // namespace

bool TextToDate(const std::string& Text, TDateTime& Date) {
  Date = 0;
  const std::string trimmed = Trim(Text);
  if (trimmed.empty()) return true;
  const TFormatSettings& settings = FormatSettings();
  const std::string order = ExtractFormatOrder(settings.ShortDateFormat, "DMY");
  std::string working = order;
  int year, month, day;
  // Fields not typed keep today's values: with order DMY, "5" alone gives day 5 of the current
  // month and year.
  DecodeDate(::Date(), year, month, day);
  std::string rest = AnsiUpperCase(trimmed);
  const bool separatorTyped = !settings.DateSeparator.empty() && trimmed.find(settings.DateSeparator) != std::string::npos;
  bool dayGuessed = false;
  auto field = [&](char Letter) -> int& { return Letter == 'D' ? day : Letter == 'M' ? month : year; };

  // Each pass takes at most one digit token, so digit runs after the third are ignored.
  for (int pass = 0; pass < 3; ++pass) {
    std::string token;
    int cls = ExtractToken(rest, token);
    // Letter tokens before a digit run are read as month names, and each one found fills the month
    // field. Example: "MAR 5" in DMY order sets month 3, leaves "DY", and then 5 becomes the day.
    while (cls == -1) {
      const int m = MonthFromName(token);
      if (m > 0) {
        month = m;
        RemoveLetter(working, 'M');
      }
      cls = ExtractToken(rest, token);
    }
    // The text is used up, or every field is filled.
    if (token.empty() || working.empty()) continue;
    const size_t n = token.size();
    // With no separator typed, a 3- to 8-digit run (7 excepted) is cut into fields by the lengths
    // in cuts[n]. Example in DMY order: "25032024" becomes 25, 03 and 2024, which fill day, month
    // and year.
    if ((n == 3 || n == 4 || n == 5 || n == 6 || n == 8) && !separatorTyped && working != "Y") {
      static const std::vector<int> cuts[9] = {{}, {}, {}, {1, 2}, {2, 2}, {1, 2, 2}, {2, 2, 2}, {}, {2, 2, 4}};
      size_t at = 0;
      for (int len : cuts[n]) {
        if (working.empty()) break;
        int value = 0;
        // The slices never exceed n digits, so a failed read cannot happen here, and the result is
        // ignored.
        FieldValue(token.substr(at, len), value);
        at += len;
        char letter = working[0];
        // A value of 1000 or more always goes to the year. A value above 12 goes to the day unless
        // the year is the slot being filled.
        if (value >= 1000) letter = 'Y';
        else if (value > 12 && letter != 'Y') letter = 'D';
        field(letter) = value;
        RemoveLetter(working, letter);
      }
    } else {
      int value = 0;
      // A digit run too long for a field refuses the whole text.
      if (!FieldValue(token, value)) return false;
      char letter = working[0];
      if (value >= 1000) {
        letter = 'Y';
      } else if (value > 12 && !dayGuessed && letter != 'Y') {
        letter = 'D';
        dayGuessed = true;
      }
      field(letter) = value;
      RemoveLetter(working, letter);
    }
  }
  // A month above 12 with a day that fits as a month is read as the two fields swapped.
  if (month > 12 && day <= 12) std::swap(day, month);
  if (year >= 100) {
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result)) return false;
    Date = result;
    return true;
  }
  // A one- or two-digit year: the platform's rule places it in a century.
  std::string rebuilt;
  for (char letter : order) {
    if (!rebuilt.empty()) rebuilt += settings.DateSeparator;
    rebuilt += std::to_string(field(letter));
  }
  TDateTime result;
  // The joined text is in the locale's order and uses its separator, so TryStrToDate reads it the
  // way the platform reads typed dates.
  if (!TryStrToDate(rebuilt, result)) return false;
  Date = result;
  return true;
}

bool TextToTime(const std::string& Text, TDateTime& Time) {
  Time = 0;
  const std::string trimmed = Trim(Text);
  if (trimmed.empty()) return true;
  // Letters 'M' and 'N' both fill the minutes, and 'Z' fills the milliseconds. A value arriving
  // after every letter is filled is dropped by take.
  std::string working = ExtractFormatOrder(FormatSettings().LongTimeFormat, "HMNSZ");
  int hours = 0, minutes = 0, seconds = 0, millis = 0;
  int indicator = 0;
  std::string rest = AnsiUpperCase(trimmed);
  auto take = [&](int Value) {
    if (working.empty()) return;
    const char letter = working[0];
    working.erase(0, 1);
    if (letter == 'H') hours = Value;
    else if (letter == 'M' || letter == 'N') minutes = Value;
    else if (letter == 'S') seconds = Value;
    else millis = Value;
  };
  for (int pass = 0; pass < 4; ++pass) {
    std::string token;
    int cls = ExtractToken(rest, token);
    while (cls == -1) {
      // Only the first AM or PM word counts.
      if (indicator == 0) indicator = AmPmIndicator(token);
      cls = ExtractToken(rest, token);
    }
    if (token.empty() || working.empty()) continue;
    int value = 0;
    // A 4-digit run is cut 2+2. A 3-digit run is cut 1+2 when the hour comes next, else 2+1.
    // Example: "930" with the hour first gives 9 and 30.
    if (token.size() == 3 || token.size() == 4) {
      const size_t first = token.size() == 4 || working[0] == 'H' ? token.size() - 2 : 2;
      int second = 0;
      FieldValue(token.substr(0, first), value);
      FieldValue(token.substr(first), second);
      take(value);
      take(second);
    } else {
      if (!FieldValue(token, value)) return false;
      take(value);
    }
  }
  // 12-hour conversion: "1230PM" keeps hour 12, and "12AM" gives hour 0.
  if (indicator == 1 && hours < 12) hours += 12;
  if (indicator == -1 && hours == 12) hours = 0;
  bool valid = true;
  // Out-of-range fields are corrected and the result becomes false: 25 hours gives 1, and 1234 ms
  // gives 123.
  if (hours >= 24) hours %= 24, valid = false;
  if (minutes >= 60) minutes = 0, valid = false;
  if (seconds >= 60) seconds = 0, valid = false;
  while (millis >= 1000) millis /= 10, valid = false;
  TDateTime result;
  // If encoding fails, Time stays 0.
  if (!TryEncodeTime(hours, minutes, seconds, millis, result)) return false;
  Time = result;
  return valid;
}

// ---- Buttons ----

void DrawPopupButton(TCanvas* Canvas, const TRect& Rect, const std::string& Caption, bool ThemeAware, bool Down,
                     bool Flat, TColor FontColor, TColor ButtonColor) {
  (void)ThemeAware;  // the visual style's button is drawn classic: visual styles are off here
  TRect r = Rect;
  // Each Paint call draws the edge and returns the rectangle inside it, which is then filled with
  // ButtonColor.
  if (ButtonColor == clBtnFace) {
    if (Down) r = PaintButtonEdge(Canvas, r, true);
    else if (Flat) r = PaintFrameStyle(Canvas, r, fsFlat);
    else r = Paint3DEdge(Canvas, r, false);
  } else {
    if (Down) r = PaintColorButtonEdge(Canvas, r, ButtonColor, true);
    else if (Flat) r = PaintColorFrameStyle(Canvas, r, ButtonColor, fsFlat);
    else r = PaintColorButtonEdge(Canvas, r, ButtonColor, false);
  }
  Canvas->Brush()->SetColor(ButtonColor);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(r);
  if (Down) OffsetRect(&r, 2, 2);
  Canvas->Font()->SetColor(FontColor);
  // A clear brush keeps the caption from painting its own background. The solid style is restored
  // afterwards.
  Canvas->Brush()->SetStyle(bsClear);
  std::string text = Caption;
  Canvas->TextRect(r, text, {tfCenter, tfVerticalCenter, tfSingleLine});
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---- Pop-up containers ----

TFcCustomPopup::TFcCustomPopup(TComponent* AOwner) : TFcCustomPanel(AOwner) {
  // The panel stays hidden until it is popped up, framed by the fsPopup border.
  SetVisible(false);
  SetBorderWidth(2);
  FBorderOuter = fsPopup;
  FFlatColorAdjustment = 0;
}

TFcPopupPanel::TFcPopupPanel(TComponent* AOwner) : TFcCustomPopup(AOwner) {
  SetAlignment(taRightJustify);
  SetBounds(Left(), Top(), 100, 100);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetAutoSize(true);
  TControlStyle style = ControlStyle();
  // Accepts child controls: the content shown when the panel pops up.
  style.Include(csAcceptsControls);
  SetControlStyle(style);
}

TFcPopupPanel::~TFcPopupPanel() = default;

void TFcPopupPanel::DestroyWnd() {
  if (FPopup) Close();
  TFcCustomPopup::DestroyWnd();
}

void TFcPopupPanel::Close() {
  if (!FPopup) return;
  FPopup->FCancelled = false;
  // The loop leaves the posted message queued. It is delivered later to TFcPopup::WndProc, which
  // destroys the window.
  if (FPopup->HandleAllocated()) PostMessage(FPopup->Handle(), FcPopupCloseMessage, 0, 0);
}

bool TFcPopupPanel::Popup(TControl* Control, int X, int Y) {
  // A second call while the pop-up is up is refused with false.
  if (FPopup) return false;
  FControl = Control;
  TCustomForm* form = GetParentForm(this);
  // The form's active control is remembered so that focus can return to it once the pop-up ends.
  TWinControl* active = form ? form->ActiveControl() : nullptr;
  if (form) form->DisableAutoRange();
  bool accepted = false;
  try {
    if (OnPopup) OnPopup(this);
    HandleNeeded();
    FPopup = new TFcPopup(this);
    FPopup->SetBorderOuter(BorderOuter());
    FPopup->SetFlatColor(FlatColor());
    Show(Control, X, Y);
    accepted = RunLoop();
    if (OnClose) OnClose(this);
  } catch (...) {
    Hide();
    if (form) form->EnableAutoRange();
    if (active && Application->Active() && active->CanFocus()) active->SetFocus();
    FControl = nullptr;
    delete FPopup;
    FPopup = nullptr;
    throw;
  }
  if (form) form->EnableAutoRange();
  if (active && Application->Active() && active->CanFocus()) active->SetFocus();
  FControl = nullptr;
  // The window is freed by its close message (or with the panel); the panel forgets it now.
  FPopup->FPanel = nullptr;
  FPopup = nullptr;
  return accepted;
}

void TFcPopupPanel::Show(TControl* Control, int X, int Y) {
  TFcPopup* popup = FPopup;
  popup->FTarget = Control;
  TRect control;
  if (auto* win = dynamic_cast<TWinControl*>(Control); win && win->HandleAllocated()) {
    // The control's screen rectangle comes from its window when it has one, else from its bounds
    // mapped through its parent.
    GetWindowRect(win->Handle(), &control);
  } else {
    const TPoint origin = Control->Parent() ? Control->Parent()->ClientToScreen(TPoint{Control->Left(), Control->Top()})
                                            : TPoint{Control->Left(), Control->Top()};
    control = Bounds(origin.X, origin.Y, Control->Width(), Control->Height());
  }
  // The loop runs downward because each SetParent takes the control out of this panel's list.
  for (int i = ControlCount() - 1; i >= 0; --i) Controls(i)->SetParent(popup);
  popup->FFirstChild = nullptr;
  for (int i = 0; i < popup->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(popup->Controls(i));
    if (child && child->Enabled() && child->Visible()) {
      popup->FFirstChild = child;
      break;
    }
  }
  ::SetFocus(Handle());
  const int w = Width(), h = Height();
  int left, top;
  if (X == -1 && Y == -1) {
    // Default placement: below the control. Example: control Left 100, Right 220, Bottom 300,
    // panel width 150, right-aligned, gives left 70 and top 300.
    top = control.Bottom;
    if (Alignment() == taLeftJustify) left = control.Left;
    else if (Alignment() == taRightJustify) left = control.Right - w;
    else left = control.Left + (control.Width() - w) / 2;
  } else {
    left = control.Left + X;
    top = control.Top + Y;
  }
  const TRect work = os::WorkAreaAt({left, top});
  if (left + w > work.Right) left = work.Right - w;
  // When there is no room below, the pop-up flips to just above the control. It is then kept
  // inside the work area's left and top edges.
  if (top + h > work.Bottom) top = control.Top - h;
  left = std::max(left, work.Left);
  top = std::max(top, work.Top);
  popup->SetBounds(left, top, w, h);
  popup->SetVisible(true);
  // Set last, so only a later Close turns the pop-up into an accepted one.
  popup->FCancelled = true;
}

bool TFcPopupPanel::RunLoop() {
  const HWND wnd = FPopup->Handle();
  auto inside = [wnd](HWND h) { return h == wnd || IsChild(wnd, h); };
  bool done = false;
  while (!done && !Application->Terminated()) {
    MSG msg;
    // Messages are peeked but not removed, so a focus loss or close message that ends the loop
    // stays queued for normal dispatch.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      Application->DoIdle();
      WaitMessage();
      continue;
    }
    const UINT m = msg.message;
    if (m == WM_KILLFOCUS || m == FcPopupCloseMessage) break;
    if (m == WM_ACTIVATEAPP || m == CM_DEACTIVATE) {
      PostMessage(wnd, FcPopupCloseMessage, 0, 0);
      break;
    }
    const bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
                       m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN ||
                       m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN || m == WM_NCLBUTTONDBLCLK ||
                       m == WM_NCRBUTTONDBLCLK || m == WM_NCMBUTTONDBLCLK;
    // A press outside the pop-up and its children is removed so the clicked window never receives
    // it. The pop-up then ends as dismissed.
    if (press && !inside(msg.hwnd)) {
      PeekMessage(&msg, nullptr, m, m, PM_REMOVE);
      PostMessage(wnd, FcPopupCloseMessage, 0, 0);
      break;
    }
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
        m == WM_SYSCHAR) {
      // Keys are taken off the queue, translated so WM_CHAR follows, and sent straight to the
      // pop-up window, whichever window has the focus.
      PeekMessage(&msg, nullptr, m, m, PM_REMOVE);
      TranslateMessage(&msg);
      SendMessage(wnd, msg.message, msg.wParam, msg.lParam);
      continue;
    }
    Application->ProcessMessage(msg);
  }
  // Read before Hide moves the content back.
  const bool accepted = !FPopup->FCancelled;
  Hide();
  return accepted;
}

void TFcPopupPanel::Hide() {
  TFcPopup* popup = FPopup;
  if (!popup) return;
  if (popup->HandleAllocated())
    SetWindowPos(popup->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  popup->SetVisible(false);
  for (int i = popup->ControlCount() - 1; i >= 0; --i) popup->Controls(i)->SetParent(this);
  popup->SetParentWindow(nullptr);
}

TFcPopup::TFcPopup(TFcPopupPanel* Panel) : TFcCustomPopup(Panel), FPanel(Panel) {
  SetColor(Panel->Color());
  Font()->Assign(Panel->Font());
  SetHint(Panel->Hint());
  SetShowHint(Panel->ShowHint());
  SetCtl3D(false);
  // The form's window handle becomes the parent window of this top-level window.
  if (TCustomForm* form = GetParentForm(Panel)) SetParentWindow(form->Handle());
}

void TFcPopup::CreateParams(TCreateParams& Params) {
  TFcCustomPopup::CreateParams(Params);
  // Replaces every inherited style bit with a plain pop-up and no extended style.
  Params.Style = WS_POPUP;
  Params.ExStyle = 0;
}

void TFcPopup::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      // Clicks on the pop-up do not activate it.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_NCACTIVATE:
      Message.Result = 0;
      return;
    case WM_SYSCOMMAND:
      // Posts its close message and still passes the command on.
      if (HandleAllocated()) PostMessage(Handle(), FcPopupCloseMessage, 0, 0);
      break;
    case FcPopupCloseMessage:
      // The pop-up is over: its window goes; the object stays with its panel until that goes.
      DestroyHandle();
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // Esc ends the pop-up without clearing FCancelled, so Popup returns false. The key is still
      // forwarded to the first child.
      if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_ESCAPE && HandleAllocated())
        PostMessage(Handle(), FcPopupCloseMessage, 0, 0);
      // Keys go to the first child, and its result is returned. Without such a child, the
      // inherited handling runs.
      if (FFirstChild && FFirstChild->HandleAllocated()) {
        Message.Result = SendMessage(FFirstChild->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
  }
  TFcCustomPopup::WndProc(Message);
}
