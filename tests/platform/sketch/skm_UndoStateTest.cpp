// Undo states of both faces after every count of edits from 2 to 12: each
// undo (and redo) gives back exactly the sketch as it was, written out here
// field by field from the public tables, and the solver's answers. The edits
// change entities in place (moves, values, fixing, solving) as well as add
// and remove them, so a state that shared an entity it should not would show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "omi_Singleton.h"
#include "skc_Factories.h"
#include "skc_UndoRedoStack.h"
#include "ske_Sketch.h"
#include "skm_SolverLink.h"

namespace {
gsl_Point Pt(double x, double y) { return gsl_Point(x, y, 0); }

void Add(std::string& out, double v) {
  char b[32];
  std::snprintf(b, sizeof b, " %.17g", v);
  out += b;
}
void Add(std::string& out, std::vector<unsigned> const& ids) {
  out += " [";
  for (unsigned id : ids) out += " " + std::to_string(id);
  out += " ]";
}
void AddEntity(std::string& out, skm_Entity const& e, bool storeOnly) {
  out += " #" + std::to_string(e.GetID()) + " t" + std::to_string(e.DynTypeId()) + " d" +
         std::to_string(e.GetDrawType()) + (e.FixedFlag() ? " F" : "");
  if (!storeOnly) out += " s" + std::to_string(e.SolveStatus());
}

// The whole sketch in positional order, with its counters and (unless
// `storeOnly`) the solver's statuses and degrees of freedom.
std::string Written(skm_Sketch const& s, bool storeOnly = false) {
  std::string out = "next " + std::to_string(s.NextItemId()) + " " + std::to_string(s.NextReferenceId()) + "\n";
  for (int i = 0; i < s.Vertices().Count(); ++i) {
    skm_Vertex const& v = *s.Vertices().At(i);
    out += "V";
    AddEntity(out, v, storeOnly);
    Add(out, v.Point().X());
    Add(out, v.Point().Y());
    Add(out, v.Owners());
    out += "\n";
  }
  for (int i = 0; i < s.Geoms().Count(); ++i) {
    skm_Geom const& g = *s.Geoms().At(i);
    out += "G";
    AddEntity(out, g, storeOnly);
    out += " k" + std::to_string(int(g.Kind())) + (g.CounterClockwise() ? " ccw" : " cw");
    Add(out, g.Vertices());
    Add(out, g.MinorRadius());
    out += "\n";
  }
  for (int i = 0; i < s.Dims().Count(); ++i) {
    skm_Dim const& d = *s.Dims().At(i);
    out += "D";
    AddEntity(out, d, storeOnly);
    out += " k" + std::to_string(int(d.Kind()));
    Add(out, d.References());
    Add(out, d.GetValue());
    out += "\n";
  }
  for (int i = 0; i < s.Constraints().Count(); ++i) {
    skm_Constraint const& c = *s.Constraints().At(i);
    out += "C";
    AddEntity(out, c, storeOnly);
    out += " k" + std::to_string(c.Type()) + (c.Flag() ? " on" : " off");
    Add(out, c.References());
    out += "\n";
  }
  if (!storeOnly) out += "dof " + std::to_string(s.SolverLink().DegreesOfFreedom(s)) + "\n";
  return out;
}

// Edit number i of a run: made, changed in place, solved or removed.
template <class MakeLine, class MakeCircle, class MakeDim, class Solve, class Remove>
void Edit(skm_Sketch& s, int i, MakeLine line, MakeCircle circle, MakeDim dim, Solve solve, Remove remove) {
  switch (i % 7) {
    case 0: line(Pt(i, 0), Pt(i + 2, 1)); break;
    case 1: circle(Pt(i, 5), Pt(i + 1, 5)); break;
    case 2: {
      skm_Geom const* g = s.Geoms().At(0);
      dim(g->Vertex(0), g->Vertex(1));
      break;
    }
    case 3: {
      skm_Dim* d = s.Dims().At(s.Dims().Count() - 1);
      if (d) d->SetValue(d->GetValue() + 1.5);
      else line(Pt(i, 9), Pt(i, 11));
      break;
    }
    case 4: solve(); break;
    case 5: {
      skm_Vertex* v = s.Vertices().At(0);
      s.MoveVertex(v->GetID(), gp_Pnt2d(v->Point().X() - 0.25, v->Point().Y() + 0.5));
      v->Fix();
      break;
    }
    case 6: remove(s.Geoms().At(s.Geoms().Count() - 1)->GetID()); break;
  }
}

class skm_UndoStates : public ::testing::TestWithParam<int> {
protected:
  void TearDown() override { omi_Singleton<skc_UndoRedoStack>::Instance()->ClearUndoStates(); }
};

// The standalone face: a mark before each edit; undoing to each mark in
// turn (and deleting it) walks back through every earlier sketch. An edit
// that left the store as it was (a solve refused as over-defined) is not
// undone: the store is compared then, and the solver keeps its answers.
TEST_P(skm_UndoStates, StandaloneMarksRestoreEachEarlierSketch) {
  int const edits = GetParam();
  ske_Sketch s;
  ske_Sketch other;
  other.CreateLine(Pt(0, 0), Pt(1, 1));
  other.SetUndoMark();
  std::string const otherBefore = Written(other);
  std::vector<std::string> states{Written(s)}, stores{Written(s, true)};
  for (int i = 0; i < edits; ++i) {
    s.SetUndoMark();
    Edit(
        s, i, [&](gsl_Point a, gsl_Point b) { s.CreateLine(a, b); },
        [&](gsl_Point c, gsl_Point p) { s.CreateCircle(c, p); },
        [&](unsigned a, unsigned b) { s.CreateDimHor(a, b, Pt(0, -2)); }, [&] { s.Evaluate(0); },
        [&](unsigned id) { s.Delete(1, &id); });
    states.push_back(Written(s));
    stores.push_back(Written(s, true));
  }
  ASSERT_EQ(s.NmrUndoMarks(), edits);
  for (int j = edits - 1; j >= 0; --j) {
    if (s.Undo()) EXPECT_EQ(Written(s), states[std::size_t(j)]) << "back to before edit " << j << " of " << edits;
    EXPECT_EQ(Written(s, true), stores[std::size_t(j)]) << "store before edit " << j << " of " << edits;
    s.DeleteUndoMark();
  }
  EXPECT_EQ(s.NmrUndoMarks(), 0);
  EXPECT_EQ(Written(other), otherBefore);
}

// The constrained face and the process-wide stack: undo to the limit of
// ten states, redo back to the end, then undo again through the states the
// redo made; another sketch's states are never used.
TEST_P(skm_UndoStates, ConstrainedStackUndoesAndRedoesEachEarlierSketch) {
  int const edits = GetParam();
  skc_UndoRedoStack& stack = *omi_Singleton<skc_UndoRedoStack>::Instance();
  stack.ClearUndoStates();
  ASSERT_EQ(stack.GetMaxUndoLimit(), 10);
  skc_Sketch s, other;
  skc_GeomFactory f(&s, 2), otherFactory(&other, 2);
  std::vector<std::string> states{Written(s)};
  for (int i = 0; i < edits; ++i) {
    stack.AddUndoState(&s);
    Edit(
        s, i, [&](gsl_Point a, gsl_Point b) { f.CreateLine(a, b); },
        [&](gsl_Point c, gsl_Point p) { f.CreateCircle(c, p); },
        [&](unsigned a, unsigned b) {
          skc_DimFactory(&s).CreateHorizontalDimension(static_cast<skc_Vertex const*>(s.FindVertex(a)),
                                                       static_cast<skc_Vertex const*>(s.FindVertex(b)), Pt(0, -2),
                                                       false);
        },
        [&] { s.Evaluate(0); }, [&](unsigned id) { s.Remove(id); });
    states.push_back(Written(s));
    stack.AddUndoState(&other);  // interleaved states of another sketch
    otherFactory.CreateLine(Pt(i, 20), Pt(i + 1, 21));
  }
  std::string const otherAfter = Written(other);
  int const kept = std::min(edits, 10);
  for (int j = edits - 1; j >= edits - kept; --j) {
    ASSERT_TRUE(stack.UndoSketch(&s));
    EXPECT_EQ(Written(s), states[std::size_t(j)]) << "undo to before edit " << j << " of " << edits;
  }
  EXPECT_FALSE(stack.UndoSketch(&s));
  for (int j = edits - kept + 1; j <= edits; ++j) {
    ASSERT_TRUE(stack.RedoSketch(&s));
    EXPECT_EQ(Written(s), states[std::size_t(j)]) << "redo to after edit " << j - 1 << " of " << edits;
  }
  EXPECT_FALSE(stack.RedoSketch(&s));
  for (int j = edits - 1; j >= edits - kept; --j) {
    ASSERT_TRUE(stack.UndoSketch(&s));
    EXPECT_EQ(Written(s), states[std::size_t(j)]) << "second undo to before edit " << j << " of " << edits;
  }
  EXPECT_EQ(Written(other), otherAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryCount, skm_UndoStates, ::testing::Range(2, 13));
}  // namespace
