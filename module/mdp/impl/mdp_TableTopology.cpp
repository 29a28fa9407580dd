#include "mdp_TableTopology.h"

#include <algorithm>

mdp_Model const* mdp_TableCoedge::Model() const { return model_; }

mdp_TableEdgeDensity* mdp_TableModel::AddEdge(int status, int numElem, std::vector<int> const& faces) {
  densities_.push_back(std::make_unique<mdp_TableEdgeDensity>(status, numElem));
  mdp_TableEdgeDensity* d = densities_.back().get();
  int first = int(coedges_.size());
  firstCoedge_.push_back(first);
  coedgeCount_.push_back(int(faces.size()));
  for (int face : faces) {
    coedges_.push_back(std::make_unique<mdp_TableCoedge>(this, int(coedges_.size()) + 1, face, d));
    faceRange_ = std::max(faceRange_, face);
  }
  int n = int(faces.size());
  if (n > 1)
    for (int i = 0; i < n; ++i) coedges_[first + i]->SetPartner(coedges_[first + (i + 1) % n].get());
  if (n > 0) d->SetRefCoedge(coedges_[first].get());
  return d;
}

mdp_TableRadialDensity* mdp_TableModel::AddRadialDensity(int type) const {
  radials_.push_back(std::make_unique<mdp_TableRadialDensity>(type));
  return radials_.back().get();
}

mdp_TableCoedge* mdp_TableModel::EdgeCoedgeOnFace(int edge, int face) {
  for (int i = 0; i < coedgeCount_[edge]; ++i) {
    mdp_TableCoedge* c = coedges_[firstCoedge_[edge] + i].get();
    if (c->FaceIndex() == face) return c;
  }
  return nullptr;
}


mdp_Face const* mdp_TableCoedge::Face() const { return model_->FindFace(face_); }

bool mdp_TableCoedge::SameSense(mdp_Coedge const* other) const {
  auto const* o = dynamic_cast<mdp_TableCoedge const*>(other);
  return o && o->Forward() == forward_;
}

mdp_RadialDensity* mdp_TableCoedge::EnsureRadialDensity(int type) const {
  if (!radial_) radial_ = model_->AddRadialDensity(type);
  return radial_;
}

std::vector<mdp_CoedgeList> mdp_TableCellRegion::RegionSides(mdp_Face const* face) const {
  for (auto const& r : regionSides)
    if (r.first == face) return r.second;
  return {};
}

bool mdp_TableCellRegion::AllowMap(mdp_Face const* face) const {
  return std::find(allowMap.begin(), allowMap.end(), face) != allowMap.end();
}

bool mdp_TableCellRegion::IsCoedgeOnSweptEnt(mdp_Coedge const* c, int& pair) const {
  for (std::size_t i = 0; i < sweptChains.size(); ++i)
    for (mdp_Coedge const* s : sweptChains[i])
      if (s == c) {
        pair = int(i) & ~1;
        return true;
      }
  return false;
}

bool mdp_TableCellRegion::IsFaceBoundSrcAFMap(mdp_Face const* face) const {
  return std::find(srcAFMapFaces.begin(), srcAFMapFaces.end(), face) != srcAFMapFaces.end();
}

bool mdp_TableCellRegion::VertexOnSourceFaces(int vertex) const {
  return std::find(sourceVertices.begin(), sourceVertices.end(), vertex) != sourceVertices.end();
}

bool mdp_TableCellRegion::IsFaceDerived(mdp_Face const* face) const {
  return std::find(derivedFaces.begin(), derivedFaces.end(), face) != derivedFaces.end();
}

std::vector<mdp_CoedgeList> mdp_TableCellRegion::FaceSides(mdp_Face const* face) const {
  for (auto const& r : faceSides)
    if (r.first == face) return r.second;
  return {};
}

bool mdp_TableCellRegion::IsFaceOnAxis(mdp_Face const* face) const {
  return std::find(axisFaces.begin(), axisFaces.end(), face) != axisFaces.end();
}

void mdp_TableRadialDensity::Merge(mdp_RadialDensity* other) {
  auto* root = dynamic_cast<mdp_TableRadialDensity*>(Root());
  auto* slave = dynamic_cast<mdp_TableRadialDensity*>(const_cast<mdp_RadialDensity*>(other->Master()));
  if (!root || !slave || slave == root) return;
  root->useCount_ += slave->useCount_;
  slave->master_ = root;
}

mdp_Model const* mdp_TableFace::Model() const { return model_; }

mdp_RadialDensity* mdp_TableFace::RadialDensity(mdp_Cell const* cell) const {
  for (auto const& r : radials_)
    if (r.first == cell) return r.second;
  return nullptr;
}

mdp_RadialDensity* mdp_TableFace::EnsureRadialDensity(mdp_Cell const* cell, int type) const {
  mdp_RadialDensity* rd = RadialDensity(cell);
  if (!rd) {
    rd = model_->AddRadialDensity(type);
    radials_.emplace_back(cell, rd);
  }
  return rd;
}

void mdp_TableFace::SetRadialDensity(mdp_Cell const* cell, mdp_RadialDensity* rd) const {
  DeleteRadialDensity(cell);
  radials_.emplace_back(cell, rd);
}

void mdp_TableFace::DeleteRadialDensity(mdp_Cell const* cell) const {
  radials_.erase(std::remove_if(radials_.begin(), radials_.end(), [cell](auto const& r) { return r.first == cell; }),
                 radials_.end());
}

bool mdp_TableFace::KeepsCoedge(mdp_Coedge const* c) const {
  return std::find(dropped.begin(), dropped.end(), c) == dropped.end();
}

mdp_TableFaceRegion* mdp_TableFace::SetRegion(int type) {
  region_ = std::make_unique<mdp_TableFaceRegion>(type);
  return region_.get();
}

mdp_TableMeshability* mdp_TableFace::AddMeshability() {
  meshability_ = std::make_unique<mdp_TableMeshability>();
  return meshability_.get();
}

mdp_Model const* mdp_TableCell::Model() const { return model_; }

mdp_TableCellRegion* mdp_TableCell::SetRegion(int kind) {
  region_ = std::make_unique<mdp_TableCellRegion>(kind);
  return region_.get();
}

mdp_TableMeshability* mdp_TableCell::AddMeshability() {
  meshability_ = std::make_unique<mdp_TableMeshability>();
  return meshability_.get();
}

mdp_TableFace* mdp_TableModel::Face(int index) {
  while (int(faces_.size()) < index) faces_.push_back(std::make_unique<mdp_TableFace>(this, int(faces_.size()) + 1));
  return faces_[std::size_t(index - 1)].get();
}

mdp_TableFace const* mdp_TableModel::FindFace(int index) const {
  return index >= 1 && index <= int(faces_.size()) ? faces_[std::size_t(index - 1)].get() : nullptr;
}

mdp_CoedgeList mdp_TableModel::AddLoop(int face, std::vector<int> const& edges) {
  std::vector<mdp_TableCoedge*> loop;
  for (int e : edges) {
    int edge = e < 0 ? -1 - e : e;
    mdp_TableCoedge* c = nullptr;
    for (int i = 0, seen = 0; i < coedgeCount_[std::size_t(edge)]; ++i) {
      mdp_TableCoedge* k = coedges_[std::size_t(firstCoedge_[std::size_t(edge)] + i)].get();
      if (k->FaceIndex() != face) continue;
      if (e >= 0 || seen++ == 1) {
        c = k;
        break;
      }
    }
    if (!c) continue;
    loop.push_back(c);
  }
  int n = int(loop.size());
  for (int i = 0; i < n; ++i) loop[std::size_t(i)]->SetLoopNeighbours(loop[std::size_t((i + n - 1) % n)], loop[std::size_t((i + 1) % n)]);
  mdp_CoedgeList out(loop.begin(), loop.end());
  Face(face)->AddLoop(out);
  return out;
}

mdp_TableCell* mdp_TableModel::AddCell() {
  cells_.push_back(std::make_unique<mdp_TableCell>(this, int(cells_.size()) + 1));
  return cells_.back().get();
}

void mdp_TableModel::SetFaceCells(int face, int front, int back) {
  mdp_TableCell* f = front > 0 ? Cell(front) : nullptr;
  mdp_TableCell* b = back > 0 ? Cell(back) : nullptr;
  Face(face)->SetCells(f, b);
  if (f) f->AddFace(Face(face));
  if (b && b != f) b->AddFace(Face(face));
}
