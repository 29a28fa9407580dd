#include "cax_Body.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <new>
#include <sstream>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESControl_Reader.hxx>
#include <Quantity_Color.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include "gsl_Util.h"
#include "nex_Exception.h"

namespace {
struct ErrorState {
  int number = cax_NoError;
  std::string text;
};
ErrorState& Error() {
  static ErrorState e;
  return e;
}
char const kBlobMagic[] = "TRVBODY1";
}  // namespace

void cax_ClearError() {
  Error().number = cax_NoError;
  Error().text.clear();
}
int cax_GetErrorNumber() { return Error().number; }
char const* cax_GetErrorString() { return Error().text.empty() ? nullptr : Error().text.c_str(); }

void cax_SetError(int number, char const* text) {
  Error().number = number;
  Error().text = text ? text : "";
}

void cax_SetError(char const* text) {
  if (Error().number == cax_NoError) Error().number = cax_KernelError;
  Error().text = text ? text : "";
}

bool cax_RunGuarded(std::function<bool()> const& operation) {
  try {
    return operation();
  } catch (std::bad_alloc const&) {
    cax_SetError(cax_OutOfMemoryError, "Out of memory");
  } catch (Standard_OutOfMemory const&) {
    cax_SetError(cax_OutOfMemoryError, "Out of memory");
  } catch (nex_OutOfMemoryException const&) {
    cax_SetError(cax_OutOfMemoryError, "Out of memory");
  } catch (Standard_Failure const& f) {
    std::string text = f.GetMessageString() ? f.GetMessageString() : "";
    if (text.empty()) text = f.DynamicType()->Name();
    cax_SetError(cax_KernelError, text.c_str());
  }
  return false;
}

namespace {
int NumberOfFaces(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return 0;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  return faces.Extent();
}
}  // namespace

void cax_Body::SetShape(TopoDS_Shape const& s) {
  // Colours are kept by face number; another set of faces cannot keep them.
  if (!colours_.empty() && NumberOfFaces(s) != NumberOfFaces(shape_)) colours_.clear();
  shape_ = s;
}

cax_BODY cax_Body_CreateBody(TopoDS_Shape const& shape) { return new cax_Body(shape); }

cax_BODY cax_CopyBody(cax_BODY body) {
  if (!body) return nullptr;
  cax_BODY copy = nullptr;
  cax_RunGuarded([&] {
    copy = new cax_Body(body->IsNull() ? TopoDS_Shape() : BRepBuilderAPI_Copy(body->Shape()).Shape());
    copy->SetFaceColours(body->FaceColours());
    return true;
  });
  return copy;
}

void cax_DeleteBody(cax_BODY body) { delete body; }

namespace {
bool TransformBody(cax_BODY body, gp_Trsf const& t) {
  if (!body || body->IsNull()) {
    cax_SetError(cax_BadInputError, "No body");
    return false;
  }
  return cax_RunGuarded([&] {
    BRepBuilderAPI_Transform tr(body->Shape(), t, true);
    if (!tr.IsDone()) return false;
    body->SetShape(tr.Shape());
    return true;
  });
}
}  // namespace

bool cax_ScaleBody(cax_BODY body, double factor, gsl_Point const& origin) {
  if (factor <= 0.0) {
    cax_SetError(cax_BadInputError, "The scale factor must be positive");
    return false;
  }
  gp_Trsf t;
  t.SetScale(gp_Pnt(origin.x(), origin.y(), origin.z()), factor);
  return TransformBody(body, t);
}

bool cax_MirrorBody(cax_BODY body, gsl_Point const& origin, gsl_Vector const& normal) {
  if (normal.IsZero()) {
    cax_SetError(cax_BadInputError, "The mirror plane needs a normal");
    return false;
  }
  gp_Trsf t;
  t.SetMirror(gp_Ax2(gp_Pnt(origin.x(), origin.y(), origin.z()), gp_Dir(normal.x(), normal.y(), normal.z())));
  return TransformBody(body, t);
}

int cax_NumberOfCells(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return 0;
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(shape, TopAbs_SOLID, m);
  return m.Extent();
}

bool cax_CheckBody(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return false;
  bool ok = false;
  cax_RunGuarded([&] {
    ok = BRepCheck_Analyzer(shape).IsValid();
    return ok;
  });
  return ok;
}

double cax_MaxTolerance(TopoDS_Shape const& shape) {
  double t = 0.0;
  if (shape.IsNull()) return t;
  for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Vertex(e.Current())));
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Face(e.Current())));
  return t;
}

bool cax_HasTolerantEntities(TopoDS_Shape const& shape) {
  return cax_MaxTolerance(shape) > gsl_Util::DistanceResolution();
}

namespace {
bool FixBody(cax_BODY body, bool solid) {
  if (!body || body->IsNull()) {
    cax_SetError(cax_BadInputError, "No body");
    return false;
  }
  return cax_RunGuarded([&] {
    Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(body->Shape());
    fix->FixSolidMode() = solid ? 1 : 0;
    fix->Perform();
    TopoDS_Shape s = fix->Shape();
    if (s.IsNull()) return false;
    body->SetShape(s);
    return true;
  });
}
}  // namespace

bool cax_Repair_Fix3DBody(cax_BODY body) { return FixBody(body, true); }
bool cax_Repair_Fix2DBody(cax_BODY body) { return FixBody(body, false); }

bool cax_Repair_RemoveInvalidGeometry(cax_BODY body) {
  if (!body || body->IsNull()) {
    cax_SetError(cax_BadInputError, "No body");
    return false;
  }
  return cax_RunGuarded([&] {
    // Keep the faces the checker accepts; heal what is left.
    BRepCheck_Analyzer check(body->Shape(), false);
    if (check.IsValid()) return true;
    TopoDS_Compound kept;
    BRep_Builder b;
    b.MakeCompound(kept);
    int n = 0;
    for (TopExp_Explorer e(body->Shape(), TopAbs_FACE); e.More(); e.Next())
      if (BRepCheck_Analyzer(e.Current(), false).IsValid()) {
        b.Add(kept, e.Current());
        ++n;
      }
    if (n == 0) return false;
    cax_Body healed(kept);
    if (!FixBody(&healed, false)) return false;
    body->SetShape(healed.Shape());
    return true;
  });
}

std::string cax_WriteBodyToBlob(TopoDS_Shape const& shape) {
  std::ostringstream os(std::ios::binary);
  os.write(kBlobMagic, sizeof kBlobMagic - 1);
  if (!cax_RunGuarded([&] {
        BinTools::Write(shape, os, false, false, BinTools_FormatVersion_CURRENT);
        return true;
      }))
    return std::string();
  return os.str();
}

TopoDS_Shape cax_ReadBodyFromBlob(std::string const& blob) {
  TopoDS_Shape s;
  std::size_t m = sizeof kBlobMagic - 1;
  if (blob.size() < m || blob.compare(0, m, kBlobMagic) != 0) {
    cax_SetError(cax_FileError, "The record does not hold a body");
    return s;
  }
  std::istringstream is(blob.substr(m), std::ios::binary);
  bool ok = cax_RunGuarded([&] {
    BinTools::Read(s, is);
    return !is.bad();
  });
  if (!ok) {
    if (cax_GetErrorNumber() != cax_OutOfMemoryError) cax_SetError(cax_FileError, "The record does not hold a body");
    return TopoDS_Shape();
  }
  return s;
}

namespace {
std::string Extension(std::string const& path) {
  std::size_t dot = path.find_last_of('.');
  std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = path.substr(dot + 1);
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return e;
}

void FileError(std::string const& path) {
  std::string text = "Cannot read the body file " + path;
  cax_SetError(cax_FileError, text.c_str());
}
}  // namespace

namespace {
int Channel(double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The colours of the faces of `shape` that the document gives: a face's own
// surface (or general) colour, else that of a shell or solid it lies in.
void CollectFaceColours(Handle(TDocStd_Document) const& doc, TopoDS_Shape const& shape,
                        std::vector<cax_FaceColour>& out) {
  Handle(XCAFDoc_ColorTool) tool = XCAFDoc_DocumentTool::ColorTool(doc->Main());
  if (tool.IsNull()) return;
  auto colourOf = [&](TopoDS_Shape const& s, Quantity_Color& c) {
    return tool->GetColor(s, XCAFDoc_ColorSurf, c) || tool->GetColor(s, XCAFDoc_ColorGen, c);
  };
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  std::vector<bool> coloured(std::size_t(faces.Extent()) + 1, false);
  std::vector<cax_FaceColour> found(std::size_t(faces.Extent()) + 1);
  auto record = [&](int i, Quantity_Color const& c) {
    found[std::size_t(i)] = cax_FaceColour{i, Channel(c.Red()), Channel(c.Green()), Channel(c.Blue())};
    coloured[std::size_t(i)] = true;
  };
  for (int i = 1; i <= faces.Extent(); ++i) {
    Quantity_Color c;
    if (colourOf(faces(i), c)) record(i, c);
  }
  // A colour of a shell, then of a solid, reaches the faces without their own.
  for (TopAbs_ShapeEnum kind : {TopAbs_SHELL, TopAbs_SOLID}) {
    TopTools_IndexedMapOfShape holders;
    TopExp::MapShapes(shape, kind, holders);
    for (int h = 1; h <= holders.Extent(); ++h) {
      Quantity_Color c;
      if (!colourOf(holders(h), c)) continue;
      for (TopExp_Explorer e(holders(h), TopAbs_FACE); e.More(); e.Next()) {
        int i = faces.FindIndex(e.Current());
        if (i > 0 && !coloured[std::size_t(i)]) record(i, c);
      }
    }
  }
  for (int i = 1; i <= faces.Extent(); ++i)
    if (coloured[std::size_t(i)]) out.push_back(found[std::size_t(i)]);
}

// Reads a STEP or IGES file through its document reader: the shape and its
// face colours.
template <class Reader, class ShapeOf>
bool ReadDocument(Reader& reader, ShapeOf shapeOf, std::string const& path, TopoDS_Shape& result,
                  std::vector<cax_FaceColour>& colours) {
  reader.SetColorMode(true);
  // A document of its own, freed with its handle (no application needed).
  Handle(TDocStd_Document) doc = new TDocStd_Document("MDTV-XCAF");
  XCAFDoc_DocumentTool::Set(doc->Main(), false);
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone || !reader.Transfer(doc)) return false;
  result = shapeOf(reader);
  CollectFaceColours(doc, result, colours);
  return !result.IsNull();
}
}  // namespace

TopoDS_Shape cax_ReadBodyFile(std::string const& path, std::vector<cax_FaceColour>& colours) {
  std::string ext = Extension(path);
  bool step = ext == "step" || ext == "stp", iges = ext == "iges" || ext == "igs";
  if (!step && !iges) return cax_ReadBodyFile(path);
  if (!std::ifstream(path, std::ios::binary)) {
    FileError(path);
    return TopoDS_Shape();
  }
  TopoDS_Shape result;
  std::vector<cax_FaceColour> found;
  bool ok = cax_RunGuarded([&] {
    if (step) {
      STEPCAFControl_Reader r;
      return ReadDocument(r, [](STEPCAFControl_Reader& x) { return x.ChangeReader().OneShape(); }, path, result, found);
    }
    IGESCAFControl_Reader r;
    return ReadDocument(r, [](IGESCAFControl_Reader& x) { return x.OneShape(); }, path, result, found);
  });
  if (!ok) {
    if (cax_GetErrorNumber() != cax_OutOfMemoryError) FileError(path);
    return TopoDS_Shape();
  }
  colours.insert(colours.end(), found.begin(), found.end());
  return result;
}

TopoDS_Shape cax_ReadBodyFile(std::string const& path) {
  TopoDS_Shape result;
  std::ifstream probe(path);
  if (!probe) {
    FileError(path);
    return result;
  }
  probe.close();
  std::string ext = Extension(path);
  bool ok = cax_RunGuarded([&] {
    if (ext == "step" || ext == "stp") {
      STEPControl_Reader r;
      if (r.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
      r.TransferRoots();
      result = r.OneShape();
    } else if (ext == "iges" || ext == "igs") {
      IGESControl_Reader r;
      if (r.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
      r.TransferRoots();
      result = r.OneShape();
    } else {
      BRep_Builder b;
      if (!BRepTools::Read(result, path.c_str(), b)) return false;
    }
    return !result.IsNull();
  });
  if (!ok) {
    if (cax_GetErrorNumber() != cax_OutOfMemoryError) FileError(path);
    return TopoDS_Shape();
  }
  return result;
}

bool cax_WriteBodyFile(TopoDS_Shape const& shape, std::string const& path) {
  bool ok = !shape.IsNull() && cax_RunGuarded([&] { return bool(BRepTools::Write(shape, path.c_str())); });
  if (!ok && cax_GetErrorNumber() != cax_OutOfMemoryError) {
    std::string text = "Cannot write the body file " + path;
    cax_SetError(cax_FileError, text.c_str());
  }
  return ok;
}

bool cax_WriteStepFile(TopoDS_Shape const& shape, std::string const& path) {
  bool ok = !shape.IsNull() && cax_RunGuarded([&] {
    STEPControl_Writer w;
    if (w.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) return false;
    return w.Write(path.c_str()) == IFSelect_RetDone;
  });
  if (!ok && cax_GetErrorNumber() != cax_OutOfMemoryError) {
    std::string text = "Cannot write the body file " + path;
    cax_SetError(cax_FileError, text.c_str());
  }
  return ok;
}
