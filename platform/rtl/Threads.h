#pragma once
// The program's threads, as the system's tools see them.

namespace rtl {
// Names the calling thread for the system's tools (top, a debugger, /proc/PID/task/TID/comm),
// so that every thread of the program can be told apart; the kernel keeps 15 bytes.
void NameThisThread(const char* Name);
}  // namespace rtl
