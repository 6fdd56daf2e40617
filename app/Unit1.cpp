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

TForm1* Form1 = nullptr;

using namespace unit1;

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
  // A file that answers only after its play began can still fail, and a play after it began
  // (a read of its file, its decoder, the sound output): the players say so here.
  MediaPlayer1->OnOpenFailed = [this](TObject*) { BroadcastFailed(); };
  MediaPlayer2->OnOpenFailed = [this](TObject*) {
    if (!ADOQuery3_music->Active() || ADOQuery3_music->IsEmpty()) return;
    ADOQuery3_music->Locate("id", PlayingMusicId, 0);
    SongFailed(MediaPlayer2->ErrorMessage(), FSongName, IsFileError(MediaPlayer2->Error()));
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
  CloseDownSchedule();
  SetMixerVolume(kFullVolume);
}

void TForm1::CloseDownSchedule() {
  GiveUpOpenEdit();
  GiveUpRepeats();
  WriteKeptTasks();
}

void TForm1::GiveUpOpenEdit() {
  if (!TaskEditOpen()) return;
  // An edit left open in the parameter box ends unsaved with the program, as it always has
  // (given up first, so that looking up rows does not post it). Its "保存" would have gone
  // back to automatic mode when the edit began there or the options ask for it, and logged
  // the tasks that fell due meanwhile as missed: the end logs them so.
  const bool automatic = FEditWasAuto || Form2->FcCheckBox2->Checked();
  BitBtn2Click(this);
  if (!automatic) return;
  ShowMode(true);
  // A list read on a day the edit ran out of holds that day's rows, all of them past now.
  TakeDueTasks(FListDate < Date() ? NowSeconds() + kDaySeconds : NowSeconds());
  DropDueTasks();
}

void TForm1::GiveUpRepeats() {
  if (RepeatsLeft <= 0) return;
  const int left = RepeatsLeft;
  CancelRepeats();
  TKeepTaskRow keep(this);
  if (!LocateTask(RepeatTaskNo)) return;
  const std::string name = ADOTable1->FieldByName("filename")->AsString();
  for (int i = 0; i < left; ++i) WriteErrorLog("重复播放放弃！ " + name);
}

void TForm1::WriteKeptTasks() {
  if (FTaskWrites.Empty()) return;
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
  // The paths are read first: a file on a share that does not answer is waited for with the
  // program running (its scheduler moves the task table's cursor meanwhile).
  TBookmarkListGd* rows = Grid->SelectedRows();
  std::vector<std::string> paths;
  for (int i = 0; i < rows->Count(); ++i) {
    if (Kind == "0") {
      Tasks->GotoBookmark(rows->Items(i));
      paths.push_back(Tasks->FieldByName("filenameall")->AsString());
    } else {
      Music->GotoBookmark(rows->Items(i));
      paths.push_back(Music->FieldByName("namepath")->AsString());
    }
  }
  for (const std::string& path : paths) DeleteToRecycleBin(path);
}
