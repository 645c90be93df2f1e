#include "utils/PrimitiveConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace dazeridodeda;

namespace
{

constexpr uint32_t R = 0xFFFFFFFF; // restart value of the 32-bit cases

struct Case
{
  const char* name;
  PrimitiveType type;
  FillMode fill;
  bool restart;
  std::vector<uint32_t> source;
  PrimitiveType drawnAs;
  std::vector<uint32_t> expected; // empty: the list is used unchanged
};

template <typename T> std::vector<uint32_t> convert(const PrimitiveConverter& converter, const std::vector<uint32_t>& source)
{
  const std::vector<T> src(source.begin(), source.end());
  const size_t count = converter.convertElementCount(src.data(), src.size());
  std::vector<T> dst(count + 1, T(0x5A)); // one guard index past the end
  converter.convertIndexBuffer(src.data(), src.size(), dst.data(), count);
  EXPECT_EQ(dst.back(), T(0x5A)) << "wrote past the counted length";
  return std::vector<uint32_t>(dst.begin(), dst.end() - 1);
}

} // namespace

TEST(PrimitiveConverter, Examples)
{
  // Letters a..g are 1..7.
  const Case cases[] = {
    {"line loop", PRIM_LINE_LOOP, FILL_SOLID, false, {1, 2, 3}, PRIM_LINE_STRIP, {1, 2, 3, 1}},
    {"line loop with restart: a b c R d e f", PRIM_LINE_LOOP, FILL_SOLID, true, {1, 2, 3, R, 4, 5, 6},
     PRIM_LINE_STRIP, {1, 2, 3, 1, R, 4, 5, 6, 4}},
    {"restart last: a b c R", PRIM_LINE_LOOP, FILL_SOLID, true, {1, 2, 3, R}, PRIM_LINE_STRIP, {1, 2, 3, 1, R, R}},
    {"restart first: R a b", PRIM_LINE_LOOP, FILL_SOLID, true, {R, 1, 2}, PRIM_LINE_STRIP, {R, R, 1, 2, 1}},
    {"two restarts: a b R R c d", PRIM_LINE_LOOP, FILL_SOLID, true, {1, 2, R, R, 3, 4}, PRIM_LINE_STRIP,
     {1, 2, 1, R, R, R, 3, 4, 3}},
    {"wireframe polygon", PRIM_POLYGON, FILL_WIREFRAME, false, {1, 2, 3, 4}, PRIM_LINE_STRIP, {1, 2, 3, 4, 1}},
    {"quads, trailing pair dropped", PRIM_QUAD, FILL_SOLID, false, {1, 2, 3, 4, 5, 6}, PRIM_TRIANGLE,
     {1, 2, 3, 1, 3, 4}},
    {"quads in points mode", PRIM_QUAD, FILL_POINTS, false, {1, 2, 3, 4}, PRIM_TRIANGLE, {1, 2, 3, 1, 3, 4}},
    {"wireframe quads", PRIM_QUAD, FILL_WIREFRAME, false, {1, 2, 3, 4}, PRIM_LINE, {1, 2, 2, 3, 3, 4, 4, 1}},
    {"quads with restart: a b c R d e f g", PRIM_QUAD, FILL_SOLID, true, {1, 2, 3, R, 4, 5, 6, 7}, PRIM_TRIANGLE,
     {4, 5, 6, 4, 6, 7}},
    {"wireframe quads with restart", PRIM_QUAD, FILL_WIREFRAME, true, {1, R, 2, 3, 4, 5}, PRIM_LINE,
     {2, 3, 3, 4, 4, 5, 5, 2}},
    {"wireframe quad strip of four", PRIM_QUAD_STRIP, FILL_WIREFRAME, false, {0, 1, 2, 3}, PRIM_LINE,
     {0, 1, 1, 3, 3, 2, 2, 0}},
    {"wireframe quad strip of five", PRIM_QUAD_STRIP, FILL_WIREFRAME, false, {0, 1, 2, 3, 4}, PRIM_LINE,
     {0, 1, 1, 3, 3, 2, 2, 0}},
    {"wireframe quad strip of six", PRIM_QUAD_STRIP, FILL_WIREFRAME, false, {0, 1, 2, 3, 4, 5}, PRIM_LINE,
     {0, 1, 1, 3, 3, 2, 2, 0, 3, 5, 5, 4, 4, 2}},
    {"wireframe quad strip with restart", PRIM_QUAD_STRIP, FILL_WIREFRAME, true, {9, 9, R, 0, 1, 2, 3, R, 4},
     PRIM_LINE, {0, 1, 1, 3, 3, 2, 2, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    PrimitiveConverter::Parameters parameters;
    parameters.primType = c.type;
    parameters.fillMode = c.fill;
    parameters.indexDataType = SbDataType::UNSIGNED_INT32;
    parameters.enablePrimitiveRestart = c.restart;
    parameters.primRestartIndex = R;
    const PrimitiveConverter converter(parameters);
    EXPECT_EQ(converter.getConvertedPrimitiveType(), c.drawnAs);
    ASSERT_TRUE(converter.needsConversion());
    EXPECT_EQ(convert<uint32_t>(converter, c.source), c.expected);
  }
}

TEST(PrimitiveConverter, NativeTypesAndFilledStripsAreDrawnUnchanged)
{
  for (FillMode fill : {FILL_POINTS, FILL_WIREFRAME, FILL_SOLID})
  {
    for (PrimitiveType type : {PRIM_POINT, PRIM_LINE, PRIM_LINE_STRIP, PRIM_TRIANGLE, PRIM_TRIANGLE_STRIP,
                               PRIM_TRIANGLE_FAN, PRIM_PATCH})
    {
      PrimitiveConverter::Parameters parameters;
      parameters.primType = type;
      parameters.fillMode = fill;
      const PrimitiveConverter converter(parameters);
      EXPECT_EQ(converter.getConvertedPrimitiveType(), type);
      EXPECT_FALSE(converter.needsConversion());
    }
  }
  for (FillMode fill : {FILL_POINTS, FILL_SOLID})
  {
    PrimitiveConverter::Parameters strip;
    strip.primType = PRIM_QUAD_STRIP;
    strip.fillMode = fill;
    EXPECT_EQ(PrimitiveConverter(strip).getConvertedPrimitiveType(), PRIM_TRIANGLE_STRIP);
    EXPECT_FALSE(PrimitiveConverter(strip).needsConversion());
    PrimitiveConverter::Parameters polygon;
    polygon.primType = PRIM_POLYGON;
    polygon.fillMode = fill;
    EXPECT_EQ(PrimitiveConverter(polygon).getConvertedPrimitiveType(), PRIM_TRIANGLE_FAN);
    EXPECT_FALSE(PrimitiveConverter(polygon).needsConversion());
  }
}

TEST(PrimitiveConverter, IndexWidthsAndUnmatchableRestartValues)
{
  // 8-bit indices with restart 65535: nothing matches, so restart changes nothing.
  PrimitiveConverter::Parameters parameters;
  parameters.primType = PRIM_QUAD;
  parameters.fillMode = FILL_SOLID;
  parameters.indexDataType = SbDataType::UNSIGNED_BYTE;
  parameters.enablePrimitiveRestart = true;
  parameters.primRestartIndex = 65535;
  const std::vector<uint32_t> quads = {255, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<uint32_t> triangles = {255, 1, 2, 255, 2, 3, 4, 5, 6, 4, 6, 7};
  EXPECT_EQ(convert<uint8_t>(PrimitiveConverter(parameters), quads), triangles);
  parameters.enablePrimitiveRestart = false;
  EXPECT_EQ(convert<uint8_t>(PrimitiveConverter(parameters), quads), triangles);

  // 16-bit line loop whose restart value fits.
  PrimitiveConverter::Parameters loop;
  loop.primType = PRIM_LINE_LOOP;
  loop.indexDataType = SbDataType::UNSIGNED_SHORT;
  loop.enablePrimitiveRestart = true;
  loop.primRestartIndex = 65535;
  EXPECT_EQ(convert<uint16_t>(PrimitiveConverter(loop), {1, 2, 65535, 3, 4}),
            (std::vector<uint32_t>{1, 2, 1, 65535, 3, 4, 3}));
}

TEST(PrimitiveConverter, EmptyListsAndShortDestinations)
{
  // An empty line loop yields nothing and reads nothing.
  for (bool restart : {false, true})
  {
    PrimitiveConverter::Parameters loop;
    loop.primType = PRIM_LINE_LOOP;
    loop.indexDataType = SbDataType::UNSIGNED_INT32;
    loop.enablePrimitiveRestart = restart;
    const PrimitiveConverter converter(loop);
    EXPECT_EQ(converter.convertElementCount(nullptr, 0), 0u);
    converter.convertIndexBuffer(nullptr, 0, nullptr, 0);
  }
  // A destination short of a whole quad receives nothing past its room.
  PrimitiveConverter::Parameters quads;
  quads.primType = PRIM_QUAD;
  quads.indexDataType = SbDataType::UNSIGNED_INT32;
  quads.enablePrimitiveRestart = true;
  quads.primRestartIndex = R;
  const std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint32_t> dst(10, 0);
  PrimitiveConverter(quads).convertIndexBuffer(src.data(), src.size(), dst.data(), 9);
  EXPECT_EQ(dst, (std::vector<uint32_t>{1, 2, 3, 1, 3, 4, 0, 0, 0, 0}));
}
