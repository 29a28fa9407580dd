#include "mdp_Progress.h"

namespace {
// Reports nothing and is never interrupted.
class mdp_SilentProgress : public mdp_Progress {
public:
  void Milestone(atr_String const&) override {}
  int Interrupted() override { return 0; }
};

mdp_SilentProgress silent;
mdp_Progress* current = &silent;
}  // namespace

void mdp_SetProgress(mdp_Progress* progress) { current = progress ? progress : &silent; }

mdp_Progress& mdp_GetProgress() { return *current; }
