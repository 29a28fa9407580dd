#include "sktK_EntityIntObj.h"

#include <cstdlib>

#include "brp_FormatData.h"
#include "omi_Singleton.h"
#include "omu_MethodCall.h"
#include "ske_Sketch.h"
#include "sktK_SketchIntObj.h"

namespace {
constexpr int kReferenceBase = 10000000;

bool IsReference(int id) { return id >= kReferenceBase && id < 19999999; }

// Entity objects have no scripting methods or members of their own.
omu_InterfaceObj::methodTable const kNoMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};

cow_String NumberText(double v) {
  brp_FormatData const& format = *omi_Singleton<brp_FormatData>::Instance();
  return omu_PrimNumber(format.FormatDigits(v)).AsString(0);
}
}  // namespace

sktK_EntityIntObj::sktK_EntityIntObj(cow_String const& modelName, unsigned sketchId, int entityId,
                                     char const* typeName)
    : modelName_(modelName), sketchId_(sketchId), entityId_(entityId) {
  sktK_LocateSketch(modelName_, sketchId_);
  DescribeType(typeName, kNoMethods, kNoMembers, nullptr, nullptr);
}

sktK_EntityIntObj::sktK_EntityIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                                     int entityId, char const* typeName)
    : sktK_EntityIntObj(modelName, sketchId, entityId, typeName) {
  SetShortcut(shortcut);
}

ske_Sketch const* sktK_EntityIntObj::ParentSketch() const { return &sktK_LocateSketch(modelName_, sketchId_); }

cow_String sktK_EntityIntObj::ItemPath(char const* regular, char const* reference, bool pointForm) const {
  cow_String path = sktK_SketchPathOf(modelName_, sketchId_);
  if (!IsReference(entityId_)) {
    path << regular << omu_IndexString(entityId_).Text();
    return path;
  }
  gsl_Point p;
  int occurrence = 0;
  if (pointForm && std::getenv("VXM_USE_IDS") == nullptr &&
      ParentSketch()->ConvertIdToIndicativePoint(unsigned(entityId_), p, occurrence)) {
    path << reference << ".findAt((" << NumberText(p.x()) << "," << NumberText(p.y()) << "),"
         << cow_String(occurrence) << ")";
    return path;
  }
  path << reference << omu_IndexString(entityId_ - kReferenceBase).Text();
  return path;
}

sktK_VertIntObj::sktK_VertIntObj(cow_String const& modelName, unsigned sketchId, int vertexId)
    : sktK_EntityIntObj(modelName, sketchId, vertexId, TypeName()) {}

ske_SkVertex const* sktK_VertIntObj::Retrieve() const { return ParentSketch()->GetVert(unsigned(EntityId())); }

cow_String sktK_VertIntObj::VertexPath() const { return ItemPath(".vertices", ".referenceVertices", false); }

cow_String sktK_VertIntObj::FullRepr() const { return ItemPath(".vertices", ".referenceVertices", true); }

sktK_GeomIntObj::sktK_GeomIntObj(cow_String const& modelName, unsigned sketchId, int geometryId)
    : sktK_EntityIntObj(modelName, sketchId, geometryId, TypeName()) {}

ske_Geom const* sktK_GeomIntObj::Retrieve() const { return ParentSketch()->GetGeom(unsigned(EntityId())); }

cow_String sktK_GeomIntObj::FullRepr() const { return ItemPath(".geometry", ".referenceGeometry", true); }

sktK_DimIntObj::sktK_DimIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId,
                               int dimensionId)
    : sktK_EntityIntObj(shortcut, modelName, sketchId, dimensionId, TypeName()) {}

ske_Dim const* sktK_DimIntObj::Retrieve() const { return ParentSketch()->GetDim(unsigned(EntityId())); }
