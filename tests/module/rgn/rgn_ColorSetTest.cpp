// Colour sets from Python on a part imported from a STEP file whose faces
// carry colours: the file is written by the kernel's document writer with
// colours on single faces and on the solid (which reaches the faces without
// a colour of their own). SetFromColor makes a set of exactly the faces of a
// colour, none for a colour no face has, and the colours survive a save and
// an open of the database.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cstdio>
#include <string>

#include "bas_Mdb.h"
#include "pyt_InterpreterRole.h"
#include "tst_Embed.h"
#include "tst_Support.h"

// Reading and writing STEP files makes the translators build one-time
// session tables that they never free.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

// The centre of a face's area.
gp_Pnt Centre(TopoDS_Shape const& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.CentreOfMass();
}

// A 10 x 20 x 30 box: the two faces normal to x red, the face at z = 30
// blue, the solid green. Written with colours by the document writer.
void WriteColouredBox(std::string const& path) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape();
  Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
  XCAFDoc_DocumentTool::Set(doc->Main(), false);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
  Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  TDF_Label label = shapes->AddShape(box, false);
  colours->SetColor(label, Quantity_Color(0.0, 1.0, 0.0, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    gp_Pnt c = Centre(faces(i));
    Quantity_Color colour;
    if (std::abs(c.X()) < 1e-9 || std::abs(c.X() - 10.0) < 1e-9)
      colour = Quantity_Color(1.0, 0.0, 0.0, Quantity_TOC_RGB);
    else if (std::abs(c.Z() - 30.0) < 1e-9)
      colour = Quantity_Color(0.0, 0.0, 1.0, Quantity_TOC_RGB);
    else
      continue;
    TDF_Label face = shapes->AddSubShape(label, faces(i));
    ASSERT_FALSE(face.IsNull());
    colours->SetColor(face, colour, XCAFDoc_ColorSurf);
  }
  STEPCAFControl_Writer writer;
  writer.SetColorMode(true);
  ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs));
  ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
}

class ColorSetTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    pyt_InterpreterRole::Instance().ResetNamespace();
    // One file per test: the tests may run at the same time.
    test_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = ::testing::TempDir() + "rgn_colour_" + test_ + ".step";
    WriteColouredBox(path_);
    ASSERT_TRUE(Run("import trevlin\n"
                    "mdb.Model(name='C')\n"
                    "p = mdb.models['C'].Part(name='Box')\n"
                    "p.ImportGeometry(fileName=" + Quoted(path_) + ")\n"));
    ASSERT_EQ(Eval("len(mdb.models['C'].parts['Box'].faces)"), "6");
  }
  void TearDown() override {
    pyt_InterpreterRole::Instance().ResetNamespace();
    std::remove(path_.c_str());
    bas_Basis::Reset();
  }
  static std::string Quoted(std::string const& text) { return "'" + text + "'"; }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  // The face centres of a set, rounded, sorted.
  static std::string Centres(char const* set) {
    return Eval(std::string("sorted(tuple(round(v, 3) for v in f.pointOn[0]) for f in "
                            "mdb.models['C'].parts['Box'].sets['") + set + "'].faces)");
  }
  static std::string Coordinate(char const* set, int axis) {
    return Eval(std::string("sorted(round(f.pointOn[0][") + std::to_string(axis) +
                "], 3) for f in mdb.models['C'].parts['Box'].sets['" + set + "'].faces)");
  }
  std::string test_;
  std::string path_;
};

TEST_F(ColorSetTest, SetFromColorTakesExactlyTheFacesOfTheColour) {
  ASSERT_TRUE(Run("p = mdb.models['C'].parts['Box']\n"
                  "red = p.SetFromColor(name='Red', rgb=(255, 0, 0))\n"
                  "blue = p.SetFromColor(name='Blue', rgb=(0, 0, 255))\n"
                  "green = p.SetFromColor(name='Green', rgb=(0, 255, 0))\n"
                  "none = p.SetFromColor(name='None', rgb=(1, 2, 3))\n"));
  EXPECT_EQ(Eval("red"), "mdb.models['C'].parts['Box'].sets['Red']");
  // The faces on x = 0 and x = 10 are red, the face on z = 30 blue.
  EXPECT_EQ(Coordinate("Red", 0), "[0.0, 10.0]");
  EXPECT_EQ(Eval("len(mdb.models['C'].parts['Box'].sets['Blue'].faces)"), "1");
  EXPECT_EQ(Coordinate("Blue", 2), "[30.0]");
  // The solid's colour reaches the three faces without their own.
  EXPECT_EQ(Eval("len(mdb.models['C'].parts['Box'].sets['Green'].faces)"), "3");
  EXPECT_EQ(Eval("none is None"), "True");
  EXPECT_EQ(Eval("sorted(mdb.models['C'].parts['Box'].sets.keys())"), "['Blue', 'Green', 'Red']");
}

TEST_F(ColorSetTest, ColoursSurviveASaveAndAnOpen) {
  std::string db = ::testing::TempDir() + "rgn_colour_" + test_ + ".cae";
  ASSERT_TRUE(Run("mdb.saveAs(pathName=" + Quoted(db) + ")\n"
                  "mdb.models['C'].Part(name='Box')\n"
                  "mdb.openMdb(pathName=" + Quoted(db) + ")\n"
                  "p = mdb.models['C'].parts['Box']\n"
                  "p.SetFromColor(name='Red', rgb=(255, 0, 0))\n"));
  EXPECT_EQ(Coordinate("Red", 0), "[0.0, 10.0]");
  std::remove(db.c_str());
}

TEST_F(ColorSetTest, ASetOfTheNameIsReplacedOnlyByFacesOfTheColour) {
  ASSERT_TRUE(Run("p = mdb.models['C'].parts['Box']\n"
                  "p.Set(name='Red', faces=p.faces[0:4])\n"
                  "p.Surface(name='Red', side1Faces=p.faces[0:1])\n"
                  "kept = p.SetFromColor(name='Red', rgb=(9, 9, 9))\n"));
  EXPECT_EQ(Eval("kept is None"), "True");
  EXPECT_EQ(Eval("len(mdb.models['C'].parts['Box'].sets['Red'].faces)"), "4");
  ASSERT_TRUE(Run("p.SetFromColor(name='Red', rgb=(255, 0, 0))\n"));
  EXPECT_EQ(Coordinate("Red", 0), "[0.0, 10.0]");
  EXPECT_EQ(Eval("len(mdb.models['C'].parts['Box'].surfaces['Red'].faces)"), "1");
}

}  // namespace
