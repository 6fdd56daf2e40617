#include "platform/media/GstEngine.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/FileCalls.h"
#include "platform/media/FileSource.h"

namespace media {

namespace {

// MP3 decoders of equal rank are tried in the order of their names, which puts the one of the
// FFmpeg plug-in first: loading it maps FFmpeg with every library it links (filters, video
// codecs, speech voices), some 35 MB of a process that only plays sound. The plug-in of its own
// decodes MP3 as well; ranked first, it keeps FFmpeg out unless a format needs it.
constexpr const char* kPreferredDecoders[] = {"mpg123audiodec"};

void PreferLightDecoders() {
  for (const char* name : kPreferredDecoders) {
    GstPluginFeature* feature = gst_registry_lookup_feature(gst_registry_get(), name);
    if (!feature) continue;
    if (gst_plugin_feature_get_rank(feature) < GST_RANK_PRIMARY) gst_plugin_feature_set_rank(feature, GST_RANK_PRIMARY);
    gst_object_unref(feature);
  }
}

// The volume element compiles its inner loops at run time (ORC) into code that it writes through
// a file mapped from the session's runtime folder (or the home or temporary folder); when that
// file system is full, the first write into the mapping kills the process with SIGBUS. The
// loops' compiled-in C versions do the same work without a file: the code generator is told to
// use them, for this process only. Set before main, while the process has one thread, and so
// before any engine starts.
void KeepCodeGenerationOffFiles() {
  const char* set = std::getenv("ORC_CODE");
  std::string flags = set ? set : "";
  if (flags.find("backup") != std::string::npos) return;
  setenv("ORC_CODE", flags.empty() ? "backup" : (flags + ",backup").c_str(), 1);
}
[[maybe_unused]] const bool gCodeOffFiles = (KeepCodeGenerationOffFiles(), true);

void EnsureGst() {
  static std::once_flag once;
  std::call_once(once, [] {
    gst_init(nullptr, nullptr);
    RegisterFileSource();
    PreferLightDecoders();
  });
}

// The discoverer's own limit for a whole probe, its most: a probe ends once its file answers
// nothing for GstEngine::kProbeTimeoutMs (TReadWatch), however long its calls take together.
constexpr GstClockTime kDiscovererLimit = 3600 * GST_SECOND;

// playbin flags: audio only, with software volume (no video window for cover pictures,
// no subtitles).
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;

template <class T>
struct GstUnref {
  void operator()(T* p) const { if (p) gst_object_unref(p); }
};
using ElementPtr = std::unique_ptr<GstElement, GstUnref<GstElement>>;
using BusPtr = std::unique_ptr<GstBus, GstUnref<GstBus>>;

struct MessageUnref {
  void operator()(GstMessage* m) const { if (m) gst_message_unref(m); }
};
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

struct ErrorInfo {
  FailureKind kind = FailureKind::Other;
  std::string text;
};

// A call on the file answered: the progress of the thread's scope hears of it.
void NoteAnswer() {
  if (const std::shared_ptr<TFileProgress> progress = TProgressScope::Current()) progress->Note();
}

// A regular file, or with Pipes a named pipe (read as a stream), that may be read; Regular tells
// which it is. Each of its two calls on the file is an answer of the file's (NoteAnswer).
bool IsReadableFile(const std::string& path, bool Pipes = true, bool* Regular = nullptr) {
  if (Regular) *Regular = false;
  if (path.empty()) return false;
  struct stat st{};
  const bool there = stat(path.c_str(), &st) == 0;
  NoteAnswer();
  if (!there || !(S_ISREG(st.st_mode) || (Pipes && S_ISFIFO(st.st_mode)))) return false;
  const bool readable = access(path.c_str(), R_OK) == 0;
  NoteAnswer();
  if (Regular) *Regular = readable && S_ISREG(st.st_mode);
  return readable;
}

// The URI a pipeline reads path with: a regular file through the engine's own source, which
// tells each of its calls on the file that answered (FileSource.h); "" when there is none.
std::string UriOf(const std::string& path, bool Regular) {
  if (Regular) return FileSourceUri(path);
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

std::string Extension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Turns an error message of the bus into a failure kind and a sentence a user can act on.
ErrorInfo DescribeError(GstMessage* msg, GstElement* sink, const std::string& path) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(msg, &err, &debug);
  ErrorInfo info;
  std::string detail = err && err->message ? err->message : "unknown error";
  bool fromSink = sink && GST_MESSAGE_SRC(msg) &&
                  (GST_MESSAGE_SRC(msg) == GST_OBJECT(sink) ||
                   gst_object_has_as_ancestor(GST_MESSAGE_SRC(msg), GST_OBJECT(sink)));
  if (err && err->domain == GST_RESOURCE_ERROR && fromSink) {
    info.kind = FailureKind::NoOutput;
    info.text = "The sound output cannot be opened: " + detail;
  } else if (err && err->domain == GST_RESOURCE_ERROR &&
             (err->code == GST_RESOURCE_ERROR_NOT_FOUND || err->code == GST_RESOURCE_ERROR_OPEN_READ)) {
    info.kind = FailureKind::FileNotFound;
    info.text = "The file cannot be opened: " + path;
  } else if (err && err->domain == GST_RESOURCE_ERROR &&
             (err->code == GST_RESOURCE_ERROR_READ || err->code == GST_RESOURCE_ERROR_SEEK)) {
    info.kind = FailureKind::CannotRead;
    info.text = "The file cannot be read (" + detail + "): " + path;
  } else if (err && (err->domain == GST_STREAM_ERROR || err->domain == GST_CORE_ERROR)) {
    // No decoder for a format that was recognised is the installation's want, not the file's.
    const bool noDecoder = (err->domain == GST_STREAM_ERROR && err->code == GST_STREAM_ERROR_CODEC_NOT_FOUND) ||
                           (err->domain == GST_CORE_ERROR && err->code == GST_CORE_ERROR_MISSING_PLUGIN);
    info.kind = noDecoder ? FailureKind::NoDecoder : FailureKind::CannotDecode;
    std::string ext = Extension(path);
    if (ext == "mid" || ext == "midi")
      info.text = "MIDI files need a synthesizer and a sound font, and none is installed: " + path;
    else if (noDecoder)
      info.text = "No decoder for the file's format is installed (" + detail + "): " + path;
    else
      info.text = "The file's format cannot be played (" + detail + "): " + path;
  } else {
    info.text = "The file cannot be played (" + detail + "): " + path;
  }
  if (err) g_error_free(err);
  g_free(debug);
  return info;
}

// The MP3 decoder of the MPEG audio plug-in takes the gapless clipping off each frame it decodes
// by itself: the parser marks the frames that hold the encoder's delay and padding (told by the
// file's LAME header), and where a mark covers a whole frame (the first frame of an MPEG-2 or 2.5
// file, at 24 kHz or less, whose 576 samples are fewer than the delay) the decoder asks for an
// empty output buffer, which GStreamer refuses with a CRITICAL on the standard error: once for
// every such file measured, opened or played. Such a frame's mark is taken off before the
// decoder sees it; its samples (the encoder's priming, a few tens of milliseconds of near
// silence) are heard as before gapless playback, and the marks of the frames after it are kept.
constexpr const char* kClippingDecoder = "mpg123audiodec";

// The samples of one MPEG audio frame of the caps on Pad; 0 when they are not MPEG audio.
guint64 FrameSamples(GstPad* Pad) {
  GstCaps* caps = gst_pad_get_current_caps(Pad);
  if (!caps) return 0;
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  gint layer = 0, version = 1;
  gst_structure_get_int(s, "layer", &layer);
  gst_structure_get_int(s, "mpegaudioversion", &version);
  gst_caps_unref(caps);
  switch (layer) {
    case 1: return 384;
    case 2: return 1152;
    case 3: return version == 1 ? 1152 : 576;
    default: return 0;
  }
}

GstPadProbeReturn KeepFrameWhole(GstPad* Pad, GstPadProbeInfo* Info, gpointer) {
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
  const GstAudioClippingMeta* clip = gst_buffer_get_audio_clipping_meta(buffer);
  if (!clip || clip->format != GST_FORMAT_DEFAULT) return GST_PAD_PROBE_OK;
  const guint64 samples = FrameSamples(Pad);
  if (samples == 0 || clip->start + clip->end < samples) return GST_PAD_PROBE_OK;
  buffer = gst_buffer_make_writable(buffer);
  GST_PAD_PROBE_INFO_DATA(Info) = buffer;
  gst_buffer_remove_meta(buffer, reinterpret_cast<GstMeta*>(gst_buffer_get_audio_clipping_meta(buffer)));
  return GST_PAD_PROBE_OK;
}

void DecoderAdded(GstBin*, GstBin*, GstElement* Element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(Element);
  if (!factory || std::strcmp(GST_OBJECT_NAME(factory), kClippingDecoder) != 0) return;
  GstPad* pad = gst_element_get_static_pad(Element, "sink");
  if (!pad) return;
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, KeepFrameWhole, nullptr, nullptr);
  gst_object_unref(pad);
}

// Keeps whole the frames given to the MP3 decoders that Bin makes (in it or in a bin below it),
// from now on; once per bin.
void KeepDecodedFramesWhole(GstBin* Bin) {
  static const GQuark watched = g_quark_from_static_string("ostrovel-frames-kept-whole");
  if (g_object_get_qdata(G_OBJECT(Bin), watched)) return;
  g_object_set_qdata(G_OBJECT(Bin), watched, GINT_TO_POINTER(1));
  g_signal_connect(Bin, "deep-element-added", G_CALLBACK(DecoderAdded), nullptr);
}

GstElement* MakeNullSink() {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);  // consume at real-time speed
  return sink;
}

// The sound outputs tried, best first: the desktop's sound server (PulseAudio, or PipeWire
// in its place), then the ALSA device. Each is tried by hand rather than through an automatic
// sink, which would also try outputs that report their failures on the standard error.
constexpr const char* kOutputSinks[] = {"pulsesink", "alsasink"};

// The factory of the first sound output that opens; "" when none does (probed once). A name
// of the list, which no end of the process destroys: a file that answers an open only while the
// process ends still asks for it.
const char* OutputSinkFactory() {
  static const char* const factory = []() -> const char* {
    const char* forced = std::getenv("OSTROVEL_AUDIO_SINK");
    if (forced && std::strcmp(forced, "null") == 0) return "";
    EnsureGst();
    for (const char* name : kOutputSinks) {
      GstElement* sink = gst_element_factory_make(name, nullptr);
      if (!sink) continue;
      gst_object_ref_sink(sink);
      // Going to READY opens the device or connects to the server.
      bool opens = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
      gst_element_set_state(sink, GST_STATE_NULL);
      gst_object_unref(sink);
      if (opens) return name;
    }
    return "";
  }();
  return factory;
}

// What one call on a pipeline asks (the latest of each kind winning when calls are noted
// together): a place, a state, a loudness, and whether its place and length are to be read.
struct TPipelineAsk {
  std::optional<int64_t> SeekMs = std::nullopt;
  std::optional<GstState> State = std::nullopt;
  std::optional<double> Volume = std::nullopt;
  bool Query = false;

  void Add(const TPipelineAsk& Later) {
    if (Later.SeekMs) SeekMs = Later.SeekMs;
    if (Later.State) State = Later.State;
    if (Later.Volume) Volume = Later.Volume;
    Query = Query || Later.Query;
  }
};

// What the pipeline answered to a call; nothing (Done false) when the caller did not wait for it.
struct TPipelineAnswer {
  bool Done = false;
  bool StateFailed = false;
  std::optional<int64_t> PositionMs;
  std::optional<int64_t> LengthMs;
};

// A pipeline with a thread of its own that makes the calls on it that may wait for its streaming
// threads: a seek (a flushing one waits for the streaming thread to leave the read it is in), a
// change of state, a query of its place or length, and at last its way down to NULL, after which
// the thread frees it (with the heap it leaves when Trim) and ends. A streaming thread held in a
// read from a share that stopped answering holds such a call until the share answers: the caller
// waits for a call GstEngine::kCallWaitMs at most, and while a call is held it does not wait at
// all: what it asks meanwhile is noted, the latest place, state and loudness winning, and carried
// out once the held call returns (the place first, then the state, then the loudness); its query
// goes unanswered (the stream answers with what it knows). Given up, the pipeline drops what is
// noted and goes down once the call under way returns. One caller at a time.
class TPipelineCalls {
 public:
  explicit TPipelineCalls(ElementPtr Pipeline) : FPipeline(std::move(Pipeline)) {}

  // Hands Pipeline to a thread of its own. When no thread can be had, the pipeline goes down
  // here and std::system_error is raised.
  static std::shared_ptr<TPipelineCalls> Start(ElementPtr Pipeline) {
    auto calls = std::make_shared<TPipelineCalls>(std::move(Pipeline));
    try {
      std::thread([calls] { calls->Run(); }).detach();
    } catch (const std::system_error&) {
      gst_element_set_state(calls->FPipeline.get(), GST_STATE_NULL);
      calls->FPipeline.reset();
      throw;
    }
    return calls;
  }

  // Takes Pipeline down to NULL and frees it, on a thread of its own when one can be had.
  static void GoDown(ElementPtr Pipeline) {
    try {
      Start(std::move(Pipeline))->TearDown(false);
    } catch (const std::system_error&) {
      // down already
    }
  }

  // Asks Asked of the pipeline and waits for its answer kCallWaitMs at most; at once, unanswered,
  // while a call is held.
  TPipelineAnswer Ask(const TPipelineAsk& Asked) {
    std::unique_lock<std::mutex> lock(FLock);
    FNext.Add(Asked);
    const uint64_t call = ++FAsked;
    FWake.notify_all();
    if (FHeld) return {};
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(GstEngine::kCallWaitMs);
    if (!FWake.wait_until(lock, limit, [&] { return FDone >= call; })) {
      FHeld = true;
      ++gHeld;
      return {};
    }
    return FAnswer;
  }

  // Gives the pipeline up: what is noted is dropped (the thread carries out nothing more), and
  // the thread takes it down once the call under way returns.
  void TearDown(bool Trim) {
    ++gTeardownsUnderWay;
    {
      std::lock_guard<std::mutex> lock(FLock);
      FGoing = true;
      FTrim = Trim;
    }
    FWake.notify_all();
  }

  // Waits until the pipeline is down and freed, up to Deadline; true when it is.
  bool WaitDown(std::chrono::steady_clock::time_point Deadline) {
    std::unique_lock<std::mutex> lock(FLock);
    return FWake.wait_until(lock, Deadline, [this] { return FDown; });
  }

  // The pipelines given up and not down yet, and those with a call held, of every stream.
  static int TeardownsUnderWay() { return gTeardownsUnderWay; }
  static int Held() { return gHeld; }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      FWake.wait(lock, [this] { return FGoing || FDone < FAsked; });
      if (FGoing) break;
      const TPipelineAsk ask = std::exchange(FNext, {});
      const uint64_t upTo = FAsked;
      lock.unlock();
      const TPipelineAnswer answer = CarryOut(ask);
      lock.lock();
      FAnswer = answer;
      FDone = upTo;
      if (FHeld && FDone == FAsked) {
        FHeld = false;
        --gHeld;
      }
      FWake.notify_all();
    }
    if (FHeld) --gHeld;
    FHeld = false;
    lock.unlock();
    gst_element_set_state(FPipeline.get(), GST_STATE_NULL);
    FPipeline.reset();
    if (FTrim) malloc_trim(0);
    --gTeardownsUnderWay;
    lock.lock();
    FDown = true;
    FWake.notify_all();
  }

  TPipelineAnswer CarryOut(const TPipelineAsk& Ask) {
    GstElement* pipeline = FPipeline.get();
    TPipelineAnswer answer;
    answer.Done = true;
    if (Ask.SeekMs) {
      gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                              *Ask.SeekMs * GST_MSECOND);
      // A flushing seek pre-rolls again; wait a little so that the place read next is the new one.
      gst_element_get_state(pipeline, nullptr, nullptr, GstEngine::kSettleTimeoutMs * GST_MSECOND);
    }
    if (Ask.State) answer.StateFailed = gst_element_set_state(pipeline, *Ask.State) == GST_STATE_CHANGE_FAILURE;
    if (Ask.Volume) g_object_set(pipeline, "volume", *Ask.Volume, nullptr);
    if (Ask.Query) {
      gint64 at = 0;
      if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &at) && at >= 0) answer.PositionMs = at / GST_MSECOND;
      if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &at) && at >= 0) answer.LengthMs = at / GST_MSECOND;
    }
    return answer;
  }

  static inline std::atomic<int> gTeardownsUnderWay{0};
  static inline std::atomic<int> gHeld{0};
  ElementPtr FPipeline;  // the thread's once it runs
  std::mutex FLock;
  std::condition_variable FWake;
  TPipelineAsk FNext;      // what is asked and not begun yet
  uint64_t FAsked = 0;     // the calls asked so far
  uint64_t FDone = 0;      // the calls carried out so far
  TPipelineAnswer FAnswer;  // the answer of the latest calls carried out
  bool FHeld = false;      // a caller stopped waiting for a call not carried out yet
  bool FGoing = false;
  bool FTrim = false;
  bool FDown = false;
};

// GStreamer hands a signal's or a pad probe's data to its own threads under locks of GLib's,
// which the thread checker cannot see, and a discoverer's streaming threads outlive one probe.
// Whoever hands such data over publishes it here (a release) before, and the handler takes it
// from here (an acquire) first, so that the order that holds anyway is one the checker sees.
std::atomic<unsigned> gHandedOver{0};
void HandOver() { gHandedOver.fetch_add(1, std::memory_order_release); }
void TakeOver() { (void)gHandedOver.load(std::memory_order_acquire); }

// Watches the calls on one file of a pipeline (a length probe's discoverer, a stream's playbin):
// the source the pipeline reads the file with notes here each call that answered, by the real
// clock (LatestUs) and in the progress it was given (the program's clock). A regular file's
// source is the engine's own, which notes each of its calls (its open, its look at the file,
// each read: FileSource.h). A named pipe's, GStreamer's file source, is watched from outside: a
// pad probe on its output notes each buffer (and for a probe each query, the first of which
// opens the file); it answers other queries from what it keeps while a read of it is held, so
// that for a stream only its buffers count. For a probe, a thread of the watch's own ends the
// probe with an error once the file has answered nothing for kProbeTimeoutMs: the discoverer's
// own limit counts the whole probe and so cannot tell a slow share, whose calls keep answering,
// from one that stopped: it is left at its most, as a last resort.
class TReadWatch {
 public:
  // A length probe, or a stream.
  enum class TKind { Probe, Stream };
  TReadWatch(TKind Kind, std::vector<std::shared_ptr<TFileProgress>> Progress)
      : FKind(Kind), FProgress(std::move(Progress)) {}
  ~TReadWatch() { SetSource(nullptr); }
  TReadWatch(const TReadWatch&) = delete;
  TReadWatch& operator=(const TReadWatch&) = delete;

  // Watches the reads of the pipeline Owner (a discoverer or a playbin: what has the signal
  // "source-setup") from the source it sets up until Stop.
  static std::shared_ptr<TReadWatch> Start(gpointer Owner, TKind Kind,
                                           std::vector<std::shared_ptr<TFileProgress>> Progress) {
    auto watch = std::make_shared<TReadWatch>(Kind, std::move(Progress));
    watch->Note();
    HandOver();
    watch->FSourceSetup = g_signal_connect_data(Owner, "source-setup", G_CALLBACK(SourceSetUp),
                                                new std::shared_ptr<TReadWatch>(watch), ForgetWatch,
                                                static_cast<GConnectFlags>(0));
    watch->FOwner = Owner;
    if (Kind == TKind::Probe) watch->FWatchdog = std::thread([watch] { watch->Watch(); });
    return watch;
  }
  // The probe ended, or the stream's pipeline is set up: the watch lets go of its source and its
  // thread ends. The source's reads are still noted for as long as its pipeline lives.
  void Stop() {
    g_signal_handler_disconnect(FOwner, FSourceSetup);
    {
      std::lock_guard<std::mutex> lock(FLock);
      FStopped = true;
    }
    FWake.notify_all();
    if (FWatchdog.joinable()) FWatchdog.join();  // it is only waiting, or posting a message: both return at once
    SetSource(nullptr);
  }

  // A call on the file answered.
  void Note() {
    FLatestUs.store(g_get_monotonic_time());
    for (const std::shared_ptr<TFileProgress>& progress : FProgress)
      if (progress) progress->Note();
  }
  // When the latest call on the file answered, by the real clock (microseconds).
  gint64 LatestUs() const { return FLatestUs.load(); }

 private:
  static void ForgetWatch(gpointer Data, GClosure*) {
    TakeOver();
    delete static_cast<std::shared_ptr<TReadWatch>*>(Data);
  }

  static void SourceSetUp(GstElement*, GstElement* Source, gpointer Data) {
    TakeOver();
    const std::shared_ptr<TReadWatch>& watch = *static_cast<std::shared_ptr<TReadWatch>*>(Data);
    watch->Note();
    watch->SetSource(Source);
    // The discoverer's decoding bin, which makes the decoders of every file it measures (a
    // stream's playbin keeps its decoders' frames whole from its making).
    if (watch->FKind == TKind::Probe) {
      if (GstObject* parent = gst_object_get_parent(GST_OBJECT(Source))) {
        if (GST_IS_BIN(parent)) KeepDecodedFramesWhole(GST_BIN(parent));
        gst_object_unref(parent);
      }
    }
    // The engine's source of a regular file tells each of its calls; it shares the watch, as it
    // may outlive the probe or the stream that made it.
    if (SetFileSourceAnswers(Source, [watch] { watch->Note(); })) return;
    GstPad* pad = gst_element_get_static_pad(Source, "src");
    if (!pad) return;
    // The probe shares the watch: the pad may outlive the probe or the stream that made it.
    auto* shared = new std::shared_ptr<TReadWatch>(watch);
    HandOver();
    const auto reads = static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                                    GST_PAD_PROBE_TYPE_PUSH | GST_PAD_PROBE_TYPE_PULL);
    gst_pad_add_probe(
        pad,
        watch->FKind == TKind::Probe ? static_cast<GstPadProbeType>(reads | GST_PAD_PROBE_TYPE_QUERY_UPSTREAM) : reads,
        [](GstPad*, GstPadProbeInfo*, gpointer Shared) {
          TakeOver();
          (*static_cast<std::shared_ptr<TReadWatch>*>(Shared))->Note();
          return GST_PAD_PROBE_OK;
        },
        shared,
        [](gpointer Shared) {
          TakeOver();
          delete static_cast<std::shared_ptr<TReadWatch>*>(Shared);
        });
    gst_object_unref(pad);
  }

  // The source the pipeline reads the file with (a reference of the watch's own), or none.
  void SetSource(GstElement* Source) {
    GstElement* old = nullptr;
    {
      std::lock_guard<std::mutex> lock(FLock);
      old = FSource;
      FSource = Source ? GST_ELEMENT(gst_object_ref(Source)) : nullptr;
    }
    if (old) gst_object_unref(old);
  }

  void Watch() {
    constexpr gint64 limitUs = GstEngine::kProbeTimeoutMs * gint64{1000};
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      const gint64 left = FLatestUs.load() + limitUs - g_get_monotonic_time();
      if (left > 0) {
        FWake.wait_for(lock, std::chrono::microseconds(left), [this] { return FStopped; });
        if (FStopped) return;
        continue;
      }
      if (!FSource) return;  // nothing to stop; the discoverer's own limit ends it
      GstElement* source = GST_ELEMENT(gst_object_ref(FSource));
      lock.unlock();
      GError* error = g_error_new(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "The file answered nothing for %d s",
                                  GstEngine::kProbeTimeoutMs / 1000);
      gst_element_post_message(source, gst_message_new_error(GST_OBJECT(source), error, nullptr));
      g_error_free(error);
      gst_object_unref(source);
      return;
    }
  }

  const TKind FKind;
  const std::vector<std::shared_ptr<TFileProgress>> FProgress;
  std::atomic<gint64> FLatestUs{0};
  gpointer FOwner = nullptr;
  gulong FSourceSetup = 0;
  std::thread FWatchdog;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStopped = false;
  GstElement* FSource = nullptr;
};

// What the sink's streaming thread notes of the output, shared with the pad probe that notes it:
// a pipeline may still be going down after its stream has gone.
struct TOutputWatch {
  std::atomic<bool> Watching{false};  // the first buffer after a Play is awaited
  std::atomic<int64_t> StartedUs{-1};
  // The stream's answer clock (Stream::LatestAnswerMs): each buffer the sink takes, each read
  // of the file that answered, each Play and Seek asked.
  TFileProgress Answers;
};

// One opened file: its pipeline's calls go through the pipeline's own thread (TPipelineCalls),
// so that none holds the caller longer than GstEngine::kCallWaitMs; end of stream and errors
// are read from the pipeline's bus, which never waits, on the caller's thread.
class GstStream : public Stream {
 public:
  GstStream(const std::string& path, bool nullSink, bool regular)
      : FPath(path), FNullSink(nullSink), FRegular(regular) {
    Load();
  }

  // The pipeline goes down on its thread; the stream waits kTeardownWaitMs at most for it, and
  // for one released a moment ago, so that what they hold (the sound output) is free again when
  // the stream has gone, unless a share holds them.
  ~GstStream() override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GstEngine::kTeardownWaitMs);
    if (FCalls) {
      FBus.reset();
      FCalls->TearDown(false);
      FCalls->WaitDown(deadline);
    }
    if (FReleased) FReleased->WaitDown(deadline);
  }

  int64_t LengthMs() override {
    if (FLengthMs < 0 && FCalls) Note(FCalls->Ask({.Query = true}));
    return FLengthMs < 0 ? 0 : FLengthMs;
  }

  // While a call is held, the place last read or asked for.
  int64_t PositionMs() override {
    if (Ended()) return LengthMs();
    if (FCalls) Note(FCalls->Ask({.Query = true}));
    return FLastPositionMs;
  }

  void Seek(int64_t ms) override {
    Drain();
    int64_t length = LengthMs();
    if (ms < 0) ms = 0;
    if (length > 0 && ms > length) ms = length;
    FEnded = false;
    FLastPositionMs = ms;
    if (!FCalls) return;  // released: the place is taken up with the decoders
    FOutput->Answers.Note();
    FCalls->Ask({.SeekMs = ms});
  }

  void Reload() override {
    if (FCalls) return;
    Load();
    if (FLastPositionMs > 0) FCalls->Ask({.SeekMs = FLastPositionMs});
  }

  void Play() override {
    Drain();
    if (FEnded) return;
    if (!FCalls) {
      try {
        Reload();
      } catch (const Failure& e) {
        // The file went meanwhile: the play fails as a play does, and a later one tries again.
        FFailure = e;
        return;
      }
    }
    FOutput->StartedUs.store(-1);
    FOutput->Watching.store(true);
    FOutput->Answers.Note();
    if (FCalls->Ask({.State = GST_STATE_PLAYING}).StateFailed) {
      Drain();
      if (!FFailure) FFailure = Failure(FailureKind::Other, "The file cannot be played: " + FPath);
      FEnded = true;
    }
  }

  void Pause() override {
    Drain();
    // Where it stood is read once it stands.
    if (FCalls) Note(FCalls->Ask({.State = GST_STATE_PAUSED, .Query = true}));
  }

  bool Ended() override {
    Drain();
    return FEnded;
  }

  std::optional<int64_t> LatestAnswerMs() override { return FOutput->Answers.LatestMs(); }

  std::optional<int64_t> OutputStartedUs() override {
    int64_t at = FOutput->StartedUs.load();
    return at < 0 ? std::nullopt : std::optional<int64_t>(at);
  }

  std::optional<Failure> TakeFailure() override {
    Drain();
    return std::exchange(FFailure, std::nullopt);
  }

  void SetGain(double gain) override {
    if (gain < 0) gain = 0;
    if (gain > 1) gain = 1;
    FGain = gain;
    if (FCalls) FCalls->Ask({.Volume = Loudness()});
  }

  // The pipeline goes, with its decoders, buffers, sound output and threads; the heap they
  // leave is handed back to the system. Play builds it again. The tearing down (the threads'
  // ends, the heap's trim) takes some milliseconds, more on a busy machine: the pipeline's own
  // thread does it, so that a caller on the window's thread, where a broadcast may fall due the
  // next moment, goes on at once.
  void Release() override {
    if (!FCalls) return;
    PositionMs();
    FBus.reset();
    FSink = nullptr;
    FReleased = std::move(FCalls);
    FReleased->TearDown(true);
  }

 private:
  // The gain is a loudness on the cubic scale the desktop's volume sliders use.
  double Loudness() const { return FGain * FGain * FGain; }

  // Builds the pipeline for the file and pre-rolls it, on the calling thread, then hands it to
  // a thread of its own. A pipeline that fails goes down on a thread of its own too, so that a
  // streaming thread held in a read does not hold the open past its limit.
  void Load() {
    ElementPtr pipeline(gst_element_factory_make("playbin", nullptr));
    if (!pipeline) throw Failure(FailureKind::Other, "GStreamer's playback plug-ins are not installed");
    gst_object_ref_sink(pipeline.get());
    KeepDecodedFramesWhole(GST_BIN(pipeline.get()));
    try {
      FSink = FNullSink ? MakeNullSink() : gst_element_factory_make(OutputSinkFactory(), nullptr);
      if (!FSink) throw Failure(FailureKind::NoOutput, "No sound output element is installed");
      g_object_set(pipeline.get(), "audio-sink", FSink, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, nullptr);
      if (FGain >= 0) g_object_set(pipeline.get(), "volume", Loudness(), nullptr);
      WatchSinkBuffers();
      const std::string uri = UriOf(FPath, FRegular);
      if (uri.empty()) throw Failure(FailureKind::FileNotFound, "The file cannot be opened: " + FPath);
      g_object_set(pipeline.get(), "uri", uri.c_str(), nullptr);
      FBus.reset(gst_element_get_bus(pipeline.get()));
      // Each call of the pre-roll on the file (the source's open and look, each read of the type
      // finder, the demuxer and the first buffer) is an answer of the file, for the open's
      // progress and for the stream's answer clock; the stream's are noted for as long as the
      // pipeline lives.
      const std::shared_ptr<TReadWatch> reads =
          TReadWatch::Start(pipeline.get(), TReadWatch::TKind::Stream,
                            {TProgressScope::Current(), std::shared_ptr<TFileProgress>(FOutput, &FOutput->Answers)});
      try {
        Preroll(pipeline.get(), *reads);
      } catch (const Failure&) {
        reads->Stop();
        throw;
      }
      reads->Stop();
    } catch (const Failure&) {
      FBus.reset();
      FSink = nullptr;
      TPipelineCalls::GoDown(std::move(pipeline));
      throw;
    }
    try {
      FCalls = TPipelineCalls::Start(std::move(pipeline));
    } catch (const std::system_error&) {
      FBus.reset();
      FSink = nullptr;
      throw Failure(FailureKind::Other, "The file cannot be played (no thread can be started for it): " + FPath);
    }
  }

  // Notes, on the streaming thread, each buffer the sink takes (an answer) and the first after a
  // Play. The probe shares what it notes: the pipeline may outlive the stream.
  void WatchSinkBuffers() {
    GstPad* pad = gst_element_get_static_pad(FSink, "sink");
    if (!pad) return;
    gst_pad_add_probe(
        pad, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
        [](GstPad*, GstPadProbeInfo*, gpointer Shared) {
          TOutputWatch& output = **static_cast<std::shared_ptr<TOutputWatch>*>(Shared);
          output.Answers.Note();
          if (output.Watching.exchange(false)) output.StartedUs.store(g_get_monotonic_time());
          return GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<TOutputWatch>(FOutput),
        [](gpointer Shared) { delete static_cast<std::shared_ptr<TOutputWatch>*>(Shared); });
    gst_object_unref(pad);
  }

  // Pre-rolls the pipeline, raising Failure when that fails, or when none of the file's calls
  // (Reads) has answered for kOpenTimeoutMs.
  void Preroll(GstElement* Pipeline, TReadWatch& Reads) {
    GstStateChangeReturn r = gst_element_set_state(Pipeline, GST_STATE_PAUSED);
    Reads.Note();  // the source has opened the file (or failed to)
    if (r == GST_STATE_CHANGE_FAILURE) {
      // The error explaining the failure is on the bus.
      MessagePtr msg(gst_bus_pop_filtered(FBus.get(), GST_MESSAGE_ERROR));
      Fail(msg.get());
    }
    if (r == GST_STATE_CHANGE_ASYNC) {
      for (;;) {
        const gint64 left = Reads.LatestUs() + GstEngine::kOpenTimeoutMs * gint64{1000} - g_get_monotonic_time();
        if (left <= 0) throw Failure(FailureKind::TimedOut, NoAnswerReason("file") + ": " + FPath);
        MessagePtr msg(gst_bus_timed_pop_filtered(
            FBus.get(), static_cast<GstClockTime>(left) * GST_USECOND,
            static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_EOS)));
        if (!msg) continue;
        if (GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_ERROR) Fail(msg.get());
        if (GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_EOS) FEnded = true;
        if (GST_MESSAGE_SRC(msg.get()) == GST_OBJECT(Pipeline) || GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_EOS)
          break;
      }
    }
    gint64 duration = 0;
    if (gst_element_query_duration(Pipeline, GST_FORMAT_TIME, &duration) && duration >= 0)
      FLengthMs = duration / GST_MSECOND;
  }

  [[noreturn]] void Fail(GstMessage* msg) {
    ErrorInfo info;
    if (msg) info = DescribeError(msg, FSink, FPath);
    else info.text = "The file cannot be played: " + FPath;
    throw Failure(info.kind, info.text);
  }

  // Takes what the pipeline answered: its place and length.
  void Note(const TPipelineAnswer& Answer) {
    if (Answer.PositionMs) FLastPositionMs = *Answer.PositionMs;
    if (Answer.LengthMs) FLengthMs = *Answer.LengthMs;
  }

  // Reads what the pipeline reported since the last look: end of stream and errors.
  void Drain() {
    if (!FBus) return;
    while (MessagePtr msg{gst_bus_pop_filtered(
               FBus.get(), static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))}) {
      if (GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_ERROR) {
        // The first error ended the stream; what follows from it adds nothing.
        const ErrorInfo info = DescribeError(msg.get(), FSink, FPath);
        if (!FFailure) FFailure = Failure(info.kind, info.text);
        if (FCalls) FCalls->Ask({.State = GST_STATE_PAUSED});
      }
      FEnded = true;
    }
  }

  std::string FPath;
  bool FNullSink = false;
  bool FRegular = false;  // a regular file (else a named pipe)
  const std::shared_ptr<TOutputWatch> FOutput = std::make_shared<TOutputWatch>();
  double FGain = -1;  // none set yet
  std::shared_ptr<TPipelineCalls> FCalls;  // the pipeline; none while released
  GstElement* FSink = nullptr;  // owned by the pipeline
  BusPtr FBus;
  std::shared_ptr<TPipelineCalls> FReleased;  // the last released pipeline going
  int64_t FLengthMs = -1;
  int64_t FLastPositionMs = 0;
  bool FEnded = false;
  std::optional<Failure> FFailure;
};

// The discoverer of the thread's probe session, made on its first probe (nullptr outside a
// session, and before that probe).
struct TSessionDiscoverer {
  int Depth = 0;
  GstDiscoverer* Discoverer = nullptr;
};
thread_local TSessionDiscoverer tSession;

}  // namespace

TProbeSession::TProbeSession() { ++tSession.Depth; }

bool TProbeSession::Active() { return tSession.Depth > 0; }

TProbeSession::~TProbeSession() {
  if (--tSession.Depth > 0 || !tSession.Discoverer) return;
  g_object_unref(tSession.Discoverer);
  tSession.Discoverer = nullptr;
}

bool HaveAudioOutput() { return *OutputSinkFactory() != '\0'; }

// GStreamer starts (reading its plug-in registry) with the engine, on the thread that makes it,
// rather than in the first open, which is given only a moment before it goes on without its file.
GstEngine::GstEngine(Output output) : FOutput(output) { EnsureGst(); }

int GstEngine::TeardownsUnderWay() { return TPipelineCalls::TeardownsUnderWay(); }

int GstEngine::StreamsHeld() { return TPipelineCalls::Held(); }

bool GstEngine::UsesNullSink() { return FOutput == Output::Null || !HaveAudioOutput(); }

std::unique_ptr<Stream> GstEngine::Open(const std::string& path) {
  bool regular = false;
  if (!IsReadableFile(path, true, &regular))
    throw Failure(FailureKind::FileNotFound, "The specified file cannot be found: " + path);
  EnsureGst();
  return std::make_unique<GstStream>(path, UsesNullSink(), regular);
}

std::optional<int64_t> GstEngine::ProbeLengthMs(const std::string& path) {
  // Only a regular file has a length. A named pipe is not opened to be measured: opening it
  // waits for a writer (for ever when none comes), and what is read from it is gone.
  if (!IsReadableFile(path, false)) return std::nullopt;
  EnsureGst();
  GError* err = nullptr;
  const bool inSession = tSession.Depth > 0;
  GstDiscoverer* discoverer = inSession ? tSession.Discoverer : nullptr;
  if (!discoverer) discoverer = gst_discoverer_new(kDiscovererLimit, &err);
  if (!discoverer) {
    if (err) g_error_free(err);
    return std::nullopt;
  }
  if (inSession) tSession.Discoverer = discoverer;
  const std::string uri = UriOf(path, true);
  std::optional<int64_t> result;
  if (!uri.empty()) {
    // Each call of the probe on the file (the source's open, its look, each read) is an answer.
    const std::shared_ptr<TReadWatch> watch =
        TReadWatch::Start(discoverer, TReadWatch::TKind::Probe, {TProgressScope::Current()});
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri.c_str(), &err);
    watch->Stop();
    if (info) {
      // Only a file with a decodable audio stream has a length worth reporting.
      GList* audio = gst_discoverer_info_get_audio_streams(info);
      if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK && audio) {
        GstClockTime duration = gst_discoverer_info_get_duration(info);
        if (GST_CLOCK_TIME_IS_VALID(duration)) result = static_cast<int64_t>(duration / GST_MSECOND);
      }
      gst_discoverer_stream_info_list_free(audio);
      gst_discoverer_info_unref(info);
    }
  }
  if (err) g_error_free(err);
  if (!inSession) g_object_unref(discoverer);
  return result;
}

}  // namespace media

#if defined(__SANITIZE_ADDRESS__)
// GStreamer and GLib keep process-wide caches (type system, plug-in registry) that are never
// freed, and fontconfig its parsed configuration; they are not leaks of ours. Every program that
// plays sound (the player, its tests) is built with this engine, and a sanitized build of it is
// told so. This takes the place of the font layer's weaker list.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0\nleak:libgobject-2.0\nleak:libgstreamer-1.0\nleak:libgst\nleak:libasound\n"
         "leak:libgio-2.0\nleak:libpulse\nleak:libdbus\nleak:libfontconfig.so\n";
}
#endif
