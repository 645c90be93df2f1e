#pragma once

#include <CelluraNexo/extractors/MiExtractorCallback.h>

// Root of every extractor interface: installs the progress callback.
class MiBaseExtractor
{
public:
  virtual ~MiBaseExtractor() = default;

  // A null pointer installs the extractor's own silent callback again. The callback is not owned
  // and must outlive every extraction made while it is installed.
  virtual void setExtractorCallback(MiExtractorCallback* extractorCallback) = 0;

  virtual void setExtractorCallback(MiExtractorCallback& extractorCallback)
  {
    setExtractorCallback(&extractorCallback);
  }
};
