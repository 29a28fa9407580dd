#pragma once
// Model geometry copied into a constrained sketch: the edges of a part's
// instances (or of a body's model), picked edges and vertices, datum points
// and datum axes. Each edge becomes a line, circle, arc, ellipse or
// elliptical arc where it shows as one in the sketch plane, else a NURBS
// curve of its projection, or a line for an edge seen edge-on. By the kind
// of projection the new geometry is fixed (constraint kind 5) and tied to
// the model entity it came from. All the work is done by the constructors;
// failures are counted and warned of, never thrown.
#include "gml_GeometricModel.h"
#include "gml_InstanceGC.h"
#include "skcK_Enums.h"
#include "skc_Factories.h"

class ftr_FeatureList;
class ftr_EvaluatedRep;

class skcK_ProjectGeometry {
public:
  enum skcK_ProjectTypeEnm { PROJECT_CONSTRAINED = 0, PROJECT_UNCONSTRAINED = 1, PROJECT_REFERENCE = 2 };

  // With edges or vertices given, those alone; otherwise every edge (by
  // `filter`, at most `maxCoplanarEdges` coplanar ones an instance when
  // not 0), datum point and datum axis of every instance of the list.
  // Entities made by the feature `upToFeature` or later (0: none) are left
  // out. Without a feature list the given entities are projected with the
  // identity transform and tied to nothing.
  skcK_ProjectGeometry(skc_Sketch* sketch, ftr_FeatureList const* featureList, skcK_ProjectTypeEnm kind,
                       skcK_ProjectionFilterEnm filter, unsigned upToFeature, int maxCoplanarEdges, int edgeCount,
                       gml_BaseIGC<gml_CoedgeGI> const* edges, int vertexCount,
                       gml_BaseIGC<gml_VertexGI> const* vertices);
  // Every edge of the model (one coedge an edge) as free geometry.
  skcK_ProjectGeometry(skc_Sketch* sketch, gml_GeometricModel const& model);

  skcK_ProjectGeometry(skcK_ProjectGeometry const&) = delete;
  skcK_ProjectGeometry& operator=(skcK_ProjectGeometry const&) = delete;

  // The new curve's id; -1 when the edge could not be projected; 0 for an
  // attachment point or line, passed over.
  int ProjectCoedge(skc_Sketch* sketch, ftr_FeatureList const* featureList, int instance, gml_CoedgeGI const* coedge,
                    skcK_ProjectTypeEnm kind);
  // A spot on the vertex, fixed and tied to it: the new vertex's id, or -1.
  int ProjectVertex(skc_Sketch* sketch, ftr_FeatureList const* featureList, int instance, gml_VertexGI const* vertex);

  // Edges projected as lines (seen edge-on) since the last report.
  int LinesCount() const { return linesCount_; }
  // Edges the last whole-part run projected (whatever their result).
  int ProjectedCount() const { return projected_; }

private:
  void ReportLines();
  int linesCount_ = 0;
  int projected_ = 0;
};
