#include "controls/input/FcDBBnEd.h"

TFcDBButtonEdit::TFcDBButtonEdit(TComponent* AOwner) : TFcEditButtonPart<TFcDBEdit>(AOwner) {
  for (TControl* control : {static_cast<TControl*>(ButtonPair()), static_cast<TControl*>(GetButton(fc::kMainBtn)),
                            static_cast<TControl*>(GetButton(fc::kAltBtn))}) {
    TControlStyle style = control->ControlStyle();
    style.Include(csReplicatable);
    control->SetControlStyle(style);
  }
}

void TFcDBButtonEdit::SetButtonKind(int Index, fc::TButtonKind Value) {
  if (GetButtonKind(Index) == Value) return;
  // The part's own setter gives bkDropDown an arrow style; here it takes the bitmap instead.
  const TFcControlButtonStyle style = GetButton(Index)->Style();
  TFcEditButtonPart<TFcDBEdit>::SetButtonKind(Index, Value);
  TFcControlButton* button = GetButton(Index);
  button->SetStyle(style);
  if (Value != fc::TButtonKind::bkCustom && !HasState(csLoading)) {
    button->SetGlyph(fc::CachedButtonGlyph(Value));
    button->SetNumGlyphs(2);
  }
}

void TFcDBButtonEdit::SetFrameVisible(bool Value) {
  TFcEditButtonPart<TFcDBEdit>::SetFrameVisible(Value);
  UpdateFrame(false, false);
}

void TFcDBButtonEdit::ResizeButtons() {
  TFcEditButtonPart<TFcDBEdit>::ResizeButtons();
  if (HasState(csLoading) || HasState(csReading) || !Parent() || Parent()->ClassName() != "TDBCtrlPanel") return;
  const bool rtl = DBUseRightToLeftAlignment(this, Field());
  if (!rtl && !FrameVisible()) return;
  TFcButtonPair* pair = ButtonPair();
  const int left = rtl ? 0 : Width() - pair->Width() - 2;
  pair->SetBounds(left, 2, pair->Width(), Height() - 4);
}

void TFcDBButtonEdit::Change() {
  if (FEntering) return;
  TFcEditButtonPart<TFcDBEdit>::Change();
}

void TFcDBButtonEdit::CMEnter(TMessage& Message) {
  // The text goes to the window again (so the margins apply to it) without counting as a change.
  FEntering = true;
  try {
    if (HandleAllocated()) Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(EditText().c_str()));
  } catch (...) {
    FEntering = false;
    throw;
  }
  FEntering = false;
  TFcEditButtonPart<TFcDBEdit>::CMEnter(Message);
}

void TFcDBButtonEdit::DefineProperties(TFiler* Filer) {
  TFcEditButtonPart<TFcDBEdit>::DefineProperties(Filer);
  fc::DefineOldEditButtonProperties(Filer, this);
}

static const classes::TPublished<TFcDBButtonEdit, TFcDBEdit> FcDBButtonEditInfo([](auto& p) {
  fc::PublishEditButton(p);
  // Older definitions stored the shown text: it is read and dropped (the field gives the text)
  // and never written.
  p.String("Text", [](const TFcDBButtonEdit*) { return std::string(); }, [](TFcDBButtonEdit*, const std::string&) {})
      .Stored(&TFcDBButtonEdit::IsTextStored);
});
