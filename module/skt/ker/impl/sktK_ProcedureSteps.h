#pragma once
// What the sketcher's point procedures share: a point step made with its
// prompt, and the exact equality that refuses coincident points.
#include <memory>

#include "atr_Translate.h"
#include "sktK_PointStep.h"

// The procedure keeps the step with KeepStep.
inline std::unique_ptr<sktK_PointStep> sktK_NewPointStep(int kind, int id, char const* prompt,
                                                         gsl_Point const* a1 = nullptr, gsl_Point const* a2 = nullptr,
                                                         gsl_Vector const* dir = nullptr, int doneRefused = 0) {
  auto step = std::make_unique<sktK_PointStep>(kind, id, a1, a2, 0, dir, doneRefused);
  step->setPrompt(atr_Translate(prompt));
  return step;
}

inline bool sktK_SamePoint(gsl_Point const& a, gsl_Point const& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
