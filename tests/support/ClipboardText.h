#pragma once
// The clipboard's text as the tests read it back after a copy or cut.
#include <cstring>
#include <string>

#include "platform/os/Clipboard.h"

namespace test {

// The CF_TEXT contents of the clipboard; "" when it cannot be opened or holds no text.
inline std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE mem = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
      text = p;
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  return text;
}

// Puts Text on the clipboard as CF_TEXT; false when the clipboard cannot be opened.
inline bool SetClipboardText(const std::string& Text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
  std::memcpy(GlobalLock(mem), Text.c_str(), Text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  return true;
}

}  // namespace test
