#include <Quillon/SbMathHelper.h>

#include <atomic>
#include <limits>

namespace
{
// Maps the bit pattern to integers ordered like the values, so that the distance between two
// such integers counts the representable values between them.
template <typename Int, typename Float> Int orderedBits(Float v)
{
  Int bits;
  std::memcpy(&bits, &v, sizeof(v));
  return bits < 0 ? std::numeric_limits<Int>::min() - bits : bits;
}

template <typename Int, typename Float> bool withinUlps(Float a, Float b, unsigned int maxUlps)
{
  if (std::isnan(a) || std::isnan(b))
    return false;
  if (a == b)
    return true;
  const Int ia = orderedBits<Int>(a);
  const Int ib = orderedBits<Int>(b);
  // The difference of two values of opposite sign may not fit in Int.
  using UInt = std::make_unsigned_t<Int>;
  const UInt distance = ia > ib ? UInt(ia) - UInt(ib) : UInt(ib) - UInt(ia);
  return distance <= maxUlps;
}

std::atomic<unsigned int> g_randState{1};
} // namespace

namespace SbMathHelper
{
int getNextLog2(int num)
{
  int k = 0;
  while (k < 30 && (1 << k) < num)
    ++k;
  return k;
}

bool floatIsEqual(float a, float b, unsigned int maxUlps)
{
  return withinUlps<int32_t>(a, b, maxUlps);
}

bool floatIsEqual(double a, double b, unsigned int maxUlps)
{
  return withinUlps<int64_t>(a, b, maxUlps);
}

void srand(unsigned int seed)
{
  g_randState.store(seed);
}

int rand()
{
  // The classic portable linear congruential generator.
  unsigned int state = g_randState.load();
  unsigned int next;
  do
    next = state * 1103515245u + 12345u;
  while (!g_randState.compare_exchange_weak(state, next));
  return static_cast<int>((next / 65536u) % 32768u);
}
} // namespace SbMathHelper
