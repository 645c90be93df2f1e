#pragma once

#include <CelluraNexo/extractors/MiBaseExtractor.h>
#include <CelluraNexo/extractors/MiCancellationException.h>
#include <CelluraNexo/extractors/MiExtractorCallback.h>

#include <cassert>
#include <cstddef>
#include <string>

// Base of every extractor of the library. Turns the extractor's begin/phase/step/end calls into
// calls of the installed progress callback, throttled by the period the callback chooses, and turns a
// negative answer of the callback into a cancellation. Not synchronised: one extraction request runs
// on one thread, and so do all callback calls.
class MxExtractor : virtual public MiBaseExtractor
{
public:
  // Callback used when the application installs none: never cancels, never receives endStep.
  class MxDefaultExtractorCallback : public MiExtractorCallback
  {
  public:
    void beginExtract(std::string, bool, bool, bool, size_t) override { ++m_count; }
    void endExtract() override
    {
      --m_count;
      assert(m_count == 0);
    }
    bool beginPhase(size_t, std::string, size_t) override { return true; }
    bool endPhase() override { return true; }
    bool endStep(size_t) override { return true; }
    double getEndStepCallPeriod() override { return 1.0; }

  private:
    int m_count = 0;
  };

  MxExtractor(const std::string& extractorName, bool cancellable);
  ~MxExtractor() override = default;

  // The callback points into this object, so an extractor is never copied.
  MxExtractor(const MxExtractor&) = delete;
  MxExtractor& operator=(const MxExtractor&) = delete;

  // Lets an extractor class that is not the most derived one set its name and cancellability.
  void init(const std::string& extractorName, bool cancellable);

  using MiBaseExtractor::setExtractorCallback;
  // A null pointer installs the default callback again.
  void setExtractorCallback(MiExtractorCallback* extractorCallback) override;

  std::string getName() const { return m_extractorName; }

  // Announces a request; the callback hears of it only when something changed. A second call while
  // started is ignored, so the first routine of a composite extraction wins.
  void beginExtract(bool geomChanged, bool topoChanged, bool dataSetChanged, size_t numPhases);

  // True while the extraction is started and not cancelled.
  bool beginPhase(size_t phase, std::string phaseName, size_t maxSteps);
  bool endPhase();

  // numIterationDone is the increment since the previous call; returns not cancelled.
  bool endStep(size_t numIterationDone);

  // Fraction of a phase between two step reports, in [0, 1]; the progress loops size their chunks by it.
  double stepPeriod() const { return m_relativePeriodProgressCallback; }

  // Ends the request; throws MiCancellationException when it was cancelled (the callback still
  // receives endExtract first).
  void endExtract();

  bool isStarted() const { return m_extractionStarted; }
  bool isCancelled() const { return m_extractionCancelled; }

private:
  void recordAnswer(bool answer) { m_extractionCancelled = !answer && m_cancellable; }

  std::string m_extractorName;
  bool m_cancellable;
  MiExtractorCallback* m_extractorCallback;
  MxDefaultExtractorCallback m_defaultExtractorCallback;
  double m_relativePeriodProgressCallback = 1.0;
  size_t m_periodProgressCallback = 0;
  size_t m_numStep = 0;
  size_t m_nextStep = 0;
  bool m_extractionStarted = false;
  bool m_extractionCancelled = false;
};
