#include "brp_HitRecord.h"

#include "brp_GeomSeqIntObj.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"

brp_HitRecord::brp_HitRecord(brp_CType type, int instanceId, int number, gdy_PickPoint const& point)
    : gdy_HitRecord(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, KindOf(type), gdy_NO_SIDE, instanceId)),
      type_(type),
      number_(number),
      point_(point) {}

brp_HitRecord::brp_HitRecord(gdy_CompositeHitCTX const& ctx, int number, int, gdy_PickPoint const& point)
    : gdy_HitRecord(ctx), type_(TypeOf(ctx.kind)), number_(number), point_(point) {
  ctx_.representation = gdy_SINGLE;
}

int brp_HitRecord::KindOf(brp_CType type) {
  switch (type) {
    case brp_VERTEX: return gdy_VERTEX_HIT;
    case brp_EDGE: return gdy_EDGE_HIT;
    case brp_FACE: return gdy_FACE_HIT;
    case brp_CELL: return gdy_CELL_HIT;
    default: return gdy_NONE_HIT;
  }
}

brp_HitRecord::brp_CType brp_HitRecord::TypeOf(int kind) {
  switch (kind) {
    case gdy_VERTEX_HIT: return brp_VERTEX;
    case gdy_EDGE_HIT:
    case gdy_STRINGER_HIT: return brp_EDGE;
    case gdy_FACE_HIT:
    case gdy_SKIN_HIT: return brp_FACE;
    case gdy_CELL_HIT: return brp_CELL;
    default: return brp_NONE;
  }
}

brp_HitRecord::brp_CType brp_HitRecord::TypeOfComponent(gml_GeometricComponent const& gc, int& number) {
  number = gc.GetGCIndex();
  switch (gc.Kind()) {
    case gml_CellKind: return brp_CELL;
    case gml_FaceKind: return brp_FACE;
    case gml_EdgeKind: return brp_EDGE;
    case gml_CoedgeKind:
      number = static_cast<gml_CoedgeGI const&>(gc).Edge()->GetGCIndex();
      return brp_EDGE;
    case gml_VertexKind: return brp_VERTEX;
    default: return brp_NONE;
  }
}

void brp_ConvertCompHitSetToBrp(gdy_CompositeHitSet const& hits, gdy_HitRecordList& records) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (brp_HitRecord::TypeOf(h->Kind()) == brp_HitRecord::brp_NONE) continue;
    auto const* single = dynamic_cast<gdy_SingleCompHit const*>(h);
    gdy_PickPoint point = single ? single->Point() : gdy_PickPoint{0, 0, 0};
    gdy_CompositeHitCTX ctx = h->Context();
    ctx.hitRecType = gdy_GEOM_HITREC;
    for (int n : h->Numbers()) records.Emplace<brp_HitRecord>(ctx, n, 0, point);
  }
}

void brp_ConvertCompHitSetToGml(gdy_CompositeHitSet const& hits, ftr_EvaluatedRep const& rep,
                                cow_List<gml_InstanceGC>& out) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    int kind = brp_GmlKindOf(h->Kind());
    gml_GeometricModel const* model = kind ? brp_ConstGetGM(rep, h->InstanceId()) : nullptr;
    if (!model) continue;
    for (int n : h->Numbers()) {
      gml_GeometricComponent* gc = model->GetComponent(kind, n);
      if (auto* edge = gml_Cast<gml_EdgeGI>(gc))
        if (gml_CoedgeGI* coedge = model->EdgeToCoedge(edge)) gc = coedge;
      if (gc) out.Append(gml_InstanceGC(h->InstanceId(), gc));
    }
  }
}
