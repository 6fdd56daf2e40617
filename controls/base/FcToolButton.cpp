// TFcToolButton: a window-less tool-bar button with an image from an image list, an optional
// caption, the classic, XP, gradient and flat faces, groups, and a drop-down menu that opens
// from the whole button or, on a split button, from its arrow strip.
#include <algorithm>
#include <vector>

#include "controls/base/FcButton.h"
#include "platform/controls/Forms.h"
#include "platform/gdi/DC.h"
#include "platform/graphics/Idents.h"
#include "platform/os/Input.h"
#include "platform/os/ThemeParts.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FlagScope.h"

namespace {

using fc::VisualStylesOn;

// Milliseconds from the monotonic clock, used to time the reopen delay of the drop-down menu
// independent of wall-clock changes.
int64_t MonotonicNow() { return rtl::CurrentClock().MonotonicMs(); }

}  // namespace

const classes::TEnumInfo& EnumInfo(TFcToolStyle) {
  // The names must stay in the same order as the TFcToolStyle values; streaming maps each value by
  // position.
  static const classes::TEnumInfo info{"TFcToolStyle", {"tsButton", "tsDropDown"}};
  return info;
}

TFcToolButton::TFcToolButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FImageChangeLink(std::make_unique<TChangeLink>()) {
  SetControlStyle(TControlStyle{csCaptureMouse});
  // 25×25 with the button-face colour, matching the published defaults below.
  SetBounds(0, 0, 25, 25);
  SetColor(clBtnFace);
  // Any change in the linked image list goes through ImagesChanged, which may grow the button and
  // repaints it.
  FImageChangeLink->OnChange = [this](TObject*) { ImagesChanged(); };
}

TFcToolButton::~TFcToolButton() {
  // The link is unregistered so the image list stops calling a destroyed button.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
}

bool TFcToolButton::IsSplit() const {
  // A drop-down button is split only when its main part has something to run (OnClick or an
  // action). Then only the arrow strip opens the menu; otherwise the whole button does.
  return FToolStyle == tsDropDown && (static_cast<bool>(OnClick) || Action() != nullptr);
}

bool TFcToolButton::IsPressed() const {
  // A drop-down press makes the whole button look pressed only on a non-split button; a split
  // button shows it in the strip alone.
  return FState == tbsDown || FState == tbsExclusive || (FState == tbsDropDownPressed && !IsSplit());
}

bool TFcToolButton::InArrowStrip(int X) const {
  // Right-to-left layouts put the arrow strip on the left edge.
  return UseRightToLeftAlignment() ? X <= ArrowStripWidth : X >= Width() - ArrowStripWidth;
}

void TFcToolButton::SetState(TState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
}

// ---- setters ----

void TFcToolButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TFcToolButton::SetDownIndex(int Value) {
  if (FDownIndex == Value) return;
  FDownIndex = Value;
  Invalidate();
}

void TFcToolButton::SetHotIndex(int Value) {
  if (FHotIndex == Value) return;
  FHotIndex = Value;
  Invalidate();
}

void TFcToolButton::SetDisabledIndex(int Value) {
  if (FDisabledIndex == Value) return;
  FDisabledIndex = Value;
  Invalidate();
}

void TFcToolButton::SetImages(TCustomImageList* Value) {
  // ImagesChanged runs only when RelinkImages reports a change.
  if (!fc::RelinkImages(FImages, Value, FImageChangeLink.get(), this)) return;
  ImagesChanged();
}

void TFcToolButton::ImagesChanged() {
  // The button is never smaller than its images.
  if (FImages && (Width() < FImages->Width() || Height() < FImages->Height()))
    SetBounds(Left(), Top(), std::max(Width(), FImages->Width()), std::max(Height(), FImages->Height()));
  Invalidate();
}

void TFcToolButton::SetShowCaption(bool Value) {
  // Setting the value directly stops following the tool-bar setting, even when the value is the
  // same.
  FUseToolbarShowCaption = false;
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

void TFcToolButton::SetLayout(TButtonLayout Value) {
  FUseToolbarButtonLayout = false;
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TFcToolButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TFcToolButton::SetToolStyle(TFcToolStyle Value) {
  if (FToolStyle == Value) return;
  FToolStyle = Value;
  // Drop-down buttons cannot be grouped: the group is cleared, and SetGroupIndex keeps it at 0.
  FGroupIndex = 0;
  if (!HasState(csLoading)) {
    // The width gains or loses the arrow strip, so the image area keeps its size. While loading,
    // the streamed width already includes it.
    const int width = Value == tsDropDown ? Width() + ArrowStripWidth : Width() - ArrowStripWidth;
    SetBounds(Left(), Top(), width, Height());
  }
  Invalidate();
}

void TFcToolButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  FDropDownMenu = Value;
  // FreeNotification lets Notification clear the pointer when the menu is destroyed.
  if (Value) Value->FreeNotification(this);
}

void TFcToolButton::SetGroupIndex(int Value) {
  // A drop-down style forces group 0.
  if (FToolStyle == tsDropDown) Value = 0;
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // The other members of the group are told of the new setting.
  SendGroupMessage();
}

void TFcToolButton::SetDown(bool Value) {
  // An ungrouped button can never stay down.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // A down button with AllowAllUp off refuses to be raised this way.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    // Going down broadcasts to the group so the other members can rise.
    SetState(tbsExclusive);
    SendGroupMessage();
  } else {
    FState = tbsUp;
    Repaint();
  }
}

void TFcToolButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  SendGroupMessage();
}

void TFcToolButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Repaint();
}

void TFcToolButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TFcToolButton::SetVisualStyle(TFcVisualStyle Value) {
  FUseToolbarVisualStyle = false;
  if (FVisualStyle == Value) return;
  FVisualStyle = Value;
  Invalidate();
}

void TFcToolButton::SetGradientColorStyle(TFcGradientColorStyle Value) {
  if (FGradientColorStyle == Value) return;
  FGradientColorStyle = Value;
  Invalidate();
}

void TFcToolButton::SetSelectionColorStart(TColor Value) {
  if (FSelectionColorStart == Value) return;
  FSelectionColorStart = Value;
  Invalidate();
}

void TFcToolButton::SetSelectionColorStop(TColor Value) {
  if (FSelectionColorStop == Value) return;
  FSelectionColorStop = Value;
  Invalidate();
}

void TFcToolButton::SetSelectionFrameColor(TColor Value) {
  if (FSelectionFrameColor == Value) return;
  FSelectionFrameColor = Value;
  Invalidate();
}

void TFcToolButton::SetUseToolbarButtonLayout(bool Value) {
  if (FUseToolbarButtonLayout == Value) return;
  FUseToolbarButtonLayout = Value;
  SendToolbarMessage(FCM_TOOLBAR_LAYOUT);
}

void TFcToolButton::SetUseToolbarButtonSize(bool Value) {
  if (FUseToolbarButtonSize == Value) return;
  FUseToolbarButtonSize = Value;
  SendToolbarMessage(FCM_TOOLBAR_SIZE);
}

void TFcToolButton::SetUseToolbarShowCaption(bool Value) {
  if (FUseToolbarShowCaption == Value) return;
  FUseToolbarShowCaption = Value;
  SendToolbarMessage(FCM_TOOLBAR_SHOWCAPTION);
}

void TFcToolButton::SetUseToolbarVisualStyle(bool Value) {
  if (FUseToolbarVisualStyle == Value) return;
  FUseToolbarVisualStyle = Value;
  SendToolbarMessage(FCM_TOOLBAR_VISUALSTYLE);
}

void TFcToolButton::SetWidthValue(int Value) {
  // Setting a size by hand stops following the tool-bar size. Streamed sizes during loading keep
  // the flag.
  if (!HasState(csLoading)) FUseToolbarButtonSize = false;
  SetWidth(Value);
}

void TFcToolButton::SetHeightValue(int Value) {
  if (!HasState(csLoading)) FUseToolbarButtonSize = false;
  SetHeight(Value);
}

// ---- groups and tool-bar settings ----

void TFcToolButton::SendGroupMessage() { fc::BroadcastGroupMessage(this, CM_BUTTONPRESSED, FGroupIndex); }

void TFcToolButton::ButtonPressed(int Group, TFcToolButton* Sender) {
  // Other groups, non-tool-button senders (null) and the button's own broadcast are ignored.
  if (Group != FGroupIndex || Sender == nullptr || Sender == this) return;
  // HearGroupMember decides from both buttons' down and AllowAllUp flags whether this one rises.
  if (fc::HearGroupMember(FDown, FAllowAllUp, Sender->FDown, Sender->FAllowAllUp)) {
    FState = tbsUp;
    Invalidate();
  }
}

void TFcToolButton::SendToolbarMessage(UINT Msg) {
  // Nothing is asked without a parent or while reading.
  if (Parent() && !HasState(csReading)) Perform(Msg, 0, 0);
}

void TFcToolButton::FetchToolbarSettings() {
  // Requests each of the four tool-bar settings in turn; WndProc swallows these messages.
  for (UINT msg : {FCM_TOOLBAR_SHOWCAPTION, FCM_TOOLBAR_LAYOUT, FCM_TOOLBAR_SIZE, FCM_TOOLBAR_VISUALSTYLE})
    Perform(msg, 0, 0);
}

void TFcToolButton::Loaded() {
  TGraphicControl::Loaded();
  // Settings are fetched after streaming completes; SetParent skips them while loading.
  FetchToolbarSettings();
}

void TFcToolButton::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  if (AParent && !HasState(csLoading)) FetchToolbarSettings();
}

void TFcToolButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  // A caption change refetches the tool-bar settings before the repaint.
  FetchToolbarSettings();
  Invalidate();
}

void TFcToolButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  Invalidate();
}

void TFcToolButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED:
      // Other kinds of buttons use the same message: only tool buttons take part.
      ButtonPressed(static_cast<int>(Message.WParam),
                    dynamic_cast<TFcToolButton*>(reinterpret_cast<TObject*>(Message.LParam)));
      return;
    case FCM_TOOLBAR_SHOWCAPTION:
    case FCM_TOOLBAR_LAYOUT:
    case FCM_TOOLBAR_SIZE:
    case FCM_TOOLBAR_VISUALSTYLE:
      // Only the library's tool-bar container would answer these; this system has none.
      return;
    case CM_DIALOGCHAR:
      // The accelerator counts only for an enabled, visible button whose parent is showing.
      if (IsAccel(static_cast<UINT>(Message.WParam), Caption()) && Enabled() && Visible() && Parent() &&
          Parent()->Showing()) {
        // Plain and split buttons click; a pure drop-down button opens its menu. Result 1 marks
        // the character as handled.
        if (FToolStyle == tsButton || IsSplit()) Click();
        else DoDropDown();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

void TFcToolButton::DefineProperties(TFiler* Filer) {
  // The names defined here are not in the published list below. They can only be read, since no
  // writer is given, so they are never saved. Two booleans are read and dropped; the three colours
  // go to the selection colours.
  TGraphicControl::DefineProperties(Filer);
  for (const char* name : {"GradientColorDefault", "ThemeAware"})
    Filer->DefineProperty(name, [](TReader* Reader) { TFcOldPropReader::ReadOldBooleanProp(Reader); }, nullptr, false);
  Filer->DefineProperty("GradientColorStart", [this](TReader* R) { ReadSelectionColor(R, FSelectionColorStart); },
                        nullptr, false);
  Filer->DefineProperty("GradientColorStop", [this](TReader* R) { ReadSelectionColor(R, FSelectionColorStop); },
                        nullptr, false);
  Filer->DefineProperty("FrameColor", [this](TReader* R) { ReadSelectionColor(R, FSelectionFrameColor); }, nullptr,
                        false);
  Filer->DefineProperty("UseGradients", [this](TReader* R) { ReadUseGradients(R); }, nullptr, false);
}

void TFcToolButton::ReadSelectionColor(TReader* Reader, TColor& Target) {
  // A colour written as an identifier is converted, and an unknown one leaves Target as it was.
  // Any other value is read as a plain integer.
  if (Reader->NextValue() == vaIdent) {
    TColor colour = clNone;
    if (IdentToColor(Reader->ReadIdent(), colour)) Target = colour;
  } else {
    Target = static_cast<TColor>(Reader->ReadInteger());
  }
}

void TFcToolButton::ReadUseGradients(TReader* Reader) {
  // True switches to the gradient style; false leaves the style as it is.
  if (Reader->ReadBoolean()) FVisualStyle = vsGradient;
}

// ---- actions

bool TFcToolButton::IsDownStored() const { return !ActionLink() || !ActionLink()->IsCheckedLinked(); }
// Down and ImageIndex are not stored while the action link supplies them.
bool TFcToolButton::IsImageIndexStored() const { return !ActionLink() || !ActionLink()->IsImageIndexLinked(); }

void TFcToolButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // With CheckDefaults, the action's values only replace the button's own when those are still at
  // their defaults (not down, image -1).
  if (!CheckDefaults || !FDown) SetDown(action->Checked());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
}

TControlActionLink* TFcToolButton::CreateActionLink() { return new TFcToolButtonActionLink(this); }

void TFcToolButton::AssignTo(TPersistent* Dest) {
  auto* action = dynamic_cast<TCustomAction*>(Dest);
  if (!action) {
    TGraphicControl::AssignTo(Dest);
    return;
  }
  // Copies the caption, enabled, hint, visible, down and image index into an action; any other
  // target goes to the base class.
  action->SetCaption(Caption());
  action->SetEnabled(Enabled());
  action->SetHint(Hint());
  action->SetVisible(Visible());
  action->SetChecked(FDown);
  action->SetImageIndex(FImageIndex);
}

TFcToolButtonActionLink::TFcToolButtonActionLink(TObject* AClient)
    : TControlActionLink(AClient), FToolButton(dynamic_cast<TFcToolButton*>(AClient)) {}

bool TFcToolButtonActionLink::IsCheckedLinked() {
  // The link counts as linked only while the action's Checked equals the button's Down. After they
  // differ, SetChecked no longer reaches the button.
  return TControlActionLink::IsCheckedLinked() && CustomAction()->Checked() == FToolButton->Down();
}

bool TFcToolButtonActionLink::IsImageIndexLinked() {
  // Same rule for the image index: linked only while action and button agree.
  return TControlActionLink::IsImageIndexLinked() && CustomAction()->ImageIndex() == FToolButton->ImageIndex();
}

void TFcToolButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FToolButton->SetDown(Value);
}

void TFcToolButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FToolButton->SetImageIndex(Value);
}

void TFcToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A removed image list or menu clears the pointer, so painting and dropping down skip them.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TFcToolButton::Click() {
  // A drop-down button raises OnClick only while FTreatAsNormal is set, i.e. when the press was
  // not spent opening the menu.
  if (FToolStyle == tsButton || FTreatAsNormal) TGraphicControl::Click();
}

// ---- mouse ----

void TFcToolButton::CMMouseEnter(TMessage& Message) {
  // At design time hover is ignored.
  if (HasState(csDesigning)) return;
  FMouseIn = true;
  TGraphicControl::CMMouseEnter(Message);
  if (TracksHot()) Repaint();
}

void TFcToolButton::CMMouseLeave(TMessage& Message) {
  if (HasState(csDesigning)) return;
  // While the menu is open (FInDropDown set during DoDropDown), leaving does not clear FMouseIn,
  // so the button keeps its hot look.
  if (!FInDropDown) FMouseIn = false;
  TGraphicControl::CMMouseLeave(Message);
  if (TracksHot()) Repaint();
}

void TFcToolButton::HotRecheck() {
  // Only hot-tracking, enabled buttons check the cursor.
  if (!TracksHot() || !Enabled()) return;
  TPoint p;
  GetCursorPos(&p);
  const bool over = FindDragTarget(p, true) == this;
  // The matching enter or leave message is sent only when cursor and FMouseIn disagree.
  if (over != FMouseIn) Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TFcToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // The menu opens only for a left press with no other keys or buttons held, and only when a menu
  // is set. On a split button the press must also fall in the arrow strip.
  if (FToolStyle == tsDropDown && FDropDownMenu && Shift == TShiftState{ssLeft} && (InArrowStrip(X) || !IsSplit())) {
    // A press shortly after the menu opened is taken as the click that dismissed it. It just
    // re-arms normal handling and does not reopen the menu.
    if (FDroppedDown && MonotonicNow() - FDropDownTime < ReopenDelayMs) {
      // The press that closed the menu does not open it again.
      FTreatAsNormal = true;
      FDroppedDown = false;
      SetMouseCapture(false);
    } else {
      FState = tbsDropDownPressed;
      Repaint();
      DoDropDown();
      FTreatAsNormal = false;
      FDroppedDown = true;
      // The time is taken after DoDropDown returns, so the delay counts from then.
      FDropDownTime = MonotonicNow();
    }
    // MouseUp is run at once with FDragging off, so only DropDownMouseUp resets state and face.
    MouseUp(Button, Shift, X, Y);
    return;
  }
  if (FToolStyle == tsDropDown && !FTreatAsNormal) {
    // A drop-down press outside the menu path with FTreatAsNormal unset only sets the flag and is
    // otherwise ignored.
    FTreatAsNormal = true;
    return;
  }
  if (Button == mbLeft && Enabled()) {
    // A button already down by group keeps its exclusive look unless its state says exclusive, in
    // which case it shows pressed.
    if (!FDown || FState == tbsExclusive) SetState(tbsDown);
    FDragging = true;
  }
}

void TFcToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    const bool inside = ClientRect().Contains({X, Y});
    // A grouped down button keeps the exclusive look while dragged; others look pressed only with
    // the cursor inside.
    SetState(FDown ? tbsExclusive : inside ? tbsDown : tbsUp);
  } else if (!FMouseIn) {
    HotRecheck();
  }
}

void TFcToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (FDragging) {
    FDragging = false;
    const bool inside = ClientRect().Contains({X, Y});
    bool click = inside;
    // Ungrouped: a release inside clicks. FMouseIn is cleared and HotRecheck below restores it
    // from the cursor.
    if (FGroupIndex == 0) {
      FState = tbsUp;
      FMouseIn = false;
      if (inside) Repaint();
    } else if (inside) {
      const bool was = FDown;
      // Grouped: the click counts only if Down really changed. Pressing a down button with
      // AllowAllUp off is refused by SetDown, so no click follows.
      SetDown(!FDown);
      FState = FDown ? tbsExclusive : tbsUp;
      click = FDown != was;
      if (FDown) Repaint();
    } else {
      if (FDown) FState = tbsExclusive;
      Repaint();
    }
    // The click comes before HotRecheck, so the hot look reflects the cursor after any handler.
    if (click) Click();
    HotRecheck();
  }
  // Drop-down buttons always finish with DropDownMouseUp, whether or not they were dragged.
  if (FToolStyle == tsDropDown) DropDownMouseUp(X, Y);
}

void TFcToolButton::DropDownMouseUp(int, int) {
  TPoint p;
  GetCursorPos(&p);
  // The real cursor position is used, not X and Y. Releasing outside makes the next press a normal
  // one.
  if (!ClientRect().Contains(ScreenToClient(p))) FTreatAsNormal = true;
  FState = tbsUp;
  Repaint();
  HotRecheck();
}

void TFcToolButton::DoDropDown() {
  if (!FDropDownMenu) return;
  // FInDropDown is set for the span of this call; CMMouseLeave reads it.
  rtl::TFlagScope inDropDown(FInDropDown);
  if (OnDropDown) OnDropDown(FDropDownMenu);
  // OnDropDown may remove or replace the menu, so it is checked again.
  if (!FDropDownMenu) return;
  const bool rtl = UseRightToLeftAlignment();
  int x = 0;
  // The anchor's x follows the menu alignment, mirrored for right-to-left: left edge, right edge
  // or centre of the button, at its bottom.
  switch (FDropDownMenu->Alignment()) {
    case paLeft: x = rtl ? Width() : 0; break;
    case paRight: x = rtl ? 0 : Width(); break;
    case paCenter: x = Width() / 2; break;
  }
  TPoint p = ClientToScreen({x, Height()});
  // The menu is as wide as its widest caption plus room for checks, pictures and arrows.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Screen->MenuFont());
  int widest = 0;
  TMenuItem* items = FDropDownMenu->Items();
  for (int i = 0; items && i < items->Count(); ++i)
    widest = std::max(widest, measure.Canvas()->TextWidth(StripAccelerators(items->Items(i)->Caption())));
  // The 56 pixels are room for checks, pictures and arrows; a widest caption of 100 gives 156.
  const int menuWidth = widest + 56;
  TRect work;
  if (TMonitor* monitor = FindMonitorAtPoint(p)) work = GetMonitorWorkRect(monitor);
  else work = {0, 0, GetWindowWorkAreaWidth(Parent()), 0};
  // A left-aligned menu that would pass the work area's right edge is anchored at that edge; a
  // right-aligned one at the left edge likewise.
  if (FDropDownMenu->Alignment() == paLeft && p.X + menuWidth > work.Right) p.X = work.Right;
  if (FDropDownMenu->Alignment() == paRight && p.X - menuWidth < work.Left) p.X = work.Left;
  // The menu records this button as the component it was opened from.
  FDropDownMenu->SetPopupComponent(this);
  FDropDownMenu->Popup(p.X, p.Y);
}

// ---- painting ----

TSize TFcToolButton::GetImageSize() {
  // No list or image index -1 gives a zero size, so the layout leaves no room for a picture.
  if (!FImages || FImageIndex == -1) return {0, 0};
  return {FImages->Width(), FImages->Height()};
}

void TFcToolButton::Paint() {
  // Disabled forces the disabled state and cancels any drag. Once enabled again, the state returns
  // to exclusive for a grouped down button, else up.
  if (!Enabled()) {
    FState = tbsDisabled;
    FDragging = false;
  } else if (FState == tbsDisabled) {
    FState = FDown && FGroupIndex != 0 ? tbsExclusive : tbsUp;
  }
  TCanvas* canvas = Canvas();
  TRect face = ClientRect();
  const bool xp = FVisualStyle == vsWinXP && VisualStylesOn();
  // DrawButtonFace shrinks face to the area inside its frame before the fill.
  DrawButtonFace(face);
  // Transparent buttons and themed XP faces get no background fill.
  if (!FTransparent && !xp) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(face);
  }
  // An exclusive (down) button in the classic or unthemed look gets a checked pattern, except a
  // flat one under the cursor.
  if (FVisualStyle != vsGradient && (FVisualStyle == vsClassic || !VisualStylesOn()) && FState == tbsExclusive &&
      (!FFlat || !FMouseIn)) {
    TBitmap* pattern = FTransparent ? AllocPatternBitmap(clBtnFace, clBtnHighlight)
                                    : AllocPatternBitmap(Color(), BrightenColor(Color(), 20));
    canvas->Brush()->SetBitmap(pattern);
    canvas->FillRect(face);
    canvas->Brush()->SetBitmap(nullptr);
  }
  // The drop-down part is drawn before the image and caption, which come on top.
  if (FToolStyle == tsDropDown) DrawDropDownPart();
  TRect image, text;
  CalcLayout(image, text);
  DrawButtonImage(image);
  DrawCaptionText(text);
}

void TFcToolButton::PaintGradientFace(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  TColor frame = FSelectionFrameColor, start = FSelectionColorStart, stop = FSelectionColorStop;
  // Colours come from the chosen gradient style, except with gcsCustom, which uses the button's
  // own selection colours.
  if (FGradientColorStyle != gcsCustom) GetSelectionGradientColors(FGradientColorStyle, frame, start, stop);
  const bool designing = HasState(csDesigning);
  TRect r = Rect;
  // At design time only the corners are marked. An idle button stops there, so it shows its
  // outline without a fill.
  if (designing) {
    TRect corners = r;
    InflateRect(&corners, -1, -1);
    PaintBoxCorners(canvas, corners, frame, 4);
    InflateRect(&r, -1, -1);
  } else {
    r = PaintBoxOutline(canvas, r, frame);
  }
  TColor top = start, bottom = stop;
  // A pressed button, or a down button under the cursor, swaps the colours so the stop colour is
  // at the top.
  if (FState == tbsDown || FState == tbsDropDownPressed || (FState == tbsExclusive && FMouseIn && FDown)) {
    top = stop;
    bottom = start;
  } else if (FState == tbsExclusive) {
    // A down button not under the cursor gets a darkened stop colour at the top.
    top = DarkenColor(stop, 40);
    bottom = start;
  } else if (designing) {
    return;
  }
  // The gradient starts with its last colour argument, so top lies at the top.
  PaintGradientRect(canvas, r, gdHorizontalEnd, 1, bottom, top);
}

void TFcToolButton::DrawButtonFace(TRect& Rect) {
  TCanvas* canvas = Canvas();
  const bool pressed = FState == tbsDown || FState == tbsExclusive;
  const bool disabled = FState == tbsDisabled;
  const bool designing = HasState(csDesigning);
  if (FVisualStyle == vsWinXP && VisualStylesOn()) {
    TRect r = Rect;
    // Flat buttons use the theme's tool-bar parts and others its push button. A split button's
    // face leaves out the arrow strip, which DrawDropDownPart themes on its own.
    const char* className = FFlat ? "TOOLBAR" : "BUTTON";
    int part = BP_PUSHBUTTON, state = PBS_NORMAL;
    if (FFlat) {
      part = TP_BUTTON;
      if (IsSplit()) {
        part = TP_SPLITBUTTON;
        if (UseRightToLeftAlignment()) r.Left += ArrowStripWidth;
        else r.Right -= ArrowStripWidth;
      }
      state = TS_NORMAL;
      if (pressed || FState == tbsDropDownPressed || (FMouseIn && !disabled) || designing) {
        // Themed flat state: pressed for a down press (or a drop-down press on a non-split
        // button), checked or hot-checked for an exclusive button, and hot for hover, design time
        // or a split button's drop-down press.
        if (FState == tbsDown || (!IsSplit() && FState == tbsDropDownPressed)) state = TS_PRESSED;
        else if (FState == tbsExclusive) state = FMouseIn ? TS_HOTCHECKED : TS_CHECKED;
        else state = TS_HOT;
      }
    } else {
      state = disabled ? PBS_DISABLED : pressed ? PBS_PRESSED : (FMouseIn || designing) ? PBS_HOT : PBS_NORMAL;
    }
    HTHEME theme = OpenThemeData(nullptr, className);
    DrawThemeBackground(theme, canvas->Handle(), part, state, &r, nullptr);
    CloseThemeData(theme);
    // The content area is taken two pixels inside the themed face.
    InflateRect(&Rect, -2, -2);
    return;
  }
  if (TracksHot()) {
    // Hot-tracking buttons draw no face when idle: only when pressed, hovered while enabled, or at
    // design time.
    if (!(pressed || (FMouseIn && !disabled) || designing)) return;
    if (FVisualStyle == vsGradient) {
      PaintGradientFace(Rect);
      InflateRect(&Rect, -1, -1);
    } else {
      Rect = PaintFrameStyle(canvas, Rect, pressed ? fsStatus : fsPopup);
    }
    return;
  }
  // Other buttons always show a raised frame, or a lowered one when pressed.
  Rect = PaintFrameStyle(canvas, Rect, pressed ? fsLowered : fsButtonUp);
}

void TFcToolButton::DrawDropDownPart() {
  TCanvas* canvas = Canvas();
  const bool rtl = UseRightToLeftAlignment();
  const bool gradient = FVisualStyle == vsGradient;
  const TRect client = ClientRect();
  int x = rtl ? ArrowStripWidth : Width() - ArrowStripWidth;
  if (FVisualStyle == vsWinXP && VisualStylesOn()) {
    // With themes on, only a split button gets the themed strip. Both cases return before the
    // hand-drawn arrow.
    if (!IsSplit()) return;
    const TRect strip = rtl ? TRect{0, 0, ArrowStripWidth, client.Bottom}
                            : TRect{client.Right - ArrowStripWidth, 0, client.Right, client.Bottom};
    const int state = FState == tbsDisabled                                   ? TS_DISABLED
                      : FState == tbsDown || FState == tbsDropDownPressed     ? TS_PRESSED
                      : FMouseIn                                              ? TS_HOT
                                                                              : TS_NORMAL;
    HTHEME theme = OpenThemeData(nullptr, "TOOLBAR");
    DrawThemeBackground(theme, canvas->Handle(), TP_SPLITBUTTONDROPDOWN, state, &strip, nullptr);
    CloseThemeData(theme);
    return;
  }
  if (FState == tbsDropDownPressed) {
    TRect r = client;
    // A drop-down press on a split button highlights only the strip (one pixel wider with
    // gradients), otherwise the whole button.
    if (IsSplit()) {
      const int w = gradient ? ArrowStripWidth + 1 : ArrowStripWidth;
      r = rtl ? TRect{0, 0, w, client.Bottom} : TRect{client.Right - w, 0, client.Right, client.Bottom};
    }
    if (gradient) {
      TColor frame, start, stop;
      GetSelectionGradientColors(FGradientColorStyle, frame, start, stop);
      // Custom gradient colours replace the ones derived from the style.
      if (FGradientColorStyle == gcsCustom) {
        frame = FSelectionFrameColor;
        start = FSelectionColorStart;
        stop = FSelectionColorStop;
      }
      r = PaintBoxOutline(canvas, r, frame);
      PaintGradientRect(canvas, r, gdHorizontalEnd, 1, start, stop);
    } else {
      PaintFrameStyle(canvas, r, fsStatus);
    }
  } else if ((TracksHot() && FMouseIn && Enabled()) || (!TracksHot() && Enabled())) {
    const bool down = FState == tbsDown;
    // A pressed classic button moves the divider one pixel right, like its content.
    if (down && !gradient) ++x;
    if (IsSplit()) {
      auto line = [canvas, &client](int X, TColor Colour) {
        canvas->Brush()->SetColor(Colour);
        canvas->FillRect({X, client.Top, X + 1, client.Bottom});
      };
      if (gradient) {
        TColor frame, start, stop;
        GetSelectionGradientColors(FGradientColorStyle, frame, start, stop);
        line(x - 1, frame);
      } else {
        // The classic divider is etched: shadow at x - 1 and highlight at x, with the highlight
        // left out while pressed.
        if (!down) line(x, clBtnHighlight);
        line(x - 1, clBtnShadow);
      }
    }
  }
  // The arrow: a small triangle pointing down.
  int ax = rtl ? 6 : client.Right - 8;
  int ay = client.Bottom / 2 + 2;
  if ((FState == tbsDown || FState == tbsDropDownPressed) && !gradient) {
    ++ax;
    ++ay;
  }
  const TColor ink = Enabled() ? clWindowText : clBtnShadow;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(ink);
  canvas->Pen()->SetColor(ink);
  const std::vector<TPoint> arrow{{ax, ay}, {ax - 2, ay - 2}, {ax + 2, ay - 2}};
  canvas->Polygon(arrow);
}

void TFcToolButton::CalcLayout(TRect& ImageRect, TRect& TextRect) {
  TRect r = ClientRect();
  // A drop-down button lays out its image and caption without the arrow strip.
  if (FToolStyle == tsDropDown) {
    if (UseRightToLeftAlignment()) r.Left += ArrowStripWidth;
    else r.Right -= ArrowStripWidth;
  }
  InflateRect(&r, -2, -2);
  const TSize image = GetImageSize();
  const int iw = image.cx, ih = image.cy;
  const std::string caption = Caption();
  int ix = 0, iy = 0, tx = 0, ty = 0, tw = 0, th = 0, o = 0;
  if (FShowCaption && !caption.empty()) {
    // The caption is measured with word wrap in the area left after the image on the layout's
    // side.
    TRect measure = r;
    switch (FLayout) {
      case blGlyphLeft: measure.Left += iw; break;
      case blGlyphRight: measure.Right -= iw; break;
      case blGlyphTop: measure.Top += ih; break;
      case blGlyphBottom: measure.Bottom -= ih; break;
    }
    Canvas()->Font()->Assign(Font());
    DrawText(Canvas()->Handle(), caption, &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    tw = measure.Width();
    th = measure.Height();
    // fw and fh are the free space after image, caption and a 4-pixel gap, split evenly on both
    // sides. With width 60, image 16 and text 30, fw is 10: glyph-left puts the image 5 pixels in
    // and the text 20 past the image start.
    const int fw = r.Width() - iw - tw - 4, fh = r.Height() - ih - th - 4;
    switch (FLayout) {
      case blGlyphLeft:
      case blGlyphRight:
        ix = FLayout == blGlyphLeft ? r.Left + fw / 2 : r.Right - iw - fw / 2;
        tx = FLayout == blGlyphLeft ? ix + iw + 4 : ix - tw - 4;
        iy = r.Top + (r.Height() - ih) / 2;
        ty = r.Top + (r.Height() - th) / 2;
        // o is the distance to move the content so its first drawn part lands at x 4 when
        // left-justified; right-justified moves it the same distance right.
        o = iw > 0 ? ix - 4 : ix;
        break;
      case blGlyphTop:
      case blGlyphBottom:
        iy = FLayout == blGlyphTop ? r.Top + fh / 2 : r.Bottom - ih - fh / 2;
        ty = FLayout == blGlyphTop ? iy + ih + 4 : iy - th - 4;
        ix = r.Left + (r.Width() - iw) / 2;
        tx = r.Left + (r.Width() - tw) / 2;
        o = std::min(ix, tx) - 4;
        break;
    }
  } else {
    ix = r.Left + (r.Width() - iw) / 2;
    iy = r.Top + (r.Height() - ih) / 2;
    o = ix - 4;
  }
  ImageRect = {ix, iy, ix + iw, iy + ih};
  TextRect = {tx, ty, tx + tw, ty + th};
  if (FAlignment == taLeftJustify) {
    OffsetRect(&ImageRect, -o, 0);
    OffsetRect(&TextRect, -o, 0);
  } else if (FAlignment == taRightJustify) {
    OffsetRect(&ImageRect, o, 0);
    OffsetRect(&TextRect, o, 0);
  }
  // Pressed content moves one pixel right and one down, or only right under XP themes; gradient
  // faces keep it still.
  if (IsPressed() && FVisualStyle != vsGradient) {
    const int dy = FVisualStyle == vsWinXP && VisualStylesOn() ? 0 : 1;
    OffsetRect(&ImageRect, 1, dy);
    OffsetRect(&TextRect, 1, dy);
  }
}

void TFcToolButton::DrawButtonImage(const TRect& Rect) {
  // With no list or no image index, nothing is drawn.
  if (!FImages || FImageIndex == -1) return;
  TCanvas* canvas = Canvas();
  // A pressed button shows its DownIndex picture when one is set.
  if (IsPressed() && FDownIndex != -1) {
    FImages->Draw(canvas, Rect.Left, Rect.Top, FDownIndex, true);
    return;
  }
  // The hot picture replaces the normal one while hovered and enabled.
  const int normal = FHotIndex != -1 && FMouseIn && Enabled() ? FHotIndex : FImageIndex;
  // Without a DisabledIndex, a disabled button draws the normal picture with the list's disabled
  // drawing. With one, that picture is drawn as is.
  if (FDisabledIndex == -1) FImages->Draw(canvas, Rect.Left, Rect.Top, normal, Enabled());
  else if (Enabled()) FImages->Draw(canvas, Rect.Left, Rect.Top, normal, true);
  else FImages->Draw(canvas, Rect.Left, Rect.Top, FDisabledIndex, true);
}

void TFcToolButton::DrawCaptionText(const TRect& Rect) {
  if (!FShowCaption) return;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  // A pressed (non-gradient) button uses the highlight text colour. A disabled one uses shadow,
  // which wins.
  if (FState == tbsDown && FVisualStyle != vsGradient) canvas->Font()->SetColor(clHighlightText);
  if (!Enabled()) canvas->Font()->SetColor(clBtnShadow);
  UINT flags = DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS;
  if (UseRightToLeftReading()) flags |= DT_RTLREADING;
  TRect r = Rect;
  DrawText(canvas->Handle(), Caption(), &r, flags);
  // The clear brush keeps the text from filling behind itself; the solid brush is restored
  // afterwards.
  canvas->Brush()->SetStyle(bsSolid);
}

// Published properties and their streaming defaults; a value equal to its default is not written.
// The defaults must match the field and constructor values. Width and Height go through setters
// that stop following the tool-bar size.
static const classes::TPublished<TFcToolButton, TGraphicControl> FcToolButtonInfo([](auto& p) {
  using B = TFcToolButton;
  p.Int("Color", &B::Color, &B::SetColor).Default(clBtnFace).Idents(ColorIdents()).Stored(&B::IsColorStored);
  p.Bool("ParentColor", &B::ParentColor, &B::SetParentColor).Default(false);
  p.Int("Width", &B::Width, &B::SetWidthValue);
  p.Int("Height", &B::Height, &B::SetHeightValue);
  p.Int("ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1).Stored(&B::IsImageIndexStored);
  p.Int("DownIndex", &B::DownIndex, &B::SetDownIndex).Default(-1);
  p.Int("HotIndex", &B::HotIndex, &B::SetHotIndex).Default(-1);
  p.Int("DisabledIndex", &B::DisabledIndex, &B::SetDisabledIndex).Default(-1);
  p.Component("Images", &B::Images, &B::SetImages);
  p.Bool("ShowCaption", &B::ShowCaption, &B::SetShowCaption).Default(false).Stored(&B::IsShowCaptionStored);
  p.Enum("Layout", &B::Layout, &B::SetLayout).Default(blGlyphLeft);
  p.Enum("Alignment", &B::Alignment, &B::SetAlignment).Default(taCenter);
  p.Enum("ToolStyle", &B::ToolStyle, &B::SetToolStyle).Default(tsButton);
  p.Component("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
  p.Event("OnDropDown", &B::OnDropDown);
  p.Int("GroupIndex", &B::GroupIndex, &B::SetGroupIndex).Default(0);
  p.Bool("Down", &B::Down, &B::SetDown).Default(false).Stored(&B::IsDownStored);
  p.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp).Default(false);
  p.Bool("Flat", &B::Flat, &B::SetFlat).Default(true);
  p.Bool("Transparent", &B::Transparent, &B::SetTransparent).Default(true);
  p.Enum("VisualStyle", &B::VisualStyle, &B::SetVisualStyle).Default(vsWinXP);
  p.Enum("GradientColorStyle", &B::GradientColorStyle, &B::SetGradientColorStyle)
      .Default(gcsSystem)
      .Stored(&B::IsGradientColorStyleStored);
  p.Int("SelectionColorStart", &B::SelectionColorStart, &B::SetSelectionColorStart)
      .Default(clBtnFace)
      .Idents(ColorIdents());
  p.Int("SelectionColorStop", &B::SelectionColorStop, &B::SetSelectionColorStop)
      .Default(clBtnShadow)
      .Idents(ColorIdents());
  p.Int("SelectionFrameColor", &B::SelectionFrameColor, &B::SetSelectionFrameColor)
      .Default(cl3DDkShadow)
      .Idents(ColorIdents());
  p.Bool("UseToolbarButtonLayout", &B::UseToolbarButtonLayout, &B::SetUseToolbarButtonLayout).Default(true);
  p.Bool("UseToolbarButtonSize", &B::UseToolbarButtonSize, &B::SetUseToolbarButtonSize).Default(true);
  p.Bool("UseToolbarShowCaption", &B::UseToolbarShowCaption, &B::SetUseToolbarShowCaption).Default(true);
  p.Bool("UseToolbarVisualStyle", &B::UseToolbarVisualStyle, &B::SetUseToolbarVisualStyle).Default(true);
});
