#pragma once

#include <CelluraExtractorP/extractors/MxExtractor.h>
#include <CelluraNexo/mesh/MiMeshUnstructuredI.h>
#include <CelluraNexo/tessellator/MiTessellator.h>

#include <string>

class MxTessellatedMeshExtract;

// The base of the extractors of unstructured meshes whose cells may need tessellation: keeps the input
// mesh and the tessellator, creating and owning a basic one when the caller gives none.
class MxTessellatorExtractor : virtual public MxExtractor
{
public:
  enum ExtractionType
  {
    SURFACE_EXTRACTION = 0,
    LINE_EXTRACTION = 1,
    POINT_EXTRACTION = 2
  };

  MxTessellatorExtractor(const std::string& extractorName, const MiMeshUnstructuredI& mesh, MiTessellator* tessellator,
                         bool cancellable);
  ~MxTessellatorExtractor() override;

  using MxExtractor::setExtractorCallback;
  // Also on the inner tessellating extractor, when it exists.
  void setExtractorCallback(MiExtractorCallback* extractorCallback) override;

  bool isTessellatorGivenByUser() const { return m_isTessellatorGivenByUser; }

protected:
  const MiMeshUnstructuredI& m_mesh;
  MiTessellator* m_tessellator;
  // Set by the derived extractor before each request.
  ExtractionType m_extractionType = SURFACE_EXTRACTION;
  // Created and deleted by the derived extractor.
  MxTessellatedMeshExtract* m_tessellatedMeshExtractor = nullptr;
  bool m_isTessellatorGivenByUser;
};
