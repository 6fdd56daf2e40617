#pragma once
// TMediaPlayer: the non-visual media player component. It plays one file at a time through
// the current engine (media::CurrentEngine()); positions and the length are in milliseconds.
// Every failure raises EMCIDeviceError with a readable message and leaves the player closed
// and usable for the next file. Window definitions set FileName, AutoOpen, AutoRewind,
// Enabled, Visible and OnNotify.
//
// A file on a share or a disk may stop answering, and whatever looks at it then hangs: the
// player looks at its file and opens it on a thread of the file's own (FileCalls.h), and its
// caller waits at most media::kQuickAnswerMs. A file that does not answer by then is waited for
// in the background (the player reports mpNotReady, or the mode asked for meanwhile); when it
// fails, or its file has not answered for kOpenTimeLimitMs (neither the open, nor a step of it
// such as a read of its pre-roll, nor a call on the file before it: a slow share's file whose
// calls keep answering is waited for), the player closes and raises OnOpenFailed. A play whose
// file stops answering while it plays (its reads held, its sound standing still) is given up
// so too, once the file has not answered for kOpenTimeLimitMs. Its calls do not hold the window
// (os::TWaiter::Aside): a share the window's thread gave up on another file's account never
// refuses them, only a call on the same file that still hangs does.
#include <memory>
#include <optional>
#include <string>

#include "platform/classes/Component.h"
#include "platform/media/Engine.h"
#include "platform/media/FileCalls.h"
#include "platform/media/MMSystem.h"
#include "platform/rtl/Types.h"


class EMCIDeviceError : public Exception { public: using Exception::Exception; };

// True when an error of the player (TMediaPlayer::Error) lies with the file played: none named,
// none there (or a folder), of no format that can be played, a read of it that failed, or a file
// that does not answer. False when it lies with the sound system (its output, its plug-ins), which
// a start of the program anew may mend.
bool IsFileError(MCIERROR Code);

enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPTimeFormats {
  tfMilliseconds, tfHMS, tfMSF, tfFrames, tfSMPTE24, tfSMPTE25, tfSMPTE30, tfSMPTE30Drop,
  tfBytes, tfSamples, tfTMSF
};
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

class TMediaPlayer : public TComponent {
 public:
  explicit TMediaPlayer(TComponent* AOwner);
  ~TMediaPlayer() override;

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }

  // Opens FileName (closing what was open) and pre-rolls it. A stream made ready for that
  // file by Prepare is taken at once, unless the file changed or went since. Failures known
  // at once raise; when the file does not answer at once, the open goes on in the background:
  // Play, Pause, Resume, Stop and SetPosition are taken meanwhile and carried out once it has
  // answered, and a failure then (or no answer from the file for kOpenTimeLimitMs) is reported by
  // OnOpenFailed, with Error() and ErrorMessage() telling why (MCIERR_DEVICE_NOT_READY for a
  // file that did not answer).
  void Open();
  // Starts opening and pre-rolling Path ahead of its play, beside what the player has open, so
  // that a later Open of that file only takes the ready stream, or takes the open over while it
  // is on its way; returns at once. Quietly does nothing when the file cannot be opened now (the
  // Open at play time meets the failure). Asked again for the same file, it keeps what it has
  // (a stream ready or on its way, or the failure), so that the file is opened once ahead of its
  // play. A ready stream not taken within kReleaseAfterMs goes.
  void Prepare(const std::string& Path);
  // The file a stream is ready for ("" when none).
  std::string PreparedFile() const;
  // Releases the file; a closed player reports mpStopped. Its stream goes down on the file's
  // thread: a playing one is waited for a moment (kQuickAnswerMs), so that it is silent before
  // the caller goes on; a stopped, paused or ended one, and the streams of a player that goes,
  // are not waited for (a file that stopped answering holds its pipeline, never the caller).
  void Close();
  // Plays from the current position (from the start when it stands at the end and AutoRewind).
  void Play();
  // Pauses a playing player; on a paused one it resumes (as Resume).
  void Pause();
  // Continues a paused player; nothing otherwise.
  void Resume();
  // Stops playing and keeps the position.
  void Stop();

  TMPModes Mode();
  int Position();
  // Moves to Value (playing on if playing); a value outside 0..Length moves to the start, but
  // while the length is not known (Length 0) any value from 0 on is taken.
  void SetPosition(int Value);
  // 0 while no file is open, and while the track's length is not known yet.
  int Length();
  // 0 while no file is open.
  MCIDEVICEID DeviceID() const { return FDeviceID; }
  // True while the player waits for its file to answer (an open, or a play taking up an idle
  // stream's file again).
  bool Opening() const { return FOpening != nullptr; }
  // While the player waits for its file (an open under way, or a play), when the file last
  // answered, by the program's clock: a call of the open or a read of it that answered, sound of
  // it that the output took, or the play asked. nullopt while the player waits for nothing
  // (closed, stopped, paused, at its end) and when its engine cannot tell. The player gives up a
  // file that has not answered for kOpenTimeLimitMs (OnOpenFailed).
  std::optional<int64_t> FileAnsweredMs();

  TMPTimeFormats TimeFormat() const { return FTimeFormat; }
  // Only milliseconds are supported; other formats raise EMCIDeviceError.
  void SetTimeFormat(TMPTimeFormats Value);

  // Wait: the next command returns only when it is complete (Play: at the end of the track, or
  // when the rest of the track and five seconds more have passed without it ending).
  // Applies to the next command only.
  bool Wait() const { return FWait; }
  void SetWait(bool Value) { FWait = Value; }
  // Notify: the next Play raises OnNotify when it completes (NotifyValue nvSuccessful) or is
  // cut short by Stop, Pause, Close or another Play (nvAborted / nvSuperseded). The end of the
  // track is noticed by a timer of the thread's message loop (or by Mode and Position).
  bool Notify() const { return FNotify; }
  void SetNotify(bool Value) { FNotify = Value; }
  TMPNotifyValues NotifyValue() const { return FNotifyValue; }
  TNotifyEvent OnNotify;
  // Raised (from the message loop) when an open that went on in the background failed or its
  // file did not answer in time, when a play asked for meanwhile failed as it began, when the
  // file of a play stopped answering (given up as one that does not open: Error
  // MCIERR_DEVICE_NOT_READY), and when a play failed after it began (a read of its file, its
  // decoder, its sound output: Error and ErrorMessage tell which; the player reports mpNotReady
  // from the failure until then, so that no monitor takes it for a track that ended); the player
  // is closed then. A pending notifying Play ends with nvFailure first.
  TNotifyEvent OnOpenFailed;

  bool AutoOpen() const { return FAutoOpen; }
  void SetAutoOpen(bool Value) { FAutoOpen = Value; }
  bool AutoRewind() const { return FAutoRewind; }
  void SetAutoRewind(bool Value) { FAutoRewind = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

  // The MCI error code of the last command (0 = success) and its text.
  MCIERROR Error() const { return FError; }
  const std::string& ErrorMessage() const { return FErrorMessage; }

  // Opens FileName when AutoOpen is set.
  void Loaded() override;
  // Notices the end of the track and raises a pending notification; Mode and Position call it,
  // and so may a timer of the owner.
  void CheckCompletion();

  // An open player that has not played for this long (paused, stopped or at its end) lets its
  // stream release the decoders; playing again takes them up where it stood.
  static constexpr UINT kReleaseAfterMs = 30000;
  // Longest time an open or a play waits for its file to answer anything (a disk spinning up
  // answers within it; a file made ready ahead by Prepare has had its few seconds before too).
  static constexpr UINT kOpenTimeLimitMs = static_cast<UINT>(media::kFileTimeLimitMs);

 private:
  void RequireOpen();
  [[noreturn]] void Raise(MCIERROR code, const std::string& message);
  void Succeeded();
  void EndCommand();
  void FinishNotify(TMPNotifyValues Value);
  void ApplyGain(double gain);
  void WatchCompletion(bool On);
  // Arms the release of an idle stream (or disarms it while playing), and the watch on the
  // file's answers (WatchAnswers).
  void WatchIdle();
  // Arms the timer that looks whether the file waited for (FileAnsweredMs) has answered within
  // the limit, or disarms it while the player waits for nothing; the timer gives the file up.
  void WatchAnswers();
  // True when the file waited for has not answered for kOpenTimeLimitMs.
  bool FileStopped();
  HWND WatchWindow();

  // An opened stream with what its file looked like then.
  struct TOpened {
    media::TFileMark Mark;
    std::unique_ptr<media::Stream> Stream;
  };
  using TOpenCall = media::TFileCall<TOpened>;
  // A stream opened ahead by Prepare, or on its way.
  struct TPrepared;
  // Starts looking at Path and opening it; a stream Ready for the same, unchanged, file is
  // taken instead of opening it again. Progress notes the call's steps: its turn on the file's
  // thread, the look at the file, and what the engine notes of the open (its reads).
  static std::shared_ptr<TOpenCall> StartOpenCall(const std::string& Path, std::shared_ptr<TOpenCall> Ready,
                                                  std::shared_ptr<media::TFileProgress> Progress);
  // A progress whose first answer is now (a call asked).
  static std::shared_ptr<media::TFileProgress> NewProgress();
  // Starts the open of FOpening (StartOpenCall), its progress noted from now on.
  void StartOpening(const std::string& Path, std::shared_ptr<TOpenCall> Ready);
  void DropPrepared();
  // Waits a moment for the call of FOpening, then takes its answer (TakeOpened, raising), or
  // leaves it to answer in the background.
  void AwaitOpen();
  // Takes the answer of FOpening: the stream, with the seek and the play asked for meanwhile,
  // or the failure, raised (Raise) or reported by OnOpenFailed.
  void TakeOpened(bool Raise);
  void OpenFailed(MCIERROR Code, const std::string& Message, bool Raise);
  void AbandonOpen();
  // Lets an open call go, with the stream it answered or will answer, off the calling thread
  // (DisposeStream): a prepared or abandoned stream never sounded.
  static void DropCall(std::shared_ptr<TOpenCall> Call);
  // Takes up again what an idle stream let go, off the calling thread as an open.
  void Reacquire();
  // Starts the stream playing (a play asked for while it opened); false when that failed.
  bool StartStream(bool RaiseFailure);
  // Lets the stream go; its file's thread tears it down, so that a file that stopped answering
  // while it played holds no caller. AwaitSilence waits a moment for it to be down (a stream that
  // may still be heard).
  void DisposeStream(bool AwaitSilence);
  void OnWatchMessage(TMessage& Message);

  std::string FFileName;
  std::unique_ptr<media::Stream> FStream;
  std::string FStreamPath;  // the file of FStream
  bool FReleased = false;   // FStream let go of its decoders while idle
  std::shared_ptr<TOpenCall> FOpening;
  // When FOpening's file last answered: the open asked, each of its steps.
  std::shared_ptr<media::TFileProgress> FOpenProgress;
  int FWaitingPositionMs = 0;  // the position shown while opening
  std::optional<int> FSeekWhenOpen;
  std::unique_ptr<TPrepared> FPrepared;
  MCIDEVICEID FDeviceID = 0;
  bool FPlaying = false;
  bool FPaused = false;
  // A play that failed after it began, told by OnOpenFailed from the message loop.
  struct TPlayFailure {
    MCIERROR Code = 0;
    std::string Message;
  };
  std::optional<TPlayFailure> FPlayFailure;
  TMPTimeFormats FTimeFormat = tfMilliseconds;
  bool FWait = false;
  bool FNotify = false;
  bool FNotifyPending = false;
  TMPNotifyValues FNotifyValue = nvSuccessful;
  bool FAutoOpen = false;
  bool FAutoRewind = true;
  bool FVisible = true;
  bool FEnabled = true;
  MCIERROR FError = 0;
  std::string FErrorMessage;
  // Hidden window whose timers watch for the end of a notifying Play and for an idle stream.
  HWND FWatchWindow = nullptr;
};
