/*
 * Implements the button edit's shared helpers (the stock glyph cache, shortcut values, the pair's
 * placement and the default button width), the TFcButtonPair child control, and the tables that
 * publish the pair and the edits. The pair makes both buttons through CreateButton, shows only the
 * main one, and relays out through ArrangeButtons after every SetBounds or WM_SIZE. A left press
 * on a button first moves the focus to FocusControl or to the pair itself; the click that follows
 * is routed by sender to OnAltBtnClick or OnButtonClick.
 */
#include "controls/input/FcBtnEdt.h"

#include <array>

#include "platform/rtl/System.h"

namespace fc {

const classes::TEnumInfo& EnumInfo(TButtonKind) {
  // The names follow the enum's declared order, so a name's position equals the value it stands
  // for; both must change together.
  static const classes::TEnumInfo info{"TButtonKind", {"bkCustom", "bkLookup", "bkDropDown", "bkCalendar", "bkAccept",
                                                       "bkReject", "bkFolder", "bkFind", "bkSearch"}};
  return info;
}

namespace {

// The stock glyphs, loaded on demand and freed when the program ends.
class TGlyphCache {
 public:
  TGlyphCache() {
    // The bitmaps here are freed at the very end: the layer's object table must be made before
    // this cache so that it is destroyed after it.
    TBitmap probe(1, 1);
    // Asking for the probe's handle is the step that builds that table here; statics are destroyed
    // in reverse order of construction.
    probe.Handle();
  }
  TBitmap* Get(TButtonKind Kind) {
    const size_t i = static_cast<size_t>(Kind);
    // Slot 0 (bkCustom) never holds a bitmap; the null result tells AssignStockGlyph to leave the
    // button's glyph unchanged.
    if (Kind == TButtonKind::bkCustom || i >= FBitmaps.size()) return nullptr;
    if (!FBitmaps[i]) {
      RegisterButtonEditGlyphs();
      auto bitmap = std::make_unique<TBitmap>();
      bitmap->LoadFromResourceName(nullptr, ButtonEditGlyphName(Kind));
      FBitmaps[i] = std::move(bitmap);
    }
    return FBitmaps[i].get();
  }

 private:
  // One slot per TButtonKind value; a slot stays empty until its kind is first requested.
  std::array<std::unique_ptr<TBitmap>, 9> FBitmaps;
};

}  // namespace

TBitmap* CachedButtonGlyph(TButtonKind Kind) {
  // A function-local static is built on the first call and destroyed at program exit.
  static TGlyphCache cache;
  return cache.Get(Kind);
}

// Example: key 65 with Ctrl and Shift gives 65 + 8192 + 16384 = 24641.
TShortCut ShortCutOf(WORD Key, TShiftState Shift) {
  int value = Key;
  if (Shift.Contains(ssShift)) value += 8192;
  if (Shift.Contains(ssCtrl)) value += 16384;
  if (Shift.Contains(ssAlt)) value += 32768;
  return static_cast<TShortCut>(value);
}

// Example: a framed 121 x 21 edit with a 17-wide pair gives left 121 - 17 - 4 = 100, top 0 and
// rect {100, 0, 117, 18}. In right-to-left reading the frame is ignored and the pair starts at 0,
// 0.
TRect ButtonPairBounds(int EditWidth, int EditHeight, int PairWidth, bool FrameOrCtl3D, bool RightToLeft) {
  int left = 0, top = 0;
  if (!RightToLeft) {
    left = EditWidth - PairWidth - (FrameOrCtl3D ? 4 : 1);
    top = FrameOrCtl3D ? 0 : 1;
  }
  return {left, top, left + PairWidth, top + EditHeight - 3};
}

int DefaultEditButtonWidth() { return VisualStylesOn() ? 15 : 17; }

}  // namespace fc

// ---- TFcButtonPair ----

TFcButtonPair::TFcButtonPair(TComponent* AOwner) : TWinControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  // This SetBounds runs ArrangeButtons while both buttons are still null, so the early return
  // there is what keeps the call from failing.
  SetBounds(0, 0, 34, 21);
  FButton = CreateButton();
  FAltBtn = CreateButton();
  FButton->SetVisible(true);
  ArrangeButtons();
}

TFcControlButton* TFcButtonPair::CreateButton() {
  auto* button = new TFcControlButton(this);
  TControlStyle style = button->ControlStyle();
  style.Include(csNoDesignVisible);
  button->SetControlStyle(style);
  // The handlers capture the pair, which owns the button, so they fire only while the pair exists.
  button->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
  button->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButtonMouseDown(Sender, Button, Shift, X, Y);
  };
  button->SetVisible(false);
  button->SetEnabled(true);
  button->SetWidth(fc::DefaultEditButtonWidth());
  button->SetParent(this);
  return button;
}

void TFcButtonPair::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  // The free notification lets Notification clear the pointer before the control goes away.
  if (Value) Value->FreeNotification(this);
}

void TFcButtonPair::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  for (TFcControlButton* b : {FButton, FAltBtn}) b->SetFlat(Value);
}

void TFcButtonPair::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  ArrangeButtons();
}

void TFcButtonPair::WMSize(TMessage& Message) {
  TWinControl::WMSize(Message);
  ArrangeButtons();
}

void TFcButtonPair::ArrangeButtons() {
  if (HasState(csLoading) || !FButton || !FAltBtn) return;
  const int height = Height() - 1;
  if (FButton->Visible()) FButton->SetBounds(0, 0, FButton->Width(), height);
  // The alternate button follows the main one's width, or takes its place at 0 while the main one
  // is hidden.
  if (FAltBtn->Visible()) FAltBtn->SetBounds(FButton->Visible() ? FButton->Width() : 0, 0, FAltBtn->Width(), height);
}

void TFcButtonPair::ButtonClick(TObject* Sender) {
  if (Sender == FAltBtn) DoAltBtnClick();
  else DoButtonClick();
}

void TFcButtonPair::DoAltBtnClick() {
  if (OnAltBtnClick) OnAltBtnClick(this);
}

void TFcButtonPair::DoButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
}

void TFcButtonPair::ButtonMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  // The press goes on only once the focus has moved where it belongs; a focus the control
  // refuses (a failed check on leaving the previous one) ends it silently.
  TWinControl* target = nullptr;
  // If the focus control already has the focus, neither branch sets a target and the press goes on
  // unchanged.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    target = FFocusControl;
  else if (TabStop() && !Focused() && CanFocus())
    target = this;
  if (!target) return;
  target->SetFocus();
  // Abort raises the silent exception, so the rest of the button's press handling does not run.
  if (!target->Focused()) Abort();
}

void TFcButtonPair::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TFcButtonPair::CMColorChanged(TMessage& Message) {
  TWinControl::CMColorChanged(Message);
  for (TFcControlButton* b : {FButton, FAltBtn})
    if (b) b->SetColor(Color());
}

void TFcButtonPair::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  for (TFcControlButton* b : {FButton, FAltBtn})
    if (b) b->SetEnabled(Enabled());
}

// ---- TFcCustomButtonEdit ----

void TFcCustomButtonEdit::DefineProperties(TFiler* Filer) {
  TFcEditButtonPart<TFcEdit>::DefineProperties(Filer);
  // The old names are read in addition to the current properties; they only set current values.
  fc::DefineOldEditButtonProperties(Filer, this);
}

static const classes::TPublished<TFcButtonPair, TWinControl> FcButtonPairInfo([](auto& p) {
  using P = TFcButtonPair;
  // The default of false matches FFlat's initial value, so an unchanged pair writes no Flat.
  p.Bool("Flat", &P::Flat, &P::SetFlat).Default(false);
  p.Event("OnButtonClick", &P::OnButtonClick);
  p.Event("OnAltBtnClick", &P::OnAltBtnClick);
});
static const classes::TPublished<TFcCustomButtonEdit, TFcEdit> FcCustomButtonEditInfo([](auto& p) {
  fc::PublishEditButton(p);
});
// The published edit adds no settings of its own; it lists the ones it inherits.
static const classes::TPublished<TFcButtonEdit, TFcCustomButtonEdit> FcButtonEditInfo;
