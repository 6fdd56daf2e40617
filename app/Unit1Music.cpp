// The main window's background music: the player, its places, the time slots and the music list.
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

// ================================================================ background music

int TForm1::ResumeKey() const {
  if (CategoryFilterOn != 1 || ADOQuery3_music->IsEmpty()) return 0;
  return ADOQuery3_music->FieldByName("status")->AsInteger();
}

void TForm1::FcRapidFireButton10Click(TObject*) { StartMusic(TMusicStart::Asked); }

void TForm1::StartMusic(TMusicStart Kind) {
  if (FMusicOff) {
    FMusicOff = false;
    // With slot playback on, the first start after the music stop time is the music's start of
    // the day: the slot of now (the slot watch armed again) and its kept song.
    if (N22->Checked()) {
      ResumeRequested = 1;
      SelectCurrentTimeSlot();
    }
  }
  if (!ADOQuery3_music->Active() || ADOQuery3_music->IsEmpty() || !N18->Checked()) return;
  const bool underWay = BroadcastUnderWay();
  const bool sounds = BroadcastSounds();
  if (Kind == TMusicStart::AtItsTime && underWay) {
    FMusicStartWaits = true;
    return;
  }
  if (sounds && (Kind != TMusicStart::NextSong || Form2->FcCheckBox3->Checked())) return;
  // A start the user asks for comes after the one that waits: it is the one carried out.
  if (Kind == TMusicStart::Asked) FMusicStartWaits = false;
  // The mixer is the broadcast's while one is under way: the next song takes it as it is.
  const bool underABroadcast = underWay && Kind == TMusicStart::NextSong;
  if (IsPlaying(MediaPlayer2)) MediaPlayer2->Close();
  if (!underABroadcast) SetMixerVolume(static_cast<uint16_t>(MusicLevel() * kLevelStep));
  // The bar stays the broadcast's while one is under way: its stop ends the repeats that wait.
  if (!underWay) {
    FcPanel6_music->SetVisible(true);
    FcPanel1->SetVisible(false);
  }
  DBGridGd3->Invalidate();
  if (SongGoesOn()) {
    ResumeRequested = 0;
    if (!underABroadcast) StartMusicFadeIn();
    MediaPlayer2->Resume();
    ShowSongTitle();
  } else if (!PlayCurrentSong(ResumeRequested == 1, underABroadcast, sounds)) {
    return;
  }
  FcRapidFireButton10->SetVisible(false);
  FcRapidFireButton12->SetVisible(true);
  T_music->SetEnabled(true);
  FcRapidFireButton10->SetEnabled(false);
  FcRapidFireButton12->SetEnabled(true);
  FcRapidFireButton11->SetEnabled(true);
}

bool TForm1::PlayCurrentSong(bool Resume, bool UnderABroadcast, bool Sounds) {
  int resumePosition = 0;
  if (Resume) {
    if (ADOQuery3_music_po->Locate("idset", ResumeKey(), 0)) {
      resumePosition = ADOQuery3_music_po->FieldByName("Position")->AsInteger();
      ADOQuery3_music->Locate("id", ADOQuery3_music_po->FieldByName("id")->AsInteger(), 0);
    }
  }
  try {
    while (!ADOQuery3_music->IsEmpty()) {
      // Only a file known to be missing goes: one that does not answer now stays, and its
      // open meets it. A folder in a song's place goes too, and is named: nobody removed it.
      const std::string path = Trim(ADOQuery3_music->FieldByName("namepath")->AsString());
      const media::TFileLook look = media::LookAtFile(path);
      if (look == media::TFileLook::Folder)
        WriteErrorLog("音乐播放异常！  The path names a folder, not a file: " + path + " " +
                      ADOQuery3_music->FieldByName("name")->AsString());
      else if (look != media::TFileLook::Missing)
        break;
      ADOQuery3_music->Delete();
    }
  } catch (const Exception& E) {
    WriteErrorLog("清除无效歌曲异常！  " + E.Message() + " " +
                  (ADOQuery3_music->IsEmpty() ? "" : ADOQuery3_music->FieldByName("name")->AsString()));
    Application->Terminate();
    return false;
  }
  if (ADOQuery3_music->IsEmpty()) return false;
  std::string name = ADOQuery3_music->FieldByName("name")->AsString();
  try {
    PlayingMusicId = ADOQuery3_music->FieldByName("id")->AsInteger();
    PlayingMusicKey = ResumeKey();
    DBGridGd3->Invalidate();
    MediaPlayer2->Close();
    MediaPlayer2->SetFileName(ADOQuery3_music->FieldByName("namepath")->AsString());
    MediaPlayer2->Open();
    if (!Sounds) FcLabel17->SetCaption(Trim(name) + "        ");
    if (Resume) {
      MediaPlayer2->SetPosition(resumePosition);
      ResumeRequested = 0;
    }
    if (!UnderABroadcast) StartMusicFadeIn();
    MediaPlayer2->Play();
    SaveMusicPosition();
    LastMusicId = ADOQuery3_music->FieldByName("id")->AsInteger();
    // A song whose file has not answered yet counts once it plays.
    if (MediaPlayer2->DeviceID() != 0) FMusicFailures = 0;
    FSongName = name;
    return true;
  } catch (const Exception& E) {
    SongFailed(E.Message(), name, IsFileError(MediaPlayer2->Error()));
    return false;
  }
}

bool TForm1::SongGoesOn() {
  return (IsPaused(MediaPlayer2) || IsPlaying(MediaPlayer2)) &&
         (ResumeRequested != 1 || PlayingMusicKey == ResumeKey());
}

void TForm1::ShowSongTitle() { FcLabel17->SetCaption(Trim(FSongName) + "        "); }

void TForm1::SongFailed(const std::string& Message, const std::string& Name, bool FileFault) {
  WriteErrorLog("音乐播放异常！  " + Message + " " + Name);
  ResumeRequested = 0;
  if (++FMusicFailures == 1) {
    // One song that cannot be opened is passed over; a second in a row ends the music.
    MoveToNextSong();
    StartMusic(TMusicStart::NextSong);
    return;
  }
  FMusicFailures = 0;
  ResetMusicPlayer();
  T_music_vo_add->SetEnabled(false);
  SetMixerVolume(kFullVolume);
  // Starting the program again mends no file, nor brings a share or disk back.
  if (!FileFault) StartRestartCompanion();
}

void TForm1::MoveToNextSong() {
  if (ADOQuery3_music->RecNo() < ADOQuery3_music->RecordCount())
    ADOQuery3_music->Next();
  else
    ADOQuery3_music->First();
}

void TForm1::ResetMusicPlayer() {
  MediaPlayer2->Close();
  MediaPlayer2->SetFileName("");
  T_music->SetEnabled(false);
  FcRapidFireButton10->SetEnabled(true);
  FcRapidFireButton12->SetEnabled(false);
  FcRapidFireButton11->SetEnabled(false);
  FcRapidFireButton10->SetVisible(true);
  FcRapidFireButton12->SetVisible(false);
}

void TForm1::StartMusicFadeIn() {
  SetMixerVolume(10);
  FadeStep = 10;
  T_music_vo_add->SetEnabled(true);
}

void TForm1::T_music_vo_addTimer(TObject*) {
  // A broadcast that sounds has the mixer at its own level: the fade gives way to it.
  if (FadeStep == 0 || BroadcastSounds()) {
    T_music_vo_add->SetEnabled(false);
    return;
  }
  SetMixerVolume(static_cast<uint16_t>(MusicLevel() * (11 - FadeStep) / 10 * kLevelStep));
  --FadeStep;
}

void TForm1::T_musicTimer(TObject*) {
  MoveMarquee();
  if (MediaPlayer2->Mode() == mpStopped) {
    FMusicFailures = 0;  // the track played to its end
    // Under an announcement (the music playing on over broadcasts) the mixer stays at its level.
    if (!BroadcastUnderWay()) SetMixerVolume(kFullVolume);
    ResetMusicPlayer();
    if (!ADOQuery3_music->IsEmpty() && N17->Checked()) {
      ADOQuery3_music->Locate("id", LastMusicId, 0);
      MoveToNextSong();
      StartMusic(TMusicStart::NextSong);
    }
  }
  FcLabel16->SetCaption(ElapsedText(MediaPlayer2->Position()));
}

void TForm1::FcRapidFireButton11Click(TObject*) {
  // A start that waits for the broadcast's end goes with the music it would have started.
  FMusicStartWaits = false;
  if (!IsPlaying(MediaPlayer2) && !IsPaused(MediaPlayer2)) return;
  SaveMusicPosition();
  MediaPlayer2->Stop();
  ResetMusicPlayer();
  FcLabel16->SetCaption("00:00/00:00");
  // The mixer is the broadcast's while one is under way; its end sets the full volume.
  if (!BroadcastUnderWay()) SetMixerVolume(kFullVolume);
}

void TForm1::StopMusicUntilItsStart() {
  FMusicOff = true;
  T_musictype->SetEnabled(false);
  FcRapidFireButton11Click(this);
}

void TForm1::FcRapidFireButton12Click(TObject*) {
  if (!IsPlaying(MediaPlayer2)) return;
  SaveMusicPosition();
  MediaPlayer2->Pause();
  FcRapidFireButton10->SetEnabled(true);
  FcRapidFireButton12->SetEnabled(false);
  FcRapidFireButton10->SetVisible(true);
  FcRapidFireButton12->SetVisible(false);
  T_music->SetEnabled(false);
}

void TForm1::SaveMusicPosition() {
  if (!ADOQuery3_music->Active() || ADOQuery3_music->IsEmpty()) return;
  // The music plays on when its place cannot be written; the next save writes the place then.
  try {
    if (ADOQuery3_music_po->Locate("idset", SavedMusicKey(), 0))
      UpdateMusicPosition();
    else
      AppendMusicPosition();
    ADOQuery3_music_po->Refresh();
  } catch (const EDatabaseError& E) {
    if (ADOQuery3_music_po->State() == dsEdit || ADOQuery3_music_po->State() == dsInsert) ADOQuery3_music_po->Cancel();
    if (FMusicWriteFailures.insert(E.Message()).second) WriteErrorLog("音乐位置写入异常！ " + E.Message());
    return;
  }
  FMusicWriteFailures.clear();
}

int TForm1::SavedMusicId() {
  // The place belongs to the song the player holds; the list's current row may have moved
  // since it started (a click in the grid, songs added).
  if (!MediaPlayer2->FileName().empty()) return PlayingMusicId;
  return ADOQuery3_music->FieldByName("id")->AsInteger();
}

int TForm1::SavedMusicKey() {
  // A song started from one list is kept in that list's row, whichever list a slot's boundary
  // has loaded since.
  if (!MediaPlayer2->FileName().empty()) return PlayingMusicKey;
  return ResumeKey();
}

void TForm1::UpdateMusicPosition() {
  ADOQuery3_music_po->Edit();
  ADOQuery3_music_po->FieldByName("id")->SetAsInteger(SavedMusicId());
  ADOQuery3_music_po->FieldByName("FileName")->SetAsString(MediaPlayer2->FileName());
  ADOQuery3_music_po->FieldByName("Position")->SetAsInteger(MediaPlayer2->Position());
  ADOQuery3_music_po->Post();
}

void TForm1::AppendMusicPosition() {
  int key = SavedMusicKey();
  ADOQuery3_music_po->Append();
  ADOQuery3_music_po->FieldByName("id")->SetAsInteger(SavedMusicId());
  ADOQuery3_music_po->FieldByName("FileName")->SetAsString(MediaPlayer2->FileName());
  ADOQuery3_music_po->FieldByName("Position")->SetAsInteger(MediaPlayer2->Position());
  ADOQuery3_music_po->FieldByName("idset")->SetAsInteger(key);
  ADOQuery3_music_po->Post();
}

void TForm1::N18Click(TObject*) {
  if (!N18->Checked()) {
    N18->SetChecked(true);
  } else {
    N18->SetChecked(false);
    FcRapidFireButton11Click(this);
  }
}

void TForm1::N17Click(TObject*) {
  if (N18->Checked()) N17->SetChecked(!N17->Checked());
}

void TForm1::DBGridGd3DblClick(TObject*) {
  if (ADOQuery3_music->Active() && !ADOQuery3_music->IsEmpty()) StartMusic(TMusicStart::Asked);
}

void TForm1::DBGridGd3DrawColumnCell(TObject*, const TRect& Rect, int DataCol, TColumnGd* Column,
                                     TGridDrawState State) {
  if (ADOQuery3_music->Active() && !ADOQuery3_music->IsEmpty() &&
      ADOQuery3_music->FieldByName("id")->AsInteger() == PlayingMusicId)
    DBGridGd3->Canvas()->Font()->SetColor(RGB(0, 255, 0));
  DBGridGd3->DefaultDrawColumnCell(Rect, DataCol, Column, State);
}

void TForm1::ADOQuery3_musicCalcFields(TDataSet* DataSet) {
  DataSet->FieldByName("noer")->SetAsInteger(DataSet->RecNo());
}

// ================================================================ time slots

void TForm1::OpenTodayTimeSlots() { Requery(music_type, kSlotsSql, "a", "%" + GetWeekDayDigit() + "%"); }

void TForm1::LoadAllMusic() { Requery(ADOQuery3_music, kAllMusicSql, "", Variant()); }

void TForm1::LoadMusicByCategory(int CategoryId, bool Filter) {
  if (Filter) {
    Requery(ADOQuery3_music, kCategorySql, "a", CategoryId);
    CategoryFilterOn = 1;
    if (ADOQuery3_music->IsEmpty()) {
      CategoryFilterOn = 0;
      LoadAllMusic();
    }
  } else {
    LoadAllMusic();
    CategoryFilterOn = 0;
  }
  ADOQuery3_music->Refresh();
}

bool TForm1::SelectCurrentTimeSlot() {
  OpenTodayTimeSlots();
  if (music_type->IsEmpty()) {
    LoadMusicByCategory(0, false);
    T_musictype->SetEnabled(false);
    return false;
  }
  int now = NowSeconds();
  for (music_type->First(); !music_type->Eof(); music_type->Next()) {
    TDateTime start = music_type->FieldByName("starttime")->AsDateTime();
    TDateTime end = music_type->FieldByName("endtime")->AsDateTime();
    if (SecondsOf(start) > now) {
      SlotStart = start;
      SlotEnd = end;
      LoadMusicByCategory(0, false);
      T_musictype->SetEnabled(true);
      return false;
    }
    if (SecondsOf(end) > now) {
      SlotStart = start;
      SlotEnd = end;
      LoadMusicByCategory(music_type->FieldByName("idset")->AsInteger(), true);
      T_musictype->SetEnabled(true);
      return true;
    }
  }
  LoadMusicByCategory(0, false);
  T_musictype->SetEnabled(false);
  return false;
}

void TForm1::StartSlotMusic() {
  const std::string second = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
  if (second == FSlotMusicSecond) return;
  FSlotMusicSecond = second;
  ResumeRequested = 1;
  SelectCurrentTimeSlot();
  StartMusic(TMusicStart::AtItsTime);
}

void TForm1::T_musictypeTimer(TObject*) {
  if (!N22->Checked()) return;
  CheckClock();
  std::string now = HMS(Time());
  if (now == HMS(SlotEnd) || now == HMS(SlotStart)) StartSlotMusic();
}

void TForm1::N22Click(TObject*) {
  if (N22->Checked()) {
    CategoryFilterOn = 0;
    N22->SetChecked(false);
    WriteConfigValue(3, "否");
    T_musictype->SetEnabled(false);
    N27->SetEnabled(true);
    N29->SetEnabled(true);
  } else {
    N22->SetChecked(true);
    ResumeRequested = 1;
    CategoryFilterOn = 1;
    SelectCurrentTimeSlot();
    WriteConfigValue(3, "是");
    StartMusic(TMusicStart::Asked);
    N27->SetEnabled(false);
    N29->SetEnabled(false);
  }
}

void TForm1::N27Click(TObject*) {
  ResumeRequested = 1;
  CategoryFilterOn = 0;
  LoadAllMusic();
  StartMusic(TMusicStart::Asked);
}

void TForm1::form5tform5Createself1Click(TObject*) { OpenMusicCategoryWindow(false); }
void TForm1::N14Click(TObject*) { OpenMusicCategoryWindow(true); }

void TForm1::OpenMusicCategoryWindow(bool SlotEditor) {
  // Categories and slots cannot change under the slot watch.
  if (N22->Checked()) {
    Application->MessageBox("请先关闭 启用时段播放 ！", "错误", MB_ICONERROR);
    return;
  }
  // A new window each time, kept (hidden) until the program ends; Form5 names the newest.
  TForm5* window = MakeForm<TForm5>(this);
  if (SlotEditor) {
    window->FcPanel4->SetVisible(true);
    window->Splitter1->SetVisible(true);
  }
  window->ShowModal();
}

// ================================================================ the music list

void TForm1::AppendSong(const std::string& Path) { AppendSong(Path, GetMediaLengthText(Path), true); }

void TForm1::AppendSong(const std::string& Path, const std::string& Length, bool ListRefresh) {
  AppendSongTo(ADOQuery3_music, Path, Length, -1, ListRefresh);
  Repaint();
}

void TForm1::N13Click(TObject*) {
  if (!FcOpenDialog1->Execute()) return;
  TStrings* files = FcOpenDialog1->Files();
  for (int i = 0; i < files->Count(); ++i) {
    std::string path = (*files)[i];
    try {
      AppendSong(path);
    } catch (const Exception&) {
      if (ADOQuery3_music->State() == dsInsert) ADOQuery3_music->Cancel();
      WriteErrorLog("添加文件歌曲列表异常！ " + path);
    }
  }
}

void TForm1::N19Click(TObject*) {
  if (!FcSelectFolderDialog1->Execute()) return;
  std::string folder = FcSelectFolderDialog1->GetSelectedPathName();
  std::string name;
  try {
    const TFolderImport end = AddFolderSongs(
        folder, true, name,
        [this](const std::string& Path, const std::string& Length) { AppendSong(Path, Length, false); },
        [this](const std::string& Path, const std::string& Reason) {
          WriteErrorLog("添加文件夹歌曲列表异常！ " + Reason + ": " + Path);
        });
    if (end.End == TFolderImport::GivenUp) WriteErrorLog("添加文件夹歌曲列表异常！ " + end.Reason + ": " + folder);
    if (end.End != TFolderImport::Stopped) ADOQuery3_music->Refresh();
  } catch (const Exception& e) {
    if (ADOQuery3_music->State() == dsInsert) ADOQuery3_music->Cancel();
    // A song that fails is named by its path; a folder that cannot be listed, with why.
    WriteErrorLog("添加文件夹歌曲列表异常！ " + (name.empty() ? e.Message() : PathInFolder(folder, name)));
    RefreshAfterFailedImport(ADOQuery3_music);
  }
}

void TForm1::N12Click(TObject*) {
  if (ADOQuery3_music->IsEmpty()) return;
  DBGridGd3->SelectedRows()->Delete();
}

void TForm1::N21Click(TObject*) {
  if (ADOQuery3_music->IsEmpty()) return;
  RecycleSelectedFiles("1", ADOTable1, DBGridGd3, ADOQuery3_music);
  DBGridGd3->SelectedRows()->Delete();
}

void TForm1::N11Click(TObject*) {
  if (ADOQuery3_music->IsEmpty()) return;
  DBGridGd3->SelectedRows()->SelectAll();
  DBGridGd3->Repaint();
  DBGridGd3->SelectedRows()->Delete();
  SaveMusicPosition();
}

void TForm1::N30Click(TObject*) { ADOQuery3_music->Close(); }

void TForm1::DBGridGd3MouseMove(TObject*, TShiftState, int, int) {
  bool empty = !ADOQuery3_music->Active() || ADOQuery3_music->IsEmpty();
  DBGridGd3->SetHint(empty ? std::string() : ADOQuery3_music->FieldByName("namepath")->AsString());
}
