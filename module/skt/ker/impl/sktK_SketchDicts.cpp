#include "sktK_SketchDicts.h"

#include "ske_Sketch.h"
#include "sktK_EntityIntObj.h"
#include "sktK_SketchIntObj.h"

namespace {
constexpr int kReferenceBase = 10000000;
constexpr int kReferenceEnd = 20000000;

omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};

omu_ArgDesc const findAtArgs[] = {
    {"point", omu_ARG_TUPLE, true, nullptr, "the item's point (x, y)", nullptr, "a pair of floats (x, y)",
     omu_BY_POSITION},
    {"occurrence", omu_ARG_INT, true, nullptr, "which of the items at that point, from 1", nullptr, nullptr,
     omu_BY_POSITION},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const sktK_RefGeomDictIntObj::methods[] = {
    {"findAt", OMU_METHOD(sktK_RefGeomDictIntObj, FindAt), 0, findAtArgs,
     "The reference geometry at the point and occurrence its path gives."},
    {nullptr, nullptr}};
omu_InterfaceObj::methodTable const sktK_RefVertDictIntObj::methods[] = {
    {"findAt", OMU_METHOD(sktK_RefVertDictIntObj, FindAt), 0, findAtArgs,
     "The reference vertex at the point and occurrence its path gives."},
    {nullptr, nullptr}};

sktK_SketchDictIntObj::sktK_SketchDictIntObj(omu_Shortcut const& path, cow_String const& modelName,
                                             unsigned sketchId, Kind kind, char const* typeName,
                                             methodTable const* methods)
    : modelName_(modelName), sketchId_(sketchId), kind_(kind) {
  SetShortcut(path);
  DescribeType(typeName, methods, kNoMembers, nullptr, nullptr);
  Sketch();
}

ske_Sketch const& sktK_SketchDictIntObj::Sketch() const { return sktK_LocateSketch(modelName_, sketchId_); }

int sktK_SketchDictIntObj::IdOf(int key) const {
  return kind_ == ReferenceGeometry || kind_ == ReferenceVertices ? key + kReferenceBase : key;
}

int sktK_SketchDictIntObj::Length() const {
  ske_Sketch const& s = Sketch();
  switch (kind_) {
    case Geometry:
    case ReferenceGeometry:
      return s.NmrGeoms();
    case Dimensions:
      return s.NmrDimensions();
    default:
      return s.NmrVertices();
  }
}

cow_List<int> sktK_SketchDictIntObj::Keys() const {
  ske_Sketch const& s = Sketch();
  int const n = Length();
  cow_List<int> keys;
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    switch (kind_) {
      case Geometry:
      case ReferenceGeometry:
        id = int(s.GetNthGeom(i)->GetID());
        break;
      case Dimensions:
        id = int(s.GetNthDim(i)->GetID());
        break;
      default:
        id = int(s.GetNthVertex(i)->GetID());
        break;
    }
    switch (kind_) {
      case Geometry:
      case Vertices:
        if (id > 0 && id < kReferenceBase) keys.Append(id);
        break;
      case ReferenceGeometry:
      case ReferenceVertices:
        if (id > kReferenceBase && id < kReferenceEnd) keys.Append(id - kReferenceBase);
        break;
      case Dimensions:
        keys.Append(id);
        break;
    }
  }
  return keys;
}

bool sktK_SketchDictIntObj::HasKey(int const& key) const {
  ske_Sketch const& s = Sketch();
  unsigned const id = unsigned(IdOf(key));
  switch (kind_) {
    case Geometry:
    case ReferenceGeometry:
      return s.GetGeom(id) != nullptr;
    case Dimensions:
      return s.GetDim(id) != nullptr;
    default:
      return s.GetVert(id) != nullptr;
  }
}

omu_Owned sktK_SketchDictIntObj::Subscript(int const& key) {
  if (!HasKey(key)) return nullptr;
  int const id = IdOf(key);
  switch (kind_) {
    case Geometry:
    case ReferenceGeometry:
      return std::make_unique<sktK_GeomIntObj>(modelName_, sketchId_, id);
    case Dimensions:
      return std::make_unique<sktK_DimIntObj>(omu_Shortcut(omu_SimpleDictShortcutImpl(BaseShortcut(), key)), modelName_,
                                sketchId_, id);
    default:
      return std::make_unique<sktK_VertIntObj>(modelName_, sketchId_, id);
  }
}

omu_Owned sktK_SketchDictIntObj::FindAt(omu_Arguments& args) {
  omu_PrimTuple pair;
  gsl_Point point;
  if (args.Get(pair) && pair.Length() > 0) {
    double x = 0.0, y = 0.0;
    pair.SetMethodName(args.MethodName());
    pair.Begin();
    pair.Get(x);
    pair.Get(y);
    pair.End();
    point = gsl_Point(x, y, 0.0);
  }
  int occurrence = 0;
  args.Get(occurrence);
  args.End();
  ske_Sketch const& s = Sketch();
  unsigned const found = kind_ == ReferenceGeometry ? s.FindGeomAtIndicativePoint(point, occurrence)
                                                    : s.FindVertexAtIndicativePoint(point, occurrence);
  if (!found) return nullptr;
  if (kind_ == ReferenceGeometry) return std::make_unique<sktK_GeomIntObj>(modelName_, sketchId_, int(found));
  return std::make_unique<sktK_VertIntObj>(modelName_, sketchId_, int(found));
}

sktK_GeomDictIntObj::sktK_GeomDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId)
    : sktK_SketchDictIntObj(path, modelName, sketchId, Geometry, "geomDict", kNoMethods) {}
sktK_RefGeomDictIntObj::sktK_RefGeomDictIntObj(omu_Shortcut const& path, cow_String const& modelName,
                                               unsigned sketchId)
    : sktK_SketchDictIntObj(path, modelName, sketchId, ReferenceGeometry, "sketchRefGeomDict", methods) {}
sktK_DimDictIntObj::sktK_DimDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId)
    : sktK_SketchDictIntObj(path, modelName, sketchId, Dimensions, "dimensionDict", kNoMethods) {}
sktK_VertDictIntObj::sktK_VertDictIntObj(omu_Shortcut const& path, cow_String const& modelName, unsigned sketchId)
    : sktK_SketchDictIntObj(path, modelName, sketchId, Vertices, "sketchVertexDict", kNoMethods) {}
sktK_RefVertDictIntObj::sktK_RefVertDictIntObj(omu_Shortcut const& path, cow_String const& modelName,
                                               unsigned sketchId)
    : sktK_SketchDictIntObj(path, modelName, sketchId, ReferenceVertices, "sketchRefVertexDict", methods) {}
