// Move-route command blocks: decoding, and a decode of the encoding gives the same commands.
#include <cstdlib>

#include "data/event.h"
#include "game_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::TLcfMoveRoute route;
  if (!fuzzing::Guard([&] { route.SetCommands(data, size); })) return 0;
  data::TMemoryStream s;
  route.SaveToStream(s);
  data::TLcfMoveRoute again;
  data::TMemoryStream back(s.Bytes());
  again.LoadFromStream(back);
  if (again.Count() != route.Count()) std::abort();
  for (int i = 0; i < route.Count(); ++i)
    if (!(again.Commands(i) == route.Commands(i))) std::abort();
  return 0;
}
