#pragma once
// A small four-function calculator with a one-line display, and its drop-down kind that a
// numeric cell's editor opens. The calculator's keys and display come from its own window
// definition (resources/forms/TCALCULATORGD.txt), read into the control when it is made.
#include <string>

#include "grid/base/ToolCtrlsGd.h"
#include "platform/classes/Interfaces.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdLabels.h"
#include "platform/rtl/Variant.h"

// A value editor shown in a drop-down: the editor hands it the value before showing it and
// takes it back when the user accepts.
class IPopupValueEditorGd : public virtual IInterface {
 public:
  static constexpr TGUID IID = TGUID::Parse("{697F81AD-0E0F-4A4A-A016-A713620660DE}");
  // Enter (or its key) would accept now.
  virtual bool EnterAccepts() = 0;
  virtual bool GetFlat() = 0;
  virtual Variant GetValue() = 0;
  virtual void SetFlat(bool Value) = 0;
  virtual void SetValue(const Variant& Value) = 0;
};

class TCalculatorGd : public TCustomControl {
 public:
  // The calculator's states: a result (or nothing) shown, a number being typed, an error.
  static constexpr int StatusResult = 0;
  static constexpr int StatusEntering = 1;
  static constexpr int StatusError = 2;
  // The key each key button sends, by its Tag.
  static const char32_t KeyCodes[24];

  explicit TCalculatorGd(TComponent* AOwner);

  // ---- the form-like properties its definition sets ----
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // The client size the control is made for (the auto size adds the frame).
  int DesignClientWidth() const { return FClientWidth; }
  void SetDesignClientWidth(int Value);
  int DesignClientHeight() const { return FClientHeight; }
  void SetDesignClientHeight(int Value);
  // The screen's value while none is set.
  int PixelsPerInch() const;
  void SetPixelsPerInch(int Value);
  int TextHeight() const { return FTextHeight; }
  bool OldCreateOrder() const { return false; }
  void SetOldCreateOrder(bool) {}

  // ---- the calculation ----
  int Status() const { return FStatus; }
  // The pending operator: '+', '-', '*', '/', or '=' for none (Enter and '%' act as none).
  char32_t Operator() const { return FOperator; }
  double Operand() const { return FOperand; }
  std::string DisplayText() const;
  // The shown number (0 in the error state).
  double DisplayValue() const;
  // Clears and shows Value.
  void SetDisplayValue(double Value);

  // The display label, the equals key and the display's panel (from the definition).
  TLabel* TextBox = nullptr;
  TSpeedButtonGd* spEqual = nullptr;
  TPanel* Panel1 = nullptr;

  // The height of the window frame of the current styles.
  virtual int BorderExtent();
  // Handles one key of the calculator (a character, or Ctrl+C 3, Backspace 8, Enter 13,
  // Ctrl+V 22, Esc 27, and the letters C clear, I negate, R reciprocal, S square root).
  virtual void HandleCalcKey(char32_t Key);

  // The keys' click: the key of the button's Tag.
  void SpeedButtonClick(TObject* Sender);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Extra width and height the auto size adds on top of the frame.
  virtual int ExtraBorder() const { return 0; }

 private:
  void BeginEntry();
  void ShowValue(double Value);
  void SetError();
  void Clear();
  void ApplyOperator(char32_t Key);
  void RefreshEqualCaption();
  const std::string& DecimalSeparator() const;

  TFormBorderStyle FBorderStyle = bsNone;
  int FClientWidth = 0;
  int FClientHeight = 0;
  int FPixelsPerInch = 0;
  int FTextHeight = 0;
  int FStatus = StatusResult;
  char32_t FOperator = U'=';
  double FOperand = 0;
};

// The calculator as a drop-down: a pop-up window that never takes the focus and closes through
// its owner's IPopupHostGd (Enter or "=" while the equals key reads "Ok" accepts; Esc refuses).
class TPopupCalculatorGd : public TCalculatorGd, public IPopupValueEditorGd {
 public:
  explicit TPopupCalculatorGd(TComponent* AOwner);
  bool QueryInterface(const TGUID& IID, void** Obj) override {
    return classes::QueryInterfaces<IPopupValueEditorGd>(this, IID, Obj);
  }

  // The raised frame inside the window: 2 with Ctl3D, else 0 (the window has a thin border).
  int PopupBorderWidth() const { return FBorderWidth; }

  bool EnterAccepts() override;
  bool GetFlat() override { return FFlat; }
  Variant GetValue() override;
  void SetFlat(bool Value) override;
  void SetValue(const Variant& Value) override;

  void HandleCalcKey(char32_t Key) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  int ExtraBorder() const override { return 2 * FBorderWidth; }
  virtual void PaintNonClientBorder();

 private:
  // The owner's CloseUp, when the owner is a pop-up host.
  void CloseUp(bool Accept);

  bool FFlat = true;
  int FBorderWidth = 2;
};
