/*
 * Implements a four-function calculator control whose keys and display are read from a component
 * resource, and a pop-up kind of it that serves as a drop-down value editor. Typed keys, clicked
 * keys and wheel steps all end in HandleCalcKey. HandleCalcKey moves FStatus between the result,
 * entering and error states, and keeps the pending operator and left operand in FOperator and
 * FOperand. Every number is written to the TextBox caption, and DisplayValue parses it back, so
 * the caption is the only store of the current number. The pop-up subclass turns the control into
 * a non-activating tool window with its own painted frame, and it routes Enter and Esc to its
 * owner's IPopupHostGd.
 */
#include "grid/base/CalculatorGd.h"

#include <cmath>
#include <iterator>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlMessages.h"
#include "platform/controls/NewStyleControls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/os/Clipboard.h"
#include "platform/os/Input.h"
#include "platform/os/NonClient.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace grid::popups {
// Takes Width off every side of the client rectangle a WM_NCCALCSIZE computes.
void ShrinkClient(TMessage& Message, int Width);
}  // namespace grid::popups

namespace {

// Character codes that KeyPress delivers for these keys; 3 and 22 are the control characters
// Ctrl+C and Ctrl+V produce.
constexpr char32_t KeyBackspace = 8;
constexpr char32_t KeyEnter = 13;
constexpr char32_t KeyEscape = 27;
constexpr char32_t KeyCopy = 3;
constexpr char32_t KeyPaste = 22;
// Used both as the digit limit while typing and as the significant digits ShowValue formats with;
// a leading minus sign gets one extra place.
constexpr int MaxDigits = 15;

// Keys that end an entry and go through ApplyOperator: Enter, '=' and '%' as well as the four
// arithmetic ones.
bool IsOperatorKey(char32_t Key) {
  return Key == KeyEnter || Key == U'%' || Key == U'*' || Key == U'+' || Key == U'-' || Key == U'/' || Key == U'=';
}

// Only these four leave an operation pending; '=', Enter or '%' held in FOperator mean none.
bool IsArithmetic(char32_t Op) { return Op == U'+' || Op == U'-' || Op == U'*' || Op == U'/'; }

}  // namespace

// Indexed by a key button's Tag in SpeedButtonClick; for example Tag 18 sends 8 (Backspace) and
// Tag 17 sends 'R' (reciprocal).
const char32_t TCalculatorGd::KeyCodes[24] = {0,    U'7', U'8', U'9', U'/', U'S', U'C', U'4', U'5', U'6', U'*', U'%',
                                              U'A', U'1', U'2', U'3', U'-', U'R', 8,    U'0', U'I', U'.', U'+', U'='};

TCalculatorGd::TCalculatorGd(TComponent* AOwner) : TCustomControl(AOwner) {
  // Set before the resource is read, because SetPixelsPerInch accepts a streamed value during
  // loading only when one is already set; 96 is used when there is no Screen.
  FPixelsPerInch = Screen != nullptr ? Screen->PixelsPerInch() : 96;
  // Creates the keys and the display from the definition; the names registered at the end of this
  // file let the reader fill TextBox, spEqual and Panel1 and hook SpeedButtonClick.
  ReadComponentRes("TCALCULATORGD", this);
  // Every speed button the calculator owns gets the glyph style and is made active.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* key = dynamic_cast<TSpeedButtonGd*>(Components(i))) {
      key->SetStyle(ebsGlyphGd);
      key->SetActive(true);
    }
  }
  // Sizes the control through CanAutoSize, which adds the frame to the design client size.
  SetAutoSize(true);
}

// ---- the form-like properties ----

void TCalculatorGd::SetBorderStyle(TFormBorderStyle Value) {
  // The border is a window style from CreateParams, so a change needs a new window; the early
  // return avoids recreating it for nothing.
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
  AdjustSize();
}

void TCalculatorGd::SetDesignClientWidth(int Value) {
  FClientWidth = Value;
  // While loading, Loaded sizes the control once, after both dimensions are known.
  if (!HasState(csLoading)) AdjustSize();
}

void TCalculatorGd::SetDesignClientHeight(int Value) {
  FClientHeight = Value;
  if (!HasState(csLoading)) AdjustSize();
}

int TCalculatorGd::PixelsPerInch() const {
  if (FPixelsPerInch != 0) return FPixelsPerInch;
  return Screen != nullptr ? Screen->PixelsPerInch() : 96;
}

void TCalculatorGd::SetPixelsPerInch(int Value) {
  // Accepts 0 (back to the screen's value) or anything above 35; while loading, a value is taken
  // only when one is already set, which the constructor ensures.
  if (Value != FPixelsPerInch && (Value == 0 || Value > 35) && (!HasState(csLoading) || FPixelsPerInch != 0))
    FPixelsPerInch = Value;
}

void TCalculatorGd::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // TextHeight has a reader but no writer: it is only read from the definition into FTextHeight.
  Filer->DefineProperty(
      "TextHeight", [this](TReader* R) { FTextHeight = R->ReadInteger(); }, nullptr, false);
}

void TCalculatorGd::Loaded() {
  TCustomControl::Loaded();
  // The keys are laid out for the definition's font; the platform's forms keep their layout
  // whatever the machine's font measures (a scale of 1), and so does the calculator: its key
  // captions fit the keys with the Chinese fonts of Linux too.
  AdjustSize();
}

void TCalculatorGd::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A single border becomes a sunken client edge when new-style controls and Ctl3D are on, and a
  // plain WS_BORDER otherwise.
  if (FBorderStyle == bsSingle) {
    if (NewStyleControls && Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

// Measures the frame by running CreateParams and asking AdjustWindowRectEx how much an empty
// rectangle grows; the vertical growth is used for both axes, e.g. 2 on top and 2 on bottom gives
// 4.
int TCalculatorGd::BorderExtent() {
  TCreateParams params;
  // A virtual call, so a TPopupCalculatorGd's own border styles are counted once it is fully
  // constructed.
  CreateParams(params);
  TRect r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, params.Style, FALSE, params.ExStyle);
  return r.Bottom - r.Top;
}

bool TCalculatorGd::CanAutoSize(int& NewWidth, int& NewHeight) {
  // Both axes get the same extent; e.g. a frame extent of 4, an ExtraBorder of 4 (pop-up, 2 per
  // side) and a 200 by 150 client give 208 by 158.
  const int extent = BorderExtent() + ExtraBorder();
  NewWidth = extent + FClientWidth;
  NewHeight = extent + FClientHeight;
  return true;
}

// ---- the display ----

std::string TCalculatorGd::DisplayText() const { return TextBox->Caption(); }

const std::string& TCalculatorGd::DecimalSeparator() const { return FormatSettings().DecimalSeparator; }

double TCalculatorGd::DisplayValue() const {
  if (FStatus == StatusError) return 0;
  double value = 0;
  // The success result is not checked; value starts at 0 and is returned as it stands.
  TryStrToFloat(Trim(DisplayText()), value);
  return value;
}

void TCalculatorGd::ShowValue(double Value) {
  // A result too large for a double is an error, not a text the next key cannot read back.
  if (!std::isfinite(Value)) {
    SetError();
    return;
  }
  // General format with 15 significant digits, the text DisplayValue parses back; a very large
  // value shows in exponent form such as 1E20, which the digit and separator keys then refuse to
  // extend.
  TextBox->SetCaption(FloatToStrF(Value, ffGeneral, MaxDigits, 0));
}

void TCalculatorGd::SetDisplayValue(double Value) {
  // Clear resets the status and the pending operator first, so the shown value starts a fresh
  // calculation.
  Clear();
  ShowValue(Value);
  RefreshEqualCaption();
}

void TCalculatorGd::SetError() {
  FStatus = StatusError;
  // In this state HandleCalcKey ignores every key but 'C', which Delete also sends; Esc does not
  // clear it.
  TextBox->SetCaption("Error");
}

void TCalculatorGd::Clear() {
  // The result state makes the next digit replace this 0 through BeginEntry.
  FStatus = StatusResult;
  TextBox->SetCaption("0");
  FOperator = U'=';
  FOperand = 0;
}

void TCalculatorGd::BeginEntry() {
  // Only the first digit, separator or backspace after a result starts a new number; while
  // entering, nothing changes and typing appends.
  if (FStatus != StatusResult) return;
  FStatus = StatusEntering;
  TextBox->SetCaption("0");
}

void TCalculatorGd::RefreshEqualCaption() {
  // The definition may have no equals key.
  if (spEqual == nullptr) return;
  // An operation waits while a number is entered after an operator, whatever the operand:
  // "-3" from 0 is evaluated before it is accepted.
  const bool pending = FStatus == StatusEntering && IsArithmetic(FOperator);
  // The pop-up's EnterAccepts reads this caption, so it decides whether Enter accepts the value or
  // evaluates first.
  spEqual->SetCaption(pending ? "=" : "Ok");
}

void TCalculatorGd::ApplyOperator(char32_t Key) {
  // Only a typed second operand completes an operation; an operator pressed right after a result
  // just replaces FOperator, so "5 + *" multiplies.
  if (FStatus == StatusEntering) {
    FStatus = StatusResult;
    double x = DisplayValue();
    // '%' turns the entry into a percentage: with * or / it becomes x/100, with + or - that
    // percent of the operand; e.g. 200 + 10 % gives x = 20 and shows 220.
    if (Key == U'%') {
      if (FOperator == U'*' || FOperator == U'/')
        x = x / 100;
      else if (FOperator == U'+' || FOperator == U'-')
        x = FOperand * x / 100;
    }
    switch (FOperator) {
      case U'*': ShowValue(FOperand * x); break;
      case U'+': ShowValue(FOperand + x); break;
      case U'-': ShowValue(FOperand - x); break;
      // Division by zero shows the error instead of an infinite value.
      case U'/':
        if (x != 0)
          ShowValue(FOperand / x);
        else
          SetError();
        break;
      default: break;
    }
  }
  // The shown value becomes the left operand for the next operator; after SetError, DisplayValue
  // gives 0.
  FOperator = Key;
  FOperand = DisplayValue();
}

void TCalculatorGd::HandleCalcKey(char32_t Key) {
  // ASCII letters are uppercased so 'c', 'r', 'i' and 's' work too.
  if (Key < 0x80) Key = rtl::UpperCodePoint(Key);
  if (FStatus == StatusError && Key != U'C') {
    RefreshEqualCaption();
    return;
  }
  const std::string& separator = DecimalSeparator();
  const std::string text = DisplayText();
  // The locale's separator, '.' and ',' all append the locale's separator, and only once per
  // number.
  if ((Key < 0x80 && std::string(1, static_cast<char>(Key)) == separator) || Key == U'.' || Key == U',') {
    BeginEntry();
    // An exponent form takes no separator: "1E20." would read as no number.
    const std::string shown = DisplayText();
    if (shown.find(separator) == std::string::npos && shown.find('E') == std::string::npos)
      TextBox->SetCaption(shown + separator);
  } else if (Key == KeyCopy) {
    // Copies the display as it was before this key.
    controls::SetClipboardText(Handle(), text);
  } else if (Key == KeyBackspace) {
    BeginEntry();
    const std::string shown = DisplayText();
    // One character, or a minus with one digit, falls back to 0 rather than leaving an empty or
    // lone '-' display.
    if (shown.size() == 1 || (shown.size() == 2 && shown[0] == '-')) {
      TextBox->SetCaption("0");
    } else {
      // An exponent left without its digits ("1.5E-") goes with them.
      std::string rest = shown.substr(0, shown.size() - 1);
      if (rest.find('E') != std::string::npos)
        while (!rest.empty() && (rest.back() == 'E' || rest.back() == '-' || rest.back() == '+')) rest.pop_back();
      TextBox->SetCaption(rest.empty() ? "0" : rest);
    }
  } else if (IsOperatorKey(Key)) {
    ApplyOperator(Key);
  } else if (Key == KeyPaste) {
    // Text that is not a number raises the conversion error and leaves the display as it was.
    if (IsClipboardFormatAvailable(CF_TEXT)) ShowValue(StrToFloat(Trim(controls::ClipboardText(Handle()))));
  } else if (Key == KeyEscape || Key == U'C') {
    Clear();
  } else if (Key >= U'0' && Key <= U'9') {
    BeginEntry();
    // A lone 0 is replaced rather than extended, so typing 5 after 0 shows 5.
    std::string shown = DisplayText() == "0" ? std::string() : DisplayText();
    const size_t limit = !shown.empty() && shown[0] == '-' ? MaxDigits + 1 : MaxDigits;
    // Digits stop at 15, or 16 counting a minus sign, and are refused once an exponent is shown.
    if (shown.find('E') == std::string::npos && shown.size() < limit) shown += static_cast<char>(Key);
    TextBox->SetCaption(shown);
  } else if (Key == U'I') {
    // Negation leaves FStatus as it is, so a number being typed can still be extended.
    ShowValue(-DisplayValue());
  } else if (Key == U'R') {
    // Reciprocal and square root act on the shown value at once and end the entry, so the next
    // digit starts a new number; the pending operator stays for the next operator key.
    FStatus = StatusResult;
    const double value = DisplayValue();
    if (value == 0)
      SetError();
    else
      ShowValue(1 / value);
  } else if (Key == U'S') {
    FStatus = StatusResult;
    const double value = DisplayValue();
    if (value < 0)
      SetError();
    else
      ShowValue(std::sqrt(value));
  }
  // Runs after every key, so the equals caption follows the new status and operator.
  RefreshEqualCaption();
}

void TCalculatorGd::SpeedButtonClick(TObject* Sender) {
  const auto* key = dynamic_cast<TComponent*>(Sender);
  // A sender that is not a component, or whose Tag falls outside the table, is ignored.
  if (key == nullptr || key->Tag() < 0 || key->Tag() >= static_cast<intptr_t>(std::size(KeyCodes))) return;
  HandleCalcKey(KeyCodes[key->Tag()]);
}

// ---- input ----

void TCalculatorGd::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // A key the inherited handling zeroed is not processed.
  if (Key != 0) HandleCalcKey(Key);
}

void TCalculatorGd::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Delete clears like 'C', including from the error state.
  if (Key == VK_DELETE) HandleCalcKey(U'C');
}

bool TCalculatorGd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Each wheel message adds or subtracts exactly 1 whatever the size of the delta, and the wheel
  // is always reported as handled.
  if (FStatus != StatusError && WheelDelta != 0) ShowValue(DisplayValue() + (WheelDelta < 0 ? -1 : 1));
  return true;
}

// ---- the drop-down ----

TPopupCalculatorGd::TPopupCalculatorGd(TComponent* AOwner) : TCalculatorGd(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csReplicatable);
  SetControlStyle(style);
  SetParentCtl3D(false);
  SetCtl3D(true);
  SetTabStop(false);
  // Sizes again now that the pop-up's CreateParams and ExtraBorder take effect; during the base
  // constructor, virtual calls still reach TCalculatorGd's versions.
  AdjustSize();
}

// "Ok" means no operation is pending, so Enter can accept the shown value; "=" means Enter
// evaluates first.
bool TPopupCalculatorGd::EnterAccepts() { return spEqual != nullptr && spEqual->Caption() == "Ok"; }

Variant TPopupCalculatorGd::GetValue() {
  // An error is handed back as a variant error rather than as 0.
  if (Status() == StatusError) return Variant::Error(-1);
  return Variant(DisplayValue());
}

void TPopupCalculatorGd::SetValue(const Variant& Value) {
  double value = 0;
  // Null, empty and values that fail to convert all show 0.
  if (!VarIsNull(Value) && !VarIsEmpty(Value)) {
    try {
      value = Value.AsDouble();
    } catch (const Exception&) {
      value = 0;
    }
  }
  SetDisplayValue(value);
}

void TPopupCalculatorGd::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  // Only direct child controls are visited.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* key = dynamic_cast<TSpeedButtonGd*>(Controls(i))) key->SetFlat(Value);
}

void TPopupCalculatorGd::CloseUp(bool Accept) {
  // Nothing happens when the owner does not implement IPopupHostGd.
  if (auto* host = Supports<IPopupHostGd>(Owner())) host->CloseUp(Accept);
}

void TPopupCalculatorGd::HandleCalcKey(char32_t Key) {
  // Enter or '=' closes with accept only when no operation is pending; otherwise it evaluates, and
  // a second Enter accepts.
  if ((Key == KeyEnter || Key == U'=') && EnterAccepts()) {
    CloseUp(true);
    return;
  }
  TCalculatorGd::HandleCalcKey(Key);
}

void TPopupCalculatorGd::CreateParams(TCreateParams& Params) {
  TCalculatorGd::CreateParams(Params);
  // Becomes a top-level pop-up rather than a child; the tool-window style keeps it off the
  // taskbar, and CS_SAVEBITS has the system save the screen beneath it.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  // Without Ctl3D, the thin WS_BORDER stands in for the painted frame, and FBorderWidth is 0.
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TPopupCalculatorGd::KeyDown(WORD& Key, TShiftState Shift) {
  TCalculatorGd::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    // Zeroed so that the default handling does not act on Escape as well.
    Key = 0;
    CloseUp(false);
  }
}

// Paints a dark one-pixel frame and a raised inner edge into the FBorderWidth pixels per side that
// ShrinkClient reserves.
void TPopupCalculatorGd::PaintNonClientBorder() {
  if (!Ctl3D() || !HandleAllocated()) return;
  TRect r;
  GetWindowRect(Handle(), &r);
  // Window-DC coordinates start at the window's top-left corner.
  r = TRect{0, 0, r.Width(), r.Height()};
  HDC dc = GetWindowDC(Handle());
  HBRUSH frame = CreateSolidBrush(ColorToRGB(cl3DDkShadow));
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  InflateRect(&r, -1, -1);
  DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TPopupCalculatorGd::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Clicks do not activate the pop-up, so the focus stays with the editor that opened it.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_GETDLGCODE:
      TCalculatorGd::Dispatch(Message);
      // Arrows, Tab and characters reach the calculator instead of dialog navigation.
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
      return;
    case CM_WANTSPECIALKEY:
      // Enter accepts and Esc refuses only when the owner is a pop-up host; a Result of 1 claims
      // the key.
      if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && Supports<IPopupHostGd>(Owner())) {
        CloseUp(Message.WParam == VK_RETURN);
        Message.Result = 1;
        return;
      }
      break;
    case CM_CTL3DCHANGED:
      // The frame width follows Ctl3D, then the window styles and the auto size are redone.
      FBorderWidth = Ctl3D() ? 2 : 0;
      RecreateWnd();
      AdjustSize();
      return;
    case CM_CLOSEUP_GD: CloseUp(false); return;
    case WM_NCCALCSIZE:
      TCalculatorGd::Dispatch(Message);
      // Reserves FBorderWidth on every side for the frame that WM_NCPAINT draws.
      grid::popups::ShrinkClient(Message, FBorderWidth);
      return;
    case WM_NCPAINT:
      TCalculatorGd::Dispatch(Message);
      // Drawn after the default non-client painting, so it lies on top of it.
      PaintNonClientBorder();
      return;
    default: break;
  }
  TCalculatorGd::Dispatch(Message);
}

// Registers the names the resource definition uses: its form-like properties, the three component
// fields and the click handler; OldCreateOrder is never stored.
static const classes::TPublished<TCalculatorGd, TCustomControl> CalculatorGdInfo([](auto& p) {
  using C = TCalculatorGd;
  p.Enum("BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(bsNone);
  p.Int("ClientHeight", &C::DesignClientHeight, &C::SetDesignClientHeight);
  p.Int("ClientWidth", &C::DesignClientWidth, &C::SetDesignClientWidth);
  p.Bool("OldCreateOrder", &C::OldCreateOrder, &C::SetOldCreateOrder).Stored(false);
  p.Int("PixelsPerInch", &C::PixelsPerInch, &C::SetPixelsPerInch);
  p.Field("TextBox", &C::TextBox);
  p.Field("spEqual", &C::spEqual);
  p.Field("Panel1", &C::Panel1);
  p.Method("SpeedButtonClick", &C::SpeedButtonClick);
});
// The pop-up publishes nothing beyond what the calculator does.
static const classes::TPublished<TPopupCalculatorGd, TCalculatorGd> PopupCalculatorGdInfo;
