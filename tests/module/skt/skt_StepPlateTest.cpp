// The machined plate written to STEP and sketched from Python through a
// geometry file: the sketch's outline is the plate's. A test program of
// its own, because the STEP writer keeps one-time session tables that it
// never frees, allocated through the kernel's allocator; the other
// sketcher tests keep the full leak check.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CAE_Trevlin.h"
#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "pyt_InterpreterRole.h"
#include "sesK_OptionDefaults.h"
#include "ske_Sketch.h"
#include "skt_Plate.h"
#include "sktK_ReposUtils.h"
#include "tst_Support.h"

extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKSTEPBase.so\n"
         "leak:libTKSTEPAttr.so\nleak:libTKSTEP209.so\nleak:libTKernel.so\n";
}

namespace {
TEST(skt_StepPlate, ASketchOfThePlatesStepFileHoldsItsOutline) {
  setenv("PYTHONMALLOC", "malloc", 1);
  if (!Py_IsInitialized()) pybind11::initialize_interpreter();
  int count = 0;
  CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  std::string const journal = tst_TempPath("skt_plate.jnl");
  cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal.c_str());
  std::string const path = tst_TempPath("skt_plate.step");
  ASSERT_TRUE(cax_WriteStepFile(Plate(), path));
  auto run = [](std::string const& text) { cmdK_CommandDeliveryRole::Instance().ProcessCommand(text.c_str()); };
  run("mdb.Model(name='M')");
  sesK_SessionState::Instance().SetCurrent("M", "");
  run("f = mdb.openGeometryFile(fileName='" + path + "')\n"
      "g = mdb.models['M'].SketchFromGeometryFile(name='G', geometryFile=f)");
  ske_Sketch const* s = sktK_GetNamedSketch("M", "G");
  ASSERT_NE(s, nullptr);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 1; i <= s->NmrVertices(); ++i) {
    skm_Point const p = s->GetNthVertex(i)->Coords();
    x0 = std::min(x0, p.X()), y0 = std::min(y0, p.Y()), x1 = std::max(x1, p.X()), y1 = std::max(y1, p.Y());
  }
  EXPECT_NEAR(x0, 0.0, 1e-6);
  EXPECT_NEAR(y0, 0.0, 1e-6);
  EXPECT_NEAR(x1, 60.0, 1e-6);
  EXPECT_NEAR(y1, 40.0, 1e-6);
  EXPECT_NEAR(s->GetSheetSize(), 2.0 * std::sqrt(60.0 * 60.0 + 40.0 * 40.0 + 10.0 * 10.0), 1e-3);
  std::remove(path.c_str());
  std::remove(journal.c_str());
  pyt_InterpreterRole::Instance().ResetNamespace();
  CAE_Trevlin_finalize(count);
}
}  // namespace
