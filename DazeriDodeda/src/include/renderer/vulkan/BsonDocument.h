#pragma once
// A small C++ face of libbson for the shader cache: a document read from untrusted bytes is
// validated as a whole (lengths, element types, nested documents, UTF-8 keys and strings)
// before any element is looked at; a builder appends elements and yields the bytes.

#include <bson/bson.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class BsonView;

// One element of a validated document.
class BsonElement
{
public:
  explicit BsonElement(const bson_iter_t& iterator) : m_iterator(iterator) {}

  const char* key() const { return bson_iter_key(&m_iterator); }
  bson_type_t type() const { return bson_iter_type(&m_iterator); }
  // Empty unless the element is a document (or an array, when 'orArray').
  BsonView document(bool orArray = false) const;
  // False unless the element is binary data.
  bool binary(const uint8_t*& data, uint32_t& length) const;
  bool int32(int32_t& value) const;
  bool string(std::string& value) const;
  const bson_iter_t& iterator() const { return m_iterator; }

private:
  bson_iter_t m_iterator;
};

// Non-owning view of a validated document; empty when default-made.
class BsonView
{
public:
  BsonView() = default;
  BsonView(const uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}

  bool empty() const;
  void forEach(const std::function<void(const BsonElement&)>& visit) const;
  // The first element of that key.
  bool find(const char* key, const std::function<void(const BsonElement&)>& visit) const;
  BsonView document(const char* key) const;
  const uint8_t* data() const { return m_data; }
  uint32_t length() const { return m_length; }

private:
  const uint8_t* m_data = nullptr;
  uint32_t m_length = 0;
};

// A document that owns its bytes.
class BsonDocument
{
public:
  BsonDocument() = default;
  // Takes 'bytes' when they hold exactly one valid document; otherwise false with the reason in
  // 'why' and the document left empty.
  bool assign(std::vector<uint8_t> bytes, std::string& why);
  BsonView view() const
  {
    return m_bytes.empty() ? BsonView() : BsonView(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
  }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
};

class BsonBuilder
{
public:
  BsonBuilder();
  ~BsonBuilder();
  BsonBuilder(const BsonBuilder&) = delete;
  BsonBuilder& operator=(const BsonBuilder&) = delete;

  void appendDocument(const char* key, const BsonBuilder& document);
  void appendDocument(const char* key, const BsonView& document);
  void appendBinary(const char* key, const void* data, uint32_t length);
  void appendInt32(const char* key, int32_t value);
  void appendString(const char* key, const std::string& value);
  void appendStringArray(const char* key, const std::vector<std::string>& values);
  // Copies an element of another document under its own key.
  void appendElement(const BsonElement& element);
  bool hasKey(const char* key) const;

  BsonView view() const;
  std::vector<uint8_t> bytes() const;
  // Canonical extended JSON.
  std::string json() const;

private:
  bson_t* m_document;
};

} // namespace vulkan
} // namespace dazeridodeda
