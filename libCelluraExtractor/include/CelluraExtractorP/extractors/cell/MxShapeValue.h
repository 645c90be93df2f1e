#pragma once

// A shape-function value carried with its gradient in (u, v, w), so that products and sums of simple
// factors give exact weights and derivatives from one formula.
struct MxShapeValue
{
  double value = 0.0;
  double grad[3] = {0.0, 0.0, 0.0};

  static MxShapeValue constant(double c) { return MxShapeValue{c, {0.0, 0.0, 0.0}}; }
  // The coordinate of the given axis.
  static MxShapeValue coordinate(int axis, double x)
  {
    MxShapeValue s{x, {0.0, 0.0, 0.0}};
    s.grad[axis] = 1.0;
    return s;
  }
};

inline MxShapeValue operator+(const MxShapeValue& a, const MxShapeValue& b)
{
  return MxShapeValue{a.value + b.value, {a.grad[0] + b.grad[0], a.grad[1] + b.grad[1], a.grad[2] + b.grad[2]}};
}

inline MxShapeValue operator-(const MxShapeValue& a, const MxShapeValue& b)
{
  return MxShapeValue{a.value - b.value, {a.grad[0] - b.grad[0], a.grad[1] - b.grad[1], a.grad[2] - b.grad[2]}};
}

inline MxShapeValue operator*(const MxShapeValue& a, const MxShapeValue& b)
{
  MxShapeValue p{a.value * b.value, {0.0, 0.0, 0.0}};
  for (int k = 0; k < 3; ++k)
    p.grad[k] = a.grad[k] * b.value + a.value * b.grad[k];
  return p;
}

inline MxShapeValue operator*(double c, const MxShapeValue& a)
{
  return MxShapeValue{c * a.value, {c * a.grad[0], c * a.grad[1], c * a.grad[2]}};
}
