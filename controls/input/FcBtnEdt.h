#pragma once
// The button edit: a framed edit with up to two small glyph buttons inside its right edge, the
// main button (Button...) and the alternate one (AltBtn..., hidden at first). Each shows a
// stock glyph of its kind or one of the user's, has a keyboard shortcut and fires its own
// click event.
//
// The buttons live in TFcButtonPair, a child window of the edit holding two control buttons.
// TFcEditButtonPart gives the pair to an edit class (the plain edit here, the data-aware edit
// in FcDBBnEd); TFcCustomButtonEdit and the published TFcButtonEdit stand on the plain edit.
// The stock glyphs are bitmaps built into the program ("FCBTNEDT_LOOKUP" ...), loaded once and
// kept until the program ends.
#include <memory>
#include <string>

#include "controls/base/FcButton.h"
#include "controls/input/FcEdit.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/os/Input.h"

namespace fc {
enum class TButtonKind { bkCustom, bkLookup, bkDropDown, bkCalendar, bkAccept, bkReject, bkFolder, bkFind, bkSearch };
const classes::TEnumInfo& EnumInfo(TButtonKind);

// The name of a stock glyph's bitmap resource ("FCBTNEDT_LOOKUP"); empty for bkCustom.
std::string ButtonEditGlyphName(TButtonKind Kind);
// Makes the stock glyph bitmaps known to the resources (done once, when the program starts).
void RegisterButtonEditGlyphs();
// The stock glyph of Kind (20 x 10: normal and disabled), loaded on the first request and kept
// for the program's life; nil for bkCustom. Buttons take copies.
TBitmap* CachedButtonGlyph(TButtonKind Kind);
// A shortcut value: the key code plus 8192 with Shift, 16384 with Ctrl, 32768 with Alt.
TShortCut ShortCutOf(WORD Key, TShiftState Shift);
}  // namespace fc

// Two control buttons side by side, the main one left of the alternate one. A press with the
// left mouse button first moves the focus to FocusControl; a click fires OnButtonClick or
// OnAltBtnClick.
class TFcButtonPair : public TWinControl {
 public:
  explicit TFcButtonPair(TComponent* AOwner);

  TFcControlButton* Button() const { return FButton; }
  TFcControlButton* AltBtn() const { return FAltBtn; }
  // The control that takes the focus when a button is pressed; forgotten when it is freed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent OnAltBtnClick;
  TNotifyEvent OnButtonClick;

 protected:
  // A new button: owned by and shown in the pair, hidden, its click and press wired here.
  virtual TFcControlButton* CreateButton();
  virtual void ButtonClick(TObject* Sender);
  virtual void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Each visible button keeps its width and fills the height; the main one stands at the left.
  virtual void ArrangeButtons();
  virtual void DoAltBtnClick();
  virtual void DoButtonClick();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMSize(TMessage& Message) override;
  // Colour and enabled state pass to both buttons.
  void CMColorChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;

 private:
  TFcControlButton* FButton = nullptr;
  TFcControlButton* FAltBtn = nullptr;
  TWinControl* FFocusControl = nullptr;
  bool FFlat = false;
};

namespace fc {
// The index of the paired accessors: the alternate button is 1, the main one 2.
constexpr int kAltBtn = 1;
constexpr int kMainBtn = 2;

// Where the pair stands in an edit of EditWidth x EditHeight: at the right edge (at the left in
// right-to-left reading), as wide as its visible buttons.
TRect ButtonPairBounds(int EditWidth, int EditHeight, int PairWidth, bool FrameOrCtl3D, bool RightToLeft);
// The buttons' width by default: 15 with visual styles, 17 without.
int DefaultEditButtonWidth();
}  // namespace fc

template <class Base>
class TFcEditButtonPart : public Base {
 public:
  explicit TFcEditButtonPart(TComponent* AOwner) : Base(AOwner) {
    TControlStyle style = this->ControlStyle();
    style.Exclude(csSetCaption);
    this->SetControlStyle(style);
    this->SetWidth(121);
    FButtons = new TFcButtonPair(this);
    FButtons->SetBounds(0, 0, 17, 10);
    FButtons->SetFocusControl(this);
    FButtons->OnButtonClick = [this](TObject*) { ButtonClick(); };
    FButtons->OnAltBtnClick = [this](TObject*) { AltBtnClick(); };
    FButtons->SetParent(this);
    for (int index : {fc::kAltBtn, fc::kMainBtn}) AssignStockGlyph(index);
  }

  // Without key editing the text changes only through the program (the buttons' handlers).
  bool AllowKeyEdit() const { return FAllowKeyEdit; }
  void SetAllowKeyEdit(bool Value) { FAllowKeyEdit = Value; }
  bool CanEditByKeys() const override { return FAllowKeyEdit && Base::CanEditByKeys(); }

  TFcButtonPair* ButtonPair() const { return FButtons; }
  // 1: the alternate button, 2: the main one.
  virtual TFcControlButton* GetButton(int Index) const {
    return Index == fc::kAltBtn ? FButtons->AltBtn() : FButtons->Button();
  }

  fc::TButtonKind ButtonKind() const { return GetButtonKind(fc::kMainBtn); }
  void SetButtonKind(fc::TButtonKind Value) { SetButtonKind(fc::kMainBtn, Value); }
  fc::TButtonKind AltBtnKind() const { return GetButtonKind(fc::kAltBtn); }
  void SetAltBtnKind(fc::TButtonKind Value) { SetButtonKind(fc::kAltBtn, Value); }
  TBitmap* ButtonGlyph() const { return GetButton(fc::kMainBtn)->Glyph(); }
  void SetButtonGlyph(TBitmap* Value) { SetGlyph(fc::kMainBtn, Value); }
  TBitmap* AltBtnGlyph() const { return GetButton(fc::kAltBtn)->Glyph(); }
  void SetAltBtnGlyph(TBitmap* Value) { SetGlyph(fc::kAltBtn, Value); }
  // A window definition keeps a glyph only when it is the user's own.
  bool IsButtonGlyphStored() const { return ButtonKind() == fc::TButtonKind::bkCustom; }
  bool IsAltBtnGlyphStored() const { return AltBtnKind() == fc::TButtonKind::bkCustom; }
  int ButtonNumGlyphs() const { return GetButton(fc::kMainBtn)->NumGlyphs(); }
  void SetButtonNumGlyphs(int Value) { GetButton(fc::kMainBtn)->SetNumGlyphs(Value); }
  int AltBtnNumGlyphs() const { return GetButton(fc::kAltBtn)->NumGlyphs(); }
  void SetAltBtnNumGlyphs(int Value) { GetButton(fc::kAltBtn)->SetNumGlyphs(Value); }
  const std::string& ButtonHint() const { return GetButton(fc::kMainBtn)->Hint(); }
  void SetButtonHint(const std::string& Value) { GetButton(fc::kMainBtn)->SetHint(Value); }
  const std::string& AltBtnHint() const { return GetButton(fc::kAltBtn)->Hint(); }
  void SetAltBtnHint(const std::string& Value) { GetButton(fc::kAltBtn)->SetHint(Value); }
  TShortCut ButtonShortCut() const { return FShortCuts[fc::kMainBtn - 1]; }
  void SetButtonShortCut(TShortCut Value) { FShortCuts[fc::kMainBtn - 1] = Value; }
  TShortCut AltBtnShortCut() const { return FShortCuts[fc::kAltBtn - 1]; }
  void SetAltBtnShortCut(TShortCut Value) { FShortCuts[fc::kAltBtn - 1] = Value; }
  bool ButtonVisible() const { return GetButton(fc::kMainBtn)->Visible(); }
  void SetButtonVisible(bool Value) { SetButtonVisible(fc::kMainBtn, Value); }
  bool AltBtnVisible() const { return GetButton(fc::kAltBtn)->Visible(); }
  void SetAltBtnVisible(bool Value) { SetButtonVisible(fc::kAltBtn, Value); }
  int ButtonWidth() const { return GetButton(fc::kMainBtn)->Width(); }
  void SetButtonWidth(int Value) { SetButtonWidth(fc::kMainBtn, Value); }
  int AltBtnWidth() const { return GetButton(fc::kAltBtn)->Width(); }
  void SetAltBtnWidth(int Value) { SetButtonWidth(fc::kAltBtn, Value); }
  bool HideButtonsOnReadOnly() const { return FHideButtonsOnReadOnly; }
  virtual void SetHideButtonsOnReadOnly(bool Value) {
    if (FHideButtonsOnReadOnly == Value) return;
    FHideButtonsOnReadOnly = Value;
    ShowOrHideButtons();
  }

  TNotifyEvent OnButtonClick;
  TNotifyEvent OnAltBtnClick;

  void Loaded() override {
    Base::Loaded();
    for (int index : {fc::kMainBtn, fc::kAltBtn}) AssignStockGlyph(index);
    ResizeButtons();
  }
  void SetFrameStyle(TFrameStyle Value) override {
    Base::SetFrameStyle(Value);
    ResizeButtons();
  }
  void SetFrameVisible(bool Value) override {
    Base::SetFrameVisible(Value);
    ResizeButtons();
  }
  void SetFlatButtons(bool Value) override {
    Base::SetFlatButtons(Value);
    FButtons->SetFlat(Value);
    ResizeButtons();
  }
  void SetAlignment(TAlignment Value) override {
    Base::SetAlignment(Value);
    SetEditMargins();
  }
  // The pair is made by the edit, never read from a window definition.
  void GetChildren(const std::function<void(TComponent*)>&, TComponent*) override {}

  // Places the pair at the edit's edge and gives the text the rest (nothing while loading).
  virtual void ResizeButtons() {
    if (this->HasState(csLoading) || this->HasState(csReading)) return;
    const int minHeight = MinHeightForFont(this->Font());
    if (this->Height() < minHeight) {
      this->SetHeight(minHeight);
      return;
    }
    FButtons->SetBoundsRect(fc::ButtonPairBounds(this->Width(), this->Height(), PairWidth(),
                                                 this->FrameVisible() || this->Ctl3D(),
                                                 this->UseRightToLeftAlignment()));
    SetEditMargins();
    this->Invalidate();
  }

 protected:
  virtual void ButtonClick() { DoButtonClick(); }
  virtual void AltBtnClick() { DoAltBtnClick(); }
  virtual void DoButtonClick() {
    if (OnButtonClick) OnButtonClick(this);
  }
  virtual void DoAltBtnClick() {
    if (OnAltBtnClick) OnAltBtnClick(this);
  }

  // The room the text leaves for the pair: its width plus 2, none while the pair is hidden.
  int ButtonsMargin() const { return ButtonsHidden() ? 0 : PairWidth() + 2; }
  // The margin on the pair's side keeps the text clear of it.
  virtual void SetEditMargins() {
    if (!this->HandleAllocated()) return;
    const int margin = ButtonsMargin();
    const bool rtl = this->UseRightToLeftAlignment();
    this->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                  static_cast<LPARAM>(MAKELONG(rtl ? margin : 0, rtl ? 0 : margin)));
  }
  void GetEditRect(TRect& Rect) override {
    Base::GetEditRect(Rect);
    if (this->UseRightToLeftAlignment()) Rect.Left += ButtonsMargin();
    else Rect.Right -= ButtonsMargin();
  }
  void ReadOnlyChanged() override {
    Base::ReadOnlyChanged();
    ShowOrHideButtons();
  }
  void CreateWnd() override {
    Base::CreateWnd();
    SetEditMargins();
  }
  // Entering selects the whole text (unless a click is placing the caret) once the margins hold.
  void CMEnter(TMessage& Message) override {
    SetEditMargins();
    if (this->AutoSelect() && !(GetKeyState(VK_LBUTTON) & 0x8000)) this->SelectAll();
    Base::CMEnter(Message);
  }
  void CMExit(TMessage& Message) override {
    Base::CMExit(Message);
    SetEditMargins();
  }
  // With flat buttons the pair looks raised while the edit is hot or focused.
  void UpdateFrame(bool ViaMouse, bool InFocus) override {
    Base::UpdateFrame(ViaMouse, InFocus);
    if (!this->FlatButtons()) return;
    const bool hot = this->InControl() || this->OverControl();
    if (Base::VisualStylesActive()) {
      FButtons->SetFlat(!hot);
      FButtons->SetColor(this->Color());
    } else {
      FButtons->SetColor(hot ? this->FlatButtonColor() : this->Color());
    }
  }

  virtual fc::TButtonKind GetButtonKind(int Index) const { return FKinds[Index - 1]; }
  virtual void SetButtonKind(int Index, fc::TButtonKind Value) {
    if (FKinds[Index - 1] == Value) return;
    FKinds[Index - 1] = Value;
    TFcControlButton* button = GetButton(Index);
    if (Value == fc::TButtonKind::bkDropDown) {
      button->SetGlyph(nullptr);
      button->SetStyle(cbsDropDown);
    } else if (Value != fc::TButtonKind::bkCustom && !this->HasState(csLoading)) {
      AssignStockGlyph(Index);
      button->SetStyle(cbsNone);
    }
  }
  virtual void SetButtonVisible(int Index, bool Value) {
    GetButton(Index)->SetVisible(Value);
    ResizeButtons();
  }
  virtual void SetButtonWidth(int Index, int Value) {
    GetButton(Index)->SetWidth(Value);
    ResizeButtons();
  }

  void CreateParams(TCreateParams& Params) override {
    Base::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
  }
  void Resize() override {
    Base::Resize();
    ResizeButtons();
  }
  // The pair follows the edit's enabled state and colour.
  void CMEnabledChanged(TMessage& Message) override {
    Base::CMEnabledChanged(Message);
    SetEditMargins();
    FButtons->SetEnabled(this->Enabled());
    if (this->FlatButtons()) FButtons->SetColor(this->Color());
  }
  void CMFontChanged(TMessage& Message) override {
    Base::CMFontChanged(Message);
    SetEditMargins();
    FButtons->SetEnabled(this->Enabled());
  }
  void CMColorChanged(TMessage& Message) override {
    Base::CMColorChanged(Message);
    FButtons->SetColor(this->Color());
  }
  // The shortcuts click their buttons; without key editing Delete is refused.
  void KeyDown(WORD& Key, TShiftState Shift) override {
    const WORD pressed = Key;
    Base::KeyDown(Key, Shift);
    if (!FAllowKeyEdit && pressed == VK_DELETE) {
      Key = 0;
      RefuseKey();
    }
    if (Key == 0) return;
    FShortCutPressed = false;
    const TShortCut shortCut = fc::ShortCutOf(Key, Shift);
    for (int index : {fc::kMainBtn, fc::kAltBtn}) {
      TFcControlButton* button = GetButton(index);
      // Only a button in view answers its shortcut.
      if (FButtons->Visible() && button->Visible() && button->Enabled() && shortCut == FShortCuts[index - 1]) {
        button->Click();
        FShortCutPressed = true;
        Key = 0;
        return;
      }
    }
  }
  // Without key editing typed characters and Backspace are refused; the character of a
  // shortcut that clicked a button never reaches the text.
  void KeyPress(char32_t& Key) override {
    Base::KeyPress(Key);
    if (Key == 0) return;
    if (!FAllowKeyEdit && (Key >= 32 || Key == 8) && Key != 127) {
      Key = 0;
      RefuseKey();
    } else if (FShortCutPressed) {
      Key = 0;
    }
    FShortCutPressed = false;
  }
  void WndProc(TMessage& Message) override {
    // Paste and cut change the text only where the keys may.
    if ((Message.Msg == WM_PASTE || Message.Msg == WM_CUT) && !(FAllowKeyEdit && !this->IsReadOnly())) {
      Message.Result = 0;
      return;
    }
    Base::WndProc(Message);
  }
  virtual void RefuseKey() { this->InvalidKeyBeep(); }

 private:
  bool ButtonsHidden() const { return FHideButtonsOnReadOnly && this->IsReadOnly(); }
  int PairWidth() const {
    int width = 0;
    for (int index : {fc::kMainBtn, fc::kAltBtn})
      if (GetButton(index)->Visible()) width += GetButton(index)->Width();
    return width;
  }
  void ShowOrHideButtons() {
    FButtons->SetVisible(!ButtonsHidden());
    ResizeButtons();
  }
  void SetGlyph(int Index, TBitmap* Value) {
    GetButton(Index)->SetGlyph(Value);
    FKinds[Index - 1] = fc::TButtonKind::bkCustom;
    GetButton(Index)->SetStyle(cbsNone);
  }
  void AssignStockGlyph(int Index) {
    TBitmap* glyph = fc::CachedButtonGlyph(FKinds[Index - 1]);
    if (!glyph) return;
    GetButton(Index)->SetGlyph(glyph);
    GetButton(Index)->SetNumGlyphs(2);
  }

  TFcButtonPair* FButtons = nullptr;
  bool FAllowKeyEdit = true;
  bool FHideButtonsOnReadOnly = true;
  bool FShortCutPressed = false;
  fc::TButtonKind FKinds[2] = {fc::TButtonKind::bkLookup, fc::TButtonKind::bkLookup};
  TShortCut FShortCuts[2] = {0, VK_F4};
};

namespace fc {
// Reads the shortcuts of older window definitions ("ButtonShortCutText", "AltBtnShortCutText":
// shortcut text) and drops their "FlatButtonParentColor"; none of them is written.
template <class T>
void DefineOldEditButtonProperties(TFiler* Filer, T* Edit) {
  Filer->DefineProperty("ButtonShortCutText", [Edit](TReader* Reader) {
    Edit->SetButtonShortCut(TextToShortCut(Reader->ReadString()));
  }, nullptr, false);
  Filer->DefineProperty("AltBtnShortCutText", [Edit](TReader* Reader) {
    Edit->SetAltBtnShortCut(TextToShortCut(Reader->ReadString()));
  }, nullptr, false);
  Filer->DefineProperty("FlatButtonParentColor", &TFcOldPropReader::ReadOldBooleanProp, nullptr, false);
}

// Publishes the button settings of an edit with a TFcEditButtonPart.
template <class T>
void PublishEditButton(classes::TPublisher<T>& p) {
  const int width = DefaultEditButtonWidth();
  p.Bool("AllowKeyEdit", &T::AllowKeyEdit, &T::SetAllowKeyEdit).Default(true);
  // The indexed setters share these names, so the plain ones are named through lambdas.
  p.Enum("ButtonKind", &T::ButtonKind, [](T* e, TButtonKind v) { e->SetButtonKind(v); }).Default(TButtonKind::bkLookup);
  p.Enum("AltBtnKind", &T::AltBtnKind, &T::SetAltBtnKind).Default(TButtonKind::bkLookup);
  p.Object("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph).Stored(&T::IsButtonGlyphStored);
  p.Object("AltBtnGlyph", &T::AltBtnGlyph, &T::SetAltBtnGlyph).Stored(&T::IsAltBtnGlyphStored);
  p.Int("ButtonNumGlyphs", &T::ButtonNumGlyphs, &T::SetButtonNumGlyphs).Default(2);
  p.Int("AltBtnNumGlyphs", &T::AltBtnNumGlyphs, &T::SetAltBtnNumGlyphs).Default(2);
  p.String("ButtonHint", &T::ButtonHint, &T::SetButtonHint);
  p.String("AltBtnHint", &T::AltBtnHint, &T::SetAltBtnHint);
  p.Int("ButtonShortCut", &T::ButtonShortCut, &T::SetButtonShortCut).Default(VK_F4);
  p.Int("AltBtnShortCut", &T::AltBtnShortCut, &T::SetAltBtnShortCut).Default(0);
  p.Bool("ButtonVisible", &T::ButtonVisible, [](T* e, bool v) { e->SetButtonVisible(v); }).Default(true);
  p.Bool("AltBtnVisible", &T::AltBtnVisible, &T::SetAltBtnVisible).Default(false);
  p.Int("ButtonWidth", &T::ButtonWidth, [](T* e, int v) { e->SetButtonWidth(v); }).Default(width);
  p.Int("AltBtnWidth", &T::AltBtnWidth, &T::SetAltBtnWidth).Default(width);
  p.Bool("HideButtonsOnReadOnly", &T::HideButtonsOnReadOnly, &T::SetHideButtonsOnReadOnly).Default(true);
  p.Event("OnButtonClick", &T::OnButtonClick);
  p.Event("OnAltBtnClick", &T::OnAltBtnClick);
}
}  // namespace fc

class TFcCustomButtonEdit : public TFcEditButtonPart<TFcEdit> {
 public:
  explicit TFcCustomButtonEdit(TComponent* AOwner) : TFcEditButtonPart<TFcEdit>(AOwner) {}

 protected:
  void DefineProperties(TFiler* Filer) override;
};

class TFcButtonEdit : public TFcCustomButtonEdit {
 public:
  explicit TFcButtonEdit(TComponent* AOwner) : TFcCustomButtonEdit(AOwner) {}
};
