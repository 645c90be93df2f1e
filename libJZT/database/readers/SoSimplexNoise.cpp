#include <JZTP/readers/SoSimplexNoise.h>

#include <cmath>
#include <mutex>

const int SoSimplexNoise::p[256] = {
  151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
  8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
  117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
  71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
  124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
  28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
  129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
  67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
int SoSimplexNoise::perm[512];
const int SoSimplexNoise::grad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                          {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
bool SoSimplexNoise::m_init = false;

void SoSimplexNoise::init()
{
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 512; ++i)
      perm[i] = p[i & 255];
    m_init = true;
  });
}

double SoSimplexNoise::noise(double xin, double yin, double zin)
{
  init();
  const double F3 = 1.0 / 3.0, G3 = 1.0 / 6.0;
  const double s = (xin + yin + zin) * F3;
  const int i = int(std::floor(xin + s)), j = int(std::floor(yin + s)), k = int(std::floor(zin + s));
  const double t = (i + j + k) * G3;
  const double x0 = xin - (i - t), y0 = yin - (j - t), z0 = zin - (k - t);
  int i1, j1, k1, i2, j2, k2;
  if (x0 >= y0)
  {
    if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
    else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
  }
  else
  {
    if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
    else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
    else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
  }
  const double x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
  const double x2 = x0 - i2 + 2.0 * G3, y2 = y0 - j2 + 2.0 * G3, z2 = z0 - k2 + 2.0 * G3;
  const double x3 = x0 - 1.0 + 3.0 * G3, y3 = y0 - 1.0 + 3.0 * G3, z3 = z0 - 1.0 + 3.0 * G3;
  const int ii = i & 255, jj = j & 255, kk = k & 255;
  const int gi[4] = {perm[ii + perm[jj + perm[kk]]] % 12, perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]] % 12,
                     perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]] % 12, perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]] % 12};
  const double corners[4][3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
  double sum = 0.;
  for (int c = 0; c < 4; ++c)
  {
    double f = 0.6 - corners[c][0] * corners[c][0] - corners[c][1] * corners[c][1] - corners[c][2] * corners[c][2];
    if (f > 0)
    {
      f *= f;
      sum += f * f * dot(grad3[gi[c]], corners[c][0], corners[c][1], corners[c][2]);
    }
  }
  return 32.0 * sum;
}
