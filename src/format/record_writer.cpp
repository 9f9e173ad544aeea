#include "format/record_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "format/field_editing.h"

namespace {

// The buffer goes to the stream once a statement leaves more than this in it.
constexpr std::size_t kDrainSize = 64 * 1024;

using Item = FormatTemplate::Item;
using Op = FormatTemplate::Op;

// The fields of consecutive values of one descriptor, each after the
// descriptor's lead blanks; a value of the wrong kind for the descriptor
// fills its field with asterisks.
char* editValues(char* at, const Item& item, std::span<const OutputValue> values) {
  using Kind = OutputValue::Kind;
  for (const OutputValue& value : values) {
    const FieldFormat& field = item.field;
    if (item.op == Op::Fixed && value.kind == Kind::Real) {
      at = editFixed(at, std::span(&value.real, 1), field);
      continue;
    }
    at = writeBlanks(at, field.lead);
    if (item.op == Op::Integer && value.kind == Kind::Integer) {
      at = editInteger(at, value.integer, field.width);
    } else if (item.op == Op::Text && value.kind == Kind::Text) {
      at = editText(at, value.text, field.width);
    } else {
      at = writeAsterisks(at, field.width);
    }
  }
  return at;
}

char* editValues(char* at, const Item& item, std::span<const double> values) {
  if (item.op == Op::Fixed) return editFixed(at, values, item.field);
  for (std::size_t k = 0; k < values.size(); ++k)
    at = writeAsterisks(writeBlanks(at, item.field.lead), item.field.width);
  return at;
}

// Room for one pass of the template, the line feed after it, and the room
// that field editing may write beyond its last field.
char* passRoom(OutputBuffer& out, const FormatTemplate& format, bool reverted) {
  return out.room(format.passSize(reverted) + 1 + kFieldSlack);
}

// Executes the template until the statement ends, leaving its last record
// open at the returned position: at the first value descriptor without a
// value, or at the final ")" when no value is left or the pass since the
// last reversion took none.
template <class Value>
char* execute(OutputBuffer& out, const FormatTemplate& format, std::span<const Value> values) {
  const std::span<const Item> items = format.items();
  std::array<std::uint32_t, FormatTemplate::kMaxGroupDepth> repeats_left{};  // of open groups
  std::size_t depth = 0;
  std::size_t next = 0;
  std::size_t pass_start = 0;
  std::size_t pending_blanks = 0;
  std::size_t i = 0;
  char* at = passRoom(out, format, false);
  for (;;) {
    if (i == items.size()) {
      if (next == values.size() || next == pass_start) return at;
      *at++ = '\n';
      out.commit(at);
      at = passRoom(out, format, true);
      pending_blanks = 0;
      pass_start = next;
      i = format.reversionStart();
      continue;
    }
    const Item& item = items[i++];
    switch (item.op) {
      case Op::Literal: {
        at = writeBlanks(at, pending_blanks);
        pending_blanks = 0;
        const std::string_view text = format.literal(item);
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        break;
      }
      case Op::Skip:
        pending_blanks += item.count;
        break;
      case Op::Separator:
        pending_blanks = 0;
        *at++ = '\n';
        break;
      case Op::GroupBegin:
        repeats_left[depth++] = item.count;
        break;
      case Op::GroupEnd:
        if (--repeats_left[depth - 1] > 0) {
          i = item.partner + 1;
        } else {
          --depth;
        }
        break;
      case Op::Integer:
      case Op::Fixed:
      case Op::Text: {
        // As many copies of the descriptor as values remain for.
        const std::size_t count = std::min<std::size_t>(item.count, values.size() - next);
        if (count != 0) {
          at = writeBlanks(at, pending_blanks);
          pending_blanks = 0;
        }
        at = editValues(at, item, values.subspan(next, count));
        next += count;
        if (count < item.count) return at;  // a descriptor without a value
        break;
      }
    }
  }
}

// One templated statement, its last record ended.
template <class Value>
void render(OutputBuffer& out, const FormatTemplate& format, std::span<const Value> values) {
  char* at = execute(out, format, values);
  *at++ = '\n';
  out.commit(at);
}

}  // namespace

RecordWriter::RecordWriter(std::ostream& out) : out_(out) { buffer_.room(2 * kDrainSize); }

// The caller flushes; records still buffered here are dropped.
RecordWriter::~RecordWriter() = default;

void RecordWriter::write(const FormatTemplate& format, std::span<const OutputValue> values) {
  render(buffer_, format, values);
  endStatement(values.size());
}

void RecordWriter::write(const FormatTemplate& format, std::span<const double> values) {
  render(buffer_, format, values);
  endStatement(values.size());
}

void RecordWriter::writeFree(std::span<const OutputValue> values) {
  using Kind = OutputValue::Kind;
  const OutputValue* previous = nullptr;
  for (const OutputValue& value : values) {
    char* at = buffer_.room(1 + value.text.size() + kFreeRealWidth + kFieldSlack);
    // The leading blank, then one between values; two texts in a row are joined.
    if (!(previous && previous->kind == Kind::Text && value.kind == Kind::Text)) *at++ = ' ';
    switch (value.kind) {
      case Kind::Integer:
        at = editFreeInteger(at, value.integer);
        break;
      case Kind::Real:
        at = editFreeReal(at, value.real);
        break;
      case Kind::Text:
        std::memcpy(at, value.text.data(), value.text.size());
        at += value.text.size();
        break;
    }
    buffer_.commit(at);
    previous = &value;
  }
  buffer_.push_back('\n');
  endStatement(values.size());
}

void RecordWriter::endStatement(std::size_t values) {
  values_written_ += values;
  if (buffer_.size() > kDrainSize) drain();
}

bool RecordWriter::flush() {
  drain();
  if (!failed_) {
    out_.flush();
    failed_ = out_.fail();
  }
  return !failed_;
}

// After a failure the records are discarded.
void RecordWriter::drain() {
  if (!failed_) {
    out_.write(buffer_.view().data(), static_cast<std::streamsize>(buffer_.size()));
    failed_ = out_.fail();
  }
  buffer_.clear();
}
