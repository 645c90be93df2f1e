#pragma once
// Allocation functions of the toolkit. The source location identifies the caller in memory
// diagnostics; the blocks are ordinary malloc() blocks.

#include <cstddef>

void* QlnMalloc(const char* file, int line, size_t size);
// realloc() semantics: a null block allocates; on failure null is returned and the old block
// is left intact.
void* QlnRealloc(const char* file, int line, void* block, size_t size);
// A null block is ignored.
void QlnFree(const char* file, int line, void* block);
