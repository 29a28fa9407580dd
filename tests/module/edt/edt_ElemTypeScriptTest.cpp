// The element types of host faces from scripts: on the meshed sheet of two
// faces (cut at z = 4.5), the face below the cut is given element-type
// data that names no triangle or no quadrilateral type, and the edits
// that would make such elements there are refused with their texts and
// change nothing, while the same edits on the face above proceed.
#include <gtest/gtest.h>

#include <string>

#include "edt_ScriptFixture.h"

namespace {

char const* const helpers =
    "P = lambda: mdb.models['W'].parts['R']\n"
    "def _low(e):\n"
    "    return all(P().nodes[n].coordinates[2] <= 4.5 + 1e-9 for n in P().elements[e].connectivity)\n"
    "def _elements(low):\n"
    "    return [e for e in range(len(P().elements)) if _low(e) == low]\n"
    "def _edge(e, z):\n"
    "    c = P().elements[e].connectivity\n"
    "    on = lambda n: abs(P().nodes[n].coordinates[2] - z) < 1e-9\n"
    "    k = [k for k in range(len(c)) if on(c[k]) and on(c[(k + 1) % len(c)])][0]\n"
    "    return P().elements[e].elementEdges[k]\n"
    "def _refusal(call):\n"
    "    try:\n"
    "        call()\n"
    "    except Exception as e:\n"
    "        return str(e)\n"
    "    return ''\n";

std::string Repr(std::string const& text) { return std::string(pybind11::repr(pybind11::str(text))); }

std::string const noTriForQuad =
    "No element type has been defined for the tri shape.\nAssign a valid tri element type before splitting the quad "
    "element.";
std::string const noTriForSplit =
    "Splitting the selected element edge will produce tri elements.\nNo element type has been defined for the tri "
    "shape.\n\nAssign a valid tri element type before splitting the element edge.";
std::string const noTriForCollapse =
    "Collapsing the selected element edge will produce tri elements.\nNo element type has been defined for the tri "
    "shape.\nAssign a valid tri element type before collapsing the element edge.";
std::string const noQuad =
    "No element type has been defined for the quad shape.\nAssign a valid quad element type before combining.";

class edt_ElemTypeScriptTest : public edt_ScriptFixture {
protected:
  void SetUp() override {
    edt_ScriptFixture::SetUp();
    ASSERT_TRUE(Run(helpers));
  }
  static void Withhold(bool tri) { edt_WithholdElemType(tri); }
  static std::string Refusal(std::string const& call) { return Eval("_refusal(lambda: " + call + ")"); }
  static std::string Count() { return Eval("len(P().elements)"); }
};

TEST_F(edt_ElemTypeScriptTest, EditsThatMakeTrianglesOnAFaceWithoutTheirTypeAreRefused) {
  Build(4);
  ASSERT_EQ(Eval("(len(_elements(True)), len(_elements(False)))"), "(2, 2)");
  Withhold(true);
  std::string const before = Eval("_state()");
  struct Case {
    char const* call;
    std::string const& text;
  };
  Case const refused[] = {
      {"P().splitElement(elements=P().elements[_elements(True)[0]:_elements(True)[0] + 1])", noTriForQuad},
      // Every quadrilateral is judged, not only the first of its class.
      {"P().splitElement(elements=P().elements)", noTriForQuad},
      {"P().splitMeshEdge(edge=_edge(_elements(True)[0], 4.0))", noTriForSplit},
      {"P().splitMeshEdge(edge=_edge(_elements(True)[0], 4.5), parameter=0.25)", noTriForSplit},
      {"P().splitMeshEdge(edge=_edge(_elements(False)[0], 4.5))", noTriForSplit},
      {"P().collapseMeshEdge(edge=_edge(_elements(True)[0], 4.0), collapseMethod=FORWARD)", noTriForCollapse},
  };
  ASSERT_TRUE(Run("from meshEdit import FORWARD\n"));
  for (Case const& c : refused) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(Refusal(c.call), Repr(c.text));
    EXPECT_EQ(Eval("_state()"), before);
    EXPECT_EQ(Eval("P()._getUndoRedo[0]"), "False");
  }
  // Above the cut the same edits proceed.
  EXPECT_EQ(Refusal("P().splitMeshEdge(edge=_edge(_elements(False)[0], 5.0))"), "''");
  EXPECT_EQ(Count(), "5");
  EXPECT_EQ(Refusal("P().splitElement(elements=P().elements[_elements(False)[0]:_elements(False)[0] + 1])"), "''");
  EXPECT_EQ(Count(), "6");
}

TEST_F(edt_ElemTypeScriptTest, TrianglesOnAFaceWithoutAQuadTypeAreNotCombined) {
  Build(3);
  Withhold(false);
  std::string const before = Eval("(_state(), P()._getUndoRedo)");
  // The first two triangles on a side of the cut are those of one
  // quadrilateral (triangles 2i and 2i + 1 of quadrilateral i).
  auto combine = [](char const* below) {
    return std::string("P().combineElement(elements=(P().elements[_elements(") + below +
           ")[0]], P().elements[_elements(" + below + ")[1]]))";
  };
  EXPECT_EQ(Refusal(combine("True")), Repr(noQuad));
  EXPECT_EQ(Eval("(_state(), P()._getUndoRedo)"), before);
  EXPECT_EQ(Refusal(combine("False")), "''");
  EXPECT_EQ(Count(), "7");
}

// Without element-type data the faces take their part's defaults, and the
// collapse refused above proceeds.
TEST_F(edt_ElemTypeScriptTest, FacesWithoutDataTakeTheirPartsDefaults) {
  Build(4);
  ASSERT_TRUE(Run("from meshEdit import FORWARD\n"));
  EXPECT_EQ(Refusal("P().collapseMeshEdge(edge=_edge(_elements(True)[0], 4.0), collapseMethod=FORWARD)"), "''");
  EXPECT_EQ(Eval("sorted(len(e.connectivity) for e in P().elements)"), "[3, 4, 4, 4]");
}

}  // namespace
