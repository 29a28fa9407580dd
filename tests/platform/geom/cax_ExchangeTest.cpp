// Reading and writing STEP and IGES files.
#include <gtest/gtest.h>

#include <fstream>

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "cax_Body.h"
#include "tst_Geometry.h"

// The STEP and IGES translators keep one-time session tables that they never
// free (the same bytes however many files are read, allocated through the
// kernel's allocator, whose frames the fast unwinder cannot walk); this
// executable holds only the translator tests, so the rest keep full checks.
// A signal inside a translator leaves it by a long jump past its
// destructors: the kernel blocks it held stay allocated.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n"
         "leak:libTKSTEPBase.so\nleak:libTKSTEPAttr.so\nleak:libTKSTEP209.so\nleak:libTKernel.so\n";
}

namespace {
TEST(BodyFiles, StepRoundTrip) {
  tst_TempDir dir;
  std::string path = dir.File("holed.step");
  auto m = tst_Model(tst_BoxWithHole);
  ASSERT_TRUE(cax_WriteStepFile(m->Body(), path));
  TopoDS_Shape back = cax_ReadBodyFile(path);
  ASSERT_FALSE(back.IsNull());
  tst_ExpectSameBody(*m, gml_GeometricModel(back));
}

// Two boxes written with colours: the first with one face red of its own
// and its solid blue, the second with its shell green. Read back, each
// face has its own colour, else its shell's, else its solid's.
TEST(BodyFiles, StepColoursReachTheirFaces) {
  tst_TempDir dir;
  std::string path = dir.File("coloured.step");
  TopoDS_Shape first = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape();
  TopoDS_Shape second = BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 1, 1, 1).Shape();
  TopoDS_Shape const red = TopExp_Explorer(first, TopAbs_FACE).Current();
  {
    Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
    XCAFDoc_DocumentTool::Set(doc->Main(), false);
    Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    TDF_Label a = shapes->AddShape(first, false), b = shapes->AddShape(second, false);
    colours->SetColor(shapes->AddSubShape(a, red), Quantity_Color(1, 0, 0, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    colours->SetColor(a, Quantity_Color(0, 0, 1, Quantity_TOC_RGB), XCAFDoc_ColorGen);
    TopoDS_Shape const shell = TopExp_Explorer(second, TopAbs_SHELL).Current();
    colours->SetColor(shapes->AddSubShape(b, shell), Quantity_Color(0, 1, 0, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    STEPCAFControl_Writer writer;
    writer.SetColorMode(true);
    ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs));
    ASSERT_EQ(writer.Write(path.c_str()), IFSelect_RetDone);
  }
  std::vector<cax_FaceColour> colours;
  TopoDS_Shape back = cax_ReadBodyFile(path, colours);
  ASSERT_FALSE(back.IsNull());
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(back, TopAbs_FACE, faces);
  ASSERT_EQ(faces.Extent(), 12);
  ASSERT_EQ(colours.size(), 12u);
  int reds = 0, blues = 0, greens = 0;
  for (cax_FaceColour const& c : colours) {
    ASSERT_GE(c.face, 1);
    ASSERT_LE(c.face, 12);
    // Which box the face is on, by its place.
    Bnd_Box box;
    BRepBndLib::Add(faces(c.face), box);
    bool onFirst = box.CornerMin().X() < 2;
    if (c.red == 255 && c.green == 0 && c.blue == 0) {
      ++reds;
      EXPECT_TRUE(onFirst);
    } else if (c.red == 0 && c.green == 0 && c.blue == 255) {
      ++blues;
      EXPECT_TRUE(onFirst);
    } else if (c.red == 0 && c.green == 255 && c.blue == 0) {
      ++greens;
      EXPECT_FALSE(onFirst);
    } else {
      ADD_FAILURE() << c.red << " " << c.green << " " << c.blue;
    }
  }
  EXPECT_EQ(reds, 1);
  EXPECT_EQ(blues, 5);
  EXPECT_EQ(greens, 6);
}

TEST(BodyFiles, UnreadableFilesSetTheFileError) {
  tst_TempDir dir;
  cax_ClearError();
  EXPECT_TRUE(cax_ReadBodyFile(dir.File("missing.step")).IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
  std::string junk = dir.File("junk.igs");
  std::ofstream(junk) << "not an IGES file\n";
  EXPECT_TRUE(cax_ReadBodyFile(junk).IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
  EXPECT_FALSE(cax_WriteBodyFile(TopoDS_Shape(), dir.File("empty.brep")));
}

}  // namespace
