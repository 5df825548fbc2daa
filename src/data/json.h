// A small JSON value with a reader and a stable, readable writer: the form
// game files take in the lcftool and in our test fixtures.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {

/// A JSON text that does not parse, or a value of the wrong shape.
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TJson {
 public:
  enum class Type : uint8_t { Null, Bool, Int, Real, String, Array, Object };
  using Member = std::pair<std::string, TJson>;

  TJson() = default;
  static TJson Bool(bool b) { TJson j; j.type_ = Type::Bool; j.int_ = b; return j; }
  static TJson Int(int64_t v) { TJson j; j.type_ = Type::Int; j.int_ = v; return j; }
  static TJson Real(double v) { TJson j; j.type_ = Type::Real; j.real_ = v; return j; }
  static TJson String(std::string s) { TJson j; j.type_ = Type::String; j.str_ = std::move(s); return j; }
  static TJson Array() { TJson j; j.type_ = Type::Array; return j; }
  static TJson Object() { TJson j; j.type_ = Type::Object; return j; }

  Type type() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsNumber() const { return type_ == Type::Int || type_ == Type::Real; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }
  bool IsContainer() const { return IsArray() || IsObject(); }

  /// An integer in [min, max]; raises EJsonError naming `what` otherwise.
  int64_t AsInt(int64_t min, int64_t max, const std::string& what) const;
  double AsReal(const std::string& what) const;
  const std::string& AsString(const std::string& what) const;

  // Arrays.
  std::vector<TJson>& Items() { return items_; }
  const std::vector<TJson>& Items() const { return items_; }
  TJson& Push(TJson v) { items_.push_back(std::move(v)); return items_.back(); }

  // Objects keep their members in order (a key may repeat).
  std::vector<Member>& Members() { return members_; }
  const std::vector<Member>& Members() const { return members_; }
  TJson& Add(std::string key, TJson v) { members_.emplace_back(std::move(key), std::move(v)); return members_.back().second; }
  /// The first member with this key, or nullptr.
  const TJson* Get(std::string_view key) const;

  /// Parses a whole text; errors name the line and column.
  static TJson Parse(std::string_view text);
  /// Two-space indented; short flat objects and arrays of plain values on one line.
  std::string Write() const;

 private:
  void WriteTo(std::string& out, int indent) const;
  void WriteCompact(std::string& out) const;
  bool Flat() const;

  Type type_ = Type::Null;
  int64_t int_ = 0;
  double real_ = 0;
  std::string str_;
  std::vector<TJson> items_;
  std::vector<Member> members_;
};

}  // namespace data
