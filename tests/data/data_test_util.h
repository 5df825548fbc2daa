// Helpers shared by the data tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/lcf_json.h"
#include "data/stream.h"
#include "support/test_paths.h"

namespace datatest {

inline std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b) v.push_back(static_cast<uint8_t>(x));
  return v;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// The bytes of a JSON fixture under tests/data/fixtures.
inline std::vector<uint8_t> PackFixture(const std::string& name) {
  return data::PackLcf(testsupport::ReadFile(testsupport::SourceDir() / "tests/data/fixtures" / name));
}

/// Saves a record or list into fresh bytes.
template <class T>
std::vector<uint8_t> Save(T& object) {
  data::TMemoryStream s;
  object.SaveToStream(s);
  return s.Bytes();
}

template <class T>
void Load(T& object, const std::vector<uint8_t>& bytes) {
  data::TMemoryStream s(bytes);
  object.LoadFromStream(s);
}

}  // namespace datatest
