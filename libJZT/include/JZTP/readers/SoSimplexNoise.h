#pragma once
// 3D simplex noise in its common reference formulation (skew 1/3, unskew 1/6, twelve edge
// gradients, the improved-Perlin permutation); values in about [-1, 1], 0 at the origin.

class SoSimplexNoise
{
public:
  static double noise(double x, double y, double z);
  // Fills the doubled permutation once; safe to call from several threads.
  static void init();
  static double dot(const int* g, double x, double y, double z) { return g[0] * x + g[1] * y + g[2] * z; }

private:
  static const int p[256];
  static int perm[512];
  static const int grad3[12][3];
  static bool m_init;
};
