#include <CelluraExtractorP/extractors/MxExtractor.h>

MxExtractor::MxExtractor(const std::string& extractorName, bool cancellable)
  : m_extractorName(extractorName), m_cancellable(cancellable), m_extractorCallback(&m_defaultExtractorCallback)
{
}

void MxExtractor::init(const std::string& extractorName, bool cancellable)
{
  m_extractorName = extractorName;
  m_cancellable = cancellable;
}

void MxExtractor::setExtractorCallback(MiExtractorCallback* extractorCallback)
{
  m_extractorCallback = extractorCallback ? extractorCallback : &m_defaultExtractorCallback;
}

void MxExtractor::beginExtract(bool geomChanged, bool topoChanged, bool dataSetChanged, size_t numPhases)
{
  if (m_extractionStarted)
    return;
  m_extractionCancelled = false;

  double period = m_extractorCallback->getEndStepCallPeriod();
  if (!(period > 0.0)) // a NaN period counts as 0 too
    period = 0.0;
  else if (period > 1.0)
    period = 1.0;
  m_relativePeriodProgressCallback = period;

  m_extractionStarted = geomChanged || topoChanged || dataSetChanged;
  if (m_extractionStarted)
    m_extractorCallback->beginExtract(m_extractorName, geomChanged, topoChanged, dataSetChanged, numPhases);
}

bool MxExtractor::beginPhase(size_t phase, std::string phaseName, size_t maxSteps)
{
  if (m_extractionStarted && !m_extractionCancelled)
  {
    m_periodProgressCallback = static_cast<size_t>(static_cast<double>(maxSteps) * m_relativePeriodProgressCallback);
    if (m_periodProgressCallback == 0)
      m_periodProgressCallback = 1;
    m_numStep = 0;
    m_nextStep = m_periodProgressCallback;
    recordAnswer(m_extractorCallback->beginPhase(phase, std::move(phaseName), maxSteps));
  }
  return m_extractionStarted && !m_extractionCancelled;
}

bool MxExtractor::endPhase()
{
  if (m_extractionStarted && !m_extractionCancelled)
    recordAnswer(m_extractorCallback->endPhase());
  return m_extractionStarted && !m_extractionCancelled;
}

bool MxExtractor::endStep(size_t numIterationDone)
{
  if (m_relativePeriodProgressCallback == 1.0)
    return !m_extractionCancelled;

  m_numStep += numIterationDone;
  if (m_numStep >= m_nextStep)
  {
    // Before any phase has begun the period is still 0: report every step rather than divide by zero.
    const size_t period = m_periodProgressCallback == 0 ? 1 : m_periodProgressCallback;
    m_nextStep = m_numStep - (m_numStep % period) + period;
    recordAnswer(m_extractorCallback->endStep(m_numStep));
  }
  return !m_extractionCancelled;
}

void MxExtractor::endExtract()
{
  if (m_extractionStarted)
    m_extractorCallback->endExtract();
  m_extractionStarted = false;
  if (m_extractionCancelled)
    throw MiCancellationException(m_extractorName);
}
