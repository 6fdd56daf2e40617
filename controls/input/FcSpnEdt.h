#pragma once
// Spin controls: TFcRapidFireButton (a speed button whose click repeats while it is held),
// TFcSpinButtons (two control buttons side by side or one above the other, repeating, that
// hand the focus to a partner control), TFcSpinEdit (a framed edit holding a number between
// Min and Max, stepped by its spin buttons, Up/Down, Page Up/Page Down and the wheel) and
// TFcSpinner (an integer between a minus and a plus button).
#include <cstdint>
#include <functional>
#include <memory>

#include "controls/base/FcButton.h"
#include "controls/base/FcPanel.h"
#include "controls/input/FcEdit.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/graphics/Bitmap.h"

// A speed button that clicks again while it is held down: first InitialDelay ms after the
// press, then every Delay ms, as long as it shows pressed and holds the mouse; the release
// over it gives the ordinary click.
class TFcRapidFireButton : public TSpeedButton {
 public:
  explicit TFcRapidFireButton(TComponent* AOwner);
  ~TFcRapidFireButton() override;

  uint16_t Delay() const { return FDelay; }
  void SetDelay(uint16_t Value) { FDelay = Value; }
  uint16_t InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(uint16_t Value) { FInitialDelay = Value; }
  // Other than scsNone, the glyph is a scroll-bar arrow drawn for the button's state at the
  // time it is set.
  TFcScrollStyle ScrollStyle() const { return FScrollStyle; }
  virtual void SetScrollStyle(TFcScrollStyle Value);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;

 private:
  void TimerExpired(TObject* Sender);
  void BuildScrollGlyph();

  uint16_t FDelay = 100;
  uint16_t FInitialDelay = 400;
  TFcScrollStyle FScrollStyle = scsNone;
  std::unique_ptr<TTimer> FRepeatTimer;
  bool FRepeatAllowed = false;
  bool FDrawFocusRect = false;
};

enum TSpinDirection { sdUpDown, sdLeftRight };
const classes::TEnumInfo& EnumInfo(TSpinDirection);

// Two repeating control buttons: up/right and down/left, one above the other (orVertical) or
// side by side (orHorizontal). A press hands the focus to FocusControl (or takes it) first;
// when the focus does not arrive, the press is dropped without a click.
class TFcSpinButtons : public TWinControl {
 public:
  explicit TFcSpinButtons(TComponent* AOwner);
  ~TFcSpinButtons() override;

  TColor GetColor() const { return Color(); }
  virtual void SetColor(TColor Value);
  uint16_t Delay() const { return FUpRightButton->Delay(); }
  void SetDelay(uint16_t Value);
  uint16_t InitialDelay() const { return FUpRightButton->InitialDelay(); }
  void SetInitialDelay(uint16_t Value);
  TSpinDirection Direction() const { return FDirection; }
  // Resets both glyphs to the arrows of the direction.
  virtual void SetDirection(TSpinDirection Value);
  void SetEnabled(bool Value) override;
  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  // A non-empty glyph replaces the button's arrow; none (or an emptied bitmap) brings the
  // arrow back.
  TBitmap* GlyphUpRight() const { return FUpRightButton->Glyph(); }
  virtual void SetGlyphUpRight(TBitmap* Value);
  TBitmap* GlyphDownLeft() const { return FDownLeftButton->Glyph(); }
  virtual void SetGlyphDownLeft(TBitmap* Value);
  int NumGlyphsUpRight() const { return FUpRightButton->NumGlyphs(); }
  virtual void SetNumGlyphsUpRight(int Value);
  int NumGlyphsDownLeft() const { return FDownLeftButton->NumGlyphs(); }
  virtual void SetNumGlyphsDownLeft(int Value);
  bool HasCustomGlyphUpRight() const { return FCustomGlyphUpRight; }
  bool HasCustomGlyphDownLeft() const { return FCustomGlyphDownLeft; }
  TOrientation Orientation() const { return FOrientation; }
  // Outside loading, the width halves on the way to orVertical and doubles to orHorizontal.
  virtual void SetOrientation(TOrientation Value);

  TFcControlButton* UpRightButton() const { return FUpRightButton; }
  TFcControlButton* DownLeftButton() const { return FDownLeftButton; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;

  TNotifyEvent OnDownLeftClick;
  TNotifyEvent OnUpRightClick;

 protected:
  virtual TFcControlButton* CreateButton();
  virtual void ButtonClick(TObject* Sender);
  virtual void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void GlyphChanged(TObject* Sender);
  virtual void ArrangeButtons(int W, int H);
  virtual void DoUpRightClick();
  virtual void DoDownLeftClick();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void WMSize(TMessage& Message) override;

 private:
  // The arrow styles of the two buttons for the direction.
  TFcControlButtonStyle UpRightStyle() const;
  TFcControlButtonStyle DownLeftStyle() const;
  void SetGlyph(TFcControlButton* Button, TBitmap* Value);

  TFcControlButton* FUpRightButton = nullptr;
  TFcControlButton* FDownLeftButton = nullptr;
  TWinControl* FFocusControl = nullptr;
  bool FCustomGlyphUpRight = false;
  bool FCustomGlyphDownLeft = false;
  TSpinDirection FDirection = sdUpDown;
  TOrientation FOrientation = orVertical;
  bool FFlat = false;
};

enum TSpinButtonType { sbUp, sbDown };
const classes::TEnumInfo& EnumInfo(TSpinButtonType);
using TSpinChangingEvent = std::function<void(TObject* Sender, double NewValue, bool& AllowChange)>;
using TSpinButtonEvent = std::function<void(TObject* Sender, TSpinButtonType Button)>;

// A framed edit holding a number: Value, shown fixed-point with Decimals places, stepped by
// Increment (spin buttons, Up/Down, the wheel) or PageSize (Page Up/Page Down, the wheel with
// Ctrl) and kept inside [Min, Max] unless Min = Max without CheckRange. Without
// AllowKeyEdit the user cannot type into it.
class TFcSpinEdit : public TFcCustomEdit {
 public:
  explicit TFcSpinEdit(TComponent* AOwner);
  ~TFcSpinEdit() override;

  bool AllowBlank() const { return FAllowBlank; }
  void SetAllowBlank(bool Value) { FAllowBlank = Value; }
  double BlankValue() const { return FBlankValue; }
  void SetBlankValue(double Value) { FBlankValue = Value; }
  bool AllowKeyEdit() const { return FAllowKeyEdit; }
  void SetAllowKeyEdit(bool Value) { FAllowKeyEdit = Value; }
  TBitmap* ButtonUpGlyph() const { return FButtons->GlyphUpRight(); }
  virtual void SetButtonUpGlyph(TBitmap* Value);
  TBitmap* ButtonDownGlyph() const { return FButtons->GlyphDownLeft(); }
  virtual void SetButtonDownGlyph(TBitmap* Value);
  int ButtonUpNumGlyphs() const { return FButtons->NumGlyphsUpRight(); }
  virtual void SetButtonUpNumGlyphs(int Value);
  int ButtonDownNumGlyphs() const { return FButtons->NumGlyphsDownLeft(); }
  virtual void SetButtonDownNumGlyphs(int Value);
  bool HasCustomUpGlyph() const { return FButtons->HasCustomGlyphUpRight(); }
  bool HasCustomDownGlyph() const { return FButtons->HasCustomGlyphDownLeft(); }
  int ButtonWidth() const { return FButtonWidth; }
  // Negative widths are taken as 0; horizontal spin buttons are twice as wide.
  virtual void SetButtonWidth(int Value);
  bool CheckRange() const { return FCheckRange; }
  virtual void SetCheckRange(bool Value);
  int Decimals() const { return FDecimals; }
  virtual void SetDecimals(int Value);
  TSpinDirection Direction() const { return FButtons->Direction(); }
  virtual void SetDirection(TSpinDirection Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  // Turning it on drops the decimals and rounds the value half to even.
  bool IntegersOnly() const { return FIntegersOnly; }
  virtual void SetIntegersOnly(bool Value);
  double Max() const { return FMax; }
  // A Max below Min pulls Min down to it (and a Min above Max pushes Max up); the value is
  // clamped again.
  virtual void SetMax(double Value);
  double Min() const { return FMin; }
  virtual void SetMin(double Value);
  TOrientation Orientation() const { return FButtons->Orientation(); }
  virtual void SetOrientation(TOrientation Value);
  double PageSize() const { return FPageSize; }
  void SetPageSize(double Value) { FPageSize = Value; }
  // Read from the text: unreadable text gives Min; an empty one BlankValue with AllowBlank,
  // else the text becomes Min first.
  double Value();
  // Clamped by CheckValue and shown as text (OnChange fires when the text changes).
  virtual void SetValue(double NewValue);
  // Value rounded half to even, kept inside the integer range.
  int IntValue();
  void SetIntValue(int Value) { SetValue(Value); }
  // The embedded up/right (sbUp) or down/left (sbDown) button.
  virtual TFcControlButton* GetButton(TSpinButtonType Button) const;
  TFcSpinButtons* SpinButtons() const { return FButtons; }

  void SetFlatButtons(bool Value) override;
  void SetFrameStyle(TFrameStyle Value) override;
  bool CanEditByKeys() const override { return FAllowKeyEdit && !IsReadOnly(); }
  void Loaded() override;
  // The spin buttons are made by the edit, never read from a window definition.
  void GetChildren(const std::function<void(TComponent*)>&, TComponent*) override {}

  bool IsIncrementStored() const { return FIncrement != 1; }
  bool IsMaxStored() const { return FMax != 100; }
  bool IsMinStored() const { return FMin != 0; }
  bool IsPageSizeStored() const { return FPageSize != 10; }
  bool IsValueStored() const;

  TSpinChangingEvent OnChanging;
  TSpinButtonEvent OnButtonClick;

 protected:
  virtual void ResizeButtons();
  virtual void UpdateEditMargins();
  virtual bool IsValidChar(char32_t Key);
  virtual void UpRightClick(TObject* Sender);
  virtual void DownLeftClick(TObject* Sender);
  virtual void IncValue(double Amount);
  virtual void DecValue(double Amount);
  virtual double CheckValue(double NewValue) const;
  virtual bool CanChange(double NewValue);
  virtual void DoButtonClick(TSpinButtonType Button);

  void GetEditRect(TRect& Rect) override;
  void ReadOnlyChanged() override;
  void UpdateFrame(bool ViaMouse, bool InFocus) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DefineProperties(TFiler* Filer) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

 private:
  std::string ValueToText(double Value) const;
  // The text as a number; false when it does not read as one.
  bool ReadText(double& Value) const;

  TFcSpinButtons* FButtons = nullptr;
  bool FAllowBlank = false;
  double FBlankValue = 0;
  bool FAllowKeyEdit = false;
  int FButtonWidth = 17;
  bool FCheckRange = false;
  int FDecimals = 0;
  double FIncrement = 1;
  bool FIntegersOnly = true;
  double FMax = 100;
  double FMin = 0;
  double FPageSize = 10;
};

using TFcSpinnerEvent = std::function<void(TObject* Sender, int NewValue, bool& AllowChange)>;
using TFcSpinnerIncDecEvent = std::function<void(TObject* Sender, int Amount)>;

// An integer between a minus button on the left and a plus button on the right. A press on a
// button steps nothing at once: held, it steps after 400 ms and then every 100 ms, by the
// button under the pointer, and the release steps once more by the button it lands on.
class TFcSpinner : public TCustomControl, public IFrameControllerClient {
 public:
  explicit TFcSpinner(TComponent* AOwner);
  ~TFcSpinner() override;

  bool QueryInterface(const TGUID& IID, void** Obj) override;
  // Takes the frame colour, flat-button colour, colour and parent colour of a controller
  // whose frame is visible, as the notifications let in.
  void ApplyFrameController() override;

  TColor ButtonColor() const { return FButtonColor; }
  virtual void SetButtonColor(TColor Value) { Store(FButtonColor, Value); }
  int ButtonWidth() const { return FButtonWidth; }
  virtual void SetButtonWidth(int Value) { Store(FButtonWidth, Value); }
  bool CheckRange() const { return FCheckRange; }
  virtual void SetCheckRange(bool Value);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value) { Store(FFrameColor, Value); }
  TFcFrameController* FrameController() const { return FFrameController.Controller(); }
  virtual void SetFrameController(TFcFrameController* Value) { FFrameController.Set(this, Value); }
  TFcFrameControllerNotifications FrameControllerNotifications() const { return FFrameControllerNotifications; }
  void SetFrameControllerNotifications(TFcFrameControllerNotifications Value) {
    FFrameControllerNotifications = Value;
  }
  // The spinner's own bitmap, the same for both (read only).
  TBitmap* GlyphMinus() const { return FGlyph.get(); }
  TBitmap* GlyphPlus() const { return FGlyph.get(); }
  const std::string& HexValuePrefix() const { return FHexValuePrefix; }
  virtual void SetHexValuePrefix(const std::string& Value) { Store(FHexValuePrefix, Value); }
  bool IsHexValuePrefixStored() const { return FHexValuePrefix != "$"; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  TCustomImageList* Images() const { return FImages; }
  // Widens the buttons and heightens the spinner to the images (4 pixels more) when needed.
  virtual void SetImages(TCustomImageList* Value);
  int ImageIndexMinus() const { return GetImageIndex(1); }
  void SetImageIndexMinus(int Value) { SetImageIndex(1, Value); }
  int ImageIndexPlus() const { return GetImageIndex(2); }
  void SetImageIndexPlus(int Value) { SetImageIndex(2, Value); }
  int Max() const { return FMax; }
  // A Max below Min pulls Min down to it (and a Min above Max pushes Max up).
  virtual void SetMax(int Value);
  int Min() const { return FMin; }
  virtual void SetMin(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { FPageSize = Value; }
  bool ShowHexValue() const { return FShowHexValue; }
  virtual void SetShowHexValue(bool Value) { Store(FShowHexValue, Value); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { Store(FShowFocusRect, Value); }
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value) { Store(FThemeAware, Value); }
  int Value() const { return FValue; }
  // Clamped by CheckValue; a change that OnChanging allows is stored and fires OnChange.
  virtual void SetValue(int NewValue);
  // The value as shown: decimal, or with ShowHexValue the prefix and lower-case hex digits.
  std::string ValueText() const;
  // Steps by Amount (up or down); OnIncrement / OnDecrement fire when the value moved.
  virtual void DoIncrement(int Amount);
  virtual void DoDecrement(int Amount);

  TNotifyEvent OnChange;
  TFcSpinnerEvent OnChanging;
  TFcSpinnerIncDecEvent OnIncrement;
  TFcSpinnerIncDecEvent OnDecrement;

 protected:
  enum TArea { saNone, saMinus, saPlus };

  virtual void DrawFrame();
  virtual void DrawValue();
  virtual void DrawButton(TArea Which, bool Down, const TRect& Rect);
  virtual int CheckValue(int NewValue) const;
  virtual void Change();
  virtual bool CanChange(int NewValue);
  int GetImageIndex(int Index) const { return Index == 1 ? FImageIndexMinus : FImageIndexPlus; }
  virtual void SetImageIndex(int Index, int Value);
  // The button under a client point.
  TArea AreaAt(int X) const;

  void Paint() override;
  void DefineProperties(TFiler* Filer) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  // Keeps the arrow keys for itself rather than for dialog navigation.
  void WndProc(TMessage& Message) override;
  template <class V>
  void Store(V& Field, V Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }

 private:
  void TimerExpired(TObject* Sender);
  void StepAt(int X);
  void TrackHot(TArea Area);
  void FitToImages();
  bool UseTheme() const;

  TColor FButtonColor = clBtnFace;
  int FButtonWidth = 18;
  bool FCheckRange = false;
  TColor FFrameColor = clBtnShadow;
  fc::TFrameControllerLink FFrameController;
  TFcFrameControllerNotifications FFrameControllerNotifications = AllFrameControllerNotifications;
  std::unique_ptr<TBitmap> FGlyph;
  std::string FHexValuePrefix = "$";
  int FIncrement = 1;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageChangeLink;
  int FImageIndexMinus = -1;
  int FImageIndexPlus = -1;
  int FMax = 100;
  int FMin = 0;
  int FPageSize = 10;
  bool FShowHexValue = false;
  bool FShowFocusRect = true;
  bool FTabOnEnter = false;
  bool FThemeAware = true;
  int FValue = 0;
  std::unique_ptr<TTimer> FRepeatTimer;
  bool FMinusDown = false;
  bool FPlusDown = false;
  TArea FHot = saNone;
};
