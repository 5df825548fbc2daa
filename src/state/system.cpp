#include "state/system.h"

void TLcfgSystem::Clear() { *this = TLcfgSystem{}; }
