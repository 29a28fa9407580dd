#pragma once
// Repair operations on a geometric model, as the repair features call them.
// Each changes the model in place and gives true on success; on failure it
// leaves the model as it was and gives false, with the reason in the
// kernel's error state (8008 when memory ran out). Persistent ids carry
// through each operation; component pointers taken before it are no longer
// valid afterwards.
#include <vector>

#include "gml_GeometricModel.h"

// Repair types of gml_Repair::Repair.
enum gml_RepairType { gml_RepairStitch = 0, gml_RepairAnalytical = 1, gml_RepairPrecise = 2, gml_RepairStitchAll = 3 };

// How gml_Repair::AddFaces makes its face: `sortEdges` orders the edges into a loop
// (else they are taken as given); `planar` asks for a plane face only (a
// two-dimensional part); otherwise an analytical (plane) face is tried
// first unless `mba`, then a filling surface faired with `iterations`
// (the kernel's default when 0 or less).
struct gml_AddFacesOptions {
  bool sortEdges = true;
  bool mba = false;
  int iterations = 0;
  bool planar = false;
};

class gml_Repair {
public:
  // Removes faces; cells they bounded become sheets when `deleteCells`.
  static bool RemoveFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, bool deleteCells = true);
  // Removes faces and closes the gap by extending the neighbouring faces.
  // `stitched` (when given) tells whether closing the part took wire edges,
  // redundant vertices or edges out as well.
  static bool RemoveFacesAndStitch(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces,
                                   bool* stitched = nullptr);
  // The further faces whose removal with the patch lets the patch's
  // neighbours extend over the gap: each of the first 32 neighbours without
  // holes alone, then all of those; the first set for which the kernel can
  // remove the enlarged patch. Each trial runs on the piece of the body in
  // a box round the patch and those neighbours (their box grown by its
  // diagonal), so its cost follows the patch's surroundings, not the body;
  // a trial proven to leave no solid (gml_GapCover) is refused without the
  // kernel, and a part whose every trial is so refused ends the search.
  // Parts of the patch apart from each other (no edge joins them) are
  // searched apart, each tried alone first; every part must go.
  // False, nothing found, when none can (or the patch holds a virtual
  // face). The model is left as it was.
  static bool FindExtensionFaces(gml_GeometricModel const* model, std::vector<gml_FaceGI*> const& patch,
                                 std::vector<gml_FaceGI*>& extra);
  // Removes edges between faces of one surface, merging the faces.
  static bool RemoveEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges);
  // Removes vertices between edges of one curve, merging the edges.
  static bool RemoveVertices(gml_GeometricModel* model, std::vector<gml_VertexGI*> const& vertices);
  // Turns cells into the sheets that bounded them.
  static bool RemoveCells(gml_GeometricModel* model, std::vector<gml_CellGI*> const& cells);
  // Fills a closed chain of edges with a new face and stitches it in.
  static bool AddFaces(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges,
                       gml_AddFacesOptions const& options = gml_AddFacesOptions());
  // Makes cells from the closed sheets holding the faces (all sheets when
  // empty); `flipped` turns the cell to the other side of the sheet.
  static bool AddCells(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, bool flipped = false);
  // Merges chains of edges (of one curve) through the vertices between them.
  static bool MergeEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges);
  // Removes edges shorter than the threshold (the listed ones when given).
  static bool RemoveSmallEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges, double threshold);
  // Removes faces smaller than the threshold, and sliver faces narrower than
  // it: the given faces only when some are given (each must be small, at the
  // threshold or, when it is 0 or less, at its own width), all otherwise.
  static bool RemoveSmallFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, double threshold);
  // Removes the piece of least area among the faces (the pieces a face was
  // cut into) as a strip, as RemoveSmallFaces does; no faces: every small
  // face, as RemoveSmallFaces with none.
  static bool RemoveSliverFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, double width);
  // In a three-dimensional part (space 2000) orients the faces of each
  // sheet consistently and turns inside-out cells; in a planar or
  // axisymmetric one (2001, 2002) turns the faces whose normal points along
  // -Z. False when nothing needed turning.
  static bool RepairFaceNormals(gml_GeometricModel* model, int space = 2000);
  static bool FixShellBodyNormals(gml_GeometricModel* model);
  // Adds missing curves, fixes parameters and tolerances of the edges (when
  // none are given, of every edge the checker finds fault with; true with
  // the model unchanged when there is none).
  static bool RepairInvalidEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges);
  // Replaces the faces by one face spanning their boundary (the edges of an
  // odd number of them, one closed loop): a plane where the loop is planar,
  // else a filling surface; sewn in along the boundary, and at wider gaps
  // of the whole body when `stitch`.
  static bool ReplaceGeomFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, bool stitch,
                               int maxFairingIteration);
  // Types 0 and 3 stitch the faces at gaps up to the tolerance (the model's
  // when negative; solids stay solids); 2 heals the body and brings every
  // tolerance down to the precision the geometry allows; 1 puts each spline
  // edge that lies on a line or circle on it, and each spline face that
  // lies on a plane, cylinder, cone, sphere or torus on that surface (false
  // when no face does). `allFree` (stitching) tells that no two faces share
  // an edge yet: the body holds no solid to make again after the sewing.
  static bool Repair(gml_GeometricModel* model, int type, double tolerance = -1.0, bool allFree = false);
};
