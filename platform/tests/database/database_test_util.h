#pragma once
#include <Quillon/SoDB.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoError.h>
#include <Quillon/SoReadError.h>
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/nodes/SoNode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlntest
{
// Collects every posted error text while alive.
class ErrorCapture
{
public:
  ErrorCapture()
  {
    m_oldCb = SoError::getHandlerCallback();
    m_oldData = SoError::getHandlerData();
    m_oldDebugCb = SoDebugError::getHandlerCallback();
    m_oldDebugData = SoDebugError::getHandlerData();
    SoError::setHandlerCallback(&collect, this);
    SoDebugError::setHandlerCallback(&collect, this);
  }
  ~ErrorCapture()
  {
    SoError::setHandlerCallback(m_oldCb, m_oldData);
    SoDebugError::setHandlerCallback(m_oldDebugCb, m_oldDebugData);
  }
  const std::vector<std::string>& messages() const { return m_messages; }
  std::string all() const
  {
    std::string text;
    for (const auto& m : m_messages)
      text += m + "\n";
    return text;
  }

private:
  static void collect(const SoError* error, void* data)
  {
    static_cast<ErrorCapture*>(data)->m_messages.push_back(error->getDebugString().toStdString());
  }
  SoErrorCB* m_oldCb;
  void* m_oldData;
  SoErrorCB* m_oldDebugCb;
  void* m_oldDebugData;
  std::vector<std::string> m_messages;
};

inline std::string writeScene(SoNode* root)
{
  SoOutput out;
  SoWriteAction writer(&out);
  writer.apply(root);
  return out.getString().toStdString();
}

inline SoNode* readScene(const std::string& text)
{
  SoInput in;
  in.setBuffer(text.data(), text.size());
  SoNode* node = nullptr;
  return SoDB::read(&in, node) ? node : nullptr;
}

// The kernel is initialised once for every test program of this folder.
class DatabaseEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { SoDB::init(); }
  void TearDown() override { SoDB::finish(); }
};
} // namespace qlntest
