#pragma once
// The per-thread singleton of the scripting layer. Everything runs on the
// host's one thread, so it is the process-wide singleton.
#include "omi_Singleton.h"

template <class T>
using thr_ThreadSingleton = omi_Singleton<T>;
