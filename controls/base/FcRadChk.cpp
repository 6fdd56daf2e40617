/*
 * Implements a button that draws a small state glyph beside its caption, and on it a check box
 * with unchecked, checked and grayed states. The glyph source is decided by CustomGlyphsChanged
 * and SetUseCustomGlyphs, which also set the glyph size and resize the control through AdjustSize.
 * Paint builds each frame off screen: a cached background, then DrawGlyph (which asks the check
 * box's PrepareGlyph for the current state's cell), then DrawCaption and the focus frame, then one
 * blit. A state change clicks unless FClicksDisabled is raised, which ShowState, the action link
 * and ActionChange do. Space shows the box pressed on KeyDown and changes it on KeyUp.
 */
#include "controls/base/FcRadChk.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlMessages.h"
#include "platform/gdi/Frames.h"
#include "platform/gdi/Text.h"
#include "platform/os/Input.h"
#include "platform/os/Painting.h"
#include "platform/os/Themes.h"
#include "platform/os/WindowDC.h"
#include "platform/rtl/FlagScope.h"

namespace {

// Target becomes a copy of Source (of the same size) on a fill of Background, Source's pixels
// of colour Key leaving the fill to show.
void CopyLeavingOut(TBitmap* Source, TBitmap* Target, TColor Key, TColor Background) {
  // Target is sized first so that the fill covers exactly Source's area before Source is drawn
  // over it.
  Target->SetSize(Source->Width(), Source->Height());
  const TRect r{0, 0, Source->Width(), Source->Height()};
  Target->Canvas()->Brush()->SetStyle(bsSolid);
  Target->Canvas()->Brush()->SetColor(Background);
  Target->Canvas()->FillRect(r);
  PaintStretchedTransparent(Target->Canvas(), Source, r, Key, r);
}

// Resizes Bitmap and fills all of it with Colour; it serves both for blank glyph cells and for the
// opaque background cache.
void FillBitmap(TBitmap* Bitmap, int Width, int Height, TColor Colour) {
  Bitmap->SetSize(Width, Height);
  Bitmap->Canvas()->Brush()->SetStyle(bsSolid);
  Bitmap->Canvas()->Brush()->SetColor(Colour);
  Bitmap->Canvas()->FillRect({0, 0, Width, Height});
}

}  // namespace

// ---- TFcCustomGlyphButton ----

TFcCustomGlyphButton::TFcCustomGlyphButton(TComponent* AOwner)
    : TFcCustomButton(AOwner),
      FCustomGlyphs(std::make_unique<TBitmap>()),
      FImageChangeLink(std::make_unique<TChangeLink>()),
      FBackground(std::make_unique<TBitmap>()) {
  // The control changes its state on a release inside it itself: the platform's click on every
  // mouse release is left out, so a click is one change and one OnClick.
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  // Every repaint but the hot glyph's erases first, so a transparent box gets its parent's
  // picture under it (the paint covers the whole control either way).
  style.Exclude(csOpaque);
  style.Include(csSetCaption);
  style.Include(csReplicatable);
  SetControlStyle(style);
  // Any edit of the strip re-decides UseCustomGlyphs and the glyph size, and it marks the cached
  // background stale.
  FCustomGlyphs->OnChange = [this](TObject*) {
    CustomGlyphsChanged();
    FUpdateBackground = true;
    Invalidate();
  };
  // A change in the linked image list is handled the same way as a change of the strip.
  FImageChangeLink->OnChange = [this](TObject*) {
    FUpdateBackground = true;
    CustomGlyphsChanged();
    Invalidate();
  };
  // The TControl version is called, so this class's override and its AdjustSize do not run; sizing
  // happens later in Loaded or CreateWnd.
  TControl::SetAutoSize(true);
}

// The change link is unregistered so that the image list no longer reports changes to this button.
TFcCustomGlyphButton::~TFcCustomGlyphButton() {
  FFrameController.Release(this);
  if (FCustomGlyphImages) FCustomGlyphImages->UnRegisterChanges(FImageChangeLink.get());
}

bool TFcCustomGlyphButton::QueryInterface(const TGUID& IID, void** Obj) {
  return classes::QueryInterfaces<IFrameControllerClient>(this, IID, Obj);
}

// Nothing happens without a controller or while its frame is hidden. Each notification bit gates
// one property. HotTrackStyle is set before the hot colour is tested, so a controller that
// switches the style to frame has its hot colour taken in the same call.
void TFcCustomGlyphButton::ApplyFrameController() {
  TFcFrameController* controller = FFrameController.Controller();
  if (!controller || !controller->FrameVisible()) return;
  SetHotTrack(true);
  const TFcFrameControllerNotifications mask = FFrameControllerNotifications;
  if (mask.Contains(fcpColor)) SetFillColor(controller->Color());
  if (mask.Contains(fcpFrameColor)) SetFrameColor(controller->FrameColor());
  if (mask.Contains(fcpFocusColor)) SetFocusColor(controller->FocusColor());
  if (mask.Contains(fcpDisabledColor)) SetDisabledColor(controller->DisabledColor());
  if (mask.Contains(fcpReadOnlyColor)) SetReadOnlyColor(controller->ReadOnlyColor());
  if (mask.Contains(fcpReadOnlyColorOnFocus)) SetReadOnlyColorOnFocus(controller->ReadOnlyColorOnFocus());
  if (mask.Contains(fcpFrameHotTrack)) SetHotTrackStyle(controller->FrameHotTrack() ? htsFrame : htsInterior);
  if (mask.Contains(fcpFrameHotColor) && FHotTrackStyle == htsFrame) SetHotTrackColor(controller->FrameHotColor());
  Invalidate();
}

void TFcCustomGlyphButton::Loaded() {
  TFcCustomButton::Loaded();
  AdjustSize();
}

void TFcCustomGlyphButton::CreateWnd() {
  TFcCustomButton::CreateWnd();
  AdjustSize();
}

void TFcCustomGlyphButton::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TFcCustomButton::SetAutoSize(Value);
  AdjustSize();
}

void TFcCustomGlyphButton::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// This is the shared body of the colour setters: it stores the value and repaints only when the
// value differs.
void TFcCustomGlyphButton::StoreColor(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

void TFcCustomGlyphButton::SetFillColor(TColor Value) { StoreColor(FFillColor, Value); }
void TFcCustomGlyphButton::SetFocusColor(TColor Value) { StoreColor(FFocusColor, Value); }
void TFcCustomGlyphButton::SetFrameColor(TColor Value) { StoreColor(FFrameColor, Value); }
void TFcCustomGlyphButton::SetDisabledColor(TColor Value) { StoreColor(FDisabledColor, Value); }
void TFcCustomGlyphButton::SetReadOnlyColor(TColor Value) { StoreColor(FReadOnlyColor, Value); }
void TFcCustomGlyphButton::SetTransparentColor(TColor Value) { StoreColor(FTransparentColor, Value); }
void TFcCustomGlyphButton::SetWinMaskColor(TColor Value) { StoreColor(FWinMaskColor, Value); }

void TFcCustomGlyphButton::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Invalidate();
}

void TFcCustomGlyphButton::SetReadOnlyColorOnFocus(bool Value) {
  if (FReadOnlyColorOnFocus == Value) return;
  FReadOnlyColorOnFocus = Value;
  Invalidate();
}

void TFcCustomGlyphButton::SetHotTrackStyle(TFcButtonHotTrackStyle Value) {
  if (FHotTrackStyle == Value) return;
  FHotTrackStyle = Value;
  Invalidate();
}

void TFcCustomGlyphButton::SetFrameController(TFcFrameController* Value) { FFrameController.Set(this, Value); }

void TFcCustomGlyphButton::SetCustomGlyphs(TBitmap* Value) { FCustomGlyphs->Assign(Value); }

// When fc::RelinkImages returns false, nothing further happens.
void TFcCustomGlyphButton::SetCustomGlyphImages(TCustomImageList* Value) {
  if (!fc::RelinkImages(FCustomGlyphImages, Value, FImageChangeLink.get(), this)) return;
  CustomGlyphImagesChanged();
}

void TFcCustomGlyphButton::CustomGlyphImagesChanged() {
  FUpdateBackground = true;
  CustomGlyphsChanged();
  Invalidate();
}

// An image list wins when it has a positive cell size and at least one image. Otherwise a
// non-empty strip turns custom glyphs on. With an empty list and an empty strip they go off.
void TFcCustomGlyphButton::CustomGlyphsChanged() {
  TCustomImageList* images = FCustomGlyphImages;
  if (images && images->Width() > 0 && images->Height() > 0 && images->Count() > 0) SetUseCustomGlyphs(true);
  else SetUseCustomGlyphs(!FCustomGlyphs->Empty());
}

// With custom glyphs set on but neither source usable, the size falls back to 13 by 13. For
// example, a strip 117 wide with the check box's 9 cells gives a width of 13. Any pixels left over
// by the integer division are ignored.
void TFcCustomGlyphButton::SetUseCustomGlyphs(bool Value) {
  FUseCustomGlyphs = Value;
  // The glyph's size follows whatever the glyphs now come from, also when a strip is replaced
  // by one of another size.
  TCustomImageList* images = FCustomGlyphImages;
  if (Value && images && images->Count() > 0) {
    FGlyphWidth = images->Width();
    FGlyphHeight = images->Height();
  } else if (Value && !FCustomGlyphs->Empty()) {
    FGlyphWidth = FCustomGlyphs->Width() / FGlyphCells;
    FGlyphHeight = FCustomGlyphs->Height();
  } else {
    FGlyphWidth = 13;
    FGlyphHeight = 13;
  }
  AdjustSize();
  Invalidate();
}

// A stored Flat value is read into HotTrack. With no writer and false as the last argument, it is
// never written back.
void TFcCustomGlyphButton::DefineProperties(TFiler* Filer) {
  TFcCustomButton::DefineProperties(Filer);
  Filer->DefineProperty("Flat", [this](TReader* Reader) { SetHotTrack(Reader->ReadBoolean()); }, nullptr, false);
}

void TFcCustomGlyphButton::Notification(TComponent* AComponent, TOperation Operation) {
  TFcCustomButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The frame controller link is told of every removal; it is not limited to its own controller.
  FFrameController.Removed(AComponent);
  // The list is being destroyed: only the reference is dropped, nothing of it is called.
  if (AComponent == FCustomGlyphImages) {
    FCustomGlyphImages = nullptr;
    CustomGlyphImagesChanged();
  }
}

// In left-to-right reading, taLeftJustify puts the caption left and the glyph right. Right-to-left
// reading mirrors this.
bool TFcCustomGlyphButton::GlyphOnRight() const {
  return UseRightToLeftReading() ? FAlignment == taRightJustify : FAlignment == taLeftJustify;
}

// For a height of 21 and a glyph of 13, the top gives y 2, the centre gives (21 - 13) / 2 = 4, and
// the bottom gives 21 - 13 - 2 = 6.
TRect TFcCustomGlyphButton::GlyphRect() {
  const int x = GlyphOnRight() ? Width() - FGlyphWidth : 0;
  const int y = AlignmentVertical() == avTop      ? 2
                : AlignmentVertical() == avBottom ? Height() - FGlyphHeight - 2
                                                  : (Height() - FGlyphHeight) / 2;
  return {x, y, x + FGlyphWidth, y + FGlyphHeight};
}

// The caption keeps one pixel inside the client edge. It gives up the glyph's width plus a 4-pixel
// gap on the glyph's side.
TRect TFcCustomGlyphButton::CaptionRect() {
  TRect r = ClientRect();
  InflateRect(&r, -1, -1);
  if (GlyphOnRight()) r.Right -= FGlyphWidth + 4;
  else r.Left += FGlyphWidth + 4;
  return r;
}

void TFcCustomGlyphButton::AdjustSize() {
  // Sizing waits for a handle, for reading and loading to finish, and for AutoSize to be on.
  if (!HandleAllocated() || (ComponentState() & (csReading | csLoading)) || !AutoSize()) return;
  TRect r = ClientRect();
  InflateRect(&r, -1, -1);
  r.Right -= FGlyphWidth + 4;
  // The wrap width is the client width less the border, glyph and gap. It is at least 100 while
  // designing and at least 2 at run time.
  const int least = (ComponentState() & csDesigning) ? 100 : 2;
  r.Right = std::max(r.Right, r.Left + least);
  std::string text = Caption();
  // An empty caption is measured as a space, so the height still covers one line of text.
  if (text.empty()) text = " ";
  // The caption is measured on the screen DC with a font built from the control's font; the font
  // is deselected and deleted afterwards.
  HDC dc = GetDC(nullptr);
  const LOGFONT lf = Font()->LogFont();
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  DrawText(dc, text, &r, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  // Height covers the taller of the glyph and the text, plus 2. Width is the text plus the glyph
  // plus 6.
  const int height = std::max(FGlyphHeight + 2, r.Height() + 2);
  const int width = r.Width() + FGlyphWidth + 6;
  // With the glyph on the right, the right edge stays in place. For example, Left 10 and Width 100
  // shrinking to 80 gives Left 30.
  const int left = GlyphOnRight() ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, height);
}

// ---- input ----

// The base shows the button pressed while the left button is held inside it and runs
// ChangeState on a release inside; the glyph button only remembers that the mouse is in use.
void TFcCustomGlyphButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FUsingMouse = true;
  TFcCustomButton::MouseDown(Button, Shift, X, Y);
}

void TFcCustomGlyphButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TFcCustomButton::MouseUp(Button, Shift, X, Y);
  // This is cleared only after the base's MouseUp, in which ChangeState runs, so a read-only check
  // box sees the change as the mouse's and refuses it.
  FUsingMouse = false;
}

// Space is left to the kinds of glyph button (the check box refuses it when read-only), so the
// base's Space handling is passed over here.
void TFcCustomGlyphButton::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Enter is swallowed and a Tab key-down is posted to the control's own window. It is handled
  // after this handler returns.
  if (FTabOnEnter && Key == VK_RETURN) {
    Key = 0;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
}

void TFcCustomGlyphButton::WMSetFocus(TMessage& Message) {
  TFcCustomButton::WMSetFocus(Message);
  // Paint draws the focus frame only while the control is focused, so gaining or losing focus
  // repaints at once.
  Repaint();
}

void TFcCustomGlyphButton::WMKillFocus(TMessage& Message) {
  TFcCustomButton::WMKillFocus(Message);
  Repaint();
}

// ---- painting ----

void TFcCustomGlyphButton::EraseButtonBackground(HDC DC) {
  if (Transparent()) PaintParentBackground(this, DC, true);
}

void TFcCustomGlyphButton::WMEraseBkgnd(TMessage& Message) {
  // Every erase marks the background cache stale, so the next Paint copies what the erase left on
  // the window.
  FUpdateBackground = true;
  if (Transparent()) {
    EraseButtonBackground(reinterpret_cast<HDC>(Message.WParam));
    // A result of 1 reports the erase as done, so the base does not fill the control with its
    // colour.
    Message.Result = 1;
    return;
  }
  TFcCustomButton::WMEraseBkgnd(Message);
}

void TFcCustomGlyphButton::CMTextChanged(TMessage& Message) {
  TFcCustomButton::CMTextChanged(Message);
  // A new caption can change the wrapped text's size.
  AdjustSize();
}

void TFcCustomGlyphButton::CMFontChanged(TMessage& Message) {
  TFcCustomButton::CMFontChanged(Message);
  AdjustSize();
}

void TFcCustomGlyphButton::CMColorChanged(TMessage& Message) {
  TFcCustomButton::CMColorChanged(Message);
  // The opaque background is filled with Color(), so a colour change must rebuild it.
  FUpdateBackground = true;
  Invalidate();
}

void TFcCustomGlyphButton::CMParentColorChanged(TMessage& Message) {
  TFcCustomButton::CMParentColorChanged(Message);
  FUpdateBackground = true;
  Invalidate();
}

void TFcCustomGlyphButton::CMEnabledChanged(TMessage& Message) {
  TFcCustomButton::CMEnabledChanged(Message);
  FUpdateBackground = true;
  Invalidate();
}

void TFcCustomGlyphButton::InvalidateHotTrack() {
  // Only the glyph rectangle is invalidated, without erasing, so the background cache stays valid.
  // This happens only when the glyph's look can depend on the mouse: hot tracking, themes or
  // custom glyphs.
  if (!HandleAllocated() || !(HotTrack() || ThemesActive() || FUseCustomGlyphs)) return;
  const TRect r = GlyphRect();
  InvalidateRect(Handle(), &r, FALSE);
}

void TFcCustomGlyphButton::CMMouseEnter(TMessage& Message) {
  TFcCustomButton::CMMouseEnter(Message);
  InvalidateHotTrack();
}

void TFcCustomGlyphButton::CMMouseLeave(TMessage& Message) {
  TFcCustomButton::CMMouseLeave(Message);
  InvalidateHotTrack();
}

void TFcCustomGlyphButton::CopyGlyphCell(int Index, TBitmap* Target, int Height, int Width, TBitmap* Strip) {
  Target->SetSize(Width, Height);
  // For example, index 3 with width 13 copies the strip's columns 39 to 52.
  Target->Canvas()->CopyRect({0, 0, Width, Height}, Strip->Canvas(), {Index * Width, 0, (Index + 1) * Width, Height});
}

void TFcCustomGlyphButton::DrawGlyph(TCanvas* Canvas) {
  const TRect at = GlyphRect();
  const TRect cell{0, 0, FGlyphWidth, FGlyphHeight};
  const bool themed = ThemesActive();
  // Bitmap a is the prepared glyph, b the glyph merged with what lies below, and c the final image
  // drawn onto the canvas.
  TBitmap a, b, c;
  FillBitmap(&a, FGlyphWidth, FGlyphHeight, FTransparentColor);
  if (Transparent()) {
    if (themed) {
      // With themes, a starts as the canvas under the glyph before PrepareGlyph draws into it, and
      // b takes a as it stands.
      a.Canvas()->CopyRect(cell, Canvas, at);
      PrepareGlyph(&a);
      b.Assign(&a);
    } else {
      // Without themes, b holds the canvas under the glyph and the prepared glyph is drawn over
      // it, leaving its TransparentColor pixels out.
      b.SetSize(FGlyphWidth, FGlyphHeight);
      b.Canvas()->CopyRect(cell, Canvas, at);
      PrepareGlyph(&a);
      PaintStretchedTransparent(b.Canvas(), &a, cell, FTransparentColor, {0, 0, a.Width(), a.Height()});
    }
  } else {
    PrepareGlyph(&a);
    // An opaque control shows the glyph on its own colour wherever the glyph has TransparentColor.
    CopyLeavingOut(&a, &b, FTransparentColor, Color());
  }
  if (FUseCustomGlyphs) {
    // In a custom glyph, the WinMaskColor pixels show clWindow.
    CopyLeavingOut(&b, &c, FWinMaskColor, clWindow);
  } else {
    c.Assign(&b);
    if (!themed && Transparent()) AdjustTransparentGlyph(&c);
  }
  Canvas->Draw(at.Left, at.Top, &c);
}

void TFcCustomGlyphButton::DrawCaption(TCanvas* Canvas, TRect R, UINT Flags) {
  const std::string text = Caption();
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(Font());
  TRect calc = R;
  // The text is measured first, with DT_CALCRECT, only to get its height for the vertical
  // placement below.
  DrawCanvasText(Canvas, text, calc, Flags | DT_CALCRECT | DT_VCENTER | DT_CENTER);
  const int h = calc.Height();
  switch (AlignmentVertical()) {
    case avTop: R.Bottom = R.Top + h; break;
    case avCenter:
      // For example, R from 1 to 21 with a height of 13 gives a top of 11 - 6 = 4 and a bottom of
      // 17 (integer division).
      R.Top = (R.Top + R.Bottom - h) / 2;
      R.Bottom = R.Top + h;
      break;
    case avBottom: R.Top = R.Bottom - h - 1; break;
  }
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  auto copyAt = [&](int Dx, int Dy, TColor Colour) {
    TRect r = R;
    OffsetRect(&r, Dx, Dy);
    Canvas->Font()->SetColor(Colour);
    DrawCanvasText(Canvas, text, r, Flags);
  };
  if (!Enabled()) {
    // Disabled text is drawn in clGrayText, or in cl3DDkShadow when the control's colour is close
    // to clGrayText.
    copyAt(0, 0, ColorsAreClose(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
  } else {
    switch (TextStyle()) {
      // Offset copies are drawn first, so the text in the font's colour ends up on top.
      case tsRaised:
        copyAt(1, 1, clBtnShadow);
        copyAt(-1, -1, clBtnHighlight);
        break;
      case tsRecessed:
        copyAt(1, 1, clBtnHighlight);
        copyAt(-1, -1, clBtnShadow);
        break;
      case tsShadow: copyAt(2, 2, clBtnShadow); break;
      case tsNormal: break;
    }
    copyAt(0, 0, Font()->Color());
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

void TFcCustomGlyphButton::Paint() {
  if (ComponentState() & csDestroying) return;
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const TRect client{0, 0, w, h};
  // The cache is rebuilt when the size changes, when Transparent changes, or when it has been
  // flagged stale.
  if (FBackground->Width() != w || FBackground->Height() != h || FBackgroundTransparent != Transparent())
    FUpdateBackground = true;
  if (FUpdateBackground) {
    FBackgroundTransparent = Transparent();
    if (Transparent()) {
      FBackground->SetSize(w, h);
      // This copies the window as the erase left it, which shows the parent's picture. A hot-track
      // repaint does not erase, so the cache is reused rather than copied over an already drawn
      // glyph.
      FBackground->Canvas()->CopyRect(client, Canvas(), client);
    } else {
      FillBitmap(FBackground.get(), w, h, Color());
    }
    FUpdateBackground = false;
  }
  // Everything is composed in this buffer and reaches the window in one Draw.
  TBitmap buffer(w, h);
  TCanvas* canvas = buffer.Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  canvas->CopyRect(client, FBackground->Canvas(), client);
  DrawGlyph(canvas);
  const TRect caption = CaptionRect();
  UINT flags = DT_WORDBREAK | DT_EXPANDTABS;
  if (UseRightToLeftReading()) flags |= DT_RIGHT;
  DrawCaption(canvas, caption, flags);
  // The dotted frame surrounds the caption grown by one pixel; a control without a caption shows
  // no focus frame.
  if (Focused() && !Caption().empty()) {
    TRect focus = caption;
    InflateRect(&focus, 1, 1);
    PaintDottedFocusFrame(canvas, focus);
  }
  Canvas()->Draw(0, 0, &buffer);
}

// ---- TFcCustomCheckBox ----

// ---- actions

bool TFcCustomGlyphButton::IsCheckedStored() const {
  auto* link = ActionLink();
  // Checked is stored when there is no action link, or when the link does not supply Checked.
  return !link || !link->IsCheckedLinked();
}

void TFcCustomGlyphButton::SetCheckedQuietly(bool Value) {
  // FClicksDisabled is held by the scope for the duration of SetChecked, so SetState skips its
  // Click.
  rtl::TFlagScope quiet(FClicksDisabled);
  SetChecked(Value);
}

void TFcCustomGlyphButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TFcCustomButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // Taking the action's value is no user's click: it must not execute the action again.
  if (action && (!CheckDefaults || !Checked())) SetCheckedQuietly(action->Checked());
}

TControlActionLink* TFcCustomGlyphButton::CreateActionLink() { return new TFcCheckedActionLink(this); }

TFcCheckedActionLink::TFcCheckedActionLink(TObject* AClient)
    : TWinControlActionLink(AClient), FGlyphButton(dynamic_cast<TFcCustomGlyphButton*>(AClient)) {}

bool TFcCheckedActionLink::IsCheckedLinked() {
  // Linked only while the base link links Checked and the button currently shows the action's
  // Checked value.
  return TWinControlActionLink::IsCheckedLinked() && FGlyphButton->Checked() == CustomAction()->Checked();
}

void TFcCheckedActionLink::SetChecked(bool Value) {
  // A button whose state differs from the action's is left unchanged.
  if (IsCheckedLinked()) FGlyphButton->SetCheckedQuietly(Value);
}

// ---- check box

TFcCustomCheckBox::TFcCustomCheckBox(TComponent* AOwner) : TFcCustomGlyphButton(AOwner) {
  // The strip holds nine cells, one per state in each of three rows: normal at 0, pressed at 3 and
  // disabled at 6, each offset by the state.
  SetGlyphCells(9);
  SetAlignmentVertical(avTop);
}

void TFcCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  RepaintState();
  // Loading from a definition sets the state without a click; ClicksDisabled suppresses it too.
  if (!ClicksDisabled() && !(ComponentState() & csLoading)) Click();
}

void TFcCustomCheckBox::ShowState(TCheckBoxState Value) {
  const bool disabled = ClicksDisabled();
  // The earlier flag is restored whether SetState returns or throws; a throw is passed on.
  SetClicksDisabled(true);
  try {
    SetState(Value);
  } catch (...) {
    SetClicksDisabled(disabled);
    throw;
  }
  SetClicksDisabled(disabled);
}

void TFcCustomCheckBox::ChangeState() {
  // Keyboard and accelerator changes of a read-only box are refused elsewhere, before this point.
  if (UsingMouse() && ReadOnly()) return;
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TFcCustomCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
  TFcCustomGlyphButton::KeyDown(Key, Shift);
  if (ReadOnly()) return;
  // Escape drops a pending Space press, so the following KeyUp changes nothing.
  if (Key == VK_ESCAPE) {
    FKeyToggle = false;
    SetShownDown(false);
    RepaintState();
  } else if (Key == VK_SPACE) {
    FKeyToggle = true;
    SetShownDown(true);
    RepaintState();
  }
}

void TFcCustomCheckBox::KeyUp(WORD& Key, TShiftState Shift) {
  TFcCustomGlyphButton::KeyUp(Key, Shift);
  if (ReadOnly() || Key != VK_SPACE) return;
  SetShownDown(false);
  // One change per press: a release whose press the box did not see changes nothing.
  if (FKeyToggle) {
    FKeyToggle = false;
    ChangeState();
  }
  RepaintState();
}

void TFcCustomCheckBox::CMExit(TMessage& Message) {
  TFcCustomGlyphButton::CMExit(Message);
  // Leaving the control drops a pending Space press and the pressed look.
  FKeyToggle = false;
  SetShownDown(false);
  RepaintState();
}

void TFcCustomCheckBox::CMDialogChar(TMessage& Message) {
  // The accelerator focuses the box and changes it only if focus actually arrived and the box is
  // not read-only. A result of 1 marks the character as handled.
  if (IsAccel(static_cast<UINT>(Message.WParam), Caption()) && CanFocus()) {
    SetFocus();
    if (Focused() && !ReadOnly()) {
      ChangeState();
      RepaintState();
    }
    Message.Result = 1;
    return;
  }
  TFcCustomGlyphButton::CMDialogChar(Message);
}

void TFcCustomCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == BM_GETCHECK) {
    // The answer comes from FState, so a query sees the same three states as State.
    Message.Result = FState == cbChecked ? BST_CHECKED : FState == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED;
    return;
  }
  TFcCustomGlyphButton::WndProc(Message);
}

void TFcCustomCheckBox::PrepareGlyph(TBitmap* Bitmap) {
  const int w = GlyphWidth(), h = GlyphHeight();
  const TRect r{0, 0, w, h};
  const int state = static_cast<int>(FState);
  TCustomImageList* images = CustomGlyphImages();
  if (UseCustomGlyphs() && images && images->Count() > 0) {
    TBitmap work;
    FillBitmap(&work, w, h, TransparentColor());
    int index = state;
    // Hot cells are used only when the list holds more than nine images. Disabled outranks
    // pressed, and pressed outranks hot.
    const bool hotCells = MouseInControl() && images->Count() > 9;
    if (!Enabled()) index = 6 + state;
    else if (ShownDown()) index = 3 + state;
    else if (FState != cbGrayed && hotCells && HotTrack()) index = 9 + state;
    else if (FState == cbGrayed && hotCells) index = 11;
    images->Draw(work.Canvas(), 0, 0, index, true);
    Bitmap->Assign(&work);
    return;
  }
  if (UseCustomGlyphs() && !CustomGlyphs()->Empty()) {
    // The strip has no hot cells: disabled outranks pressed, and otherwise the normal cell is
    // used.
    const int index = !Enabled() ? 6 + state : ShownDown() ? 3 + state : state;
    CopyGlyphCell(index, Bitmap, h, w, CustomGlyphs());
    return;
  }
  FillBitmap(Bitmap, w, h, ThemesActive() ? Color() : TransparentColor());
  TCanvas* canvas = Bitmap->Canvas();
  if (HotTrack() && !ThemesActive()) {
    // By default the first hot colour is HotTrackColor and the second is mixed from white. The
    // complement type replaces both with a complement and a darker shade of it.
    TColor hot1 = HotTrackColor(), hot2 = MixColors(0xFFFFFF, HotTrackColor(), 190);
    if (HotTrackColorType() == htctComplement) {
      hot2 = ComplementColor(HotTrackColor(), 180);
      hot1 = DarkenColor(hot2, 30);
    }
    const int drawState = !Enabled() ? GlyphDisabled : ShownDown() ? GlyphPressed : MouseInControl() ? GlyphHot
                                                                                                      : GlyphNormal;
    PaintCheckGlyph(canvas, r, state, ReadOnlyColor(), ReadOnlyColorOnFocus(), ReadOnly(), hot1, hot2, DisabledColor(),
                    FocusColor(), FillColor(), HighlightColor(), FrameColor(), HotTrackStyle(), Focused(), drawState);
    return;
  }
  // The classic check box of the platform; with visual styles on, its flat hot-tracking kind
  // on the control's colour.
  UINT flags = DFCS_BUTTONCHECK;
  if (FState == cbChecked) flags |= DFCS_CHECKED;
  // Grayed is drawn as a checked three-state box.
  if (FState == cbGrayed) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
  if (ShownDown()) flags |= DFCS_PUSHED;
  if (!Enabled()) flags |= DFCS_INACTIVE;
  if (ThemesActive()) {
    flags |= DFCS_FLAT;
    if (MouseInControl()) flags |= DFCS_HOT;
  }
  TRect box = r;
  DrawFrameControl(canvas->Handle(), &box, DFC_BUTTON, flags);
}

// ---- published properties ----

static const classes::TPublished<TFcCustomGlyphButton, TFcCustomButton> FcCustomGlyphButtonInfo([](auto& p) {
  using B = TFcCustomGlyphButton;
  // The published defaults match the field initializers in the class.
  p.Enum("Alignment", &B::Alignment, &B::SetAlignment).Default(taRightJustify);
  p.Bool("AutoSize", &B::AutoSize, &B::SetAutoSize).Default(true);
  p.Object("CustomGlyphs", &B::CustomGlyphs, &B::SetCustomGlyphs);
  p.Component("CustomGlyphImages", &B::CustomGlyphImages, &B::SetCustomGlyphImages);
  p.Bool("UseCustomGlyphs", &B::UseCustomGlyphs, &B::SetUseCustomGlyphs).Default(false);
  p.Int("FillColor", &B::FillColor, &B::SetFillColor).Default(clWindow).Idents(ColorIdents());
  p.Int("FocusColor", &B::FocusColor, &B::SetFocusColor).Default(clWindow).Idents(ColorIdents());
  p.Int("FrameColor", &B::FrameColor, &B::SetFrameColor).Default(clBtnShadow).Idents(ColorIdents());
  p.Int("DisabledColor", &B::DisabledColor, &B::SetDisabledColor).Default(clBtnFace).Idents(ColorIdents());
  p.Bool("ReadOnly", &B::ReadOnly, &B::SetReadOnly).Default(false);
  p.Int("ReadOnlyColor", &B::ReadOnlyColor, &B::SetReadOnlyColor).Default(clInfoBk).Idents(ColorIdents());
  p.Bool("ReadOnlyColorOnFocus", &B::ReadOnlyColorOnFocus, &B::SetReadOnlyColorOnFocus).Default(false);
  p.Int("TransparentColor", &B::TransparentColor, &B::SetTransparentColor).Default(clOlive).Idents(ColorIdents());
  p.Int("WinMaskColor", &B::WinMaskColor, &B::SetWinMaskColor).Default(clLime).Idents(ColorIdents());
  p.Bool("TabOnEnter", &B::TabOnEnter, &B::SetTabOnEnter).Default(false);
  p.Enum("HotTrackStyle", &B::HotTrackStyle, &B::SetHotTrackStyle).Default(htsInterior);
  p.Component("FrameController", &B::FrameController, &B::SetFrameController);
  p.template Set<TFcFrameControllerProperty>("FrameControllerNotifications", &B::FrameControllerNotifications,
                                             &B::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications);
});
static const classes::TPublished<TFcCustomCheckBox, TFcCustomGlyphButton> FcCustomCheckBoxInfo([](auto& p) {
  using B = TFcCustomCheckBox;
  p.Enum("AlignmentVertical", &B::AlignmentVertical, &B::SetAlignmentVertical).Default(avTop);
  p.Enum("State", &B::State, &B::SetState).Default(cbUnchecked);
  // Definitions skip Checked when an action supplies it.
  p.Bool("Checked", &B::Checked, &B::SetChecked).Default(false).Stored(&B::IsCheckedStored);
  p.Bool("AllowGrayed", &B::AllowGrayed, &B::SetAllowGrayed).Default(false);
});
// TFcCheckBox publishes everything its bases publish and adds nothing.
static const classes::TPublished<TFcCheckBox, TFcCustomCheckBox> FcCheckBoxInfo;
