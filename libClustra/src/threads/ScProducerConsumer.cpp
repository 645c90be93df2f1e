#include <Clustra/ScProducerConsumer.h>

#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbThreadSemaphore.h>

#include <climits>
#include <new>

ScProducerConsumer::ScProducerConsumer(size_t capacity) : m_size(capacity)
{
  if (capacity == 0 || capacity > static_cast<size_t>(INT_MAX))
    throw std::bad_array_new_length();
  m_sem_write = new SbThreadSemaphore(static_cast<int>(capacity), static_cast<int>(capacity));
  m_sem_read = new SbThreadSemaphore(0, static_cast<int>(capacity));
  m_data_mutex = new SbThreadMutex;
  m_data_array = new void*[capacity];
  m_data_array[0] = nullptr;
}

ScProducerConsumer::~ScProducerConsumer()
{
  delete m_sem_write;
  delete m_sem_read;
  delete m_data_mutex;
  delete[] m_data_array;
}

void ScProducerConsumer::store(const void* data)
{
  {
    SbThreadAutoLock lock(m_data_mutex);
    m_data_array[m_Windex] = const_cast<void*>(data);
    m_Windex = (m_Windex + 1) % m_size;
    ++m_count;
  }
  m_sem_read->release();
}

void* ScProducerConsumer::take()
{
  void* data;
  {
    SbThreadAutoLock lock(m_data_mutex);
    data = m_data_array[m_Rindex];
    m_Rindex = (m_Rindex + 1) % m_size;
    --m_count;
  }
  m_sem_write->release();
  return data;
}

void ScProducerConsumer::writeData(const void* data)
{
  m_sem_write->wait();
  store(data);
}

bool ScProducerConsumer::tryWriteData(const void* data)
{
  if (m_sem_write->tryWait(0) != 0)
    return true;
  store(data);
  return false;
}

void* ScProducerConsumer::readData()
{
  m_sem_read->wait();
  return take();
}

void* ScProducerConsumer::tryReadData(unsigned int timeoutMs)
{
  if (m_sem_read->tryWait(timeoutMs) != 0)
    return nullptr;
  return take();
}

int ScProducerConsumer::getNbData() const
{
  SbThreadAutoLock lock(m_data_mutex);
  return static_cast<int>(m_count);
}
