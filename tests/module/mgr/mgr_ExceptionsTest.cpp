// The meshing and interruption exceptions as the meshing modules throw them.
#include <gtest/gtest.h>

#include <memory>

#include "mut_MesException.h"
#include "uti_InterruptedException.h"

namespace {

TEST(Exceptions, MeshingFailureKeepsItsTextFlagAndPlace) {
  for (char const* text : {"", "mgr_MeshabilityGraph: Failed to locate faces to auto-partition"}) {
    int line = 0;
    try {
      line = __LINE__ + 1;
      mut_MesException(atr_String(text), false).Throw("module/mgr/impl/mgr_MeshabilityGraph", line);
    } catch (mut_MesException const& e) {
      EXPECT_STREQ(e.AsString().Std().c_str(), text);
      EXPECT_FALSE(e.Flag());
      EXPECT_EQ(e.File(), cow_String("module/mgr/impl/mgr_MeshabilityGraph"));
      EXPECT_EQ(e.Line(), line);
      std::unique_ptr<nex_Exception> copy(e.Copy());
      EXPECT_STREQ(copy->AsString().Std().c_str(), text);
      EXPECT_STREQ(copy->DynTypeId(), "mut_MesException");
      EXPECT_THROW(copy->Propagate(), mut_MesException);
    }
  }
}

TEST(Exceptions, InterruptionCarriesTheCodeReadThroughTheReference) {
  int code = 2;
  uti_InterruptedException e(code);
  code = 7;
  EXPECT_EQ(e.Code(), 2);
  try {
    e.Throw("module/mgr/impl/mgr_MeshGenerator", 12);
  } catch (nex_Exception const& caught) {
    EXPECT_STREQ(caught.DynTypeId(), "uti_InterruptedException");
    EXPECT_EQ(caught.Line(), 12);
    EXPECT_EQ(dynamic_cast<uti_InterruptedException const&>(caught).Code(), 2);
  }
}

}  // namespace
