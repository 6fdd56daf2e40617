/*
 * Implements several controls: a timer driven by a hidden message window, a bevelled panel, bevel
 * lines, geometric shapes, a picture display, a paint box and a drag-to-resize splitter. Each
 * class registers its streamable properties and defaults through a static TPublished object at
 * namespace scope. Most setters return early when the value is unchanged, so assigning the same
 * value causes no repaint, realign or timer restart. TTimer routes WM_TIMER from its window
 * procedure into Timer(), which guards against reentry and reposts a tick that came meanwhile.
 * TSplitter runs a drag from MouseDown through MouseMove to MouseUp, Escape or a cancel, keeping
 * the target control, size limits and an inverted line in fields that StopSizing clears.
 */
#include "platform/controls/ExtCtrls.h"

#include <algorithm>

#include "platform/classes/TypeInfo.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/Timers.h"
#include "platform/os/WindowDC.h"

namespace {
// Each timer has its own window, so one id serves SetTimer, KillTimer and the reposted WM_TIMER's
// wParam.
constexpr UINT_PTR kTimerId = 1;

// The dashed outline a window-less control shows at design time, where it draws nothing else.
void DesignFrame(TControl* Control, TCanvas* Canvas) {
  // Returns at run time; the clear brush makes Rectangle draw only the outline, leaving the
  // interior as painted.
  if (!Control->HasState(csDesigning)) return;
  Canvas->Pen()->SetStyle(psDash);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Rectangle(0, 0, Control->Width(), Control->Height());
}
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // The lambda captures this, so the window must be released before the object dies, as the
  // destructor does.
  FWindowHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  // The window is labelled first; UpdateTimer then starts the timer if the initial state is
  // enabled with a nonzero interval.
  UpdateLabel();
  UpdateTimer();
}

TTimer::~TTimer() {
  *FAlive = false;
  FEnabled = false;
  DeallocateHWnd(FWindowHandle);
}

void TTimer::SetEnabled(bool Value) {
  // An unchanged value returns early so the running countdown is not restarted.
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(UINT Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetWallAligned(bool Value) {
  if (Value == FWallAligned) return;
  FWallAligned = Value;
  UpdateTimer();
}

void TTimer::SetName(const std::string& NewName) {
  // The window label carries the name, so it is rebuilt after a rename.
  TComponent::SetName(NewName);
  UpdateLabel();
}

void TTimer::Loaded() {
  // After streaming, the name and the owner's name may have been set, so the label is rebuilt.
  TComponent::Loaded();
  UpdateLabel();
}

void TTimer::UpdateLabel() {
  // Example: name "Timer1" with owner "Form1" gives "Form1.Timer1"; no name and an unnamed owner
  // gives "TTimer".
  std::string label = Name().empty() ? std::string("TTimer") : Name();
  if (Owner() && !Owner()->Name().empty()) label = Owner()->Name() + "." + label;
  SetWindowText(FWindowHandle, label);
}

void TTimer::UpdateTimer() {
  // Killed first on every change, so new settings replace the old timer rather than adding one;
  // when disabled or at interval 0 it stays stopped.
  KillTimer(FWindowHandle, kTimerId);
  if (!FEnabled || FInterval == 0) return;
  UINT_PTR set = FWallAligned ? os::SetWallTimer(FWindowHandle, kTimerId, FInterval, nullptr)
                              : SetTimer(FWindowHandle, kTimerId, FInterval, nullptr);
  // A zero return from either call is treated as failure and raised as EOutOfResources.
  if (set == 0) throw EOutOfResources("Not enough timers available");
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    // Every message other than WM_TIMER goes to the default procedure.
    Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    Timer();
  } catch (...) {
    // Without an application object the exception leaves the window procedure; otherwise
    // HandleException reports it and the message loop continues.
    if (!Application) throw;
    Application->HandleException(this);
  }
}

void TTimer::Timer() {
  // A tick arriving while the handler runs, for example because it pumps messages, is only
  // recorded, not run nested.
  if (FInTimer) {
    FTickMissed = true;
    return;
  }
  // A tick posted for one that came during the last call finds the timer stopped: nothing.
  if (!OnTimer || !FEnabled || FInterval == 0) return;
  // The local copy keeps the flag alive even if the handler frees the timer, so TReset can still
  // read it.
  std::shared_ptr<bool> alive = FAlive;
  FInTimer = true;
  FTickMissed = false;
  // TReset's destructor runs whether the handler returns or throws, so FInTimer is cleared on both
  // paths.
  struct TReset {
    TTimer* Self;
    std::shared_ptr<bool>& Alive;
    ~TReset() {
      // A false flag means the timer was destroyed during the handler, so Self must not be
      // touched.
      if (!*Alive) return;
      Self->FInTimer = false;
      // A tick that came meanwhile runs after this call, once, from the loop: a handler that
      // waits longer than the interval each time still lets its caller's loop go on.
      if (Self->FTickMissed) PostMessage(Self->FWindowHandle, WM_TIMER, kTimerId, 0);
      Self->FTickMissed = false;
    }
  } reset{this, alive};
  TNotifyEvent handler = OnTimer;  // the handler may replace itself or free the timer
  handler(this);
}

// Enabled defaults to true and Interval to 1000.
static const classes::TPublished<TTimer, TComponent> TimerInfo([](classes::TPublisher<TTimer>& p) {
  p.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  p.Int("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  p.Event("OnTimer", &TTimer::OnTimer);
});

// ---- Frame3D ----

HBRUSH controls::CreateCheckerBrush() {
  // Eight rows of alternating pixels, each row padded to 16 bits.
  static const uint8_t kRows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
  // The returned brush belongs to the caller; TSplitter::ReleaseLineDC deletes it with
  // DeleteObject.
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  return brush;
}

// Draws Width nested rings, top-left in TopColor and bottom-right in BottomColor, and leaves Rect
// as the area inside them. Example: Rect {0,0,10,10} with Width 2 becomes {0,0,9,9} for inclusive
// pixels, rings are drawn, shrinks to {2,2,7,7}, and returns as {2,2,8,8}.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  // The right and bottom edges are exclusive, so they are pulled in to the last pixel before
  // drawing and restored at the end.
  --Rect.Bottom;
  --Rect.Right;
  for (; Width > 0; --Width) {
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
    Canvas->Pen()->SetColor(BottomColor);
    // Polyline leaves out its last point, so ending at Left - 1 still paints the bottom-left
    // corner pixel.
    Canvas->Polyline({{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}});
    InflateRect(&Rect, -1, -1);
  }
  ++Rect.Bottom;
  ++Rect.Right;
}

// ---- TCustomPanel ----

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable});
  // Default size is 185 by 41.
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
  // Seeded so the first WMWindowPosChanged compares against the real starting size.
  FOldSize = {Width(), Height()};
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::FrameChanged() {
  // AdjustClientRect depends on BevelSize, so aligned children are realigned when the frame
  // changes.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Zero or negative widths become 1.
  Value = std::max(Value, 1);
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style applied only through CreateParams, so the window is recreated.
  RecreateWnd();
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    // A 3D look gets a sunken client edge; otherwise a plain one-pixel border.
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  // Dropping the class redraw styles stops a full repaint on every resize; WMWindowPosChanged
  // decides what to invalidate instead.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

int TCustomPanel::BevelSize() const {
  // Example: raised outer and lowered inner bevels with width 2 give 4; with only the outer bevel,
  // 2.
  return (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Aligned children stay clear of the bevels.
  InflateRect(&Rect, -BevelSize(), -BevelSize());
}

void TCustomPanel::Paint() {
  TCanvas* canvas = TCustomControl::Canvas();
  TRect r = ClientRect();
  // Each call draws FBevelWidth rings and shrinks r by as much, so the inner bevel sits inside the
  // outer and the fill covers only the rest.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const TColor light = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor dark = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    // bvSpace draws its rings in the background colour, reserving the space without a visible
    // edge.
    if (cut == bvSpace) Frame3D(canvas, r, Color(), Color(), FBevelWidth);
    else Frame3D(canvas, r, light, dark, FBevelWidth);
  };
  bevel(FBevelOuter);
  bevel(FBevelInner);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  const std::string caption = Caption();
  if (caption.empty()) return;
  // Indexed directly by FAlignment, so the table's order must match the order of the TAlignment
  // values.
  static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  // A clear brush keeps DrawText from painting a background box over the fill.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  UINT flags = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | kAlign[FAlignment];
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  // r is now the area inside the bevels, so the caption is placed within the frame.
  DrawText(canvas->Handle(), caption, &r, flags);
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TCustomPanel::WMWindowPosChanged(TMessage& Message) {
  // The size is recorded first so the next message compares against this one.
  const TSize old = FOldSize;
  FOldSize = {Width(), Height()};
  if (HandleAllocated() && (old.cx != Width() || old.cy != Height())) {
    // A caption's position depends on the whole size, so with a caption or FullRepaint everything
    // is repainted.
    if (FFullRepaint || !Caption().empty()) {
      InvalidateRect(Handle(), nullptr, TRUE);
    } else {
      // Only the frame on the right and at the bottom moved: repaint its old and new strips.
      const int frame = BevelSize() + 1;
      TRect client = ClientRect();
      TRect strips[] = {{std::min(old.cx, client.Right) - frame, 0, client.Right, client.Bottom},
                        {0, std::min(old.cy, client.Bottom) - frame, client.Right, client.Bottom}};
      if (old.cx != Width()) InvalidateRect(Handle(), &strips[0], TRUE);
      if (old.cy != Height()) InvalidateRect(Handle(), &strips[1], TRUE);
    }
  }
  // The base handler runs after the invalidation.
  TCustomControl::WMWindowPosChanged(Message);
}

static const classes::TPublished<TCustomPanel, TCustomControl> CustomPanelInfo(
    [](classes::TPublisher<TCustomPanel>& p) {
      p.Enum("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
      p.Enum("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
      p.Enum("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
      p.Int("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
      p.Enum("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone);
      // Color is written out only when IsColorStored says so.
      p.Int("Color", &TCustomPanel::Color, &TCustomPanel::SetColor)
          .Default(clBtnFace)
          .Idents(ColorIdents())
          .Stored(&TCustomPanel::IsColorStored);
      p.Bool("ParentColor", &TCustomPanel::ParentColor, &TCustomPanel::SetParentColor).Default(false);
      p.Bool("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
      p.Bool("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked).Default(false);
      p.Bool("ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground)
          .Default(true);
    });
// TPanel adds no properties of its own and inherits TCustomPanel's.
static const classes::TPublished<TPanel, TCustomPanel> PanelInfo;

// ---- TBevel ----

const classes::TEnumInfo& EnumInfo(TBevelStyle) {
  // Names are listed in the order of the enum's values, used to stream them by name.
  static const classes::TEnumInfo info{"TBevelStyle", {"bsLowered", "bsRaised"}};
  return info;
}
const classes::TEnumInfo& EnumInfo(TBevelShape) {
  static const classes::TEnumInfo info{
      "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}};
  return info;
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Adds csReplicatable to the inherited style rather than replacing it.
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* canvas = TGraphicControl::Canvas();
  // Drawn first, so the bevel lines land on top of the dashed design outline.
  DesignFrame(this, canvas);
  // The shadow goes on the upper-left of a lowered bevel, the highlight on a raised one.
  TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  auto box = [&](const TRect& r, TColor upper, TColor lower) {
    canvas->Pen()->SetColor(upper);
    canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
    canvas->Pen()->SetColor(lower);
    canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}});
  };
  auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  const int w = Width(), h = Height();
  switch (FShape) {
    // w - 1 and h - 1 are the last pixel column and row inside the control.
    case bsBox: box({0, 0, w - 1, h - 1}, c1, c2); break;
    case bsFrame:
      // Two rings, the inner one in the opposite colours: an etched (or bumped) frame.
      box({1, 1, w - 1, h - 1}, c2, c2);
      // Drawn second, so where the two rings cross, its colour wins.
      box({0, 0, w - 2, h - 2}, c1, c1);
      break;
    case bsTopLine:
      // LineTo leaves out its end point, so a line to w ends on pixel w - 1.
      line(c1, 0, 0, w, 0);
      line(c2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      // The two lines fill the bottom two pixel rows.
      line(c1, 0, h - 2, w, h - 2);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(c1, 0, 0, 0, h);
      line(c2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(c1, w - 2, 0, w - 2, h);
      line(c2, w - 1, 0, w - 1, h);
      break;
    // A spacer draws nothing beyond the design-time outline.
    case bsSpacer: break;
  }
}

static const classes::TPublished<TBevel, TGraphicControl> BevelInfo([](classes::TPublisher<TBevel>& p) {
  p.Enum("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  p.Enum("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
});

// ---- TShape ----

const classes::TEnumInfo& EnumInfo(TShapeType) {
  static const classes::TEnumInfo info{
      "TShapeType", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}};
  return info;
}

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // The shape owns its pen and brush; their OnChange handlers repaint the control when either is
  // edited.
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 65, 65);
  FPen->OnChange = [this](TObject*) { Invalidate(); };
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* canvas = TGraphicControl::Canvas();
  canvas->SetPen(FPen.get());
  canvas->SetBrush(FBrush.get());
  // The pen's width is kept inside the control.
  const int pw = FPen->Width();
  // Example: pen width 3 on a 65 by 65 control gives x = y = 1 and w = h = 63, a figure from 1 to
  // 64. Width 0 gives 0 to 65, the same as width 1.
  int x = pw / 2, y = pw / 2;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  if (pw == 0) {
    --w;
    --h;
  }
  // s, the smaller side, sizes the square shapes and their corner rounding.
  const int s = std::min(w, h);
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    // Example: a 100 by 60 area with pen width 1 gives s = 60 and x moved by 20, centring the
    // square.
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: canvas->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corner ellipse is a quarter of the smaller side, such as 16 for s = 64.
    case stRoundSquare: canvas->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: canvas->Ellipse(x, y, x + w, y + h); break;
  }
}

static const classes::TPublished<TShape, TGraphicControl> ShapeInfo([](classes::TPublisher<TShape>& p) {
  p.Object("Brush", &TShape::Brush, &TShape::SetBrush);
  p.Object("Pen", &TShape::Pen, &TShape::SetPen);
  p.Enum("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
});

// ---- TImage ----

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
  SetBounds(0, 0, 105, 105);
}

// The callback is cleared so FPicture, destroyed after this body, does not call PictureChanged on
// a control being destroyed.
TImage::~TImage() { FPicture->OnChange = nullptr; }

TCanvas* TImage::Canvas() {
  // With no graphic, the picture is asked for a bitmap sized to the control so callers can draw on
  // an empty image.
  if (!FPicture->Graphic()) {
    TBitmap* bitmap = FPicture->Bitmap();
    bitmap->SetSize(Width(), Height());
  }
  auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic());
  // Graphics other than bitmaps cannot be drawn on through this canvas.
  if (!bitmap) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return bitmap->Canvas();
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  PictureChanged();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  PictureChanged();
}

void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  PictureChanged();
}

void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PictureChanged();
}

// Example: a 200 by 100 picture in a 100 by 100 client with Proportional gives 100 by 50; with
// Center, that is offset by (0, 25).
TRect TImage::DestRect() {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone only shrinks pictures larger than the client; Stretch also enlarges them.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    // Both sides must be positive because each is used as a divisor.
    if (FProportional && w > 0 && h > 0) {
      // The largest size of the picture's aspect that fits.
      if (static_cast<long long>(cw) * h <= static_cast<long long>(ch) * w) {
        h = static_cast<int>(static_cast<long long>(cw) * h / w);
        w = cw;
      } else {
        w = static_cast<int>(static_cast<long long>(ch) * w / h);
        h = ch;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (FCenter) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TCanvas* canvas = TGraphicControl::Canvas();
  DesignFrame(this, canvas);
  TGraphic* graphic = FPicture->Graphic();
  if (!graphic || graphic->Empty()) return;
  // Set while drawing so change notifications raised by the graphic do not re-enter
  // PictureChanged; the catch clears it on failure too.
  FDrawing = true;
  try {
    canvas->StretchDraw(DestRect(), graphic);
  } catch (...) {
    FDrawing = false;
    throw;
  }
  FDrawing = false;
}

bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  // An empty picture leaves the proposed size unchanged; resizing is always allowed.
  if (FPicture->Width() > 0 && FPicture->Height() > 0) {
    NewWidth = FPicture->Width();
    NewHeight = FPicture->Height();
  }
  return true;
}

void TImage::PictureChanged() {
  // Skipped during Paint and during its own SetTransparent below.
  if (FDrawing) return;
  TGraphic* graphic = FPicture->Graphic();
  if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (graphic && graphic->Transparent() != FTransparent) {
    FDrawing = true;  // the graphic's change comes back here
    graphic->SetTransparent(FTransparent);
    FDrawing = false;
  }
  // Opaque when the picture covers the whole control.
  TControlStyle style = ControlStyle();
  TRect dest = DestRect();
  // csOpaque is set only when a non-empty, non-transparent picture covers every pixel of the
  // control.
  if (graphic && !graphic->Empty() && !FTransparent && dest.Left <= 0 && dest.Top <= 0 && dest.Right >= Width() &&
      dest.Bottom >= Height())
    style.Include(csOpaque);
  else
    style.Exclude(csOpaque);
  SetControlStyle(style);
  InvalidateControl(Visible(), false);
}

static const classes::TPublished<TImage, TGraphicControl> ImageInfo([](classes::TPublisher<TImage>& p) {
  p.Bool("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  p.Object("Picture", &TImage::Picture, &TImage::SetPicture);
  p.Bool("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  p.Bool("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  p.Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
  p.Event("OnProgress", &TImage::OnProgress);
});

// ---- TPaintBox ----

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  TCanvas* canvas = Canvas();
  // The canvas starts with the control's font and colour, so the OnPaint handler draws with them.
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  DesignFrame(this, canvas);
  if (OnPaint) OnPaint(this);
}

static const classes::TPublished<TPaintBox, TGraphicControl> PaintBoxInfo([](classes::TPublisher<TPaintBox>& p) {
  p.Event("OnPaint", &TPaintBox::OnPaint);
});

// ---- TSplitter ----

const classes::TEnumInfo& EnumInfo(TResizeStyle) {
  static const classes::TEnumInfo info{"TResizeStyle", {"rsNone", "rsLine", "rsUpdate", "rsPattern"}};
  return info;
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Default is a 3-pixel bar aligned left with the horizontal split cursor.
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

TSplitter::~TSplitter() { ReleaseLineDC(); }

// MinSize is kept at 1 or more.
void TSplitter::SetMinSize(int Value) { FMinSize = std::max(Value, 1); }

void TSplitter::SetBeveled(bool Value) {
  if (FBeveled == Value) return;
  FBeveled = Value;
  Invalidate();
}

void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  // Only a cursor still set to one of the two split cursors is switched, so a cursor chosen
  // otherwise is kept.
  if (Cursor() != crHSplit && Cursor() != crVSplit) return;
  SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit);
}

void TSplitter::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  if (FBeveled) {
    // Example: a 3 by 100 bar in the vertical branch: r becomes {1,-2,2,102}, the highlight frame
    // {2,-1,3,103}, then the shadow frame {0,-3,1,101}.
    if (Vertical()) InflateRect(&r, -1, 2);
    else InflateRect(&r, 2, -1);
    OffsetRect(&r, 1, 1);
    canvas->Brush()->SetColor(clBtnHighlight);
    canvas->FrameRect(r);
    OffsetRect(&r, -2, -2);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(r);
  }
  DesignFrame(this, canvas);
  if (OnPaint) OnPaint(this);
}

TControl* TSplitter::FindControl() {
  TWinControl* parent = Parent();
  // Unaligned, client-aligned and custom-aligned splitters, or one without a parent, resize
  // nothing.
  if (!parent || Align() == alNone || Align() == alClient || Align() == alCustom) return nullptr;
  // A point just outside the splitter on the side of the control it resizes.
  TPoint p{Left(), Top()};
  switch (Align()) {
    // Example: a left-aligned splitter at x 100 tests x 99, inside a left-aligned control ending
    // at 100.
    case alLeft: --p.X; break;
    case alRight: p.X += Width(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += Height(); break;
    default: break;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Only visible, enabled controls with the same alignment qualify; the first hit in Controls
    // order wins.
    if (c == this || !c->Visible() || !c->Enabled() || c->Align() != Align()) continue;
    TRect r = c->BoundsRect();
    // A control collapsed to nothing is still found, on its edge.
    if (r.Width() == 0) {
      // Example: a zero-width left control at x 100 becomes 99 to 100, so point 99 still hits.
      if (Align() == alLeft) --r.Left;
      else ++r.Right;
    }
    if (r.Height() == 0) {
      if (Align() == alTop) --r.Top;
      else ++r.Bottom;
    }
    if (r.Contains(p)) return c;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // A non-left button, or a press while a drag is already running, starts nothing.
  if (Button != mbLeft || FControl) return;
  FControl = FindControl();
  if (!FControl) return;
  FDownPos = {X, Y};
  // The most the control may grow: what the other aligned controls along the same axis leave,
  // keeping MinSize for the rest.
  TWinControl* parent = Parent();
  const bool vertical = Vertical();
  // Example: client width 500, MinSize 30, left controls of 100 (the target) and 3 (this
  // splitter), a right control of 150: 500 - 30 - 253 = 217, plus 100 gives 317.
  FMaxSize = (vertical ? parent->ClientWidth() : parent->ClientHeight()) - FMinSize;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (vertical && (c->Align() == alLeft || c->Align() == alRight)) FMaxSize -= c->Width();
    if (!vertical && (c->Align() == alTop || c->Align() == alBottom)) FMaxSize -= c->Height();
  }
  FMaxSize += vertical ? FControl->Width() : FControl->Height();
  FOldSize = vertical ? FControl->Width() : FControl->Height();
  // Sets the starting FNewSize and FSplit at the press point, where the split offset is 0.
  UpdateSize(X, Y);
  AllocateLineDC();
  TCustomForm* form = GetParentForm(this);
  // The focused control's OnKeyDown is hooked so Escape cancels; FreeNotification clears the hook
  // if that control is destroyed.
  if (form && form->ActiveControl()) {
    FActiveControl = form->ActiveControl();
    FActiveControl->FreeNotification(this);
    FOldKeyDown = FActiveControl->OnKeyDown;
    FActiveControl->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
      FocusKeyDown(Sender, Key, Shift);
    };
  }
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) {
  // Example: a left-aligned 100-wide target, press at x 1, move to x -90, MinSize 30: s = -91,
  // size 9 clamps to 30, and Split becomes -91 + 21 = -70.
  int s = Vertical() ? X - FDownPos.X : Y - FDownPos.Y;
  Split = s;
  switch (Align()) {
    case alLeft: s = FControl->Width() + s; break;
    case alRight: s = FControl->Width() - s; break;
    case alTop: s = FControl->Height() + s; break;
    case alBottom: s = FControl->Height() - s; break;
    default: break;
  }
  NewSize = std::max(std::min(s, FMaxSize), FMinSize);
  if (s != NewSize) {
    // The bar stops where the clamped size puts it.
    Split += (Align() == alRight || Align() == alBottom) ? s - NewSize : NewSize - s;
  }
}

bool TSplitter::CanResize(int& NewSize) {
  bool accept = true;
  // The handler may change NewSize or refuse the move.
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  return accept;
}

void TSplitter::UpdateSize(int X, int Y) { CalcSplitSize(X, Y, FNewSize, FSplit); }

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl) return;
  int newSize = 0, split = 0;
  CalcSplitSize(X, Y, newSize, split);
  if (!CanResize(newSize)) return;
  // With AutoSnap, reaching MinSize collapses the control to 0.
  if (newSize <= FMinSize && FAutoSnap) newSize = 0;
  const bool line = FResizeStyle == rsLine || FResizeStyle == rsPattern;
  // The inverted line is drawn twice: once at the old FSplit to erase it and once at the new one.
  if (line) DrawLine();
  FNewSize = newSize;
  FSplit = split;
  if (FResizeStyle == rsUpdate) UpdateControlSize();
  if (line) DrawLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FControl) return;
  // The line is erased before resizing so no inverted pixels remain.
  if (FLineVisible) DrawLine();
  UpdateControlSize();
  StopSizing();
}

void TSplitter::WMCancelMode(TMessage& Message) {
  // A drag cut short (the capture taken away, Escape) leaves the control as it was.
  if (FControl) {
    if (FLineVisible) DrawLine();
    StopSizing();
  }
  TGraphicControl::WMCancelMode(Message);
}

void TSplitter::UpdateControlSize() {
  // No change means no resize and no OnMoved.
  if (FNewSize == FOldSize || !FControl) return;
  switch (Align()) {
    case alLeft: FControl->SetWidth(FNewSize); break;
    case alTop: FControl->SetHeight(FNewSize); break;
    case alRight:
      // For right and bottom alignment the near edge moves, so position and size are set together
      // with alignment held off.
      Parent()->DisableAlign();
      FControl->SetBounds(FControl->Left() + FControl->Width() - FNewSize, FControl->Top(), FNewSize,
                          FControl->Height());
      Parent()->EnableAlign();
      break;
    case alBottom:
      Parent()->DisableAlign();
      FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - FNewSize, FControl->Width(),
                          FNewSize);
      Parent()->EnableAlign();
      break;
    default: break;
  }
  FOldSize = FNewSize;
  Update();
  Moved();
}

void TSplitter::Moved() {
  if (OnMoved) OnMoved(this);
}

void TSplitter::AllocateLineDC() {
  // Only the line styles need a brush, and an existing one is kept.
  if (FBrush || FResizeStyle == rsNone || FResizeStyle == rsUpdate) return;
  if (FResizeStyle == rsPattern) {
    FBrush = controls::CreateCheckerBrush();
  } else {
    // A white brush with PATINVERT flips pixel colours, so drawing the same area twice restores
    // it.
    FBrush = CreateSolidBrush(RGB(255, 255, 255));
  }
}

void TSplitter::ReleaseLineDC() {
  if (FBrush) DeleteObject(FBrush);
  FBrush = nullptr;
}

void controls::InvertTree(TWinControl* Control, const TRect& R, HBRUSH Brush) {
  // Each windowed child gets its own pass with R moved into its client coordinates. Example:
  // parent origin (10,10) and child origin (60,10) shift R by (-50,0).
  if (!Control->HandleAllocated() || !Control->Showing()) return;
  HDC dc = GetDCEx(Control->Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  HGDIOBJ old = SelectObject(dc, Brush);
  PatBlt(dc, R.Left, R.Top, R.Width(), R.Height(), PATINVERT);
  SelectObject(dc, old);
  ReleaseDC(Control->Handle(), dc);
  const TPoint origin = Control->ClientOrigin();
  for (int i = 0; i < Control->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(Control->Controls(i));
    if (!child || !child->Visible()) continue;
    const TPoint o = child->ClientOrigin();
    TRect r = R;
    OffsetRect(&r, origin.X - o.X, origin.Y - o.Y);
    InvertTree(child, r, Brush);
  }
}

void TSplitter::DrawLine() {
  if (!FBrush || !Parent()) return;
  // Toggled on every call, tracking whether the line is on screen.
  FLineVisible = !FLineVisible;
  TPoint p{Left(), Top()};
  // FSplit is an offset from the splitter's own position along its axis.
  if (Vertical()) p.X += FSplit;
  else p.Y += FSplit;
  controls::InvertTree(Parent(), Bounds(p.X, p.Y, Width(), Height()), FBrush);
}

void TSplitter::FocusKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && FControl) {
    if (FLineVisible) DrawLine();
    StopSizing();
    // Key is zeroed so the control does not also act on Escape; other keys go to the saved
    // handler.
    Key = 0;
    return;
  }
  if (FOldKeyDown) FOldKeyDown(Sender, Key, Shift);
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl) {
    // The control is gone, so its handler is forgotten rather than restored.
    FActiveControl = nullptr;
    FOldKeyDown = nullptr;
  }
  // Removing the target ends the drag.
  if (Operation == opRemove && AComponent == FControl) StopSizing();
}

void TSplitter::StopSizing() {
  if (FActiveControl) {
    // The focused control's original key handler is put back.
    FActiveControl->OnKeyDown = FOldKeyDown;
    FActiveControl->RemoveFreeNotification(this);
    FActiveControl = nullptr;
    FOldKeyDown = nullptr;
  }
  // Clearing FControl lets the next MouseDown start a new drag.
  FControl = nullptr;
  FLineVisible = false;
  ReleaseLineDC();
}

static const classes::TPublished<TSplitter, TGraphicControl> SplitterInfo([](classes::TPublisher<TSplitter>& p) {
  p.Enum("Align", &TSplitter::Align, &TSplitter::SetAlign).Default(alLeft);
  p.Int("Width", &TSplitter::Width, &TSplitter::SetWidth);
  p.Int("Cursor", &TSplitter::Cursor, &TSplitter::SetCursor).Default(crHSplit).Idents(CursorIdents());
  p.Bool("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
  p.Bool("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  // MinSize defaults to 30 and ResizeStyle to rsPattern.
  p.Int("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  p.Enum("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
  p.Event("OnCanResize", &TSplitter::OnCanResize);
  p.Event("OnMoved", &TSplitter::OnMoved);
  p.Event("OnPaint", &TSplitter::OnPaint);
});
