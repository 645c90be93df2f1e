#pragma once

#include <cstddef>
#include <string>

// Progress callback that an application installs on an extractor. Every call comes from the thread
// that runs the extraction. A false answer asks a cancellable extractor to stop.
class MiExtractorCallback
{
public:
  virtual ~MiExtractorCallback() = default;

  // An extraction that has something to compute begins; the flags tell what is recomputed.
  virtual void beginExtract(std::string extractorName, bool geomChanged, bool topoChanged, bool dataSetChanged,
                            size_t numPhases) = 0;

  // The extraction is over, also after a cancellation.
  virtual void endExtract() = 0;

  // phaseId counts from 0; numIterationInPhase is 1 for a phase that reports no steps.
  virtual bool beginPhase(size_t phaseId, std::string phaseName, size_t numIterationInPhase) = 0;

  virtual bool endPhase() = 0;

  // numIterationDone is the number of steps done so far in the phase (cumulative).
  virtual bool endStep(size_t numIterationDone) = 0;

  // Fraction of a phase's steps between two endStep calls; 1 (or more) means no endStep at all.
  virtual double getEndStepCallPeriod() = 0;
};
