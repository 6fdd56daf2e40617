#pragma once
// The calls on files that may stop answering, as the media players, the length reader and the
// imports use them: the layer of platform/os (FileCalls.h: each file on a thread of its own,
// the window's thread waiting within a limit) under the names media has always used, and a
// look at a file through the sound engine.
#include <cstdint>
#include <string>

#include "platform/os/FileCalls.h"

namespace media {

class TFileProgress;

using os::AwaitOnWindowThread;
using os::CallOnFile;
using os::FileCallsUnderWay;
using os::kFileTimeLimitMs;
using os::kQuickAnswerMs;
using os::MarkOf;
using os::NoAnswerReason;
using os::StartFileCall;
using os::TAwaited;
using os::TFileCall;
using os::TFileCallState;
using os::TFileMark;
using os::TWaiter;
using os::WaitForFileCalls;

// A call under way that a thread of the caller's own carries out (os::TFileCallUnderWay).
class TFileCallUnderWay : public os::TFileCallUnderWay {};

// What a look at a file found: Folder where a folder stands at the path, which no player opens.
enum class TFileLook { Present, Missing, Folder, NoAnswer };
// Looks whether a file is at Path through the current engine, waiting for the file up to
// WaitMs milliseconds of real time: NoAnswer when it did not answer by then (the look goes on
// unheard) or its file does not answer at all.
TFileLook LookAtFile(const std::string& Path, int64_t WaitMs = kQuickAnswerMs);

// Waits on the window's thread for Call as os::AwaitAnswer does, but the limit runs from the
// latest call on the file that answered (Progress, noted by the engine while it measures): a
// file whose calls keep answering (a slow share's) is waited for however long its measurement
// takes, and one is given up (as stalled) once kFileTimeLimitMs of the program's clock have
// passed with no call answering.
TAwaited AwaitWhileAnswering(TFileCallState& Call, const TFileProgress& Progress, bool MayBlock);

}  // namespace media
