#pragma once
// Audio files encoded by the tests through GStreamer's own elements, and an MP3 file written for
// gapless playback.
#include <gst/gst.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace mediatest {

// Runs Source (a pipeline fragment that makes raw audio and ends) through the encoder and muxer
// of Encode into Path; false when the machine lacks one of the elements or the run fails.
inline bool EncodeThroughGStreamer(const std::string& Path, const std::string& Source, const std::string& Encode) {
  gst_init(nullptr, nullptr);
  std::string description = Source + " ! audioconvert ! " + Encode + " ! filesink location=\"" + Path + "\"";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) g_error_free(error);
  if (!pipeline) return false;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* msg = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  bool done = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
  if (msg) gst_message_unref(msg);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return done;
}


// An MP3 file of a mono tone of Ms milliseconds at Rate as an encoder of the LAME kind writes it
// for gapless playback: GStreamer's encoder gives the audio frames, and an information frame
// before them tells their number and the encoder's delay (576 samples) and padding, which the
// MP3 parser takes as samples to clip off the first and last frames. At 24 kHz and less (MPEG-2
// and 2.5) a frame holds 576 samples, fewer than the delay with the decoder's: the first frame
// is clipped whole. False when the machine cannot encode MP3.
inline bool WriteGaplessMp3(const std::string& Path, int Ms, int Rate, int PaddingSamples = 800) {
  const std::string frames = Path + ".frames";
  const std::string source = "audiotestsrc num-buffers=" + std::to_string(Ms / 10) +
                             " samplesperbuffer=" + std::to_string(Rate / 100) +
                             " ! audio/x-raw,channels=1,rate=" + std::to_string(Rate);
  if (!EncodeThroughGStreamer(frames, source, "lamemp3enc target=bitrate bitrate=32")) return false;
  std::string audio;
  {
    std::ifstream in(frames, std::ios::binary);
    audio.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::remove(frames.c_str());
  auto byte = [](const std::string& Bytes, size_t At) { return static_cast<uint8_t>(Bytes[At]); };
  size_t first = 0;
  while (first + 4 <= audio.size() && !(byte(audio, first) == 0xFF && (byte(audio, first + 1) & 0xE0) == 0xE0)) ++first;
  if (first + 4 > audio.size()) return false;
  audio.erase(0, first);
  // The length in bytes of the frame whose header is at At of Bytes (MPEG-1, 2 or 2.5 layer III).
  auto frameLength = [&](const std::string& Bytes, size_t At) -> size_t {
    const int version = (byte(Bytes, At + 1) >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int bitrateIndex = byte(Bytes, At + 2) >> 4, rateIndex = (byte(Bytes, At + 2) >> 2) & 3;
    const int padding = (byte(Bytes, At + 2) >> 1) & 1;
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int kKbps1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kKbps2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const int rate = rateIndex < 3 ? kRates[version][rateIndex] : 0;
    const int kbps = version == 3 ? kKbps1[bitrateIndex] : kKbps2[bitrateIndex];
    if (rate == 0 || kbps == 0) return 0;
    return static_cast<size_t>((version == 3 ? 144 : 72) * kbps * 1000 / rate + padding);
  };
  uint32_t count = 0;
  for (size_t at = 0; at + 4 <= audio.size() && byte(audio, at) == 0xFF; ++count) {
    const size_t length = frameLength(audio, at);
    if (length == 0) return false;
    at += length;
  }
  // The information frame: the first frame's header at the highest bitrate (room for the tags).
  std::string frame = audio.substr(0, 4);
  frame[2] = static_cast<char>((14 << 4) | (byte(audio, 2) & 0x0C));
  frame.resize(frameLength(frame, 0), '\0');
  if (frame.size() < 200) return false;
  const bool mpeg1 = ((byte(audio, 1) >> 3) & 3) == 3, mono = (byte(audio, 3) >> 6) == 3;
  const size_t tag = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  auto put32 = [&](size_t At, uint32_t Value) {
    for (int i = 0; i < 4; ++i) frame[At + i] = static_cast<char>(Value >> (24 - 8 * i));
  };
  const uint32_t bytes = static_cast<uint32_t>(audio.size() + frame.size());
  frame.replace(tag, 4, "Info");
  put32(tag + 4, 0x0F);  // frames, bytes, table of contents, quality
  put32(tag + 8, count);
  put32(tag + 12, bytes);
  for (int i = 0; i < 100; ++i) frame[tag + 16 + i] = static_cast<char>(i * 255 / 100);
  const size_t lame = tag + 120;
  frame.replace(lame, 9, "LAME3.100");
  constexpr int kDelay = 576;
  frame[lame + 21] = static_cast<char>(kDelay >> 4);
  frame[lame + 22] = static_cast<char>(((kDelay & 0xF) << 4) | ((PaddingSamples >> 8) & 0xF));
  frame[lame + 23] = static_cast<char>(PaddingSamples & 0xFF);
  put32(lame + 28, bytes);
  std::ofstream(Path, std::ios::binary) << frame << audio;
  return true;
}

}  // namespace mediatest
