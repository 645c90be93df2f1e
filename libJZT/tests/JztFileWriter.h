#pragma once
// Writes small multi-resolution volumes for the reader tests: header, tile data (plain or gzip
// with a compression table and CRCs), completion bits and the per-tile min/max table.

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/compressors/SoDataCompressInfo.h>

#include <Quillon/SbVec3i32.h>

#include <zlib.h>

#include <cstdio>
#include <functional>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace qln::jzt::test {

struct JztVolumeLayout
{
  SbVec3i32 dim{40, 36, 20};
  SbVec3i32 tile{16, 16, 16};
  int bytesPerVoxel = 1;          // 1 ("byte") or 2 ("short")
  bool compressed = false;        // gzip tiles with a compression table
  bool withCrc = true;            // CRCs in the table (else -1)
  bool bigEndian = false;         // 16-bit samples stored big endian
  bool withMinMax = true;         // TileMinMax table
  std::set<int> uniformTiles;     // tiles of one value (their min equals their max)
  std::set<int> unwrittenTiles;   // completion bit clear
  bool withCompletion = false;
  double defaultValue = 0;
  std::string extraTags;          // appended inside VolumeInformation
  int border = 0;                 // voxels shared by neighbouring stored tiles
  bool bitSet = false;            // one bit per voxel, packed most significant bit first
  // When set, the volume's values: a stored tile holds the field at its voxels' full-resolution
  // positions (every 2^s-th voxel at s levels above the finest).
  std::function<unsigned(const SbVec3i32&)> field;
};

inline std::string base64(const std::vector<unsigned char>& bytes)
{
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3)
  {
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6)
      out += alphabet[(v >> s) & 63];
  }
  if (i < bytes.size())
  {
    unsigned v = bytes[i] << 16;
    if (i + 1 < bytes.size())
      v |= bytes[i + 1] << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += (i + 1 < bytes.size()) ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The voxels of tile f as the reader must deliver them (machine byte order).
inline std::vector<unsigned char> tileVoxels(const JztVolumeLayout& layout, int f)
{
  const size_t voxels = size_t(layout.tile[0]) * layout.tile[1] * layout.tile[2];
  std::vector<unsigned char> bytes(voxels * size_t(layout.bytesPerVoxel));
  SoJZTTopoOctree topo;
  SbVec3i32 origin(0, 0, 0);
  int shift = 0;
  if (layout.field)
  {
    topo.init(layout.dim, layout.tile, layout.border);
    const SoJZTTileID id = topo.getTileID(f);
    origin = topo.getTileOrigin(id.getID());
    shift = topo.getLevelMax() - topo.level(id);
  }
  for (size_t v = 0; v < voxels; ++v)
  {
    unsigned value = layout.uniformTiles.count(f) ? 9u : unsigned(f * 131 + v * 7 + (v >> 5));
    if (layout.field)
    {
      const int x = int(v % size_t(layout.tile[0])), y = int((v / size_t(layout.tile[0])) % size_t(layout.tile[1])),
                z = int(v / (size_t(layout.tile[0]) * size_t(layout.tile[1])));
      value = layout.field(origin + SbVec3i32(x << shift, y << shift, z << shift));
      if (layout.bytesPerVoxel == 2)
        value /= 3; // stored as value * 3 below
    }
    if (layout.bitSet)
      bytes[v] = static_cast<unsigned char>((value >> 3) & 1);
    else if (layout.bytesPerVoxel == 1)
      bytes[v] = static_cast<unsigned char>(value);
    else
    {
      const uint16_t sample = static_cast<uint16_t>(value * 3);
      std::memcpy(&bytes[2 * v], &sample, 2);
    }
  }
  return bytes;
}

inline void writeFile(const std::string& path, const std::string& content)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

// Writes "<dir>/vol.xml" (+ data and completion files); returns the header path.
inline std::string writeJztVolume(const std::string& dir, const JztVolumeLayout& layout)
{
  SoJZTTopoOctree topo;
  topo.init(layout.dim, layout.tile, layout.border);
  const int numFiles = topo.getNumFileIDs();
  std::string data;
  std::vector<SoDataCompressInfo> table(static_cast<size_t>(numFiles));
  const size_t tableRegion = SoDataCompressInfo::getTableRegionSize(size_t(numFiles));
  if (layout.compressed)
    data.assign(tableRegion, '\0');
  std::vector<double> minMax;
  for (int f = 0; f < numFiles; ++f)
  {
    std::vector<unsigned char> voxels = tileVoxels(layout, f);
    double lo = 1e300, hi = -1e300;
    for (size_t v = 0; v < voxels.size() / size_t(layout.bytesPerVoxel); ++v)
    {
      double value = voxels[v];
      if (layout.bytesPerVoxel == 2)
      {
        uint16_t s;
        std::memcpy(&s, &voxels[2 * v], 2);
        value = s;
      }
      lo = std::min(lo, value);
      hi = std::max(hi, value);
    }
    minMax.push_back(lo);
    minMax.push_back(hi);
    if (layout.bitSet)
    {
      std::vector<unsigned char> packed(voxels.size() / 8, 0);
      for (size_t v = 0; v < voxels.size(); ++v)
        if (voxels[v])
          packed[v / 8] = static_cast<unsigned char>(packed[v / 8] | (0x80 >> (v % 8)));
      voxels = packed;
    }
    if (layout.bigEndian && layout.bytesPerVoxel == 2)
      for (size_t v = 0; v + 1 < voxels.size(); v += 2)
        std::swap(voxels[v], voxels[v + 1]);
    if (!layout.compressed)
    {
      data.append(reinterpret_cast<const char*>(voxels.data()), voxels.size());
      continue;
    }
    std::vector<unsigned char> stream(compressBound(voxels.size()));
    uLongf length = stream.size();
    compress2(stream.data(), &length, voxels.data(), voxels.size(), 3);
    const size_t padded = (length + 511) / 512 * 512;
    table[size_t(f)].setFileIDOffset(int64_t(data.size()));
    table[size_t(f)].setCompressedSize(int64_t(padded));
    table[size_t(f)].setCrc32(layout.withCrc ? int64_t(crc32(crc32(0, nullptr, 0), voxels.data(), uInt(voxels.size()))) : -1);
    data.append(reinterpret_cast<const char*>(stream.data()), length);
    data.append(padded - length, '\0');
  }
  if (layout.compressed)
    for (int f = 0; f < numFiles; ++f)
    {
      const int64_t fields[3] = {table[size_t(f)].getFileIDOffset(), table[size_t(f)].getCompressedSize(),
                                 table[size_t(f)].getCrc32()};
      std::memcpy(&data[size_t(f) * 24], fields, 24);
    }
  writeFile(dir + "/vol.dat", data);

  std::string header = "<?xml version=\"1.0\"?>\n<VolumeInformation>\n";
  header += "<Size><U>" + std::to_string(layout.dim[0]) + "</U><V>" + std::to_string(layout.dim[1]) + "</V><W>" +
            std::to_string(layout.dim[2]) + "</W></Size>\n";
  header += "<TileSize><U>" + std::to_string(layout.tile[0]) + "</U><V>" + std::to_string(layout.tile[1]) + "</V><W>" +
            std::to_string(layout.tile[2]) + "</W></TileSize>\n";
  header += std::string("<DataType>") + (layout.bytesPerVoxel == 1 ? "byte" : "short") + "</DataType>\n";
  header += "<DataFilename>vol.dat</DataFilename>\n";
  if (layout.bitSet)
    header += "<BitSet>1</BitSet>\n";
  if (layout.border)
    header += "<Border>" + std::to_string(layout.border) + "</Border>\n";
  header += std::string("<WordFormat>") + (layout.bigEndian ? "BigEndian" : "LittleEndian") + "</WordFormat>\n";
  header += "<DefaultValue>" + std::to_string(layout.defaultValue) + "</DefaultValue>\n";
  if (layout.compressed)
    header += "<TileCompression><Compressor>GzipDataCompressor</Compressor><Level>3</Level><NumTileInfos>" +
              std::to_string(numFiles) + "</NumTileInfos></TileCompression>\n";
  if (layout.withMinMax)
  {
    const auto* raw = reinterpret_cast<const unsigned char*>(minMax.data());
    std::vector<unsigned char> plain(raw, raw + minMax.size() * sizeof(double));
    std::vector<unsigned char> stream(compressBound(plain.size()));
    uLongf length = stream.size();
    compress2(stream.data(), &length, plain.data(), plain.size(), 3);
    stream.resize(length);
    header += "<TileMinMax UncompressedSize=\"" + std::to_string(plain.size()) + "\">" + base64(stream) +
              "</TileMinMax>\n";
  }
  if (layout.withCompletion)
  {
    header += "<CompletionFilename>vol.done</CompletionFilename>\n";
    std::string bits(size_t((numFiles + 255) / 256 * 256), '\0');
    for (int f = 0; f < numFiles; ++f)
      if (!layout.unwrittenTiles.count(f))
        bits[size_t(f / 8)] = static_cast<char>(bits[size_t(f / 8)] | (1 << (f % 8)));
    writeFile(dir + "/vol.done", bits);
  }
  header += layout.extraTags;
  header += "</VolumeInformation>\n";
  writeFile(dir + "/vol.xml", header);
  return dir + "/vol.xml";
}

} // namespace qln::jzt::test
