#pragma once
// spdlog sink handing every message to a callback, under the sink's mutex so that the callback
// receives one message at a time.

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include <functional>
#include <mutex>

namespace dazeridodeda
{
namespace utils
{

class CallbackSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
  using Callback = std::function<void(const spdlog::details::log_msg&)>;

  explicit CallbackSink(Callback callback) : m_callback(std::move(callback)) {}

protected:
  void sink_it_(const spdlog::details::log_msg& msg) override { m_callback(msg); }
  void flush_() override {}

private:
  Callback m_callback;
};

} // namespace utils
} // namespace dazeridodeda
