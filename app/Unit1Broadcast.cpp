// The main window's broadcasts: the play routine, its bar and its end.
#include "app/Unit1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>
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

// ================================================================ broadcasts

void TForm1::FcRapidFireButton1Click(TObject* Sender) {
  if (ADOTable1->IsEmpty()) return;
  const bool backFromPrelude = Sender == Form2 && PreludeMark == "1" && FPreludeTask.No != 0;
  // Back from the prelude the row stays where it is. On another row than the waiting task's it
  // is one the user chose meanwhile (the scheduler's work puts the row back where it found it),
  // or holds open in the parameter box: the task plays as it was when its prelude was handed
  // off, without moving the row, unless it was deleted meanwhile.
  const bool asHandedOff = backFromPrelude && (TaskEditOpen() || CurrentTaskNo() != FPreludeTask.No);
  if (asHandedOff && !TaskEditOpen() &&
      ADOTable1->FindBookmark("no", IntToStr(FPreludeTask.No), loCaseInsensitive).empty()) {
    PreludeMark.clear();
    EndPlayOf(FPreludeTask.No);
    return;
  }
  // A play the user starts gives up an edit open in the parameter box; the scheduler's own plays
  // (a firing, a repeat, the prelude's end) leave it to the user.
  const bool byScheduler = Sender == this || Sender == Form2;
  if (!byScheduler && (ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert)) BitBtn2Click(this);
  const TTaskSound task = asHandedOff ? FPreludeTask : CurrentTaskSound();
  if (Form2->FcCheckBox3->Checked()) {
    // A song that ended since the music monitor last looked is seen to first: the song that
    // waits for the broadcast's end is the next one.
    if (T_music->Enabled() && MediaPlayer2->Mode() == mpStopped) T_musicTimer(this);
    T_music->SetEnabled(false);
    if (IsPlaying(MediaPlayer2)) MediaPlayer2->Pause();
  }
  // A prelude still playing gives way to this play as an announcement does, without handing
  // back: at its end it would set the mixer to full volume over this broadcast.
  if (PreludePlaying()) {
    PreludeMark.clear();
    Form2->StopPrelude();
  }
  // A task the scheduler plays takes the place of a paused announcement as of a playing one;
  // the play button resumes the paused one.
  if (IsPlaying(MediaPlayer1) || (byScheduler && IsPaused(MediaPlayer1))) {
    // A broadcast still waiting for its file gives way to this one: it never played, and its
    // own repeats end with it, as those of a file that fails. Another task's repeats it had cut
    // short play after this one, as after any play that cuts them short; this task's own (a
    // firing has armed them already) are this play's.
    if (MediaPlayer1->Opening()) {
      WriteErrorLog("广播播放异常！ " + FBroadcastName + " The file did not answer before the next broadcast: " +
                    Trim(MediaPlayer1->FileName()));
      if (RepeatTaskNo == FBroadcastNo && RepeatTaskNo != task.No) CancelRepeats();
    }
    MediaPlayer1->Close();
  }
  PreludePath = task.PreludePath;
  if (IsPaused(MediaPlayer1)) {
    SetMixerVolume(static_cast<uint16_t>(BroadcastLevel() * kLevelStep));
    MediaPlayer1->Resume();
  } else {
    if (Form2->FcCheckBox6->Checked() && PreludeMark != "1" && task.BeFrom) {
      PreludeMark = "1";
      FPreludeTask = task;
      // The bar's elapsed time and title are this broadcast's from now on, not where the last
      // one ended and what it named.
      FcLabel12->SetCaption("00:00");
      FcLabel17->SetCaption(Trim(task.Name) + "        ");
      // The prelude's monitor watches the broadcast until its announcement: this one, still on
      // after an announcement this play cut short, would take that one's closed player for the
      // broadcast's end, and bring the music back under the prelude.
      Timer1->SetEnabled(false);
      Form2->FcRapidFireButton1Click(this);
      // A prelude that could not play has handed back already, and that call set the bar.
      if (PreludeMark == "1") ShowPreludeUnderWay();
      return;
    }
    PreludeMark.clear();
    SetMixerVolume(static_cast<uint16_t>(BroadcastLevel() * kLevelStep));
    try {
      FBroadcastName = task.Name;
      FBroadcastNo = task.No;
      PlayingTaskNo = task.No;
      DBGridGd1->Invalidate();
      MediaPlayer1->Close();
      MediaPlayer1->SetFileName(task.File);
      // The player looks at the file on a thread of its own: a file that does not answer at
      // once plays when it does, and one that fails meanwhile comes back to BroadcastFailed.
      MediaPlayer1->Open();
      MediaPlayer1->Play();
      FcLabel17->SetCaption(Trim(FBroadcastName) + "        ");
      RepeatPending = RepeatsLeft != 0 ? 1 : 0;
    } catch (const Exception&) {
      if (BroadcastFailed()) return;
      // This play is over as if it had ended: the broadcast goes on only while repeats remain.
      RepeatPending = RepeatsLeft != 0 ? 1 : 0;
    }
  }
  ShowBroadcastUnderWay();
}

void TForm1::ShowBroadcastUnderWay() {
  ShowBroadcastBar();
  Timer1->SetEnabled(true);
  FcRapidFireButton1->SetEnabled(false);
  FcRapidFireButton2->SetEnabled(true);
  FcRapidFireButton3->SetEnabled(true);
}

void TForm1::ShowPreludeUnderWay() {
  ShowBroadcastBar();
  FcRapidFireButton1->SetEnabled(false);
  FcRapidFireButton2->SetEnabled(false);
  FcRapidFireButton3->SetEnabled(true);
}

bool TForm1::PreludePlaying() const { return Form2->Timer1->Enabled(); }

void TForm1::ShowBroadcastBar() {
  // Shown once the sound has started: the window's work does not delay what is heard.
  FcRapidFireButton1->SetVisible(false);
  FcRapidFireButton2->SetVisible(true);
  FcPanel6_music->SetVisible(false);
  FcPanel1->SetVisible(true);
}

TForm1::TTaskSound TForm1::CurrentTaskSound() {
  TTaskSound task;
  task.No = ADOTable1->FieldByName("no")->AsInteger();
  task.File = ADOTable1->FieldByName("filenameall")->AsString();
  task.Name = ADOTable1->FieldByName("filename")->AsString();
  task.BeFrom = ADOTable1->FieldByName("befrom")->AsBoolean();
  if (ADOTable1->FieldByName("befromy")->AsBoolean()) task.PreludePath = ADOTable1->FieldByName("befrompath")->AsString();
  return task;
}

bool TForm1::BroadcastFailed() {
  WriteErrorLog("广播播放异常！ " + FBroadcastName + " " + MediaPlayer1->ErrorMessage());
  // Starting the program again mends no file, nor brings a share or disk back.
  if (!IsFileError(MediaPlayer1->Error())) {
    StartRestartCompanion();
    return false;
  }
  // Nothing to play: this play ends at once.
  EndPlayOf(PlayingTaskNo);
  return true;
}

void TForm1::EndPlayOf(int No) {
  if (RepeatsLeft != 0 && RepeatTaskNo != No) {
    // The repeats of the task this one cut short play after it, as after a play that ended (or
    // wait for their task, when the user chose another row).
    RepeatPending = 1;
    ShowBroadcastUnderWay();
    return;
  }
  CancelRepeats();
  EndBroadcast();
}

void TForm1::FcRapidFireButton2Click(TObject*) {
  if (!IsPlaying(MediaPlayer1)) return;
  MediaPlayer1->Pause();
  FcRapidFireButton1->SetEnabled(true);
  FcRapidFireButton2->SetEnabled(false);
  FcRapidFireButton1->SetVisible(true);
  FcRapidFireButton2->SetVisible(false);
  Timer1->SetEnabled(false);
}

bool TForm1::BroadcastUnderWay() const {
  return IsPlaying(MediaPlayer1) || IsPaused(MediaPlayer1) || (PreludeMark == "1" && Form2->Timer1->Enabled()) ||
         RepeatsLeft != 0;
}

bool TForm1::BroadcastSounds() const { return IsPlaying(MediaPlayer1) || (Form2 && IsPlaying(Form2->MediaPlayer1)); }

void TForm1::FcRapidFireButton3Click(TObject*) {
  // Stop ends the broadcast in whatever phase it is, also between two of its plays: repeats
  // that wait for their task to be selected again, or for a repeat's prelude, have no other end.
  if (!BroadcastUnderWay()) return;
  CancelRepeats();
  if (PreludeMark == "1") {
    PreludeMark.clear();
    // The prelude stops without handing back to the play routine.
    if (Form2->Timer1->Enabled()) Form2->FcRapidFireButton3Click(this);
  }
  if (IsPlaying(MediaPlayer1) || IsPaused(MediaPlayer1)) MediaPlayer1->Stop();
  MediaPlayer1->Close();
  MediaPlayer1->SetFileName("");
  FcRapidFireButton1->SetEnabled(true);
  FcRapidFireButton2->SetEnabled(false);
  FcRapidFireButton3->SetEnabled(false);
  Timer1->SetEnabled(false);
  FcLabel12->SetCaption("00:00");
  FcRapidFireButton1->SetVisible(true);
  FcRapidFireButton2->SetVisible(false);
  if (!BringMusicBack()) SetMixerVolume(kFullVolume);
}

void TForm1::MoveMarquee() {
  // Nobody sees the marquee of a hidden window: it waits where it is until the window shows.
  if (!Showing()) return;
  if (FcLabel17->Left() < -FcLabel17->Width())
    FcLabel17->SetLeft(FcPanel6->Width());
  else
    FcLabel17->SetLeft(FcLabel17->Left() - 6);
}

void TForm1::Timer1Timer(TObject*) {
  MoveMarquee();
  if (MediaPlayer1->Mode() != mpStopped || RepeatPending == 1) {
    FcLabel12->SetCaption(ElapsedText(MediaPlayer1->Position()));
    return;
  }
  EndBroadcast();
}

void TForm1::EndBroadcast() {
  SetMixerVolume(kFullVolume);
  MediaPlayer1->Close();
  MediaPlayer1->SetFileName("");
  Timer1->SetEnabled(false);
  FcRapidFireButton1->SetEnabled(true);
  FcRapidFireButton2->SetEnabled(false);
  FcRapidFireButton3->SetEnabled(false);
  FcRapidFireButton1->SetVisible(true);
  FcRapidFireButton2->SetVisible(false);
  BringMusicBack();
}

bool TForm1::BringMusicBack() {
  // A start at its time that came during the broadcast is carried out now, as the options'
  // "播音完播放音乐" would bring the music back: the start asked for the kept song of the list in
  // force (ResumeRequested), which the song on the player is, or gives way to.
  const bool startWaits = std::exchange(FMusicStartWaits, false);
  if (FMusicOff) {
    ShowMusicStopped();
    return false;
  }
  if (!N18->Checked() || !(startWaits || Form2->FcCheckBox4->Checked())) return false;
  StartMusicFadeIn();
  T_music->SetEnabled(true);
  if (SongGoesOn()) {
    ResumeRequested = 0;
    if (IsPaused(MediaPlayer2)) MediaPlayer2->Resume();
    FcPanel6_music->SetVisible(true);
    FcPanel1->SetVisible(false);
    ShowSongTitle();
  } else {
    StartMusic(TMusicStart::Asked);
  }
  return true;
}

void TForm1::ShowMusicStopped() {
  FcPanel6_music->SetVisible(true);
  FcPanel1->SetVisible(false);
  ShowSongTitle();
}

void TForm1::DBGridGd1DblClick(TObject* Sender) {
  if (!ADOTable1->IsEmpty()) FcRapidFireButton1Click(Sender);
}

void TForm1::DBGridGd1DrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumnGd* Column,
                                     TGridDrawState State) {
  if (ADOTable1->Active() && !ADOTable1->IsEmpty() && ADOTable1->FieldByName("no")->AsInteger() == PlayingTaskNo)
    DBGridGd1->Canvas()->Font()->SetColor(RGB(0, 255, 0));
  DBGridGd1->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

int TForm1::BroadcastLevel() const { return StrToIntDef(Trim(FcSpinEdit1->Text()), 0); }
int TForm1::MusicLevel() const { return StrToIntDef(Trim(FcSpinEdit2->Text()), 0); }
