#include "platform/media/MPlayer.h"

#include <sys/stat.h>

#include <atomic>
#include <optional>

#include "platform/classes/TypeInfo.h"
#include "platform/media/Engine.h"
#include "platform/media/Mixer.h"
#include "platform/os/Timers.h"
#include "platform/os/Window.h"
#include "platform/rtl/Clock.h"

namespace {

std::atomic<MCIDEVICEID> gNextDevice{0x1000};

MCIERROR CodeOf(media::FailureKind kind) {
  switch (kind) {
    case media::FailureKind::FileNotFound: return MCIERR_FILE_NOT_FOUND;
    case media::FailureKind::CannotDecode: return MCIERR_INVALID_FILE;
    case media::FailureKind::NoOutput: return MCIERR_HARDWARE;
    case media::FailureKind::TimedOut: return MCIERR_DEVICE_NOT_READY;
    default: return MCIERR_INTERNAL;
  }
}

constexpr uint32_t kWaitStepMs = 10;
constexpr int64_t kWaitMarginMs = 5000;
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchIntervalMs = 50;
constexpr UINT_PTR kIdleTimer = 2;
constexpr UINT_PTR kPreparedTimer = 3;

// What tells one state of a file from another: where it lives, its size and its last change.
struct TFileMark {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = -1;
  int64_t ChangedNs = 0;
  bool operator==(const TFileMark&) const = default;
};

std::optional<TFileMark> MarkOf(const std::string& Path) {
  struct stat st{};
  if (stat(Path.c_str(), &st) != 0) return std::nullopt;
  return TFileMark{st.st_dev, st.st_ino, st.st_size,
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

struct TMediaPlayer::TPrepared {
  std::string Path;
  TFileMark Mark;
  std::unique_ptr<media::Stream> Stream;
};

// What a window definition sets on a player.
static const classes::TPublished<TMediaPlayer, TComponent> MediaPlayerInfo([](auto& p) {
  p.String("FileName", &TMediaPlayer::FileName, &TMediaPlayer::SetFileName);
  p.Bool("AutoOpen", &TMediaPlayer::AutoOpen, &TMediaPlayer::SetAutoOpen).Default(false);
  p.Bool("AutoRewind", &TMediaPlayer::AutoRewind, &TMediaPlayer::SetAutoRewind).Default(true);
  p.Bool("Enabled", &TMediaPlayer::Enabled, &TMediaPlayer::SetEnabled).Default(true);
  p.Bool("Visible", &TMediaPlayer::Visible, &TMediaPlayer::SetVisible).Default(true);
  p.Event("OnNotify", &TMediaPlayer::OnNotify);
});

TMediaPlayer::TMediaPlayer(TComponent* AOwner) : TComponent(AOwner) {
  media::AddGainListener(this, [this](double gain) { ApplyGain(gain); });
}

TMediaPlayer::~TMediaPlayer() {
  media::RemoveGainListener(this);
  if (FWatchWindow) DeallocateHWnd(FWatchWindow);
  FStream.reset();
  FPrepared.reset();
}

HWND TMediaPlayer::WatchWindow() {
  if (!FWatchWindow) {
    FWatchWindow = AllocateHWnd([this](TMessage& Message) {
      if (Message.Msg != WM_TIMER) {
        Message.Result = DefWindowProc(FWatchWindow, Message.Msg, Message.WParam, Message.LParam);
      } else if (Message.WParam == kWatchTimer) {
        CheckCompletion();
      } else if (Message.WParam == kIdleTimer) {
        KillTimer(FWatchWindow, kIdleTimer);
        if (FStream && !FPlaying) FStream->Release();
      } else if (Message.WParam == kPreparedTimer) {
        DropPrepared();
      }
    });
    // Names the player in the loop's wake-up counts.
    SetWindowText(FWatchWindow, "TMediaPlayer " + Name());
  }
  return FWatchWindow;
}

void TMediaPlayer::WatchCompletion(bool On) {
  if (On) SetTimer(WatchWindow(), kWatchTimer, kWatchIntervalMs, nullptr);
  else if (FWatchWindow) KillTimer(FWatchWindow, kWatchTimer);
}

void TMediaPlayer::WatchIdle() {
  if (FStream && !FPlaying) SetTimer(WatchWindow(), kIdleTimer, kReleaseAfterMs, nullptr);
  else if (FWatchWindow) KillTimer(FWatchWindow, kIdleTimer);
}

void TMediaPlayer::Raise(MCIERROR code, const std::string& message) {
  FError = code;
  FErrorMessage = message;
  FWait = false;
  throw EMCIDeviceError(message);
}

void TMediaPlayer::Succeeded() {
  FError = 0;
  FErrorMessage.clear();
}

// Wait and Notify apply to one command.
void TMediaPlayer::EndCommand() {
  FWait = false;
  FNotify = false;
}

void TMediaPlayer::RequireOpen() {
  if (!FStream) Raise(MCIERR_INVALID_DEVICE_ID, "No MCI device open");
}

void TMediaPlayer::ApplyGain(double gain) {
  if (FStream) FStream->SetGain(gain);
}

void TMediaPlayer::FinishNotify(TMPNotifyValues Value) {
  if (!FNotifyPending) return;
  FNotifyPending = false;
  WatchCompletion(false);
  FNotifyValue = Value;
  if (OnNotify) OnNotify(this);
}

void TMediaPlayer::Open() {
  Close();
  if (FFileName.empty()) Raise(MCIERR_MISSING_PARAMETER, "No file name was given to open");
  try {
    FStream = TakePrepared();
    if (!FStream) FStream = media::CurrentEngine().Open(FFileName);
  } catch (const media::Failure& e) {
    FStream.reset();
    Raise(CodeOf(e.Kind()), e.what());
  } catch (const std::exception& e) {
    FStream.reset();
    Raise(MCIERR_INTERNAL, std::string("The file cannot be opened: ") + e.what());
  }
  FStream->SetGain(media::MasterGain());
  FDeviceID = ++gNextDevice;
  FPlaying = FPaused = false;
  WatchIdle();
  Succeeded();
  EndCommand();
}

void TMediaPlayer::Prepare(const std::string& Path) {
  std::optional<TFileMark> mark = MarkOf(Path);
  if (!mark) return;
  if (FPrepared && FPrepared->Path == Path && FPrepared->Mark == *mark) return;
  DropPrepared();
  try {
    FPrepared = std::make_unique<TPrepared>(TPrepared{Path, *mark, media::CurrentEngine().Open(Path)});
  } catch (const std::exception&) {
    return;  // the play meets it again, and says so
  }
  SetTimer(WatchWindow(), kPreparedTimer, kReleaseAfterMs, nullptr);
}

std::string TMediaPlayer::PreparedFile() const { return FPrepared ? FPrepared->Path : std::string(); }

std::unique_ptr<media::Stream> TMediaPlayer::TakePrepared() {
  if (!FPrepared || FPrepared->Path != FFileName) return nullptr;
  std::unique_ptr<TPrepared> prepared = std::move(FPrepared);
  if (FWatchWindow) KillTimer(FWatchWindow, kPreparedTimer);
  // A file written again or replaced since is opened anew; one that went fails as it would.
  if (MarkOf(prepared->Path) != std::optional<TFileMark>(prepared->Mark)) return nullptr;
  return std::move(prepared->Stream);
}

void TMediaPlayer::DropPrepared() {
  FPrepared.reset();
  if (FWatchWindow) KillTimer(FWatchWindow, kPreparedTimer);
}

void TMediaPlayer::Close() {
  FinishNotify(nvAborted);
  FStream.reset();
  FDeviceID = 0;
  FPlaying = FPaused = false;
  WatchIdle();
  Succeeded();
  EndCommand();
}

void TMediaPlayer::Play() {
  if (!FStream && FAutoOpen && !FFileName.empty()) Open();
  RequireOpen();
  FinishNotify(nvSuperseded);
  if (FAutoRewind && FStream->Ended()) FStream->Seek(0);
  bool wait = FWait;
  FNotifyPending = FNotify;
  FStream->Play();
  std::string error = FStream->TakeError();
  if (!error.empty()) {
    FPlaying = FPaused = false;
    FNotifyPending = false;
    Raise(MCIERR_HARDWARE, error);
  }
  FPlaying = true;
  FPaused = false;
  WatchIdle();
  Succeeded();
  EndCommand();
  if (FNotifyPending) WatchCompletion(true);
  if (wait) {
    // Until the end, and no longer than the rest of the track and a margin: a pipeline that
    // stalls must not hold the caller for ever.
    rtl::Clock& clock = rtl::CurrentClock();
    int64_t limit = clock.MonotonicMs() + (FStream->LengthMs() - FStream->PositionMs()) + kWaitMarginMs;
    while (!FStream->Ended() && clock.MonotonicMs() < limit) clock.SleepMs(kWaitStepMs);
    CheckCompletion();
  }
}

void TMediaPlayer::Pause() {
  RequireOpen();
  CheckCompletion();
  // Pause toggles: a paused player plays on.
  if (FPaused) {
    Resume();
    return;
  }
  if (FPlaying) {
    FStream->Pause();
    FPlaying = false;
    FPaused = true;
    WatchIdle();
    FinishNotify(nvAborted);
  }
  Succeeded();
  EndCommand();
}

void TMediaPlayer::Resume() {
  RequireOpen();
  if (FPaused) {
    FPaused = false;
    FPlaying = true;
    WatchIdle();
    FStream->Play();
  }
  Succeeded();
  EndCommand();
}

void TMediaPlayer::Stop() {
  RequireOpen();
  CheckCompletion();
  if (FPlaying || FPaused) FStream->Pause();
  FPlaying = FPaused = false;
  WatchIdle();
  FinishNotify(nvAborted);
  Succeeded();
  EndCommand();
}

void TMediaPlayer::CheckCompletion() {
  if (!FStream || !FPlaying || !FStream->Ended()) return;
  FPlaying = false;
  WatchIdle();
  std::string error = FStream->TakeError();
  if (!error.empty()) {
    FError = MCIERR_HARDWARE;
    FErrorMessage = error;
  }
  FinishNotify(error.empty() ? nvSuccessful : nvFailure);
}

TMPModes TMediaPlayer::Mode() {
  CheckCompletion();
  if (FPlaying) return mpPlaying;
  if (FPaused) return mpPaused;
  return mpStopped;
}

int TMediaPlayer::Position() {
  CheckCompletion();
  return FStream ? static_cast<int>(FStream->PositionMs()) : 0;
}

void TMediaPlayer::SetPosition(int Value) {
  RequireOpen();
  // A saved position beyond this track's end (it belonged to another track) starts it over.
  // A track whose length is not known yet (an MP3 without a length header, just opened) takes
  // the position as it is.
  int64_t length = FStream->LengthMs();
  if (Value < 0 || (length > 0 && Value > length)) Value = 0;
  FStream->Seek(Value);
  Succeeded();
  EndCommand();
}

int TMediaPlayer::Length() { return FStream ? static_cast<int>(FStream->LengthMs()) : 0; }

void TMediaPlayer::SetTimeFormat(TMPTimeFormats Value) {
  if (Value != tfMilliseconds) Raise(MCIERR_BAD_TIME_FORMAT, "The specified time format is not supported");
  FTimeFormat = Value;
}

void TMediaPlayer::Loaded() {
  TComponent::Loaded();
  if (FAutoOpen && !FFileName.empty() && !HasState(csDesigning)) Open();
}
