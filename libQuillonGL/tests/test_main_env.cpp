#include "GLLayerTestSupport.h"

// The layer is initialised once for every test of the program.
static ::testing::Environment* const g_glLayerEnvironment =
    ::testing::AddGlobalTestEnvironment(new qlntest::GLLayerEnvironment);
