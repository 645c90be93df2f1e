#include <CelluraExtractorP/extractors/MxTessellatorExtractor.h>
#include <CelluraExtractorP/tessellator/MxTessellatedMeshExtract.h>
#include <CelluraExtractorP/tessellator/MxTessellatorBasic.h>

MxTessellatorExtractor::MxTessellatorExtractor(const std::string& extractorName, const MiMeshUnstructuredI& mesh,
                                               MiTessellator* tessellator, bool cancellable)
  : MxExtractor(std::string(), cancellable), m_mesh(mesh),
    m_tessellator(tessellator != nullptr ? tessellator : new MxTessellatorBasic()),
    m_isTessellatorGivenByUser(tessellator != nullptr)
{
  init(extractorName, cancellable);
}

MxTessellatorExtractor::~MxTessellatorExtractor()
{
  if (!m_isTessellatorGivenByUser)
    delete m_tessellator;
}

void MxTessellatorExtractor::setExtractorCallback(MiExtractorCallback* extractorCallback)
{
  MxExtractor::setExtractorCallback(extractorCallback);
  if (m_tessellatedMeshExtractor != nullptr)
    m_tessellatedMeshExtractor->setExtractorCallback(extractorCallback);
}
