#include "prtF_ImportGeometry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>

#include "atr_Translate.h"
#include "bas_MdbIntObj.h"
#include "brp_ImportHolder.h"
#include "cmdC_WIP.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "prtF_Blank.h"

namespace {
[[noreturn]] void Refuse(char const* format, cow_String const& fileName) {
  cow_String text(atr_Translate(format));
  text.Substitute("%s", fileName.Text(), 1);
  NEX_THROW(nex_TextException(atr_String(text.View())));
}

// The file could not be read: its name, and why when the translator said.
[[noreturn]] void Unreadable(cow_String const& fileName) {
  char const* reason = cax_GetErrorString();
  cow_String text(atr_Translate(reason && *reason ? "The geometry file %s could not be read: %s"
                                                  : "The geometry file %s could not be read."));
  text.Substitute("%s", fileName.Text(), 1);
  if (reason && *reason) {
    std::string why(reason);
    // One sentence: the reason ends it.
    while (!why.empty() && (why.back() == '.' || why.back() == '\n' || why.back() == ' ')) why.pop_back();
    text.Substitute("%s", (why + ".").c_str(), 1);
  }
  NEX_THROW(nex_TextException(atr_String(text.View())));
}

// A two-dimensional planar or axisymmetric part takes planar geometry in the
// X-Y plane (axisymmetric: at X >= 0, the Y axis being the axis of
// symmetry); a solid or anything off the plane is refused.
void CheckSpace(TopoDS_Shape const& s, int space, cow_String const& fileName) {
  if (space != ftr_Theory::TWO_D_PLANAR && space != ftr_Theory::AXISYMMETRIC) return;
  bool axisymmetric = space == ftr_Theory::AXISYMMETRIC;
  char const* refusal = axisymmetric ? "The geometry of the file %s cannot be made into an axisymmetric part: it must "
                                       "be planar, in the X-Y plane and at X >= 0."
                                     : "The geometry of the file %s cannot be made into a two-dimensional planar "
                                       "part: it must be planar and in the X-Y plane.";
  if (TopExp_Explorer(s, TopAbs_SOLID).More()) Refuse(refusal, fileName);
  Bnd_Box box;
  BRepBndLib::Add(s, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  double tolerance = std::max(gsl_Util::DistanceResolution(), cax_MaxTolerance(s));
  // The box is enlarged by the entities' tolerances: allow for that.
  double slack = box.GetGap() + tolerance;
  if (z0 < -slack || z1 > slack || (axisymmetric && x0 < -slack)) Refuse(refusal, fileName);
}

bool HasGeometry(TopoDS_Shape const& s) {
  return !s.IsNull() && (TopExp_Explorer(s, TopAbs_FACE).More() || TopExp_Explorer(s, TopAbs_EDGE).More() ||
                         TopExp_Explorer(s, TopAbs_VERTEX).More());
}

omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

namespace {
// The shape of a body file with its faces' colours; an unreadable or empty
// file throws naming it.
TopoDS_Shape ReadGeometryFile(cow_String const& fileName, std::vector<cax_FaceColour>& colours) {
  if (fileName.IsEmpty()) Refuse("No geometry file was given.", fileName);
  cmdC_GetWIP()->Milestone(atr_Translate("Reading imported geometry ..."));
  cax_ClearError();
  TopoDS_Shape shape = cax_ReadBodyFile(fileName.Std(), colours);
  cmdC_GetWIP()->Milestone(atr_String("  "));
  if (shape.IsNull()) Unreadable(fileName);
  if (!HasGeometry(shape)) Refuse("The geometry file %s holds no geometry.", fileName);
  return shape;
}
}  // namespace

int prtF_ImportGeometry(ftr_FeatureList& list, cow_String const& fileName) {
  std::vector<cax_FaceColour> colours;
  TopoDS_Shape shape = ReadGeometryFile(fileName, colours);
  int space = list.GetTheory(ftr_OWNER_ID).space;
  CheckSpace(shape, space, fileName);
  bool solid = space != ftr_Theory::TWO_D_PLANAR && space != ftr_Theory::AXISYMMETRIC;
  cax_BODY body = cax_Body_CreateBody(shape);
  body->SetFaceColours(std::move(colours));
  // A body the kernel's checker refuses is healed as the repair commands
  // heal it, and taken only when the checker then accepts it: a damaged
  // file never makes a part that fails later, when it is meshed.
  if (!cax_CheckBody(body->Shape())) {
    bool healed = solid ? cax_Repair_Fix3DBody(body) : cax_Repair_Fix2DBody(body);
    if (!healed || !cax_CheckBody(body->Shape())) {
      cax_DeleteBody(body);
      Refuse("The geometry of the file %s is not valid and could not be repaired.", fileName);
    }
    cow_String text(atr_Translate("The geometry of the file %s was not valid; it has been repaired."));
    text.Substitute("%s", fileName.Text(), 1);
    cmdC_GetWIP()->Warning(atr_String(text.View()));
  }
  auto blank = std::make_unique<prtF_Blank>(&list, body, ftr_OWNER_ID, 1.0, solid ? cax_GM_SOLID : cax_GM_SHELL);
  // Planar geometry faces +Z.
  if (!solid) blank->FixNormals();
  // The list takes the feature; on failure it deletes it and stays as it was.
  cax_ClearError();
  if (!list.RegenerateFeatureAndAppend(std::move(blank))) {
    // The reason the feature gave, when it gave one beyond its own sentence.
    char const* why = cax_GetErrorString();
    std::string reason = why ? why : "";
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    if (reason.empty() || reason == "The Part could not be regenerated")
      Refuse("The geometry of the file %s could not be made into a part.", fileName);
    cow_String text(atr_Translate("The geometry of the file %s could not be made into a part: %s."));
    text.Substitute("%s", fileName.Text(), 1);
    text.Substitute("%s", reason.c_str(), 1);
    NEX_THROW(nex_TextException(atr_String(text.View())));
  }
  return list.Ids()[list.Ids().Length() - 1];
}

namespace {
omu_ArgDesc const importArgs[] = {{"fileName", omu_ARG_STRING, true, nullptr, "the STEP or IGES file", nullptr},
                                  {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const prtF_ImportFragment::methods[] = {
    {"ImportGeometry", OMU_METHOD(prtF_ImportFragment, ImportGeometry), 0, importArgs,
     "Imports the bodies of a file as the part's geometry."},
    {nullptr, nullptr}};

prtF_ImportFragment::prtF_ImportFragment() {
  DescribeType("prtF_ImportFragment", methods, noMembers, noMethods, noMembers);
}

cow_List<cow_String> prtF_ImportFragment::ExclusionList() const {
  cow_List<cow_String> none;
  if (IsAssemblyObject()) none.Append("ImportGeometry");
  return none;
}

omu_Owned prtF_ImportFragment::ImportGeometry(omu_Arguments& args) {
  cow_String fileName = args.Text("fileName");
  auto* part = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!part) NEX_THROW(nex_TextException(atr_Translate("There is no part to import the geometry into.")));
  prtF_ImportGeometry(part->GetFeatureList(), fileName);
  return nullptr;
}

namespace {
omu_ArgDesc const openArgs[] = {{"fileName", omu_ARG_STRING, true, nullptr, "the STEP, IGES or BREP file", nullptr},
                                {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const prtF_GeometryFileFragment::methods[] = {
    {"openGeometryFile", OMU_METHOD(prtF_GeometryFileFragment, OpenGeometryFile), 0, openArgs,
     "Reads the bodies of a file for the commands that build from a geometry file."},
    {nullptr, nullptr}};

prtF_GeometryFileFragment::prtF_GeometryFileFragment() {
  DescribeType("prtF_GeometryFileFragment", methods, noMembers);
}

omu_Owned prtF_GeometryFileFragment::OpenGeometryFile(omu_Arguments& args) {
  cow_String fileName = args.Text("fileName");
  std::vector<cax_FaceColour> colours;
  auto body = std::make_shared<cax_Body>(ReadGeometryFile(fileName, colours));
  body->SetFaceColours(std::move(colours));
  brp_ImportHolder::Instance().Set(body, fileName);
  return std::make_unique<brp_AcisIntObj>(body, fileName);
}

void prtF_InstallImportFragment() {
  static prtF_ImportFragment fragment;
  bas_MdbIntObj::RegisterFragment("prtF_GeometryFile", [] { return std::make_unique<prtF_GeometryFileFragment>(); });
}
