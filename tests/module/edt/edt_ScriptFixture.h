#pragma once
// The mesh-edit tests on parts reached from Python: mdb.models['W'] with
// the part 'R' built by _build(kind) (0 a sheet of two quadrilaterals and
// two triangles in z = 0, nodes i + 4 j at (i, j, 0), quad 0 1 5 4,
// triangles 1 2 6 and 1 6 5, quad 2 3 7 6, the node set "a=b)" of nodes 0
// and 1 and the surface "S" of every element's side 1; 1 a second-order
// square of side 2; 2 the real part mal_tige.brep imported, without a mesh;
// 3 the sheet x = 0.5, y -5..-4, z 4..5 of spt_BoxAndSheets.step cut at
// z = 4.5 into two faces, meshed and split into eight triangles; 4 the
// same sheet meshed, its four quadrilaterals left whole),
// shown in a headless scene whose command object writes on
// mdb.models['W'].parts['R']; _state() gives the part's nodes,
// connectivity and set names.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cax_ElemControls.h"
#include "cmdK_CommandDeliveryRole.h"
#include "edtK_MeshEditToolset.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "omu_Shortcut.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_CommandObj.h"
#include "rgnK_RegionToolset.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

// The fixtures, built from Python: 0 the sheet (nodes i + 4 j at (i, j, 0);
// quad 0 1 5 4, triangles 1 2 6 and 1 6 5, quad 2 3 7 6; the node set
// "a=b)" of nodes 0 and 1, the surface "S" of every element's side 1), 1 a
// second-order square of side 2.
inline char const* const edt_builders =
    "import trevlin, regionToolset\n"
    "from part import ANALYTIC_RIGID_SURFACE, THREE_D\n"
    "from meshEdit import QUAD4, TRI3, QUAD8\n"
    "def _build(kind):\n"
    "    if 'W' in mdb.models.keys():\n"
    "        del mdb.models['W']\n"
    "    m = mdb.Model(name='W')\n"
    "    m.Part(name='R', dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)\n"
    "    P = lambda: mdb.models['W'].parts['R']\n"
    "    if kind == 0:\n"
    "        for j in range(2):\n"
    "            for i in range(4):\n"
    "                P().Node(coordinates=(i, j, 0))\n"
    "        for shape, conn in ((QUAD4, (0, 1, 5, 4)), (TRI3, (1, 2, 6)), (TRI3, (1, 6, 5)), (QUAD4, (2, 3, 7, 6))):\n"
    "            P().Element(nodes=[P().nodes[k] for k in conn], elemShape=shape)\n"
    "        P().Set(name='a=b)', nodes=P().nodes[0:2])\n"
    "        P().Surface(name='S', side1Elements=P().elements)\n"
    "    elif kind == 2:\n"
    "        del m.parts['R']\n"
    "        m.Part(name='R').ImportGeometry(fileName=_geometry)\n"
    "    elif kind in (3, 4):\n"
    "        del m.parts['R']\n"
    "        m.Part(name='R').ImportGeometry(fileName=_sheets)\n"
    "        P().PartitionFaceByCurvedPathEdgeParams(face=P().faces.findAt(coordinates=(0.5, -4.5, 4.5)),\n"
    "            edge1=P().edges.findAt(coordinates=(0.5, -5.0, 4.5)), parameter1=0.5,\n"
    "            edge2=P().edges.findAt(coordinates=(0.5, -4.0, 4.5)), parameter2=0.5)\n"
    "        P().generateMesh(regions=tuple(P().faces.findAt(coordinates=(0.5, -4.5, z)) for z in (4.25, 4.75)))\n"
    "        if kind == 3:\n"
    "            P().splitElement(elements=P().elements)\n"
    "    else:\n"
    "        for x, y in ((0, 0), (2, 0), (2, 2), (0, 2), (1, 0), (2, 1), (1, 2), (0, 1)):\n"
    "            P().Node(coordinates=(x, y, 0))\n"
    "        P().Element(nodes=P().nodes, elemShape=QUAD8)\n"
    "def _state():\n"
    "    p = mdb.models['W'].parts['R']\n"
    "    nodes = [tuple(round(c, 9) for c in n.coordinates) for n in p.nodes]\n"
    "    elements = [(str(e.type), tuple(e.connectivity)) for e in p.elements]\n"
    "    return repr((nodes, elements, sorted(p.sets.keys())))\n";

inline omu_Shortcut PartPath() {
  omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("W")));
  return omu_Shortcut(
      omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "parts")), cow_String("R")));
}

inline ftr_PrimaryObject* CurrentPart() {
  bas_NewModel const* model = bas_Basis::Current().ConstGetModel("W");
  return model ? const_cast<ftr_PrimaryObject*>(static_cast<ftr_PrimaryObject const*>(model->ConstGetPart("R")))
               : nullptr;
}

// The face of the meshed sheet (kinds 3 and 4) below the cut takes S4R and
// S3R, one of them named "NOT_APPLICABLE": no triangle (`tri`) or no
// quadrilateral type.
inline void edt_WithholdElemType(bool tri) {
  ftr_FeatureList const& list = CurrentPart()->ConstGetFeatureList();
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
  ASSERT_NE(model, nullptr);
  gml_FaceGI const* face = tst_FaceNear(*model, gsl_Point(0.5, -4.5, 4.25));
  ASSERT_NE(face, nullptr);
  cax_ElemCtrlParams quad, triangle;
  quad.SetElemType(cow_String("S4R"));
  triangle.SetElemType(cow_String("S3R"));
  quad.SetGeomOrder(1);
  triangle.SetGeomOrder(1);
  (tri ? triangle : quad).SetElemType(cow_String("NOT_APPLICABLE"));
  gml_SetElementTypeData(face, 0, cax_ElemControls(quad, triangle, cax_ElemCtrlParams()));
}

inline std::unique_ptr<gdy_CompositeHit> Hit(int kind, std::vector<int> const& numbers,
                                             int instance = ftr_OWNER_ID) {
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
  for (int n : numbers) hit->AddHit(n);
  return hit;
}

// A pick of one composite hit.
inline gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int instance = ftr_OWNER_ID) {
  gdy_CompositeHitSet set;
  set.AddCompositeHit(Hit(kind, numbers, instance));
  return set;
}

// The pick step's temporary lines and region text for picked nodes or
// elements.
struct Selection {
  cow_String lines, region;
};
inline Selection Select(gcu_GeomCommandObj const& command, int kind, std::vector<int> const& numbers) {
  gdy_CompositeHitSet const hits = Hits(kind, numbers);
  Selection s;
  rgnK_CommandObj().CreateSetBasedRegion(&hits, nullptr, command, s.lines, s.region);
  return s;
}

// An element edge (element * 32 + edge of a shell) or face pick.
inline std::unique_ptr<gdy_CompositeHit> Entity(int kind, int number) { return Hit(kind, {number}); }

class edt_ScriptFixture : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    if (!omi_Singleton<rgnK_RegionToolset>::Peek()) omi_Singleton<rgnK_RegionToolset>::Instance();
    edtK_MeshEditToolset::Instance();
    journal_ = tst_TempPath("edt_commandobj_test.jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    // The golden texts name picked entities by mask.
    mode_ = omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry();
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_MASK);
    ASSERT_TRUE(Run(edt_builders));
    ASSERT_TRUE(Run("_geometry = " + std::string(pybind11::repr(pybind11::str(tst_RealDataPath("mal_tige.brep")))) + "\n"));
    ASSERT_TRUE(Run("_sheets = " + std::string(pybind11::repr(pybind11::str(tst_DataPath("spt_BoxAndSheets.step")))) + "\n"));
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, PartPath(), cow_String("p"));
    command_->SetPrimaryObjectSource([] { return CurrentPart(); });
    scene_.SetCommandObject(command_.get());
    scene_.SetPrimaryObjectSource([] { return CurrentPart(); });
    gcu_SetCurrentScene(&scene_);
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(mode_);
    pyt_InterpreterRole::Instance().ResetNamespace();
    std::remove(journal_.c_str());
    bas_Basis::Reset();
  }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& e) { return pyt_InterpreterRole::Instance().Evaluate(e.c_str()).Std(); }
  void Build(int kind) {
    ASSERT_TRUE(Run("_build(" + std::to_string(kind) + ")\n"));
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
    journalled_ = cmdK_CommandDeliveryRole::Instance().Journalled().Length();
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    auto const& d = cmdK_CommandDeliveryRole::Instance().Delivered();
    for (int i = before_; i < d.Length(); ++i) out.push_back(d[i].Std());
    return out;
  }
  int NewJournalLines() const { return cmdK_CommandDeliveryRole::Instance().Journalled().Length() - journalled_; }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  int before_ = 0;
  int journalled_ = 0;
  sesC_GeometryJournalEnm mode_ = sesC_MASK;
};
