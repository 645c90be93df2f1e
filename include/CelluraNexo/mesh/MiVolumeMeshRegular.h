#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/MiMeshRegular.h>

// A structured volume on a regular grid.
class MiVolumeMeshRegular : virtual public MiMeshIjk, virtual public MiMeshRegular
{
};
