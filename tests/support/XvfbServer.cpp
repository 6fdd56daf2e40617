/*
 * Starts a private Xvfb server, and openbox on it, for window tests, and gives Xlib access to that
 * display. TXvfbServer forks Xvfb with -displayfd and reads from a pipe the display number it
 * writes. TWindowManager, given that display's name, writes a config to a temporary folder, spawns
 * openbox and waits until openbox has taken the screen and frames a probe window. TXClient is a
 * connection for captures, XTest input and property reads, and WaitFor is the polling loop both
 * waits run on.
 */
#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/backends/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace test {

namespace {
constexpr const char* kXvfb = "/usr/bin/Xvfb";
// How long the server has to write its display number.
constexpr int kStartLimitMs = 10000;
constexpr const char* kOpenbox = "/usr/bin/openbox";
// On a loaded machine openbox may take a while to read its theme before it manages windows.
constexpr int kManageLimitMs = 30000;

// openbox's configuration for the tests: one desktop, no margins, new windows focused, the
// title bar with icon, label and the buttons the window allows.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <menu><file>/dev/null</file></menu>
</openbox_config>
)";

// Starts Program with Args on Display, its output thrown away; it ends with the test program.
// Everything the child needs is made before the fork: the test program has threads, and the
// child may only call what is safe between fork and exec.
pid_t Spawn(const char* program, std::vector<std::string> args, const std::string& display) {
  // The child gets the test program's environment with any DISPLAY entry replaced by the given
  // one.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.emplace_back(*e);
  environment.push_back("DISPLAY=" + display);
  std::vector<char*> argv, envp;
  // argv and envp point into strings this function owns, so they stay valid through fork and
  // execve; each ends with the null entry execve needs.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = fork();
  // The parent gets the child's pid, or −1 when fork failed; Stop and the checks on FPid > 0 pass
  // over −1.
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(devnull, 1);
  dup2(devnull, 2);
  execve(program, argv.data(), envp.data());
  // Reached only when execve failed; _exit leaves the parent's atexit handlers and copied stdio
  // buffers alone.
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  // waitpid blocks until the child has ended, and reaps it.
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}
}  // namespace

bool TXvfbServer::Installed() { return access(kXvfb, X_OK) == 0; }

TXvfbServer::TXvfbServer() {
  if (!Installed()) {
    FError = "Xvfb is not installed";
    return;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    FError = "no pipe";
    return;
  }
  FPid = fork();
  if (FPid == 0) {
    // The server ends with the test program, even one that crashed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The server writes its display number to the pipe once it accepts clients.
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // The child needs only the write end, which survives execl by its number because pipe's
    // descriptors are not close-on-exec.
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    // The server picks a free display itself; -noreset keeps it from resetting when its last
    // client leaves.
    execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the write end closed here, read returns 0 once the server has closed its end or ended,
  // which ends the loop.
  close(fds[1]);
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    // left is at least 1, so poll is never given 0, which would not wait, or a negative wait,
    // which would wait forever.
    if (poll(&p, 1, std::max(1, left)) <= 0) break;
    char c = 0;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // FPid keeps the child's pid even here, so the destructor still stops a server that was too slow
  // to answer.
  if (number.empty()) {
    FError = "Xvfb did not start";
    return;
  }
  // Example: the server writes "1\n", so number is "1" and the name is ":1".
  FName = ":" + number;
}

TXvfbServer::~TXvfbServer() { Stop(FPid); }

bool TWindowManager::Installed() { return access(kOpenbox, X_OK) == 0; }

TWindowManager::TWindowManager(const std::string& display) {
  if (!Installed()) {
    FError = "openbox is not installed";
    return;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/ostrovel-wm-XXXXXX";
  if (!mkdtemp(folder.data())) {
    FError = "no folder for the configuration";
    return;
  }
  FConfig = folder + "/rc.xml";
  // The temporary stream writes and closes the file before openbox is spawned.
  std::ofstream(FConfig) << kOpenboxConfig;
  // openbox has taken the screen once it has put its check window on the root (one a window
  // manager before it left there does not count), and manages windows once it has framed a
  // probe window of the test's own.
  TXClient client(display);
  Display* d = client.Get();
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XDeleteProperty(d, client.Root(), check);
  // XSync makes the deletion reach the server before openbox starts.
  XSync(d, False);
  FPid = Spawn(kOpenbox, {"openbox", "--sm-disable", "--config-file", FConfig}, display);
  auto running = [&] {
    int status = 0;
    // Once openbox has exited, it is reaped and FPid becomes -1; the checks then fail, and Stop
    // passes it over.
    if (FPid > 0 && waitpid(FPid, &status, WNOHANG) == FPid) FPid = -1;
  };
  auto has = [&](Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Up to 4 items are read. The property counts as present when it has at least one, and its
    // data is freed either way.
    const bool found = XGetWindowProperty(d, w, property, 0, 4, False, AnyPropertyType, &type, &format, &count, &after,
                                          &data) == Success &&
                       data && count >= 1;
    if (data) XFree(data);
    return found;
  };
  bool managing = WaitFor([&] { return FPid > 0 && has(client.Root(), check); }, running, kManageLimitMs);
  if (managing) {
    // A window mapped while openbox is still starting can go unmanaged: the probe asks again
    // every half second until openbox frames it.
    Window probe = XCreateSimpleWindow(d, client.Root(), 0, 0, 10, 10, 0, 0, 0);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    // Set a second back so that the first pump maps the probe at once.
    auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    managing = WaitFor([&] { return FPid > 0 && has(probe, extents); },
                       [&] {
                         running();
                         // The probe is re-mapped at most every 500 ms, each time synced so
                         // openbox sees the new map request.
                         if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(500)) return;
                         asked = std::chrono::steady_clock::now();
                         XUnmapWindow(d, probe);
                         XMapWindow(d, probe);
                         XSync(d, False);
                       },
                       kManageLimitMs);
    XDestroyWindow(d, probe);
    XSync(d, False);
  }
  // FPid is checked first, so an openbox that exited is reported as such rather than as a timeout.
  if (FPid <= 0) FError = "openbox ended at its start";
  else if (!managing) FError = "openbox did not start managing the screen";
}

TWindowManager::~TWindowManager() {
  Stop(FPid);
  if (!FConfig.empty()) {
    std::error_code ignored;
    // The whole temporary folder holding rc.xml goes.
    std::filesystem::remove_all(std::filesystem::path(FConfig).parent_path(), ignored);
  }
}

TXClient::TXClient(const std::string& display) {
  backends::InitXThreads();
  FDisplay = XOpenDisplay(display.c_str());
  // A display that cannot be opened throws, so every TXClient holds an open connection.
  if (!FDisplay) throw std::runtime_error("cannot open " + display);
}

TXClient::~TXClient() { XCloseDisplay(FDisplay); }

unsigned long TXClient::Root() const { return DefaultRootWindow(FDisplay); }

gdi::TSurface TXClient::Capture(unsigned long window) {
  XWindowAttributes a;
  XGetWindowAttributes(FDisplay, window, &a);
  gdi::TSurface surface(a.width, a.height, 0);
  XImage* image = XGetImage(FDisplay, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return surface;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) surface.Set(x, y, 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu));
  XDestroyImage(image);
  return surface;
}

void TXClient::MoveTo(int x, int y) {
  XTestFakeMotionEvent(FDisplay, DefaultScreen(FDisplay), x, y, CurrentTime);
  // XFlush sends the fake event without waiting for the server; Sync waits.
  XFlush(FDisplay);
}

void TXClient::Button(unsigned int button, bool down) {
  XTestFakeButtonEvent(FDisplay, button, down ? True : False, CurrentTime);
  XFlush(FDisplay);
}

void TXClient::Click(int x, int y, unsigned int button) {
  MoveTo(x, y);
  Button(button, true);
  Button(button, false);
}

void TXClient::Key(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, keysym), down ? True : False, CurrentTime);
  XFlush(FDisplay);
}

void TXClient::Sync() { XSync(FDisplay, False); }

std::string TXClient::Property(unsigned long w, const char* name) {
  Display* d = FDisplay;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success && data) {
    // Format 8 is taken as text of count bytes; any other format starts from an empty value.
    value.assign(reinterpret_cast<char*>(data), format == 8 ? count : 0);
    if (format == 32) {
      // Atom lists are given by name, separated by spaces.
      for (unsigned long i = 0; i < count; ++i) {
        char* n = XGetAtomName(d, reinterpret_cast<Atom*>(data)[i]);
        value += (i ? " " : "") + std::string(n ? n : "?");
        if (n) XFree(n);
      }
    }
    XFree(data);
  }
  return value;
}

std::vector<unsigned long> TXClient::Cardinals(unsigned long w, const char* name) {
  Display* d = FDisplay;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> value;
  // Up to 1 << 16 items are read; a property of another format gives an empty list.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 16, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success && data) {
    // Xlib hands 32-bit items out as longs, sign-extended.
    if (format == 32)
      for (unsigned long i = 0; i < count; ++i) value.push_back(reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul);
    XFree(data);
  }
  return value;
}

bool TXClient::HasAtom(unsigned long w, const char* property, const char* atom) {
  // Both sides are padded with spaces so that only whole names match: "ABOVE" is not found in
  // "_NET_WM_STATE_ABOVE".
  const std::string names = " " + Property(w, property) + " ";
  return names.find(" " + std::string(atom) + " ") != std::string::npos;
}

unsigned long TXClient::TransientFor(unsigned long w) {
  Window owner = 0;
  return XGetTransientForHint(FDisplay, w, &owner) ? owner : 0;
}

TRect TXClient::ScreenRect(unsigned long w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(FDisplay, w, &a)) return TRect();
  int x = 0, y = 0;
  Window child = 0;
  // The window's origin is translated to root coordinates. The rect covers its inside, without
  // openbox's frame, and is empty when its attributes cannot be read.
  XTranslateCoordinates(FDisplay, w, Root(), 0, 0, &x, &y, &child);
  return TRect(x, y, x + a.width, y + a.height);
}

bool TXClient::Managed(unsigned long w) {
  for (unsigned long c : Cardinals(Root(), "_NET_CLIENT_LIST"))
    if (c == w) return true;
  return false;
}

bool WaitFor(const std::function<bool()>& check, const std::function<void()>& pump, int limitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    // The pump runs before each check, and check runs at least once even with limitMs 0; the loop
    // sleeps 5 ms between tries.
    if (pump) pump();
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace test
