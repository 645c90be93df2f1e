#include "renderer/vulkan/BsonDocument.h"

#include <cstring>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

bool initIterator(const BsonView& view, bson_iter_t& iterator)
{
  return view.data() && bson_iter_init_from_data(&iterator, view.data(), view.length());
}

} // namespace

BsonView BsonElement::document(bool orArray) const
{
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (BSON_ITER_HOLDS_DOCUMENT(&m_iterator))
    bson_iter_document(&m_iterator, &length, &data);
  else if (orArray && BSON_ITER_HOLDS_ARRAY(&m_iterator))
    bson_iter_array(&m_iterator, &length, &data);
  return data ? BsonView(data, length) : BsonView();
}

bool BsonElement::binary(const uint8_t*& data, uint32_t& length) const
{
  if (!BSON_ITER_HOLDS_BINARY(&m_iterator))
    return false;
  bson_subtype_t subtype;
  bson_iter_binary(&m_iterator, &subtype, &length, &data);
  return data != nullptr || length == 0;
}

bool BsonElement::int32(int32_t& value) const
{
  if (!BSON_ITER_HOLDS_INT32(&m_iterator))
    return false;
  value = bson_iter_int32(&m_iterator);
  return true;
}

bool BsonElement::string(std::string& value) const
{
  if (!BSON_ITER_HOLDS_UTF8(&m_iterator))
    return false;
  uint32_t length = 0;
  const char* text = bson_iter_utf8(&m_iterator, &length);
  value.assign(text, length);
  return true;
}

bool BsonView::empty() const
{
  bson_iter_t iterator;
  return !initIterator(*this, iterator) || !bson_iter_next(&iterator);
}

void BsonView::forEach(const std::function<void(const BsonElement&)>& visit) const
{
  bson_iter_t iterator;
  if (!initIterator(*this, iterator))
    return;
  while (bson_iter_next(&iterator))
    visit(BsonElement(iterator));
}

bool BsonView::find(const char* key, const std::function<void(const BsonElement&)>& visit) const
{
  bson_iter_t iterator;
  if (!initIterator(*this, iterator) || !bson_iter_find(&iterator, key))
    return false;
  visit(BsonElement(iterator));
  return true;
}

BsonView BsonView::document(const char* key) const
{
  BsonView found;
  find(key, [&found](const BsonElement& element) { found = element.document(); });
  return found;
}

bool BsonDocument::assign(std::vector<uint8_t> bytes, std::string& why)
{
  m_bytes.clear();
  if (bytes.size() < 5 || bytes.size() > UINT32_MAX)
  {
    why = "not a BSON document (size " + std::to_string(bytes.size()) + ")";
    return false;
  }
  uint32_t stated = 0;
  std::memcpy(&stated, bytes.data(), 4);
  stated = BSON_UINT32_FROM_LE(stated);
  if (stated != bytes.size())
  {
    why = "stated length " + std::to_string(stated) + " differs from the " + std::to_string(bytes.size()) +
          " bytes read";
    return false;
  }
  bson_t document;
  if (!bson_init_static(&document, bytes.data(), bytes.size()))
  {
    why = "malformed BSON header";
    return false;
  }
  size_t errorOffset = 0;
  const bool valid = bson_validate(&document, BSON_VALIDATE_UTF8, &errorOffset);
  bson_destroy(&document);
  if (!valid)
  {
    why = "invalid BSON at byte " + std::to_string(errorOffset);
    return false;
  }
  m_bytes = std::move(bytes);
  return true;
}

BsonBuilder::BsonBuilder() : m_document(bson_sized_new(512)) {}

BsonBuilder::~BsonBuilder() { bson_destroy(m_document); }

void BsonBuilder::appendDocument(const char* key, const BsonBuilder& document)
{
  bson_append_document(m_document, key, -1, document.m_document);
}

void BsonBuilder::appendDocument(const char* key, const BsonView& document)
{
  bson_t source;
  static const uint8_t emptyDocument[5] = {5, 0, 0, 0, 0};
  const uint8_t* data = document.data() ? document.data() : emptyDocument;
  const uint32_t length = document.data() ? document.length() : 5;
  if (bson_init_static(&source, data, length))
  {
    bson_append_document(m_document, key, -1, &source);
    bson_destroy(&source);
  }
}

void BsonBuilder::appendBinary(const char* key, const void* data, uint32_t length)
{
  bson_append_binary(m_document, key, -1, BSON_SUBTYPE_BINARY, static_cast<const uint8_t*>(data), length);
}

void BsonBuilder::appendInt32(const char* key, int32_t value) { bson_append_int32(m_document, key, -1, value); }

void BsonBuilder::appendString(const char* key, const std::string& value)
{
  bson_append_utf8(m_document, key, -1, value.data(), static_cast<int>(value.size()));
}

void BsonBuilder::appendStringArray(const char* key, const std::vector<std::string>& values)
{
  bson_t array;
  bson_append_array_begin(m_document, key, -1, &array);
  for (size_t i = 0; i < values.size(); ++i)
  {
    const std::string index = std::to_string(i);
    bson_append_utf8(&array, index.c_str(), -1, values[i].data(), static_cast<int>(values[i].size()));
  }
  bson_append_array_end(m_document, &array);
}

void BsonBuilder::appendElement(const BsonElement& element)
{
  bson_append_iter(m_document, nullptr, 0, &element.iterator());
}

bool BsonBuilder::hasKey(const char* key) const { return bson_has_field(m_document, key); }

BsonView BsonBuilder::view() const { return BsonView(bson_get_data(m_document), m_document->len); }

std::vector<uint8_t> BsonBuilder::bytes() const
{
  const uint8_t* data = bson_get_data(m_document);
  return std::vector<uint8_t>(data, data + m_document->len);
}

std::string BsonBuilder::json() const
{
  size_t length = 0;
  char* text = bson_as_canonical_extended_json(m_document, &length);
  std::string result = text ? std::string(text, length) : std::string();
  bson_free(text);
  return result;
}

} // namespace vulkan
} // namespace dazeridodeda
