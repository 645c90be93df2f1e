// libFuzzer entry: arbitrary bytes as a command stream, read by the plain reader and by the
// input ring in binary and ASCII mode with a sequence of typed reads chosen by the input.
// Layout: byte 0 chooses the mode, bytes 1..16 the reads, the rest is the stream.
#include <Clustra/ScInput.h>
#include <Clustra/ScInputBuffer.h>

#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
const size_t OPS = 16;
const size_t RING = 4096;
// Everything is stored before reading, so the stream must fit the ring.
const size_t MAX_STREAM = RING / 2;
const unsigned BLOCK = 200;

bool readOne(ScInput& in, uint8_t op)
{
  switch (op % 18)
  {
  case 0: { char c; return in.read(c); }
  case 1: { int v; return in.read(v); }
  case 2: { unsigned int v; return in.read(v); }
  case 3: { short v; return in.read(v); }
  case 4: { unsigned short v; return in.read(v); }
  case 5: { long v; return in.read(v); }
  case 6: { unsigned long v; return in.read(v); }
  case 7: { float v; return in.read(v); }
  case 8: { double v; return in.read(v); }
  case 9: { SbString s; return in.read(s); }
  case 10: { SbName n; return in.read(n, FALSE); }
  case 11: { SbName n; return in.read(n, TRUE); }
  case 12: { SbName n; return in.readBitMask(n, TRUE); }
  case 13: { unsigned int v; return in.readHex(v); }
  case 14: { int a[16]; return in.readBinaryArray(a, op % 16); }
  case 15: { void* p; return in.read(p); }
  case 16: { bool b; return in.read(b); }
  default: { unsigned char c; return in.readByte(c); }
  }
}

void readAll(ScInput& in, const uint8_t* ops)
{
  for (int round = 0; round < 64; ++round)
    for (size_t i = 0; i < OPS; ++i)
      if (!readOne(in, ops[i]))
        return;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool initialised = [] {
    SoPreferences::setValue("CLUSTRA_STREAM_BUFFER_SIZE", "4096");
    return true;
  }();
  (void)initialised;
  if (size < 1 + OPS)
    return 0;
  const bool binary = data[0] & 1;
  const bool ring = data[0] & 2;
  const uint8_t* ops = data + 1;
  const uint8_t* stream = data + 1 + OPS;
  const size_t length = std::min(size - 1 - OPS, MAX_STREAM);

  if (!ring)
  {
    ScInput in;
    in.setBuffer(stream, length);
    in.setBinary(binary);
    readAll(in, ops);
    return 0;
  }
  std::unique_ptr<ScInputBuffer> in(new ScInputBuffer);
  in->setBinary(binary);
  for (size_t done = 0; done < length;)
  {
    const unsigned n = static_cast<unsigned>(std::min<size_t>(BLOCK, length - done));
    char* w = in->getWritePtr(n);
    if (!w)
      break;
    std::memcpy(w, stream + done, n);
    in->moveWritePtr(static_cast<int>(n));
    done += n;
  }
  in->setEndOfStream();
  readAll(*in, ops);
  return 0;
}
