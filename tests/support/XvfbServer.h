#pragma once
// An X server for the tests: Xvfb on a display number it picks itself, started per test
// program and stopped at its end, and a plain X client of the test's own (a second program on
// the display, as far as the server can tell) to look at windows, click and type through
// XTEST, and own or read selections; and a window manager (openbox) on that server for the
// tests of how the program's windows behave under one.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Surface.h"

struct _XDisplay;

namespace test {

class TXvfbServer {
 public:
  // Starts the server; Name() is empty when that failed (Error() tells why).
  TXvfbServer();
  ~TXvfbServer();
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;

  const std::string& Name() const { return FName; }
  const std::string& Error() const { return FError; }
  // Whether the Xvfb program is installed at all.
  static bool Installed();

 private:
  pid_t FPid = -1;
  std::string FName;
  std::string FError;
};

// openbox on a display, with the test's own configuration (no menus, no margins, no
// animation); started by the constructor, which returns once openbox manages the screen, and
// stopped by the destructor.
class TWindowManager {
 public:
  explicit TWindowManager(const std::string& Display);
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // Empty when openbox manages the screen; else why not.
  const std::string& Error() const { return FError; }
  static bool Installed();

 private:
  pid_t FPid = -1;
  std::string FConfig;
  std::string FError;
};

// A client connection of the test's own.
class TXClient {
 public:
  explicit TXClient(const std::string& Display);
  ~TXClient();
  TXClient(const TXClient&) = delete;
  TXClient& operator=(const TXClient&) = delete;

  _XDisplay* Get() const { return FDisplay; }
  unsigned long Root() const;
  // The window's pixels as the screen shows them (0xFFRRGGBB).
  gdi::TSurface Capture(unsigned long Window);
  // Pointer and keys through XTEST, as a user would.
  void MoveTo(int X, int Y);
  void Button(unsigned int Button, bool Down);
  void Click(int X, int Y, unsigned int Button = 1);
  void Key(unsigned long Keysym, bool Down);
  void Sync();

  // What the server holds about a window: a text property, or an atom list given by the
  // atoms' names separated by spaces; a property of 32-bit items as numbers; whether an atom
  // list names an atom; the window it is transient for; its rectangle on the screen (empty
  // when it has none); whether the desktop lists it among the windows it manages.
  std::string Property(unsigned long Window, const char* Name);
  std::vector<unsigned long> Cardinals(unsigned long Window, const char* Name);
  bool HasAtom(unsigned long Window, const char* Property, const char* Atom);
  unsigned long TransientFor(unsigned long Window);
  TRect ScreenRect(unsigned long Window);
  bool Managed(unsigned long Window);

 private:
  _XDisplay* FDisplay = nullptr;
};

// Repeats Check every few milliseconds, running Pump in between, until it holds or LimitMs
// passes (then false).
bool WaitFor(const std::function<bool()>& Check, const std::function<void()>& Pump, int LimitMs = 30000);

}  // namespace test
