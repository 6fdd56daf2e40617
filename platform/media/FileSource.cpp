#include "platform/media/FileSource.h"

#include <fcntl.h>
#include <gst/base/gstbasesrc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace media {

namespace {

constexpr const char* kScheme = "ostrovel-file";
constexpr const char* kElementName = "ostrovelfilesrc";

// Why a start of the source failed on its file, told again by a later start.
struct TRefusal {
  GQuark Domain;
  gint Code;
  std::string Text;
};

// What a source holds beside GStreamer's part. The file's place, handle and size are set while
// the source starts and stops, and read by its streaming thread, which GStreamer orders through
// locks of GLib's that the thread checker cannot see: they are atomic.
struct TSourceState {
  std::mutex Lock;
  std::string Path;                 // under Lock
  std::function<void()> Answered;  // under Lock
  // Set by a start whose file could not be opened or read (under Lock). GStreamer's base source
  // is started again in push mode when a start in pull mode failed; that start fails alike
  // without asking the file again, so that a share whose open fails slowly costs one wait. Told
  // until the source is given another file or set back to NULL: set going anew, it asks again.
  std::optional<TRefusal> Refused;
  std::atomic<int> Fd{-1};
  std::atomic<guint64> Size{0};
  // Where the handle stands: the reads go on from there as a file's reads do, and whoever looks
  // at the handle (the process's records of its open files) sees how far the file was read.
  std::atomic<guint64> Place{0};
};

struct TFileSource {
  GstBaseSrc Parent;
  TSourceState* State;
};

struct TFileSourceClass {
  GstBaseSrcClass Parent;
};

gpointer gParentClass = nullptr;

GType FileSourceType();

// GStreamer hands a source from the thread that made it to its streaming thread, and lets it go
// on any, under locks of GLib's that the thread checker cannot see: each use of a source's state
// (TUse) passes here as it begins and as it ends (each time a release and an acquire), so that
// the order that holds anyway, its making before its uses before its end, is one it sees.
std::atomic<unsigned> gHandedOver{0};
void PassOn() { gHandedOver.fetch_add(1, std::memory_order_acq_rel); }

// One use of a source's state, for as long as it lives.
class TUse {
 public:
  explicit TUse(gpointer Source) : FState((PassOn(), *reinterpret_cast<TFileSource*>(Source)->State)) {}
  ~TUse() { PassOn(); }
  TUse(const TUse&) = delete;
  TUse& operator=(const TUse&) = delete;
  TSourceState& operator*() const { return FState; }
  TSourceState* operator->() const { return &FState; }

 private:
  TSourceState& FState;
};

// A call on the file answered (failed or not): the owner's hook hears of it.
void Answer(TSourceState& State) {
  std::function<void()> answered;
  {
    std::lock_guard<std::mutex> lock(State.Lock);
    answered = State.Answered;
  }
  if (answered) answered();
}

// Posts the error of a start that failed on its file.
void Tell(GstBaseSrc* Base, const TRefusal& Refusal) {
  gst_element_message_full(GST_ELEMENT(Base), GST_MESSAGE_ERROR, Refusal.Domain, Refusal.Code,
                           g_strdup(Refusal.Text.c_str()), nullptr, __FILE__, GST_FUNCTION, __LINE__);
}

// The start fails on its file: the error is posted and kept for the starts after it.
gboolean Refuse(GstBaseSrc* Base, TSourceState& State, gint Code, std::string Text) {
  TRefusal refusal{GST_RESOURCE_ERROR, Code, std::move(Text)};
  Tell(Base, refusal);
  std::lock_guard<std::mutex> lock(State.Lock);
  State.Refused = std::move(refusal);
  return FALSE;
}

gboolean Start(GstBaseSrc* Base) {
  const TUse use(Base);
  TSourceState& s = *use;
  std::string path;
  std::optional<TRefusal> refused;
  {
    std::lock_guard<std::mutex> lock(s.Lock);
    path = s.Path;
    refused = s.Refused;
  }
  if (path.empty()) {
    GST_ELEMENT_ERROR(Base, RESOURCE, NOT_FOUND, ("No file name was given to read"), (nullptr));
    return FALSE;
  }
  if (refused) {
    Tell(Base, *refused);
    return FALSE;
  }
  int fd = -1;
  do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  const int openError = errno;
  Answer(s);
  if (fd < 0) {
    if (openError == ENOENT)
      return Refuse(Base, s, GST_RESOURCE_ERROR_NOT_FOUND, "The file " + path + " cannot be found");
    return Refuse(Base, s, GST_RESOURCE_ERROR_OPEN_READ,
                  "The file " + path + " cannot be opened: " + std::strerror(openError));
  }
  struct stat st{};
  const bool looked = fstat(fd, &st) == 0;
  Answer(s);
  if (!looked || !S_ISREG(st.st_mode)) {
    close(fd);
    return Refuse(Base, s, GST_RESOURCE_ERROR_OPEN_READ, path + " is no regular file that can be read");
  }
  s.Size = static_cast<guint64>(st.st_size);
  s.Place = 0;
  s.Fd = fd;
  return TRUE;
}

gboolean Stop(GstBaseSrc* Base) {
  const TUse s(Base);
  const int fd = s->Fd.exchange(-1);
  if (fd >= 0) close(fd);
  return TRUE;
}

// The size the look at the file found: a share is not asked again.
gboolean GetSize(GstBaseSrc* Base, guint64* Size) {
  *Size = TUse(Base)->Size;
  return TRUE;
}

gboolean IsSeekable(GstBaseSrc*) { return TRUE; }

GstFlowReturn Fill(GstBaseSrc* Base, guint64 Offset, guint Length, GstBuffer* Buffer) {
  const TUse use(Base);
  TSourceState& s = *use;
  const guint64 size = s.Size;
  if (Offset >= size) return GST_FLOW_EOS;
  // Up to the end found, not past it: a read past a file's end makes a share look at it again.
  const size_t wanted = static_cast<size_t>(std::min<guint64>(Length, size - Offset));
  GstMapInfo map;
  if (!gst_buffer_map(Buffer, &map, GST_MAP_WRITE)) return GST_FLOW_ERROR;
  size_t got = 0;
  int readError = 0;
  // A move of the handle is the kernel's alone: no call on the file.
  if (s.Place != Offset && lseek(s.Fd, static_cast<off_t>(Offset), SEEK_SET) < 0) readError = errno;
  else s.Place = Offset;
  while (readError == 0 && got < wanted) {
    const ssize_t n = read(s.Fd, map.data + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    readError = n < 0 ? errno : 0;
    Answer(s);
    if (n <= 0) break;  // an error, or the file has become shorter
    got += static_cast<size_t>(n);
    s.Place += static_cast<guint64>(n);
  }
  gst_buffer_unmap(Buffer, &map);
  if (readError != 0) {
    // The system's reason alone: whoever reports the error says which file could not be read.
    GST_ELEMENT_ERROR(Base, RESOURCE, READ, ("%s", std::strerror(readError)), (nullptr));
    return GST_FLOW_ERROR;
  }
  gst_buffer_resize(Buffer, 0, static_cast<gssize>(got));
  if (got == 0) return GST_FLOW_EOS;
  GST_BUFFER_OFFSET(Buffer) = Offset;
  GST_BUFFER_OFFSET_END(Buffer) = Offset + got;
  return GST_FLOW_OK;
}

// How the source may be read is told as once started (seekable; pulled or pushed), without
// starting it: GStreamer's base source starts a source that is asked before it has started,
// opening its file, and stops it again.
gboolean Query(GstBaseSrc* Base, GstQuery* Query) {
  if (GST_QUERY_TYPE(Query) == GST_QUERY_SCHEDULING) {
    gst_query_set_scheduling(Query, GST_SCHEDULING_FLAG_SEEKABLE, 1, -1, 0);
    gst_query_add_scheduling_mode(Query, GST_PAD_MODE_PULL);
    gst_query_add_scheduling_mode(Query, GST_PAD_MODE_PUSH);
    return TRUE;
  }
  return GST_BASE_SRC_CLASS(gParentClass)->query(Base, Query);
}

// Set back to NULL, the source forgets a failed start: set going anew, it asks its file again.
GstStateChangeReturn ChangeState(GstElement* Element, GstStateChange Transition) {
  if (Transition == GST_STATE_CHANGE_READY_TO_NULL) {
    const TUse s(Element);
    std::lock_guard<std::mutex> lock(s->Lock);
    s->Refused.reset();
  }
  return GST_ELEMENT_CLASS(gParentClass)->change_state(Element, Transition);
}

void Finalize(GObject* Object) {
  Stop(GST_BASE_SRC(Object));
  PassOn();
  delete reinterpret_cast<TFileSource*>(Object)->State;
  G_OBJECT_CLASS(gParentClass)->finalize(Object);
}

void ClassInit(gpointer Class, gpointer) {
  gParentClass = g_type_class_peek_parent(Class);
  G_OBJECT_CLASS(Class)->finalize = Finalize;
  GstElementClass* element = GST_ELEMENT_CLASS(Class);
  element->change_state = ChangeState;
  gst_element_class_set_static_metadata(element, "File source", "Source/File",
                                        "Reads a regular file, telling each call on it that answered", "Ostrovel");
  static GstStaticPadTemplate source = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
  gst_element_class_add_static_pad_template(element, &source);
  GstBaseSrcClass* base = GST_BASE_SRC_CLASS(Class);
  base->start = Start;
  base->stop = Stop;
  base->get_size = GetSize;
  base->is_seekable = IsSeekable;
  base->fill = Fill;
  base->query = Query;
}

void InstanceInit(GTypeInstance* Instance, gpointer) {
  reinterpret_cast<TFileSource*>(Instance)->State = new TSourceState;
  PassOn();
}

// The path of a URI of the source's scheme; "" when it is none.
std::string PathOfUri(const gchar* Uri) {
  const std::string uri = Uri ? Uri : "";
  const std::string prefix = std::string(kScheme) + ":";
  if (uri.compare(0, prefix.size(), prefix) != 0) return {};
  gchar* path = g_filename_from_uri(("file:" + uri.substr(prefix.size())).c_str(), nullptr, nullptr);
  std::string out = path ? path : "";
  g_free(path);
  return out;
}

GstURIType UriType(GType) { return GST_URI_SRC; }

const gchar* const* UriProtocols(GType) {
  static const gchar* const protocols[] = {kScheme, nullptr};
  return protocols;
}

gchar* GetUri(GstURIHandler* Handler) {
  std::string path;
  {
    const TUse s(Handler);
    std::lock_guard<std::mutex> lock(s->Lock);
    path = s->Path;
  }
  const std::string uri = FileSourceUri(path);
  return uri.empty() ? nullptr : g_strdup(uri.c_str());
}

gboolean SetUri(GstURIHandler* Handler, const gchar* Uri, GError** Error) {
  std::string path = PathOfUri(Uri);
  if (path.empty()) {
    g_set_error(Error, GST_URI_ERROR, GST_URI_ERROR_BAD_URI, "%s names no file", Uri ? Uri : "(none)");
    return FALSE;
  }
  const TUse s(Handler);
  std::lock_guard<std::mutex> lock(s->Lock);
  s->Path = std::move(path);
  s->Refused.reset();
  return TRUE;
}

void UriHandlerInit(gpointer Interface, gpointer) {
  auto* handler = static_cast<GstURIHandlerInterface*>(Interface);
  handler->get_type = UriType;
  handler->get_protocols = UriProtocols;
  handler->get_uri = GetUri;
  handler->set_uri = SetUri;
}

GType FileSourceType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(TFileSourceClass);
    info.class_init = ClassInit;
    info.instance_size = sizeof(TFileSource);
    info.instance_init = InstanceInit;
    const GType made = g_type_register_static(GST_TYPE_BASE_SRC, "OstrovelFileSrc", &info, static_cast<GTypeFlags>(0));
    GInterfaceInfo uri{};
    uri.interface_init = UriHandlerInit;
    g_type_add_interface_static(made, GST_TYPE_URI_HANDLER, &uri);
    return made;
  }();
  return type;
}

}  // namespace

void RegisterFileSource() { gst_element_register(nullptr, kElementName, GST_RANK_PRIMARY, FileSourceType()); }

std::string FileSourceUri(const std::string& Path) {
  if (Path.empty()) return {};
  gchar* uri = gst_filename_to_uri(Path.c_str(), nullptr);
  if (!uri) return {};
  std::string out = uri;
  g_free(uri);
  const std::string file = "file:";
  if (out.compare(0, file.size(), file) != 0) return {};
  return kScheme + (":" + out.substr(file.size()));
}

bool SetFileSourceAnswers(GstElement* Source, std::function<void()> Answered) {
  if (!Source || !G_TYPE_CHECK_INSTANCE_TYPE(Source, FileSourceType())) return false;
  const TUse s(Source);
  std::lock_guard<std::mutex> lock(s->Lock);
  s->Answered = std::move(Answered);
  return true;
}

}  // namespace media
