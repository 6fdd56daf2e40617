#pragma once
// The real sound engine: one GStreamer playbin per opened file, pre-rolled on Open so that
// Play starts at once. End of stream and errors are read from the pipeline's bus whenever the
// stream is asked.
//
// A stream's calls never wait on its pipeline longer than kCallWaitMs: a seek, a change of state
// (play, pause), a query of the place or the length, and a change of loudness are made on a
// thread of the pipeline's own, because each may wait for the pipeline's streaming thread, and a
// streaming thread held in a read from a share that stopped answering holds them until the share
// answers (a flushing seek waits for it to leave the read; a change of state waits for a seek
// under way). While such a call is held, the stream's later calls do not wait at all: the latest
// place, state and loudness asked win and are carried out once the held call returns, in that
// order (the stream then stands at the latest place asked, playing or paused as last asked);
// Position answers with the place last read or asked for, Length with the length known. So a
// file that stops answering holds the caller once, for kCallWaitMs, and the stream plays on as
// last asked once the file answers. A stream that goes meanwhile drops what was asked; its
// pipeline goes down once the held call returns (kTeardownWaitMs).
#include "platform/media/Engine.h"

namespace media {

class GstEngine : public Engine {
 public:
  enum class Output {
    Automatic,  // the machine's sound output, or the null sink when there is none
    Null,       // always the clock-synchronised null sink (servers, CI, tests)
  };
  explicit GstEngine(Output output = Output::Automatic);
  std::unique_ptr<Stream> Open(const std::string& path) override;
  std::optional<int64_t> ProbeLengthMs(const std::string& path) override;
  // True when streams of this engine play into the null sink.
  bool UsesNullSink();

  // Longest time Open waits, while the pipeline pre-rolls, for the file to answer a call (its
  // open, the look at it, a read of the type finder, of the demuxer, of the first buffer): a
  // pre-roll whose calls keep answering (a slow share's) is waited for however long they take
  // together, as the players wait (the files' limit, kFileTimeLimitMs). A pipeline that does not
  // pre-roll goes down on a thread of its own. Open runs on the caller's thread, which a call
  // held while the pipeline starts (its first look at the file) holds until the file answers: a
  // caller that must not wait for the file opens on a thread of the file's own (the media player
  // does).
  static constexpr int kOpenTimeoutMs = 5000;
  // Longest time a call on a stream waits for its pipeline (a seek with its pre-roll, a change of
  // state, a query), and the longest a seek waits for the pipeline to pre-roll at its new place.
  static constexpr int kCallWaitMs = 1000;
  static constexpr int kSettleTimeoutMs = 1000;
  // Longest time a length probe waits for its file to answer a call (the look at it, its open, a
  // read): a probe whose calls keep answering is waited for however long they take together.
  static constexpr int kProbeTimeoutMs = 5000;
  // Longest time a stream that goes waits for its pipeline to be down (a share that holds the
  // pipeline's reads holds its teardown, which then finishes by itself).
  static constexpr int kTeardownWaitMs = 1000;
  // The pipelines of streams gone or released that are not down yet.
  static int TeardownsUnderWay();
  // The pipelines of which a call is held (the streams whose later calls do not wait).
  static int StreamsHeld();

 private:
  Output FOutput;
};

// True when the machine has a sound output that GStreamer can open: a sound server, else an
// ALSA device (probed once per process, silently). The environment variable
// OSTROVEL_AUDIO_SINK=null makes it false.
bool HaveAudioOutput();

}  // namespace media
