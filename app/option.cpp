#include "app/option.h"

#include "app/Pictures.h"
#include "app/Unit1.h"
#include "app/Volume.h"
#include "platform/classes/TypeInfo.h"
#include "platform/controls/Dialogs.h"
#include "platform/os/Input.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "platform/os/WindowPos.h"
#include "platform/shell/Registry.h"
#include "platform/shell/ShellApi.h"

TForm2* Form2 = nullptr;

static const classes::TPublished<TForm2, TForm> Form2Info([](classes::TPublisher<TForm2>& p) {
#define FIELD(name) p.Field(#name, &TForm2::name)
  FIELD(FcPanel1); FIELD(FcPanel3); FIELD(Image1); FIELD(FcLabel13); FIELD(FcLabel2); FIELD(FcRapidFireButton7);
  FIELD(FcRapidFireButton1); FIELD(FcRapidFireButton3);
  FIELD(FcCheckBox1); FIELD(FcCheckBox2); FIELD(FcCheckBox3); FIELD(FcCheckBox4); FIELD(FcCheckBox5);
  FIELD(FcCheckBox6); FIELD(FcCheckBox7); FIELD(FcCheckBox8); FIELD(FcCheckBox9); FIELD(FcCheckBox10);
  FIELD(FcDateTimeEdit1); FIELD(FcDateTimeEdit2); FIELD(FcDateTimeEdit3); FIELD(FcDateTimeEdit4);
  FIELD(FcDateTimeEdit5); FIELD(FcDateTimeEdit6); FIELD(FcButtonEdit1); FIELD(FcSpinner1);
  FIELD(FcBitBtn1); FIELD(FcBitBtn2); FIELD(FcBitBtn3); FIELD(MediaPlayer1); FIELD(FcOpenDialog1);
  FIELD(Timer1); FIELD(Timer2); FIELD(Timer3);
#undef FIELD
  p.Method("FormCreate", &TForm2::FormCreate);
  p.Method("Image1MouseMove", &TForm2::Image1MouseMove);
  p.Method("FcRapidFireButton1Click", &TForm2::FcRapidFireButton1Click);
  p.Method("FcRapidFireButton3Click", &TForm2::FcRapidFireButton3Click);
  p.Method("Timer1Timer", &TForm2::Timer1Timer);
  p.Method("Timer2Timer", &TForm2::Timer2Timer);
  p.Method("Timer3Timer", &TForm2::Timer3Timer);
  p.Method("FcRapidFireButton7Click", &TForm2::FcRapidFireButton7Click);
  p.Method("FcBitBtn3Click", &TForm2::FcBitBtn3Click);
  p.Method("FcBitBtn1Click", &TForm2::FcBitBtn1Click);
  p.Method("FcBitBtn2Click", &TForm2::FcBitBtn2Click);
  p.Method("FcButtonEdit1ButtonClick", &TForm2::FcButtonEdit1ButtonClick);
  p.Method("FcButtonEdit1MouseLeave", &TForm2::FcButtonEdit1MouseLeave);
  p.Method("FcDateTimeEdit5KeyPress", &TForm2::FcDateTimeEdit5KeyPress);
  p.Method("FcDateTimeEdit5KeyDown", &TForm2::FcDateTimeEdit5KeyDown);
  p.Method("FormActivate", &TForm2::FormActivate);
});

namespace {
std::string HMS(TDateTime Value) { return FormatDateTime("hh:nn:ss", Value); }
double TimeOfDay(TDateTime Value) { return Value - static_cast<long long>(Value); }
std::string ConfigPath() { return ExtractFilePath(Application->ExeName()) + "config.ini"; }
const char* YesNo(bool Value) { return Value ? "是" : "否"; }
const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// "是" while "播放时先播放：" is ticked, with or without a prelude file of the options.
const char* kPreludeOnKey = "播放时先播放开启";
}  // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {}

TForm2::~TForm2() {
  DestroyComponents();
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::Loaded() {
  TForm::Loaded();
  // The time actions compare the time of day to the second: their check ticks just after
  // each wall second.
  Timer3->SetWallAligned(true);
  app::SetTitlePicture(Image1, FcPanel3->Color());
  app::SetButtonGlyph(FcRapidFireButton7, app::TGlyphKind::Close);
  app::SetButtonGlyph(FcRapidFireButton1, app::TGlyphKind::Play);
  app::SetButtonGlyph(FcRapidFireButton3, app::TGlyphKind::Stop);
  MediaPlayer1->OnOpenFailed = [this](TObject*) { PreludeFailed(); };
}

void TForm2::Image1MouseMove(TObject*, TShiftState, int, int) {
  ReleaseCapture();
  SendMessage(Handle(), WM_SYSCOMMAND, 0xF012, 0);
}

void TForm2::FormCreate(TObject*) {
  Form2 = this;
  LoadOptions();
}

void TForm2::LoadOptions() {
  std::string path = ConfigPath();
  if (!FileExists(path)) return;
  TIniFile ini(path);
  auto has = [&](const char* key) { return ini.ValueExists("set", key); };
  auto text = [&](const char* key) { return ini.ReadString("set", key, ""); };
  auto yesNo = [&](const char* key, TFcCheckBox* box) {
    if (has(key)) box->SetChecked(text(key) == "是");
  };
  auto timeOrOff = [&](const char* key, TFcCheckBox* box, TFcDateTimeEdit* edit) {
    if (!has(key)) return;
    std::string value = text(key);
    box->SetChecked(!value.empty());
    if (!value.empty()) edit->SetTime(StrToTime(value));
  };
  auto time = [&](const char* key, TFcDateTimeEdit* edit) {
    if (has(key)) edit->SetTime(StrToTime(text(key)));
  };
  yesNo("随机启动", FcCheckBox1);
  yesNo("自动运行", FcCheckBox2);
  timeOrOff("自动关闭时间", FcCheckBox5, FcDateTimeEdit1);
  timeOrOff("自动关机时间", FcCheckBox9, FcDateTimeEdit5);
  // "播放时先播放" is the options' prelude file, empty while the option is off: a file ticks the
  // box, an empty value unticks it. The option may be on with no file of the options' own
  // (tasks with a prelude of their own play theirs): kPreludeOnKey keeps the tick, and where
  // the file has it, it decides the box. A file written without it reads as ever.
  if (has("播放时先播放")) {
    std::string prelude = text("播放时先播放");
    FcCheckBox6->SetChecked(!prelude.empty());
    if (!prelude.empty()) {
      // A bare file name is one beside the program (a backslash is part of a name here).
      if (prelude.find('/') == std::string::npos) prelude = ExtractFilePath(Application->ExeName()) + prelude;
      FcButtonEdit1->SetText(prelude);
    }
  }
  yesNo(kPreludeOnKey, FcCheckBox6);
  if (has("前奏音量")) FcSpinner1->SetValue(StrToInt(text("前奏音量")));
  yesNo("播放时暂停音乐", FcCheckBox3);
  yesNo("播放完播放音乐", FcCheckBox4);
  yesNo("随程序启动播放音乐时间段", FcCheckBox8);
  time("播放音乐启动时间段起", FcDateTimeEdit2);
  time("播放音乐启动时间段止", FcDateTimeEdit3);
  yesNo("指定播放音乐启动时间", FcCheckBox7);
  time("播放音乐启动指定时间", FcDateTimeEdit4);
  yesNo("音乐关闭", FcCheckBox10);
  time("音乐关闭时间", FcDateTimeEdit6);
}

void TForm2::SaveOptions() {
  TIniFile ini(ConfigPath());
  auto time = [](TFcDateTimeEdit* Edit) { return TimeToStr(Edit->Time()); };
  ini.WriteString("set", "随机启动", YesNo(FcCheckBox1->Checked()));
  ApplyAutostart();
  ini.WriteString("set", "自动运行", YesNo(FcCheckBox2->Checked()));
  ini.WriteString("set", "自动关闭时间", FcCheckBox5->Checked() ? time(FcDateTimeEdit1) : "");
  ini.WriteString("set", "自动关机时间", FcCheckBox9->Checked() ? time(FcDateTimeEdit5) : "");
  ini.WriteString("set", "播放时先播放", FcCheckBox6->Checked() ? FcButtonEdit1->Text() : "");
  ini.WriteString("set", kPreludeOnKey, YesNo(FcCheckBox6->Checked()));
  ini.WriteString("set", "前奏音量", IntToStr(FcSpinner1->Value()));
  ini.WriteString("set", "播放时暂停音乐", YesNo(FcCheckBox3->Checked()));
  ini.WriteString("set", "播放完播放音乐", YesNo(FcCheckBox4->Checked()));
  ini.WriteString("set", "随程序启动播放音乐时间段", YesNo(FcCheckBox8->Checked()));
  ini.WriteString("set", "播放音乐启动时间段起", time(FcDateTimeEdit2));
  ini.WriteString("set", "播放音乐启动时间段止", time(FcDateTimeEdit3));
  ini.WriteString("set", "指定播放音乐启动时间", YesNo(FcCheckBox7->Checked()));
  ini.WriteString("set", "播放音乐启动指定时间", time(FcDateTimeEdit4));
  ini.WriteString("set", "音乐关闭", YesNo(FcCheckBox10->Checked()));
  ini.WriteString("set", "音乐关闭时间", time(FcDateTimeEdit6));
}

void TForm2::ApplyAutostart() {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kRunKey, true)) return;
  // Starting at login is a convenience: a place that cannot be written changes nothing and
  // is not worth a message to the user.
  try {
    if (FcCheckBox1->Checked())
      reg.WriteString(Application->Title(), Application->ExeName());
    else
      reg.DeleteValue(Application->Title());
  } catch (const Exception&) {
  }
  reg.CloseKey();
}

void TForm2::FcBitBtn1Click(TObject*) { SaveOptions(); }
void TForm2::FcBitBtn2Click(TObject*) { LoadOptions(); }

void TForm2::FcButtonEdit1ButtonClick(TObject*) {
  if (FcOpenDialog1->Execute() && FcOpenDialog1->Files()->Count() > 0)
    FcButtonEdit1->SetText((*FcOpenDialog1->Files())[0]);
}

void TForm2::FcButtonEdit1MouseLeave(TObject*) { FcButtonEdit1->SetHint(FcButtonEdit1->Text()); }

void TForm2::FcDateTimeEdit5KeyPress(TObject*, char32_t& Key) { Key = 0; }

void TForm2::FcDateTimeEdit5KeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) Key = 0;
}

void TForm2::FormActivate(TObject*) {
  int lowest = Screen->Height() - Height() - 40;
  if (Top() > lowest) SetTop(lowest);
}

// ---------------------------------------------------------------- the prelude

void TForm2::FcRapidFireButton1Click(TObject* Sender) {
  SetMixerVolume(static_cast<uint16_t>(FcSpinner1->Value() * kPreludeStep));
  // The window's own play button previews the options' file, which may be none.
  Form1->PreludePath = Sender == FcRapidFireButton1 ? FcButtonEdit1->Text() : PreludeFile(Form1->PreludePath);
  try {
    MediaPlayer1->Close();
    MediaPlayer1->SetFileName(Form1->PreludePath);
    // Looked at on a thread of its own; a failure after this returned comes to PreludeFailed.
    MediaPlayer1->Open();
    MediaPlayer1->Play();
  } catch (const Exception&) {
    if (PreludeFailed()) return;
  }
  Timer1->SetEnabled(true);
  FcRapidFireButton1->SetEnabled(false);
  FcRapidFireButton3->SetEnabled(true);
}

bool TForm2::PreludeFailed() {
  const MCIERROR code = MediaPlayer1->Error();
  if (IsFileError(code)) {
    // A missing prelude is passed over without a word; one whose file fails otherwise is named
    // with why. A restart mends no file.
    if (code != MCIERR_FILE_NOT_FOUND && code != MCIERR_MISSING_PARAMETER)
      Form1->WriteErrorLog("广播播放异常！ " + FileNameOf(Trim(MediaPlayer1->FileName())) + " " +
                           MediaPlayer1->ErrorMessage());
    EndPrelude();
    return true;
  }
  ShellExecuteA(Handle(), "open", (ExtractFilePath(Application->ExeName()) + "quorvex.exe").c_str(), nullptr,
                nullptr, SW_SHOWNORMAL);
  Application->MessageBox("系统播放异常！\r\r稍后程序自动关闭并重新运行。", "播放异常", MB_ICONERROR);
  return false;
}

std::string TForm2::PreludeFile(const std::string& TaskPrelude) {
  const std::string options = FcButtonEdit1->Text();
  // With no file of the options' own, the window being active changes nothing: the task's jingle
  // plays, and the one made ready for it ahead is the one that plays.
  if (Trim(TaskPrelude).empty() || (Screen->ActiveCustomForm() == this && !Trim(options).empty())) return options;
  return TaskPrelude;
}

void TForm2::FcRapidFireButton3Click(TObject*) {
  // A broadcast waiting for this prelude ends with it, as the main window's stop ends it (which
  // clears the mark and comes back here).
  if (Form1->PreludeMark == "1") {
    Form1->FcRapidFireButton3Click(this);
    return;
  }
  StopPrelude();
  // The stopped prelude's file goes with it.
  MediaPlayer1->Close();
}

void TForm2::StopPrelude() {
  MediaPlayer1->Stop();
  FcRapidFireButton1->SetEnabled(true);
  FcRapidFireButton3->SetEnabled(false);
  Timer1->SetEnabled(false);
}

void TForm2::Timer1Timer(TObject*) {
  if (MediaPlayer1->Mode() != mpStopped) return;
  EndPrelude();
}

void TForm2::EndPrelude() {
  Timer1->SetEnabled(false);
  SetMixerVolume(kFullVolume);
  FcRapidFireButton1->SetEnabled(true);
  FcRapidFireButton3->SetEnabled(false);
  if (Form1->PreludeMark == "1") Form1->FcRapidFireButton1Click(this);
  // The ended prelude's stream goes once the announcement has started, not at the next
  // prelude's start, where tearing it down would hold up that broadcast.
  MediaPlayer1->Close();
}

// ---------------------------------------------------------------- music at start-up, time actions

void TForm2::Timer2Timer(TObject*) {
  Timer2->SetEnabled(false);
  if (!FcCheckBox2->Checked() || !FcCheckBox8->Checked()) return;
  double now = TimeOfDay(Time());
  if (!(TimeOfDay(FcDateTimeEdit2->Time()) <= now && now <= TimeOfDay(FcDateTimeEdit3->Time()))) return;
  Form1->ResumeRequested = 1;
  if (Form1->N22->Checked()) Form1->SelectCurrentTimeSlot();
  Form1->StartMusic(TForm1::TMusicStart::AtItsTime);
}

void TForm2::Timer3Timer(TObject*) {
  // This check runs for the whole run: a new day reaches the main window even in manual mode.
  Form1->CheckClock();
  if (++TimeActionTickCount > 3600) {
    TADOQuery* pending = Form1->ADOQuery1;
    if (pending->Active() && !pending->IsEmpty() &&
        HMS(pending->FieldByName("ptime")->AsDateTime()) < HMS(Time()))
      Form1->RecalcRepeatTasks();
    TimeActionTickCount = 0;
  }
  if (TimeActionDue(FcCheckBox7, FcDateTimeEdit4, FLastMusicStart)) {
    Form1->ResumeRequested = 1;
    if (Form1->N22->Checked()) Form1->SelectCurrentTimeSlot();
    Form1->StartMusic(TForm1::TMusicStart::AtItsTime);
  }
  if (TimeActionDue(FcCheckBox10, FcDateTimeEdit6, FLastMusicStop)) Form1->StopMusicUntilItsStart();
  if (TimeActionDue(FcCheckBox5, FcDateTimeEdit1, FLastClose)) {
    Form1->FcRapidFireButton11Click(this);
    // No question at the configured time; the volume is left as the program found it.
    Form1->OnClose = nullptr;
    Form1->CloseDownSchedule();
    SetMixerVolume(kFullVolume);
    Form1->Close();
  }
  if (TimeActionDue(FcCheckBox9, FcDateTimeEdit5, FLastShutdown))
    ShellExecuteA(Handle(), "open", "shutdown.exe", "-s -f -t 10", nullptr, SW_SHOWNORMAL);
}

bool TForm2::TimeActionDue(TFcCheckBox* Box, TFcDateTimeEdit* Edit, std::string& Last) {
  if (!Box->Checked() || HMS(Time()) != HMS(Edit->Time())) return false;
  // The date is part of the mark: the same second tomorrow runs the action again.
  std::string second = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
  if (second == Last) return false;
  Last = second;
  return true;
}

void TForm2::FcRapidFireButton7Click(TObject*) { Close(); }
void TForm2::FcBitBtn3Click(TObject*) { Close(); }
