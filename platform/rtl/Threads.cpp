/*
 * Names the calling thread through pthread_setname_np for system tools.
 */
#include "platform/rtl/Threads.h"

#include <pthread.h>

void rtl::NameThisThread(const char* Name) { pthread_setname_np(pthread_self(), Name); }
