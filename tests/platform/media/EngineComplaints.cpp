// Every test of the media layer fails when the sound engine complained while it ran: a CRITICAL
// or WARNING line of GStreamer or GLib, which the program prints on its standard error (as in a
// folder's import or a play).
#include "tests/support/EngineLog.h"

namespace {

[[maybe_unused]] const bool gEngineChecked = (test::FailTestsOnEngineComplaints(), true);

}  // namespace
