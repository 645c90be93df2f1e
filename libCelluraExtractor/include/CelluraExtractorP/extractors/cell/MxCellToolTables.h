#pragma once

// The static tables of the cell tools (marching cases, decompositions): built when the library is
// loaded, released by releaseAll() at the library's finish and built again by buildAll() at the next
// init. Called from one thread while no extraction runs.
namespace MxCellToolTables
{
void buildAll();
void releaseAll();
} // namespace MxCellToolTables
