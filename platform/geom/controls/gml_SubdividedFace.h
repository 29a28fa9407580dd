#pragma once
// The models of a face or cell cut for midpoint subdivision.
//
// A face: one four-sided patch
// per corner, bounded by the face's own boundary and by cuts that run
// straight in the face's parameters from a point inside the face to the
// midpoint of each side. The patches, the pieces of the face's edges and
// their vertices point back to the face's components (PtrOriginalGC); the
// cuts and the inner point have none. The face's own model is not touched.
#include <string>
#include <vector>

#include "cax_CoedgeMpTable.h"
#include "gml_GeometricModel.h"

// What the subdivided face and cell share: whether the cut succeeded and
// the element counts of the cuts.
class gml_SubdividedModel : public gml_GeometricModel {
public:
  explicit gml_SubdividedModel(TopoDS_Shape const& body) : gml_GeometricModel(body) {}
  // Whether the component was cut into one piece per corner.
  bool OK() const { return ok_; }
  // The elements a cut is to carry (from its record's division numbers);
  // 0 for an edge that is no cut.
  int CutElements(gml_EdgeGI const* edge) const;

protected:
  void SetCutElements(gml_EdgeGI const* edge, int n);
  // Links each piece to the face, edge, vertex or coedge of the faces it
  // lies on; the cuts keep none.
  void LinkToOriginals(std::vector<gml_FaceGI*> const& faces);
  bool ok_ = false;

private:
  std::vector<int> cutElements_;  // by edge index
};

class gml_SubdividedFace : public gml_SubdividedModel {
public:
  // One record per side, in side order, and the face's corners.
  gml_SubdividedFace(gml_FaceGI const* face, std::vector<cax_CoedgeMpTable> const& records,
                     std::vector<gml_VertexGI const*> const& corners);
  gml_FaceGI const* OriginalFace() const { return face_; }

private:
  bool Build(std::vector<cax_CoedgeMpTable> const& records, std::size_t numCorners);

  gml_FaceGI const* face_;
};

// The model of a convex cell cut for midpoint subdivision: one hexahedral
// block per corner vertex, bounded by pieces of the cell's faces and by
// patches through the cell's inner point, a point inside each face
// and the midpoint of each edge chain (one record per chain). Pieces point
// back to the cell's components; the cuts have none. The cell's own model
// is not touched.
class gml_SubdividedCell : public gml_SubdividedModel {
public:
  gml_SubdividedCell(gml_CellGI const* cell, std::vector<gml_VertexGI const*> const& corners,
                     std::vector<cax_CoedgeMpTable> const& records);
  gml_CellGI const* OriginalCell() const { return cell_; }
  // Groups of blocks joined through their faces (1 for a good cut).
  int NumberOfLumps() const;
  int NumberOfCellsInLump(int lump) const { return lump == 1 ? NumberOfCells() : 0; }
  // The four corners of a block's face in loop order: its vertices that
  // are corners of the cell, edge midpoints, face points or the inner
  // point. False for a face of other than four.
  bool QuadVertices(gml_FaceGI const* face, gml_VertexGI const* corners[4]) const;

private:
  bool Build(std::vector<cax_CoedgeMpTable> const& records, std::vector<gml_VertexGI const*> const& corners);

  gml_CellGI const* cell_;
  std::vector<gsl_Point> cornerPoints_;
  std::vector<gsl_Point> midPoints_;
};

// Writes the model's body as BREP text to the file; false when it cannot.
bool gml_WriteAcis(gml_GeometricModel const& model, std::string const& path);
