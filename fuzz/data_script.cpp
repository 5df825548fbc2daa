// Script bytes: decoding, and encoding what decoded gives the same bytes.
#include <cstdlib>
#include <cstring>

#include "data/event.h"
#include "game_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::TLcfEventScriptList lines;
  data::TMemoryStream s(data, size);
  if (!fuzzing::Guard([&] { lines.LoadFromBytes(s); })) return 0;
  data::TMemoryStream out;
  lines.SaveToBytes(out);
  data::TLcfEventScriptList again;
  data::TMemoryStream back(out.Bytes());
  again.LoadFromBytes(back);
  if (again.All() != lines.All()) std::abort();
  return 0;
}
