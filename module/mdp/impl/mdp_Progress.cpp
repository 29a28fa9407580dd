#include "mdp_Progress.h"

#include "cmdC_WIP.h"

namespace {
// Milestones and interruption of the commands' work-in-progress singleton.
class mdp_WIPProgress : public mdp_Progress {
public:
  void Milestone(atr_String const& text) override { cmdC_GetWIP()->Milestone(text); }
  int Interrupted() override { return cmdC_GetWIP()->Interrupted() ? 1 : 0; }
};

mdp_WIPProgress wip;
mdp_Progress* current = &wip;
}  // namespace

void mdp_SetProgress(mdp_Progress* progress) { current = progress ? progress : &wip; }

mdp_Progress& mdp_GetProgress() { return *current; }
