#pragma once
// Progress and interruption as seed propagation reports and polls them. By
// default they go to the commands' work-in-progress singleton (cmdC_WIP);
// a caller may install its own listener.
#include "cow_String.h"

class mdp_Progress {
public:
  virtual ~mdp_Progress() = default;
  virtual void Milestone(atr_String const& text) = 0;
  // Non-zero when the user has asked to stop.
  virtual int Interrupted() = 0;
};

// Installs a listener (not owned; null restores the work-in-progress one) and
// answers the one in use.
void mdp_SetProgress(mdp_Progress* progress);
mdp_Progress& mdp_GetProgress();

// Throws uti_InterruptedException (code 2) at the caller's position when the
// user has interrupted.
#define MDP_CHECK_INTERRUPT()                                         \
  do {                                                                \
    if (mdp_GetProgress().Interrupted()) MDP_INTERRUPTED();           \
  } while (0)
