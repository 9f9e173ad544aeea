/*
 * Doubles the capacity from 256, or grows exactly to size plus n when doubling falls short; only
 * committed characters are copied.
 */
#include "format/output_buffer.h"

void OutputBuffer::grow(std::size_t n) {
  std::size_t capacity = capacity_ < 256 ? 256 : 2 * capacity_;
  if (capacity - size_ < n) capacity = size_ + n;
  std::unique_ptr<char[]> data(new char[capacity]);  // written before it is read
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}
