#pragma once
// The library's entry points. Reference-counted: only the first initialise
// brings the libraries and modules up, and only the balancing finalise takes
// them down, in reverse order. The caller's count is passed down the chain.
void CAE_Trevlin_initialize(int& count);
void CAE_Trevlin_finalize(int& count);

// The library's use counter (for tests).
int CAE_Trevlin_UseCount();
