#include "database_test_util.h"

namespace
{
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new qlntest::DatabaseEnvironment);
}
