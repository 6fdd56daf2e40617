#pragma once
// A player's answer on the real engine, however long its file takes to give it. An open whose
// file does not answer within the player's quick wait goes on in the background, and its answer
// comes to the player's window as a posted message; on a busy machine even a small local file
// can take that long. These wait for the answer itself, never for a time.
#include <chrono>
#include <string>
#include <thread>

#include "platform/media/MPlayer.h"
#include "platform/os/MessageLoop.h"

namespace mediatest {

// Waits until the player has taken the answer of its open under way (playing what was asked
// meanwhile, or reporting the failure); false when a minute passed first, so that a broken open
// fails the test instead of hanging it. Only posted messages are handled meanwhile: no timer
// fires and a virtual clock stays where it is, so the player's own time limit is not reached by
// the wait.
inline bool AwaitAnswer(TMediaPlayer& Player) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  MSG msg;
  while (Player.Opening()) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | (QS_POSTMESSAGE << 16))) {
      DispatchMessage(&msg);
    } else if (std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
      return false;
    }
  }
  return true;
}

// Opens Path and waits for its answer: "" when it opened, else why it did not, whether Open
// raised the failure at once or the player reported it later.
inline std::string OpenAndAwait(TMediaPlayer& Player, const std::string& Path) {
  Player.SetFileName(Path);
  try {
    Player.Open();
  } catch (const EMCIDeviceError& e) {
    return e.Message();
  }
  if (!AwaitAnswer(Player)) return "no answer within a minute: " + Path;
  return Player.Error() == 0 ? "" : Player.ErrorMessage();
}

}  // namespace mediatest
