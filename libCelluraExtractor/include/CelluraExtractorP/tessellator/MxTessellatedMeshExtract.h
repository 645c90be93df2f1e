#pragma once

#include <CelluraExtractorP/extractors/MxExtractor.h>

// The inner extractor that tessellates the cells a tessellating extractor has extracted; it reports
// through the callback of that extractor.
class MxTessellatedMeshExtract : public MxExtractor
{
public:
  MxTessellatedMeshExtract(const std::string& extractorName, bool cancellable)
    : MxExtractor(extractorName, cancellable)
  {
  }
};
