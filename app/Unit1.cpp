#include "app/Unit1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/Pictures.h"
#include "app/Volume.h"
#include "app/musicset.h"
#include "app/option.h"
#include "app/week.h"
#include "platform/media/FileCalls.h"
#include "platform/rtl/Clock.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/Input.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/os/WindowPos.h"
#include "platform/shell/ShellApi.h"

TForm1* Form1 = nullptr;

namespace {

const char* const kPendingSql =
    "select * from db where use=true and ptime>time() and stardate<=date() and enddate>=date() and week like :v "
    "order by ptime";
// The first read of a day the program ran into: its rows from midnight on.
const char* const kPendingFromMidnightSql =
    "select * from db where use=true and ptime>='00:00:00' and stardate<=date() and enddate>=date() and week like :v "
    "order by ptime";
const char* const kPendingShownSql =
    "select * from db where use=true and ptime>time() and stardate<=date() and enddate>=date() and week like :a "
    "order by ptime";
const char* const kRepeatingSql =
    "select * from db where use=true and moreplay=true and stardate<=date() and enddate>=date() and week like :v "
    "order by ptime";
const char* const kAllMusicSql = "select * from music order by id";
const char* const kCategorySql = "select * from music where status=:a order by id";
const char* const kSlotsSql = "select * from musictype_do where week like :a order by starttime";

constexpr int kDaySeconds = 86400;
constexpr int kClashShiftSeconds = 10;
// A tick this many seconds after a task's time still plays it.
constexpr int kLateTickSeconds = 5;
// How long before its second a task's file is opened and pre-rolled.
constexpr int kPrepareAheadSeconds = 3;
// A wall clock that shows an earlier time than at the last look by more than this was set back.
constexpr double kClockStepBackSeconds = 2;
// The writes the database refused are tried again at most this often.
constexpr int64_t kRetryWritesMs = 1000;

using app::SecondsOf;
using app::TimeOfSeconds;

TDateTime TimeOfDayNow() { return Time() - std::floor(Time()); }
int NowSeconds() {
  double frac = Time() - std::floor(Time());
  return static_cast<int>(std::floor(frac * kDaySeconds + 1e-6)) % kDaySeconds;
}
std::string HMS(TDateTime Value) { return FormatDateTime("hh:nn:ss", Value); }

// The repetition interval of a task in seconds; 0 when the task does not repeat.
int IntervalSeconds(TDataSet* Row) {
  if (!Row->FieldByName("moreplay")->AsBoolean()) return 0;
  TField* bew = Row->FieldByName("bew");
  if (bew->IsNull() || bew->AsInteger() <= 0) return 0;
  return bew->AsInteger() * 60;
}

// The first repetition of a repeating row later than Now inside its window, or the window's
// start when none is left today.
int NextRepetitionAfter(TDataSet* Row, int Interval, int Now) {
  int start = SecondsOf(Row->FieldByName("startime")->AsDateTime());
  int end = SecondsOf(Row->FieldByName("endtime")->AsDateTime());
  int q = start;
  while (Now >= q) q += Interval;
  return q < start || q > end ? start : q;
}

std::string ConfigPath() { return ExtractFilePath(Application->ExeName()) + "config.ini"; }

// "mm:ss" of a player position in milliseconds.
std::string ElapsedText(int PositionMs) {
  std::string s = FormatDateTime("hh:mm:ss", PositionMs / 1000.0 / 86400.0);
  return s.substr(s.size() - 5);
}

bool IsPlaying(TMediaPlayer* Player) { return Player->Mode() == mpPlaying; }
bool IsPaused(TMediaPlayer* Player) { return Player->Mode() == mpPaused; }

}  // namespace

static const classes::TPublished<TForm1, TForm> Form1Info([](classes::TPublisher<TForm1>& p) {
#define FIELD(name) p.Field(#name, &TForm1::name)
  FIELD(ADOConnection1); FIELD(ADOTable1); FIELD(ADOQuery1); FIELD(ADOQuery2); FIELD(moreplay2);
  FIELD(ADOQuery3_music); FIELD(ADOQuery3_music_po); FIELD(music_type);
  FIELD(DataSource1); FIELD(DataSource2); FIELD(DataSource3); FIELD(DataSource4);
  FIELD(MediaPlayer1); FIELD(MediaPlayer2);
  FIELD(Timer1); FIELD(Timer2); FIELD(num1); FIELD(moreplaydoin); FIELD(T_music); FIELD(T_music_vo_add);
  FIELD(T_musictype); FIELD(TrayIconEx1);
  FIELD(PopupMenu2); FIELD(PopupMenu3); FIELD(PopupMenu4_music); FIELD(PopupMenu4musictype);
  FIELD(N9); FIELD(N7); FIELD(N17); FIELD(N18); FIELD(N22); FIELD(N25); FIELD(N27); FIELD(N29);
  FIELD(N30); FIELD(N13); FIELD(N19); FIELD(N12); FIELD(N21); FIELD(N11);
  FIELD(form2ShowModal1); FIELD(form5tform5Createself1); FIELD(N14);
  FIELD(FcOpenDialog1); FIELD(FcOpenDialog2); FIELD(FcSelectFolderDialog1);
  FIELD(FcPanel3); FIELD(Image1); FIELD(FcLabel13); FIELD(FcRapidFireButton6); FIELD(FcRapidFireButton7);
  FIELD(FcPanel4); FIELD(FcClockStatus1); FIELD(FcLabel14); FIELD(FcLabel15); FIELD(FcPanel5); FIELD(FcPanel6);
  FIELD(FcLabel17); FIELD(FcPageControl1); FIELD(TabSheet1); FIELD(TabSheet2); FIELD(TabSheet3);
  FIELD(TabSheet4); FIELD(DBGridGd1); FIELD(DBGridGd2); FIELD(DBGridGd3); FIELD(DBGridGd4); FIELD(FcGroupBox1);
  FIELD(FcDBCheckBox1); FIELD(FcDBCheckBox2); FIELD(FcDBCheckBox3); FIELD(FcDBCheckBox4); FIELD(FcDBComboBox2);
  FIELD(FcDBComboBox3); FIELD(FcDBDateTimeEdit1); FIELD(FcDBDateTimeEdit2); FIELD(FcDBDateTimeEdit3);
  FIELD(FcDBDateTimeEdit4); FIELD(FcDBDateTimeEdit5); FIELD(FcDBDateTimeEdit6); FIELD(FcDBDateTimeEdit7);
  FIELD(FcDBButtonEdit1); FIELD(FcDBButtonEdit2); FIELD(FcDBLabel2); FIELD(BitBtn1); FIELD(BitBtn2);
  FIELD(FcBitBtn1); FIELD(N32); FIELD(N10); FIELD(N2); FIELD(N3); FIELD(N4); FIELD(N20);
  FIELD(FcPanel1); FIELD(FcRapidFireButton1); FIELD(FcRapidFireButton2); FIELD(FcRapidFireButton3);
  FIELD(FcRapidFireButton4); FIELD(FcRapidFireButton5); FIELD(FcLabel12); FIELD(FcSpinEdit1);
  FIELD(FcPanel6_music); FIELD(FcRapidFireButton10); FIELD(FcRapidFireButton11); FIELD(FcRapidFireButton12);
  FIELD(FcRapidFireButton13); FIELD(FcRapidFireButton14); FIELD(FcLabel16); FIELD(FcSpinEdit2);
#undef FIELD
#define METHOD(name) p.Method(#name, &TForm1::name)
  METHOD(FormCreate); METHOD(FormClose);
  METHOD(FcRapidFireButton4Click); METHOD(FcRapidFireButton5Click); METHOD(FcRapidFireButton6Click);
  METHOD(FcRapidFireButton7Click); METHOD(N9Click); METHOD(N7Click); METHOD(TrayIconEx1DblClick);
  METHOD(FcLabel13MouseMove);
  METHOD(moreplaydoinTimer); METHOD(Timer2Timer); METHOD(num1Timer); METHOD(ADOTable1CalcFields);
  METHOD(FcRapidFireButton1Click); METHOD(FcRapidFireButton2Click); METHOD(FcRapidFireButton3Click);
  METHOD(Timer1Timer); METHOD(DBGridGd1DblClick); METHOD(DBGridGd1DrawColumnCell);
  METHOD(FcRapidFireButton10Click); METHOD(FcRapidFireButton11Click); METHOD(FcRapidFireButton12Click);
  METHOD(T_musicTimer); METHOD(T_music_vo_addTimer); METHOD(N17Click); METHOD(N18Click);
  METHOD(DBGridGd3DblClick); METHOD(DBGridGd3DrawColumnCell); METHOD(ADOQuery3_musicCalcFields);
  METHOD(T_musictypeTimer); METHOD(N22Click); METHOD(N27Click);
  METHOD(form5tform5Createself1Click); METHOD(N14Click);
  METHOD(N13Click); METHOD(N19Click); METHOD(N12Click); METHOD(N21Click); METHOD(N11Click); METHOD(N30Click);
  METHOD(DBGridGd3MouseMove);
  METHOD(N2Click); METHOD(N4Click); METHOD(N3Click); METHOD(N20Click); METHOD(N10Click); METHOD(BitBtn1Click);
  METHOD(BitBtn2Click); METHOD(N32Click); METHOD(FcBitBtn1Click); METHOD(FcDBButtonEdit1ButtonClick);
  METHOD(FcDBButtonEdit1DblClick); METHOD(FcDBCheckBox4Click); METHOD(FcDBButtonEdit2ButtonClick);
  METHOD(FcDBDateTimeEdit1DateTimeChange); METHOD(FcDBDateTimeEdit5KeyPress); METHOD(FcDBDateTimeEdit5KeyDown);
  METHOD(DBGridGd1MouseMove); METHOD(FcDBLabel2MouseLeave); METHOD(TabSheet1Show); METHOD(TabSheet2Show);
  METHOD(TabSheet3Show); METHOD(TabSheet4Show);
  METHOD(FcSpinEdit1Change); METHOD(FcSpinEdit2Change);
#undef METHOD
});

TForm1::TForm1(TComponent* AOwner)
    : TForm(AOwner), FTaskWrites([this](const std::string& Line) { WriteErrorLog(Line); }) {}

TForm1::~TForm1() {
  if (Form1 == this && Application) Application->OnException = nullptr;
  // The owned components go first while the fields that point at them still exist.
  DestroyComponents();
  if (Form1 == this) Form1 = nullptr;
}

// ================================================================ start-up, settings, log

void TForm1::Loaded() {
  TForm::Loaded();
  // The timers that compare the time of day to the second tick just after each wall second,
  // so that a task sounds at the start of its second rather than anywhere in it.
  for (TTimer* timer : {Timer2, num1, T_musictype}) timer->SetWallAligned(true);
  using app::TGlyphKind;
  app::SetTitlePicture(Image1, FcPanel3->Color());
  app::SetButtonGlyph(FcRapidFireButton6, TGlyphKind::Hide);
  app::SetButtonGlyph(FcRapidFireButton7, TGlyphKind::Close);
  for (TFcRapidFireButton* play : {FcRapidFireButton1, FcRapidFireButton10}) app::SetButtonGlyph(play, TGlyphKind::Play);
  for (TFcRapidFireButton* pause : {FcRapidFireButton2, FcRapidFireButton12}) app::SetButtonGlyph(pause, TGlyphKind::Pause);
  for (TFcRapidFireButton* stop : {FcRapidFireButton3, FcRapidFireButton11}) app::SetButtonGlyph(stop, TGlyphKind::Stop);
  for (TFcRapidFireButton* on : {FcRapidFireButton4, FcRapidFireButton13}) app::SetButtonGlyph(on, TGlyphKind::AutoStart);
  for (TFcRapidFireButton* off : {FcRapidFireButton5, FcRapidFireButton14}) app::SetButtonGlyph(off, TGlyphKind::AutoStop);
  // A file that answers only after its play began can still fail; the players say so here.
  MediaPlayer1->OnOpenFailed = [this](TObject*) { BroadcastFailed(); };
  MediaPlayer2->OnOpenFailed = [this](TObject*) {
    if (!ADOQuery3_music->Active() || ADOQuery3_music->IsEmpty()) return;
    ADOQuery3_music->Locate("id", PlayingMusicId, 0);
    SongFailed(MediaPlayer2->ErrorMessage(), FSongName, MediaPlayer2->Error() == MCIERR_DEVICE_NOT_READY);
  };
}

// The clock pane shows the long date and the time where the locale's longest long date leaves
// the time room inside the pane; elsewhere (a long date spelled out in words) the short date,
// so that the time is always there to read.
void TForm1::FitClockFormat() {
  TRect inside;
  FcClockStatus1->GetCaptionRect(inside);
  const int room = inside.Right - (inside.Left + FcClockStatus1->CaptionOffset() + 1);
  auto widest = [&](const std::string& Format) {
    int most = 0;
    for (int month = 1; month <= 12; ++month)
      for (int day = 22; day <= 28; ++day)
        for (int hour : {10, 22}) {
          const TDateTime at(EncodeDate(2026, month, day).Value + EncodeTime(hour, 58, 58, 0).Value);
          most = std::max(most, static_cast<int>(ScreenTextSize(FcClockStatus1->Font(), FormatDateTime(Format, at)).cx));
        }
    return most;
  };
  if (widest(FcClockStatus1->Format()) > room) FcClockStatus1->SetFormat("ddddd tt");
}

void TForm1::FormCreate(TObject*) {
  Form1 = this;
  FToday = Date();
  FLastLook = Now();
  Application->OnException = [this](TObject*, const Exception& E) { LogException(E); };
  try {
    FcSpinEdit1->SetMax(10);
    FcSpinEdit2->SetMax(10);
    CategoryFilterOn = 0;
    Application->SetShowMainForm(false);
    FcLabel14->SetCaption(FormatDateTime("dddd", Date()));
    FitClockFormat();
    ADOConnection1->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;User ID=admin;Data Source=" +
                                        ExtractFilePath(Application->ExeName()) + "VN.dll" +
                                        ";Jet OLEDB:Database Password=lantorix;Persist Security Info=False");
    ShowBalloon("Ostrovel", "数据加载中...");
    ADOTable1->Close();
    ADOTable1->Open();
    ADOTable1->Refresh();
    ReadConfig();
    WriteProgramName();
    moreplaydoin->SetEnabled(true);
    ADOQuery3_music_po->Open();
    ADOQuery3_music->Open();
    ADOQuery3_music->Refresh();
    OpenTodayTimeSlots();
    RepeatsLeft = 0;
    ShowBalloon("Ostrovel", "正在后台运行...");
  } catch (const Exception& E) {
    FailStart("初始化失败—查询读取 ", "系统初始化失败！读取\r", E);
  }
  // A failed start ends the program: what the steps after a failure switched on stays off.
  if (FStartFailed) StopTimers();
}

void TForm1::StopTimers() {
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* timer = dynamic_cast<TTimer*>(Components(i))) timer->SetEnabled(false);
}

void TForm1::FailStart(const std::string& Logged, const std::string& Shown, const Exception& E) {
  // The error box runs a message loop: no timer of the window may fire a task meanwhile, nor
  // after it, when the options window does not exist.
  FStartFailed = true;
  AutoMode = false;
  StopTimers();
  WriteErrorLog(Logged + E.Message());
  Application->MessageBox(Shown + E.Message(), "初始化", MB_ICONERROR);
  Application->Terminate();
}

void TForm1::LogException(const Exception& E) {
  // The log is the trace a tray program leaves; the platform shows the failure as well.
  WriteErrorLog("程序异常！ " + E.Message());
  Application->ShowException(E);
}

void TForm1::ReadConfig() {
  try {
    std::string path = ConfigPath();
    if (!FileExists(path)) {
      T_musictype->SetEnabled(false);
      ShowMode(false);
      return;
    }
    TIniFile ini(path);
    TNotifyEvent change1 = FcSpinEdit1->OnChange, change2 = FcSpinEdit2->OnChange;
    FcSpinEdit1->OnChange = nullptr;
    FcSpinEdit2->OnChange = nullptr;
    try {
      FcSpinEdit1->SetValue(StrToInt(ini.ReadString("set", "广播音量", "0")));
      FcSpinEdit2->SetValue(StrToInt(ini.ReadString("set", "音乐音量", "0")));
    } catch (...) {
      FcSpinEdit1->OnChange = change1;
      FcSpinEdit2->OnChange = change2;
      throw;
    }
    FcSpinEdit1->OnChange = change1;
    FcSpinEdit2->OnChange = change2;
    if (ini.ReadString("set", "时段播放", "0") == "是") {
      N22->SetChecked(true);
      N27->SetEnabled(false);
      N29->SetEnabled(false);
    } else {
      T_musictype->SetEnabled(false);
    }
    if (ini.ReadString("set", "自动运行", "0") == "是") {
      AutoMode = true;
      LoadTodayTasks();
      ShowMode(true);
    } else {
      ShowMode(false);
    }
  } catch (const Exception& E) {
    FailStart("初始化失败—配置 ", "系统初始化失败！配置\r", E);
  }
}

void TForm1::WriteConfigValue(int Kind, const std::string& Value) {
  const char* key = Kind == 1 ? "广播音量" : Kind == 2 ? "音乐音量" : Kind == 3 ? "时段播放" : nullptr;
  if (!key) return;
  TIniFile(ConfigPath()).WriteString("set", key, Value);
}

void TForm1::WriteProgramName() {
  TIniFile(ConfigPath()).WriteString("set", "程序名称", ExtractFileName(Application->ExeName()));
}

void TForm1::WriteErrorLog(const std::string& Message) {
  std::string line = FormatDateTime("yyyymmdd hh:nn:ss", Now()) + " " + Message;
  try {
    AppendTextLine(ExtractFilePath(Application->ExeName()) + "err.txt", line);
  } catch (const EInOutError& E) {
    // A full or locked disk must not stop what the log only reports (a broadcast ending, the
    // music coming back): the line goes to the standard error, which the desktop session keeps.
    std::cerr << E.Message() << "\n" << line << std::endl;
  }
}

void TForm1::ShowMode(bool Automatic) {
  AutoMode = Automatic;
  FcRapidFireButton4->SetVisible(!Automatic);
  FcRapidFireButton13->SetVisible(!Automatic);
  FcRapidFireButton5->SetVisible(Automatic);
  FcRapidFireButton14->SetVisible(Automatic);
  Timer2->SetEnabled(Automatic);
  FcLabel15->SetCaption(Automatic ? "状态：自动" : "状态：手动");
}

void TForm1::FcRapidFireButton4Click(TObject*) {
  // The box closes below: an edit left open in it is given up, as the play button gives it up,
  // rather than posted by the scheduler's next look-up at a moment of its own.
  if (FcGroupBox1->Enabled()) ADOTable1->Cancel();
  // Loaded before the mode changes: what fell due in manual mode is not the scheduler's.
  ReloadTasks();
  ShowMode(true);
  FcGroupBox1->SetEnabled(false);
  FcGroupBox1->SetCaption("参数");
  DBGridGd1->SetEnabled(true);
}

void TForm1::FcRapidFireButton5Click(TObject*) {
  DropDueTasks();
  ShowMode(false);
}

void TForm1::FcRapidFireButton6Click(TObject*) {
  ShowBalloon("Ostrovel", "正在后台运行...");
  TrayIconEx1->SendMainFormToTray();
}

void TForm1::FcRapidFireButton7Click(TObject*) { Close(); }
void TForm1::N9Click(TObject*) { Close(); }
void TForm1::N7Click(TObject*) {
  if (Form2) Form2->ShowModal();
}
void TForm1::TrayIconEx1DblClick(TObject*) { TrayIconEx1->ShowMainForm(); }

void TForm1::FcLabel13MouseMove(TObject*, TShiftState, int, int) {
  ReleaseCapture();
  SendMessage(Handle(), WM_SYSCOMMAND, 0xF012, 0);
}

void TForm1::FormClose(TObject*, TCloseAction& Action) {
  if (Application->MessageBox("真的关闭程序？", "关闭 Ostrovel", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    ShowBalloon("Ostrovel正在运行...", "您没有选择关闭！");
    Action = caNone;
    return;
  }
  SaveAndCloseDown();
}

void TForm1::SaveAndCloseDown() {
  if (IsPlaying(MediaPlayer2) || IsPaused(MediaPlayer2)) {
    SaveMusicPosition();
    MediaPlayer2->Stop();
    MediaPlayer2->Close();
  }
  WriteKeptTasks();
  SetMixerVolume(kFullVolume);
}

void TForm1::WriteKeptTasks() {
  if (FTaskWrites.Empty()) return;
  // An edit left open in the parameter box ends unsaved with the program, as it always has;
  // given up first, so that looking up the kept rows does not post it.
  if (ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert) ADOTable1->Cancel();
  FTaskWrites.WriteOrGiveUp(ADOTable1);
}

void TForm1::Dispatch(TMessage& Message) {
  // A logout or shutdown: there is no one to answer the close question, and what the close
  // path saves must not be lost. The application ends the program once every window has had
  // the message.
  if (Message.Msg == WM_ENDSESSION && Message.WParam) SaveAndCloseDown();
  TForm::Dispatch(Message);
}

void TForm1::ShowBalloon(const std::string& Title, const std::string& Text) {
  TrayIconEx1->ShowBalloonHint(Title, Text, 4, 10);
}

void TForm1::StartRestartCompanion() {
  ShellExecuteA(Handle(), "open", (ExtractFilePath(Application->ExeName()) + "quorvex.exe").c_str(), nullptr,
                nullptr, SW_SHOWNORMAL);
}

// ================================================================ the pending list

void TForm1::Requery(TADOQuery* Query, const std::string& Sql, const std::string& Param, const Variant& Value) {
  Query->Close();
  Query->SQL()->Clear();
  Query->SQL()->Add(Sql);
  if (!Param.empty()) Query->ParamByName(Param)->SetValue(Value);
  Query->Open();
}

void TForm1::ReloadTasks() {
  // The new list holds only rows due later than now: the rows that fell due since the last
  // load are taken first, so none is dropped unplayed and unlogged.
  TakeDueTasks(NowSeconds());
  LoadTodayTasks();
  // In manual mode the scheduler stays off whatever reloads the list. A running tick is left
  // as it is: switched off and on, it would skip a tick due in this very second when another
  // timer reloads the list first (the options window's check finding a new day at 00:00:00).
  Timer2->SetEnabled(AutoMode);
}

bool TForm1::RanIntoANewDay() const { return AutoMode && FListDate != 0 && FListDate < Date(); }

void TForm1::LoadTodayTasks() {
  std::string today = "%" + GetWeekDayDigit() + "%";
  // The first read of a new day the program ran into takes the day's rows from midnight on:
  // a task of 00:00:00 is due on the tick that reads it, and the rows that fell due before the
  // read (the machine asleep or busy over midnight) are taken as a late tick takes them, played
  // or logged as missed, where "later than now" would drop them unseen. In manual mode nothing
  // is taken, and the list holds what is still to come.
  const bool fromMidnight = RanIntoANewDay();
  Requery(ADOQuery1, fromMidnight ? kPendingFromMidnightSql : kPendingSql, "v", today);
  FListLoadedAt = fromMidnight ? -1 : NowSeconds();
  FListDate = Date();
  FTakenTasks.clear();
  if (ADOQuery1->RecordCount() >= 2) {
    ADOQuery1->First();
    std::string first = HMS(ADOQuery1->FieldByName("ptime")->AsDateTime());
    for (ADOQuery1->Next(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
      if (HMS(ADOQuery1->FieldByName("ptime")->AsDateTime()) != first) break;
      int no = ADOQuery1->FieldByName("no")->AsInteger();
      if (!LocateTask(no)) continue;
      int ptime = SecondsOf(TaskTime("ptime").value_or(0));
      int interval = IntervalSeconds(ADOTable1);
      app::TTaskChange change;
      if (interval == 0) {
        // A task shifted again before it played keeps its own time; status stays 1 once a
        // task has been shifted, so it is its time differing from nexttime that tells.
        std::optional<TDateTime> own = TaskTime("nexttime");
        bool shifted = TaskStatus() == 1 && own && SecondsOf(*own) != ptime;
        if (!shifted) change.NextTime = TimeOfSeconds(ptime);
        change.Status = 1;
        change.PTime = TimeOfSeconds(ptime + kClashShiftSeconds);
      } else {
        int t = (ptime + interval) % kDaySeconds;
        int start = SecondsOf(ADOTable1->FieldByName("startime")->AsDateTime());
        int end = SecondsOf(ADOTable1->FieldByName("endtime")->AsDateTime());
        if (start <= t && t <= end) change.NextTime = TimeOfSeconds(t);
        change.PTime = TimeOfSeconds(start <= t && t <= end ? t : start);
      }
      WriteTask(no, change);
    }
    ADOQuery1->First();
  }
  if (ADOQuery1->IsEmpty())
    FcPanel5->SetCaption(" 没有任务");
  else
    FcPanel5->SetCaption(" " + TimeToStr(ADOQuery1->FieldByName("ptime")->AsDateTime()) + "  播出  " +
                         ADOQuery1->FieldByName("filename")->AsString());
  Requery(ADOQuery2, kPendingShownSql, "a", today);
}

void TForm1::OpenRepeatTasks() { Requery(moreplay2, kRepeatingSql, "v", "%" + GetWeekDayDigit() + "%"); }

void TForm1::RecalcRepeatTasks() { RecalcRepeatTasks(NowSeconds()); }

void TForm1::RecalcRepeatTasks(int After) {
  // The task table is read again below: an edit open in the parameter box would be dropped.
  // The recompute waits for the edit's end (CheckClock runs it then).
  if (TaskEditOpen()) {
    FRecalcPending = true;
    return;
  }
  FRecalcPending = false;
  // Taken before any time moves, so that a row due now is fired or logged at the time it had.
  TakeDueTasks(NowSeconds());
  OpenRepeatTasks();
  if (moreplay2->IsEmpty()) {
    ADOTable1->Close();
    ADOTable1->Open();
    return;
  }
  for (moreplay2->First(); !moreplay2->Eof(); moreplay2->Next()) {
    int interval = IntervalSeconds(moreplay2);
    if (interval == 0) continue;  // no interval: the task is taken as not repeating
    // A task that fell due and waits for its tick keeps the time it fell due at; its firing
    // moves it on.
    if (IsDueTask(moreplay2->FieldByName("no")->AsInteger())) continue;
    app::TTaskChange change;
    change.PTime = TimeOfSeconds(NextRepetitionAfter(moreplay2, interval, After));
    FTaskWrites.Write(moreplay2, moreplay2->FieldByName("no")->AsInteger(), change);
  }
  ADOTable1->Close();
  ADOTable1->Open();
  ReloadTasks();
}

void TForm1::moreplaydoinTimer(TObject*) {
  moreplaydoin->SetEnabled(false);
  RecalcRepeatTasks();
}

void TForm1::ADOTable1CalcFields(TDataSet* DataSet) {
  int n = DataSet->RecNo();
  DataSet->FieldByName("noer")->SetAsInteger(n > 0 ? n : 1);
}

// ================================================================ the scheduler

app::TTaskChange TForm1::MoveOnAfterPlay() {
  app::TTaskChange change;
  int interval = IntervalSeconds(ADOTable1);
  if (interval != 0) {
    int t = (SecondsOf(TaskTime("ptime").value_or(0)) + interval) % kDaySeconds;
    int start = SecondsOf(ADOTable1->FieldByName("startime")->AsDateTime());
    int end = SecondsOf(ADOTable1->FieldByName("endtime")->AsDateTime());
    change.PTime = change.NextTime = TimeOfSeconds((start <= t && t <= end) ? t : start);
  } else if (TaskStatus() == 1) {
    // Back at its own time for the next day; status keeps telling that it was shifted.
    change.PTime = TimeOfSeconds(OwnSeconds());
  }
  return change;
}

bool TForm1::WriteTask(int No, const app::TTaskChange& Change) {
  // A write moves the task table to the row and posts: it would post the user's edit too. The
  // change waits for the edit's end; the retry in CheckClock writes it then.
  if (TaskEditOpen()) {
    FTaskWrites.Hold(No, Change);
    return false;
  }
  return FTaskWrites.Write(ADOTable1, No, Change);
}

std::optional<TDateTime> TForm1::TaskTime(const char* Field) {
  if (const app::TTaskChange* unwritten = FTaskWrites.Unwritten(ADOTable1->FieldByName("no")->AsInteger())) {
    const std::optional<TDateTime>& value = std::string(Field) == "ptime" ? unwritten->PTime : unwritten->NextTime;
    if (value) return value;
  }
  TField* field = ADOTable1->FieldByName(Field);
  if (field->IsNull()) return std::nullopt;
  return field->AsDateTime();
}

int TForm1::TaskStatus() {
  const app::TTaskChange* unwritten = FTaskWrites.Unwritten(ADOTable1->FieldByName("no")->AsInteger());
  if (unwritten && unwritten->Status) return *unwritten->Status;
  return ADOTable1->FieldByName("status")->AsInteger();
}

int TForm1::OwnSeconds() {
  std::optional<TDateTime> own = TaskStatus() == 1 ? TaskTime("nexttime") : std::nullopt;
  return SecondsOf(own ? *own : TaskTime("ptime").value_or(0));
}

void TForm1::Timer2Timer(TObject*) {
  FireDueTasks();
  PrepareNextTask();
}

void TForm1::PrepareNextTask() {
  if (!AutoMode || !ADOQuery1->Active() || ADOQuery1->IsEmpty()) return;
  ADOQuery1->First();
  const int ahead = SecondsOf(ADOQuery1->FieldByName("ptime")->AsDateTime()) - NowSeconds();
  if (ahead <= 0 || ahead > kPrepareAheadSeconds) return;
  RememberTaskRow(ADOQuery1->FieldByName("no")->AsInteger());
  MediaPlayer1->Prepare(ADOQuery1->FieldByName("filenameall")->AsString());
  if (Form2->FcCheckBox6->Checked() && ADOQuery1->FieldByName("befrom")->AsBoolean()) {
    const bool own = ADOQuery1->FieldByName("befromy")->AsBoolean();
    Form2->MediaPlayer1->Prepare(Form2->PreludeFile(own ? ADOQuery1->FieldByName("befrompath")->AsString() : ""));
  }
}

bool TForm1::LocateTask(int No) {
  ADOTable1->CheckBrowseMode();
  TBookmark was = ADOTable1->GetBookmark();
  auto known = FTaskRows.find(No);
  if (known != FTaskRows.end() && ADOTable1->BookmarkValid(known->second)) {
    // The row may since hold another task (a table read again): its number tells.
    ADOTable1->GotoBookmark(known->second);
    if (ADOTable1->FieldByName("no")->AsInteger() == No) return true;
  }
  if (!ADOTable1->Locate("no", IntToStr(No), loCaseInsensitive)) {
    FTaskRows.erase(No);
    if (ADOTable1->BookmarkValid(was)) ADOTable1->GotoBookmark(was);
    return false;
  }
  FTaskRows[No] = ADOTable1->GetBookmark();
  return true;
}

void TForm1::RememberTaskRow(int No) {
  // Looking a row up ends an open edit; the one the staff have open stays theirs.
  if (ADOTable1->State() != dsBrowse) return;
  auto known = FTaskRows.find(No);
  if (known != FTaskRows.end() && ADOTable1->BookmarkValid(known->second)) return;
  TBookmark row = ADOTable1->FindBookmark("no", IntToStr(No), loCaseInsensitive);
  if (row.empty()) FTaskRows.erase(No);
  else FTaskRows[No] = row;
}

void TForm1::FireDueTasks() {
  CheckClock();
  if (FDueTasks.empty()) {
    int now = NowSeconds();
    bool due = !FTaskWrites.DueBetween(FListLoadedAt, now).empty();
    if (ADOQuery1->Active() && !ADOQuery1->IsEmpty()) {
      ADOQuery1->First();
      due = due || now >= SecondsOf(ADOQuery1->FieldByName("ptime")->AsDateTime());
    }
    if (!due) return;
    TakeDueTasks(now);
    if (FDueTasks.empty()) {
      // Every row that fell due was missed (or had played): the list moves on past them.
      ReloadTasks();
      return;
    }
  }
  while (!FDueTasks.empty()) {
    TDueTask task = FDueTasks.front();
    FDueTasks.pop_front();
    if (FireTask(task)) return;
  }
}

void TForm1::TakeDueTasks(int Now) {
  // A list read on a day after today (the wall clock went back over midnight) has nothing due.
  if (!AutoMode || FListDate > Date()) return;
  const int day = static_cast<int>(std::floor(FListDate));
  const std::set<std::pair<int, int>>& played = FPlayedSingles[day];
  std::vector<TDueTask> due;
  std::set<int> seen;
  // A row is due when its time now (which a clash may have moved) lies after From and not
  // after Now. A single task played on the list's day at the time it is meant for is not
  // taken again.
  auto consider = [&](int No, int From) {
    if (!seen.insert(No).second || FTakenTasks.count(No) || !LocateTask(No))
      return;
    int at = SecondsOf(TaskTime("ptime").value_or(0));
    if (at < From || at > Now) return;
    if (IntervalSeconds(ADOTable1) == 0 && played.count({No, OwnSeconds()})) {
      FTakenTasks.insert(No);
      if (at != OwnSeconds()) {
        app::TTaskChange back;
        back.PTime = TimeOfSeconds(OwnSeconds());
        WriteTask(No, back);
      }
      return;
    }
    due.push_back({No, at, day});
  };
  if (ADOQuery1->Active() && !ADOQuery1->IsEmpty()) {
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
      // The list is ordered by the times it was read with, and a clash only moves a row later:
      // the first row read for later than now ends the walk. A repeating row that a clash set
      // back to its window's start is not due today.
      int listed = SecondsOf(ADOQuery1->FieldByName("ptime")->AsDateTime());
      if (listed > Now) break;
      consider(ADOQuery1->FieldByName("no")->AsInteger(), listed);
    }
    ADOQuery1->First();
  }
  // A row whose new time the database has not taken is not in the list read from it.
  for (auto [no, at] : FTaskWrites.DueBetween(FListLoadedAt, Now)) consider(no, FListLoadedAt + 1);
  std::stable_sort(due.begin(), due.end(), [](const TDueTask& a, const TDueTask& b) { return a.Due < b.Due; });
  for (const TDueTask& task : due) {
    FTakenTasks.insert(task.No);
    if (Now - task.Due <= kLateTickSeconds)
      FDueTasks.push_back(task);
    else
      SkipMissedTask(task.No, Now);
  }
}

bool TForm1::IsDueTask(int No) const {
  return std::any_of(FDueTasks.begin(), FDueTasks.end(), [No](const TDueTask& t) { return t.No == No; });
}

bool TForm1::BroadcastStarted() { return IsPlaying(MediaPlayer1) || PreludeMark == "1"; }

bool TForm1::FireTask(const TDueTask& Task) {
  if (!LocateTask(Task.No)) return false;
  if (IntervalSeconds(ADOTable1) == 0) FPlayedSingles[Task.Day].insert({Task.No, OwnSeconds()});
  if (ADOTable1->FieldByName("num")->AsInteger() != 0) {
    RepeatsLeft = ADOTable1->FieldByName("num")->AsInteger();
    num1->SetEnabled(true);
    RepeatTaskNo = Task.No;
  }
  PreludeMark.clear();
  PlayingTaskNo = Task.No;
  DBGridGd1->Invalidate();
  // The sound first: playing needs no write, so a database that cannot be written now keeps
  // no announcement from playing.
  FcRapidFireButton1Click(this);
  // Then the row: when it played (only when it did), and its next time.
  LocateTask(Task.No);
  app::TTaskChange change = MoveOnAfterPlay();
  if (BroadcastStarted()) change.BackTime = TimeOfDayNow();
  WriteTask(Task.No, change);
  // The fired task is no longer pending: its time is not later than now.
  ReloadTasks();
  LocateTask(Task.No);
  return true;
}

void TForm1::SkipMissedTask(int No, int Now) {
  if (!LocateTask(No)) return;
  WriteErrorLog("错过播放时间 " + ADOTable1->FieldByName("filename")->AsString());
  app::TTaskChange change;
  if (int interval = IntervalSeconds(ADOTable1); interval != 0)
    change.PTime = change.NextTime = TimeOfSeconds(NextRepetitionAfter(ADOTable1, interval, Now));
  else if (TaskStatus() == 1)
    change.PTime = TimeOfSeconds(OwnSeconds());
  WriteTask(No, change);
}

void TForm1::DropDueTasks() {
  int now = NowSeconds();
  std::deque<TDueTask> dropped;
  dropped.swap(FDueTasks);
  for (const TDueTask& task : dropped) SkipMissedTask(task.No, now);
}

bool TForm1::TaskEditOpen() const {
  return FcGroupBox1->Enabled() || ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert;
}

void TForm1::CheckClock() {
  // What follows reads the task table again, which would drop an edit open in the parameter
  // box: it all waits for the edit's end.
  if (TaskEditOpen()) return;
  TDateTime now = Now();
  if (std::floor(now) != FToday)
    NewDay();
  else if ((FLastLook - now) * kDaySeconds > kClockStepBackSeconds)
    ClockWentBack();
  FLastLook = Now();
  if (FRecalcPending) RecalcRepeatTasks();
  // The writes the database refused, once a second at the most: each try may wait a moment
  // for a locked file.
  int64_t ms = rtl::CurrentClock().MonotonicMs();
  if (!FTaskWrites.Empty() && (FLastFlushMs < 0 || ms - FLastFlushMs >= kRetryWritesMs)) {
    FLastFlushMs = ms;
    // The rows' new times are in the file now: the list is read with them.
    if (FTaskWrites.Flush(ADOTable1)) ReloadTasks();
  }
}

void TForm1::NewDay() {
  TDateTime today = Date();
  FToday = today;
  FcLabel14->SetCaption(FormatDateTime("dddd", today));
  // Rows still in a list read on the day that ended fell due then (the machine was busy or
  // asleep over midnight): they are taken as a late tick takes them, counted from that day.
  const bool ranIntoToday = RanIntoANewDay();
  if (ranIntoToday) TakeDueTasks(NowSeconds() + kDaySeconds);
  // What played on the days either side of today is kept: the clock may go back to the day
  // before, and forward again.
  const int day = static_cast<int>(std::floor(today));
  std::erase_if(FPlayedSingles, [day](const auto& Played) { return std::abs(Played.first - day) > 1; });
  // Today's repeating tasks wait at their first repetition: from midnight on when the program
  // ran into today in automatic mode, as the list is read then; else (manual mode, or the clock
  // set back to the day before) after now, as at a start-up. The list holds today's tasks.
  RecalcRepeatTasks(ranIntoToday ? -1 : NowSeconds());
  ReloadTasks();
  // Today's slots: with slot playback on, the current or next one is armed again.
  if (N22->Checked())
    SelectCurrentTimeSlot();
  else
    OpenTodayTimeSlots();
}

void TForm1::ClockWentBack() {
  // The pending list holds rows later than the old time and the repeating rows wait for
  // repetitions after it: both are read again from the new time, as a start-up reads them.
  // A single task that played since the day began is not taken again in the repeated time.
  RecalcRepeatTasks();
  ReloadTasks();
}

void TForm1::num1Timer(TObject*) {
  if (Form2 && Form2->Timer1->Enabled()) return;
  if (MediaPlayer1->Mode() == mpStopped && RepeatsLeft != 0) {
    // The current row may have moved since the firing: the counted task itself plays. While a
    // task is open in the parameter box the row is the user's: the repeat waits for the edit's
    // end, unless the task open there is the one repeating.
    if (TaskEditOpen()) {
      if (ADOTable1->FieldByName("no")->AsInteger() != RepeatTaskNo) return;
    } else if (!LocateTask(RepeatTaskNo)) {
      CancelRepeats();
      return;
    }
    --RepeatsLeft;
    RepeatPending = 1;
    FcRapidFireButton1Click(this);
    if (BroadcastStarted()) {
      app::TTaskChange played;
      played.BackTime = TimeOfDayNow();
      WriteTask(RepeatTaskNo, played);
    }
  }
  if (RepeatsLeft == 0) num1->SetEnabled(false);
}

void TForm1::CancelRepeats() {
  RepeatPending = 0;
  RepeatsLeft = 0;
  num1->SetEnabled(false);
}

// ================================================================ broadcasts

void TForm1::FcRapidFireButton1Click(TObject* Sender) {
  if (ADOTable1->IsEmpty()) return;
  const bool backFromPrelude = Sender == Form2 && PreludeMark == "1" && FPreludeTask.No != 0;
  // Back from the prelude while a task is open in the parameter box, the row is the user's and
  // stays where it is: the waiting task plays as it was when its prelude was handed off.
  const bool asHandedOff = backFromPrelude && TaskEditOpen();
  // Otherwise the task table may have been reopened meanwhile (a recompute, a new day), so the
  // task that waits is found again by its number.
  if (backFromPrelude && !asHandedOff && !LocateTask(FPreludeTask.No)) {
    PreludeMark.clear();
    CancelRepeats();
    EndBroadcast();
    return;
  }
  // A play the user starts gives up an edit open in the parameter box; the scheduler's own plays
  // (a firing, a repeat, the prelude's end) leave it to the user.
  const bool byScheduler = Sender == this || Sender == Form2;
  if (!byScheduler && (ADOTable1->State() == dsEdit || ADOTable1->State() == dsInsert)) BitBtn2Click(this);
  const TTaskSound task = asHandedOff ? FPreludeTask : CurrentTaskSound();
  FcRapidFireButton1->SetVisible(false);
  FcRapidFireButton2->SetVisible(true);
  if (Form2->FcCheckBox3->Checked()) {
    T_music->SetEnabled(false);
    if (IsPlaying(MediaPlayer2)) MediaPlayer2->Pause();
  }
  if (IsPlaying(MediaPlayer1)) {
    // A broadcast still waiting for its file gives way to this one: it never played, and its
    // repeats end with it (a firing has armed this task's own already).
    if (MediaPlayer1->Opening()) {
      WriteErrorLog("广播播放异常！ " + FBroadcastName + " The file did not answer before the next broadcast: " +
                    Trim(MediaPlayer1->FileName()));
      if (RepeatTaskNo != task.No) CancelRepeats();
    }
    MediaPlayer1->Close();
  }
  PreludePath = task.PreludePath;
  FcPanel6_music->SetVisible(false);
  FcPanel1->SetVisible(true);
  if (IsPaused(MediaPlayer1)) {
    SetMixerVolume(static_cast<uint16_t>(BroadcastLevel() * kLevelStep));
    MediaPlayer1->Resume();
  } else {
    if (Form2->FcCheckBox6->Checked() && PreludeMark != "1" && task.BeFrom) {
      PreludeMark = "1";
      FPreludeTask = task;
      // The bar's elapsed time is this broadcast's from now on, not where the last one ended.
      FcLabel12->SetCaption("00:00");
      Form2->FcRapidFireButton1Click(this);
      return;
    }
    PreludeMark.clear();
    SetMixerVolume(static_cast<uint16_t>(BroadcastLevel() * kLevelStep));
    try {
      FBroadcastName = task.Name;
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
    }
  }
  Timer1->SetEnabled(true);
  FcRapidFireButton1->SetEnabled(false);
  FcRapidFireButton2->SetEnabled(true);
  FcRapidFireButton3->SetEnabled(true);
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
  const MCIERROR code = MediaPlayer1->Error();
  if (code == MCIERR_FILE_NOT_FOUND || code == MCIERR_MISSING_PARAMETER) {
    WriteErrorLog("广播播放异常！ " + Trim(MediaPlayer1->FileName()));
  } else if (code == MCIERR_DEVICE_NOT_READY) {
    // Starting the program again brings no share or disk back: the companion is not started.
    WriteErrorLog("广播播放异常！ " + FBroadcastName + " " + MediaPlayer1->ErrorMessage());
  } else {
    WriteErrorLog("广播播放异常！ " + FBroadcastName);
    StartRestartCompanion();
    return false;
  }
  // Nothing to play: the broadcast ends at once, and its repeats with it.
  CancelRepeats();
  EndBroadcast();
  return true;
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

void TForm1::FcRapidFireButton3Click(TObject*) {
  if (!IsPlaying(MediaPlayer1) && !IsPaused(MediaPlayer1)) return;
  CancelRepeats();
  MediaPlayer1->Stop();
  MediaPlayer1->Close();
  MediaPlayer1->SetFileName("");
  FcRapidFireButton1->SetEnabled(true);
  FcRapidFireButton2->SetEnabled(false);
  FcRapidFireButton3->SetEnabled(false);
  Timer1->SetEnabled(false);
  FcLabel12->SetCaption("00:00");
  FcRapidFireButton1->SetVisible(true);
  FcRapidFireButton2->SetVisible(false);
  if (!BringMusicBack(false)) SetMixerVolume(kFullVolume);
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
  BringMusicBack(true);
}

bool TForm1::BringMusicBack(bool ShowTitle) {
  if (!N18->Checked() || !Form2->FcCheckBox4->Checked()) return false;
  StartMusicFadeIn();
  T_music->SetEnabled(true);
  if (IsPaused(MediaPlayer2)) {
    MediaPlayer2->Resume();
    FcPanel6_music->SetVisible(true);
    FcPanel1->SetVisible(false);
    if (ShowTitle && !ADOQuery3_music->IsEmpty())
      FcLabel17->SetCaption(Trim(ADOQuery3_music->FieldByName("name")->AsString()) + "        ");
  } else {
    FcRapidFireButton10Click(this);
  }
  return true;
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

// ================================================================ background music

int TForm1::ResumeKey() const {
  if (CategoryFilterOn != 1 || ADOQuery3_music->IsEmpty()) return 0;
  return ADOQuery3_music->FieldByName("status")->AsInteger();
}

void TForm1::FcRapidFireButton10Click(TObject*) {
  if (!ADOQuery3_music->Active() || ADOQuery3_music->IsEmpty() || !N18->Checked() || IsPlaying(MediaPlayer1) ||
      (Form2 && IsPlaying(Form2->MediaPlayer1)))
    return;
  if (IsPlaying(MediaPlayer2)) MediaPlayer2->Close();
  SetMixerVolume(static_cast<uint16_t>(MusicLevel() * kLevelStep));
  FcPanel6_music->SetVisible(true);
  FcPanel1->SetVisible(false);
  DBGridGd3->Invalidate();
  if (IsPaused(MediaPlayer2)) {
    StartMusicFadeIn();
    MediaPlayer2->Resume();
  } else if (!PlayCurrentSong()) {
    return;
  }
  FcRapidFireButton10->SetVisible(false);
  FcRapidFireButton12->SetVisible(true);
  T_music->SetEnabled(true);
  FcRapidFireButton10->SetEnabled(false);
  FcRapidFireButton12->SetEnabled(true);
  FcRapidFireButton11->SetEnabled(true);
}

bool TForm1::PlayCurrentSong() {
  bool resume = ResumeRequested == 1;
  int resumePosition = 0;
  if (resume) {
    if (ADOQuery3_music_po->Locate("idset", ResumeKey(), 0)) {
      resumePosition = ADOQuery3_music_po->FieldByName("Position")->AsInteger();
      ADOQuery3_music->Locate("id", ADOQuery3_music_po->FieldByName("id")->AsInteger(), 0);
    }
  }
  try {
    while (!ADOQuery3_music->IsEmpty()) {
      // Only a file known to be missing goes: one that does not answer now stays, and its
      // open meets it.
      if (media::LookAtFile(Trim(ADOQuery3_music->FieldByName("namepath")->AsString())) != media::TFileLook::Missing)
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
    DBGridGd3->Invalidate();
    MediaPlayer2->Close();
    MediaPlayer2->SetFileName(ADOQuery3_music->FieldByName("namepath")->AsString());
    MediaPlayer2->Open();
    FcLabel17->SetCaption(Trim(name) + "        ");
    if (resume) {
      MediaPlayer2->SetPosition(resumePosition);
      ResumeRequested = 0;
    }
    StartMusicFadeIn();
    MediaPlayer2->Play();
    SaveMusicPosition();
    LastMusicId = ADOQuery3_music->FieldByName("id")->AsInteger();
    // A song whose file has not answered yet counts once it plays.
    if (MediaPlayer2->DeviceID() != 0) FMusicFailures = 0;
    FSongName = name;
    return true;
  } catch (const Exception& E) {
    SongFailed(E.Message(), name, MediaPlayer2->Error() == MCIERR_DEVICE_NOT_READY);
    return false;
  }
}

void TForm1::SongFailed(const std::string& Message, const std::string& Name, bool Stalled) {
  WriteErrorLog("音乐播放异常！  " + Message + " " + Name);
  ResumeRequested = 0;
  if (++FMusicFailures == 1) {
    // One song that cannot be opened is passed over; a second in a row ends the music.
    MoveToNextSong();
    FcRapidFireButton10Click(this);
    return;
  }
  FMusicFailures = 0;
  ResetMusicPlayer();
  T_music_vo_add->SetEnabled(false);
  SetMixerVolume(kFullVolume);
  // Starting the program again brings no share or disk back.
  if (!Stalled) StartRestartCompanion();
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
  if (FadeStep == 0) {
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
    SetMixerVolume(kFullVolume);
    ResetMusicPlayer();
    if (!ADOQuery3_music->IsEmpty() && N17->Checked()) {
      ADOQuery3_music->Locate("id", LastMusicId, 0);
      MoveToNextSong();
      FcRapidFireButton10Click(this);
    }
  }
  FcLabel16->SetCaption(ElapsedText(MediaPlayer2->Position()));
}

void TForm1::FcRapidFireButton11Click(TObject*) {
  if (!IsPlaying(MediaPlayer2) && !IsPaused(MediaPlayer2)) return;
  SaveMusicPosition();
  MediaPlayer2->Stop();
  ResetMusicPlayer();
  FcLabel16->SetCaption("00:00/00:00");
  SetMixerVolume(kFullVolume);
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
    if (ADOQuery3_music_po->Locate("idset", ResumeKey(), 0))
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

void TForm1::UpdateMusicPosition() {
  ADOQuery3_music_po->Edit();
  ADOQuery3_music_po->FieldByName("id")->SetAsInteger(SavedMusicId());
  ADOQuery3_music_po->FieldByName("FileName")->SetAsString(MediaPlayer2->FileName());
  ADOQuery3_music_po->FieldByName("Position")->SetAsInteger(MediaPlayer2->Position());
  ADOQuery3_music_po->Post();
}

void TForm1::AppendMusicPosition() {
  int key = ResumeKey();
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
  if (ADOQuery3_music->Active() && !ADOQuery3_music->IsEmpty()) FcRapidFireButton10Click(this);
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

void TForm1::SelectCurrentTimeSlot() {
  OpenTodayTimeSlots();
  if (music_type->IsEmpty()) {
    LoadMusicByCategory(0, false);
    T_musictype->SetEnabled(false);
    return;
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
      return;
    }
    if (SecondsOf(end) > now) {
      SlotStart = start;
      SlotEnd = end;
      LoadMusicByCategory(music_type->FieldByName("idset")->AsInteger(), true);
      T_musictype->SetEnabled(true);
      return;
    }
  }
  LoadMusicByCategory(0, false);
  T_musictype->SetEnabled(false);
}

void TForm1::T_musictypeTimer(TObject*) {
  if (!N22->Checked()) return;
  CheckClock();
  std::string now = HMS(Time());
  if (now == HMS(SlotEnd) || now == HMS(SlotStart)) {
    ResumeRequested = 1;
    SelectCurrentTimeSlot();
    FcRapidFireButton10Click(this);
  }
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
    FcRapidFireButton10Click(this);
    N27->SetEnabled(false);
    N29->SetEnabled(false);
  }
}

void TForm1::N27Click(TObject*) {
  ResumeRequested = 1;
  CategoryFilterOn = 0;
  LoadAllMusic();
  FcRapidFireButton10Click(this);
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

// ================================================================ the task list and the parameter box

void TForm1::N2Click(TObject*) {
  if (!FcOpenDialog1->Execute()) return;
  TStrings* files = FcOpenDialog1->Files();
  for (int i = 0; i < files->Count(); ++i) {
    std::string path = (*files)[i];
    ADOTable1->Append();
    ADOTable1->FieldByName("use")->SetAsBoolean(true);
    ADOTable1->FieldByName("filename")->SetAsString(ChangeFileExt(ExtractFileName(path), ""));
    ADOTable1->FieldByName("filenameall")->SetAsString(path);
    ADOTable1->FieldByName("timel")->SetAsString(GetMediaLengthText(path));
    ADOTable1->Post();
    ADOTable1->Refresh();
  }
  ADOTable1->Close();
  ADOTable1->Open();
  ReloadTasks();
}

void TForm1::DeleteSelectedTasks(bool ToRecycleBin) {
  if (ADOTable1->IsEmpty()) return;
  if (ADOTable1->FieldByName("no")->AsInteger() == PlayingTaskNo) FcRapidFireButton3Click(this);
  if (ToRecycleBin) RecycleSelectedFiles("0", ADOTable1, DBGridGd1, ADOQuery3_music);
  DBGridGd1->SelectedRows()->Delete();
  ReloadTasks();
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
  ADOTable1->FieldByName("befromname")->SetAsString(ExtractFileName(path));
  ADOTable1->FieldByName("befrompath")->SetAsString(path);
  FcDBCheckBox4->SetReadOnly(false);
}

void TForm1::FcDBButtonEdit1DblClick(TObject*) {
  std::string path = Trim(ADOTable1->FieldByName("befrompath")->AsString());
  // A file that does not answer now is the prelude player's to wait for, not the window's.
  if (Trim(FcDBButtonEdit1->Text()).empty() || media::LookAtFile(path) == media::TFileLook::Missing) return;
  PreludePath = path;
  Form2->FcRapidFireButton1Click(this);
}

void TForm1::FcDBCheckBox4Click(TObject*) {
  if (!FcDBCheckBox4->Checked()) return;
  // Only a file known to be missing unticks the box: one on a share that does not answer now
  // keeps it (its play gives it up when it still does not answer then), and the window is not
  // held waiting for it.
  if (!Trim(ADOTable1->FieldByName("befromname")->AsString()).empty() &&
      media::LookAtFile(Trim(ADOTable1->FieldByName("befrompath")->AsString())) != media::TFileLook::Missing)
    return;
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
  if (IsPlaying(MediaPlayer2)) return;
  FcPanel6_music->SetVisible(false);
  FcPanel1->SetVisible(true);
}

void TForm1::TabSheet2Show(TObject*) { FcPageControl1->SetPopupMenu(nullptr); }

void TForm1::TabSheet3Show(TObject*) {
  FcPageControl1->SetPopupMenu(PopupMenu4_music);
  if (IsPlaying(MediaPlayer1)) return;
  FcPanel1->SetVisible(false);
  FcPanel6_music->SetVisible(true);
}

void TForm1::TabSheet4Show(TObject*) { FcPageControl1->SetPopupMenu(PopupMenu4musictype); }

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
    AddFolderSongs(folder, true, name, [this](const std::string& Path, const std::string& Length) {
      AppendSong(Path, Length, false);
    });
    ADOQuery3_music->Refresh();
  } catch (const Exception&) {
    if (ADOQuery3_music->State() == dsInsert) ADOQuery3_music->Cancel();
    WriteErrorLog("添加文件夹歌曲列表异常！ " + IncludeTrailingPathDelimiter(folder) + name);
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

// ================================================================ volume

void TForm1::FcSpinEdit1Change(TObject*) {
  WriteConfigValue(1, FcSpinEdit1->Text());
  SetMixerVolume(static_cast<uint16_t>(BroadcastLevel() * kLevelStep));
}

void TForm1::FcSpinEdit2Change(TObject*) {
  WriteConfigValue(2, FcSpinEdit2->Text());
  SetMixerVolume(static_cast<uint16_t>(MusicLevel() * kLevelStep));
}

void TForm1::RecycleSelectedFiles(const std::string& Kind, TADOTable* Tasks, TDBGridGd* Grid, TADOQuery* Music) {
  TBookmarkListGd* rows = Grid->SelectedRows();
  for (int i = 0; i < rows->Count(); ++i) {
    std::string path;
    if (Kind == "0") {
      Tasks->GotoBookmark(rows->Items(i));
      path = Tasks->FieldByName("filenameall")->AsString();
    } else {
      Music->GotoBookmark(rows->Items(i));
      path = Music->FieldByName("namepath")->AsString();
    }
    DeleteToRecycleBin(path);
  }
}
