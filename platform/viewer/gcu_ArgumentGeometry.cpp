#include "gcu_ArgumentGeometry.h"

#include <vector>

#include "brp_GeomSeqIntObj.h"
#include "gdy_CompositeHit.h"
#include "gml_GeometricModel.h"
#include "gmu_Plane.h"
#include "omu_ThreeNumbers.h"

namespace {
// The one entity of `hitKind` the argument stands for, or null.
template <class T>
T const* OneEntity(omu_Primitive const* value, int hitKind) {
  std::vector<brp_EntitySeqIntObj::Item> items;
  if (!value || !brp_EntitySeqIntObj::ReadItems(*value, hitKind, items) || items.size() != 1) return nullptr;
  auto const& item = items[0];
  // An instance's entity lies in the assembly, placed by the instance: its
  // part's coordinates would put the value elsewhere.
  if (!item.source->InstanceName().IsEmpty()) return nullptr;
  auto const* source = dynamic_cast<brp_GeomSeqSource const*>(item.source.get());
  if (!source || !source->Model()) return nullptr;
  source->CheckCurrent(item.index);
  return gml_Cast<T>(source->Model()->GetComponent(brp_GmlKindOf(hitKind), item.index + 1));
}

void Write(cow_String& text, char const* keyword, omu_Primitive const& value) {
  if (!text.IsEmpty()) text << ", ";
  text << keyword << "=" << value.AsString();
}
}  // namespace

std::unique_ptr<gsl_Plane> gcu_CreateGslPlane(omu_Arguments& args, char const* keyword, char const* sideKeyword,
                                              cow_String& text) {
  omu_Primitive const* value = args.Value(keyword);
  gml_FaceGI const* face = OneEntity<gml_FaceGI>(value, gdy_FACE_HIT);
  if (!face || !face->IsPlanar()) return nullptr;
  omu_Primitive const* side = sideKeyword ? args.Value(sideKeyword) : nullptr;
  bool const flip = side && side->AsString() == "SIDE2";
  cow_String written;
  Write(written, keyword, *value);
  if (side) Write(written, sideKeyword, *side);
  text = written;
  return std::make_unique<gmu_Plane>(*face, 0, flip);
}

std::unique_ptr<gsl_StLine> gcu_CreateGslLine(omu_Arguments& args, char const* keyword, cow_String& text) {
  omu_Primitive const* value = args.Value(keyword);
  gml_EdgeGI const* edge = OneEntity<gml_EdgeGI>(value, gdy_EDGE_HIT);
  if (!edge || edge->CurveKind() != gml_LineCurve) return nullptr;
  cow_String written;
  Write(written, keyword, *value);
  text = written;
  return std::make_unique<gmu_StLine>(*edge, 0);
}

std::optional<gsl_Point> gcu_CreateGslDot(omu_Arguments& args, char const* keyword) {
  omu_Primitive const* value = args.Value(keyword);
  if (!value) return std::nullopt;
  if (gml_VertexGI const* vertex = OneEntity<gml_VertexGI>(value, gdy_VERTEX_HIT)) return vertex->Point();
  double xyz[3] = {0.0, 0.0, 0.0};
  if (dynamic_cast<omu_PrimTuple const*>(value) && omu_ReadThreeNumbers(value, xyz))
    return gsl_Point(xyz[0], xyz[1], xyz[2]);
  return std::nullopt;
}
