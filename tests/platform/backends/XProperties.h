#pragma once
// Reading what the X server holds about a window, for the X11 tests: its properties (text,
// atom names, numbers) and where it lies on the screen.
#include <string>
#include <vector>

#include "XlibHeaders.h"
#include "platform/rtl/Types.h"

namespace test {

// A text property, or an atom list given by the atoms' names separated by spaces.
inline std::string Property(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success && data) {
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

// A property of 32-bit items, as numbers.
inline std::vector<unsigned long> Cardinals(Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> value;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1 << 16, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success && data) {
    // Xlib hands 32-bit items out as longs, sign-extended.
    if (format == 32)
      for (unsigned long i = 0; i < count; ++i) value.push_back(reinterpret_cast<unsigned long*>(data)[i] & 0xFFFFFFFFul);
    XFree(data);
  }
  return value;
}

// The window's rectangle on the screen as the server has it (empty when it has none).
inline TRect ScreenRect(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return TRect();
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return TRect(x, y, x + a.width, y + a.height);
}

// Whether an atom list property of the window names Atom.
inline bool HasAtom(Display* d, Window w, const char* Property, const char* Atom) {
  const std::string names = " " + test::Property(d, w, Property) + " ";
  return names.find(" " + std::string(Atom) + " ") != std::string::npos;
}

}  // namespace test
