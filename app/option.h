#pragma once
// The options window: its controls hold the settings the other windows read directly; it also
// plays the prelude before a broadcast, starts the music once after start-up and performs the
// daily time actions (music start and stop, program close, computer shutdown).
#include <string>

#include "controls/base/FcButton.h"
#include "controls/base/FcLabel.h"
#include "controls/base/FcPanel.h"
#include "controls/base/FcRadChk.h"
#include "controls/input/FcBtnEdt.h"
#include "controls/input/FcEdit.h"
#include "controls/input/FcPopups.h"
#include "controls/input/FcSpnEdt.h"
#include "controls/shell/FcShellDialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/media/MPlayer.h"

class TForm2 : public TForm {
 public:
  explicit TForm2(TComponent* AOwner);
  ~TForm2() override;

  TFcPanel* FcPanel1 = nullptr;
  TFcPanel* FcPanel3 = nullptr;
  TImage* Image1 = nullptr;
  TFcLabel* FcLabel13 = nullptr;
  TFcLabel* FcLabel2 = nullptr;
  TFcRapidFireButton* FcRapidFireButton7 = nullptr;
  TFcRapidFireButton* FcRapidFireButton1 = nullptr;
  TFcRapidFireButton* FcRapidFireButton3 = nullptr;
  TFcCheckBox* FcCheckBox1 = nullptr;
  TFcCheckBox* FcCheckBox2 = nullptr;
  TFcCheckBox* FcCheckBox3 = nullptr;
  TFcCheckBox* FcCheckBox4 = nullptr;
  TFcCheckBox* FcCheckBox5 = nullptr;
  TFcCheckBox* FcCheckBox6 = nullptr;
  TFcCheckBox* FcCheckBox7 = nullptr;
  TFcCheckBox* FcCheckBox8 = nullptr;
  TFcCheckBox* FcCheckBox9 = nullptr;
  TFcCheckBox* FcCheckBox10 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit1 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit2 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit3 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit4 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit5 = nullptr;
  TFcDateTimeEdit* FcDateTimeEdit6 = nullptr;
  TFcButtonEdit* FcButtonEdit1 = nullptr;
  TFcSpinner* FcSpinner1 = nullptr;
  TFcBitBtn* FcBitBtn1 = nullptr;
  TFcBitBtn* FcBitBtn2 = nullptr;
  TFcBitBtn* FcBitBtn3 = nullptr;
  TMediaPlayer* MediaPlayer1 = nullptr;
  TFcOpenDialog* FcOpenDialog1 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* Timer3 = nullptr;

  // Ticks of the time-action check since the last hourly look at the pending list.
  int TimeActionTickCount = 0;

  // The buttons' glyphs and the title picture, once the definition is read.
  void Loaded() override;
  void FormCreate(TObject* Sender);
  // Dragging the title picture moves the borderless window.
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  // The controls from config.ini (keys that are absent leave their control as it is).
  void LoadOptions();
  // The controls to config.ini, then the start-at-login entry. The main window's own keys
  // (volumes, slot playback, program name) are never written here.
  void SaveOptions();
  // Writes or deletes the start-at-login value as "随机启动" is ticked.
  void ApplyAutostart();
  // "保存" saves and keeps the window open; "取消" goes back to the file's values.
  void FcBitBtn1Click(TObject* Sender);
  void FcBitBtn2Click(TObject* Sender);
  // The prelude field's button picks the prelude file; leaving the field shows its path as a hint.
  void FcButtonEdit1ButtonClick(TObject* Sender);
  void FcButtonEdit1MouseLeave(TObject* Sender);
  // The six time edits take no typing and no Delete: times are set on the clock face only.
  void FcDateTimeEdit5KeyPress(TObject* Sender, char32_t& Key);
  void FcDateTimeEdit5KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The window is kept 40 pixels above the screen's bottom.
  void FormActivate(TObject* Sender);
  // Prelude start and stop (a stop ends the broadcast that waits for the prelude), the prelude
  // monitor, the one-shot music start, the time actions.
  void FcRapidFireButton1Click(TObject* Sender);
  void FcRapidFireButton3Click(TObject* Sender);
  // The prelude stops, its file kept open, and hands nothing back (a new broadcast cuts it).
  void StopPrelude();
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void Timer3Timer(TObject* Sender);
  void FcRapidFireButton7Click(TObject* Sender);
  void FcBitBtn3Click(TObject* Sender);

 private:
  // The second (as "hh:nn:ss" of the day) each time action last ran on, so that two ticks in
  // one second run it once.
  std::string FLastMusicStart, FLastMusicStop, FLastClose, FLastShutdown;
  // True once per configured second: the action's box is ticked and now is its time.
  bool TimeActionDue(TFcCheckBox* Box, TFcDateTimeEdit* Edit, std::string& Last);
  // The prelude is over (or could not start): full volume, buttons back, the waiting broadcast plays.
  void EndPrelude();
  // The prelude's file could not be opened or played, at its start or after (MediaPlayer1's
  // error tells why). A fault of the file ends the prelude at once (true), logged with the cause
  // unless the file is missing; a fault of the sound system starts the restart companion and
  // says so in a message box, and the monitor then ends the prelude (false).
  bool PreludeFailed();

 public:
  // The prelude file that plays before a task whose own prelude is TaskPrelude: the options'
  // own file when the task has none, or while the options window is the active window and the
  // options have a file.
  std::string PreludeFile(const std::string& TaskPrelude);
};

extern TForm2* Form2;
