// Renders output statements into records and writes them to one stream
// through one buffer.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>

#include "format/format_template.h"
#include "format/output_buffer.h"
#include "format/output_value.h"

class RecordWriter {
 public:
  explicit RecordWriter(std::ostream& out);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // One templated statement: every record it produces, each ended by a line
  // feed. The second form takes a statement whose values are all doubles.
  void write(const FormatTemplate& format, std::span<const OutputValue> values);
  void write(const FormatTemplate& format, std::span<const double> values);
  // A statement without values.
  void write(const FormatTemplate& format) { write(format, std::span<const double>()); }
  // One free-form statement: exactly one record.
  void writeFree(std::span<const OutputValue> values);

  // Hands the buffered records to the stream and flushes it; false once the
  // stream has failed (then and for every later call).
  bool flush();
  bool failed() const { return failed_; }

  // The values of every statement so far: the benchmark's count of fields,
  // which only the writer sees (runBelrovin hands it the writer for this).
  std::size_t valuesWritten() const { return values_written_; }

 private:
  void endStatement(std::size_t values);
  void drain();

  std::ostream& out_;
  OutputBuffer buffer_;
  std::size_t values_written_ = 0;
  bool failed_ = false;
};
