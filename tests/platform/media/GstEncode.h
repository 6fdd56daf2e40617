#pragma once
// Audio files encoded by the tests through GStreamer's own elements.
#include <gst/gst.h>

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

}  // namespace mediatest
