#pragma once
// Single-precision values of the scene: points, vectors, colours and
// bounding spheres.
#include <cmath>

// A point of the scene.
struct g3d_Point {
  float x = 0.f, y = 0.f, z = 0.f;
  bool operator==(g3d_Point const& o) const { return x == o.x && y == o.y && z == o.z; }
};

// A vector of the scene.
class g3d_Vector {
public:
  g3d_Vector() = default;
  g3d_Vector(float x, float y, float z) : v_{x, y, z} {}
  g3d_Vector(g3d_Vector const& o) = default;
  g3d_Vector& operator=(g3d_Vector const& o) {
    if (this != &o)
      for (int i = 0; i < 3; ++i) v_[i] = o.v_[i];
    return *this;
  }
  float operator[](int i) const { return v_[i]; }
  float x() const { return v_[0]; }
  float y() const { return v_[1]; }
  float z() const { return v_[2]; }
  float Length() const { return std::sqrt(v_[0] * v_[0] + v_[1] * v_[1] + v_[2] * v_[2]); }
  float Dot(g3d_Vector const& o) const { return v_[0] * o.v_[0] + v_[1] * o.v_[1] + v_[2] * o.v_[2]; }
  g3d_Vector operator+(g3d_Vector const& o) const { return {v_[0] + o.v_[0], v_[1] + o.v_[1], v_[2] + o.v_[2]}; }
  g3d_Vector operator-(g3d_Vector const& o) const { return {v_[0] - o.v_[0], v_[1] - o.v_[1], v_[2] - o.v_[2]}; }
  g3d_Vector operator*(float s) const { return {v_[0] * s, v_[1] * s, v_[2] * s}; }
  bool operator==(g3d_Vector const& o) const { return v_[0] == o.v_[0] && v_[1] == o.v_[1] && v_[2] == o.v_[2]; }

private:
  float v_[3] = {0.f, 0.f, 0.f};
};

// A colour: red, green, blue and alpha in [0, 1].
class g3d_Color {
public:
  g3d_Color() = default;
  g3d_Color(float r, float g, float b, float a = 1.f) : c_{r, g, b, a} {}
  g3d_Color(g3d_Color const&) = default;
  g3d_Color& operator=(g3d_Color const& o) {
    if (this != &o)
      for (int i = 0; i < 4; ++i) c_[i] = o.c_[i];
    return *this;
  }
  void Set(float r, float g, float b, float a) {
    c_[0] = r;
    c_[1] = g;
    c_[2] = b;
    c_[3] = a;
  }
  float Red() const { return c_[0]; }
  float Green() const { return c_[1]; }
  float Blue() const { return c_[2]; }
  float Alpha() const { return c_[3]; }
  bool operator==(g3d_Color const& o) const {
    return c_[0] == o.c_[0] && c_[1] == o.c_[1] && c_[2] == o.c_[2] && c_[3] == o.c_[3];
  }

private:
  float c_[4] = {0.f, 0.f, 0.f, 1.f};
};

// A bounding sphere of the scene.
struct g3d_Sphere {
  g3d_Point center;
  float radius = 0.f;
};
