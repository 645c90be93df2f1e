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

struct JztVolumeSpec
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
inline std::vector<unsigned char> tileVoxels(const JztVolumeSpec& spec, int f)
{
  const size_t voxels = size_t(spec.tile[0]) * spec.tile[1] * spec.tile[2];
  std::vector<unsigned char> bytes(voxels * size_t(spec.bytesPerVoxel));
  SoJZTTopoOctree topo;
  SbVec3i32 origin(0, 0, 0);
  int shift = 0;
  if (spec.field)
  {
    topo.init(spec.dim, spec.tile, spec.border);
    const SoJZTTileID id = topo.getTileID(f);
    origin = topo.getTileOrigin(id.getID());
    shift = topo.getLevelMax() - topo.level(id);
  }
  for (size_t v = 0; v < voxels; ++v)
  {
    unsigned value = spec.uniformTiles.count(f) ? 9u : unsigned(f * 131 + v * 7 + (v >> 5));
    if (spec.field)
    {
      const int x = int(v % size_t(spec.tile[0])), y = int((v / size_t(spec.tile[0])) % size_t(spec.tile[1])),
                z = int(v / (size_t(spec.tile[0]) * size_t(spec.tile[1])));
      value = spec.field(origin + SbVec3i32(x << shift, y << shift, z << shift));
      if (spec.bytesPerVoxel == 2)
        value /= 3; // stored as value * 3 below
    }
    if (spec.bitSet)
      bytes[v] = static_cast<unsigned char>((value >> 3) & 1);
    else if (spec.bytesPerVoxel == 1)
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
inline std::string writeJztVolume(const std::string& dir, const JztVolumeSpec& spec)
{
  SoJZTTopoOctree topo;
  topo.init(spec.dim, spec.tile, spec.border);
  const int numFiles = topo.getNumFileIDs();
  std::string data;
  std::vector<SoDataCompressInfo> table(static_cast<size_t>(numFiles));
  const size_t tableRegion = SoDataCompressInfo::getTableRegionSize(size_t(numFiles));
  if (spec.compressed)
    data.assign(tableRegion, '\0');
  std::vector<double> minMax;
  for (int f = 0; f < numFiles; ++f)
  {
    std::vector<unsigned char> voxels = tileVoxels(spec, f);
    double lo = 1e300, hi = -1e300;
    for (size_t v = 0; v < voxels.size() / size_t(spec.bytesPerVoxel); ++v)
    {
      double value = voxels[v];
      if (spec.bytesPerVoxel == 2)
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
    if (spec.bitSet)
    {
      std::vector<unsigned char> packed(voxels.size() / 8, 0);
      for (size_t v = 0; v < voxels.size(); ++v)
        if (voxels[v])
          packed[v / 8] = static_cast<unsigned char>(packed[v / 8] | (0x80 >> (v % 8)));
      voxels = packed;
    }
    if (spec.bigEndian && spec.bytesPerVoxel == 2)
      for (size_t v = 0; v + 1 < voxels.size(); v += 2)
        std::swap(voxels[v], voxels[v + 1]);
    if (!spec.compressed)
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
    table[size_t(f)].setCrc32(spec.withCrc ? int64_t(crc32(crc32(0, nullptr, 0), voxels.data(), uInt(voxels.size()))) : -1);
    data.append(reinterpret_cast<const char*>(stream.data()), length);
    data.append(padded - length, '\0');
  }
  if (spec.compressed)
    for (int f = 0; f < numFiles; ++f)
    {
      const int64_t fields[3] = {table[size_t(f)].getFileIDOffset(), table[size_t(f)].getCompressedSize(),
                                 table[size_t(f)].getCrc32()};
      std::memcpy(&data[size_t(f) * 24], fields, 24);
    }
  writeFile(dir + "/vol.dat", data);

  std::string header = "<?xml version=\"1.0\"?>\n<VolumeInformation>\n";
  header += "<Size><U>" + std::to_string(spec.dim[0]) + "</U><V>" + std::to_string(spec.dim[1]) + "</V><W>" +
            std::to_string(spec.dim[2]) + "</W></Size>\n";
  header += "<TileSize><U>" + std::to_string(spec.tile[0]) + "</U><V>" + std::to_string(spec.tile[1]) + "</V><W>" +
            std::to_string(spec.tile[2]) + "</W></TileSize>\n";
  header += std::string("<DataType>") + (spec.bytesPerVoxel == 1 ? "byte" : "short") + "</DataType>\n";
  header += "<DataFilename>vol.dat</DataFilename>\n";
  if (spec.bitSet)
    header += "<BitSet>1</BitSet>\n";
  if (spec.border)
    header += "<Border>" + std::to_string(spec.border) + "</Border>\n";
  header += std::string("<WordFormat>") + (spec.bigEndian ? "BigEndian" : "LittleEndian") + "</WordFormat>\n";
  header += "<DefaultValue>" + std::to_string(spec.defaultValue) + "</DefaultValue>\n";
  if (spec.compressed)
    header += "<TileCompression><Compressor>GzipDataCompressor</Compressor><Level>3</Level><NumTileInfos>" +
              std::to_string(numFiles) + "</NumTileInfos></TileCompression>\n";
  if (spec.withMinMax)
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
  if (spec.withCompletion)
  {
    header += "<CompletionFilename>vol.done</CompletionFilename>\n";
    std::string bits(size_t((numFiles + 255) / 256 * 256), '\0');
    for (int f = 0; f < numFiles; ++f)
      if (!spec.unwrittenTiles.count(f))
        bits[size_t(f / 8)] = static_cast<char>(bits[size_t(f / 8)] | (1 << (f % 8)));
    writeFile(dir + "/vol.done", bits);
  }
  header += spec.extraTags;
  header += "</VolumeInformation>\n";
  writeFile(dir + "/vol.xml", header);
  return dir + "/vol.xml";
}

} // namespace qln::jzt::test
