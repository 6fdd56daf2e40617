/*
 * Status-bar panes drawn as graphic controls. A base pane paints a frame and a caption, follows a
 * frame controller and, with AutoSize, sizes itself to its caption. It also blinks by swapping its
 * text color when FCM_BLINK messages arrive. Polling panes share one process-wide list whose timer
 * calls TimerExpired on each visible pane. The first polling pane creates that list and the last
 * one to go frees it; the timer sleeps when no pane needs ticks, and Wake restarts it. The clock
 * pane reads the time on ticks while it is on screen; otherwise it marks itself stale and reads
 * the time when it is next painted.
 */
#include "controls/base/FcStatus.h"

#include <algorithm>

#include "controls/base/FcPanel.h"
#include "platform/classes/Filer.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/ControlMessages.h"
#include "platform/gdi/Text.h"
#include "platform/os/WindowDC.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/DateTime.h"

// ---- TFcCustomStatusPane ----

TFcCustomStatusPane::TFcCustomStatusPane(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Without csOpaque the parent shows behind the pane, which matches the published Transparent
  // default of true.
  TControlStyle style = ControlStyle();
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetBounds(0, 0, 100, 20);
  SetParentColor(true);
  // The fill color starts as the inherited Color; the font color is the normal color that blinking
  // switches away from and back to.
  FFillColor = Color();
  FNormalColor = FCurrentColor = Font()->Color();
  // Every pane joins the blinking list, blinking or not; the destructor removes it again and then
  // lets the list go if it is empty.
  EnsureBlinkingControlsList()->Add(this);
}

TFcCustomStatusPane::~TFcCustomStatusPane() {
  // Detaches from the frame controller before the pane is gone.
  FFrameController.Release(this);
  if (TFcBlinkingControlsList* list = BlinkingControlsList()) list->Remove(this);
  ReleaseBlinkingListIfEmpty();
}

bool TFcCustomStatusPane::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IFrameControllerClient>(this, IID, Obj);
}

void TFcCustomStatusPane::SetFrameController(TFcFrameController* Value) { FFrameController.Set(this, Value); }

void TFcCustomStatusPane::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Tells FFrameController of each component being removed, so a controller that is being freed
  // can be dropped.
  if (Operation == opRemove) FFrameController.Removed(AComponent);
}

// Does nothing without a controller or while the controller's frame is hidden; otherwise copies
// only the properties whose flags are in the notifications mask, and invalidates once for all of
// them.
void TFcCustomStatusPane::ApplyFrameController() {
  TFcFrameController* controller = FFrameController.Controller();
  if (!controller || !controller->FrameVisible()) return;
  const TFcFrameControllerNotifications mask = FFrameControllerNotifications;
  if (mask.Contains(fcpFrameStyle)) FFrameStyle = controller->FrameStyle();
  if (mask.Contains(fcpFrameColor)) {
    FFlatColor = controller->FrameColor();
    // Zero adjustment, so DrawPaneFrame uses the controller's frame color as it is rather than
    // lightened or darkened.
    FFlatColorAdjustment = 0;
  }
  if (mask.Contains(fcpColor)) SetFillColor(controller->Color());
  if (mask.Contains(fcpParentColor)) SetParentColor(controller->ParentColor());
  Invalidate();
}

void TFcCustomStatusPane::SetAlignment(TAlignment Value) { Store(FAlignment, Value); }
void TFcCustomStatusPane::SetBlinkColor(TColor Value) { Store(FBlinkColor, Value); }
void TFcCustomStatusPane::SetBorderWidth(int Value) { Store(FBorderWidth, Value); }
void TFcCustomStatusPane::SetFlatColor(TColor Value) { Store(FFlatColor, Value); }
void TFcCustomStatusPane::SetFlatColorAdjustment(int Value) { Store(FFlatColorAdjustment, Value); }
void TFcCustomStatusPane::SetFrameStyle(TFrameStyle Value) { Store(FFrameStyle, Value); }

// DefaultWidth is the auto width of an empty caption, so a change recomputes the width.
void TFcCustomStatusPane::SetDefaultWidth(int Value) {
  if (FDefaultWidth == Value) return;
  FDefaultWidth = Value;
  Invalidate();
  UpdateAutoWidth();
}

void TFcCustomStatusPane::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TGraphicControl::SetAutoSize(Value);
  Invalidate();
  UpdateAutoWidth();
}

void TFcCustomStatusPane::SetCaptionOffset(int Value) {
  if (FCaptionOffset == Value) return;
  FCaptionOffset = Value;
  Invalidate();
  UpdateAutoWidth();
}

// Starting a blink tells the list; stopping puts the font color back and repaints at once, so the
// pane never stays in the blink color.
void TFcCustomStatusPane::SetBlinking(bool Value) {
  if (FBlinking == Value) return;
  FBlinking = Value;
  if (Value) EnsureBlinkingControlsList()->BlinkingStarted();
  if (!Value) {
    FCurrentColor = FNormalColor;
    FBlinkShown = false;
    Repaint();
  }
}

// The blink intervals are read from and written to the blinking list, not kept in the pane.
uint16_t TFcCustomStatusPane::GetBlinkIntervalOff() const { return EnsureBlinkingControlsList()->IntervalOff(); }
void TFcCustomStatusPane::SetBlinkIntervalOff(uint16_t Value) {
  EnsureBlinkingControlsList()->SetIntervalOff(Value);
}
uint16_t TFcCustomStatusPane::GetBlinkIntervalOn() const { return EnsureBlinkingControlsList()->IntervalOn(); }
void TFcCustomStatusPane::SetBlinkIntervalOn(uint16_t Value) {
  EnsureBlinkingControlsList()->SetIntervalOn(Value);
}

// An explicit fill color stops the fill from following Color.
void TFcCustomStatusPane::SetFillColor(TColor Value) {
  FParentFillColor = false;
  Store(FFillColor, Value);
}

void TFcCustomStatusPane::SetParentFillColor(bool Value) {
  if (FParentFillColor == Value) return;
  FParentFillColor = Value;
  // Sending CM_PARENTCOLORCHANGED makes CMParentColorChanged copy Color into the fill again; this
  // is skipped while reading or without a parent.
  if (Parent() && !(ComponentState() & csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
  Invalidate();
}

void TFcCustomStatusPane::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  fc::SetOpaque(this, !Value);
  Invalidate();
}

// CMFontChanged and UpdateAutoWidth both do nothing while loading, so the font color and the width
// are caught up here.
void TFcCustomStatusPane::Loaded() {
  TGraphicControl::Loaded();
  if (!ParentColor()) SetTransparent(false);
  FNormalColor = FCurrentColor = Font()->Color();
  UpdateAutoWidth();
}

// With hint capture on, a hint action's text becomes the caption and the action counts as handled;
// every other action goes to the base.
bool TFcCustomStatusPane::ExecuteAction(TBasicAction* AAction) {
  if (FHintCapture) {
    if (auto* hint = dynamic_cast<THintAction*>(AAction)) {
      SetCaption(hint->Hint());
      return true;
    }
  }
  return TGraphicControl::ExecuteAction(AAction);
}

void TFcCustomStatusPane::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  Invalidate();
  UpdateAutoWidth();
}

// While blinking, only the normal color is updated; the current color picks it up on the next
// blink-off.
void TFcCustomStatusPane::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  if (ComponentState() & csLoading) return;
  FNormalColor = Font()->Color();
  if (!FBlinking) FCurrentColor = FNormalColor;
  UpdateAutoWidth();
}

void TFcCustomStatusPane::CMColorChanged(TMessage& Message) {
  TGraphicControl::CMColorChanged(Message);
  // The fill follows Color only while ParentFillColor is set.
  if (FParentFillColor) FFillColor = Color();
  Invalidate();
}

void TFcCustomStatusPane::CMParentColorChanged(TMessage& Message) {
  TGraphicControl::CMParentColorChanged(Message);
  if (FParentFillColor) FFillColor = Color();
  Invalidate();
}

void TFcCustomStatusPane::CMMouseEnter(TMessage& Message) {
  // At design time the mouse-enter is swallowed.
  if (ComponentState() & csDesigning) return;
  TGraphicControl::CMMouseEnter(Message);
}

// Refresh paints at once rather than waiting for the next paint cycle.
void TFcCustomStatusPane::ShowBlinkState(bool On) {
  FBlinkShown = On;
  FCurrentColor = On ? FBlinkColor : FNormalColor;
  Refresh();
}

void TFcCustomStatusPane::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // FCM_BLINKQUERY answers 1 while blinking. FCM_BLINK shows the blink color for a nonzero
    // WParam and the normal color otherwise, and is ignored when not blinking. Neither message
    // reaches the base WndProc.
    case FCM_BLINKQUERY: Message.Result = FBlinking ? 1 : 0; return;
    case FCM_BLINK:
      if (FBlinking) ShowBlinkState(Message.WParam != 0);
      return;
    default: TGraphicControl::WndProc(Message);
  }
}

// Measures the caption with DT_CALCRECT on a screen DC holding the pane's font; ClientRect starts
// at 0, so Right is the text width. Example: border 1, text 50, offset 2 gives 2+50+2+6 = 60.
int TFcCustomStatusPane::GetAutoWidth() {
  const std::string caption = Caption();
  if (caption.empty()) return FDefaultWidth;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TRect r = ClientRect();
  DrawText(dc, caption, &r, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  // The old font goes back into the DC before it is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return 2 * FBorderWidth + r.Right + FCaptionOffset + 6;
}

void TFcCustomStatusPane::UpdateAutoWidth() {
  // Skipped while reading or loading; Loaded calls it again afterward.
  if ((ComponentState() & (csReading | csLoading)) || !AutoSize()) return;
  SetWidth(GetAutoWidth());
}

// Frame width per style: none 0; flat, status and popup 1; any other 2. Border and frame are taken
// off every side: border 1, fsFlat on 100x20 gives (2,2,98,18).
void TFcCustomStatusPane::GetCaptionRect(TRect& Rect) {
  int w = 0;
  switch (FFrameStyle) {
    case fsNone: w = 0; break;
    case fsFlat:
    case fsStatus:
    case fsPopup: w = 1; break;
    default: w = 2; break;
  }
  Rect = ClientRect();
  InflateRect(&Rect, -(FBorderWidth + w), -(FBorderWidth + w));
}

// True only on a TFcStatusBar showing a usable size grip when the pane's right edge reaches the
// bar's client right edge; both edges are compared in screen coordinates.
bool TFcCustomStatusPane::OverlapsSizeGrip() {
  auto* bar = dynamic_cast<TFcStatusBar*>(Parent());
  if (!bar || !bar->ShowSizeGrip() || !bar->SizeGripUsable()) return false;
  const int right = ClientToScreen({Width(), 0}).X;
  const int barRight = bar->ClientToScreen({bar->ClientRect().Right, 0}).X;
  return right >= barRight;
}

void TFcCustomStatusPane::CMHitTest(TMessage& Message) {
  TGraphicControl::CMHitTest(Message);
  if (!OverlapsSizeGrip()) return;
  auto* bar = static_cast<TFcStatusBar*>(Parent());
  const TPoint at = LParamToPoint(Message.LParam);
  // The bar's right edge in the pane's coordinates.
  const int edge = bar->ClientRect().Right - Left();
  // Result 0 reports no hit for the last 12 pixels before the bar's edge. Example: bar right 300,
  // pane Left 200, edge 100, so points with X at 88 or more pass through.
  if (at.X >= edge - 12) Message.Result = 0;
}

void TFcCustomStatusPane::Paint() {
  DrawPaneFrame();
  DrawPaneCaption(Caption());
}

// The background is filled with Color unless transparent; the caption's own background uses the
// fill color.
void TFcCustomStatusPane::DrawPaneFrame() {
  TCanvas* canvas = Canvas();
  TRect r{0, 0, Width(), Height()};
  if (!FTransparent) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  canvas->Pen()->SetWidth(1);
  InflateRect(&r, -FBorderWidth, -FBorderWidth);
  if (auto* bar = dynamic_cast<TFcStatusBar*>(Parent()); bar && bar->VisualStyle() == vsGradient) {
    // On a gradient bar a pane shows only a divider on its left, and the first pane none.
    if (Left() <= bar->BorderWidth()) return;
    TColor start, stop, divider;
    GetStatusBarGradientColors(bar->GradientColorStyle(), start, stop, divider);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(divider);
    canvas->MoveTo(r.Left, r.Top + 1);
    canvas->LineTo(r.Left, r.Bottom - 1);
    return;
  }
  // Flat frames are a cut-corner box in FlatColor shifted by FlatColorAdjustment; every other
  // style goes to PaintFrameStyle.
  if (FFrameStyle == fsFlat) fc::PaintCutCornerBox(canvas, r, AdjustColorLuminance(FFlatColor, FFlatColorAdjustment));
  else PaintFrameStyle(canvas, r, FFrameStyle);
}

void TFcCustomStatusPane::DrawPaneCaption(const std::string& Text) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  // A disabled pane draws gray text whatever the blink state.
  canvas->Font()->SetColor(Enabled() ? FCurrentColor : clGrayText);
  TRect r;
  GetCaptionRect(r);
  TAlignment alignment = FAlignment;
  // Left and right swap under right-to-left reading; centered stays centered.
  if (UseRightToLeftAlignment()) {
    if (alignment == taLeftJustify) alignment = taRightJustify;
    else if (alignment == taRightJustify) alignment = taLeftJustify;
  }
  // x is the anchor for the TA_ alignment set below. Example: r.Left 2 and offset 2 give x 5 for
  // left alignment.
  int x = r.Left + FCaptionOffset + 1;
  UINT align = TA_LEFT;
  if (alignment == taRightJustify) {
    x = r.Right - FCaptionOffset - 1;
    align = TA_RIGHT;
  } else if (alignment == taCenter) {
    x = (r.Left + r.Right) / 2;
    align = TA_CENTER;
  }
  // Centered on the height of "Pp", which covers ascenders and descenders: top 2, bottom 18 and
  // height 13 give y = 2+(16-13)/2 = 3.
  const int y = r.Top + (r.Bottom - r.Top - canvas->TextHeight("Pp")) / 2;
  if (FTransparent) {
    canvas->Brush()->SetStyle(bsClear);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(FFillColor);
  }
  // TextRect clips to r; afterward the alignment goes back to what it was and the brush goes back
  // to solid, so later drawing on the canvas is unaffected.
  const UINT oldAlign = SetTextAlign(canvas->Handle(), align);
  canvas->TextRect(r, x, y, Text);
  SetTextAlign(canvas->Handle(), oldAlign);
  canvas->Brush()->SetStyle(bsSolid);
}

// ---- the polling list ----

namespace {
// A function-local static holds the single list, so PollingList returns null whenever no polling
// pane exists.
std::unique_ptr<TFcPollingList>& PollingListSlot() {
  static std::unique_ptr<TFcPollingList> list;
  return list;
}
}  // namespace

TFcPollingList* PollingList() { return PollingListSlot().get(); }

// The list owns its timer, which starts enabled at 500 ms.
TFcPollingList::TFcPollingList() : FTimer(std::make_unique<TTimer>(nullptr)) {
  FTimer->SetName("FcPollingList");
  FTimer->SetInterval(500);
  FTimer->SetEnabled(true);
  FTimer->OnTimer = [this](TObject*) { Tick(); };
}

TFcPollingList::~TFcPollingList() = default;

bool TFcPollingList::GetActive() const { return FActive; }

void TFcPollingList::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  FTimer->SetEnabled(Value);
}

// Wake only re-enables the timer while the list is active; SetActive(false) keeps it stopped.
void TFcPollingList::Wake() {
  if (FActive) FTimer->SetEnabled(true);
}

uint16_t TFcPollingList::GetInterval() const { return static_cast<uint16_t>(FTimer->Interval()); }

void TFcPollingList::SetInterval(uint16_t Value) {
  if (FTimer->Interval() != Value) FTimer->SetInterval(Value);
}

// A pane already in the list is not added twice, but the timer is woken either way.
void TFcPollingList::Add(TFcPollingStatus* Pane) {
  if (std::find(FPanes.begin(), FPanes.end(), Pane) == FPanes.end()) FPanes.push_back(Pane);
  Wake();
}

void TFcPollingList::Remove(TFcPollingStatus* Pane) { std::erase(FPanes, Pane); }

void TFcPollingList::Tick() {
  // A handler may free panes (even the last one, and with it this list): work on a copy and
  // skip the panes that left meanwhile.
  const std::vector<TFcPollingStatus*> panes = FPanes;
  for (TFcPollingStatus* pane : panes) {
    TFcPollingList* list = PollingList();
    if (!list || std::find(list->FPanes.begin(), list->FPanes.end(), pane) == list->FPanes.end()) continue;
    // Hidden panes get no TimerExpired.
    if (pane->Visible()) pane->TimerExpired();
  }
  // A handler freed the last pane and with it this list: touch no member.
  if (PollingList() != this) return;
  // Sleep until a pane needs ticks again.
  if (std::none_of(FPanes.begin(), FPanes.end(), [](const TFcPollingStatus* p) { return p->NeedsTicks(); }))
    FTimer->SetEnabled(false);
}

// ---- TFcPollingStatus ----

TFcPollingStatus::TFcPollingStatus(TComponent* AOwner) : TFcCustomStatusPane(AOwner) {
  // The first polling pane creates the list.
  if (!PollingListSlot()) PollingListSlot() = std::make_unique<TFcPollingList>();
  PollingListSlot()->Add(this);
}

TFcPollingStatus::~TFcPollingStatus() {
  auto& list = PollingListSlot();
  if (!list) return;
  list->Remove(this);
  // The last pane frees the list, and with it the timer and any Active or Interval setting.
  if (list->Count() == 0) list.reset();
}

// Active and Interval belong to the shared list, so setting them on one pane changes them for
// every polling pane.
bool TFcPollingStatus::GetActive() const { return PollingList()->GetActive(); }
void TFcPollingStatus::SetActive(bool Value) { PollingList()->SetActive(Value); }
uint16_t TFcPollingStatus::GetInterval() const { return PollingList()->GetInterval(); }
void TFcPollingStatus::SetInterval(uint16_t Value) { PollingList()->SetInterval(Value); }

void TFcPollingStatus::TimerExpired() {
  if (OnTimerExpired) OnTimerExpired(this);
}

// Becoming visible restarts a timer that may have gone to sleep.
void TFcPollingStatus::CMVisibleChanged(TMessage& Message) {
  TFcCustomStatusPane::CMVisibleChanged(Message);
  if (Visible() && PollingList()) PollingList()->Wake();
}

// ---- TFcClockStatus ----

TFcClockStatus::TFcClockStatus(TComponent* AOwner) : TFcPollingStatus(AOwner) {
  // Reads the time at once, so the caption is there before the first tick.
  SetWidth(150);
  UpdateTime();
}

void TFcClockStatus::SetFormat(const std::string& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  UpdateTime();
  Invalidate();
}

// OnGetDateTime may replace the time, and an empty Format falls back to DateTimeToStr. The result
// is false when the text is unchanged, so ticks within a shown minute cause no repaint or resize.
bool TFcClockStatus::ReadClock() {
  FClockStale = false;
  TDateTime now = Now();
  if (OnGetDateTime) OnGetDateTime(this, now);
  std::string text = FFormat.empty() ? DateTimeToStr(now) : FormatDateTime(FFormat, now);
  if (text == FClockText) return false;
  FClockText = std::move(text);
  FText = FClockText;
  UpdateAutoWidth();
  return true;
}

void TFcClockStatus::UpdateTime() {
  if (ReadClock()) Invalidate();
}

// The pane counts as on screen only when it and its parent's window are visible.
bool TFcClockStatus::OnScreen() const {
  return Visible() && Parent() && Parent()->HandleAllocated() && IsWindowVisible(Parent()->Handle());
}

// Off screen, the read is skipped and only marked stale; OnTimerExpired still fires.
void TFcClockStatus::TimerExpired() {
  if (OnScreen()) UpdateTime();
  else FClockStale = true;
  TFcPollingStatus::TimerExpired();
}

// When this is false for every pane, Tick stops the timer; a hidden clock with no handler needs no
// ticks.
bool TFcClockStatus::NeedsTicks() const { return Visible() && (OnScreen() || OnTimerExpired); }

void TFcClockStatus::Loaded() {
  TFcPollingStatus::Loaded();
  UpdateTime();
  FText = FClockText;
  UpdateAutoWidth();
}

void TFcClockStatus::GetCaptionRect(TRect& Rect) {
  TFcPollingStatus::GetCaptionRect(Rect);
  // Leaves the same 12 pixels over the size grip that CMHitTest passes through.
  if (OverlapsSizeGrip()) Rect.Right -= 12;
}

void TFcClockStatus::Paint() {
  // Shown again after ticks it slept through: the time now, and the ticks again.
  if (FClockStale) ReadClock();
  // A paint also wakes a timer that may have stopped while the clock was off screen.
  if (TFcPollingList* list = PollingList()) list->Wake();
  FText = FClockText;
  TFcPollingStatus::Paint();
}

// ---- published properties ----

static const classes::TPublished<TFcCustomStatusPane, TGraphicControl> FcCustomStatusPaneInfo([](auto& p) {
  using S = TFcCustomStatusPane;
  p.Enum("Alignment", &S::Alignment, &S::SetAlignment).Default(taLeftJustify);
  p.Int("DefaultWidth", &S::DefaultWidth, &S::SetDefaultWidth).Default(40);
  p.Bool("Blinking", &S::Blinking, &S::SetBlinking).Default(false);
  p.Int("BlinkColor", &S::BlinkColor, &S::SetBlinkColor).Default(clHighlight).Idents(ColorIdents());
  p.Int("BlinkIntervalOff", &S::GetBlinkIntervalOff, &S::SetBlinkIntervalOff).Default(500);
  p.Int("BlinkIntervalOn", &S::GetBlinkIntervalOn, &S::SetBlinkIntervalOn).Default(500);
  p.Int("BorderWidth", &S::BorderWidth, &S::SetBorderWidth).Default(1);
  p.Int("CaptionOffset", &S::CaptionOffset, &S::SetCaptionOffset).Default(2);
  // Color and FillColor are written only when their IsStored methods say so.
  p.Int("Color", &S::Color, &S::SetColor).Default(clBtnFace).Idents(ColorIdents()).Stored(&S::IsColorStored);
  p.Int("FillColor", &S::FillColor, &S::SetFillColor)
      .Default(clBtnFace)
      .Idents(ColorIdents())
      .Stored(&S::IsFillColorStored);
  p.Bool("ParentFillColor", &S::ParentFillColor, &S::SetParentFillColor).Default(true);
  p.Int("FlatColor", &S::FlatColor, &S::SetFlatColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("FlatColorAdjustment", &S::FlatColorAdjustment, &S::SetFlatColorAdjustment).Default(30);
  p.Enum("FrameStyle", &S::FrameStyle, &S::SetFrameStyle).Default(fsFlat);
  p.Bool("Transparent", &S::Transparent, &S::SetTransparent).Default(true);
  p.Bool("ParentColor", &S::ParentColor, &S::SetParentColor).Default(true);
  p.Component("FrameController", &S::FrameController, &S::SetFrameController);
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &S::FrameControllerNotifications,
                                             &S::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications);
});
static const classes::TPublished<TFcPollingStatus, TFcCustomStatusPane> FcPollingStatusInfo([](auto& p) {
  using S = TFcPollingStatus;
  p.Bool("Active", &S::Active, &S::SetActive).Default(true);
  // The published default of 500 matches the interval the list's timer starts with.
  p.Int("Interval", &S::Interval, &S::SetInterval).Default(500);
  p.Event("OnTimerExpired", &S::OnTimerExpired);
});
static const classes::TPublished<TFcClockStatus, TFcPollingStatus> FcClockStatusInfo([](auto& p) {
  using S = TFcClockStatus;
  p.String("Format", &S::Format, &S::SetFormat);
  p.Event("OnGetDateTime", &S::OnGetDateTime);
});
