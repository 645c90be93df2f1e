#include <CelluraExtractorP/utils/MxTimeStamp.h>

std::atomic<size_t> MxTimeStamp::m_timeStamp{0};
