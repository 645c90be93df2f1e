#include <CelluraExtractorP/extractors/cell/MxCellToolTables.h>

#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>
#include <CelluraNexo/extractors/MxPyramidCellExtract.h>
#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>
#include <CelluraNexo/extractors/MxWedgeCellExtract.h>

void MxCellToolTables::buildAll()
{
  MxHexahedronCellExtract::initClass();
  MxWedgeCellExtract::initClass();
  MxPyramidCellExtract::initClass();
  MxTetrahedronCellExtract::initClass();
}

void MxCellToolTables::releaseAll()
{
  MxHexahedronCellExtract::exitClass();
  MxWedgeCellExtract::exitClass();
  MxPyramidCellExtract::exitClass();
  MxTetrahedronCellExtract::exitClass();
}
