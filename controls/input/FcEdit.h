#pragma once
// The framed edits: TFcCustomEdit (the platform's masked edit with the library's non-client
// frame, state colours, hot frame, a text hint, an optional drop button in the non-client
// area and Enter-as-Tab), the published TFcEdit and TFcMemo (the platform's memo with the same
// frame and colours). The date and time edit stands on TFcCustomEdit in FcPopups.h.
//
// Descendants place child buttons at the right edge inside the client area and keep the text
// clear of them with the edit's margins (EM_SETMARGINS); GetEditRect reports the text's
// rectangle.
#include <functional>
#include <memory>

#include "controls/base/FcCommon.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Mask.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/DateTime.h"

enum TFcDropButtonState { dbsUp, dbsPressed };
using TFcMaskErrorEvent = std::function<void(TObject* Sender, std::string& Message)>;

class TFcCustomEdit : public TCustomMaskEdit {
 public:
  explicit TFcCustomEdit(TComponent* AOwner);
  ~TFcCustomEdit() override;

  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  virtual void SetReadOnlyColor(TColor Value);
  bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
  void SetReadOnlyColorOnFocus(bool Value);
  // The colour at rest; follows every change of Color made from outside.
  TColor NormalColor() const { return FNormalColor; }
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  TFcFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TFcFrameController* Value);
  TFcFrameControllerNotifications FrameControllerNotifications() const { return FFrameControllerNotifications; }
  void SetFrameControllerNotifications(TFcFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }
  // Cue text of an empty edit; shown by the system only with visual styles on, kept otherwise.
  const std::string& TextHint() const { return FTextHint; }
  void SetTextHint(const std::string& Value);
  bool TextHintVisibleOnFocus() const { return FTextHintVisibleOnFocus; }
  void SetTextHintVisibleOnFocus(bool Value);
  // Descendants beep (InvalidKeyBeep) on a refused key while this is on.
  bool BeepOnInvalidKey() const { return FBeepOnInvalidKey; }
  void SetBeepOnInvalidKey(bool Value) { FBeepOnInvalidKey = Value; }
  // Enter moves the focus to the next control.
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  void SetFlatButtonColor(TColor Value);
  // The descendant wants a drop button; ShowDropButton: it is shown now (hidden while the edit
  // is read-only).
  bool DropButtonVisible() const { return FDropButtonVisible; }
  virtual void SetDropButtonVisible(bool Value);
  bool ShowDropButton() const { return FShowDropButton; }
  TFcDropButtonState ButtonState() const { return FButtonState; }
  bool DroppedDown() const { return FDroppedDown; }
  // The edit has the focus / the mouse is over it / the last hit test fell on the drop button.
  bool InControl() const { return FInControl; }
  bool OverControl() const { return FOverControl; }
  bool MouseOverButton() const { return FMouseOverButton; }
  bool UpdatingColor() const { return FUpdatingColor; }
  // Whether typing and deleting change the text (read-only edits and edits whose key editing
  // is switched off refuse it).
  virtual bool CanEditByKeys() const { return !ReadOnly(); }
  void SetReadOnly(bool Value) override;
  // Beeps when BeepOnInvalidKey.
  void InvalidKeyBeep();
  // Runs the drop-button sequence (pressed, DropDown, CloseUp, up) while the button is shown.
  void ClickDropButton();
  virtual void DropDown();
  virtual void CloseUp();
  // The platform's visual styles are on (off on Linux unless a test turns them on).
  static bool VisualStylesActive();

  // Stored rules of the published colour and frame properties.
  bool IsColorStored() const;
  bool IsFocusColorStored() const;
  bool IsStoredByController(TFcFrameControllerProperty Property) const;
  template <TFcFrameControllerProperty P>
  bool IsStoredFor() const {
    return IsStoredByController(P);
  }

  void Loaded() override;

  TFcMaskErrorEvent OnMaskError;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  virtual void UpdateTextHint(const std::string& Text);
  virtual void UpdateColors();
  virtual void UpdateFrame(bool ViaMouse, bool InFocus);
  virtual void RepaintFrame();
  // The rectangle the text is shown in (client coordinates); descendants narrow it.
  virtual void GetEditRect(TRect& Rect);
  virtual std::string GetDisplayText();
  virtual void SuppressDropButton();
  virtual void RestoreDropButton();
  virtual void DrawDropButton(TRect& Rect);
  virtual void SetButtonState(TFcDropButtonState Value);
  virtual void SetShowDropButton(bool Value);
  // The read-only state as the edit uses it (data-aware edits add their own).
  virtual bool IsReadOnly() const { return ReadOnly(); }
  virtual void ReadOnlyChanged();
  bool UseThemes() const;
  // The colour UpdateColors chooses for the present state.
  TColor StateColor() const;
  // Repaints the non-client area.
  void RepaintNonClient();
  // Has the window measure its client area again (after the drop button came or went).
  void UpdateNonClientSize();

  // The canvas of the non-client area, bound to the window's device context while it paints.
  TCanvas* Canvas() const { return FCanvas.get(); }

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  void ValidateError() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void WMNCPaint(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMRButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMChar(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMParentColorChanged(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  // Stores Value and invalidates on change.
  template <class V>
  void Store(V& Field, V Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }

 private:
  void ReleaseDropButton();
  void NoteColorChange();

  TAlignment FAlignment = taLeftJustify;
  TColor FDisabledColor = clBtnFace;
  TColor FFocusColor = clWindow;
  TColor FReadOnlyColor = clInfoBk;
  bool FReadOnlyColorOnFocus = false;
  TColor FNormalColor = clWindow;
  TColor FFrameColor = clBtnShadow;
  TColor FFrameHotColor = clBtnShadow;
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = AllSides;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  TFcFrameController* FFrameController = nullptr;
  TFcFrameControllerNotifications FFrameControllerNotifications = AllFrameControllerNotifications;
  std::string FTextHint;
  bool FTextHintVisibleOnFocus = false;
  bool FBeepOnInvalidKey = true;
  bool FTabOnEnter = false;
  bool FFlatButtons = false;
  TColor FFlatButtonColor = clBtnFace;
  bool FDropButtonVisible = false;
  bool FShowDropButton = false;
  TFcDropButtonState FButtonState = dbsUp;
  bool FDroppedDown = false;
  bool FInControl = false;
  bool FOverControl = false;
  bool FMouseOverButton = false;
  bool FUpdatingColor = false;
  std::unique_ptr<TCanvas> FCanvas;
};

class TFcEdit : public TFcCustomEdit {
 public:
  explicit TFcEdit(TComponent* AOwner) : TFcCustomEdit(AOwner) {}
};

using TLineColChangeEvent = std::function<void(TObject* Sender, int Line, int Column)>;
using TClipboardChangeEvent = std::function<void(TObject* Sender, bool HasSelection, bool HasText)>;

// The platform's memo with the framed edit's frame, hot frame, state colours, frame
// controller and Enter-as-Tab; the caret as a 1-based line and column, told through
// OnLineColChange (and the selection and clipboard state through OnClipboardChange); the wheel
// scrolls by the system's lines per notch, or a page per notch.
class TFcMemo : public TCustomMemo {
 public:
  explicit TFcMemo(TComponent* AOwner);
  ~TFcMemo() override;

  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  virtual void SetReadOnlyColor(TColor Value);
  bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
  void SetReadOnlyColorOnFocus(bool Value);
  TColor NormalColor() const { return FNormalColor; }
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  TFcFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TFcFrameController* Value);
  TFcFrameControllerNotifications FrameControllerNotifications() const { return FFrameControllerNotifications; }
  void SetFrameControllerNotifications(TFcFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  void SetReadOnly(bool Value) override;
  bool OverControl() const { return FOverControl; }
  bool UpdatingColor() const { return FUpdatingColor; }

  // The caret's line and column, both from 1.
  virtual int GetLine();
  virtual void SetLine(int Value);
  virtual int GetColumn();
  // Moves the caret to column Value of its line; nothing past the line's end + 1.
  virtual void SetColumn(int Value);

  bool IsColorStored() const;
  bool IsFocusColorStored() const;
  bool IsStoredByController(TFcFrameControllerProperty Property) const;
  template <TFcFrameControllerProperty P>
  bool IsStoredFor() const {
    return IsStoredByController(P);
  }

  void Loaded() override;

  TLineColChangeEvent OnLineColChange;
  TClipboardChangeEvent OnClipboardChange;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  virtual void UpdateColors();
  virtual void UpdateFrame(bool ViaMouse, bool InFocus);
  virtual void RepaintFrame();
  bool UseThemes() const;
  // OnLineColChange with the caret's place, then the clipboard notification.
  void LineColChanged();
  void ClipboardChanged();

  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  void KeyPress(char32_t& Key) override;
  void WMNCPaint(TMessage& Message) override;
  void WMMouseWheel(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMParentColorChanged(TMessage& Message) override;

 private:
  void NoteColorChange();
  int CaretIndex();

  TColor FDisabledColor = clBtnFace;
  TColor FFocusColor = clWindow;
  TColor FReadOnlyColor = clInfoBk;
  bool FReadOnlyColorOnFocus = false;
  TColor FNormalColor = clWindow;
  TColor FFrameColor = clBtnShadow;
  TColor FFrameHotColor = clBtnShadow;
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = AllSides;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  TFcFrameController* FFrameController = nullptr;
  TFcFrameControllerNotifications FFrameControllerNotifications = AllFrameControllerNotifications;
  bool FTabOnEnter = false;
  bool FOverControl = false;
  bool FUpdatingColor = false;
  std::unique_ptr<TCanvas> FCanvas;
};
