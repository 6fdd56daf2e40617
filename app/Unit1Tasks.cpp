// The main window's task list and parameter box.
#include "app/Unit1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/Pictures.h"
#include "app/Unit1Internal.h"
#include "app/Volume.h"
#include "app/musicset.h"
#include "app/option.h"
#include "app/week.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/media/FileCalls.h"
#include "platform/os/Input.h"
#include "platform/os/WindowPos.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/shell/ShellApi.h"

using namespace unit1;

// ================================================================ the task list and the parameter box

void TForm1::N2Click(TObject*) {
  if (!FcOpenDialog1->Execute()) return;
  TStrings* files = FcOpenDialog1->Files();
  for (int i = 0; i < files->Count(); ++i) {
    std::string path = (*files)[i];
    // Measured before the row is begun: while a file that does not answer is waited for, the
    // scheduler's tick runs and uses the task table.
    const std::string length = GetMediaLengthText(path);
    ADOTable1->Append();
    ADOTable1->FieldByName("use")->SetAsBoolean(true);
    ADOTable1->FieldByName("filename")->SetAsString(TitleOf(path));
    ADOTable1->FieldByName("filenameall")->SetAsString(path);
    ADOTable1->FieldByName("timel")->SetAsString(length);
    ADOTable1->Post();
    ADOTable1->Refresh();
  }
  ADOTable1->Close();
  ADOTable1->Open();
  ReloadTasks();
}

void TForm1::DeleteSelectedTasks(bool ToRecycleBin) {
  if (ADOTable1->IsEmpty()) return;
  const bool claimPasses = EndSelectedTasks();
  if (ToRecycleBin) RecycleSelectedFiles("0", ADOTable1, DBGridGd1, ADOQuery3_music);
  DBGridGd1->SelectedRows()->Delete();
  if (claimPasses) FTakenRow = CurrentTaskNo();
  ReloadTasks();
}

bool TForm1::TaskSelected(int No) {
  const TBookmark row = ADOTable1->FindBookmark("no", IntToStr(No), loCaseInsensitive);
  int index = 0;
  return !row.empty() && DBGridGd1->SelectedRows()->FindBookmark(row, index);
}

bool TForm1::EndSelectedTasks() {
  // The task whose sound is under way (its announcement playing or paused, or its prelude), and
  // the task whose repeats wait.
  const bool prelude = PreludeMark == "1" && PreludePlaying();
  const bool announcement = IsPlaying(MediaPlayer1) || IsPaused(MediaPlayer1);
  const int soundNo = prelude ? FPreludeTask.No : announcement ? PlayingTaskNo : 0;
  const int repeatsNo = RepeatsLeft != 0 ? RepeatTaskNo : 0;
  const bool endSound = soundNo != 0 && TaskSelected(soundNo);
  const bool endRepeats = repeatsNo != 0 && TaskSelected(repeatsNo);
  if (!endSound && !endRepeats) return false;
  // Nothing of the broadcast is left once these go: it ends as the stop button ends it.
  if ((endSound || soundNo == 0) && (endRepeats || repeatsNo == 0)) {
    FcRapidFireButton3Click(this);
    return false;
  }
  // Only the repeats go: the sound of the task that cut them short plays on, and its end ends
  // the broadcast.
  if (endRepeats) {
    CancelRepeats();
    return false;
  }
  // Only the sound goes: the repeats it cut short wait on, as between two plays, and follow it
  // as they follow a play that ended.
  if (prelude) {
    PreludeMark.clear();
    Form2->FcRapidFireButton3Click(this);
  }
  if (announcement) MediaPlayer1->Stop();
  MediaPlayer1->Close();
  MediaPlayer1->SetFileName("");
  FcLabel12->SetCaption("00:00");
  RepeatPending = 1;
  ShowBroadcastUnderWay();
  return FTakenRow == soundNo;
}

void TForm1::N4Click(TObject*) { DeleteSelectedTasks(false); }
void TForm1::N20Click(TObject*) { DeleteSelectedTasks(true); }

void TForm1::N3Click(TObject*) {
  if (ADOTable1->IsEmpty()) return;
  FcRapidFireButton3Click(this);
  DBGridGd1->SelectedRows()->SelectAll();
  DBGridGd1->SelectedRows()->Delete();
  ReloadTasks();
}

bool TForm1::RefuseWhileEditing() {
  if (!FcGroupBox1->Enabled()) return false;
  Application->MessageBox("修改状态不能操作！", "错误", MB_ICONERROR);
  return true;
}

void TForm1::N10Click(TObject*) {
  if (RefuseWhileEditing() || ADOTable1->IsEmpty()) return;
  if (Height() < 260) N32Click(this);
  DBGridGd1->SetEnabled(false);
  FcGroupBox1->SetCaption("修改参数");
  FcGroupBox1->SetEnabled(true);
  // The editor gives the program back in the mode it found it in.
  FEditWasAuto = AutoMode;
  FcRapidFireButton5Click(this);
  ADOTable1->Edit();
  FEditStartTime = SecondsOf(ADOTable1->FieldByName("ptime")->AsDateTime());
}

void TForm1::BitBtn1Click(TObject*) {
  // Closing the box moves the focus out of its editors, which writes their values into the row.
  DBGridGd1->SetEnabled(true);
  FcGroupBox1->SetCaption("参数");
  FcGroupBox1->SetEnabled(false);
  int no = ADOTable1->FieldByName("no")->AsInteger();
  if (ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert) {
    try {
      // The editors' values go into the row first: a value set on an editor that does not hold
      // the focus (the play time that picking the start time sets) would reach its field only
      // in the post, after the decision below.
      ADOTable1->UpdateRecord();
      // A new time is the task's own: a clash shift from before no longer brings it back to the
      // old one.
      TField* ptime = ADOTable1->FieldByName("ptime");
      if (IntervalSeconds(ADOTable1) == 0 && !ptime->IsNull() && SecondsOf(ptime->AsDateTime()) != FEditStartTime &&
          ADOTable1->FieldByName("status")->AsInteger() == 1) {
        ADOTable1->FieldByName("status")->SetAsInteger(0);
        ADOTable1->FieldByName("nexttime")->SetAsDateTime(ptime->AsDateTime());
      }
      ADOTable1->Post();
    } catch (const EDatabaseError&) {
      // A database that refuses the row leaves the edit open for another "保存" or for "取消".
      DBGridGd1->SetEnabled(false);
      FcGroupBox1->SetCaption("修改参数");
      FcGroupBox1->SetEnabled(true);
      throw;
    }
  }
  FTaskWrites.ForgetTimes(no);
  FcGroupBox1->Repaint();
  // A moment for the database before the list is read again, as the program always waited.
  rtl::CurrentClock().SleepMs(1000);
  // Automatic before the list is read again, so that what fell due while the box was open is
  // taken (played, or logged as missed) rather than dropped with the old list.
  bool automatic = FEditWasAuto || Form2->FcCheckBox2->Checked();
  if (automatic) ShowMode(true);
  // A new day, a clock set back or a recompute that waited for the edit comes first.
  CheckClock();
  LocateTask(no);
  if (ADOTable1->FieldByName("moreplay")->AsBoolean() && ADOTable1->FieldByName("use")->AsBoolean())
    RecalcRepeatTasks();
  else
    ReloadTasks();
  if (automatic) FcRapidFireButton4Click(this);
}

void TForm1::BitBtn2Click(TObject*) {
  ADOTable1->Cancel();
  DBGridGd1->SetEnabled(true);
  FcGroupBox1->SetCaption("参数");
  FcGroupBox1->SetEnabled(false);
  // Back in automatic mode when the edit began there: the next tick takes what fell due.
  if (FEditWasAuto) ShowMode(true);
}

void TForm1::N32Click(TObject*) {
  if (RefuseWhileEditing()) return;
  if (FcGroupBox1->Visible()) {
    FcGroupBox1->SetVisible(false);
    N32->SetCaption("显示参数");
    SetHeight(213);
    return;
  }
  FcGroupBox1->SetVisible(true);
  N32->SetCaption("隐藏参数");
  SetHeight(449);
  int lowest = Screen->Height() - Height() - 40;
  if (Top() > lowest) SetTop(lowest);
}

void TForm1::FcBitBtn1Click(TObject*) { N32Click(this); }

void TForm1::FcDBButtonEdit1ButtonClick(TObject*) {
  if (!FcOpenDialog2->Execute() || FcOpenDialog2->Files()->Count() == 0) return;
  std::string path = (*FcOpenDialog2->Files())[0];
  ADOTable1->FieldByName("befromname")->SetAsString(FileNameOf(path));
  ADOTable1->FieldByName("befrompath")->SetAsString(path);
  FcDBCheckBox4->SetReadOnly(false);
}

void TForm1::FcDBButtonEdit1DblClick(TObject*) {
  std::string path = Trim(ADOTable1->FieldByName("befrompath")->AsString());
  // A file that does not answer now is the prelude player's to wait for, not the window's.
  if (Trim(FcDBButtonEdit1->Text()).empty()) return;
  const media::TFileLook look = media::LookAtFile(path);
  if (look == media::TFileLook::Missing || look == media::TFileLook::Folder) return;
  PreludePath = path;
  Form2->FcRapidFireButton1Click(this);
}

void TForm1::FcDBCheckBox4Click(TObject*) {
  if (!FcDBCheckBox4->Checked()) return;
  // Only a file known to be missing unticks the box: one on a share that does not answer now
  // keeps it (its play gives it up when it still does not answer then), and the window is not
  // held waiting for it.
  if (!Trim(ADOTable1->FieldByName("befromname")->AsString()).empty()) {
    const media::TFileLook look = media::LookAtFile(Trim(ADOTable1->FieldByName("befrompath")->AsString()));
    if (look != media::TFileLook::Missing && look != media::TFileLook::Folder) return;
  }
  // Within an open edit the box is only unticked: the edit stays open for "保存" or "取消".
  bool editing = ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert;
  if (!editing) ADOTable1->Edit();
  FcDBCheckBox4->SetChecked(false);
  ADOTable1->FieldByName("befromy")->SetAsBoolean(false);
  if (!editing) ADOTable1->Post();
}

void TForm1::FcDBButtonEdit2ButtonClick(TObject*) {
  Form3->ShowFor(ADOTable1->FieldByName("week")->AsString());
}

void TForm1::FcDBDateTimeEdit1DateTimeChange(TObject*, TDateTime Value) { FcDBDateTimeEdit5->SetTime(Value); }

void TForm1::FcDBDateTimeEdit5KeyPress(TObject*, char32_t& Key) { Key = 0; }

void TForm1::FcDBDateTimeEdit5KeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) Key = 0;
}

void TForm1::DBGridGd1MouseMove(TObject*, TShiftState, int, int) {
  TField* name = ADOTable1->Active() && !ADOTable1->IsEmpty() ? DBGridGd1->Fields(2) : nullptr;
  DBGridGd1->SetHint(name ? name->DisplayText() : std::string());
}

void TForm1::FcDBLabel2MouseLeave(TObject*) { FcDBLabel2->SetHint(FcDBLabel2->Caption()); }

void TForm1::TabSheet1Show(TObject*) {
  FcPageControl1->SetPopupMenu(PopupMenu2);
  // A broadcast under way keeps its bar here, the music playing or not: its stop ends it.
  if (IsPlaying(MediaPlayer2) && !BroadcastUnderWay()) return;
  FcPanel6_music->SetVisible(false);
  FcPanel1->SetVisible(true);
}

void TForm1::TabSheet2Show(TObject*) { FcPageControl1->SetPopupMenu(nullptr); }

void TForm1::TabSheet3Show(TObject*) {
  FcPageControl1->SetPopupMenu(PopupMenu4_music);
  if (BroadcastSounds()) return;
  FcPanel1->SetVisible(false);
  FcPanel6_music->SetVisible(true);
}

void TForm1::TabSheet4Show(TObject*) { FcPageControl1->SetPopupMenu(PopupMenu4musictype); }
