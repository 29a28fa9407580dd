#pragma once
// A background image record: its name, whether it shows, its position and
// scales in the plane it lies in, and its translucency. The pixels are the
// host's; nothing here reads them.
#include "cow_String.h"

class gdr_Image {
public:
  cow_String const& getImageName() const { return name_; }
  // True when the name changed.
  bool setImageName(cow_String const& name) {
    bool const changed = name_.Compare(name) != 0;
    name_ = name;
    return changed;
  }
  bool getShowImage() const { return show_; }
  void setShowImage(bool on) { show_ = on; }
  // Origin x and y, horizontal and vertical scale.
  void getPosition(float& x, float& y, float& xScale, float& yScale) const {
    x = x_;
    y = y_;
    xScale = xScale_;
    yScale = yScale_;
  }
  void setPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  void setScale(float xScale, float yScale) {
    xScale_ = xScale;
    yScale_ = yScale;
  }
  float getTranslucency() const { return translucency_; }
  void setTranslucency(float t) { translucency_ = t; }

private:
  cow_String name_;
  bool show_ = false;
  float x_ = 0.f, y_ = 0.f, xScale_ = 1.f, yScale_ = 1.f;
  float translucency_ = 0.f;
};
