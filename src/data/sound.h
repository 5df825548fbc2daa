// Music and sound references: a file name and how to play it. The name
// "(OFF)" means silence.
#pragma once

#include "data/catalog.h"

namespace data {

inline constexpr const char* kSoundOff = "(OFF)";

class TLcfMusic : public TCatalogBaseItem {
 public:
  TLcfMusic() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  bool Equals(const TLcfMusic& other) const;
  bool IsOff() const { return Name == kSoundOff; }

  std::string Name;     ///< file in "Music", without extension
  int32_t FadeIn = 0;   ///< passed to the audio library's fade-in
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

class TLcfSound : public TCatalogBaseItem {
 public:
  TLcfSound() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  bool Equals(const TLcfSound& other) const;
  bool IsOff() const { return Name == kSoundOff; }

  std::string Name;  ///< file in "Sound", without extension
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

}  // namespace data
