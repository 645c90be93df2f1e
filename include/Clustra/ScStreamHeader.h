#pragma once
// Framing of the command stream: every packet starts with this 8-byte header, in host byte
// order: the whole packet length (header included) and the packet's type bits.

#include <cstdint>

typedef int32_t ScStreamSize;
typedef int32_t ScStreamType;
// An untyped pointer carried through the stream (the sender's address, handed back unchanged).
typedef void* clustra_ptr;

struct ScStreamHeader
{
  enum ScStreamTypeValues
  {
    NONE = 0,
    EXIT = 1,    // end of the stream
    BARRIER = 2, // receivers synchronise the frame after the packet
    FILTER = 4,  // a render unit's reply merged by the gateway through the command's filter
    DIRECT = 8,  // a direct command's packet, executed at once on arrival
    MEMOBJ = 16, // the last 8 bytes are a memory object's address; its bytes follow as a frame
    FULL = 32,   // the content must fit in one packet
    CMD = 64     // the gateway also executes the command
  };

  ScStreamSize size;
  ScStreamType type;
};
static_assert(sizeof(ScStreamHeader) == 8, "the packet header is 8 bytes");
