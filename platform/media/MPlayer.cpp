#include "platform/media/MPlayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "platform/classes/TypeInfo.h"
#include "platform/media/Engine.h"
#include "platform/media/FileCalls.h"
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
    case media::FailureKind::CannotRead: return MCIERR_FILE_READ;
    case media::FailureKind::NoDecoder: return MCIERR_CANNOT_LOAD_DRIVER;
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
constexpr UINT_PTR kAnswerTimer = 4;
// Posted to the watch window when the file of an open under way has answered.
constexpr UINT kOpenAnswered = WM_USER + 1;
// Posted to the watch window when a play failed after it began.
constexpr UINT kPlayFailed = WM_USER + 2;

}  // namespace

bool IsFileError(MCIERROR Code) {
  return Code == MCIERR_FILE_NOT_FOUND || Code == MCIERR_MISSING_PARAMETER || Code == MCIERR_INVALID_FILE ||
         Code == MCIERR_FILE_READ || Code == MCIERR_DEVICE_NOT_READY;
}

struct TMediaPlayer::TPrepared {
  std::string Path;
  std::shared_ptr<TOpenCall> Call;
  std::shared_ptr<media::TFileProgress> Progress;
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
  DropPrepared();
  AbandonOpen();
  // Nothing plays on the player after it, and the program's end waits for no stream to go down.
  DisposeStream(false);
  if (FWatchWindow) DeallocateHWnd(FWatchWindow);
}

HWND TMediaPlayer::WatchWindow() {
  if (!FWatchWindow) {
    FWatchWindow = AllocateHWnd([this](TMessage& Message) { OnWatchMessage(Message); });
    // Names the player in the loop's wake-up counts.
    SetWindowText(FWatchWindow, "TMediaPlayer " + Name());
  }
  return FWatchWindow;
}

void TMediaPlayer::OnWatchMessage(TMessage& Message) {
  if (Message.Msg == kOpenAnswered) {
    if (FOpening && FOpening->Answered()) TakeOpened(false);
  } else if (Message.Msg == kPlayFailed) {
    // Told once, unless the player was closed or opened anew meanwhile.
    if (!FPlayFailure) return;
    const TPlayFailure failure = std::move(*FPlayFailure);
    FPlayFailure.reset();
    OpenFailed(failure.Code, failure.Message, false);
  } else if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(FWatchWindow, Message.Msg, Message.WParam, Message.LParam);
  } else if (Message.WParam == kWatchTimer) {
    CheckCompletion();
  } else if (Message.WParam == kIdleTimer) {
    KillTimer(FWatchWindow, kIdleTimer);
    if (FStream && !FPlaying) {
      FStream->Release();
      FReleased = true;
    }
  } else if (Message.WParam == kPreparedTimer) {
    DropPrepared();
  } else if (Message.WParam == kAnswerTimer) {
    KillTimer(FWatchWindow, kAnswerTimer);
    if (FOpening && FOpening->Answered()) {
      TakeOpened(false);
      return;
    }
    CheckCompletion();
    if (!FileStopped()) {
      WatchAnswers();
      return;
    }
    // The file hangs: an open is left to it (later calls on the file fail at once), a play's
    // stream goes (its pipeline down once its read returns, so that nothing of it plays then).
    const std::string path = FOpening ? FOpening->Path() : FStreamPath;
    if (FOpening) {
      FOpening->GiveUp(true);
      FOpening.reset();
    } else {
      DisposeStream(false);
    }
    OpenFailed(MCIERR_DEVICE_NOT_READY, media::NoAnswerReason("file") + ": " + path, false);
  }
}

std::optional<int64_t> TMediaPlayer::FileAnsweredMs() {
  if (FOpening) return FOpenProgress->LatestMs();
  if (FStream && FPlaying && !FReleased) return FStream->LatestAnswerMs();
  return std::nullopt;
}

bool TMediaPlayer::FileStopped() {
  const std::optional<int64_t> answered = FileAnsweredMs();
  return answered && rtl::CurrentClock().MonotonicMs() - *answered >= kOpenTimeLimitMs;
}

void TMediaPlayer::WatchAnswers() {
  const std::optional<int64_t> answered = FileAnsweredMs();
  if (!answered) {
    if (FWatchWindow) KillTimer(FWatchWindow, kAnswerTimer);
    return;
  }
  // A file whose calls keep answering (a slow share's) is waited for: the limit runs from the
  // latest of them.
  const int64_t leftMs = *answered + kOpenTimeLimitMs - rtl::CurrentClock().MonotonicMs();
  SetTimer(WatchWindow(), kAnswerTimer, static_cast<UINT>(std::max<int64_t>(leftMs, 1)), nullptr);
}

void TMediaPlayer::WatchCompletion(bool On) {
  if (On) SetTimer(WatchWindow(), kWatchTimer, kWatchIntervalMs, nullptr);
  else if (FWatchWindow) KillTimer(FWatchWindow, kWatchTimer);
}

void TMediaPlayer::WatchIdle() {
  if (FStream && !FPlaying) SetTimer(WatchWindow(), kIdleTimer, kReleaseAfterMs, nullptr);
  else if (FWatchWindow) KillTimer(FWatchWindow, kIdleTimer);
  WatchAnswers();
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
  if (!FStream && !FOpening && !FPlayFailure) Raise(MCIERR_INVALID_DEVICE_ID, "No MCI device open");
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
  std::shared_ptr<TOpenCall> ready;
  std::shared_ptr<media::TFileProgress> readyProgress;
  if (FPrepared && FPrepared->Path == FFileName) {
    ready = std::move(FPrepared->Call);
    readyProgress = std::move(FPrepared->Progress);
    DropPrepared();
  }
  if (ready && !ready->Answered()) {
    // The pre-roll's open is still on its way: the play takes it over, with its progress, so
    // that the file is asked once and the limit runs from its latest answer.
    FOpening = std::move(ready);
    FOpenProgress = std::move(readyProgress);
  } else {
    StartOpening(FFileName, std::move(ready));
  }
  FWaitingPositionMs = 0;
  AwaitOpen();
  Succeeded();
  EndCommand();
}

void TMediaPlayer::StartOpening(const std::string& Path, std::shared_ptr<TOpenCall> Ready) {
  FOpenProgress = NewProgress();
  FOpening = StartOpenCall(Path, std::move(Ready), FOpenProgress);
}

std::shared_ptr<media::TFileProgress> TMediaPlayer::NewProgress() {
  auto progress = std::make_shared<media::TFileProgress>();
  progress->Note();
  return progress;
}

std::shared_ptr<TMediaPlayer::TOpenCall> TMediaPlayer::StartOpenCall(const std::string& Path,
                                                                     std::shared_ptr<TOpenCall> Ready,
                                                                     std::shared_ptr<media::TFileProgress> Progress) {
  media::Engine* engine = &media::CurrentEngine();
  return media::CallOnFile<TOpened>(
      Path,
      [engine, Path, Ready, Progress]() -> TOpened {
        // The file's thread came to this call: the calls on the file before it have answered.
        // The engine notes the open's steps (its reads) from now on.
        media::TProgressScope scope(Progress);
        Progress->Note();
        struct stat st{};
        if (!engine->Stat(Path, st))
          throw media::Failure(media::FailureKind::FileNotFound, "The specified file cannot be found: " + Path);
        Progress->Note();
        if (S_ISDIR(st.st_mode))
          throw media::Failure(media::FailureKind::FileNotFound, "The path names a folder, not a file: " + Path);
        const media::TFileMark mark = media::MarkOf(st);
        // A ready stream of the file as it is now is taken; one of the file before it was
        // written again or replaced goes before the file is opened anew.
        if (Ready && Ready->Answered() && !Ready->Failed()) {
          TOpened ready = Ready->Take();
          if (ready.Mark == mark) return ready;
        }
        return TOpened{mark, engine->Open(Path)};
      },
      !engine->MayBlock(Path), media::TWaiter::Aside);
}

void TMediaPlayer::AwaitOpen() {
  if (FOpening->WaitFor(media::kQuickAnswerMs)) {
    TakeOpened(true);
    return;
  }
  FOpening->NotifyWhenAnswered(WatchWindow(), kOpenAnswered);
  WatchAnswers();
}

void TMediaPlayer::TakeOpened(bool Raise) {
  std::shared_ptr<TOpenCall> call = std::move(FOpening);
  if (FWatchWindow) KillTimer(FWatchWindow, kAnswerTimer);
  try {
    FStream = call->Take().Stream;
  } catch (const media::Failure& e) {
    OpenFailed(CodeOf(e.Kind()), e.what(), Raise);
    return;
  } catch (const os::ENoAnswer& e) {
    OpenFailed(MCIERR_DEVICE_NOT_READY, e.what(), Raise);
    return;
  } catch (const std::exception& e) {
    OpenFailed(MCIERR_INTERNAL, std::string("The file cannot be opened: ") + e.what(), Raise);
    return;
  }
  FStreamPath = call->Path();
  FStream->SetGain(media::MasterGain());
  if (FDeviceID == 0) FDeviceID = ++gNextDevice;
  if (FSeekWhenOpen) {
    FStream->Seek(*FSeekWhenOpen);
    FSeekWhenOpen.reset();
  }
  if (FPlaying && !StartStream(Raise)) return;
  WatchIdle();
}

bool TMediaPlayer::StartStream(bool RaiseFailure) {
  if (FAutoRewind && FStream->Ended()) FStream->Seek(0);
  FStream->Play();
  if (std::optional<media::Failure> failure = FStream->TakeFailure()) {
    FNotifyPending = false;
    if (!RaiseFailure) {
      OpenFailed(CodeOf(failure->Kind()), failure->what(), false);
      return false;
    }
    FPlaying = FPaused = false;
    Raise(CodeOf(failure->Kind()), failure->what());
  }
  if (FNotifyPending) WatchCompletion(true);
  return true;
}

void TMediaPlayer::OpenFailed(MCIERROR Code, const std::string& Message, bool Raise) {
  DisposeStream(FPlaying);
  FDeviceID = 0;
  FPlaying = FPaused = false;
  FSeekWhenOpen.reset();
  WatchIdle();
  if (Raise) {
    FNotifyPending = false;
    this->Raise(Code, Message);
  }
  FError = Code;
  FErrorMessage = Message;
  FinishNotify(nvFailure);
  if (OnOpenFailed) OnOpenFailed(this);
}

void TMediaPlayer::AbandonOpen() {
  if (!FOpening) return;
  FOpening->GiveUp(false);
  DropCall(std::move(FOpening));
  if (FWatchWindow) KillTimer(FWatchWindow, kAnswerTimer);
}

void TMediaPlayer::Reacquire() {
  FReleased = false;
  FWaitingPositionMs = static_cast<int>(FStream->PositionMs());
  auto stream = std::make_shared<std::unique_ptr<media::Stream>>(std::move(FStream));
  media::Engine& engine = media::CurrentEngine();
  FOpenProgress = NewProgress();
  FOpening = media::CallOnFile<TOpened>(
      FStreamPath,
      [stream, progress = FOpenProgress]() -> TOpened {
        media::TProgressScope scope(progress);
        progress->Note();  // the calls on the file before it have answered
        (*stream)->Reload();
        return TOpened{{}, std::move(*stream)};
      },
      !engine.MayBlock(FStreamPath), media::TWaiter::Aside);
  AwaitOpen();
}

namespace {

// Lets Drop let go of a stream (its pipeline going down) on the thread of the stream's file, after
// the calls before it there, so that a pipeline held in a read from a file that stopped answering
// holds no caller; on a thread of its own when the file refuses calls now. The call, which
// answers once the stream is down.
std::shared_ptr<media::TFileCall<bool>> DropOnFileThread(const std::string& Path, const std::function<void()>& Drop) {
  media::Engine& engine = media::CurrentEngine();
  auto call = media::CallOnFile<bool>(
      Path,
      [Drop] {
        Drop();
        return true;
      },
      !engine.MayBlock(Path), media::TWaiter::Aside);
  // Refused, the file's thread hanging elsewhere: a thread of its own lets the stream go.
  if (call->Failed()) std::thread(Drop).detach();
  return call;
}

}  // namespace

void TMediaPlayer::DisposeStream(bool AwaitSilence) {
  if (!FStream) return;
  auto stream = std::make_shared<std::unique_ptr<media::Stream>>(std::move(FStream));
  FReleased = false;
  auto call = DropOnFileThread(FStreamPath, [stream] { stream->reset(); });
  // One that may still be heard is usually gone (and silent) before the player goes on; one
  // stopped, paused or at its end is silent already, and nobody waits for its pipeline.
  if (AwaitSilence) call->WaitFor(media::kQuickAnswerMs);
}

void TMediaPlayer::DropCall(std::shared_ptr<TOpenCall> Call) {
  const std::string path = Call->Path();
  DropOnFileThread(path, [held = std::make_shared<std::shared_ptr<TOpenCall>>(std::move(Call))] { held->reset(); });
}

void TMediaPlayer::Prepare(const std::string& Path) {
  // What there is for the file is kept, so that it is opened once ahead of its play: one on its
  // way, one ready (the play looks whether the file changed since), one that failed (the play
  // meets the failure again, and says so).
  if (FPrepared && FPrepared->Path == Path) return;
  DropPrepared();
  if (Path.empty()) return;
  std::shared_ptr<media::TFileProgress> progress = NewProgress();
  std::shared_ptr<TOpenCall> call = StartOpenCall(Path, nullptr, progress);
  FPrepared = std::make_unique<TPrepared>(TPrepared{Path, std::move(call), std::move(progress)});
  SetTimer(WatchWindow(), kPreparedTimer, kReleaseAfterMs, nullptr);
}

std::string TMediaPlayer::PreparedFile() const {
  return FPrepared && !FPrepared->Call->Failed() ? FPrepared->Path : std::string();
}

void TMediaPlayer::DropPrepared() {
  if (FPrepared && FPrepared->Call) {
    FPrepared->Call->GiveUp(false);
    DropCall(std::move(FPrepared->Call));
  }
  FPrepared.reset();
  if (FWatchWindow) KillTimer(FWatchWindow, kPreparedTimer);
}

void TMediaPlayer::Close() {
  FinishNotify(nvAborted);
  FPlayFailure.reset();
  AbandonOpen();
  DisposeStream(FPlaying);
  FDeviceID = 0;
  FPlaying = FPaused = false;
  FSeekWhenOpen.reset();
  WatchIdle();
  Succeeded();
  EndCommand();
}

void TMediaPlayer::Play() {
  if (!FStream && !FOpening && FAutoOpen && !FFileName.empty()) Open();
  RequireOpen();
  FinishNotify(nvSuperseded);
  bool wait = FWait;
  FNotifyPending = FNotify;
  FPlaying = true;
  FPaused = false;
  if (FStream && FReleased) {
    Reacquire();
  } else if (FStream && !StartStream(true)) {
    return;
  }
  WatchIdle();
  Succeeded();
  EndCommand();
  if (wait && FStream) {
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
    if (FStream) FStream->Pause();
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
    if (FStream && FReleased)
      Reacquire();
    else if (FStream)
      FStream->Play();
  }
  Succeeded();
  EndCommand();
}

void TMediaPlayer::Stop() {
  RequireOpen();
  CheckCompletion();
  if (FStream && (FPlaying || FPaused)) FStream->Pause();
  FPlaying = FPaused = false;
  WatchIdle();
  FinishNotify(nvAborted);
  Succeeded();
  EndCommand();
}

void TMediaPlayer::CheckCompletion() {
  if (!FStream || !FPlaying || !FStream->Ended()) return;
  if (std::optional<media::Failure> failure = FStream->TakeFailure()) {
    // The play failed after it began: given up as a file that does not open, the player closed
    // and OnOpenFailed raised from the message loop, never from inside the caller's look at the
    // player. Until then it is not ready: no monitor takes it for a track that ended.
    FWaitingPositionMs = static_cast<int>(FStream->PositionMs());
    FPlayFailure = TPlayFailure{CodeOf(failure->Kind()), failure->what()};
    DisposeStream(false);
    FPlaying = FPaused = false;
    WatchIdle();
    PostMessage(WatchWindow(), kPlayFailed, 0, 0);
    return;
  }
  FPlaying = false;
  WatchIdle();
  FinishNotify(nvSuccessful);
}

TMPModes TMediaPlayer::Mode() {
  CheckCompletion();
  if (FPlayFailure) return mpNotReady;
  if (FPlaying) return mpPlaying;
  if (FPaused) return mpPaused;
  return FOpening ? mpNotReady : mpStopped;
}

int TMediaPlayer::Position() {
  CheckCompletion();
  if (FStream) return static_cast<int>(FStream->PositionMs());
  return FOpening || FPlayFailure ? FWaitingPositionMs : 0;
}

void TMediaPlayer::SetPosition(int Value) {
  RequireOpen();
  if (!FStream) {
    // Opening: the place is taken once the file has answered.
    FSeekWhenOpen = FWaitingPositionMs = std::max(Value, 0);
    Succeeded();
    EndCommand();
    return;
  }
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
