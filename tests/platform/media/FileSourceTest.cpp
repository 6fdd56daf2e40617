// The engine's own source of a regular file, by itself on files made here (no share needed):
// each of its calls on the file (its open, its look, each read) tells its owner's hook once it
// has answered, its reads stop at the file's end, and a file it cannot read is asked once for
// each time the source is set going, however often GStreamer starts it meanwhile.
#include "platform/media/FileSource.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "AudioFiles.h"
#include "platform/media/GstEngine.h"

namespace {

// Where the one handle this process holds on the file at Path stands (the kernel's record of
// it); -1 when none is open.
int64_t PlaceOfHandleOn(const std::string& Path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unread;
    if (std::filesystem::read_symlink(entry.path(), unread) != Path) continue;
    std::ifstream record("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    int64_t place = -1;
    while (record >> key)
      if (key == "pos:" && record >> place) return place;
  }
  return -1;
}

// The source of one file in front of Downstream (a pipeline's description), read in blocks of
// 4 KB. Each run sets it going to the file's end or an error, then back to NULL (or to READY).
class TSourceRun {
 public:
  struct TRun {
    std::vector<int64_t> Answers;  // where the handle stood as each call told its answer
    std::string Error;             // the first error; "" when the file was read to its end
  };

  TSourceRun(const std::string& Path, const std::string& Downstream) {
    GError* error = nullptr;
    FPipeline = gst_parse_launch(("ostrovelfilesrc name=source blocksize=4096 ! " + Downstream).c_str(), &error);
    if (error) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
    FSource = gst_bin_get_by_name(GST_BIN(FPipeline), "source");
    SetFile(Path);
    EXPECT_TRUE(media::SetFileSourceAnswers(FSource, [this] {
      std::lock_guard<std::mutex> lock(FLock);
      FAnswers.push_back(PlaceOfHandleOn(FPath));
    }));
  }
  ~TSourceRun() {
    gst_element_set_state(FPipeline, GST_STATE_NULL);
    gst_object_unref(FSource);
    gst_object_unref(FPipeline);
  }
  TSourceRun(const TSourceRun&) = delete;
  TSourceRun& operator=(const TSourceRun&) = delete;

  void SetFile(const std::string& Path) {
    EXPECT_TRUE(gst_uri_handler_set_uri(GST_URI_HANDLER(FSource), media::FileSourceUri(Path).c_str(), nullptr));
    std::lock_guard<std::mutex> lock(FLock);
    FPath = std::filesystem::weakly_canonical(Path).string();
  }

  TRun Run(GstState After = GST_STATE_NULL) {
    TRun run;
    GstBus* bus = gst_element_get_bus(FPipeline);
    gst_element_set_state(FPipeline, GST_STATE_PLAYING);
    if (GstMessage* message = gst_bus_timed_pop_filtered(
            bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        run.Error = error->message;
        g_error_free(error);
      }
      gst_message_unref(message);
    } else {
      run.Error = "neither the end nor an error came";
    }
    gst_element_set_state(FPipeline, After);
    gst_bus_set_flushing(bus, TRUE);  // what else the run left on the bus goes
    gst_bus_set_flushing(bus, FALSE);
    gst_object_unref(bus);
    std::lock_guard<std::mutex> lock(FLock);
    run.Answers = std::exchange(FAnswers, {});
    return run;
  }

 private:
  GstElement* FPipeline = nullptr;
  GstElement* FSource = nullptr;
  std::mutex FLock;
  std::string FPath;  // under FLock
  std::vector<int64_t> FAnswers;  // under FLock
};

class FileSourceTest : public ::testing::Test {
 protected:
  std::string FileOf(const std::string& Name, size_t Bytes) {
    const std::string path = dir / Name;
    std::ofstream(path, std::ios::binary) << std::string(Bytes, 'x');
    return path;
  }

  media::GstEngine engine{media::GstEngine::Output::Null};  // GStreamer started, the source registered
  mediatest::TempDir dir;
};

// The open answers, then the look, then each read, each once it has answered (the handle stands
// where that call left it); the reads end at the size the look found, none past it.
TEST_F(FileSourceTest, EachCallOnTheFileTellsItsAnswerOnceItHasAnswered) {
  const struct {
    const char* Name;
    size_t Bytes;
    std::vector<int64_t> Answers;
  } cases[] = {
      {"ending in part of a block", 10000, {0, 0, 4096, 8192, 10000}},
      {"of whole blocks", 8192, {0, 0, 4096, 8192}},
      {"empty", 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSourceRun source(FileOf("a.raw", c.Bytes), "fakesink");
    const TSourceRun::TRun run = source.Run();
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(run.Answers, c.Answers);
  }
}

// Pulled by a type finder, which asks first how the source may be read, the file is opened and
// looked at once (the question is answered without starting the source), then only read.
TEST_F(FileSourceTest, APulledFileIsOpenedAndLookedAtOnceThenOnlyRead) {
  TSourceRun source(FileOf("a.raw", 100000), "typefind ! fakesink");
  const TSourceRun::TRun run = source.Run();
  ASSERT_GT(run.Answers.size(), 2u) << run.Error;
  EXPECT_EQ(std::vector<int64_t>(run.Answers.begin(), run.Answers.begin() + 2), (std::vector<int64_t>{0, 0}));
  for (size_t k = 2; k < run.Answers.size(); ++k) EXPECT_GT(run.Answers[k], 0) << "answer " << k << ": no read";
}

// GStreamer's base source is started in pull mode by a type finder, and again in push mode when
// that failed: a file the source cannot read is asked once (a share whose open fails slowly
// costs one wait), and both starts fail with its error.
TEST_F(FileSourceTest, AFileThatCannotBeReadIsAskedOnceThoughTheSourceIsStartedTwice) {
  std::filesystem::create_directories(dir / "folder");
  const struct {
    const char* Name;
    std::string Path;
    std::vector<int64_t> Answers;
    std::string Error;
  } cases[] = {
      {"missing", dir / "missing.raw", {-1}, "The file " + dir / "missing.raw" + " cannot be found"},
      {"a folder", dir / "folder", {0, 0}, dir / "folder" + " is no regular file that can be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSourceRun source(c.Path, "typefind ! fakesink");
    const TSourceRun::TRun run = source.Run();
    EXPECT_EQ(run.Error, c.Error);
    EXPECT_EQ(run.Answers, c.Answers);
  }
}

// A source that failed asks again once it is set back to NULL and going again (it reads the file
// that came meanwhile), or once it is given another file.
TEST_F(FileSourceTest, AFailedSourceAsksAgainOnceSetBackOrGivenAnotherFile) {
  const std::string late = dir / "late.raw";
  {
    SCOPED_TRACE("set back");
    TSourceRun source(late, "fakesink");
    EXPECT_EQ(source.Run().Answers, std::vector<int64_t>{-1});
    FileOf("late.raw", 5000);
    const TSourceRun::TRun run = source.Run();
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(run.Answers, (std::vector<int64_t>{0, 0, 4096, 5000}));
  }
  {
    SCOPED_TRACE("given another file");
    TSourceRun source(dir / "missing.raw", "fakesink");
    EXPECT_EQ(source.Run(GST_STATE_READY).Answers, std::vector<int64_t>{-1});
    source.SetFile(late);
    const TSourceRun::TRun run = source.Run();
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(run.Answers, (std::vector<int64_t>{0, 0, 4096, 5000}));
  }
}

}  // namespace
