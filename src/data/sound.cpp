/*
 * Holds the chunk tables, defaults, copies and comparisons of music and sound references. Clear
 * and the table use the same defaults: "(OFF)", volume 100, tempo 100 and balance 50. A sound has
 * no chunk 2 and no fade-in.
 */
#include "data/sound.h"

namespace data {

void TLcfMusic::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    // The name is never omitted, so it is written even when it is "(OFF)".
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::Never, "name"); break;
    case 2: v.DefineInteger(LCF_FIELD(FadeIn), 0, "fade_in"); break;
    case 3: v.DefineInteger(LCF_FIELD(Volume), 100, "volume"); break;
    case 4: v.DefineInteger(LCF_FIELD(Tempo), 100, "tempo"); break;
    case 5: v.DefineInteger(LCF_FIELD(Balance), 50, "balance"); break;
  }
}

void TLcfMusic::Clear() {
  Name = kSoundOff;
  FadeIn = 0;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfMusic::Assign(TCatalogBaseItem& source) {
  // A source of any other type leaves this object unchanged.
  if (auto* m = dynamic_cast<TLcfMusic*>(&source)) {
    Name = m->Name;
    FadeIn = m->FadeIn;
    Volume = m->Volume;
    Tempo = m->Tempo;
    Balance = m->Balance;
  }
}

bool TLcfMusic::Equals(const TLcfMusic& o) const {
  return Name == o.Name && FadeIn == o.FadeIn && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

void TLcfSound::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::Never, "name"); break;
    case 3: v.DefineInteger(LCF_FIELD(Volume), 100, "volume"); break;
    case 4: v.DefineInteger(LCF_FIELD(Tempo), 100, "tempo"); break;
    case 5: v.DefineInteger(LCF_FIELD(Balance), 50, "balance"); break;
  }
}

void TLcfSound::Clear() {
  Name = kSoundOff;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfSound::Assign(TCatalogBaseItem& source) {
  // Only another TLcfSound is copied. Music or any other item is ignored.
  if (auto* m = dynamic_cast<TLcfSound*>(&source)) {
    Name = m->Name;
    Volume = m->Volume;
    Tempo = m->Tempo;
    Balance = m->Balance;
  }
}

bool TLcfSound::Equals(const TLcfSound& o) const {
  return Name == o.Name && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

}  // namespace data
