#pragma once
// A sub-shape of a model's body, kept without a reference count of its own:
// the body holds it for as long as the model lives, so a copy of the model
// or its release does not touch the shape (whose count lies with the shape,
// scattered in memory). Only a shape of the body of the model holding it
// may be kept so.
#include <TopAbs_Orientation.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

class gml_HeldShape {
public:
  gml_HeldShape() = default;
  explicit gml_HeldShape(TopoDS_Shape const& shape)
      : tshape_(shape.TShape().get()), location_(shape.Location()), orientation_(shape.Orientation()) {}

  // The shape itself (counted from here on).
  TopoDS_Shape Shape() const {
    TopoDS_Shape s;
    if (!tshape_) return s;
    s.TShape(Handle(TopoDS_TShape)(tshape_));
    s.Location(location_, false);
    s.Orientation(orientation_);
    return s;
  }
  TopoDS_TShape const* TShape() const { return tshape_; }
  TopLoc_Location const& Location() const { return location_; }
  TopAbs_Orientation Orientation() const { return orientation_; }
  void Orient(TopAbs_Orientation orientation) { orientation_ = orientation; }
  bool IsNull() const { return tshape_ == nullptr; }
  // As TopoDS_Shape::IsSame: the same shape in the same place.
  bool IsSame(TopoDS_Shape const& shape) const {
    return tshape_ == shape.TShape().get() && location_.IsEqual(shape.Location());
  }
  bool IsSame(gml_HeldShape const& other) const {
    return tshape_ == other.tshape_ && location_.IsEqual(other.location_);
  }
  // As TopoDS_Shape::IsEqual: the same shape, place and sense.
  bool IsEqual(TopoDS_Shape const& shape) const {
    return tshape_ == shape.TShape().get() && orientation_ == shape.Orientation() &&
           location_.IsEqual(shape.Location());
  }

private:
  TopoDS_TShape* tshape_ = nullptr;
  TopLoc_Location location_;  // empty (no count) for shapes in place
  TopAbs_Orientation orientation_ = TopAbs_FORWARD;
};
