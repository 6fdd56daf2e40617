#pragma once
// The sound engine's complaints: the CRITICAL and WARNING lines that GStreamer and the GLib it
// runs on log (a failed check inside an element, a refused call), which the program would print
// on its standard error. Header only, for the test binaries that run the real engine.
//
//   test::FailTestsOnEngineComplaints();  // once, before the tests run (a static's initialiser)
//
// From then on every complaint is recorded beside being printed, and a test during which the
// engine complained fails, naming the lines.
#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace test {

class TEngineLog {
 public:
  // The one log of the process, installed on first use as GLib's default handler (kept for the
  // process's life: the engine's threads may log while it ends).
  static TEngineLog& Instance() {
    static TEngineLog* const log = new TEngineLog;
    return *log;
  }
  // The complaints recorded since the last Take.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(FLock);
    return std::exchange(FLines, {});
  }

 private:
  TEngineLog() { FPrevious = g_log_set_default_handler(Handle, this); }

  // A domain of the engine: GStreamer's ("GStreamer", "GStreamer-Audio", ...) and GLib's.
  static bool OfTheEngine(const gchar* Domain) {
    const std::string domain = Domain ? Domain : "";
    return domain.rfind("GStreamer", 0) == 0 || domain.rfind("GLib", 0) == 0;
  }

  static void Handle(const gchar* Domain, GLogLevelFlags Level, const gchar* Message, gpointer Data) {
    auto* log = static_cast<TEngineLog*>(Data);
    if ((Level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) && OfTheEngine(Domain)) {
      std::lock_guard<std::mutex> lock(log->FLock);
      log->FLines.push_back(std::string(Domain ? Domain : "") + ": " + (Message ? Message : ""));
    }
    log->FPrevious(Domain, Level, Message, nullptr);
  }

  std::mutex FLock;
  std::vector<std::string> FLines;
  GLogFunc FPrevious = nullptr;
};

// Fails each test during which the engine complained.
class TEngineComplaintCheck : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { TEngineLog::Instance().Take(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::string lines;
    for (const std::string& line : TEngineLog::Instance().Take()) lines += "\n  " + line;
    EXPECT_TRUE(lines.empty()) << "the sound engine complained during the test:" << lines;
  }
};

inline void FailTestsOnEngineComplaints() {
  TEngineLog::Instance();
  ::testing::UnitTest::GetInstance()->listeners().Append(new TEngineComplaintCheck);
}

}  // namespace test
