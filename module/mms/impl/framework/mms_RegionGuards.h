#pragma once
// Guards of a region's work: running out of memory (and, for smoothing, a
// user interruption) passes on; any other exception makes the acceptance
// tests fail or is ignored by the smoothing.
#include <new>

#include "nex_Exception.h"
#include "uti_InterruptedException.h"

// Runs the acceptance tests; their answer, or false when they threw.
template <class Tests>
bool mms_AcceptanceGuard(Tests tests) {
  try {
    return tests();
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    throw;
  } catch (...) {
    return false;
  }
}

// Runs a smoothing of the region's mesh, which may fail without harm.
template <class Smoothing>
void mms_SmoothingGuard(Smoothing smoothing) {
  try {
    smoothing();
  } catch (uti_InterruptedException const&) {
    throw;
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    throw;
  } catch (...) {
  }
}
