#pragma once
// The main window: the schedule database and its datasets, the scheduler of broadcast tasks,
// the broadcast and music players with their monitors, the weekly time slots, the tray icon,
// config.ini and the error log. It starts hidden; the tray icon is its only sign.
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "app/TaskWrites.h"
#include "controls/base/FcLabel.h"
#include "controls/base/FcPanel.h"
#include "controls/base/FcStatus.h"
#include "controls/base/FcTabs.h"
#include "controls/input/FcDBBnEd.h"
#include "controls/input/FcDBChk.h"
#include "controls/input/FcDBCmbo.h"
#include "controls/input/FcDBEdit.h"
#include "controls/input/FcDBLbl.h"
#include "controls/input/FcSpnEdt.h"
#include "controls/base/FcButton.h"
#include "platform/controls/Buttons.h"
#include "controls/shell/FcShellDialogs.h"
#include "grid/DBGridGd.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataLink.h"
#include "platform/media/MPlayer.h"
#include "tray/TrayIconEx.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // ---- components of the definition ----
  TADOConnection* ADOConnection1 = nullptr;
  TADOTable* ADOTable1 = nullptr;
  TADOQuery* ADOQuery1 = nullptr;
  TADOQuery* ADOQuery2 = nullptr;
  TADOQuery* moreplay2 = nullptr;
  TADOQuery* ADOQuery3_music = nullptr;
  TADOQuery* ADOQuery3_music_po = nullptr;
  TADOQuery* music_type = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDataSource* DataSource2 = nullptr;
  TDataSource* DataSource3 = nullptr;
  TDataSource* DataSource4 = nullptr;
  TMediaPlayer* MediaPlayer1 = nullptr;
  TMediaPlayer* MediaPlayer2 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* num1 = nullptr;
  TTimer* moreplaydoin = nullptr;
  TTimer* T_music = nullptr;
  TTimer* T_music_vo_add = nullptr;
  TTimer* T_musictype = nullptr;
  TTrayIconEx* TrayIconEx1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TPopupMenu* PopupMenu3 = nullptr;
  TPopupMenu* PopupMenu4_music = nullptr;
  TPopupMenu* PopupMenu4musictype = nullptr;
  TMenuItem* N9 = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N17 = nullptr;
  TMenuItem* N18 = nullptr;
  TMenuItem* N22 = nullptr;
  TMenuItem* N25 = nullptr;
  TMenuItem* N27 = nullptr;
  TMenuItem* N29 = nullptr;
  TMenuItem* N30 = nullptr;
  TMenuItem* N32 = nullptr;
  TMenuItem* N10 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N3 = nullptr;
  TMenuItem* N4 = nullptr;
  TMenuItem* N20 = nullptr;
  TMenuItem* N13 = nullptr;
  TMenuItem* N19 = nullptr;
  TMenuItem* N12 = nullptr;
  TMenuItem* N21 = nullptr;
  TMenuItem* N11 = nullptr;
  TMenuItem* form2ShowModal1 = nullptr;
  TMenuItem* form5tform5Createself1 = nullptr;
  TMenuItem* N14 = nullptr;
  TFcOpenDialog* FcOpenDialog1 = nullptr;
  TFcOpenDialog* FcOpenDialog2 = nullptr;
  TFcSelectFolderDialog* FcSelectFolderDialog1 = nullptr;

  TFcPanel* FcPanel3 = nullptr;
  TImage* Image1 = nullptr;
  TFcLabel* FcLabel13 = nullptr;
  TFcRapidFireButton* FcRapidFireButton6 = nullptr;
  TFcRapidFireButton* FcRapidFireButton7 = nullptr;
  TFcPanel* FcPanel4 = nullptr;
  TFcClockStatus* FcClockStatus1 = nullptr;
  TFcLabel* FcLabel14 = nullptr;
  TFcLabel* FcLabel15 = nullptr;
  TFcPanel* FcPanel5 = nullptr;
  TFcPanel* FcPanel6 = nullptr;
  TFcLabel* FcLabel17 = nullptr;
  TFcPageControl* FcPageControl1 = nullptr;
  TFcTabSheet* TabSheet1 = nullptr;
  TFcTabSheet* TabSheet2 = nullptr;
  TFcTabSheet* TabSheet3 = nullptr;
  TFcTabSheet* TabSheet4 = nullptr;
  TDBGridGd* DBGridGd1 = nullptr;
  TDBGridGd* DBGridGd2 = nullptr;
  TDBGridGd* DBGridGd3 = nullptr;
  TDBGridGd* DBGridGd4 = nullptr;
  TFcGroupBox* FcGroupBox1 = nullptr;
  TFcDBCheckBox* FcDBCheckBox1 = nullptr;
  TFcDBCheckBox* FcDBCheckBox2 = nullptr;
  TFcDBCheckBox* FcDBCheckBox3 = nullptr;
  TFcDBCheckBox* FcDBCheckBox4 = nullptr;
  TFcDBComboBox* FcDBComboBox2 = nullptr;
  TFcDBComboBox* FcDBComboBox3 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit1 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit2 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit3 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit4 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit5 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit6 = nullptr;
  TFcDBDateTimeEdit* FcDBDateTimeEdit7 = nullptr;
  TFcDBButtonEdit* FcDBButtonEdit1 = nullptr;
  TFcDBButtonEdit* FcDBButtonEdit2 = nullptr;
  TFcDBLabel* FcDBLabel2 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TFcBitBtn* FcBitBtn1 = nullptr;
  TFcPanel* FcPanel1 = nullptr;
  TFcRapidFireButton* FcRapidFireButton1 = nullptr;
  TFcRapidFireButton* FcRapidFireButton2 = nullptr;
  TFcRapidFireButton* FcRapidFireButton3 = nullptr;
  TFcRapidFireButton* FcRapidFireButton4 = nullptr;
  TFcRapidFireButton* FcRapidFireButton5 = nullptr;
  TFcLabel* FcLabel12 = nullptr;
  TFcSpinEdit* FcSpinEdit1 = nullptr;
  TFcPanel* FcPanel6_music = nullptr;
  TFcRapidFireButton* FcRapidFireButton10 = nullptr;
  TFcRapidFireButton* FcRapidFireButton11 = nullptr;
  TFcRapidFireButton* FcRapidFireButton12 = nullptr;
  TFcRapidFireButton* FcRapidFireButton13 = nullptr;
  TFcRapidFireButton* FcRapidFireButton14 = nullptr;
  TFcLabel* FcLabel16 = nullptr;
  TFcSpinEdit* FcSpinEdit2 = nullptr;

  // ---- run-time state ----
  int PlayingTaskNo = 0;     // the task last started (painted lime)
  int PlayingMusicId = 0;    // the song last started (painted lime)
  int PlayingMusicKey = 0;   // the resume key of the list it was started from
  int RepeatsLeft = 0;       // immediate repeats still to play
  int RepeatTaskNo = 0;      // the task whose repeats are counted
  int RepeatPending = 0;     // 1: the running broadcast still has repeats
  int FadeStep = 0;          // fade-in steps still to do
  int ResumeRequested = 0;   // 1: the next music start resumes the saved track and position
  int LastMusicId = 0;       // the song of the resume row after the last music start
  int CategoryFilterOn = 0;  // 1: the music list holds one category
  TDateTime SlotStart = 0;   // bounds of the selected time slot
  TDateTime SlotEnd = 0;
  std::string PreludeMark;   // "1" while the broadcast's prelude has been handed off
  std::string PreludePath;   // the prelude file handed to the options window's player
  bool AutoMode = false;     // the scheduler tick runs

  // The buttons' glyphs and the title picture, once the definition is read.
  void Loaded() override;
  // The end of the desktop session (WM_ENDSESSION) runs the close path's saving.
  void Dispatch(TMessage& Message) override;
  // At every end of the program (the close question answered yes, the end of the session, the
  // options window's close time): an edit open in the parameter box ends unsaved, and what its
  // save would have logged is logged (the tasks that fell due while it was open, as missed);
  // each repeat that has not played is logged as given up; the task writes the database
  // refused are tried once more, and each it still refuses is logged as given up.
  void CloseDownSchedule();

  // ---- start-up, settings, log ----
  void FitClockFormat();
  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void ReadConfig();
  // 1 "广播音量", 2 "音乐音量", 3 "时段播放"; any other kind writes nothing.
  void WriteConfigValue(int Kind, const std::string& Value);
  void WriteProgramName();
  void WriteErrorLog(const std::string& Message);
  // Automatic mode on (start buttons) and off (stop buttons).
  void FcRapidFireButton4Click(TObject* Sender);
  void FcRapidFireButton5Click(TObject* Sender);
  void FcRapidFireButton6Click(TObject* Sender);
  void FcRapidFireButton7Click(TObject* Sender);
  void N9Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void TrayIconEx1DblClick(TObject* Sender);
  void FcLabel13MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  // ---- the pending list and the scheduler ----
  void ReloadTasks();
  void LoadTodayTasks();
  void RecalcRepeatTasks();
  void OpenRepeatTasks();
  void moreplaydoinTimer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void num1Timer(TObject* Sender);
  void ADOTable1CalcFields(TDataSet* DataSet);
  // Called first by every once-a-second tick that depends on the date or the time. When the
  // date has changed since the last look: the weekday label, today's repeating tasks, today's
  // pending list and today's time slots. When the wall clock went back on the same day (a
  // daylight-saving change, a correction): the pending list from the new time, as a start-up
  // reads it. Then a recompute put off during an edit, and the task writes the database
  // refused. Nothing of it while a task is open in the parameter box.
  void CheckClock();

  // ---- broadcasts ----
  void FcRapidFireButton1Click(TObject* Sender);
  void FcRapidFireButton2Click(TObject* Sender);
  void FcRapidFireButton3Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void DBGridGd1DblClick(TObject* Sender);
  void DBGridGd1DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnGd* Column,
                               TGridDrawState State);

  // ---- the task list and the parameter box ----
  // "添加": the chosen files become tasks in use with their names and lengths.
  void N2Click(TObject* Sender);
  // "删除", "清空" and "从磁盘上删除" (the files to the recycle bin first).
  void N4Click(TObject* Sender);
  void N3Click(TObject* Sender);
  void N20Click(TObject* Sender);
  // "修改": the current task opens in the parameter box; manual mode meanwhile.
  void N10Click(TObject* Sender);
  // "保存" and "取消" of the parameter box.
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  // "显示参数"/"隐藏参数" and "隐藏": the parameter box in or out of the window.
  void N32Click(TObject* Sender);
  void FcBitBtn1Click(TObject* Sender);
  // The task's own prelude: chosen in the open dialog, heard on a double click, and its box
  // ticked only with a file that exists.
  void FcDBButtonEdit1ButtonClick(TObject* Sender);
  void FcDBButtonEdit1DblClick(TObject* Sender);
  void FcDBCheckBox4Click(TObject* Sender);
  // The task's weekdays, in the weekday picker.
  void FcDBButtonEdit2ButtonClick(TObject* Sender);
  // The repetition window's start is also the task's time.
  void FcDBDateTimeEdit1DateTimeChange(TObject* Sender, TDateTime Value);
  // The editable date and time edits take no typing and no Delete.
  void FcDBDateTimeEdit5KeyPress(TObject* Sender, char32_t& Key);
  void FcDBDateTimeEdit5KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void DBGridGd1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FcDBLabel2MouseLeave(TObject* Sender);
  // Each tab shows its menu, and the bar of the player that belongs to it unless the other
  // player is playing; the "广播" tab shows the broadcast's bar while one is under way.
  void TabSheet1Show(TObject* Sender);
  void TabSheet2Show(TObject* Sender);
  void TabSheet3Show(TObject* Sender);
  void TabSheet4Show(TObject* Sender);

  // ---- background music ----
  // How a start of the music comes about, which decides what a broadcast under way does to it:
  //   Asked      the user's (the play button, a double-click in the music list, "播放全部音乐",
  //              "启用时段播放"), or the music brought back after a broadcast: plays while no
  //              broadcast sounds (its repeats that wait, or its paused announcement, sound not).
  //   AtItsTime  the program's own at a moment (the music start time, the start with the
  //              program, a slot's start or end): during a broadcast under way it waits, and is
  //              carried out at the broadcast's end whatever "播音完播放音乐" says.
  //   NextSong   after a song that ended or could not be opened: follows at once, under a
  //              broadcast too (the kept song of the list in force, when a start at its time
  //              waits), unless the music pauses for the broadcast that sounds; the next song
  //              then is what comes back with the music.
  enum class TMusicStart { Asked, AtItsTime, NextSong };
  void StartMusic(TMusicStart Kind);
  // The play button: the user's start.
  void FcRapidFireButton10Click(TObject* Sender);
  void FcRapidFireButton11Click(TObject* Sender);
  void FcRapidFireButton12Click(TObject* Sender);
  // The music stop time: the music ends until its next start (the music start time, the start
  // with the program, "启用时段播放", the play button); neither a slot's boundary, nor the new
  // day, nor a broadcast's end brings it back meanwhile.
  void StopMusicUntilItsStart();
  void T_musicTimer(TObject* Sender);
  void T_music_vo_addTimer(TObject* Sender);
  void StartMusicFadeIn();
  void SaveMusicPosition();
  // The song whose place is saved: the one the music player holds, else the list's current row;
  // and the list it is kept for: the one that song was started from, else the list's.
  int SavedMusicId();
  int SavedMusicKey();
  void UpdateMusicPosition();
  void AppendMusicPosition();
  void N17Click(TObject* Sender);
  void N18Click(TObject* Sender);
  void DBGridGd3DblClick(TObject* Sender);
  void DBGridGd3DrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumnGd* Column,
                               TGridDrawState State);
  void ADOQuery3_musicCalcFields(TDataSet* DataSet);

  // ---- the music list ----
  // "添加文件": the files chosen in the open dialog, in its order; one that fails is logged
  // and the next is taken.
  void N13Click(TObject* Sender);
  // "添加整个文件夹": the audio files directly in the chosen folder, by name; the first that
  // fails is logged and ends the import, keeping the songs added before it.
  void N19Click(TObject* Sender);
  // "删除", "从磁盘上删除" (the files to the recycle bin first), "清空" and "放弃" (the list
  // closes until a command loads it again).
  void N12Click(TObject* Sender);
  void N21Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N30Click(TObject* Sender);
  // The song list's hint is the path of the song under the pointer's row.
  void DBGridGd3MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  // ---- time slots ----
  void OpenTodayTimeSlots();
  void LoadAllMusic();
  void LoadMusicByCategory(int CategoryId, bool Filter);
  // True when the slot selected is the current one (now inside it), false for the next one or
  // none.
  bool SelectCurrentTimeSlot();
  // A slot's start or end: the list of the slot now, its kept song at its kept place. At most
  // once a second: the watch and the new day's selection may both meet a slot from 00:00:00.
  // During a broadcast (its announcement, its prelude, its repeats that wait) the list changes at
  // once, and the kept song comes when the broadcast ends.
  void StartSlotMusic();
  void T_musictypeTimer(TObject* Sender);
  void N22Click(TObject* Sender);
  void N27Click(TObject* Sender);
  // "音乐分类" and "编辑播放时段": the music-category window, refused while slot playback is on.
  void form5tform5Createself1Click(TObject* Sender);
  void N14Click(TObject* Sender);
  // Opens a new music-category window, owned by this one, modally, with its slot editor shown
  // for SlotEditor; refused while slot playback is on.
  void OpenMusicCategoryWindow(bool SlotEditor);

  // ---- volume ----
  void FcSpinEdit1Change(TObject* Sender);
  void FcSpinEdit2Change(TObject* Sender);
  void RecycleSelectedFiles(const std::string& Kind, TADOTable* Tasks, TDBGridGd* Grid, TADOQuery* Music);

 private:
  // Deletes the broadcast grid's selected tasks (their files first, to the recycle bin, with
  // ToRecycleBin), stopping the broadcast when the current task plays, and reloads the list.
  void DeleteSelectedTasks(bool ToRecycleBin);
  // "修改状态不能操作！" while a task is open in the parameter box; true when it was shown.
  bool RefuseWhileEditing();
  // Appends a song with its length to the music list; a file whose length cannot be read
  // leaves no row.
  void AppendSong(const std::string& Path);
  // A song of a folder's import, whose length was read ahead; the list is read anew once the
  // import ends.
  void AppendSong(const std::string& Path, const std::string& Length, bool ListRefresh);
  // Re-issues a query: close, new text, the weekday or category parameter, open.
  static void Requery(TADOQuery* Query, const std::string& Sql, const std::string& Param, const Variant& Value);
  // Automatic mode's buttons, tick and status text.
  void ShowMode(bool Automatic);
  // The broadcast has ended (or could not start): full volume, player closed, music back.
  void EndBroadcast();
  // A play of the task numbered No came to nothing (its file missing or not answering, the task
  // gone before its prelude handed back). Repeats of another task, which this play cut short,
  // wait on as after any play; otherwise the broadcast ends, with this task's own repeats.
  void EndPlayOf(int No);
  // The bar while the broadcast is under way: its announcement plays, or waits for its repeat
  // (the monitor on; pause and stop usable), or its prelude plays (stop usable, nothing to
  // pause; the prelude player's monitor watches it).
  void ShowBroadcastUnderWay();
  void ShowPreludeUnderWay();
  // A broadcast's prelude (or a preview of one) plays on the options window's player.
  bool PreludePlaying() const;
  // "删除": what belongs to the tasks selected for deleting ends with them (their play, pause or
  // prelude, and their repeats); another task's repeats wait on. True when the program's claim
  // on the row (a task that cut those repeats short) goes with them: it passes to the row the
  // deleting leaves current.
  bool EndSelectedTasks();
  bool TaskSelected(int No);
  // After a broadcast, when music is allowed and the options ask for it or a start of the music
  // at its time came during the broadcast, and the music stop time has not ended it: the music
  // comes back fading in: a song that played on under the broadcast goes on where it is, a
  // paused one resumes (its title back in the marquee), else the music starts. False when the
  // music stays as it is; after the stop time the bar shows the stopped music.
  bool BringMusicBack();
  // The song on the music player (paused, or one that plays under a broadcast) goes on at a
  // start, unless the kept song of the list in force was asked for and that song was started
  // from another list (a slot's boundary came meanwhile): it is left then, as a slot's boundary
  // leaves the song that plays.
  bool SongGoesOn();
  // The music bar as after the music's stop: what the music stop time left.
  void ShowMusicStopped();
  // The marquee names the song on the music player.
  void ShowSongTitle();
  // Ends the immediate repeats of the running task.
  void CancelRepeats();
  // The task of the task table's current row (0: the table is empty).
  int CurrentTaskNo();
  // A broadcast is under way: its file plays or is paused, its prelude plays, or its repeats
  // wait between two plays.
  bool BroadcastUnderWay() const;
  // Something of a broadcast sounds: its announcement (or the file it waits for to answer), or
  // a prelude on the options window's player.
  bool BroadcastSounds() const;
  // The broadcast's file could not be opened or played, at its start or after (MediaPlayer1's
  // error tells why): logged by the task's name with the reason. A fault of the file (missing,
  // unreadable, of no format that plays, not answering) ends the play at once (EndPlayOf; true).
  // A fault of the sound system starts the restart companion; the monitor then ends the play as
  // one that ended (false).
  bool BroadcastFailed();
  // A song could not be opened or played: logged; one is passed over for the next, a second in
  // a row ends the music and, for a fault of the sound system (FileFault false), starts the
  // restart companion: a restart mends no file, nor brings a share back.
  void SongFailed(const std::string& Message, const std::string& Name, bool FileFault);
  // Starts the current song of the music list, or with Resume the kept song of the list at its
  // kept place; false when it could not be opened. Under a broadcast the mixer stays the
  // broadcast's (no fade-in), and while one sounds the marquee names it still.
  bool PlayCurrentSong(bool Resume, bool UnderABroadcast, bool Sounds);
  // The close path's saving, also when the session ends: the music's place, the player closed,
  // the task writes kept in memory, the mixer at full volume.
  void SaveAndCloseDown();
  // The parts of CloseDownSchedule.
  void GiveUpOpenEdit();
  // The repeats still counted end, each logged as given up; the current row stays where it is.
  void GiveUpRepeats();
  void WriteKeptTasks();
  // Moves the music list to the row after the current one, or to the first after the last.
  void MoveToNextSong();
  // The music player is done: closed, buttons back to play.
  void ResetMusicPlayer();
  // The broadcast and music levels (0..10) of the spin edits.
  int BroadcastLevel() const;
  int MusicLevel() const;
  // The resume key of the list that plays: its category while filtered, else 0.
  int ResumeKey() const;
  void StartRestartCompanion();
  void ShowBalloon(const std::string& Title, const std::string& Text);
  // A start-up that failed: logged, told in an error box and the program asked to end; no
  // timer of the window runs from then on.
  void FailStart(const std::string& Logged, const std::string& Shown, const Exception& E);
  void StopTimers();
  // Every exception a handler lets out is logged as well as shown.
  void LogException(const Exception& E);
  // A task is open in the parameter box.
  bool TaskEditOpen() const;
  // The date changed, or the wall clock went back on the same day (see CheckClock).
  void NewDay();
  void ClockWentBack();
  // The recompute of repeating tasks, each put at its first repetition after After (seconds
  // of the day; -1 puts it at its window's start).
  void RecalcRepeatTasks(int After);
  // In automatic mode, the pending list in use was read on a day before today: the program ran
  // over midnight, and the new day's first read takes its rows from midnight on.
  bool RanIntoANewDay() const;
  // A pending task that fell due: its number, the second of the day it was due at, and the day
  // of the list it was due in.
  struct TDueTask {
    int No = 0;
    int Due = 0;
    int Day = 0;
  };
  // Walks the rows of the pending list due at or before Now (seconds of the day; the day
  // before counts up to 86400 more), in the order of their current times, each only once per
  // loaded list: a row up to the tick's late window behind joins the due tasks, which the
  // scheduler fires one per tick; a row further behind is logged as missed and moved on.
  // Only in automatic mode.
  void TakeDueTasks(int Now);
  bool IsDueTask(int No) const;
  // Fires a due task: plays it, then stamps it, moves it on and reloads the list. False when
  // the task is gone.
  bool FireTask(const TDueTask& Task);
  // The scheduler tick's firing part: takes the tasks due now and fires the first of them.
  void FireDueTasks();
  void ToFirstPendingRow();  // the pending list's cursor on its first row
  // When the first pending task is due within a few seconds (in automatic mode), its file, and
  // the prelude that will come before it, are opened and pre-rolled on their players, so that
  // its play at the due second only starts them.
  void PrepareNextTask();
  // Moves the task table to the task numbered No; false, without moving, when it is gone. The
  // row found for a number before is tried first: walking every row at an announcement's due
  // second costs more than the second can spare on a long table.
  bool LocateTask(int No);
  // Notes where the task numbered No lies, without moving (only while no edit is open).
  void RememberTaskRow(int No);
  // The task table's current row is the user's: the scheduler's bookkeeping (rows looked up to
  // be logged as missed, shifted by a clash, written again, a table read anew) moves the cursor
  // over other rows, and one of these, made at the start of such work, puts it back on the
  // user's task at its end. Only a task that plays takes the cursor (Release).
  class TKeepTaskRow {
   public:
    explicit TKeepTaskRow(TForm1* Form);
    ~TKeepTaskRow();
    TKeepTaskRow(const TKeepTaskRow&) = delete;
    TKeepTaskRow& operator=(const TKeepTaskRow&) = delete;
    void Release() { FNo = 0; }

   private:
    TForm1* FForm;
    int FNo = 0;  // the task the cursor was on (0: none, or released)
  };
  // The broadcast just started plays, or waits for its prelude.
  bool BroadcastStarted();
  // Logs the task as missed and moves it on unplayed: a repeating task to its next repetition
  // after Now, a task shifted by a clash back to its own time.
  void SkipMissedTask(int No, int Now);
  // The due tasks not fired when automatic mode ends are missed.
  void DropDueTasks();
  // The next time of the current task's row after it played at its ptime: a repeating task
  // moves on by its interval (or back to startime); a task shifted by a clash is back at its
  // own time.
  app::TTaskChange MoveOnAfterPlay();
  // Writes a scheduler change into a task row; a change the database refuses is logged once,
  // kept, and written on a later tick (the scheduler goes on with it meanwhile). While a task
  // is open in the parameter box the change is only kept: writing would post the user's edit.
  bool WriteTask(int No, const app::TTaskChange& Change);
  // A time field ("ptime", "nexttime"; nothing when empty) or the status of the current task
  // row, as the scheduler knows it (what the database has not taken yet counts).
  std::optional<TDateTime> TaskTime(const char* Field);
  int TaskStatus();
  // The second of the day the current single task is meant for: its time, or the time a clash
  // moved it from.
  int OwnSeconds();
  void MoveMarquee();

  int FMusicFailures = 0;  // consecutive songs that could not be opened
  bool FMusicOff = false;  // the music stop time ended the music, and it has not started since
  bool FMusicStartWaits = false;  // a start at its time came during the broadcast under way
  std::string FSlotMusicSecond;  // the second ("yyyy-mm-dd hh:nn:ss") a slot's music last started
  std::string FBroadcastName;  // the task name of the broadcast on MediaPlayer1...
  int FBroadcastNo = 0;        // ...and its number
  std::string FSongName;       // the name of the song on MediaPlayer2
  TDateTime FToday = 0;    // the date the lists were loaded for
  TDateTime FLastLook = 0;  // the wall time CheckClock saw last
  int FListLoadedAt = 0;    // the second of the day the pending list was read at...
  TDateTime FListDate = 0;  // ...and its date
  int64_t FLastFlushMs = -1;  // the clock's monotonic time of the last retry of refused writes
  bool FStartFailed = false;
  bool FRecalcPending = false;  // the recompute of repeating tasks waits for the edit's end
  bool FEditWasAuto = false;    // the mode the parameter box's edit began in
  // The task whose row the program made current, away from the task whose repeats wait: another
  // task fired meanwhile, or a repeat fell due while this task was open in the box (0: none).
  // The next repeat takes the row back from it; a row the user chooses meanwhile ends the claim,
  // and the repeats then wait for their task to be selected again.
  int FTakenRow = 0;
  int FEditStartTime = 0;       // the task's time when the edit began (seconds of the day)
  app::TTaskWrites FTaskWrites;
  std::set<std::string> FMusicWriteFailures;  // failures of the resume-position writes, logged once
  // Single tasks played, with the time they were meant for, by the day they were due on (today
  // and the days either side of it): a wall clock that goes back, within the day or over
  // midnight to the day before, does not play them again.
  std::map<int, std::set<std::pair<int, int>>> FPlayedSingles;
  // What the play routine takes of a task row: its number, its file and name, and its prelude.
  struct TTaskSound {
    int No = 0;
    std::string File;
    std::string Name;
    bool BeFrom = false;      // a prelude may come first
    std::string PreludePath;  // its own prelude, when it has one in use
  };
  TTaskSound CurrentTaskSound();
  void ShowBroadcastBar();  // the play bar and the broadcast panel in place of the music's
  TTaskSound FPreludeTask;  // the task waiting for the prelude handed off, as it was then
  std::deque<TDueTask> FDueTasks;  // fallen due, to fire in this order, one per tick
  std::set<int> FTakenTasks;       // rows of the loaded pending list already fired, due or missed
  std::map<int, TBookmark> FTaskRows;  // where each task was last found, by its number
};

extern TForm1* Form1;
