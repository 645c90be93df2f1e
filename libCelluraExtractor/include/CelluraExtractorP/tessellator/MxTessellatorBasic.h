#pragma once

#include <CelluraExtractorP/utils/MxTimeStamp.h>
#include <CelluraNexo/tessellator/MiTessellator.h>

// The default tessellator of the tessellating extractors, used when the caller gives none; it has no
// setting, so its time stamp is drawn once at construction.
class MxTessellatorBasic : public MiTessellator
{
public:
  MxTessellatorBasic() : m_timeStamp(MxTimeStamp::getTimeStamp()) {}

  size_t getTimeStamp() const override { return m_timeStamp; }

private:
  size_t m_timeStamp;
};
