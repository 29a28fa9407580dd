#include "skcK_Toolset.h"

#include "skc_SessionOptions.h"

void skcK_Toolset::Start(cow_String const& sketchName, cow_String const& sourceName) {
  active_ = true;
  sketchName_ = sketchName;
  sourceName_ = sourceName;
}

void skcK_Toolset::ShutDown() {
  active_ = false;
  sketchName_ = cow_String();
  sourceName_ = cow_String();
}

skcK_Toolset* skcK_GetToolset() { return omi_Singleton<skcK_Toolset>::Instance(); }

void skcK_Toolset::SetGridSnap(bool on) { omi_Singleton<skc_SessionOptions>::Instance()->gridSnap = on; }

void skcK_Toolset::SetPreselection(bool on) { omi_Singleton<skc_SessionOptions>::Instance()->preselection = on; }
