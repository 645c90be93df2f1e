#include <CelluraExtractorP/containers/MxStructuredCells.h>

const size_t MxHexahedronCellImplicitIjk::s_nodeIds[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const size_t MxQuadrangleCellImplicitIj::s_nodeDirections[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
