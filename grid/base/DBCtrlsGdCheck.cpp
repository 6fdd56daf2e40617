// The data-aware check box: its state read from and written to its field (or its own value),
// the user's toggle, and its painting.
#include <algorithm>

#include "grid/base/DBCtrlsGd.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/ControlMessages.h"
#include "platform/data/Fields.h"
#include "platform/gdi/Text.h"
#include "platform/os/Focus.h"
#include "platform/os/Input.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/Strings.h"

namespace {

// With a box image 13 wide at the left, the caption area starts at x = 18.
constexpr int CaptionGap = 5;  // between the box and the caption

// The alternatives of a ";"-separated value list, each without surrounding blanks.
std::vector<std::string> SplitAlternatives(const std::string& Values) {
  // There is always at least one part. An empty Values gives one empty part, and "Yes; Y;" gives
  // "Yes", "Y" and an empty last part, so front() in FirstAlternative always has an element.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = Values.find(';', start);
    // When no ';' follows, the length npos takes the rest of the string.
    parts.push_back(Trim(Values.substr(start, end == std::string::npos ? std::string::npos : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

// The value texts default to "True" and "False", the box is 97 by 17 pixels, and the data link's
// two events are routed to DataChanged (field to state) and WriteToField (state to field).
TCustomDBCheckBoxGd::TCustomDBCheckBoxGd(TComponent* AOwner)
    : TButtonControl(AOwner), FValueChecked("True"), FValueUnchecked("False") {
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);
  style.Include(csReplicatable);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
  SetParentColor(true);
  FDataLink = std::make_unique<TFieldDataLinkGd>(this);
  FDataLink->OnDataChange = [this](TObject*) { DataChanged(); };
  FDataLink->OnUpdateData = [this](TObject*) { WriteToField(); };
  // Seeds the link's value with the boolean false, the same kind of value PostCheckValue writes
  // for a data-independent box.
  FDataLink->SetValue(Variant(false));
}

// The link is a member destroyed after this body runs, so its callbacks are cleared first to keep
// them from reaching a box that is being torn down.
TCustomDBCheckBoxGd::~TCustomDBCheckBoxGd() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
}

void TCustomDBCheckBoxGd::SetDataSource(TDataSource* Value) {
  // While loading, a link whose data source is fixed keeps it. FreeNotification makes Notification
  // hear of the source's removal.
  if (!(HasState(csLoading) && FDataLink->DataSourceFixed())) FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TCustomDBCheckBoxGd::SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }

void TCustomDBCheckBoxGd::Notification(TComponent* AComponent, TOperation Operation) {
  TButtonControl::Notification(AComponent, Operation);
  // When the data source is destroyed, it is dropped so the link does not keep pointing at it.
  if (Operation == opRemove && FDataLink && AComponent == DataSource()) SetDataSource(nullptr);
}

// Re-reads the state so the new text takes effect at once. For example, "Y;Yes" makes a field
// holding "yes" show as checked.
void TCustomDBCheckBoxGd::SetValueChecked(const std::string& Value) {
  FValueChecked = Value;
  DataChanged();
}

void TCustomDBCheckBoxGd::SetValueUnchecked(const std::string& Value) {
  FValueUnchecked = Value;
  DataChanged();
}

void TCustomDBCheckBoxGd::SetAlignment(TLeftRight Value) {
  // Alignment and flatness take effect through a new window. CreateWnd then sends the check state
  // again.
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomDBCheckBoxGd::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  RecreateWnd();
}

void TCustomDBCheckBoxGd::SetAlwaysShowBorder(bool Value) {
  if (FAlwaysShowBorder == Value) return;
  FAlwaysShowBorder = Value;
  Invalidate();
}

// ---- the state and the data ----

std::string TCustomDBCheckBoxGd::FirstAlternative(const std::string& Values) { return SplitAlternatives(Values).front(); }

// Each alternative is compared without regard to letter case. "YES" matches the second part of
// "Y;Yes", and a trailing ";" adds an empty alternative that matches empty text.
bool TCustomDBCheckBoxGd::MatchesAlternative(const std::string& Text, const std::string& Values) {
  const std::vector<std::string> parts = SplitAlternatives(Values);
  return std::any_of(parts.begin(), parts.end(), [&](const std::string& p) { return AnsiSameText(Text, p); });
}

// A data-independent box checks or unchecks only for a boolean value of its own, and anything
// else, null included, shows grayed. A bound box with no field shows unchecked and a null field
// shows grayed. Other fields are matched by text against ValueChecked first, so a text found in
// both lists counts as checked, and a text in neither shows grayed.
TCheckBoxState TCustomDBCheckBoxGd::FieldState() {
  if (IsDataIndependent()) {
    const Variant& value = FDataLink->UnboundValue();
    if (value.VType() == varBoolean) return value.AsBoolean() ? cbChecked : cbUnchecked;
    return cbGrayed;
  }
  TField* field = Field();
  if (field == nullptr) return cbUnchecked;
  if (field->IsNull()) return cbGrayed;
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
  const std::string text = field->EditText();
  if (MatchesAlternative(text, FValueChecked)) return cbChecked;
  if (MatchesAlternative(text, FValueUnchecked)) return cbUnchecked;
  return cbGrayed;
}

void TCustomDBCheckBoxGd::DataChanged() {
  ApplyState(FieldState());
  // Cleared after ApplyState, which sets it on any change, because a state read from the data is
  // not an unsaved edit. CM_WANTSPECIALKEY claims Escape only while it is set.
  FModified = false;
}

void TCustomDBCheckBoxGd::ApplyState(TCheckBoxState Value) {
  // An unchanged state fires no Click and leaves FModified as it is.
  if (FState == Value) return;
  FState = Value;
  // Keeps the button window's own check in step. Without a window, CreateWnd sends it later.
  if (HandleAllocated()) SendMessage(Handle(), BM_SETCHECK, static_cast<WPARAM>(Value), 0);
  // Clicks are disabled while Dispatch moves the focus, so a state change arriving then does not
  // fire Click.
  if (!ClicksDisabled()) Click();
  Invalidate();
  FModified = true;
}

// At design time only a data-independent box changes. A bound box puts its dataset into editing
// first. The write is skipped while an OnUpdateData handler runs, and any failure resets the link
// to the field's value before the exception passes on.
void TCustomDBCheckBoxGd::SetState(TCheckBoxState Value) {
  if (HasState(csDesigning) && !IsDataIndependent()) return;
  try {
    if (!IsDataIndependent()) FDataLink->Edit();
    ApplyState(Value);
    if (!FDataPosting) WriteToField();
  } catch (...) {
    FDataLink->Reset();
    throw;
  }
}

// When the link cannot enter editing, nothing changes. Unchecked goes to grayed only with
// AllowGrayed and otherwise to checked, checked goes to unchecked, and grayed goes to checked. The
// link is only marked as modified, and the field is written later through OnUpdateData, for
// example by UpdateRecord on exit.
void TCustomDBCheckBoxGd::CycleState() {
  if (!FDataLink->Edit()) return;
  switch (FState) {
    case cbUnchecked: ApplyState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: ApplyState(cbUnchecked); break;
    case cbGrayed: ApplyState(cbChecked); break;
  }
  FDataLink->Modified();
  Invalidate();
}

void TCustomDBCheckBoxGd::WriteToField() {
  // If the handler leaves handled false, PostCheckValue writes the state.
  bool handled = false;
  if (OnUpdateData) {
    // While the handler runs, a state it sets is not written again.
    rtl::TFlagScope posting(FDataPosting);
    OnUpdateData(this, handled);
  }
  if (!handled) PostCheckValue();
}

// A data-independent box stores null for grayed and otherwise a boolean. A bound field is cleared
// for grayed, set directly when it is boolean, and otherwise given the first alternative, so
// ValueChecked "Y;Yes" writes "Y".
void TCustomDBCheckBoxGd::PostCheckValue() {
  if (IsDataIndependent()) {
    FDataLink->SetValue(FState == cbGrayed ? Variant::Null() : Variant(FState == cbChecked));
    return;
  }
  TField* field = Field();
  if (field == nullptr) return;
  if (FState == cbGrayed)
    field->Clear();
  else if (field->DataType() == ftBoolean)
    field->SetAsBoolean(FState == cbChecked);
  else
    FDataLink->SetText(FirstAlternative(FState == cbChecked ? FValueChecked : FValueUnchecked));
}

// ---- input ----

void TCustomDBCheckBoxGd::CNCommand(TMessage& Message) {
  // The button window reports a click and a released Space alike, once each.
  if (HIWORD(Message.WParam) == BN_CLICKED) CycleState();
}

void TCustomDBCheckBoxGd::KeyPress(char32_t& Key) {
  TButtonControl::KeyPress(Key);
  // Backspace (8) and Space put the dataset into editing before the button toggles. Escape (27)
  // restores the field's value and is consumed.
  if (Key == 8 || Key == U' ') {
    FDataLink->Edit();
  } else if (Key == 27) {
    FDataLink->Reset();
    Key = 0;
  }
}

// A pending change is written before the focus leaves. If that fails, the box takes the focus back
// and the base exit handling is skipped.
void TCustomDBCheckBoxGd::CMExit(TMessage& Message) {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
  TButtonControl::CMExit(Message);
}

void TCustomDBCheckBoxGd::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // An unfocused box takes the focus first; a click arriving meanwhile does not toggle,
      // and without the focus the press is dropped.
      if (!HasState(csDesigning) && HandleAllocated() && GetFocus() != Handle()) {
        SetClicksDisabled(true);
        try {
          if (CanFocus()) SetFocus();
        } catch (...) {
          // The flag is restored before rethrowing so later clicks still fire.
          SetClicksDisabled(false);
          throw;
        }
        SetClicksDisabled(false);
        if (GetFocus() != Handle()) return;
      }
      // The base handler updates the pushed and focused look, which Paint draws itself, hence the
      // repaint.
      TButtonControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_LBUTTONUP:
      TButtonControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_CANCELMODE:
      // A held press ends with a release outside the box: no toggle.
      if (HandleAllocated() && Pushed() && GetCapture() == Handle())
        Perform(WM_LBUTTONUP, 0, PointToLParam(TPoint{-1, -1}));
      // Capture is released even when the box was not pushed.
      if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
      TButtonControl::Dispatch(Message);
      return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TButtonControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Hot tracking drives the border drawn in PaintCheckMark.
      FMouseAbove = Message.Msg == CM_MOUSEENTER;
      TButtonControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_CTL3DCHANGED: RecreateWnd(); return;
    case CM_WANTSPECIALKEY:
      // Escape is claimed only while there is an unsaved change to undo. Otherwise it stays with
      // the form.
      if (Message.WParam == VK_ESCAPE && FModified) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      // An accelerator focuses the box and toggles it only if the focus was actually taken.
      if (IsAccel(static_cast<UINT>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) CycleState();
        Message.Result = 1;
        return;
      }
      break;
    // The link pointer is lent out and stays owned by the box.
    case CM_GETDATALINK: Message.Result = reinterpret_cast<LRESULT>(FDataLink.get()); return;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomDBCheckBoxGd::CreateWnd() {
  TButtonControl::CreateWnd();
  // A new window starts without the state, so FState is pushed into it. This matters after
  // SetAlignment or SetFlat recreate the window.
  SendMessage(Handle(), BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

// ---- painting ----

void TCustomDBCheckBoxGd::Paint() { PaintCurrentState(); }

void TCustomDBCheckBoxGd::PaintCurrentState() {
  // A paint copy shows the state of the field for the record the link is on, not FState, and draws
  // no focus, press or hover.
  if (ControlState().Contains(csPaintCopy)) {
    PaintCheckAndCaption(FieldState(), false, false, false);
    return;
  }
  PaintCheckAndCaption(FState, Focused(), Pushed(), FMouseAbove);
}

void TCustomDBCheckBoxGd::GetLayout(TRect& Box, TRect& CaptionArea) {
  const TRect client = ClientRect();
  // The box goes right when left justification and right-to-left reading differ. The default
  // taRightJustify therefore puts the box left of the caption.
  const bool boxRight = (FAlignment == taLeftJustify) != UseRightToLeftAlignment();
  const int w = CheckBoxImageWidth();
  const int h = CheckBoxImageHeight();
  // For a client 17 high and a box 13 high, top = 2. Width 97 puts a left box at 0..13 with the
  // caption at 18..97, and a right box at 84..97 with the caption at 0..79.
  const int top = (client.Height() - h) / 2;
  if (boxRight) {
    Box = TRect{client.Right - w, top, client.Right, top + h};
    CaptionArea = TRect{0, 0, Box.Left - CaptionGap, client.Bottom};
  } else {
    Box = TRect{0, top, w, top + h};
    CaptionArea = TRect{Box.Right + CaptionGap, 0, client.Right, client.Bottom};
  }
}

void TCustomDBCheckBoxGd::PaintCheckAndCaption(TCheckBoxState AState, bool Focused, bool Pressed, bool Hot) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  // The whole client is filled first, so the caption and mark draw over a clean background.
  canvas->FillRect(ClientRect());
  TRect box, area;
  GetLayout(box, area);
  PaintCaption(area, Focused);
  PaintCheckMark(box, AState, Pressed, Hot, Focused);
}

void TCustomDBCheckBoxGd::PaintCaption(const TRect& Area, bool Focused) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  const std::string text = Caption();
  TRect measured{0, 0, 0, 0};
  // The first call only measures the text into the empty rectangle.
  DrawCaption(canvas, measured, text, DT_SINGLELINE | DT_CALCRECT);
  const int h = measured.Height();
  // The caption is centred on the control's height. Height 17 with text 13 high gives a top of 8 −
  // 6 = 2.
  TRect r{Area.Left, Height() / 2 - h / 2, Area.Left + measured.Width(), 0};
  r.Bottom = r.Top + h;
  // Enabled in the font's colour, else embossed.
  DrawCaption(canvas, r, text, DT_SINGLELINE | DT_LEFT | DT_NOCLIP);
  canvas->Brush()->SetStyle(bsSolid);
  if (!Focused) return;
  // The focus frame grows by one pixel on three sides and two below, then is clipped to the
  // client.
  TRect focus{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 2};
  const TRect client = ClientRect();
  IntersectRect(&focus, &focus, &client);
  canvas->DrawFocusRect(focus);
}

void TCustomDBCheckBoxGd::PaintCheckMark(const TRect& Box, TCheckBoxState AState, bool Pressed, bool Hot, bool Focused) {
  // At design time the mark is always drawn as enabled. The border is active while the mouse is
  // over the box, while it has the focus, or with AlwaysShowBorder.
  const bool enabled = Enabled() || HasState(csDesigning);
  const bool active = Hot || Focused || FAlwaysShowBorder;
  PaintEditButtonImage(Canvas()->Handle(), Box, Color(), static_cast<int>(AState), enabled, active, FFlat,
                       Pressed ? 1 : 0, bpkCheckBox);
}

static const classes::TPublished<TCustomDBCheckBoxGd, TButtonControl> CustomDBCheckBoxGdInfo([](auto& p) {
  using C = TCustomDBCheckBoxGd;
  p.Enum("Alignment", &C::Alignment, &C::SetAlignment).Default(taRightJustify);
  p.Bool("AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(false);
  p.Bool("AlwaysShowBorder", &C::AlwaysShowBorder, &C::SetAlwaysShowBorder).Default(false);
  // Checked is not streamed; State carries the same information and is streamed only when
  // IsStateStored agrees.
  p.Bool("Checked", &C::Checked, &C::SetChecked).Default(false).Stored(false);
  p.String("DataField", &C::DataField, &C::SetDataField);
  p.Component("DataSource", &C::DataSource, &C::SetDataSource);
  p.Bool("Flat", &C::Flat, &C::SetFlat).Default(false);
  p.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
  p.Enum("State", &C::State, &C::SetState).Default(cbUnchecked).Stored(&C::IsStateStored);
  p.String("ValueChecked", &C::ValueChecked, &C::SetValueChecked);
  p.String("ValueUnchecked", &C::ValueUnchecked, &C::SetValueUnchecked);
});
static const classes::TPublished<TDBCheckBoxGd, TCustomDBCheckBoxGd> DBCheckBoxGdInfo;
