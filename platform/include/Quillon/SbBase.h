#pragma once
// Basic definitions shared by every Quillon header.

#include <cstddef>
#include <cstdint>

// Boolean of the toolkit's C-compatible interfaces: any non-zero value is true.
typedef int SbBool;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#if defined(__GNUC__)
#define QLN_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define QLN_PRINTF_FORMAT(fmtIndex, firstArg)
#endif
